// The precision trimmer on real projects of photos, movies and transitions, with a double of the
// editor: finding the cut, the steps and their limits, the published state, the neighbouring
// cuts; then the screen on the virtual clock: layout, selection, preview refresh, one-sided cuts,
// loop play on the borrowed player, swipes, closing, and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <set>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivObserver.h"
#include "App/Tools/ActionIndicatorView.h"
#include "App/Tools/PrecisionTrimController.h"
#include "App/Tools/QuickGuideView.h"
#include "App/Tools/TransformWidget.h"
#include "App/Tools/TrimToolImages.h"
#include "App/Tools/UIKivJogWheel.h"
#include "App/Tools/UIKivTrimmer.h"
#include "Components/ObjectModels/RenderPipeline/PhotoToVideo.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Folders.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Tools/ToolsFixture.h"
#include "tests/Host/AV/MediaFixtures.h"

namespace ToolsTest {
namespace {

using Tools::PrecisionTrimController;
using StoryTest::ClipPtr;

// Hears the timeline posts (with their update type) and the trimmer's state posts.
class PostListener : public Shell::KivObserverProtocol {
 public:
  // The update type is read from the globals inside the callback, so each entry is the type in
  // force when that post arrived. The order of the vector is the order of the posts, which lets a
  // test compare the whole list.
  void observeUpdateTimeline(const void*) override {
    updateTypes.push_back(Shell::KivGlobals::sharedGlobals().updateType());
  }
  // Only counted, since the tests read the contents through state() on the trimmer.
  void observePrecisionTrimmerState(const void*) override { ++states; }
  std::vector<int> updateTypes;
  int states = 0;
};

// Every test works in ticks of 1/600 s, where one frame is 20 ticks, so a photo of 3 s covers 1800
// ticks and a step of ten frames is 200. Tests put clips on the track first, then call open(),
// because the trimmer finds its cut from the playhead and the clips present.
class PrecisionTrimTest : public ToolsFixture {
 protected:
  // The listener is registered after the project is made, so posts sent by makeProject() are not
  // in its lists. It already exists here because its member initialiser runs before this body.
  PrecisionTrimTest() {
    makeProject("Trim");
    globals().addObserver(listener, Shell::KivObserveUpdateTimeline | Shell::KivObservePrecisionTrimmerState);
  }
  // Closing here tears the trimmer down while the harness, the globals and the editor double of
  // the base fixture are still alive. A test that has already closed it loses nothing, since
  // close() then returns at once.
  ~PrecisionTrimTest() override { close(); }

  std::shared_ptr<TimelineModel::ITrack> track() const {
    return timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  }
  // The trimmer opened with the playhead at `ticks`, its first preview refresh done (and the
  // selection of a one-sided cut's only side).
  void open(int64_t ticks, bool portrait = false) {
    // The profile changes before the trimmer exists, so its view is built for portrait from the
    // start. Nothing in this method turns the screen back to landscape.
    if (portrait) UI::UIScreen::mainScreen().setProfile(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, true));
    // The playhead is set and its posts are drained before the trimmer is created, so the trimmer
    // opens on a playhead at rest and does not take the move for a change made while it is open.
    globals().setCurrentTime(Time(ticks, 600), nullptr);
    harness->runUntilIdle();
    trimmer = std::make_shared<PrecisionTrimController>();
    // The editor double goes in before the first call of view(), so whatever the trimmer asks of
    // the editor while its view comes up is recorded in the double.
    trimmer->setEditorForTesting(editor);
    const auto& view = trimmer->view();
    view->setFrame(portrait ? UI::Rect(0, 0, 768, 475) : UI::Rect(0, 0, 1024, 410));
    harness->show(view);
    harness->runUntilIdle();
    // The preview refresh comes 0.3 s after the pair is found, and a lone side is selected with
    // animations of its own. 0.6 s covers both, so tests start from a settled screen.
    advance(0.6);
  }
  // Does nothing without an open trimmer, so loops can call it before their first open(). The
  // trimmer hears viewWillDisappear while its view is still in the window, and gets 0.2 s to wind
  // down before the view is removed and the last reference here is dropped.
  void close() {
    if (!trimmer) return;
    trimmer->viewWillDisappear(false);
    advance(0.2);
    trimmer->view()->removeFromSuperview();
    trimmer.reset();
    harness->runUntilIdle();
  }
  // Selects a side and lets its animations run.
  void select(int side) {
    // The ifs leave SelectedNone without a call, so that value only lets time pass.
    if (side == PrecisionTrimController::SelectedOut) trimmer->selectOut(nullptr);
    if (side == PrecisionTrimController::SelectedIn) trimmer->selectIn(nullptr);
    if (side == PrecisionTrimController::SelectedBoth) trimmer->selectBoth();
    // Steps fade out, move and fade back within about 0.32 s, so 0.45 s leaves the selection at
    // rest. Tests that look at the middle of the animation call selectOut() or selectIn()
    // themselves.
    advance(0.45);
  }
  // at() throws for an unknown key, so a misspelt key fails the test instead of reading as NO.
  std::string state(const std::string& key) const { return trimmer->state()->at(key); }
  int64_t now() const { return globals().currentTime().value; }
  int undoCount() const { return timeline->GetUndoCount(); }
  // Counts exact matches in the whole usage log, which keeps growing during a test. An expected 1
  // therefore also says that nothing earlier in the test logged the same entry.
  size_t tracked(const std::string& what) const {
    const auto& all = globals().usage().tracked();
    return size_t(std::count(all.begin(), all.end(), what));
  }
  // Uses the view's frame, the value it is heading for, and not what is on screen in the middle of
  // an animation.
  static double centreX(const UI::UIView& view) { return view.frame().origin.x + view.frame().size.width / 2; }

