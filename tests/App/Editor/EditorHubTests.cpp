// The editor hub on a real project: the frame table, insert at the playhead, undo and redo,
// delete, split, the inspector rules, the album panel, export and leaving.
#include <gtest/gtest.h>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ScreenPresenters.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Localization.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"
#include "tests/App/Editor/EditorFixture.h"

namespace EditorTest {
namespace {

using UI::Rect;

// Searches the direct subviews of each window, so an alert nested deeper is not found. A null
// window counts as one with no subviews, and an alert that exists but is not visible is passed
// over. The result is null when none shows, which the tests also use to assert that no alert came
// up.
std::shared_ptr<UI::UIAlertView> ShownAlert() {
  for (const auto& window : UI::UIApplication::shared().windows())
    for (const auto& view : window ? window->subviews() : std::vector<std::shared_ptr<UI::UIView>>())
      if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view); alert && alert->isVisible()) return alert;
  return nullptr;
}

// One row of the frame table: the screen to build, and whether the album is closed before the
// frames are read.
struct FrameCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold no
  // spaces or punctuation.
  const char* name;
  UI::ScreenProfile profile;
  bool albumClosed;
};

// Derives from the plain parameter class rather than EditorFixture, because the screen profile
// must be known when the fixture is constructed. The test body therefore builds a ProfileFixture
// itself, and its teardown runs when that local goes out of scope.
class HubFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(HubFrames, TheAlbumCompositionAndStoryFramesFollowTheDeviceOrientationAndAlbum) {
  ProfileFixture f(GetParam().profile);
  f.OpenEditor();
  auto& globals = f.globals();
  // Passing false closes the album on tablets as well; with true a tablet would ignore the call.
  if (GetParam().albumClosed) f.editor->closeAlbum(false);
  f.Advance(0.4);
  const auto b = f.editor->view()->bounds();
  // The sizes come from the live view, not from the profile, so the expected frames follow the
  // bounds the editor really has.
  const double W = b.size.width, H = b.size.height, T = Shell::KivStyle::getTabSize();
  Rect album, comp, story;
  if (globals.isSmallScreen && globals.isPortrait) {
    // A closed album in portrait slides up until just the tab strip shows: with T 36 its top is 36
    // - 266 = -230, which leaves 36 points on screen. The composition frame is the same either
    // way, since the open album lies over it.
    album = GetParam().albumClosed ? Rect(0, T - 266, 320, 266) : Rect(0, 0, 320, 266);
    comp = Rect(0, 0, 320, 266);
    story = Rect(0, 266, W, H - 266);
  } else if (globals.isSmallScreen) {
    // In landscape the album slides left instead. Open, it ends at 294 and the composition starts
    // at 298, with 4 points left free on the right (298 + W - 302 = W - 4). Closed, it ends at T -
    // 288 + 294 = T + 6, exactly where the composition and story begin.
    album = GetParam().albumClosed ? Rect(T - 288, 0, 294, H) : Rect(0, 0, 294, H);
    comp = GetParam().albumClosed ? Rect(T + 6, 0, W - T - 6, 188) : Rect(298, 0, W - 302, 188);
    story = GetParam().albumClosed ? Rect(T + 6, 188, W - T - 6, H - 188) : Rect(298, 188, W - 302, H - 188);
  } else if (globals.isPortrait) {
    // The tablet frames do not depend on albumClosed: the portrait row closes the album and still
    // expects it at 788. The story ends at 500 + 280 = 780, so 8 points stay free above the album.
    album = Rect(0, 788, W, H - 788);
    comp = Rect(0, 0, 768, 500);
    story = Rect(0, 500, W, 280);
  } else {
    // The album and composition stand side by side with a gap of 2 points, from 454 to 456, and
    // the story takes the full width below 408.
    album = Rect(0, 0, 454, 408);
    comp = Rect(456, 0, 568, 408);
    story = Rect(0, 408, W, H - 408);
  }
  EXPECT_EQ(f.editor->albumFrame(), album);
  EXPECT_EQ(f.editor->compFrame(), comp);
  EXPECT_EQ(f.editor->storyFrame(), story);
  // The frames the editor reports are checked above, the frames its child views really have from
  // here on. A layout that is computed but not applied fails in this half.
  EXPECT_EQ(f.editor->albumController()->view()->frame(), album);
  EXPECT_EQ(f.comp().view()->frame(), comp);
  EXPECT_EQ(f.editor->storylineController()->view()->frame(), story);
  // Plain numbers back up the formulas above, which would silently follow a changed tab size. With
  // T 36 the album starts at 36 - 288 = -252 and the composition at 36 + 6 = 42.
  if (globals.isSmallScreen && !globals.isPortrait && GetParam().albumClosed) {
    // The case spelled out: T 36.
    EXPECT_EQ(T, 36);
    EXPECT_EQ(album, Rect(-252, 0, 294, H));
    EXPECT_EQ(comp, Rect(42, 0, W - 42, 188));
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, HubFrames,
                         ::testing::Values(FrameCase{"PhonePortraitOpen", PhoneProfile(true), false},
                                           FrameCase{"PhonePortraitClosed", PhoneProfile(true), true},
                                           FrameCase{"PhoneLandscapeOpen", PhoneProfile(false), false},
                                           FrameCase{"PhoneLandscapeClosed", PhoneProfile(false), true},
                                           FrameCase{"TabletPortrait", TabletProfile(true), true},
                                           FrameCase{"TabletLandscape", TabletProfile(false), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the fixture's default screen, a tablet in landscape. Tests that need small-screen behaviour
// belong in PhoneHub.
class Hub : public EditorFixture {};

TEST_F(Hub, LoadingBuildsTheThreeChildrenWithTheAlbumOnTopAndLeavingDropsThem) {
  OpenEditor();
  const auto& subviews = editor->view()->subviews();
  ASSERT_GE(subviews.size(), 3u);
  // Subviews are ordered from back to front, so the album must come last to cover the composition
  // on a phone in portrait.
  EXPECT_EQ(subviews[0], editor->storylineController()->view());
  EXPECT_EQ(subviews[1], comp().view());
  EXPECT_EQ(subviews[2], editor->albumController()->view());
  EXPECT_EQ(editor->view()->accessibilityLabel(), "#help-close-edit");
  // A weak pointer, so that the test does not itself keep alive the object whose release it
  // checks.
  std::weak_ptr<Editor::CompositionController> area = editor->composition();
  editor->prepareToRemove();
  EXPECT_FALSE(editor->compositionController());
  EXPECT_FALSE(editor->albumController());
  EXPECT_FALSE(editor->storylineController());
  EXPECT_TRUE(editor->view()->subviews().empty());
  // The fixture's own reference has to go before the check. After this comp() and player() must
  // not be called, as both go through editor; Settle and the fixture's destructor test it for null
  // first.
  editor.reset();
  Settle();
  EXPECT_TRUE(area.expired()) << "the composition area goes with the editor";
}

TEST_F(Hub, InsertAtThePlayheadIsOneUnitThatPostsAnInsertSelectsTheClipAndShowsTheTimeline) {
  OpenEditor();
  AddClip(2);
  auto timeline = globals().timeline();
  // AddClip works outside any undo unit, so the count taken here is a clean base for the insert.
  const int undos = timeline->GetUndoCount();
  Preview(Asset(LibraryModel::atVideo, 3));
  ASSERT_EQ(player().playerMode(), Editor::PlayerModeAsset);
  // Drops the posts made while setting up, so that posts[0] below is the first one caused by the
  // insert.
  recorder->posts.clear();
  editor->insertAssetAtPlayhead(globals().selectedAsset());
  Settle();
  EXPECT_EQ(timeline->GetUndoCount(), undos + 1) << "one undo unit";
  EXPECT_EQ(Track()->GetClipCount(), 2);
  ASSERT_FALSE(recorder->posts.empty());
  EXPECT_EQ(recorder->posts[0].type, Shell::KivUpdateTypeInsert);
  EXPECT_EQ(globals().selectedClip(), Track()->GetClip(1));
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeTimeline);

  // An empty asset changes nothing.
  recorder->posts.clear();
  editor->insertAssetAtPlayhead(nullptr);
  Settle();
  EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
  EXPECT_TRUE(recorder->posts.empty());
}

// An insert the story area refuses leaves no undo step (an earlier redo survives it), posts and
// selects nothing, and an alert says why.
TEST_F(Hub, ARefusedInsertAtThePlayheadLeavesNoStepAndSaysWhy) {
  struct Case {
    const char* name;
    LibraryModel::AssetType type;
    bool refused;
    // Null for the accepted case, which is fine because it is read in the refused branch alone.
    const char* why;  // the alert's message key
  };
  const Case cases[] = {
      {"a photo taken", LibraryModel::atPhoto, false, nullptr},
      {"audio with every audio track taken", LibraryModel::atAudio, true, "INSERT_REFUSED_AUDIO_TRACKS"},
      {"a transition that does not fit", LibraryModel::atVTransition, true, "INSERT_REFUSED_TRANSITION"},
      {"a video with no place", LibraryModel::atVideo, true, "INSERT_REFUSED_OTHER"},
  };
  OpenEditor();
  auto timeline = globals().timeline();
  // The rounds share one timeline. The first leaves 1 clip; each refused round inserts a photo,
  // undoes it, is refused and then redoes the photo, so the track ends them with 2, 3 and 4 clips.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One edit undone: its redo must outlive a refused insert.
    editor->insertAssetAtPlayhead(Asset(LibraryModel::atPhoto, 2));
    Settle();
    editor->performUndo();
    Settle();
    const int undos = timeline->GetUndoCount(), redos = timeline->GetRedoCount();
    // Exactly one redo in every round also shows that the insert accepted in the first round left
    // no stale redo behind.
    ASSERT_EQ(redos, 1);
    const int clips = Track()->GetClipCount();
    const auto selected = globals().selectedClip();
    // Set after the photo insert above, which has to succeed whatever the case.
    story->refuseInserts = c.refused;
    recorder->posts.clear();
    editor->insertAssetAtPlayhead(Asset(c.type, 1));
    Settle();
    const auto alert = ShownAlert();
    if (c.refused) {
      EXPECT_EQ(timeline->GetUndoCount(), undos) << "no empty step";
      EXPECT_EQ(timeline->GetRedoCount(), redos);
      EXPECT_EQ(Track()->GetClipCount(), clips);
      EXPECT_TRUE(recorder->posts.empty());
      EXPECT_EQ(globals().selectedClip(), selected);
      ASSERT_TRUE(alert);
      EXPECT_EQ(alert->title(), Foundation::LocalizedString("INSERT_REFUSED"));
      EXPECT_EQ(alert->message(), Foundation::LocalizedString(c.why));
      // The alert must be gone before the next round, or ShownAlert would find this one again.
      alert->dismissWithClickedButtonIndex(0, false);
      Settle();
      // The redo kept is the earlier edit's.
      editor->performRedo();
      Settle();
      EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
    } else {
      EXPECT_EQ(timeline->GetUndoCount(), undos + 1);
      EXPECT_EQ(Track()->GetClipCount(), clips + 1);
      EXPECT_FALSE(alert);
    }
    // The next round opens with an insert that must be accepted.
    story->refuseInserts = false;
  }
}

TEST_F(Hub, UndoAndRedoPostRebuildsAndSelectTheUnitsClip) {
  OpenEditor();
  // Inserted through the editor because a clip from AddClip would leave no undo unit to take back.
  editor->insertAssetAtPlayhead(Asset(LibraryModel::atPhoto, 4));
  Settle();
  const auto clip = Track()->GetClip(0);
  ASSERT_TRUE(clip);
  recorder->posts.clear();
  editor->performUndo();
  Settle();
  EXPECT_EQ(Track()->GetClipCount(), 0);
  ASSERT_EQ(recorder->Types(), std::vector<int>{Shell::KivUpdateTypeRebuild});
  editor->performRedo();
  Settle();
  EXPECT_EQ(Track()->GetClipCount(), 1);
  EXPECT_EQ(recorder->Types(), (std::vector<int>{Shell::KivUpdateTypeRebuild, Shell::KivUpdateTypeRebuild}));
  ASSERT_TRUE(globals().selectedClip());
  EXPECT_EQ(globals().selectedClip(), Track()->GetClip(0)) << "the redone unit's clip is selected";
  // The original clip is compared by asset URL, so the redo is free to bring the clip back as a
  // different object.
  EXPECT_EQ(globals().selectedClip()->GetAssetURL(), clip->GetAssetURL());

  // Nothing left to redo: the post still comes, at the start, with no clip.
  recorder->posts.clear();
  editor->performRedo();
  Settle();
  ASSERT_EQ(recorder->posts.size(), 1u);
  EXPECT_EQ(recorder->posts[0].type, Shell::KivUpdateTypeRebuild);
  EXPECT_FALSE(recorder->posts[0].clip);
  EXPECT_EQ(globals().currentTime().value, 0);
}

// Deletion has two phases: the story area is told of the clip at once, and the model changes when
// the animation ends. The checks at 0.2 and 0.4 seconds of virtual time bracket that end.
TEST_F(Hub, DeleteWaitsForItsAnimationThenRemovesTheClipInOneUnit) {
  OpenEditor();
  const auto clip = AddClip(2);
  globals().setSelectedClip(clip, nullptr, false);
  Settle();
  const int undos = globals().timeline()->GetUndoCount();
  recorder->posts.clear();
  editor->deleteSelectedClip();
  EXPECT_EQ(story->deletingClip(), clip) << "the story area animates the removal";
  harness->advance(0.2);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(Track()->GetClipCount(), 1) << "still in the model while it animates";
  Advance(0.2);
  EXPECT_EQ(Track()->GetClipCount(), 0);
  EXPECT_EQ(recorder->Types(), std::vector<int>{Shell::KivUpdateTypeRemove});
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 1);
  EXPECT_FALSE(globals().selectedClip());

  // Without a selection nothing happens.
  editor->deleteSelectedClip();
  // As long as the real deletion above was given, so a removal wrongly started would have posted
  // by now.
  Advance(0.4);
  EXPECT_EQ(recorder->posts.size(), 1u);
}

TEST_F(Hub, SplittingATrackIsAnUndoUnitOfItsOwn) {
  OpenEditor();
  AddClip(4);
  // The playhead stands in the middle of the 4-second clip, so the split has a piece to leave on
  // both sides.
  SetTime(2);
  const int undos = globals().timeline()->GetUndoCount();
  recorder->posts.clear();
  editor->splitTrack(Track());
  Settle();
  EXPECT_EQ(Track()->GetClipCount(), 2);
  EXPECT_EQ(recorder->Types(), std::vector<int>{Shell::KivUpdateTypeSplit});
  EXPECT_EQ(globals().timeline()->GetUndoCount(), undos + 1);
  editor->performUndo();
  Settle();
  EXPECT_EQ(Track()->GetClipCount(), 1) << "the split is taken back";
  // Where nothing can split, no unit is left behind.
  SetTime(10);
  const int after = globals().timeline()->GetUndoCount();
  editor->splitTrack(Track());
  EXPECT_EQ(globals().timeline()->GetUndoCount(), after);
}

TEST_F(Hub, TheInspectorOpensOnTheNextTurnExceptForTransitionsAndTheBlankFiller) {
  std::vector<std::pair<Shell::ClipPtr, UI::Rect>> presented;
  // Stands in for the inspector and records the clip and anchor rectangle of each request.
  Editor::SetAttributesPresenter([&](const Shell::ClipPtr& clip, UI::Rect rect, const std::shared_ptr<UI::UIView>& view,
                                     std::function<void()>) { presented.emplace_back(clip, rect); });
  OpenEditor();
  const auto photo = AddClip(2);
  // Clips are appended in order: the photo covers 0 to 2 seconds, the title 2 to 6 and the blank 6
  // to 8.
  const auto title = AddClip(4, LibraryModel::atTitle);
  auto blank = AddClip(2, LibraryModel::atVideo);
  std::static_pointer_cast<LibraryModel::Asset>(blank->GetAsset())->SetTitle("BlankVideo.mov");

  globals().setSelectedClip(photo, nullptr, false);
  Settle();
  editor->showAttributesForSelectedClip(UI::Point{30, 40});
  EXPECT_TRUE(presented.empty()) << "one turn later";
  Settle();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].first, photo);
  // The touched point turns into a rectangle of 1 by 1 at the same place for the inspector to
  // anchor to.
  EXPECT_EQ(presented[0].second, UI::Rect(30, 40, 1, 1));
  EXPECT_GE(story->stopScrubbingCount(), 1);

  // A title whose first frame is under the playhead: the playhead goes to its middle first.
  globals().setCurrentTime(title->GetStartTime(), nullptr);
  globals().setSelectedClip(title, nullptr, false);
  Settle();
  editor->showAttributesForSelectedClip(UI::Point{1, 1});
  Settle();
  EXPECT_EQ(presented.size(), 2u);
  // The title starts at 2 seconds and lasts 4, so the playhead should stand at 2 + 4 * 0.5 = 4
  // seconds.
  EXPECT_EQ(globals().currentTime(), title->GetStartTime() + Time::FractionOf(title->GetDuration(),
                                                                              TimelineModel::Timecode(3), 0.5));

  globals().setSelectedClip(blank, nullptr, false);
  Settle();
  editor->showAttributesForSelectedClip(UI::Point{1, 1});
  Settle();
  EXPECT_EQ(presented.size(), 2u) << "not for the blank filler";
}

