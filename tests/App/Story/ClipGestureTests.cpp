// The clip tile's gestures on real projects: where a single tap puts the playhead, the trimmer's
// side, the double tap's inspector, the long press's drag, and detaching a video's sound with a
// triple tap (its target track, its undo unit, and the cases that change nothing).
#include <gtest/gtest.h>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "tests/App/Story/GestureProbe.h"
#include "tests/App/Story/ViewsFixture.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineStubs.h"

namespace StoryTest {
namespace {

using Story::ClipView;
using TimelineModel::Time;
using UI::Rect;

// Places clips on a project's timeline, makes a tile for one, and calls the tile's gesture
// handlers directly with probe recognisers. Results are read from three shared places: the globals
// (selection, playhead, drag state), the editor's call log, and the timeline with its undo count.
// A handler does part of its work at once and leaves the rest, such as the selection, to a later
// run-loop turn, so checks stand before or after runUntilIdle on purpose. The log keeps growing,
// so tests clear it before a gesture when they compare it exactly.
class ClipGestures : public ViewsFixture {
 public:
  ClipGestures() { openEditor(); }

  // Writes an almost empty document, so a title made here carries no video. The asset type and the
  // displayed title are what set these clips apart.
  AssetPtr scene(const std::string& name, LibraryModel::AssetType type, const std::string& title) {
    const std::string text = "<?xml version=\"1.0\"?><rezDocument version=\"1.2\"/>";
    return addAsset(writeFile(name, std::vector<uint8_t>(text.begin(), text.end())), type, title);
  }
  std::shared_ptr<ClipView> tile(const ClipPtr& clip, int32_t representation, int32_t dragSource = 1) {
    return ClipView::initWithClip(clip, representation, dragSource, -1, Rect(0, 0, 100, 60));
  }
  // Waits for the selection to settle, so its after-effects do not mix with those of the gesture
  // under test.
  void select(const ClipPtr& clip) {
    globals().setSelectedClip(clip, this, false);
    runUntilIdle();
  }
  // Times count 600 units to the second, so 1200 is two seconds.
  void at(int64_t time) {
    globals().setCurrentTime(Time(time, 600), this);
    runUntilIdle();
  }
  int64_t now() const { return globals().currentTime().value; }
};

TEST_F(ClipGestures, SingleTapPlayheadRules) {
  // 0-1200 photo, 1200-3600 title, 3600-6000 "PiP" title, 6000-8400 preset, 8400-9600 photo.
  const ClipPtr photoClip = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  const ClipPtr title = place(scene("t.ixl", LibraryModel::atTitle, "Opening"), TimelineModel::ttPrimaryVideo, 0, 2400);
  const ClipPtr pip = place(scene("p.ixl", LibraryModel::atTitle, "PiP Corner"), TimelineModel::ttPrimaryVideo, 0, 2400);
  const ClipPtr preset = place(scene("r.ixl", LibraryModel::atPreset, "Warm"), TimelineModel::ttPrimaryVideo, 0, 2400);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  // Starts at 9600, after the photo, and ends at 12000. With IconPercent at 0.25 its icon frame
  // lies 0.25 * 2400 = 600 units in, at 10200.
  const ClipPtr quarter = place(scene("q.ixl", LibraryModel::atTitle, "Quarter"), TimelineModel::ttPrimaryVideo, 0, 2400);
  quarter->GetAsset()->SetValueForKey("IconPercent", "0.25", false);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);