  std::shared_ptr<PostListener> listener = std::make_shared<PostListener>();
  std::shared_ptr<PrecisionTrimController> trimmer;
};

// --- Finding the cut.

struct CutCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and made of
  // letters, digits and underscores.
  const char* name;
  // Builds the track and answers where the playhead goes.
  std::function<int64_t(PrecisionTrimTest&, std::vector<ClipPtr>&)> build;
  // Indices are used because the clips do not exist yet when the table is built; build fills the
  // vector and the test looks them up afterwards.
  int outIndex, inIndex;  // into the clips built; -1: none
  bool selectBothShown, previousEnabled, nextEnabled;
  // The cut's time from the clips built.
  std::function<int64_t(const std::vector<ClipPtr>&)> cut;
};

class CutTest : public PrecisionTrimTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTest, FindsTheClipsEitherSideOfThePlayheadAndTheCutsTime) {
  const CutCase& c = GetParam();
  std::vector<ClipPtr> clips;
  // build runs before open() is entered, so the track is complete and clips is filled by the time
  // the trimmer looks for its cut.
  open(c.build(*this, clips));
  // Maps -1 to a null clip, which is also what the trimmer answers for a side without one, so the
  // one-sided cases need no branch of their own.
  auto clipAt = [&](int i) { return i < 0 ? nullptr : clips[size_t(i)]; };
  EXPECT_EQ(trimmer->outClip(), clipAt(c.outIndex));
  EXPECT_EQ(trimmer->inClip(), clipAt(c.inIndex));
  EXPECT_EQ(trimmer->selectBothButton()->isHidden(), !c.selectBothShown);
  EXPECT_EQ(trimmer->previousCut()->isEnabled(), c.previousEnabled);
  EXPECT_EQ(trimmer->nextCut()->isEnabled(), c.nextEnabled);
  // The in clip is passed first and the out clip second, the reverse of the order used elsewhere
  // in this test. Either one may be null here.
  EXPECT_EQ(trimmer->getTimeOfCut(trimmer->inClip(), trimmer->outClip()).value, c.cut(clips));
  // The pair is also published in the globals, and both places must agree.
  EXPECT_EQ(globals().precisionTrimOutClip(), trimmer->outClip());
  EXPECT_EQ(globals().precisionTrimInClip(), trimmer->inClip());
  // Only a lone out clip is selected by opening: InsideAClip (0, -1) expects YES, TimeZero (-1, 0)
  // expects NO because its lone side is the in point, and the cases with both clips expect NO
  // because nothing is selected yet.
  EXPECT_EQ(state("outPointSelected"), c.outIndex < 0 || c.inIndex < 0 ? (c.outIndex < 0 ? "NO" : "YES") : "NO");
}