// An album that counts the editor's calls.
class CountingAlbum : public Editor::IAlbumController {
 public:
  void updateData() override {}
  void updateTabButtons() override { ++tabButtonUpdates_; }
  int tabButtonUpdates() const { return tabButtonUpdates_; }

 private:
  int tabButtonUpdates_ = 0;
};

class PhoneHub : public EditorFixture {
 protected:
  // A small portrait screen, where the album can slide away and openAlbum takes effect.
  PhoneHub() : EditorFixture(PhoneProfile(true)) {}
};

TEST_F(PhoneHub, TheAlbumClosesAndOpensInPortraitWithTheResizeFlagAroundTheAnimation) {
  // Must come after the fixture's constructor, which installs the real album, and before
  // OpenEditor, which builds the editor's children.
  Editor::SetAlbumControllerFactory([] { return std::make_shared<CountingAlbum>(); });
  OpenEditor();
  auto* album = dynamic_cast<CountingAlbum*>(editor->albumController().get());
  ASSERT_TRUE(album);
  // Loading may already have updated the tab buttons, so the checks below count from here.
  const int tabs = album->tabButtonUpdates();
  editor->closeAlbum(true);
  EXPECT_TRUE(globals().albumClosed);
  // Read before any time passes: the flag goes up with the call and comes down once the animation
  // has run.
  EXPECT_TRUE(player().isBeingResized());
  EXPECT_EQ(album->tabButtonUpdates(), tabs + 1);
  Advance(0.4);
  EXPECT_FALSE(player().isBeingResized());
  EXPECT_EQ(editor->albumFrame(), UI::Rect(0, 36 - 266, 320, 266));
  editor->closeAlbum(true);  // already closed
  EXPECT_EQ(album->tabButtonUpdates(), tabs + 1);
  editor->openAlbum();
  Advance(0.4);
  EXPECT_FALSE(globals().albumClosed);
  EXPECT_EQ(editor->albumFrame(), UI::Rect(0, 0, 320, 266));
}

