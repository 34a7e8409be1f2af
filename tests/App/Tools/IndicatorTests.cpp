// The step flash, the voice-over range marker and the tip panel: layout, the flash's timeline on
// the virtual clock, the marker's colours and values, and pictures.
#include <gtest/gtest.h>

#include "App/Shell/KivStyle.h"
#include "App/Tools/ActionIndicatorView.h"
#include "App/Tools/QuickGuideView.h"
#include "App/Tools/VoiceoverIndicatorView.h"
#include "Host/Foundation/Localization.h"
#include "tests/App/Tools/ToolsFixture.h"

namespace ToolsTest {
namespace {

using Tools::ActionIndicatorView;
using Tools::QuickGuideView;
using Tools::VoiceoverIndicatorView;

class IndicatorTest : public ToolsFixture {};

TEST_F(IndicatorTest, TheIconSitsCentredOnItsRoundedSquare) {
  auto indicator = std::make_shared<ActionIndicatorView>();
  indicator->setFrame(UI::Rect(0, 0, 200, 150));
  indicator->layoutIfNeeded();
  // Both origins are halves rounded up: (200 - 77) / 2 = 61.5 gives 62 and (150 - 77) / 2 = 36.5
  // gives 37. The background is 20 wider and higher, so it reaches 10 past the icon on each side.
  EXPECT_EQ(indicator->image()->frame(), UI::Rect(62, 37, 77, 77));
  EXPECT_EQ(indicator->background()->frame(), UI::Rect(52, 27, 97, 97));
  EXPECT_FALSE(indicator->isUserInteractionEnabled());
  EXPECT_DOUBLE_EQ(indicator->background()->alpha(), 0.5);
}

// Where the flash stands (its left edge) and how opaque it is at points of its timeline.
struct FlashCase {
  // Types 0 to 5 run an animation; the values around them are covered by the test of unknown
  // types.
  int type;
  double startX;      // at once
  double startAlpha;  // at once
};

class FlashTest : public IndicatorTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashTest, SlidesOrFadesInStaysAndFadesOut) {
  const FlashCase& c = GetParam();
  auto indicator = std::make_shared<ActionIndicatorView>();
  indicator->setFrame(UI::Rect(100, 20, 200, 150));
  indicator->setAlpha(0);
  harness->show(indicator);
  harness->runUntilIdle();
  indicator->animateWithType(c.type);
  EXPECT_TRUE(indicator->image()->image());
  // The presentation holds the values on screen in mid-animation, while frame() holds the settled
  // ones. The view is 200 wide, so its centre minus 100 is its left edge: a centre of 200 at rest
  // gives 100.
  auto left = [&] { return indicator->presentation().center.x - 100; };
  EXPECT_NEAR(left(), c.startX, 0.01);
  EXPECT_NEAR(indicator->presentation().alpha, c.startAlpha, 0.01);
  // The advances add up to 0.21, 0.49, 0.65 and 0.85 seconds after the start: arrived and opaque,
  // still held, part way out, gone.
  advance(0.21);
  EXPECT_NEAR(left(), 100, 0.01);
  EXPECT_NEAR(indicator->presentation().alpha, 1, 0.01);
  advance(0.28);  // still held
  EXPECT_NEAR(indicator->presentation().alpha, 1, 0.01);
  advance(0.16);  // half way out
  // The bounds are wide so that the exact easing of the fade does not matter, just that it is
  // neither at its start nor at its end.
  EXPECT_GT(indicator->presentation().alpha, 0.2);
  EXPECT_LT(indicator->presentation().alpha, 0.8);
  advance(0.2);
  EXPECT_NEAR(indicator->presentation().alpha, 0, 0.01);
  // The slide must leave the settled frame as it was, or the next flash would start from a shifted
  // place.
  EXPECT_EQ(indicator->frame(), UI::Rect(100, 20, 200, 150));
}

// Against the resting edge of 100, types 0 and 1 start 30 to the left and right, types 2 and 3
// start 110 to the left and right, and types 4 and 5 fade in on the spot.
INSTANTIATE_TEST_SUITE_P(Types, FlashTest,
                         ::testing::Values(FlashCase{0, 70, 0}, FlashCase{1, 130, 0}, FlashCase{2, -10, 0},
                                           FlashCase{3, 210, 0}, FlashCase{4, 100, 0}, FlashCase{5, 100, 0}));

TEST_F(IndicatorTest, AnUnknownTypeChangesNothing) {
  auto indicator = std::make_shared<ActionIndicatorView>();
  indicator->setFrame(UI::Rect(100, 0, 200, 150));
  // An alpha of 0.4 is neither the start nor the held value of a flash, so an animation begun by
  // mistake would show.
  indicator->setAlpha(0.4);
  for (int type : {-1, 6, 7}) {
    indicator->animateWithType(type);
    EXPECT_FALSE(indicator->image()->image()) << type;
    EXPECT_DOUBLE_EQ(indicator->alpha(), 0.4) << type;
    EXPECT_EQ(indicator->frame().origin.x, 100) << type;
  }
}

TEST_F(IndicatorTest, VoiceoverMarkersStandAtBothEndsAndVanishWhenTooNarrow) {
  auto marker = std::make_shared<VoiceoverIndicatorView>(UI::Rect(10, 5, 100, 40));
  // Each marker is 3 wide and hangs one point over its end: the left one covers -1 to 2, the right
  // one starts at 100 - 2 = 98 and ends at 101.
  EXPECT_EQ(marker->leftMarker()->frame(), UI::Rect(-1, 0, 3, 40));
  EXPECT_EQ(marker->rightMarker()->frame(), UI::Rect(98, 0, 3, 40));
  // No layout pass is asked for here, so a new frame alone has to move the markers. At width 2 the
  // right one collapses to nothing; at width 3 it is back, at 3 - 2 = 1.
  marker->setFrame(UI::Rect(10, 5, 2, 40));
  EXPECT_EQ(marker->rightMarker()->frame().size.width, 0);
  marker->setFrame(UI::Rect(10, 5, 3, 40));
  EXPECT_EQ(marker->rightMarker()->frame(), UI::Rect(1, 0, 3, 40));
  EXPECT_EQ(marker->accessibilityIdentifier(), "VoiceoverHighlight");
  EXPECT_EQ(marker->leftMarker()->accessibilityIdentifier(), "LeftMarker");
  EXPECT_EQ(marker->rightMarker()->accessibilityIdentifier(), "RightMarker");
  ASSERT_TRUE(marker->backgroundColor());
  // The 0.4 multiplies the alpha the palette colour already has, so the test still holds if that
  // palette entry changes.
  EXPECT_NEAR(marker->backgroundColor()->alpha, 0.4 * Shell::KivStyle::getKivColor(9)->alpha, 1e-9);
}

TEST_F(IndicatorTest, FreezingTurnsTheMarkerWhiteAndBackRed) {
  auto marker = std::make_shared<VoiceoverIndicatorView>(UI::Rect(0, 0, 100, 40));
  struct Step {
    bool frozen;
    int colour;
    const char* value;
  };
  // Going to frozen, back and to frozen again shows that the colour and the spoken value follow
  // each call and not just the first.
  for (const Step& step : {Step{true, 33, "Color=White"}, Step{false, 32, "Color=Red"}, Step{true, 33, "Color=White"}}) {
    marker->setIsFrozen(step.frozen);
    EXPECT_EQ(marker->isFrozen(), step.frozen);
    EXPECT_EQ(marker->backgroundColor(), Shell::KivStyle::getKivColor(step.colour)) << step.value;
    EXPECT_EQ(marker->accessibilityValue(), step.value);
  }
}

TEST_F(IndicatorTest, TheTipLabelIsHalfTheViewOnLargeScreensAndInsetOnSmallOnes) {
  struct Case {
    bool small;
    UI::Rect label;
  };
  // On a 300 x 200 view, half the size is 150 x 100, centred at 75, 50. The small screen takes 20
  // off each side instead: 300 - 40 = 260 and 200 - 40 = 160.
  for (const Case& c : {Case{false, UI::Rect(75, 50, 150, 100)}, Case{true, UI::Rect(20, 20, 260, 160)}}) {
    // Set before the view is made, so the flag holds for its construction as well as its layout.
    globals().isSmallScreen = c.small;
    auto tip = std::make_shared<QuickGuideView>(UI::Rect(0, 0, 300, 200));
    tip->layoutIfNeeded();
    EXPECT_EQ(tip->textLabel()->frame(), c.label) << c.small;
    EXPECT_EQ(tip->textLabel()->font().PointSize(), c.small ? 20 : 24);
    EXPECT_EQ(tip->text(), Foundation::LocalizedString("TAP_TO_PREVIEW_TIP"));
    EXPECT_TRUE(tip->clipsToBounds());
  }
  auto tip = std::make_shared<QuickGuideView>();
  tip->setText("Tap twice");
  EXPECT_EQ(tip->text(), "Tap twice");
}

TEST_F(IndicatorTest, Pictures) {
  // In a holder, so the picture shows what the screen does while the flash is held.
  auto holder = std::make_shared<UI::UIView>(UI::Rect(0, 0, 200, 150));
  auto indicator = std::make_shared<ActionIndicatorView>();
  indicator->setFrame(UI::Rect(0, 0, 200, 150));
  holder->addSubview(indicator);
  harness->show(holder);
  indicator->animateWithType(3);
  // Type 3 slides in from the right and has arrived by 0.21 seconds; it is still held at 0.49. At
  // 0.25 the picture therefore shows it at rest and opaque.
  advance(0.25);
  EXPECT_TRUE(matchesGolden(*holder, "action-indicator-ten-forward.png"));

  auto marker = std::make_shared<VoiceoverIndicatorView>(UI::Rect(0, 0, 120, 40));
  // Sets the red state explicitly, so the picture does not depend on the colour a new marker
  // starts with.
  marker->setIsFrozen(false);
  harness->show(marker);
  harness->runUntilIdle();
  EXPECT_TRUE(matchesGolden(*marker, "voiceover-indicator.png"));

  auto tip = std::make_shared<QuickGuideView>(UI::Rect(0, 0, 300, 200));
  harness->show(tip);
  harness->runUntilIdle();
  EXPECT_TRUE(matchesGolden(*tip, "quick-guide.png"));
}

}  // namespace
}  // namespace ToolsTest