// Two photos of 3 s are 1800 ticks each, so the answer 1800 is the end of the first and the start
// of the second.
int64_t TwoPhotos(PrecisionTrimTest& t, std::vector<ClipPtr>& clips) {
  clips = {t.addPhoto(3), t.addPhoto(3)};
  return 1800;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutTest,
    ::testing::Values(
        CutCase{"PlainCut", TwoPhotos, 0, 1, true, true, true, [](const auto&) { return 1800; }},
        CutCase{"InsideAClip",
                [](PrecisionTrimTest& t, std::vector<ClipPtr>& clips) {
                  TwoPhotos(t, clips);
                  // 900 is the middle of the first photo. That photo becomes the out clip, there
                  // is no in clip, and the cut is at its end, 1800, and not at the playhead.
                  return 900;
                },
                0, -1, false, true, false, [](const auto&) { return 1800; }},
        CutCase{"TimeZero",
                [](PrecisionTrimTest& t, std::vector<ClipPtr>& clips) {
                  TwoPhotos(t, clips);
                  // Nothing lies before time zero, so the first photo is the in clip and the out
                  // side stays empty.
                  return 0;
                },
                -1, 0, false, false, true, [](const auto&) { return 0; }},
        CutCase{"Transition",
                [](PrecisionTrimTest& t, std::vector<ClipPtr>& clips) {
                  TwoPhotos(t, clips);
                  // 20 frames are 400 ticks, so the cut is expected 200 ticks after the
                  // transition's start. The start is read from the clip, as adding a transition
                  // may place it anywhere around the old cut.
                  clips.push_back(t.addTransition(clips[1], 20));
                  return 1800;
                },
                0, 1, true, true, true, [](const auto& clips) { return clips[2]->GetStartTime().value + 200; }},
        // 21 frames: the middle is cut down to frame 10.
        CutCase{"OddTransition",
                [](PrecisionTrimTest& t, std::vector<ClipPtr>& clips) {
                  TwoPhotos(t, clips);
                  clips.push_back(t.addTransition(clips[1], 21));
                  // 21 frames are 420 ticks and half of that is 210, which lies between two
                  // frames; cut down to a whole frame it is 200. The playhead is put exactly
                  // there.
                  return clips[2]->GetStartTime().value + 200;
                },
                0, 1, true, true, true, [](const auto& clips) { return clips[2]->GetStartTime().value + 200; }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Steps.

TEST_F(PrecisionTrimTest, AStepOnTheInPointIsOneUnitPostedAtTheCutAndKeepsThePair) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "+0");
  EXPECT_EQ(trimmer->inTimeLabel()->text(), "+0");
  // Nothing selected: refused without a trace.
  const int units = undoCount();
  // The amount given is one frame, 20 ticks. The trim answers false, and an unchanged undo count
  // shows that no empty unit was left behind.
  EXPECT_FALSE(trimmer->performTrimOnSelected(PrecisionTrimController::SelectedNone, 1, Time(20, 600)));
  EXPECT_EQ(undoCount(), units);
  select(PrecisionTrimController::SelectedIn);
  // Selecting may post too, so the list is emptied here to hold only what the step causes.
  listener->updateTypes.clear();
  // Lowered by hand so that the next check can only pass if the step itself raises it. The step
  // raises it at once and it is down again when the update has run, as the end of the test checks.
  globals().isPrecisionEditorNotAnimated = false;
  trimmer->forwardOnePressed();
  EXPECT_TRUE(globals().isPrecisionEditorNotAnimated);
  EXPECT_EQ(undoCount(), units + 1);
  // The in point moves but the clip does not: one frame is taken off its head, 1800 - 20 = 1780
  // ticks, and the clip still starts at the cut, leaving no gap.
  EXPECT_EQ(clips[1]->GetStartTime().value, 1800);
  EXPECT_EQ(clips[1]->GetDuration().value, 1780);
  EXPECT_EQ(trimmer->inTimeLabel()->text(), "+1");
  EXPECT_EQ(tracked("Precision/+1"), 1u);
  advance(0.05);
  // The presentation value is read, as the indicator is in the middle of its fade; only the side
  // that was stepped may flash.
  EXPECT_GT(trimmer->actionIndicatorIn()->presentation().alpha, 0);
  EXPECT_EQ(trimmer->actionIndicatorOut()->presentation().alpha, 0);
  advance(0.35);
  // The whole vector is compared, so a second post or one of another type fails as well. The type
  // is the clip end one even though the in point was moved.
  EXPECT_EQ(listener->updateTypes, std::vector<int>{Shell::KivUpdateTypeClipEnd});
  EXPECT_EQ(now(), 1800);
  EXPECT_EQ(trimmer->outClip(), clips[0]);
  EXPECT_EQ(trimmer->inClip(), clips[1]);
  // The pair is the same after the update, so the label keeps its running count. A new pair would
  // start again from +0.
  EXPECT_EQ(trimmer->inTimeLabel()->text(), "+1");
  EXPECT_FALSE(globals().isPrecisionEditorNotAnimated);
}

TEST_F(PrecisionTrimTest, AStepOnTheOutPointMovesTheCutAndThePlayheadWithIt) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  select(PrecisionTrimController::SelectedOut);
  // Ten frames are 200 ticks, so the out clip grows from 1800 to 2000 and the cut moves with its
  // end. The playhead has to follow, or it would be left inside the out clip and the in clip would
  // be lost.
  trimmer->forwardTenPressed();
  advance(0.4);
  EXPECT_EQ(clips[0]->GetDuration().value, 2000);
  EXPECT_EQ(now(), 2000);
  EXPECT_EQ(trimmer->outClip(), clips[0]);
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "+10");
  trimmer->backOnePressed();
  advance(0.4);
  // Labels add up the steps made on this cut: 10 - 1 = 9. The playhead moves back by one frame in
  // the same way, from 2000 to 1980.
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "+9");
  EXPECT_EQ(now(), 1980);
}

TEST_F(PrecisionTrimTest, InsideAClipItsEndIsTrimmedAndTheNextCutTakesOverWithFreshLabels) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(900);
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedOut);  // the only side
  EXPECT_TRUE(trimmer->inPreview()->isHidden());
  trimmer->forwardOnePressed();
  // Read before any time passes, so the label counts the step itself. The update that follows
  // finds another pair and clears it.
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "+1");
  advance(0.4);
  EXPECT_EQ(clips[0]->GetDuration().value, 1820);
  // The playhead jumps from 900 to the clip's new end, 1800 + 20 = 1820. That is now a cut with a
  // clip on both sides, which is why the in clip appears below.
  EXPECT_EQ(now(), 1820);
  EXPECT_EQ(trimmer->outClip(), clips[0]);
  EXPECT_EQ(trimmer->inClip(), clips[1]);
  // Before the step the pair had no in clip, now it has one, so it counts as a new pair and the +1
  // is dropped.
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "+0");
}

TEST_F(PrecisionTrimTest, ANineFrameLimitRefusesTenFramesAndAllowsOne) {
  // The movie has 60 frames of media and the clip uses 51, 1020 ticks, which leaves nine frames
  // after the out point: too few for a step of ten, enough for one.
  const ClipPtr movie = addMovie(60, 51);
  // Gives the cut an in side, so the out point has to be selected by hand below.
  addPhoto(2);
  open(1020);
  select(PrecisionTrimController::SelectedOut);
  EXPECT_EQ(state("canTrimTenFrameForward"), "NO");
  EXPECT_EQ(state("canTrimOneFrameForward"), "YES");
  // Index 3 is the step ten frames forward and index 2 the step one frame forward. The buttons
  // must agree with the published state above.
  EXPECT_FALSE(trimmer->stepButtons()[3]->isEnabled());
  EXPECT_TRUE(trimmer->stepButtons()[2]->isEnabled());
  const int units = undoCount();
  listener->updateTypes.clear();
  globals().isPrecisionEditorNotAnimated = false;
  // Called directly, as the disabled button would not pass a tap on. The action has to check the
  // limit for itself.
  trimmer->forwardTenPressed();
  EXPECT_TRUE(globals().isPrecisionEditorNotAnimated);  // set even when refused
  // Gives a wrongly started indicator or post time to show before the checks that nothing
  // happened.
  advance(0.1);
  EXPECT_EQ(undoCount(), units);
  EXPECT_EQ(tracked("Precision/+10"), 0u);
  EXPECT_EQ(trimmer->actionIndicatorOut()->presentation().alpha, 0);
  EXPECT_TRUE(listener->updateTypes.empty());
  EXPECT_EQ(trimmer->outTime().value, 0);
  EXPECT_EQ(movie->GetDuration().value, 1020);
  trimmer->forwardOnePressed();
  EXPECT_EQ(undoCount(), units + 1);
  // 1020 + 20 = 1040, so the refusal before did not block the step that fits.
  EXPECT_EQ(movie->GetDuration().value, 1040);
}

