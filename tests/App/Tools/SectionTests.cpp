// The inspector's sections and rows on real projects, a case per clip kind, its size on a tablet
// and a phone, and the cells it hands out.
#include <gtest/gtest.h>

#include <functional>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivStyle.h"
#include "Host/UI/UIPopoverController.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Lines = std::vector<std::string>;

std::string DropZone(int n) {
  // The number is put after a fixed 0, so n must be from 1 to 9.
  return PI_Paths_FileURLForPath(Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone0" +
                                 std::to_string(n) + ".jpg");
}

// A scene asset of the bundle with `inputs` drop zones.
AssetPtr SceneWithInputs(InspectorFixture& f, const std::string& path, LibraryModel::AssetType type,
                         const std::string& title, int inputs) {
  AssetPtr asset = f.content(path, type, title);
  // Inputs count from 0 while their names and pictures count from 1: input 0 is drop-1 with
  // DropZone01.jpg.
  for (int i = 0; i < inputs; ++i) asset->SetInput(i, true, "drop-" + std::to_string(i + 1), DropZone(i + 1), 0, 1);
  return asset;
}

struct SectionCase {
  const char* name;
  // The clip is made inside the test, as the table is built before any fixture or project exists.
  // A null clip is a valid answer and gives an inspector without sections.
  std::function<ClipPtr(InspectorFixture&)> make;
  // One line for each section: its title, a colon, its rows, then the buttons of its header in
  // brackets. A section without a title gives a line that starts with a space.
  Lines expected;
  // Written as a sum in the table: 44 that even an empty inspector has, 40 a section, 80 for
  // sliptrim, 60 for the other plain rows, and 190 for the text and font rows together.
  double height;
};

class SectionTest : public InspectorFixture, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionTest, BuildsTheSectionsOfTheClipsKind) {
  const SectionCase& c = GetParam();
  const ClipPtr clip = c.make(*this);
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  EXPECT_EQ(layout(*controller), c.expected);
  EXPECT_EQ(controller->totalHeight(), c.height);
  // The width is fixed and the height stops at 700. The tallest case here, ThreeZoneMontage, is 44
  // + 120 + 80 + 240 + 80 + 60 + 60 = 684.
  EXPECT_EQ(controller->preferredContentSize(), (UI::Size{420, std::min(c.height, 700.0)}));
}

