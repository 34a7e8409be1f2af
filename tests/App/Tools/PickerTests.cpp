// The colour picker's arithmetic, puck, wheel touches and sliders, and the font chooser on a
// list of families given by the test: order, preselection, height and choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "App/Shell/KivStyle.h"
#include "App/Tools/ColorPickerController.h"
#include "App/Tools/FontChooserController.h"
#include "tests/App/Tools/InspectorFixture.h"

namespace InspectorTest {
namespace {

using Tools::ColorPickerController;
using Tools::FontChooserController;
using Tools::HSVColor;
using Tools::RGBAColor;

constexpr double kDegree = M_PI / 180;

// Keeps the reported colours in order and counts the requests to close, so that tests can tell
// when a report came and how many there were.
class ColorLog : public Tools::ColorPickerControllerDelegate {
 public:
  void colorPickerControllerColorChanged(ColorPickerController&, RGBAColor color) override { colors.push_back(color); }
  void colorPickerDismiss(ColorPickerController&) override { ++dismissals; }
  std::vector<RGBAColor> colors;
  int dismissals = 0;
};

class PickerTest : public InspectorFixture {
 public:
  // Shown in the window at (100, 100), loaded and appeared.
  std::shared_ptr<ColorPickerController> showPicker(RGBAColor color, bool withDelegate = true) {
    auto picker = std::make_shared<ColorPickerController>();
    // The colour and the delegate are set before the view is first asked for, and the appearance
    // call is made by hand because the view is added straight to the window.
    picker->setCurrentColor(color);
    if (withDelegate) picker->setDelegate(log);
    picker->view()->setFrame(UI::Rect(100, 100, ColorPickerController::kWidth, ColorPickerController::kHeight));
    harness->window()->addSubview(picker->view());
    picker->viewDidAppear(false);
    settle();
    return picker;
  }
  // A point of the wheel in window coordinates.
  UI::Point wheelPoint(ColorPickerController& picker, double dx, double dy) {
    // The 100 is the origin that showPicker gives the view, so the two must change together. dx
    // and dy count from the wheel's centre, with dy growing downwards.
    const UI::Rect wheel = picker.pickerView()->frame();
    return UI::Point{100 + wheel.origin.x + wheel.size.width / 2 + dx, 100 + wheel.origin.y + wheel.size.height / 2 + dy};
  }
  std::shared_ptr<ColorLog> log = std::make_shared<ColorLog>();
};

TEST_F(PickerTest, RGBToHSVFollowsTheSevenColourTable) {
  // For (0.6, 0.3, 0) the hue is 60 * 0.3 / 0.6 = 30 and the value is the largest channel, 0.6.
  // Two rows pin conventions: a grey gets hue 300 although it has no colour, and black gets hue
  // -1.
  const struct {
    RGBAColor rgb;
    HSVColor hsv;
  } cases[] = {
      {{1, 0, 0, 1}, {0, 1, 1}},        {{0, 1, 0, 1}, {120, 1, 1}},  {{0, 0, 1, 1}, {240, 1, 1}},
      {{1, 1, 0, 1}, {60, 1, 1}},       {{0.6, 0.3, 0, 1}, {30, 1, 0.6f}}, {{0.5, 0.5, 0.5, 1}, {300, 0, 0.5f}},
      {{0, 0, 0, 1}, {-1, 0, 0}},
  };
  for (const auto& c : cases) {
    const HSVColor hsv = ColorPickerController::hsvFromRGBA(c.rgb);
    SCOPED_TRACE(testing::Message() << c.rgb.red << " " << c.rgb.green << " " << c.rgb.blue);
    EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-4);
    EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-6);
    EXPECT_NEAR(hsv.value, c.hsv.value, 1e-6);
  }
}