TEST_F(PrecisionTrimTest, ARollWithNoMediaAfterTheOutClipRefusesForwardAndTrimsBackAsOneUnit) {
  // The clip uses all 30 frames, 600 ticks, so its end cannot go later. The photo behind it can
  // give way at its head, which makes the out clip the only limit of the roll.
  const ClipPtr movie = addMovie(30);
  const ClipPtr after = addPhoto(2);
  open(600);
  select(PrecisionTrimController::SelectedBoth);
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedBoth);
  // One blocked direction is enough for canRollTrim to be NO, while a step back remains allowed.
  EXPECT_EQ(state("canRollTrim"), "NO");
  EXPECT_EQ(state("canTrimOneFrameForward"), "NO");
  EXPECT_EQ(state("canTrimTenFrameForward"), "NO");
  EXPECT_EQ(state("canTrimOneFrameBack"), "YES");
  EXPECT_EQ(state("outPointSelected"), "YES");
  EXPECT_EQ(state("inPointSelected"), "YES");
  EXPECT_FALSE(trimmer->noMeatOut()->isHidden());
  EXPECT_TRUE(trimmer->noMeatIn()->isHidden());
  EXPECT_TRUE(trimmer->selectBothButton()->isSelected());
  const int units = undoCount();
  // A one-sided swipe while both are selected keeps the roll selected instead of changing to the
  // in point. The forward step is then refused for want of media, so no unit is added.
  trimmer->swipeInForwardOne();
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedBoth);
  EXPECT_EQ(undoCount(), units);
  // The roll shortens the movie by a frame, 600 - 20 = 580, and both labels count it, since both
  // points moved.
  trimmer->backOnePressed();
  EXPECT_EQ(undoCount(), units + 1);
  EXPECT_EQ(movie->GetDuration().value, 580);
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "-1");
  EXPECT_EQ(trimmer->inTimeLabel()->text(), "-1");
  advance(0.4);
  Time time;
  ClipPtr clip;
  // Undo fills in both arguments, which the test does not need. One call is enough to bring the
  // movie back to 600, so the roll was stored as a single unit.
  ASSERT_TRUE(timeline->Undo(time, clip));
  EXPECT_EQ(movie->GetDuration().value, 600);
}

TEST_F(PrecisionTrimTest, TheStateHasSevenKeysAndStaysTheTrimmers) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  std::set<std::string> keys;
  for (const auto& [key, value] : *trimmer->state()) {
    keys.insert(key);
    EXPECT_TRUE(value == "YES" || value == "NO") << key;
  }
  // Comparing the whole set catches an extra key as well as a missing one.
  EXPECT_EQ(keys, (std::set<std::string>{"canTrimTenFrameBack", "canTrimOneFrameBack", "canTrimTenFrameForward",
                                         "canTrimOneFrameForward", "canRollTrim", "outPointSelected",
                                         "inPointSelected"}));
  EXPECT_EQ(state("canTrimOneFrameBack"), "NO");  // nothing selected yet
  // Compares the pointers: the globals hand out the trimmer's own state, not a copy, so observers
  // see its latest values.
  EXPECT_EQ(globals().precisionTrimmerState(), trimmer->state());
  EXPECT_GT(listener->states, 0);
  select(PrecisionTrimController::SelectedIn);
  EXPECT_EQ(state("inPointSelected"), "YES");
  EXPECT_EQ(state("canTrimTenFrameBack"), "YES");
  close();
  // Closing withdraws the state from the globals, so nobody can read the values of a trimmer that
  // is gone.
  EXPECT_FALSE(globals().precisionTrimmerState());
}

TEST_F(PrecisionTrimTest, PreviousAndNextCutStepOverTransitions) {
  // | X | A |T| B | C |
  const ClipPtr x = addPhoto(2), a = addPhoto(2), b = addPhoto(2), c = addPhoto(2);
  const ClipPtr t = addTransition(b, 20);
  // 20 frames are 400 ticks, so the middle is 200 after the start. This is the place where the
  // trimmer puts the cut of a transition.
  const int64_t middleOfT = t->GetStartTime().value + 200;
  struct Step {
    int64_t from;
    bool next;
    int64_t to;
  };
  const int64_t end = timeline->GetDuration().value;
  // Each row is independent and starts from a fresh trimmer. The places are read from the clips
  // after the transition was added, so the rows hold wherever it moved the clips to. Going on from
  // the last cut stops one frame, 20 ticks, before the end of the timeline.
  for (const Step& s : {Step{c->GetStartTime().value, false, middleOfT},  // B follows a transition
                        Step{middleOfT, false, x->GetStartTime().value},  // on T: two clips back
                        Step{middleOfT, true, c->GetStartTime().value},   // on T: from B on
                        Step{a->GetStartTime().value + 100, true, middleOfT},
                        Step{c->GetStartTime().value, true, end - 20},     // the last clip's end
                        Step{x->GetStartTime().value, false, 0}}) {
    close();
    open(s.from);
    if (s.next)
      trimmer->nextCutPressed();
    else
      trimmer->previousCutPressed();
    // Draining the queue is enough here, as only the playhead is checked and not the previews,
    // which would need 0.3 s more.
    harness->runUntilIdle();
    EXPECT_EQ(now(), s.to) << s.from << (s.next ? " next" : " previous");
  }
}