// The pictures and movies differ in one thing at a time, so a changed row points to its cause:
// shape and rotation decide fitmode, sound decides volume and the fades, and the music track drops
// the picture rows.
const SectionCase kSections[] = {
    {"WideVideo", [](InspectorFixture& f) { return f.clipOf(f.movie("wide.mp4")); },
     {" Video: sliptrim speed volume fadein fadeout [rotate]"}, 44 + 40 + 80 + 4 * 60},
    {"WideVideoWithoutSound", [](InspectorFixture& f) { return f.clipOf(f.movie("mute.mp4", 320, 180, 4, false)); },
     {" Video: sliptrim speed [rotate]"}, 44 + 40 + 80 + 60},
    {"TurnedByTheUser",
     [](InspectorFixture& f) {
       ClipPtr clip = f.clipOf(f.movie("turned.mp4"));
       // The movie has the same default shape as the one in WideVideo. Turning it adds the fitmode
       // row, and 404 + 60 = 464.
       clip->GetMedia(0)->SetRotation(1);
       return clip;
     },
     {" Video: fitmode sliptrim speed volume fadein fadeout [rotate]"}, 464},
    {"FourByThree", [](InspectorFixture& f) { return f.clipOf(f.movie("old.mp4", 320, 240)); },
     {" Video: fitmode sliptrim speed volume fadein fadeout [rotate]"}, 464},
    {"PortraitRecording", [](InspectorFixture& f) { return f.clipOf(f.portraitMovie("portrait.mp4")); },
     {" Video: fitmode sliptrim speed volume fadein fadeout [rotate]"}, 464},
    {"VideoOnTheMusicTrack",
     [](InspectorFixture& f) { return f.clipOf(f.movie("music.mp4"), TimelineModel::ttBackgroundAudio); },
     {" Sound: volume fadein fadeout speed"}, 44 + 40 + 4 * 60},
    {"Photo", [](InspectorFixture& f) { return f.clipOf(f.photo("still.png")); }, {" Photo: fitmode [rotate]"},
     44 + 40 + 60},
    {"TitleOverTheDefaultPicture",
     [](InspectorFixture& f) {
       // The drop zone still holds the bundled picture, so there is no background section, only
       // the title's own.
       return f.clipOf(SceneWithInputs(f, "REZ-Templates/Tribute/01 - Opening.ixl", LibraryModel::atTitle, "Opening", 1));
     },
     {"TITLE: text font"}, 44 + 40 + 80 + 110},
    {"TitleOverTheUsersVideo",
     [](InspectorFixture& f) {
       ClipPtr clip =
           f.clipOf(SceneWithInputs(f, "REZ-Templates/Tribute/01 - Opening.ixl", LibraryModel::atTitle, "Opening", 1));
       // With the user's own media in the zone, a second section appears, and its delete button
       // can take that media out again.
       f.fill(clip, 0, f.movie("under.mp4"));
       return clip;
     },
     {"TITLE: text font [delete]", "Background Video: sliptrim speed volume fadein fadeout [delete] [rotate]"},
     44 + 40 + 80 + 110 + 40 + 80 + 4 * 60},
    {"ThreeZoneMontage",
     [](InspectorFixture& f) {
       // Two of the three zones are filled. The third keeps its bundled picture and still gets a
       // section, and only the first zone has the sound rows although both movies have sound.
       ClipPtr clip = f.clipOf(SceneWithInputs(f, "REZ-Templates/Montage/Nine Up.ixl", LibraryModel::atMontage, "Nine Up", 3));
       f.fill(clip, 0, f.movie("one.mp4"));
       f.fill(clip, 1, f.movie("two.mp4"));
       return clip;
     },
     {"Drop Zone 1 Video: sliptrim speed volume fadein fadeout [rotate]", "Drop Zone 2 Video: sliptrim speed [rotate]",
      "Drop Zone 3 Photo: fitmode [rotate]"},
     44 + 3 * 40 + 80 + 4 * 60 + 80 + 60 + 60},
    {"PictureInPicture",
     [](InspectorFixture& f) {
       // Both zones hold bundled pictures, yet both are listed, unlike a title's. Only the inner
       // picture can be deleted.
       return f.clipOf(SceneWithInputs(f, "REZ-Templates/Picture in Picture/PiP.ixl", LibraryModel::atMontage, "PiP", 2));
     },
     {"Background Photo: fitmode [rotate]", "Picture in Picture Photo: fitmode [delete] [rotate]"},
     44 + 2 * 40 + 2 * 60},
    {"PanAndZoomPreset",
     [](InspectorFixture& f) {
       ClipPtr clip =
           f.clipOf(SceneWithInputs(f, "Presets/Pan and Zoom/panandzoom.ixl", LibraryModel::atPreset, "Pan and Zoom", 1));
       // The photo is in a drop zone of the preset, but its section looks like that of a plain
       // photo. The preset follows as a section of its own, whose delete button concerns the
       // effect.
       f.fill(clip, 0, f.photo("moved.png"));
       return clip;
     },
     {" Photo: fitmode [rotate]", "PAN_AND_ZOOM: pz pzCurve [delete]"}, 44 + 2 * 40 + 60 + 2 * 60},
    {"NoClip", [](InspectorFixture&) { return ClipPtr(); }, {}, 44},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SectionTest, ::testing::ValuesIn(kSections),
                         [](const ::testing::TestParamInfo<SectionCase>& info) { return info.param.name; });

TEST_F(InspectorFixture, ATitleWhoseSceneThePlayerDoesNotHoldGetsNoTitleSection) {
  const ClipPtr other = clipOf(title());
  const ClipPtr clip =
      clipOf(SceneWithInputs(*this, "REZ-Templates/Tribute/01 - Opening.ixl", LibraryModel::atTitle, "Opening", 1));
  fill(clip, 0, photo("under.png"));
  // Two ways of not having the scene: none loaded at all, and the scene of a different clip. In
  // both the text cannot be read, so the title section is left out and the background stays.
  for (const ClipPtr& loaded : {ClipPtr(), other}) {
    auto controller = openWithScene(clip, loaded);
    ASSERT_TRUE(controller);
    EXPECT_EQ(layout(*controller), (Lines{"Background Photo: fitmode [delete] [rotate]"}));
  }
}