  // The selected field is what was selected before the tap, null for nothing; before and after are
  // playhead times. The tap count matters because the single-tap handler also receives double
  // taps.
  struct Case {
    const char* name;
    ClipPtr clip;
    int32_t representation;
    ClipPtr selected;
    int64_t before;
    int taps;
    int64_t after;
  };
  const int32_t timelineTile = Story::ClipRepresentationTimeline, storyboard = Story::ClipRepresentationStoryboard;
  // A timeline tile brings the playhead to the nearest frame of the clip: the title spans 1200 to
  // 3600, so from 5000 it goes to 3580, 20 units before the end, because 3600 already belongs to
  // the next clip. In the storyboard a title goes to its icon frame, by default the middle, 1200 +
  // 2400 / 2 = 2400. Tapping a selected title switches between icon frame and start.
  const std::vector<Case> cases = {
      {"timeline, playhead before: the first frame", title, timelineTile, nullptr, 600, 1, 1200},
      {"timeline, playhead at the end: the last frame", title, timelineTile, nullptr, 3600, 1, 3580},
      {"timeline, playhead after: the last frame", title, timelineTile, nullptr, 5000, 1, 3580},
      {"timeline, playhead inside stays", title, timelineTile, nullptr, 2000, 1, 2000},
      {"storyboard title: its middle", title, storyboard, nullptr, 600, 1, 2400},
      {"storyboard title at IconPercent", quarter, storyboard, nullptr, 0, 1, 9600 + 600},
      {"selected title at its icon frame: its start", title, storyboard, title, 2400, 1, 1200},
      {"selected title at its start: its icon frame", title, storyboard, title, 1200, 1, 2400},
      {"selected title, double tap: stays", title, storyboard, title, 1800, 2, 1800},
      {"double tap inside an unselected title: stays", title, storyboard, photoClip, 2000, 2, 2000},
      {"double tap outside an unselected title: its middle", title, storyboard, photoClip, 600, 2, 2400},
      {"PiP title: its start", pip, storyboard, nullptr, 0, 1, 3600},
      {"selected PiP at its start: its start", pip, storyboard, pip, 3600, 1, 3600},
      {"preset: its start", preset, storyboard, nullptr, 0, 1, 6000},
      {"photo: its start", photoClip, storyboard, nullptr, 500, 1, 0},
      {"drag view: stays", title, Story::ClipRepresentationDragView, nullptr, 500, 1, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    select(c.selected);
    at(c.before);
    editor->log.clear();
    auto view = tile(c.clip, c.representation);
    TapProbe tap({10, 10}, view.get(), c.taps);
    view->handleSingleTap(tap);
    // Checked before the loop turns: the playhead moves inside the handler itself, while the
    // selection below is only read after the turn.
    EXPECT_EQ(now(), c.after);
    runUntilIdle();
    EXPECT_EQ(globals().selectedClip(), c.clip);
    if (c.clip != c.selected) {
      EXPECT_TRUE(globals().shouldMoveStory());
    }
    const std::vector<std::string> opening = {"closeAlbum YES", "dismissTextEditing YES", "pausePlayback",
                                              "switchToTimelinePlayer"};
    // Guards the four-element slice on the next line, which would run past the end of a shorter
    // log.
    ASSERT_GE(editor->log.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(editor->log.begin(), editor->log.begin() + 4), opening);
    // A timeline tile is scrolled into view on a tap, a storyboard tile only if the tap changes
    // the selection, and a drag view not at all.
    const bool scrolls = c.representation == timelineTile || (c.representation == storyboard && c.clip != c.selected);
    EXPECT_EQ(editor->count("makeStoryboardClipVisible " + std::to_string(view->index())), scrolls ? 1 : 0);
  }
}

TEST_F(ClipGestures, WithTheTrimmerOpenATapPicksItsSideOnly) {
  const ClipPtr out = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  const ClipPtr in = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  const ClipPtr other = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  // The pair meets at 1200: the first clip is the outgoing side, the second the incoming one. The
  // third clip belongs to neither.
  globals().setPrecisionTrimmerClipsAndPostFrom(this, out, in);
  globals().isPrecisionEditor = true;
  // The playhead sits on the cut, and must still be there after a tap on any of the three clips.
  at(1200);
  // YES picks the outgoing side and NO the incoming one. The whole log is compared, so a pause or
  // a player switch, as in an ordinary tap, would fail here.
  for (const auto& [clip, calls] : std::vector<std::pair<ClipPtr, std::vector<std::string>>>{
           {out, {"closeAlbum YES", "dismissTextEditing YES", "selectPrecisionTrimmerClip YES"}},
           {in, {"closeAlbum YES", "dismissTextEditing YES", "selectPrecisionTrimmerClip NO"}},
           {other, {"closeAlbum YES", "dismissTextEditing YES"}}}) {
    editor->log.clear();
    auto view = tile(clip, Story::ClipRepresentationTimeline);
    TapProbe tap({10, 10}, view.get());
    view->handleSingleTap(tap);
    runUntilIdle();
    EXPECT_EQ(editor->log, calls);
    EXPECT_FALSE(globals().selectedClip()) << "no selection";
    EXPECT_EQ(now(), 1200);
  }
  // A tile without a clip only closes the album and ends text editing.
  editor->log.clear();
  auto empty = tile(nullptr, Story::ClipRepresentationTimeline);
  TapProbe tap({10, 10}, empty.get());
  empty->handleSingleTap(tap);
  EXPECT_EQ(editor->log, (std::vector<std::string>{"closeAlbum YES", "dismissTextEditing YES"}));
}

TEST_F(ClipGestures, ADoubleTapClosesTheTrimmerAndOpensTheInspectorATurnLater) {
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  const ClipPtr clip = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  // The trimmer has to be closed before the tap rules run: while it is open a tap leaves the
  // playhead alone, and 1200 would not be reached from 300.
  globals().isPrecisionEditor = true;
  at(300);
  editor->log.clear();
  auto view = tile(clip, Story::ClipRepresentationTimeline);
  // The tile's place in the editor enters the inspector point: y is 300 + 40 = 340. The x is 1024
  // / 2 + 10 = 522, half the width plus the tap's own x, without the tile's left edge of 40.
  view->setFrame(Rect(40, 300, 100, 60));
  editor->view()->addSubview(view);
  TapProbe tap({10, 40}, view.get(), 2);
  view->handleDoubleTap(tap);
  EXPECT_EQ(editor->log.front(), "hidePrecisionTrimmer");
  EXPECT_EQ(now(), 1200) << "then the single tap's rules";
  // The inspector shows the selected clip, and the selection only arrives with the next turn, so
  // opening it here would be too early.
  EXPECT_EQ(editor->count("showAttributesForSelectedClip"), 0) << "not yet";
  runUntilIdle();
  EXPECT_EQ(globals().selectedClip(), clip);
  ASSERT_EQ(editor->inspectorPoints.size(), 1u);
  EXPECT_EQ(editor->inspectorPoints[0], (UI::Point{1024 / 2 + 10, 340}));
  EXPECT_EQ(editor->log.back(), "showAttributesForSelectedClip");
}

TEST_F(ClipGestures, ALongPressHandsTheDragToTheBracketThenReloadsTheAlbum) {
  const ClipPtr clip = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  // Uses drag source 2 and not the default 1, so the value found in the globals must come from
  // this tile.
  auto view = tile(clip, Story::ClipRepresentationTimeline, 2);
  auto made = std::make_shared<PressProbe>(UI::Point{10, 10}, view.get());
  PressProbe& press = *made;
  press.moveTo(UI::UIGestureRecognizerState::Began);
  view->handleLongPress(press);
  // Everything up to the next runUntilIdle is already true when the handler returns; only the
  // selection is left for the next turn.
  EXPECT_EQ(globals().dragSource, 2);
  EXPECT_TRUE(view->isDragging());
  EXPECT_TRUE(view->isSelected()) << "drawn selected at once";
  EXPECT_EQ(Story::ClipView::dragView(), view) << "the tile itself goes with the clip";
  EXPECT_EQ(view->superview(), editor->view()) << "floating over the editor";
  runUntilIdle();
  EXPECT_EQ(globals().selectedClip(), clip);
  EXPECT_FALSE(globals().shouldMoveStory());
  press.moveTo(UI::UIGestureRecognizerState::Changed);
  view->handleLongPress(press);
  // Dropped where nothing takes it.
  globals().updateTypeOnDrop = Shell::KivUpdateTypeNone;
  // The end of the press clears the dragging state and the shared drag view before the handler
  // returns, with no loop turn needed.
  press.moveTo(UI::UIGestureRecognizerState::Ended);
  view->handleLongPress(press);
  EXPECT_FALSE(view->isDragging());
  EXPECT_FALSE(Story::ClipView::dragView());
  // Each of the three press states is handed on once as dragClip, and the album is reloaded once,
  // after the last of them. Unlike a tap, a press does not close the album.
  EXPECT_EQ(editor->log, (std::vector<std::string>{"dismissTextEditing YES", "pausePlayback", "switchToTimelinePlayer",
                                                   "dragClip", "dragClip", "dragClip", "updateData"}));
  EXPECT_EQ(editor->dragStates, (std::vector<UI::UIGestureRecognizerState>{UI::UIGestureRecognizerState::Began,
                                                                          UI::UIGestureRecognizerState::Changed,
                                                                          UI::UIGestureRecognizerState::Ended}));
  runUntilIdle();
  EXPECT_EQ(globals().selectedClip(), clip);

  // Another drag is running: this press starts none of its own.
  const ClipPtr second = place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200);
  auto other = tile(second, Story::ClipRepresentationStoryboard, 1);
  // Set by hand to stand for a drag begun elsewhere.
  globals().isDragging = true;
  editor->log.clear();
  auto lateMade = std::make_shared<PressProbe>(UI::Point{10, 10}, other.get());
  PressProbe& late = *lateMade;
  late.moveTo(UI::UIGestureRecognizerState::Began);
  other->handleLongPress(late);
  // Ends as cancelled, not dropped. The album is still reloaded, but no dragClip is sent and
  // playback is not paused.
  late.moveTo(UI::UIGestureRecognizerState::Cancelled);
  other->handleLongPress(late);
  EXPECT_EQ(editor->log, (std::vector<std::string>{"dismissTextEditing YES", "updateData"}));
  // Still the value of the first drag, although this tile's own source is 1: a refused press must
  // not overwrite the running drag's data.
  EXPECT_EQ(globals().dragSource, 2);
  runUntilIdle();
  EXPECT_EQ(globals().selectedClip(), clip);
}

// --- Triple tap.

class UpdateRecorder : public Shell::KivObserverProtocol {
 public:
  // The update type and track are copied out of the globals during the callback, since a later
  // update may replace them there.
  std::vector<std::pair<int, std::shared_ptr<TimelineModel::ITrack>>> posts;
  void observeUpdateTimeline(const void*) override {
    posts.emplace_back(Shell::KivGlobals::sharedGlobals().updateType(), Shell::KivGlobals::sharedGlobals().updateTrack());
  }
};

TEST_F(ClipGestures, ATripleTapPutsTheSoundOnTheFirstFreeBackgroundTrack) {
  const ClipPtr video = place(movie(true), TimelineModel::ttPrimaryVideo, 0, 1200);
  // Asks the timeline again on each use, so the checks after the tap and after the undo see the
  // current track.
  const auto track = [&](int i) { return timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, i); };
  ASSERT_TRUE(track(2)) << "three background-audio tracks";
  // The first background track is taken over the video's span, the second is free.
  place(sound(4), TimelineModel::ttBackgroundAudio, 600, 1200, 0);
  // Registered after the clips are placed, so only what the triple tap posts is recorded. The
  // sound placed above covers 600 to 1800 and the video 0 to 1200; overlapping for half the span
  // is enough to rule the first track out.
  auto recorder = std::make_shared<UpdateRecorder>();
  globals().addObserver(recorder, Shell::KivObserveUpdateTimeline);
  // Counts are compared with this starting value, so the check does not depend on what placing the
  // clips left behind.
  const int32_t units = timeline->GetUndoCount();
  at(300);