// --- The screen.

TEST_F(PrecisionTrimTest, BothOrientationsPlaceTheViewsByTheTable) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  struct Row {
    // A getter and not a view, because each orientation opens a new trimmer with new views.
    std::function<std::shared_ptr<UI::UIView>(PrecisionTrimController&)> view;
    UI::Rect landscape, portrait;
  };
  const std::vector<Row> rows = {
      {[](auto& p) { return p.outPreview(); }, {7, 46, 491, 308}, {7, 154, 363, 205}},
      {[](auto& p) { return p.inPreview(); }, {526, 46, 491, 308}, {398, 154, 363, 205}},
      {[](auto& p) { return p.outTimeLabel(); }, {204, 7, 96, 30}, {141, 7, 96, 30}},
      {[](auto& p) { return p.inTimeLabel(); }, {723, 7, 96, 30}, {532, 7, 96, 30}},
      {[](auto& p) { return p.previousCut(); }, {7, 1, 44, 44}, {7, 1, 44, 44}},
      {[](auto& p) { return p.nextCut(); }, {973, 1, 44, 44}, {717, 1, 44, 44}},
      {[](auto& p) { return p.selectionFrameLeft(); }, {6, 44, 493, 312}, {6, 43, 365, 426}},
      {[](auto& p) { return p.selectionFrameRight(); }, {525, 44, 493, 312}, {397, 43, 365, 426}},
      {[](auto& p) { return p.noMeatOut(); }, {454, 85, 24, 228}, {326, 174, 24, 165}},
      {[](auto& p) { return p.noMeatIn(); }, {546, 85, 24, 228}, {418, 174, 24, 165}},
      {[](auto& p) { return p.actionIndicatorOut(); }, {206, 116, 80, 80}, {142, 173, 80, 80}},
  };
  // Landscape has to come first: open() turns the screen to portrait but never back.
  for (bool portrait : {false, true}) {
    close();
    open(1800, portrait);
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].view(*trimmer)->frame(), portrait ? rows[i].portrait : rows[i].landscape)
          << "row " << i << (portrait ? " portrait" : " landscape");
    // The frames above are checked before a selection, which moves the step buttons from around
    // loop play to below the selected side.
    select(PrecisionTrimController::SelectedIn);
    const auto& steps = trimmer->stepButtons();
    // Under a preview the four buttons close up: 70 between the inner two and 170 between the
    // outer two, against 110 and 210 when they stand around loop play.
    EXPECT_DOUBLE_EQ(centreX(*steps[2]) - centreX(*steps[1]), 70);
    EXPECT_DOUBLE_EQ(centreX(*steps[3]) - centreX(*steps[0]), 170);
    // The buttons are centred as a group, and a point of tolerance allows for rounded frames.
    EXPECT_NEAR((centreX(*steps[1]) + centreX(*steps[2])) / 2, centreX(*trimmer->inPreview()), 1);
    // The small players are the player's own business (and load on threads): left out here.
    trimmer->outPlayerController()->view()->setHidden(true);
    trimmer->inPlayerController()->view()->setHidden(true);
    EXPECT_TRUE(matchesGolden(*trimmer->view(),
                              portrait ? "precision-trimmer-portrait.png" : "precision-trimmer-landscape.png"));
  }
}

TEST_F(PrecisionTrimTest, OpensWithNothingSelectedAndTheStepsAroundLoopPlay) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  // front() is the first call in the double's list, so the album is closed before the trimmer asks
  // the editor for anything else.
  EXPECT_EQ(editor->calls.front(), "closeAlbum");
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedNone);
  EXPECT_EQ(trimmer->selectionFrameLeft()->alpha(), 0);
  EXPECT_EQ(trimmer->selectionFrameRight()->alpha(), 0);
  const double loopX = trimmer->loopPlay()->frame().origin.x;
  // Distances between the left edges of the buttons and the left edge of loop play, in the order
  // of stepButtons(). The gap of 110 in the middle leaves room for loop play itself.
  const double offsets[] = {-105, -55, 55, 105};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(trimmer->stepButtons()[i]->isEnabled()) << i;
    EXPECT_EQ(trimmer->stepButtons()[i]->frame().origin.x, loopX + offsets[i]) << i;
  }
  EXPECT_FALSE(trimmer->outPreview()->isHidden());
  EXPECT_FALSE(trimmer->inPreview()->isHidden());
}