// Loads the scene it was moved to only when someone waits for it, as the preview player does while
// its queue is still busy: until then the scene it held before stays loaded.
class LateScenePlayer : public ScenePlayer {
 public:
  // Only notes the clip. The scene held before stays loaded until WaitForSceneReady() is called.
  void loadLate(const ClipPtr& clip) { pending = clip; }
  bool IsSceneReady() override { return !pending; }
  // Loads the noted clip once and forgets it, so further waits change nothing and loadedByWaits
  // counts real loads, not calls.
  bool WaitForSceneReady() override {
    if (pending) {
      load(pending);
      pending.reset();
      ++loadedByWaits;
    }
    return true;
  }
  std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool wait) override {
    if (wait) WaitForSceneReady();
    // Without a wait, a pending clip gives null even if an older scene is loaded, so nobody can
    // read the old scene as if it were the new one.
    return pending || !loadedClip ? nullptr : instance;
  }
  ClipPtr pending;
  int loadedByWaits = 0;
};

struct LateSceneCase {
  const char* name;
  bool anotherSceneBefore;  // else none was loaded
  bool loadsThisClip;       // else the late scene is another title's
  Lines expected;
};

class LateSceneTest : public InspectorFixture, public ::testing::WithParamInterface<LateSceneCase> {};