  auto view = tile(video, Story::ClipRepresentationStoryboard);
  TapProbe tap({10, 10}, view.get(), 3);
  view->handleTripleTap(tap);
  runUntilIdle();
  // Must hold before the clip at index 0 is fetched.
  ASSERT_EQ(track(1)->GetClipCount(), 1);
  const ClipPtr detached = track(1)->GetClip(0);
  EXPECT_EQ(detached->GetStartTime(), video->GetStartTime());
  EXPECT_EQ(detached->GetDuration(), video->GetDuration());
  EXPECT_EQ(detached->GetAsset()->GetURL(), video->GetAsset()->GetURL());
  EXPECT_EQ(track(0)->GetClipCount(), 1) << "the taken track is left alone";
  EXPECT_EQ(video->GetContentMedia()->GetVolume(), 0.0) << "the video is muted";
  EXPECT_EQ(timeline->GetUndoCount(), units + 1) << "one undo unit";
  // Inserting the sound and muting the video are two edits, but observers hear of them as one
  // update.
  ASSERT_EQ(recorder->posts.size(), 1u);
  EXPECT_EQ(recorder->posts[0].first, Shell::KivUpdateTypeInsert);
  EXPECT_EQ(recorder->posts[0].second, track(1));
  EXPECT_EQ(now(), 300);
  EXPECT_EQ(editor->log.front(), "dismissTextEditing YES");

