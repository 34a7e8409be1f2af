// The title bar of a title edited on the preview, on a built-in title held by the player's real
// title-adapter instance: its layout on a tablet and a phone, the size, font and colour written
// to the scene and the text view and never into the clip, whose one unit the editor makes when it
// closes; and the app's registration of the bar and the drop-zone chooser.
#include <gtest/gtest.h>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivStyle.h"
#include "App/Tools/DropZoneViewController.h"
#include "App/Tools/UITitleAccessoryView.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGTextLayer.h"
#include "Host/UI/UIPopoverController.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::UITitleAccessoryView;

// Drives the bar against a live scene. SetUp loads a title clip into the player, selects it, and
// only then makes the text view and the bar, because a new bar takes its layer, font and colour
// from the scene the player holds at that moment. The tests then work the bar's controls and
// compare three places: the player's scene, the text view and the clip's stored XML.
class TitleBarTest : public InspectorFixture {
 public:
  explicit TitleBarTest(Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet)
      : InspectorFixture(idiom) {}
  void SetUp() override {
    titleAsset = title();
    clip = clipOf(titleAsset);
    ASSERT_TRUE(clip);
    // The load must come before makeBar. A bar made on a player without a scene has -1 for both
    // its text layer and its font.
    player().load(clip);
    globals().setSelectedClip(clip, nullptr, false);
    runUntilIdle();
    textView = std::make_shared<UI::UITextView>(UI::Rect(100, 100, 400, 100));
    harness->window()->addSubview(textView);
    bar = makeBar(768);
  }
  // Adds a further bar on the same text view and lays it out at once, so that its frames can be
  // read without running the loop. The member bar changes only if the caller assigns the result.
  std::shared_ptr<UITitleAccessoryView> makeBar(double width) {
    auto made = UITitleAccessoryView::createAccessoryViewForTextView(textView);
    made->setFrame(UI::Rect(0, 400, width, UITitleAccessoryView::kHeight));
    harness->window()->addSubview(made);
    made->layoutIfNeeded();
    return made;
  }
  int32_t fontID() { return bar->fontID(); }
  // Reads the player's instance afresh on each call, so it shows what the bar has just written
  // there, whether or not the clip has been touched.
  double sceneHeight() { return player().instance->GetParmDouble(bar->fontID(), "PointsHeight"); }
  std::string sceneFamily() {
    const char* family = player().instance->GetParmString(bar->fontID(), "FontFamily");
    return family ? family : "";
  }
  // The units made by the step.
  int32_t units(const std::function<void()>& step) {
    // The count is taken again after settle, so a unit made by work the step leaves on the run
    // loop is counted too.
    const int32_t before = undoCount();
    step();
    settle();
    return undoCount() - before;
  }

  AssetPtr titleAsset;
  ClipPtr clip;
  std::shared_ptr<UI::UITextView> textView;
  std::shared_ptr<UITitleAccessoryView> bar;
};

TEST_F(TitleBarTest, TheBarReadsTheFirstTextLayerItsFontAndColour) {
  auto edit = player().instance->GetSceneEdit();
  EXPECT_EQ(bar->textLayerID(), edit->GetObject("TextLayer", 0));
  EXPECT_NE(bar->fontID(), -1);
  EXPECT_EQ(bar->sizeSlider()->minimumValue(), 10);
  EXPECT_EQ(bar->sizeSlider()->maximumValue(), 160);
  EXPECT_EQ(bar->sizeSlider()->value(), sceneHeight());
  // The label must read the same as the inspector's size label for the same height, so the
  // expected text comes from the inspector's own formatter.
  EXPECT_EQ(bar->sizeValueLabel()->text(), AttributesController::fontSizeText(sceneHeight()));
  EXPECT_EQ(bar->fontButton()->titleForState(UI::UIControlStateNormal), sceneFamily());
  EXPECT_EQ(bar->fontButton()->titleLabel()->font(), Graphics::Font(sceneFamily(), 20));
  double r = 0, g = 0, b = 0, a = 0;
  player().GetTextFillColor(bar->textLayerID(), &r, &g, &b, &a);
  EXPECT_EQ(bar->colorButton()->backgroundColor(), (UI::Color{r, g, b, a}));
  EXPECT_TRUE(bar->enableInputClicksWhenVisible());
  // The same view is asked for through the app's factory, which yields null or another type if the
  // bar is not registered there.
  EXPECT_EQ(Editor::CreateAccessoryViewForTextView(textView) != nullptr, true);
  EXPECT_TRUE(std::dynamic_pointer_cast<UITitleAccessoryView>(Editor::CreateAccessoryViewForTextView(textView)));
  EXPECT_TRUE(std::dynamic_pointer_cast<Tools::DropZoneViewController>(Editor::MakeDropZoneViewController()));
}