TEST_P(LateSceneTest, TheInspectorWaitsForTheSceneThenReadsIt) {
  const LateSceneCase& c = GetParam();
  // All three clips come from one asset, so the asset cannot tell their scenes apart. The
  // inspector has to compare the clip itself.
  const AssetPtr asset = title();
  const ClipPtr before = clipOf(asset);
  const ClipPtr other = clipOf(asset);
  const ClipPtr clip = clipOf(asset);
  auto late = std::make_shared<LateScenePlayer>();
  // Stands in for the fixture's player until the last line of the test puts that one back.
  renderModel->player = late;
  late->load(c.anotherSceneBefore ? before : nullptr);
  late->loadLate(c.loadsThisClip ? clip : other);
  auto controller = openWithScene(clip, nullptr);
  ASSERT_TRUE(controller);
  // One load shows that the inspector did wait; a player that is never waited for would leave this
  // at 0.
  EXPECT_EQ(late->loadedByWaits, 1);
  // For ToAnotherTitle nothing is left: the scene that arrives is not this clip's, and the bundled
  // picture gets no section.
  EXPECT_EQ(layout(*controller), c.expected);
  if (c.loadsThisClip) {
    // The rows read the scene that loaded, and an edit reaches it as one unit.
    auto text = cell<Tools::AttrTextCell>(*controller, "text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textView.lock()->text(), late->GetText(controller->sections()[0]->objectID));
    EXPECT_FALSE(text->textView.lock()->text().empty());
    auto view = text->textView.lock();
    ASSERT_TRUE(view->becomeFirstResponder());
    harness->advance(0.2);
    view->insertText("Late");
    // Taken after the typing, so the one unit expected below comes from the end of the editing.
    const int32_t units = undoCount();
    view->resignFirstResponder();
    settle();
    EXPECT_EQ(undoCount(), units + 1);
    EXPECT_EQ(late->GetText(controller->sections()[0]->objectID), "Late");
  }
  // The popover goes while the late player is still in place, as the inspector may yet read from
  // it when closing.
  Shell::KivStyle::dismissPopover(false);
  settle();
  renderModel->player = scenePlayer;
}

INSTANTIATE_TEST_SUITE_P(
    Players, LateSceneTest,
    ::testing::Values(LateSceneCase{"FromNoScene", false, true, {"TITLE: text font"}},
                      LateSceneCase{"FromAnotherTitle", true, true, {"TITLE: text font"}},
                      LateSceneCase{"ToAnotherTitle", true, false, {}}),
    [](const ::testing::TestParamInfo<LateSceneCase>& info) { return info.param.name; });

TEST_F(InspectorFixture, CellsAreFilledFromTheModel) {
  const AssetPtr asset = movie("cells.mp4", 320, 240);
  const ClipPtr clip = clipOf(asset);
  const auto media = clip->GetMedia(0);
  // Mode 3 is the one whose button, aspect fill with focus, must be the only one selected below.
  media->SetFitMode(TimelineModel::FitMode(3), false);
  media->SetFadeInDuration(Time(690, 600));
  media->SetFadeOutDuration(Time(5000, 600));  // longer than the clip takes
  media->SetSpeed(1.25);
  // Saved before opening, so the rows are filled from stored values.
  ASSERT_TRUE(media->Save());
  globals().setSetting("durationLocked", Foundation::UserDefaults::Value(true));
  auto controller = open(clip);
  ASSERT_TRUE(controller);

  auto fit = cell<Tools::AttrFitModeCell>(*controller, "fitmode");
  ASSERT_TRUE(fit);
  EXPECT_FALSE(fit->buttonAspectFit.lock()->isSelected());
  EXPECT_FALSE(fit->buttonAspectFill.lock()->isSelected());
  EXPECT_TRUE(fit->buttonAspectFillFocus.lock()->isSelected());
  EXPECT_FALSE(fit->buttonStretch.lock()->isSelected());
  // A control's tag is the number of its row: fitmode 0, sliptrim 1, speed 2, volume 3. The tags
  // checked here and at the volume slider follow that order.
  EXPECT_EQ(fit->buttonStretch.lock()->tag(), 0);

  auto volume = cell<Tools::AttrSliderCell>(*controller, "volume");
  ASSERT_TRUE(volume);
  // The slider's position is not the volume itself: 100% sits at 0.67 of the way. The comparison
  // is made in float, since the slider's value may have passed through one.
  EXPECT_FLOAT_EQ(float(volume->slider.lock()->value()), 0.67f);
  EXPECT_EQ(volume->sliderValueLabel.lock()->text(), "100%");
  EXPECT_EQ(volume->slider.lock()->tag(), 3);
  EXPECT_EQ(volume->media, media);

  auto fadeIn = cell<Tools::AttrSliderCell>(*controller, "fadein");
  ASSERT_TRUE(fadeIn);
  const double maximum = AttributesController::fadeMaximum(*clip);
  EXPECT_EQ(fadeIn->slider.lock()->maximumValue(), maximum);
  // Seconds and frames, not decimals: 690 ticks are 1.15 s, which at 30 frames a second is 34.5
  // frames, shown as 35, or 1 s and 5 frames.
  EXPECT_EQ(fadeIn->sliderValueLabel.lock()->text(), "1.05");
  auto fadeOut = cell<Tools::AttrSliderCell>(*controller, "fadeout");
  ASSERT_TRUE(fadeOut);
  // The slider and its label stop at the longest fade that the clip allows, but merely showing the
  // row must not shorten the stored fade.
  EXPECT_EQ(fadeOut->slider.lock()->value(), maximum);
  EXPECT_EQ(fadeOut->sliderValueLabel.lock()->text(), AttributesController::shortTimecodeText(maximum));
  EXPECT_EQ(media->GetFadeOutDuration().value, 5000) << "the model keeps its value";

  auto speed = cell<Tools::AttrSpeedCell>(*controller, "speed");
  ASSERT_TRUE(speed);
  // The slider moves in steps of its own, where 13 stands for a speed of 1.25; the label is what
  // gives the percentage.
  EXPECT_EQ(speed->slider.lock()->value(), 13);
  EXPECT_EQ(speed->sliderValueLabel.lock()->text(), "125%");
  EXPECT_FALSE(speed->lockButton.lock()->isHidden());
  EXPECT_TRUE(speed->lockButton.lock()->isSelected());
}

TEST_F(InspectorFixture, TheDurationLockOfALaterDropZoneIsHidden) {
  AssetPtr asset = SceneWithInputs(*this, "REZ-Templates/Montage/Nine Up.ixl", LibraryModel::atMontage, "Nine Up", 2);
  const ClipPtr clip = clipOf(asset);
  fill(clip, 0, movie("one.mp4"));
  fill(clip, 1, movie("two.mp4"));
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->sections().size(), 2u);
  // Both sections have a speed row, so the cells are fetched by section and row. Row 1 is speed
  // because these movies have no fitmode row and start with sliptrim.
  auto first = std::dynamic_pointer_cast<Tools::AttrSpeedCell>(controller->cellForTag(AttributesController::rowTag(0, 1)));
  auto second = std::dynamic_pointer_cast<Tools::AttrSpeedCell>(controller->cellForTag(AttributesController::rowTag(1, 1)));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->media->GetMediaIndex(), clip->GetPlaceholderMedia(0)->GetMediaIndex());
  // The lock is shown only for the media with index 0. The next line makes sure that the second
  // zone is really not that one.
  EXPECT_EQ(second->lockButton.lock()->isHidden(), second->media->GetMediaIndex() != 0);
  EXPECT_TRUE(second->lockButton.lock()->isHidden());
}