TEST_F(PrecisionTrimTest, ASelectionFadesTheStepsMovesThemUnderItsSideAndFadesThemBack) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  select(PrecisionTrimController::SelectedOut);
  EXPECT_EQ(tracked("Precision/selectOut"), 1u);
  const auto& steps = trimmer->stepButtons();
  EXPECT_NEAR((centreX(*steps[1]) + centreX(*steps[2])) / 2, centreX(*trimmer->outPreview()), 1);
  // Called without select(), as the checks below need to stop the clock during the animation.
  trimmer->selectIn(nullptr);
  advance(0.05);
  EXPECT_LT(steps[0]->presentation().alpha, 1);
  EXPECT_GT(steps[0]->presentation().alpha, 0);
  EXPECT_NEAR((centreX(*steps[1]) + centreX(*steps[2])) / 2, centreX(*trimmer->outPreview()), 1);  // not yet moved
  // 0.12 s have now passed since the selection. The move has happened between this check and the
  // one at 0.05 s, while the buttons were faded.
  advance(0.07);
  EXPECT_NEAR((centreX(*steps[1]) + centreX(*steps[2])) / 2, centreX(*trimmer->inPreview()), 1);
  // At 0.32 s in all, the fade back is complete, and the frames have changed over from the left
  // side to the right.
  advance(0.2);
  EXPECT_DOUBLE_EQ(steps[0]->presentation().alpha, 1);
  EXPECT_DOUBLE_EQ(trimmer->selectionFrameRight()->presentation().alpha, 1);
  EXPECT_DOUBLE_EQ(trimmer->selectionFrameLeft()->presentation().alpha, 0);
  EXPECT_TRUE(steps[0]->isEnabled());
  EXPECT_EQ(tracked("Precision/selectIn"), 1u);
}

TEST_F(PrecisionTrimTest, ThePreviewsTurnToTheNewPairThreeTenthsOfASecondLater) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  clips.push_back(addPhoto(2));
  open(1800);
  EXPECT_EQ(trimmer->inPlayerController()->playerMedia(), clips[1]->GetDisplayMedia());
  EXPECT_EQ(trimmer->outPlayerController()->playerMedia(), clips[0]->GetDisplayMedia());
  trimmer->nextCutPressed();
  // Still short of the 0.3 s. The trimmer already names the new pair while its players hold the
  // media of the old one, so the two must not be taken to agree during this time.
  advance(0.25);
  EXPECT_EQ(trimmer->inClip(), clips[2]);
  EXPECT_EQ(trimmer->inPlayerController()->playerMedia(), clips[1]->GetDisplayMedia());
  // 0.35 s in all, so the refresh has run and both players have moved on by one clip.
  advance(0.1);
  EXPECT_EQ(trimmer->inPlayerController()->playerMedia(), clips[2]->GetDisplayMedia());
  EXPECT_EQ(trimmer->outPlayerController()->playerMedia(), clips[1]->GetDisplayMedia());
}

TEST_F(PrecisionTrimTest, AtTheStartOnlyTheInSideShowsAndIsSelected) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(0);
  EXPECT_TRUE(trimmer->outPreview()->isHidden());
  EXPECT_TRUE(trimmer->outTimeLabel()->isHidden());
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedIn);
  EXPECT_EQ(state("inPointSelected"), "YES");
  // Without both clips a roll is not selected.
  trimmer->selectBoth();
  advance(0.3);
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedIn);
  // The use is logged although the roll was refused, so this entry counts attempts and not
  // selections.
  EXPECT_EQ(tracked("Precision/selectRoll"), 1u);
}

TEST_F(PrecisionTrimTest, LoopPlayBorrowsTheMainPlayerAroundTheCutAndPutsThePlayheadBack) {
  addPhoto(1);
  addPhoto(6);
  open(600);
  // The range reaches 3 s, 1800 ticks, to each side of the cut and stays inside the timeline: 600
  // - 1800 is cut off at 0, and 600 + 1800 = 2400 lies before the end at 4200.
  EXPECT_EQ(trimmer->loopRange(), std::make_pair(Time(0, 600), Time(2400, 600)));
  trimmer->loopPlayPressed();
  // Pressing only begins the change; the player is not borrowed until some time has passed, so
  // looping() must not be read straight after the press.
  EXPECT_FALSE(trimmer->looping());
  advance(0.2);
  ASSERT_TRUE(trimmer->looping());
  const auto& player = editor->composition->player;
  EXPECT_EQ(trimmer->compPlayerController(), player);
  // The main player's view is moved into the in preview, and the small in player hides to make way
  // for it.
  EXPECT_EQ(player->view()->superview(), trimmer->inPreview());
  EXPECT_TRUE(trimmer->inPlayerController()->view()->isHidden());
  EXPECT_EQ(player->markInTime().value, 0);
  EXPECT_EQ(player->markOutTime().value, 2400);
  EXPECT_TRUE(player->useLoopPlay());
  EXPECT_TRUE(trimmer->loopPlay()->isSelected());
  EXPECT_EQ(trimmer->outPreview()->alpha(), 0);
  // The loop moving the playhead does not change the cut.
  globals().setCurrentTime(Time(100, 600), player.get());
  // Longer than the 0.3 s of a refresh, so a wrongly started one would have run by now.
  advance(0.4);
  EXPECT_EQ(trimmer->inClip(), track()->GetClip(1));
  // A selection stops it first.
  trimmer->selectOut(nullptr);
  advance(0.5);
  EXPECT_FALSE(trimmer->looping());
  // The player must go back to the composition exactly once, with its marks and loop setting
  // cleared, or the editor would go on playing only the range around the cut.
  EXPECT_EQ(editor->composition->reattached, 1);
  EXPECT_FALSE(trimmer->compPlayerController());
  EXPECT_FALSE(player->view()->superview());
  EXPECT_FALSE(player->useLoopPlay());
  EXPECT_EQ(player->markOutTime().value, 0);
  // Back at the cut, not at the 100 that the loop had reached.
  EXPECT_EQ(now(), 600);
  EXPECT_FALSE(trimmer->loopPlay()->isSelected());
  EXPECT_EQ(trimmer->outPreview()->alpha(), 1);
  // The selection that stopped the loop is still carried out afterwards.
  EXPECT_EQ(trimmer->selectionFrameLeft()->alpha(), 1);
}