TEST_F(PickerTest, TheWheelAngleGivesTheHueTwentyDegreesOnAndWrapsToRed) {
  // The hue is the angle in degrees less 20, so 20 degrees is red at hue 0.
  const RGBAColor red = ColorPickerController::colorFromHSV(float(20 * kDegree), 1, 1);
  EXPECT_NEAR(red.red, 1, 1e-6);
  EXPECT_NEAR(red.green, 0, 1e-5);
  EXPECT_NEAR(red.blue, 0, 1e-5);
  const RGBAColor at0 = ColorPickerController::colorFromHSV(0, 1, 1);  // hue 340
  EXPECT_NEAR(at0.red, 1, 1e-6);
  EXPECT_NEAR(at0.green, 0, 1e-6);
  // Hue 340 is 20 degrees short of full red, and 20 / 60 of the blue is left.
  EXPECT_NEAR(at0.blue, 1.0 / 3, 1e-4);
  // Just below 20 degrees the hue rounds to 360 in single precision: red, not magenta.
  float angle = float(20 * kDegree);
  for (int step = 0; step < 64; ++step) {
    angle = std::nextafter(angle, 0.f);
    const float hue = angle * 57.29577951308232f - 20;
    if (hue < 0 && hue + 360 == 360.f) break;
  }
  ASSERT_EQ(angle * 57.29577951308232f - 20 + 360, 360.f) << "no angle rounds to 360";
  const RGBAColor wrapped = ColorPickerController::colorFromHSV(angle, 1, 1);
  EXPECT_EQ(wrapped.red, 1);
  EXPECT_EQ(wrapped.green, 0);
  EXPECT_EQ(wrapped.blue, 0);
  // Half saturation and value keep their sector's share.
  const RGBAColor pale = ColorPickerController::colorFromHSV(float(140 * kDegree), 0.5, 0.5);  // hue 120
  // The weakest channels are value * (1 - saturation) = 0.5 * 0.5 = 0.25, and the strongest is the
  // value itself.
  EXPECT_NEAR(pale.red, 0.25, 1e-5);
  EXPECT_NEAR(pale.green, 0.5, 1e-5);
  EXPECT_NEAR(pale.blue, 0.25, 1e-5);
}

TEST_F(PickerTest, RedPutsThePuckAtTwentyDegreesBelowAndRightOfTheCentre) {
  auto picker = showPicker({1, 0, 0, 1});
  // The way back from colour to angle: hue 0 plus the 20 degrees.
  EXPECT_NEAR(picker->angle(), 20 * kDegree, 1e-5);
  const UI::Rect wheel = picker->pickerView()->frame();
  const UI::Rect puck = picker->pickerPuckView()->frame();
  const double cx = wheel.origin.x + wheel.size.width / 2, cy = wheel.origin.y + wheel.size.width / 2;
  // 72 sin 20 = 24.6 right, 72 cos 20 = 67.7 below, less half the puck, rounded.
  EXPECT_NEAR(puck.origin.x + puck.size.width / 2 - cx, 24.6, 0.6);
  // The tolerance leaves room for the puck's origin being rounded to whole points, which can shift
  // its centre by half a point.
  EXPECT_NEAR(puck.origin.y + puck.size.width / 2 - cy, 67.7, 0.6);
  EXPECT_NEAR(picker->saturationSlider()->value(), 1, 1e-6);
  EXPECT_NEAR(picker->valueSlider()->value(), 1, 1e-6);
  EXPECT_EQ(picker->swatch()->backgroundColor(), (UI::Color{1, 0, 0, 1}));
}

TEST_F(PickerTest, AWheelGestureOnAGreyLiftsSaturationAndReportsOnceAtItsEnd) {
  // A grey has saturation 0, so turning the hue alone would change nothing visible. The alpha of
  // 0.3 is there to show below that the reported colour is opaque all the same.
  auto picker = showPicker({0.5, 0.5, 0.5, 0.3});
  ASSERT_EQ(picker->saturationSlider()->value(), 0);
  // Straight right of the centre: angle 90 degrees, hue 70.
  harness->touchDown(wheelPoint(*picker, 72, 0));
  // The touch down already lifts the saturation, before any movement.
  EXPECT_EQ(picker->saturationSlider()->value(), 1);
  EXPECT_NEAR(picker->angle(), M_PI / 2, 1e-5);
  harness->touchMove(wheelPoint(*picker, 0, 72));  // straight below: angle 0, hue 340
  EXPECT_TRUE(log->colors.empty()) << "nothing during the gesture";
  harness->touchUp(wheelPoint(*picker, 0, 72));
  ASSERT_EQ(log->colors.size(), 1u);
  // The values belong to the last point, hue 340 at value 0.5: red is 0.5 and blue a third of it.
  // The grey's value has been kept.
  EXPECT_NEAR(log->colors[0].red, 0.5, 1e-5);
  EXPECT_NEAR(log->colors[0].blue, 0.5 / 3, 1e-4);
  EXPECT_EQ(log->colors[0].alpha, 1);
  // The exact centre: atan2(0, 0) is 0.
  picker->touchAt(UI::Point{ColorPickerController::kWheelSize / 2, ColorPickerController::kWheelSize / 2}, false);
  EXPECT_EQ(picker->angle(), 0);
}