  Time time;
  ClipPtr selected;
  // A single undo has to take back both edits: the new clip goes and the volume returns to 1.
  ASSERT_TRUE(timeline->Undo(time, selected));
  EXPECT_EQ(track(1)->GetClipCount(), 0);
  // Fetched from the track again, so the check is made on the clip the timeline holds after the
  // undo.
  const ClipPtr restored = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->GetClip(0);
  EXPECT_EQ(restored->GetContentMedia()->GetVolume(), 1.0) << "the undo gives the sound back";
  globals().removeObserver(recorder.get());
}

TEST_F(ClipGestures, ATripleTapChangesNothingWithoutASoundToDetachOrAFreeTrack) {
  // The clip is made by a function because it must be placed in the project that the loop creates
  // for its row, not in an earlier one.
  struct Case {
    const char* name;
    std::function<ClipPtr()> make;
  };
  // The video on a background track sits on the third one, leaving the first two free, so it is
  // refused for where it is and not for lack of room.
  const std::vector<Case> cases = {
      {"a photo", [&] { return place(photo(), TimelineModel::ttPrimaryVideo, 0, 1200); }},
      {"a title without video", [&] { return place(scene("t.ixl", LibraryModel::atTitle, "T"), TimelineModel::ttPrimaryVideo, 0, 1200); }},
      {"a silent video", [&] { return place(movie(false), TimelineModel::ttPrimaryVideo, 0, 1200); }},
      {"a video on a background track", [&] { return place(movie(true), TimelineModel::ttBackgroundAudio, 0, 1200, 2); }},
      {"every background track taken (the third too)", [&] {
         // Sounds from 0 to 600 cover only half of the video's 0 to 1200 on each track, which is
         // enough to leave no track free.
         for (int i = 0; i < 3; ++i) place(sound(4), TimelineModel::ttBackgroundAudio, 0, 600, i);
         return place(movie(true), TimelineModel::ttPrimaryVideo, 0, 1200);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    const ClipPtr clip = c.make();
    std::vector<int32_t> counts;
    // Taken after the clips are placed, since some rows put clips on these very tracks.
    for (int i = 0; i < 3; ++i) counts.push_back(timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, i)->GetClipCount());
    const int32_t units = timeline->GetUndoCount();
    auto view = tile(clip, Story::ClipRepresentationStoryboard);
    TapProbe tap({10, 10}, view.get(), 3);
    view->handleTripleTap(tap);
    runUntilIdle();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, i)->GetClipCount(), counts[size_t(i)]) << i;
    EXPECT_EQ(timeline->GetUndoCount(), units);
    // A clip may have no content media; then there is no volume that could have changed.
    if (const auto media = clip->GetContentMedia()) {
      EXPECT_EQ(media->GetVolume(), 1.0);
    }
  }
}