// Positions run from the right edge leftwards. At 768 the done button ends at 701 + 64 = 765, 3
// points from the edge. The label ends at 693 and the font button at 393, each 8 points before its
// neighbour, while the slider ends at 643, where the label begins. At 1024 every x is 256 greater
// and the widths stay. On the small screen the gaps shrink from 8 to 3, and the font button and
// slider narrow to 99 and 45.
TEST_F(TitleBarTest, ControlsAreRightAlignedFromTheDoneButton) {
  const struct {
    double width;
    bool small;
    double colour, font, fontWidth, slider, sliderWidth, label, done;
  } cases[] = {
      {768, false, 35, 93, 300, 401, 242, 643, 701},
      {320, true, 0, 53, 99, 155, 45, 200, 253},
      {1024, false, 291, 349, 300, 657, 242, 899, 957},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The flag is set before makeBar because the layout runs inside it.
    globals().isSmallScreen = c.small;
    auto laid = makeBar(c.width);
    EXPECT_EQ(laid->colorButton()->frame(), UI::Rect(c.colour, 4, 50, 36));
    EXPECT_EQ(laid->fontButton()->frame(), UI::Rect(c.font, 4, c.fontWidth, 36));
    EXPECT_EQ(laid->sizeSlider()->frame(), UI::Rect(c.slider, 4, c.sliderWidth, 36));
    EXPECT_EQ(laid->sizeValueLabel()->frame(), UI::Rect(c.label, 4, 50, 36));
    EXPECT_EQ(laid->doneButton()->frame(), UI::Rect(c.done, 4, 64, 36));
  }
  globals().isSmallScreen = false;
}

TEST_F(TitleBarTest, TheSliderWritesWholePointsToTheSceneAndNothingToTheClip) {
  auto slider = bar->sizeSlider();
  const int rendersBefore = player().resourceChanges;
  EXPECT_EQ(units([&] {
              slider->setValue(47.8);
              slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
            }),
            0);
  // The fraction is cut off, not rounded: 47.8 becomes 47, where rounding would give 48.
  EXPECT_EQ(sceneHeight(), 47);
  EXPECT_EQ(bar->sizeValueLabel()->text(), "47");
  // On a tablet the text view's font is 0.63 of the whole size: 47 * 0.63 = 29.61. Taking the
  // slider's raw 47.8 would give 30.114.
  EXPECT_NEAR(textView->font().PointSize(), 29.61, 1e-9);
  EXPECT_EQ(textView->font().Name(), sceneFamily());
  // One value event makes exactly one change to the scene.
  EXPECT_EQ(player().resourceChanges, rendersBefore + 1);
  const std::string stored = clip->GetIMGXML();
  // Letting go of the slider stores nothing here, unlike the inspector's size slider, whose
  // release makes a unit.
  EXPECT_EQ(units([&] { slider->sendActionsForControlEvents(UI::UIControlEventTouchUpInside); }), 0);
  EXPECT_EQ(clip->GetIMGXML(), stored);
  // On a phone the text view's font is a third of it.
  globals().isSmallScreen = true;
  // The bar was made while the flag was off, so the factor is chosen when the event arrives: 50 *
  // 0.34 = 17, against 31.5 on a tablet.
  slider->setValue(50);
  slider->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  EXPECT_NEAR(textView->font().PointSize(), 50 * 0.34, 1e-9);
  globals().isSmallScreen = false;
}

TEST_F(TitleBarTest, TheFontShownChangesNothingAndAnotherGoesToTheSceneOnly) {
  const std::string shown = sceneFamily();
  bar->fontButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  ASSERT_TRUE(Shell::KivStyle::isPopoverVisible());
  // The delegate method is called directly with a chooser the test makes itself, so no row has to
  // be tapped in the one on screen.
  auto chooser = std::make_shared<Tools::FontChooserController>();
  EXPECT_EQ(units([&] { bar->fontChooserViewControllerDidSelectFont(*chooser, shown); }), 0);
  // Gives the popover's dismissal time to finish before its visibility is read.
  harness->advance(1);
  EXPECT_FALSE(Shell::KivStyle::isPopoverVisible());
  std::string other;
  for (const auto& family : REZEngine::ListFontFamilies()) {
    for (const auto& name : family.fontNames) {
      // The check on other.empty() keeps the first name that differs from the shown one; without
      // it the last such name would win.
      if (other.empty() && name != shown) other = name;
    }
  }
  ASSERT_FALSE(other.empty());
  const std::string stored = clip->GetIMGXML();
  EXPECT_EQ(units([&] { bar->fontChooserViewControllerDidSelectFont(*chooser, other); }), 0);
  EXPECT_EQ(clip->GetIMGXML(), stored);
  EXPECT_EQ(sceneFamily(), other);
  EXPECT_EQ(bar->fontButton()->titleForState(UI::UIControlStateNormal), other);
  EXPECT_EQ(textView->font(), Graphics::Font(other, bar->sizeSlider()->value() * 0.63));
}