TEST_F(PickerTest, SlidersReportOnlyAtReleaseAndTheBackButtonAsksToClose) {
  auto picker = showPicker({0, 0, 1, 1});
  auto brightness = picker->valueSlider();
  brightness->setValue(0.5);
  // The test sends the event itself, as a slider would while the finger moves. It changes the
  // current colour but isn't reported.
  brightness->sendActionsForControlEvents(UI::UIControlEventValueChanged);
  EXPECT_TRUE(log->colors.empty());
  EXPECT_NEAR(picker->currentColor().blue, 0.5, 1e-5);
  brightness->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  auto saturation = picker->saturationSlider();
  saturation->setValue(0);
  // A release outside the slider counts as much as one inside, so a drag that slips off still
  // reports its colour.
  saturation->sendActionsForControlEvents(UI::UIControlEventTouchUpOutside);
  ASSERT_EQ(log->colors.size(), 2u);
  // With saturation 0 all channels equal the value, so even a colour that was pure blue has red at
  // 0.5.
  EXPECT_NEAR(log->colors[1].red, 0.5, 1e-5);  // grey at half brightness
  picker->backButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_EQ(log->dismissals, 1);
  EXPECT_TRUE(picker->view()->superview()) << "the picker never closes itself";
}

TEST_F(PickerTest, WithoutADelegateOnlyThePickerChanges) {
  auto picker = showPicker({0, 1, 0, 1}, false);
  harness->tap(wheelPoint(*picker, -72, 0));
  picker->backButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  // Straight left of the centre is minus 90 degrees: the angle runs from -180 to 180 with 0
  // pointing down, and is not brought into 0 to 360.
  EXPECT_NEAR(picker->angle(), -M_PI / 2, 1e-5);
  EXPECT_TRUE(log->colors.empty());
}

// --- The font chooser.

class FontLog : public Tools::FontChooserControllerDelegate {
 public:
  void fontChooserViewControllerDidSelectFont(FontChooserController&, const std::string& name) override {
    names.push_back(name);
  }
  std::vector<std::string> names;
};

class FontChooserTest : public InspectorFixture {
 public:
  explicit FontChooserTest(Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet)
      : InspectorFixture(idiom) {
    // The function reads the member each time it is called, so a test may add families up to the
    // moment it shows a chooser.
    FontChooserController::setFamilySourceForTesting([this] { return families; });
  }
  // The source is set on the class, not on one chooser, and captures this fixture. It has to be
  // taken back here, or a later chooser would read a destroyed object.
  ~FontChooserTest() override { FontChooserController::setFamilySourceForTesting({}); }
  std::shared_ptr<FontChooserController> show(const std::string& initial, double height) {
    auto chooser = std::make_shared<FontChooserController>();
    // The delegate and the initial name are set before the view is asked for and told that it will
    // appear, so the preselection has its name by then. An empty name stands for no preselection.
    chooser->setDelegate(log);
    chooser->setInitialFontName(initial);
    chooser->view()->setFrame(UI::Rect(0, 0, 320, height));
    harness->window()->addSubview(chooser->view());
    chooser->viewWillAppear(false);
    settle();
    return chooser;
  }
  // The spellings make the sort visible: compared with case, Baskerville would come before the two
  // lower-case names.
  std::vector<REZEngine::FontFamily> families = {
      {"Baskerville", {"Baskerville", "Baskerville-Bold", "Baskerville-Italic"}},
      {"avenir", {"Avenir-Book", "Avenir-Heavy"}},
      {"arial", {"ArialMT", "Arial-BoldMT"}},
  };
  std::shared_ptr<FontLog> log = std::make_shared<FontLog>();
};