TEST_F(PrecisionTrimTest, SwipesLeftAreLaterAndTwoFingersStepTen) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  select(PrecisionTrimController::SelectedOut);
  // Plays a swipe of dx points with the given number of fingers, starting at the middle of a
  // preview. The fingers have ids from 1 and lie 20 points apart, and all of them go down, move
  // and lift together.
  auto swipe = [&](const UI::UIView& preview, double dx, int fingers) {
    const UI::Point c = harness->centerOf(preview);
    std::vector<UI::TouchChange> down, up;
    for (int f = 1; f <= fingers; ++f) {
      down.push_back({uint64_t(f), UI::UITouchPhase::Began, {c.x, c.y + 20 * f}});
      up.push_back({uint64_t(f), UI::UITouchPhase::Ended, {c.x + dx, c.y + 20 * f}});
    }
    harness->touches(down);
    // Four moves of a quarter of dx, 0.02 s apart: for -120 that is 30 points each over 0.08 s.
    // The clock must advance between them for the gesture to have a speed.
    for (int step = 1; step <= 4; ++step) {
      harness->advance(0.02);
      std::vector<UI::TouchChange> move;
      for (int f = 1; f <= fingers; ++f) move.push_back({uint64_t(f), UI::UITouchPhase::Moved, {c.x + dx * step / 4, c.y + 20 * f}});
      harness->touches(move);
    }
    harness->touches(up);
    // Long enough for the selection's animation, the trim and the update that follows it, so each
    // swipe starts from rest.
    advance(0.5);
  };
  // On the in preview while the out point is selected: the in point is selected and moved.
  swipe(*trimmer->inPreview(), -120, 1);
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedIn);
  EXPECT_EQ(trimmer->inTimeLabel()->text(), "+1");
  swipe(*trimmer->inPreview(), -120, 2);
  // The two-finger swipe adds ten to the one already counted: 1 + 10 = 11.
  EXPECT_EQ(trimmer->inTimeLabel()->text(), "+11");
  // To the right is earlier, and the side swiped becomes the selected one, as with the in preview.
  swipe(*trimmer->outPreview(), 120, 1);
  EXPECT_EQ(trimmer->currentSelected(), PrecisionTrimController::SelectedOut);
  EXPECT_EQ(trimmer->outTimeLabel()->text(), "-1");
}

TEST_F(PrecisionTrimTest, TheCloseButtonAsksTheEditorToCloseTheTrimmer) {
  std::vector<ClipPtr> clips;
  TwoPhotos(*this, clips);
  open(1800);
  EXPECT_TRUE(harness->tapAccessibilityIdentifier("precisionClose"));
  advance(0.1);
  // The trimmer only sends the request; the double records it and closes nothing, so the trimmer
  // is still there for the next check.
  EXPECT_EQ(editor->calls.back(), "hidePrecisionTrimmer");
  EXPECT_EQ(trimmer->titleLabel()->text().empty(), false);
}

// --- The previews' pictures.

// A pan-and-zoom of the photo clip in its place, made as the editor's button makes it.
ClipPtr PanAndZoomOf(PrecisionTrimTest& t, const ClipPtr& photo) {
  auto preset = t.addAsset(Foundation::BundleContentFolder() + "/Presets/Pan and Zoom/panandzoom.ixl",
                           LibraryModel::atPreset, "panandzoom", LibraryModel::asAppContent);
  // Fills the preset's only drop zone with a bundled picture, so that the clip made from it has a
  // placeholder medium to put the photo into.
  preset->SetInput(0, true, "drop-1",
                   PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone01.jpg"),
                   0, 1);
  const auto track = t.timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ClipPtr clip = track->CreateClip(preset);
  // A function with a result cannot use the ASSERT macros, so each failure is noted with EXPECT
  // and then left by an early return.
  EXPECT_TRUE(clip);
  if (!clip) return nullptr;
  const auto placeholder = clip->GetFirstPlaceholderMedia();
  EXPECT_TRUE(placeholder);
  if (!placeholder) return nullptr;
  // The photo's media is copied before ReplaceClip takes the photo off the track, so the new clip
  // shows the same picture.
  photo->GetMedia(0)->CopyTo(placeholder.get());
  track->ReplaceClip(clip, photo, true);
  EXPECT_NE(track->GetClipIndex(clip.get()), -1);
  return clip;
}