TEST_F(InspectorFixture, ATitlesRowsShowTheSceneText) {
  const ClipPtr clip = clipOf(title());
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  ASSERT_EQ(layout(*controller), (Lines{"TITLE: text font"}));
  auto text = cell<Tools::AttrTextCell>(*controller, "text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textView.lock()->text(), player().GetText(controller->sections()[0]->objectID));
  // Without this check, two empty texts would pass the comparison above.
  EXPECT_FALSE(text->textView.lock()->text().empty());
  EXPECT_TRUE(text->clearButton.lock()->isHidden());
  auto font = cell<Tools::AttrFontCell>(*controller, "font");
  ASSERT_TRUE(font);
  // -1 would mean that the scene's font was not found.
  EXPECT_NE(font->fontID, -1);
  EXPECT_GT(font->sizeSlider.lock()->value(), 10);
  EXPECT_EQ(font->sizeValue.lock()->text(), AttributesController::fontSizeText(font->sizeSlider.lock()->value()));
  EXPECT_FALSE(font->fontPickerButton.lock()->currentTitle().empty());
}

// The title section's header shows the scene as it now is: the clip's own picture is asked for
// when the header shows and again after each edit the inspector stores.
TEST_F(InspectorFixture, TheTitleHeaderAsksForTheScenesPictureAfterEachEdit) {
  const ClipPtr clip = clipOf(title());
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  // Asking for the header makes the table build it, and building it asks for the clip's picture.
  ASSERT_TRUE(controller->tableView()->headerViewForSection(0));
  // Counts the requests for this clip alone, so pictures of other clips do not disturb the
  // comparison.
  const auto asked = [&] { return std::count(strips().clipPictures.begin(), strips().clipPictures.end(), clip); };
  const auto before = asked();
  EXPECT_GE(before, 1) << "the header's picture";
  auto font = cell<Tools::AttrFontCell>(*controller, "font");
  ASSERT_TRUE(font);
  auto slider = font->sizeSlider.lock();
  slider->setValue(slider->value() + 10);
  // The change and the release are sent in the order in which a finger would cause them, as
  // setting the value alone tells the controller nothing.
  controller->sizeSliderChanged(*slider);
  controller->sizeSliderReleased(*slider);
  runUntilIdle();
  EXPECT_GT(asked(), before) << "asked again once the edit is stored";
}

class PhoneSectionTest : public InspectorFixture {
 public:
  // The device is chosen when the fixture is built, so the phone needs a fixture of its own.
  PhoneSectionTest() : InspectorFixture(Foundation::UserInterfaceIdiom::Phone) {}
};

TEST_F(PhoneSectionTest, APhonePanelIsCappedAndHasDone) {
  ClipPtr clip = clipOf(movie("turned.mp4"));
  clip->GetMedia(0)->SetRotation(1);
  auto controller = open(clip);
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->totalHeight(), 464);
  // The rows still add up to 464, but the panel is held at 320 by 320. The total height is not
  // cut, only the size asked for.
  EXPECT_EQ(controller->preferredContentSize(), (UI::Size{320, 320}));
  EXPECT_FALSE(controller->doneButton()->isHidden());
  controller->doneButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  runUntilIdle();
  EXPECT_TRUE(dismissed);
}

TEST_F(InspectorFixture, ATabletPopoverHasNoDoneButtonAndPointsByOrientation) {
  const ClipPtr clip = clipOf(movie("wide.mp4"));
  // The presenter must be set before the call below, which goes through the editor and not
  // straight to the inspector.
  Editor::SetAttributesPresenter(AttributesController::presentAttributesForClip);
  bool completed = false;
  // A tile with room on its left for the whole popover.
  Editor::PresentAttributesForClip(clip, UI::Rect(900, 300, 20, 20), harness->window(), [&] { completed = true; });
  settle();
  auto popover = Shell::KivStyle::systemPopover();
  ASSERT_TRUE(popover);
  auto controller = std::dynamic_pointer_cast<AttributesController>(popover->contentViewController());
  ASSERT_TRUE(controller);
  EXPECT_TRUE(controller->doneButton()->isHidden());
  EXPECT_EQ(controller->doneWidth(), 0);
  // In landscape the popover stands to the left of the tile with its arrow pointing right. With
  // the tile at 900, the width of 420 fits there easily.
  EXPECT_EQ(uint32_t(popover->popoverArrowDirection()),
            globals().isPortrait ? AttributesController::kArrowUp : AttributesController::kArrowRight);
  // The completion belongs to the closing, not to the opening. It writes to a local variable, so
  // the popover has to be gone before the test ends.
  Shell::KivStyle::dismissPopover(false);
  runUntilIdle();
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace InspectorTest