TEST_F(FontChooserTest, FamiliesAreSortedWithoutCaseAndTheirFacesKeepTheirOrder) {
  auto chooser = show("", 800);
  EXPECT_EQ(chooser->sortedFontFamilies(), (std::vector<std::string>{"arial", "avenir", "Baskerville"}));
  auto table = chooser->tableView();
  ASSERT_EQ(table->numberOfSections(), 3);
  EXPECT_EQ(table->numberOfRowsInSection(2), 3);
  // Section 2 is Baskerville, the last family in the sorted order, and row 1 its second face,
  // counted in the order the family lists them.
  auto cell = table->cellForRowAtIndexPath(UI::NSIndexPath{2, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "Baskerville-Bold");
  EXPECT_EQ(cell->textLabel()->font().PointSize(), 25);
  EXPECT_EQ(cell->reuseIdentifier(), FontChooserController::kCellIdentifier);
  EXPECT_EQ(chooser->titleForHeaderInSection(*table, 0), "arial");
}

TEST_F(FontChooserTest, AFamilysSecondFaceIsPreselectedInTheMiddleAndAnUnknownNameSelectsNothing) {
  // Enough families that the table scrolls.
  for (int n = 0; n < 30; ++n) {
    // Eight characters and the terminator fit. The two digits keep the families in numeric order
    // when they are sorted as text.
    char name[16];
    std::snprintf(name, sizeof name, "Family%02d", n);
    families.push_back({name, {std::string(name) + "-Regular", std::string(name) + "-Bold"}});
  }
  auto chooser = show("Family15-Bold", 700);
  ASSERT_TRUE(chooser->initialIndexPath());
  auto table = chooser->tableView();
  const auto names = chooser->sortedFontFamilies();
  // The section is found through the sorted list instead of being written down: three families
  // sort before Family00, so Family15 is section 18.
  const int expected = int(std::find(names.begin(), names.end(), "Family15") - names.begin());
  EXPECT_EQ(chooser->initialIndexPath()->section, expected);
  EXPECT_EQ(chooser->initialIndexPath()->row, 1);
  ASSERT_TRUE(table->indexPathForSelectedRow());
  EXPECT_EQ(table->indexPathForSelectedRow()->row, 1);
  harness->advance(1);  // the animated scroll
  const UI::Rect row = table->rectForRowAtIndexPath(*chooser->initialIndexPath());
  // The middle of the visible part in the table's content coordinates, the same ones that
  // rectForRowAtIndexPath answers in.
  const double middle = table->contentOffset().y + table->bounds().size.height / 2;
  EXPECT_NEAR(row.origin.y + row.size.height / 2, middle, 1);

  // A name that no family contains must not fall back to the first row: nothing is selected and
  // the table stays at its top.
  auto unknown = show("Helvetica-Nowhere", 700);
  EXPECT_FALSE(unknown->initialIndexPath());
  EXPECT_FALSE(unknown->tableView()->indexPathForSelectedRow());
  EXPECT_EQ(unknown->tableView()->contentOffset().y, 0);
}

TEST_F(FontChooserTest, AShortChooserGrowsToSevenHundredPointsAndATallOneKeepsItsHeight) {
  // 699 lies just under the limit and is raised, 800 is above it and kept. The width is left alone
  // in either case.
  const struct {
    double height, expected;
  } cases[] = {{320, 700}, {699, 700}, {800, 800}};
  for (const auto& c : cases) {
    auto chooser = show("", c.height);
    EXPECT_EQ(chooser->view()->frame().size.height, c.expected) << c.height;
    EXPECT_EQ(chooser->view()->frame().size.width, 320);
  }
}

TEST_F(FontChooserTest, ATappedFaceGoesToTheDelegateAndTheChooserStays) {
  auto chooser = show("", 700);
  auto table = chooser->tableView();
  // Section 1 is avenir in the sorted list, and its row 1 is Avenir-Heavy.
  const UI::Rect row = table->rectForRowAtIndexPath(UI::NSIndexPath{1, 1});
  // The row's rectangle is in content coordinates; less the scroll offset it is a window point,
  // because the chooser's view sits at the window's origin.
  harness->tap(UI::Point{160, row.origin.y - table->contentOffset().y + row.size.height / 2});
  EXPECT_EQ(log->names, (std::vector<std::string>{"Avenir-Heavy"}));
  EXPECT_TRUE(chooser->view()->superview());
  // Without a delegate a tap changes nothing.
  chooser->setDelegate(nullptr);
  harness->tap(UI::Point{160, row.origin.y - table->contentOffset().y + row.size.height / 2});
  EXPECT_EQ(log->names.size(), 1u);
  // Once it is going no choice is reported.
  chooser->setDelegate(log);
  // The delegate has just been set again, so the silence after this call is due to the
  // disappearing and not to a missing delegate.
  chooser->viewWillDisappear(false);
  harness->tap(UI::Point{160, row.origin.y - table->contentOffset().y + row.size.height / 2});
  EXPECT_EQ(log->names.size(), 1u);
}

class PhoneFontChooserTest : public FontChooserTest {
 public:
  // Everything but the idiom is shared with the tablet tests, including the list of families and
  // its removal at the end.
  PhoneFontChooserTest() : FontChooserTest(Foundation::UserInterfaceIdiom::Phone) {}
};

TEST_F(PhoneFontChooserTest, OnAPhoneTheChooserGrowsToFourHundredPoints) {
  // The phone's minimum height is 400 instead of 700, so 320 is raised to it and 500, which a
  // tablet would raise, is kept.
  EXPECT_EQ(show("", 320)->view()->frame().size.height, 400);
  EXPECT_EQ(show("", 500)->view()->frame().size.height, 500);
}

}  // namespace
}  // namespace InspectorTest