// What a preview shows: "photo" for the photos' colour, "frame N" for frame N of a movie.
std::string ShownAt(UI::TestHarness& harness, UI::UIView& preview) {
  // The answer is text so that a failing comparison says what was really on screen.
  const Graphics::Image image = harness.snapshot(preview);
  if (!image) return "nothing";
  const int x = image.PixelWidth() / 2, y = image.PixelHeight() / 2;
  // Four bytes a pixel, and Stride() bytes a row. One pixel in the middle is enough, since each
  // test picture is recognised by its colour alone.
  const uint8_t* p = image.Data() + y * image.Stride() + x * 4;
  const MediaFixtures::Colour colour{p[0], p[1], p[2]};
  // Looked at before the movie colours. A difference of up to 12 is allowed, as the picture has
  // been through video encoding.
  if (MediaFixtures::Near(colour, MediaFixtures::Colour{204, 128, 51}, 12)) return "photo";
  const int index = MediaFixtures::IndexOfColour(colour);
  if (index >= 0) return "frame " + std::to_string(index);
  return "colour " + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

struct PictureCase {
  const char* name;
  // Builds the track (movies of 30 frames, photos of 2 s) and answers the cut's time.
  std::function<int64_t(PrecisionTrimTest&)> build;
  // These hold what ShownAt() answers for each side, letter for letter.
  const char* out;
  const char* in;
};

class PreviewPictureTest : public PrecisionTrimTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PreviewPictureTest, BothSidesShowTheirClipsPictureAtTheCut) {
  const PictureCase& c = GetParam();
  // The track is built first, because the photo movies are written for what is on the timeline.
  const int64_t cut = c.build(*this);
  // The photos' movies, as the editor's timeline player has them written.
  std::atomic<bool> written{false};
  // The completion holds a reference to a local flag, so the test waits for it before going on.
  // The flag is atomic in case the completion comes from another thread.
  RenderModel::RenderPhotosToVideo(timeline, RenderModel::PhotoRunCompletion([&] { written = true; }));
  ASSERT_TRUE(waitUntil([&] { return written.load(); }, 30));
  open(cut);
  ASSERT_TRUE(trimmer->outClip() && trimmer->inClip());
  // The trimmer hands out its players by their interface; the concrete class is needed to look at
  // the item, the state and the picture count.
  const auto out = std::dynamic_pointer_cast<Editor::PlayerController>(trimmer->outPlayerController());
  const auto in = std::dynamic_pointer_cast<Editor::PlayerController>(trimmer->inPlayerController());
  ASSERT_TRUE(out && in);
  for (const auto& player : {out, in}) {
    // A ready item alone is not enough: until the seek has ended, the view may still show another
    // frame than the one at the cut.
    ASSERT_TRUE(waitUntil(
        [&] {
          return player->playerItem() && player->playerItem()->Status() == AV::PlayerItemStatus::ReadyToPlay &&
                 player->playerState() == Editor::PlayerStateIdle && !player->isSeeking();
        },
        30));
  }
  // The pictures the seeks asked for reach the views on the main queue.
  ASSERT_TRUE(waitUntil(
      [&] {
        return out->playerView()->pictureCount() > 0 && in->playerView()->pictureCount() > 0;
      },
      30));
  harness->runUntilIdle();
  // The out side shows the last frame before the cut and the in side the first frame after it. A
  // movie of 30 frames ends at 600, so its last frame starts at 580 and is frame 29.
  EXPECT_EQ(ShownAt(*harness, *trimmer->outPreview()), c.out);
  EXPECT_EQ(ShownAt(*harness, *trimmer->inPreview()), c.in);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PreviewPictureTest,
    ::testing::Values(
        PictureCase{"VideoToPhoto",
                    [](PrecisionTrimTest& t) {
                      t.addMovie(30);
                      t.addPhoto(2);
                      return 600;
                    },
                    "frame 29", "photo"},
        PictureCase{"PhotoToVideo",
                    [](PrecisionTrimTest& t) {
                      t.addPhoto(2);
                      t.addMovie(30);
                      // A photo of 2 s covers 1200 ticks.
                      return 1200;
                    },
                    "photo", "frame 0"},
        PictureCase{"VideoToPanAndZoomPhoto",
                    [](PrecisionTrimTest& t) {
                      t.addMovie(30);
                      // The photo is added in the ordinary way and then replaced where it stands,
                      // so the cut stays at 600.
                      PanAndZoomOf(t, t.addPhoto(2));
                      return 600;
                    },
                    "frame 29", "photo"},
        PictureCase{"PanAndZoomPhotoToVideo",
                    [](PrecisionTrimTest& t) {
                      PanAndZoomOf(t, t.addPhoto(2));
                      t.addMovie(30);
                      return 1200;
                    },
                    "photo", "frame 0"},
        PictureCase{"VideoToALaterPartOfAVideo",
                    [](PrecisionTrimTest& t) {
                      t.addMovie(30);
                      const ClipPtr later = t.addMovie(30);
                      // Skips the first 200 ticks of the media, ten frames, and uses the 400 left.
                      // The in side must therefore show frame 10; frame 0 would mean that the
                      // media start was ignored.
                      later->SetMediaStartAndDuration(Time(200, 600), Time(400, 600));
                      return 600;
                    },
                    "frame 29", "frame 10"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// The fixture's start wiring is the app's.
TEST_F(PrecisionTrimTest, TheAppWiresTheToolsIntoTheEditorsFactories) {
  // A factory that was not wired, or wired to another class, gives a null pointer here and fails.
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::UIKivTrimmer>(Editor::MakeTrimmer()));
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::UIKivJogWheel>(Editor::MakeJogWheel()));
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::TransformWidget>(Editor::MakeTransformWidget()));
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::ActionIndicatorView>(Editor::MakeActionIndicatorView()));
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::QuickGuideView>(Editor::MakeQuickGuideView()));
  EXPECT_TRUE(std::dynamic_pointer_cast<PrecisionTrimController>(Editor::MakePrecisionTrimController()));
  // Names looked up at run time, so a picture that cannot be found shows up only in a check like
  // this one.
  for (const char* name : {"markin", "markout", "jogwheel", "jogwheel-shadow", "voiceoverMarker",
                           "editorOneFrameBackIndicator", "editorMarkOutIndicator", "precisionTrimmerNoMeatIn",
                           "precisionTrimmerPreviewSelectionFrame"})
    EXPECT_TRUE(Tools::ToolImageNamed(name)) << name;
}

}  // namespace
}  // namespace ToolsTest
