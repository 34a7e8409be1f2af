// The composition area: its construction, its layouts, the tool-bar state over the player's
// modes, the pan-and-zoom buttons, the needs-render pop, the song panel and full screen.
#include <gtest/gtest.h>

#include "App/Shell/PopupHelpService.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/Transform.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Editor/EditorFixture.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

namespace EditorTest {
namespace {

using UI::Rect;

// Runs on the fixture's default device; tests that need another one use PhoneComposition or
// ProfileFixture.
class Composition : public EditorFixture {};

// Looks at a second controller made here, not at the editor's own, so what it finds is the state
// construction leaves, before any layout or refresh by the editor.
TEST_F(Composition, ConstructionMakesEveryControlAndRecogniserInItsInitialState) {
  OpenEditor();
  auto area = std::make_shared<Editor::CompositionController>();
  // Called for its effect only: asking for the view builds it, and the controls are looked up
  // after that.
  area->view();
  // The bar buttons with their access labels and popup-help anchors.
  const std::pair<const char*, const char*> controls[] = {
      {"comp-pzstart", "comp-pzstart"}, {"comp-pzend", "comp-pzend"},       {"comp-pz", "comp-pz"},
      {"edit-render", "edit-render"},   {"comp-needlabel", "comp-needlabel"}, {"comp-projects", "#edit-projects2"},
      {"edit-export", "#edit-share"},   {"comp-fullscreen", "#edit-fullscreen"}, {"edit-settings", "edit-settings"},
      {"comp-split", "#edit-split"},    {"comp-delete", "#edit-remove"},     {"comp-mixer", "#edit-mixer"},
      {"comp-play", "comp-play"},       {"comp-jumptostart", "comp-jumptostart"}, {"comp-jumptoend", "comp-jumptoend"},
      {"comp-markin", "comp-markin"},   {"comp-markout", "comp-markout"},    {"comp-insert", "comp-insert"},
      {"edit-undo", "edit-undo"},       {"edit-redo", "edit-redo"},          {"edit-voice", "#edit-voiceover"},
      {"toolbox-button", "toolbox-button"}, {"storytime-button", "storytime-button"}};
  // The id finds the control and the label is what it reports. Labels with a # differ from their
  // ids, as #edit-split does for comp-split; all the others repeat the id.
  for (const auto& [id, label] : controls) {
    auto control = area->controlNamed(id);
    // Stops the test here because the next line uses the control.
    ASSERT_TRUE(control) << id;
    EXPECT_EQ(control->accessibilityLabel(), label) << id;
  }
  for (const char* hidden : {"comp-projects", "toolbox-button", "storytime-button", "edit-render", "comp-needlabel"})
    EXPECT_TRUE(area->controlNamed(hidden)->isHidden()) << hidden;
  // The views are of different types, so those with their own class are cast to UIView to fit in
  // one list.
  for (const std::shared_ptr<UI::UIView>& v :
       {std::shared_ptr<UI::UIView>(area->quickGuideView()), std::shared_ptr<UI::UIView>(area->transformOverlay()),
        std::shared_ptr<UI::UIView>(area->jogWheel()), std::shared_ptr<UI::UIView>(area->trimmer()),
        area->assetGesturesView(), area->toolboxBar()})
    EXPECT_TRUE(v->isHidden());
  for (const auto& v : area->songPanelViews()) EXPECT_TRUE(v->isHidden());
  // The indicator is transparent rather than hidden, so its alpha is what is checked.
  EXPECT_EQ(area->actionIndicator()->alpha(), 0);
  // Being hidden and having an alpha are separate: both controls start hidden but already carry
  // the alpha they will show with.
  EXPECT_DOUBLE_EQ(area->jogWheel()->alpha(), 0.75);
  EXPECT_DOUBLE_EQ(area->trimmer()->alpha(), 0.8);
  EXPECT_EQ(area->projectNameLabel()->text(), "Story");
  EXPECT_FALSE(area->isFullscreen());
  EXPECT_EQ(area->transformObjectID(), -1);
  // A value of 0 would be a real timecode, so -1 tells that none has been shown yet.
  EXPECT_EQ(area->lastTimecode().value, -1);
  // Seven swipes and the three title-editing recognisers start disabled; tap, double tap and
  // hold are on.
  ASSERT_EQ(area->assetGestures().size(), 7u);
  for (const auto& g : area->assetGestures()) EXPECT_FALSE(g->isEnabled());
  ASSERT_EQ(area->rezGestures().size(), 3u);
  for (const auto& g : area->rezGestures()) EXPECT_FALSE(g->isEnabled());
  for (const auto& g : {area->tapGesture(), area->doubleTapGesture(), area->holdGesture()}) EXPECT_TRUE(g->isEnabled());
  // The player's controller must be a child of this one, not merely have its view placed inside.
  EXPECT_EQ(area->playerController()->parentViewController().get(), area.get());
}

// One device and orientation with the rectangles expected for it. The name becomes the end of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct LayoutCase {
  const char* name;
  UI::ScreenProfile profile;
  bool albumClosed;
  Rect preview;
  Rect navBar;   // empty: not checked
  Rect toolBar;
};

class CompositionLayout : public ::testing::TestWithParam<LayoutCase> {};

// The ratio is held by the expected numbers, rounded to whole points: 316 wide gives 177.75, so
// 178 high, and 564 wide gives 317.25, so 317.
TEST_P(CompositionLayout, ThePreviewIsSixteenByNineAndTheBarsSitAroundIt) {
  ProfileFixture f(GetParam().profile);
  f.OpenEditor();
  // Only the full landscape phone case closes the album; the 0.4 seconds let the new layout finish
  // before anything is measured.
  if (GetParam().albumClosed) {
    f.editor->closeAlbum(false);
    f.Advance(0.4);
  }
  EXPECT_EQ(f.comp().previewRect(), GetParam().preview);
  // The view that holds the player must match the calculated rectangle, otherwise the controls
  // placed from that rectangle would drift off the picture.
  EXPECT_EQ(f.comp().playerParentView()->frame(), GetParam().preview);
  // An empty rectangle skips this check, as in the PhonePortrait case.
  if (!GetParam().navBar.IsEmpty()) {
    EXPECT_EQ(f.comp().navBar()->frame(), GetParam().navBar);
  }
  EXPECT_EQ(f.comp().toolBar()->frame(), GetParam().toolBar);
  // The jog wheel lies over the picture's bottom edge, the trimmer right above it.
  const Rect p = GetParam().preview;
  // For the PhonePortrait preview, which ends at 222, the wheel is at (6, 190) with a size of 308
  // by 28. It stops 4 points above the picture's bottom edge and is inset by 4 on each side.
  EXPECT_EQ(f.comp().jogWheelRect(), Rect(p.origin.x + 4, p.MaxY() - 32, p.size.width - 8, 28));
  // In the same case the trimmer starts at 150 and is 40 high, so it ends at 190, just where the
  // wheel begins.
  EXPECT_EQ(f.comp().trimmerRect(), Rect(p.origin.x + 4, p.MaxY() - 72, p.size.width - 8, 40));
}

// In the full landscape phone case the bars stand left and right of the picture: the navigation
// bar ends at 93, the picture runs from 99 to 426 and the tool bar starts at 432. In the tablet
// cases they lie above and below it.
INSTANTIATE_TEST_SUITE_P(
    Devices, CompositionLayout,
    ::testing::Values(
        LayoutCase{"PhonePortrait", PhoneProfile(true), false, Rect(2, 44, 316, 178), Rect(), Rect(0, 223, 320, 44)},
        LayoutCase{"PhoneLandscapeFull", PhoneProfile(false), true, Rect(99, 2, 327, 184), Rect(9, 52, 84, 108),
                   Rect(432, 52, 84, 108)},
        LayoutCase{"TabletPortrait", TabletProfile(true), false, Rect(18, 44, 732, 412), Rect(0, 0, 768, 44),
                   Rect(0, 456, 768, 44)},
        LayoutCase{"TabletLandscape", TabletProfile(false), false, Rect(0, 45, 564, 317), Rect(0, 0, 568, 44),
                   Rect(0, 364, 568, 44)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompositionGeometry, TheFullScreenJogWheelIsOverThePictureOnAPhoneInLandscapeAndBelowItOnATablet) {
  for (bool tablet : {false, true}) {
    // A new fixture for each pass gives each device its own editor, so nothing from the tablet or
    // phone run reaches the other.
    ProfileFixture f(tablet ? TabletProfile(false) : PhoneProfile(false));
    f.OpenEditor();
    f.comp().pressedFullscreen();
    f.Advance(0.4);
    ASSERT_TRUE(f.comp().isFullscreen());
    EXPECT_EQ(f.comp().view()->frame(), f.editor->view()->bounds());
    // The phone keeps the 28 points the wheel has outside full screen; the tablet's grows to 32.
    EXPECT_EQ(f.comp().jogWheelRect().size.height, tablet ? 32 : 28);
    // Over the picture the wheel is partly see-through, at 0.7; below the picture it can be
    // opaque.
    EXPECT_DOUBLE_EQ(f.comp().jogWheelAlpha(), tablet ? 1.0 : 0.7);
  }
}

class PhoneComposition : public EditorFixture {
 protected:
  // The argument asks for landscape; passing true gives the portrait profile.
  PhoneComposition() : EditorFixture(PhoneProfile(false)) {}
};

// Walks the collapse modes: portrait gives 0, entering landscape gives 1, and pressing the toggle
// there turns 1 into 2. The toggle is shown only in landscape.
TEST_F(PhoneComposition, LandscapeCollapsesTheStoryAreaAndShowsTheStoryTimeToggle) {
  OpenEditor();
  EXPECT_EQ(story->collapseMode(), 1);
  auto toggle = Control("storytime-button");
  // The orientation is handed in directly, so the rule is tested without turning the device.
  comp().checkCollapseModeForInterfaceOrientation(UI::UIInterfaceOrientation::Portrait);
  EXPECT_EQ(story->collapseMode(), 0);
  EXPECT_TRUE(toggle->isHidden());
  comp().checkCollapseModeForInterfaceOrientation(UI::UIInterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(story->collapseMode(), 1);
  EXPECT_FALSE(toggle->isHidden());
  comp().pressedStoryTime();
  EXPECT_EQ(story->collapseMode(), 2);
  // Landscape is reported again while already in mode 2. Only a mode of 0 may be raised to 1 here,
  // or every layout pass would undo the user's choice.
  comp().checkCollapseModeForInterfaceOrientation(UI::UIInterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(story->collapseMode(), 2) << "a chosen landscape mode stays";
}

TEST_F(PhoneComposition, TheRenderButtonPopsWithoutItsTextOnASmallScreen) {
  OpenEditor();
  // A title clip is what makes the timeline need rendering, so adding it brings out the button.
  AddClip(4, LibraryModel::atTitle);
  SetTime(0);
  auto render = Control("edit-render");
  auto text = Control("comp-needlabel");
  ASSERT_FALSE(render->isHidden());
  EXPECT_TRUE(text->isHidden());
  // One second is more than the whole pop takes, so any scale still left on the button would be an
  // error.
  Advance(1);
  EXPECT_TRUE(UI::TransformIsIdentity(render->transform())) << "back to its size after the pop";
  comp().updateNeedRender(false);
  EXPECT_TRUE(render->isHidden());
}

TEST_F(Composition, TheRenderButtonGrowsPastFullSizeAndBackWithItsTextOnATablet) {
  OpenEditor();
  AddClip(4, LibraryModel::atTitle);
  auto render = Control("edit-render");
  // The new clip has already brought the button out, so the need is first cleared; the next call
  // is then a real change from hidden to shown and starts the pop afresh.
  comp().updateNeedRender(false);
  comp().updateNeedRender(true);
  EXPECT_FALSE(Control("comp-needlabel")->isHidden());
  // No time passes between the call and this check, so it sees the scale of the growing half.
  EXPECT_EQ(render->transform(), UI::TransformMakeScale(1.25, 1.25)) << "growing";
  // After 0.55 seconds both halves, growing and shrinking, must be over.
  Advance(0.55);
  EXPECT_TRUE(UI::TransformIsIdentity(render->transform())) << "then shrinking back";
}

TEST_F(Composition, ASongPreviewShowsItsPanelAndTheTimelineFadesItOut) {
  OpenEditor();
  // Gives the project a timeline to return to at the end of the test.
  AddClip(2);
  auto song = Asset(LibraryModel::atAudio, 30);
  // Only the artist is set, which lets the album label below show what it does with a missing
  // value.
  song->SetValueForKey("Artist", "The Tides", false);
  Preview(song);
  ASSERT_EQ(player().playerMode(), Editor::PlayerModeAsset);
  const auto panel = comp().songPanelViews();
  for (const auto& v : panel) EXPECT_FALSE(v->isHidden());
  // The order of the panel's views matters here: index 2 is the artist's label and index 3 the
  // album's. The casts are unchecked, so both must stay labels.
  EXPECT_EQ(std::static_pointer_cast<UI::UILabel>(panel[2])->text(), "The Tides");
  EXPECT_EQ(std::static_pointer_cast<UI::UILabel>(panel[3])->text(), "") << "no album value";
  // The song's controls stay as they are in full screen.
  comp().hideFullscreenControls(false);
  // The request to hide the controls is ignored while a song is previewed, so the flag stays
  // false.
  EXPECT_FALSE(comp().hiddenControls());
  editor->switchToTimelinePlayer();
  Settle();
  // The panel is hidden only at the end of its fade, so time must pass before the check.
  Advance(0.4);
  for (const auto& v : panel) EXPECT_TRUE(v->isHidden());
}

// --- Tool-bar state.

struct Expect {
  // The lists are filled by position, in the order shown, hidden, enabled, disabled. A control in
  // none of them is not checked, and an empty list makes no claim.
  std::vector<const char*> shown, hidden, enabled, disabled;
};

// Shown and enabled are independent, so a button can be visible and disabled at once. Failures
// don't stop the run, so one call reports every wrong control; each name must exist, as the result
// of the lookup is used directly.
void Check(EditorFixture& f, const Expect& e, const std::string& what) {
  for (const char* n : e.shown) EXPECT_FALSE(f.Control(n)->isHidden()) << what << ": " << n << " shown";
  for (const char* n : e.hidden) EXPECT_TRUE(f.Control(n)->isHidden()) << what << ": " << n << " hidden";
  for (const char* n : e.enabled) EXPECT_TRUE(f.Control(n)->isEnabled()) << what << ": " << n << " enabled";
  for (const char* n : e.disabled) EXPECT_FALSE(f.Control(n)->isEnabled()) << what << ": " << n << " disabled";
}

// One long walk through the states, where each step builds on the one before: the clip added early
// is still in the project when its own asset is previewed later. Moving a step changes what the
// later ones start from.
TEST_F(Composition, TheToolBarFollowsTheModeTheAssetTheProjectAndFullScreen) {
  OpenEditor();
  // An empty project in timeline mode: the tip, nothing to export or play.
  Check(*this,
        {{"comp-split", "comp-delete", "edit-voice", "comp-play", "comp-jumptostart"},
         {"comp-markin", "comp-markout", "comp-insert"},
         {},
         {"edit-export", "comp-play", "comp-jumptostart", "comp-jumptoend", "comp-split", "comp-delete", "edit-undo"}},
        "empty");
  EXPECT_FALSE(comp().quickGuideView()->isHidden());
  EXPECT_EQ(comp().quickGuideView()->text(), Foundation::LocalizedString("TOUCH_AND_HOLD_TIP"));
  EXPECT_TRUE(comp().jogWheel()->isHidden());
  EXPECT_TRUE(comp().trimmer()->isHidden());

  const auto clip = AddClip(4);
  // Two seconds lies inside the four-second clip, so there is something to split, while delete
  // stays disabled because nothing is selected yet.
  SetTime(2);
  Check(*this, {{"comp-split", "comp-play"}, {"comp-markin", "comp-insert"}, {"edit-export", "comp-play", "comp-split"}, {"comp-delete"}},
        "one clip");
  EXPECT_TRUE(comp().quickGuideView()->isHidden());
  globals().setSelectedClip(clip, nullptr, false);
  // The selection reaches the buttons only once pending work has run, so the check comes after
  // this.
  Settle();
  Check(*this, {{}, {}, {"comp-delete"}, {}}, "selected");

  // An album video: the marks replace the jumps, the timeline tools go.
  auto video = Asset(LibraryModel::atVideo, 10);
  Preview(video);
  Check(*this,
        {{"comp-markin", "comp-markout", "comp-play", "comp-insert"},
         {"comp-jumptostart", "comp-jumptoend", "comp-split", "comp-delete", "edit-voice"},
         {"comp-insert"},
         {}},
        "video");
  EXPECT_FALSE(comp().trimmer()->isHidden());
  EXPECT_FALSE(comp().trimmer()->hideMarks());
  // The swipes work on a previewed asset, so they are on here and off again after the return to
  // the timeline below.
  for (const auto& g : comp().assetGestures()) EXPECT_TRUE(g->isEnabled());

  // A photo: nothing to play or mark.
  Preview(Asset(LibraryModel::atPhoto, 4));
  Check(*this, {{"comp-insert"}, {"comp-play", "comp-jumptostart", "comp-markin", "comp-markout"}, {}, {}}, "photo");

  // A file of the user's own shows delete, disabled while the project uses it.
  auto own = Asset(LibraryModel::atVideo, 5);
  // This flag makes the asset count as the user's own file, for which the delete button appears.
  own->SetEnumerateFlag(8);
  Preview(own);
  Check(*this, {{"comp-delete"}, {}, {"comp-delete"}, {}}, "own file");
  // Takes the asset of the clip already in the timeline. It gets the same flag as the file before,
  // so use by the project is what disables the button.
  auto used = std::static_pointer_cast<LibraryModel::Asset>(clip->GetAsset());
  used->SetEnumerateFlag(8);
  Preview(used);
  Check(*this, {{"comp-delete"}, {}, {}, {"comp-delete"}}, "own file in use");

  // Full screen in timeline mode: no timeline tools, no export; the jog wheel shows.
  editor->switchToTimelinePlayer();
  Settle();
  comp().pressedFullscreen();
  Advance(0.4);
  Check(*this, {{"comp-play"}, {"comp-split", "comp-delete", "edit-voice", "edit-export"}, {}, {}}, "full screen");
  EXPECT_FALSE(comp().jogWheel()->isHidden());
  for (const auto& g : comp().assetGestures()) EXPECT_FALSE(g->isEnabled());
}

// Writes a value by hand and then refreshes: if the value survives, the refresh was skipped; if it
// changes, the full rules ran.
TEST_F(Composition, DuringPlaybackOnlyTheFirstRefreshRuns) {
  OpenEditor();
  AddClip(4);
  globals().setIsPlaying(true);
  comp().updateControls();
  auto split = Control("comp-split");
  EXPECT_TRUE(split->isHidden());
  // Playback's first refresh hid this button. Showing it by hand gives the next refresh something
  // to undo if it ran in full.
  split->setHidden(false);
  comp().updateControls();
  EXPECT_FALSE(split->isHidden()) << "the spell's later refreshes change nothing";
  globals().setIsPlaying(false);
  comp().updateControls();
  // This button was already shown by hand, so the undo button on the next line is checked as well.
  EXPECT_FALSE(split->isHidden());
  EXPECT_FALSE(Control("edit-undo")->isHidden()) << "the full rules again at once";
  // While scrubbing, the same.
  globals().setIsScrubbing(true);
  // Lets the first refresh of the scrubbing spell happen now, so that the call below is a later
  // one.
  Settle();
  // The reverse of the playback case: the button is hidden by hand and must stay so until
  // scrubbing ends, when a full refresh shows it again.
  split->setHidden(true);
  comp().updateControls();
  EXPECT_TRUE(split->isHidden());
  globals().setIsScrubbing(false);
  comp().updateControls();
  EXPECT_FALSE(split->isHidden());
}

// The photo fills 0 to 4 seconds and the preset 4 to 8. The buttons need both conditions at once:
// the clip is selected and the playhead is over it.
TEST_F(Composition, PanAndZoomButtonsFollowTheSelectionAndTheFirstAndLastFrames) {
  OpenEditor();
  const auto photo = AddClip(4);
  const auto preset = AddClip(4, LibraryModel::atPreset);
  globals().setSelectedClip(photo, nullptr, false);
  SetTime(1);
  EXPECT_FALSE(Control("comp-pz")->isHidden()) << "a photo under the playhead that is selected";
  EXPECT_TRUE(Control("comp-pzstart")->isHidden());
  globals().setSelectedClip(preset, nullptr, false);
  // At 1 second the playhead is over the photo although the preset is selected.
  SetTime(1);
  EXPECT_TRUE(Control("comp-pz")->isHidden()) << "not under the playhead";

  globals().setCurrentTime(preset->GetStartTime(), nullptr);
  Settle();
  EXPECT_FALSE(Control("comp-pzstart")->isHidden());
  EXPECT_TRUE(Control("comp-pzstart")->isSelected());
  EXPECT_FALSE(Control("comp-pzend")->isSelected());
  EXPECT_TRUE(comp().isAtStartFrame());
  comp().pressedPanAndZoomEnd();
  Settle();
  // The last frame starts one step before the clip's end: the preset ends at 8 seconds, and time 8
  // itself is already outside it.
  EXPECT_EQ(globals().currentTime(), preset->GetStartTime() + preset->GetDuration() - globals().singleStepTime());
  EXPECT_TRUE(Control("comp-pzend")->isSelected());
  EXPECT_TRUE(comp().isAtEndFrame());
  EXPECT_FALSE(comp().isAtStartFrame());
  // A time of 5.5 is inside the preset but at neither end, so neither end button may stay lit.
  SetTime(5.5);
  EXPECT_FALSE(comp().isAtEndFrame());
  EXPECT_FALSE(Control("comp-pzstart")->isSelected());
}

// The first clip runs from 0 to 2 seconds and the second from 2 to 4. The second is selected while
// the playhead is at 1, so leaving full screen must move the selection to the first.
TEST_F(Composition, FullScreenTakesTheEditorsBoundsHidesHelpAndLeavingReselectsTheClipUnderThePlayhead) {
  OpenEditor();
  const auto first = AddClip(2);
  const auto second = AddClip(2);
  globals().setSelectedClip(second, nullptr, false);
  SetTime(1);
  comp().pressedFullscreen();
  // The flag is true only while the size is changing: it is set at once by the press and cleared
  // when the animation ends.
  EXPECT_TRUE(player().isBeingResized());
  Advance(0.4);
  EXPECT_FALSE(player().isBeingResized());
  EXPECT_EQ(comp().view()->frame(), editor->view()->bounds());
  EXPECT_TRUE(Control("comp-fullscreen")->isSelected());
  // The conditions are bits in one value, so only the bit that hides all help is tested and others
  // may be set as well.
  EXPECT_TRUE(globals().helpManager()->conditions() & Shell::PopupHelpService::kConditionHideAll);
  EXPECT_TRUE(editor->isFullscreen());
  comp().pressedFullscreen();
  Advance(0.4);
  EXPECT_EQ(comp().view()->frame(), editor->compFrame());
  EXPECT_FALSE(globals().helpManager()->conditions() & Shell::PopupHelpService::kConditionHideAll);
  EXPECT_EQ(globals().selectedClip(), first) << "the clip under the playhead";
}

// --- An album movie previewed: its picture before any play.

struct AlbumPreviewCase {
  const char* name;
  int markIn, markOut;  // frames of the movie; -1: no marks
  int shown;            // the frame the preview shows
};

// Joins the editor fixture, which is the test class itself, with the interface that only supplies
// the parameter.
class AlbumPreviewTest : public EditorFixture, public ::testing::WithParamInterface<AlbumPreviewCase> {};

TEST_P(AlbumPreviewTest, TheMovieShowsItsFirstFrameOrItsMarkedInPointAtOnce) {
  const AlbumPreviewCase& c = GetParam();
  OpenEditor();
  // A movie of 30 frames, each of its own colour, played from its file as the platform does.
  const std::string folder = TestSupport::MakeTempFolder("album-preview");
  MediaFixtures::ClipRecipe recipe;
  recipe.withAudio = false;
  ASSERT_TRUE(MediaFixtures::WriteClip(folder + "/frames.mp4", recipe));
  // Set before any preview, so that both movies are opened as real files and real pictures are
  // decoded.
  entries.itemForURL = [](const std::string& url) { return AV::PlayerItem::WithFile(PI_Paths_LocalPathForURL(url)); };
  auto movie = MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(folder + "/frames.mp4"), 1.0);
  ASSERT_TRUE(library->AddAsset(movie));
  // The movie has 30 frames in one second and marks count 600ths of a second, so a frame is 20
  // units: frame 12 becomes 240 and frame 25 becomes 500. With -1 the marks are never touched.
  if (c.markIn >= 0) movie->SetMarks(c.markIn * 20, c.markOut * 20, false);
  // Another movie first, so the preview turns from one item to the next.
  recipe.frameCount = 10;
  ASSERT_TRUE(MediaFixtures::WriteClip(folder + "/other.mp4", recipe));
  auto other = MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(folder + "/other.mp4"), 1.0 / 3);
  ASSERT_TRUE(library->AddAsset(other));
  Preview(other);
  Preview(movie);
  auto& shown = player();
  ASSERT_EQ(shown.playerMode(), Editor::PlayerModeAsset);
  // Both conditions are needed: a picture may arrive before the seek to the marked point is over,
  // and a snapshot taken then could show the wrong frame.
  ASSERT_TRUE(AppTest::PumpUntil(*harness, [&] { return shown.playerView()->pictureCount() > 0 && !shown.isSeeking(); },
                                  30));
  Settle();
  const Graphics::Image image = harness->snapshot(*shown.playerView());
  ASSERT_TRUE(image);
  const uint8_t* p = image.Data() + (image.PixelHeight() / 2) * image.Stride() + (image.PixelWidth() / 2) * 4;
  // Each frame has its own colour, so the colour at the centre turns back into the frame's number.
  EXPECT_EQ(MediaFixtures::IndexOfColour(MediaFixtures::Colour{p[0], p[1], p[2]}), c.shown);
  EXPECT_NE(shown.playerState(), Editor::PlayerStatePlaying) << "shown without play";
}

// Frames count from 0 to 29, so an out point of 30 is the end of the movie and marks 0 to 30 cover
// all of it. The last case leaves a single frame, 29, between the marks.
INSTANTIATE_TEST_SUITE_P(Marks, AlbumPreviewTest,
                         ::testing::Values(AlbumPreviewCase{"NoMarks", -1, -1, 0},
                                           AlbumPreviewCase{"MarksOverTheWhole", 0, 30, 0},
                                           AlbumPreviewCase{"AMarkedInPoint", 12, 25, 12},
                                           AlbumPreviewCase{"AnInPointOnTheLastFrame", 29, 30, 29}),
                         [](const ::testing::TestParamInfo<AlbumPreviewCase>& info) { return info.param.name; });

}  // namespace
}  // namespace EditorTest