TEST_F(Hub, OnATabletTheAlbumStaysAndOnlyTheAnyDeviceCloseActs) {
  OpenEditor();
  editor->closeAlbum(true);
  EXPECT_FALSE(globals().albumClosed);
  editor->openAlbum();
  EXPECT_FALSE(globals().albumClosed);
  editor->closeAlbum(false);
  // Unlike the first openAlbum call, which found the album open, the one below starts from a
  // closed album and so can show that nothing happens.
  EXPECT_TRUE(globals().albumClosed);
  globals().albumClosed = true;
  editor->openAlbum();
  EXPECT_TRUE(globals().albumClosed) << "openAlbum acts on small screens only";
}

TEST_F(Hub, ExportingAnEmptyProjectSaysSoAndAFullOneOpensTheSharePopoverInRenderMode) {
  std::vector<int> popovers;
  Shell::SetExportChooserPresenter([&](UI::Rect, const std::shared_ptr<UI::UIView>&, int type,
                                       std::weak_ptr<Editor::ExportImportDelegate> delegate) {
    popovers.push_back(type);
    // The delegate arrives as a weak pointer and has to be alive at the moment the chooser is
    // presented.
    EXPECT_TRUE(delegate.lock());
  });
  OpenEditor();
  editor->exportProjectFromRect(UI::Rect(0, 0, 10, 10), editor->view());
  Settle();
  auto alert = ShownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), Foundation::LocalizedString("CANTSHARE"));
  EXPECT_EQ(alert->message(), Foundation::LocalizedString("EMPTYSTORY"));
  EXPECT_EQ(alert->numberOfButtons(), 1);
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_TRUE(popovers.empty());

  AddClip(2);
  globals().isComposing = true;
  editor->exportProjectFromRect(UI::Rect(0, 0, 10, 10), editor->view());
  EXPECT_TRUE(popovers.empty()) << "not while composing";
  globals().isComposing = false;
  editor->exportProjectFromRect(UI::Rect(0, 0, 10, 10), editor->view());
  Settle();
  // Exactly one entry also proves that the request made while composing was dropped, not
  // postponed: a late one would have added a second 2 here.
  EXPECT_EQ(popovers, std::vector<int>{2});
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeNone) << "render mode: the player shows nothing";
  // Cancelling is what takes the player out of render mode and back to the timeline.
  editor->exportImportCancelled();
  Settle();
  EXPECT_EQ(player().playerMode(), Editor::PlayerModeTimeline);
}

TEST_F(Hub, LeavingIsRefusedWhileComposing) {
  OpenEditor();
  globals().isComposing = true;
  editor->backToProjects();
  // The same 0.6 seconds that OpenEditor allows for the screen change, so a departure that was
  // wrongly begun would have shown.
  Advance(0.6);
  EXPECT_EQ(globals().editor(), editor);
  globals().isComposing = false;
  editor->backToProjects();
  Advance(0.6);
  // The globals object lets go of the editor, while the fixture's own pointer still holds it for
  // the teardown.
  EXPECT_FALSE(globals().editor());
  EXPECT_TRUE(globals().projectManager());
}

}  // namespace
}  // namespace EditorTest