TEST_F(TitleBarTest, APickedColourIsOpaqueInTheSceneTheButtonAndTheText) {
  bar->colorButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  ASSERT_TRUE(Shell::KivStyle::isPopoverVisible());
  auto picker = std::make_shared<Tools::ColorPickerController>();
  const std::string stored = clip->GetIMGXML();
  // The picked alpha of 0.5 is dropped on the way: the scene, the button and the text view each
  // get 1, while red, green and blue pass unchanged.
  EXPECT_EQ(units([&] { bar->colorPickerControllerColorChanged(*picker, Tools::RGBAColor{0.1, 0.8, 0.3, 0.5}); }), 0);
  EXPECT_EQ(clip->GetIMGXML(), stored);
  double r = 0, g = 0, b = 0, a = 0;
  player().GetTextFillColor(bar->textLayerID(), &r, &g, &b, &a);
  EXPECT_NEAR(g, 0.8, 1e-9);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(bar->colorButton()->backgroundColor(), (UI::Color{0.1, 0.8, 0.3, 1}));
  EXPECT_EQ(textView->textColor(), (UI::Color{0.1, 0.8, 0.3, 1}));
  EXPECT_TRUE(Shell::KivStyle::isPopoverVisible()) << "a colour leaves the picker open";
  // Only the picker's own dismissal closes the popover, so that several colours can be tried in
  // one visit.
  bar->colorPickerDismiss(*picker);
  harness->advance(1);
  EXPECT_FALSE(Shell::KivStyle::isPopoverVisible());
}

TEST_F(TitleBarTest, ASceneWithoutTextLayerLeavesTheSliderInert) {
  // The scene has to be gone before the bar is made, since the bar from SetUp already holds valid
  // ids.
  player().load(nullptr);
  auto inert = makeBar(768);
  EXPECT_EQ(inert->textLayerID(), -1);
  EXPECT_EQ(inert->fontID(), -1);
  inert->sizeSlider()->setValue(90);
  inert->sizeSlider()->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  // Without a font to write to, the value event leaves the label alone as well, so it does not
  // show a size that no scene has.
  EXPECT_NE(inert->sizeValueLabel()->text(), "90");
}

TEST_F(TitleBarTest, DoneEndsTheEditing) {
  // The text view must really be editing first, or the check after the tap would hold without the
  // button doing anything.
  ASSERT_TRUE(textView->becomeFirstResponder());
  bar->doneButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_FALSE(textView->isFirstResponder());
}

// The bar's colour picker and font chooser lie inside the window whether the bar runs along the
// window's foot (where the keyboard puts it) or its head, on a tablet and on a phone.
class TitleBarPickersTest : public TitleBarTest, public testing::WithParamInterface<bool> {
 public:
  // The parameter picks the idiom, true for a phone, and it has to reach the base constructor
  // because the fixture is set up for one idiom from the start.
  TitleBarPickersTest()
      : TitleBarTest(GetParam() ? Foundation::UserInterfaceIdiom::Phone : Foundation::UserInterfaceIdiom::Tablet) {}
  // The frame of the popover or of the phone's panel, in window coordinates.
  static UI::Rect shownFrame() {
    // A system popover gives its frame directly. Without one, the first subview of the dimming
    // view is taken as the panel.
    if (auto popover = Shell::KivStyle::systemPopover()) return popover->popoverFrame();
    auto dimming = Shell::KivStyle::popoverDimmingView();
    // With nothing shown the result is an empty rectangle, which the test rejects before it asks
    // whether the window contains it.
    if (!dimming || dimming->subviews().empty()) return UI::Rect();
    const auto& panel = dimming->subviews().front();
    // The panel's frame is in the dimming view's coordinates, so the conversion starts from that
    // view; a null target stands for the window.
    return dimming->convertRectToView(panel->frame(), nullptr);
  }
};

TEST_P(TitleBarPickersTest, ThePickersLieInsideTheWindowFromEitherEnd) {
  const UI::Rect window = harness->window()->bounds();
  for (double y : {window.MaxY() - UITitleAccessoryView::kHeight, 0.0}) {
    SCOPED_TRACE(y);
    auto laid = makeBar(window.Width());
    // makeBar puts the bar at y 400, so it is moved to the end under test and laid out again
    // before a button is tapped.
    laid->setFrame(UI::Rect(0, y, window.Width(), UITitleAccessoryView::kHeight));
    laid->layoutIfNeeded();
    for (const std::shared_ptr<UI::UIControl>& button :
         std::initializer_list<std::shared_ptr<UI::UIControl>>{laid->colorButton(), laid->fontButton()}) {
      button->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
      settle();
      ASSERT_TRUE(Shell::KivStyle::isPopoverVisible());
      const UI::Rect frame = shownFrame();
      EXPECT_FALSE(frame.IsEmpty());
      EXPECT_TRUE(window.Contains(frame)) << frame.MinX() << "," << frame.MinY() << " " << frame.Width() << "x"
                                          << frame.Height();
      // Closed without animation before the next tap, so that the next frame read belongs to the
      // other button's popover.
      Shell::KivStyle::dismissPopover(false);
      settle();
    }
    laid->removeFromSuperview();
  }
}

// Bool() yields false and true, and the name generator turns them into the suffixes Tablet and
// Phone in the test names.
INSTANTIATE_TEST_SUITE_P(Layouts, TitleBarPickersTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Phone" : "Tablet"; });

}  // namespace
}  // namespace InspectorTest