// The real project with a background track that refuses the insert.
class RefusingTrack : public RenderModelTest::TrackStub {
 public:
  std::shared_ptr<TimelineModel::ITrack> real;
  TimelineModel::TrackType GetTrackType() const override { return TimelineModel::ttBackgroundAudio; }
  bool HasClipInRange(Time, Time) const override { return false; }
  ClipPtr CreateClipFromClipMedia(const ClipPtr& source) override { return real->CreateClipFromClipMedia(source); }
  bool InsertClipAtTime(ClipPtr, Time) override { return false; }
};

// Passes calls on to the real timeline, which must be set first, but answers each request for a
// background-audio track, whatever its index, with the refusing one. The transaction calls are
// noted in order before being passed on.
class RefusingTimeline : public RenderModelTest::TimelineStub {
 public:
  std::shared_ptr<TimelineModel::ITimeline> real;
  std::shared_ptr<RefusingTrack> refusing = std::make_shared<RefusingTrack>();
  std::vector<std::string> calls;
  TimelineModel::Timecode GetTimecode() const override { return real->GetTimecode(); }
  Time GetDuration() const override { return real->GetDuration(); }
  std::shared_ptr<TimelineModel::ITrack> GetTrackOfType(TimelineModel::TrackType type, int32_t n) const override {
    return type == TimelineModel::ttBackgroundAudio ? refusing : real->GetTrackOfType(type, n);
  }
  // The real timeline answers, so the tile's video is still found on its primary track.
  std::shared_ptr<TimelineModel::ITrack> GetTrackForClip(const TimelineModel::IClip* clip) const override {
    return real->GetTrackForClip(clip);
  }
  bool BeginTransaction(const std::string& name, Time t, const ClipPtr& clip) override {
    calls.push_back("begin");
    return real->BeginTransaction(name, t, clip);
  }
  bool CommitTransaction(Time t, const ClipPtr& clip) override {
    calls.push_back("commit");
    return real->CommitTransaction(t, clip);
  }
  bool RollbackTransaction() override {
    calls.push_back("rollback");
    return real->RollbackTransaction();
  }
};

TEST_F(ClipGestures, AFailedInsertAbandonsTheUnitAndKeepsTheSound) {
  const ClipPtr video = place(movie(true), TimelineModel::ttPrimaryVideo, 0, 1200);
  auto refusing = std::make_shared<RefusingTimeline>();
  refusing->real = timeline;
  refusing->refusing->real = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  auto view = tile(video, Story::ClipRepresentationStoryboard);
  // Replaces the timeline in the globals only after the clip and tile were made on the real one,
  // so the gesture is the first thing to meet the refusing track.
  globals().setTimeline(refusing);
  TapProbe tap({10, 10}, view.get(), 3);
  view->handleTripleTap(tap);
  runUntilIdle();
  // No commit may appear: after the refused insert the open unit is rolled back, and the video is
  // not muted, since the sound would then be lost from both places.
  EXPECT_EQ(refusing->calls, (std::vector<std::string>{"begin", "rollback"}));
  EXPECT_EQ(video->GetContentMedia()->GetVolume(), 1.0);
  // Transactions were passed on to the real timeline, so its undo count shows that the rollback
  // left no unit behind.
  EXPECT_EQ(timeline->GetUndoCount(), 0);
  globals().setTimeline(timeline);
}

}  // namespace
}  // namespace StoryTest
