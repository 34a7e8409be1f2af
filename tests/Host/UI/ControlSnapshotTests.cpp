// Golden pictures of every control in each of its states, side by side on one strip per kind.
// TARNWICK_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Host/Graphics/Context.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIProgressView.h"
#include "Host/UI/UISegmentedControl.h"
#include "Host/UI/UISlider.h"
#include "Host/UI/UIStepper.h"
#include "Host/UI/UISwitch.h"

using UI::Color;
using UI::Point;
using UI::Rect;
using UI::Size;

namespace {

// Each name becomes one file in the golden directory, so two strips given the same name would be
// compared with, and written over, the same picture.
std::string Golden(const std::string& name) { return std::string(TARNWICK_UI_GOLDEN_DIR) + "/" + name + ".png"; }

// A picture made here: a ring with a dot, opaque on clear, to show template tinting and placing.
UI::UIImage Icon(Size size, Color color = Color::Black()) {
  Graphics::Context context = Graphics::Context::ForImage(size, 1);
  context.SetStrokeColor(color);
  context.SetLineWidth(2);
  context.BeginPath();
  // A stroke lies half on each side of its path. At size 24 the ellipse spans 2 to 22 and the
  // 2-wide line covers 1 to 23, so nothing is cut off at the picture's edge.
  context.AddEllipseInRect(Rect(Point{}, size).Inset(2, 2));
  context.StrokePath();
  context.SetFillColor(color);
  // The dot is a 4 by 4 square about the centre, from 10 to 14 in a 24-wide icon.
  context.FillRect(Rect(size.width / 2 - 2, size.height / 2 - 2, 4, 4));
  return context.MakeImage();
}

// A striped picture with a frame, for content modes and nine-slice stretching.
UI::UIImage Stripes(Size size) {
  Graphics::Context context = Graphics::Context::ForImage(size, 1);
  // Bars are 4 wide and alternate: i = 0, 8, 16 give i % 8 == 0 and are blue, while i = 4, 12, 20
  // leave 4 and are orange. The last bar ends exactly at the edge when the width is a multiple of
  // 4.
  for (int i = 0; i < int(size.width); i += 4) {
    context.SetFillColor(i % 8 ? Color{0.9, 0.4, 0.1, 1} : Color{0.2, 0.5, 0.9, 1});
    context.FillRect(Rect(i, 0, 4, size.height));
  }
  context.SetStrokeColor(Color::Black());
  context.SetLineWidth(2);
  // Inset by 1, the 2-wide frame covers the outermost 2 points and stays whole inside the picture.
  // It is narrower than the 6-point caps used for stretching below, so stretching must leave its
  // thickness alone.
  context.StrokeRect(Rect(Point{}, size).Inset(1, 1));
  return context.MakeImage();
}

// Lays views out from left to right on one root view and compares that root with a golden picture.
// It keeps only a reference to the harness, so the harness has to be declared first and outlive
// the strip.
struct Strip {
  UI::TestHarness& harness;
  std::shared_ptr<UI::UIView> view;
  // Left edge of the next view. It starts at the margin and add() moves it on.
  double x = 10;

  Strip(UI::TestHarness& h, Size size, Color background = Color::White())
      : harness(h), view(std::make_shared<UI::UIView>(Rect(Point{}, size))) {
    view->setBackgroundColor(background);
    harness.show(view);
  }
  // Adds the view at the next place along the strip, its own size kept.
  template <class V>
  std::shared_ptr<V> add(std::shared_ptr<V> v, Size size) {
    // Centres the view vertically from the size asked for: a 36-high button in a 60-high strip
    // gets y = (60 - 36) / 2 = 12.
    v->setFrame(Rect(x, (view->bounds().size.height - size.height) / 2, size.width, size.height));
    // The width is read back from the view instead of taken from the argument, because some
    // controls keep a size of their own whatever frame they are given. The gap of 10 then follows
    // what is really there.
    x += v->frame().size.width + 10;
    view->addSubview(v);
    return v;
  }
  // Call this last in a test. A failed ASSERT returns from this method only, so any code after the
  // call would still run without a picture having been compared.
  void expectGolden(const std::string& name, int maxBadPixels = 60) {
    // Let pending work finish first, so the picture shows the settled views and not a state
    // halfway through.
    harness.runUntilIdle();
    const Graphics::Image image = harness.snapshot(*view);
    ASSERT_TRUE(image) << "no GL ES 2 on this machine";
    // Text and round edges are smoothed by Cairo and the GPU; allow small differences along them.
    EXPECT_EQ(UI::TestHarness::compareWithGolden(image, Golden(name), 24, maxBadPixels), "");
  }
};

// Gives each state a title colour of its own, so that a state drawn with another's colour shows up
// in the picture. The title text is set for the normal state alone, and the other states fall back
// to it.
std::shared_ptr<UI::UIButton> TitleButton(const char* title) {
  auto button = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  button->setTitle(title, UI::UIControlStateNormal);
  button->setTitleColor(Color::White(), UI::UIControlStateNormal);
  button->setTitleColor(Color{1, 0.85, 0.3, 1}, UI::UIControlStateHighlighted);
  button->setTitleColor(Color{0.3, 1, 0.5, 1}, UI::UIControlStateSelected);
  button->setTitleColor(Color::Gray(0.6), UI::UIControlStateDisabled);
  button->setBackgroundColor(Color{0.15, 0.2, 0.25, 1});
  button->layer().setCornerRadius(4);
  button->layer().setBorderColor(Color::Gray(0.5));
  button->layer().setBorderWidth(1);
  return button;
}

// Normal, highlighted, selected, disabled.
void SetState(UI::UIControl& control, int state) {
  // All three flags are written on every call, so at most one departs from its normal value. State
  // 0 leaves the control enabled, with neither highlight nor selection.
  control.setHighlighted(state == 1);
  control.setSelected(state == 2);
  control.setEnabled(state != 3);
}

TEST(ControlSnapshots, Buttons) {
  UI::TestHarness harness;
  // Four buttons of 80 and four of 90, each with a gap of 10, end at 10 + 4 * 90 + 4 * 100 = 770,
  // inside the 790. Adding a button means widening the strip and renewing its golden picture.
  Strip strip(harness, {790, 60});
  for (int state = 0; state < 4; ++state) {
    auto button = strip.add(TitleButton("Export"), {80, 36});
    SetState(*button, state);
  }
  // In template mode just the icon's shape counts and the button's tint colours it, so the black
  // it was drawn with should not appear.
  const UI::UIImage icon = Icon({24, 24}).WithRenderingMode(Graphics::RenderingMode::Template);
  for (int state = 0; state < 4; ++state) {
    auto button = strip.add(UI::UIButton::buttonWithType(UI::UIButtonType::Custom), {90, 40});
    button->setImage(icon, UI::UIControlStateNormal);
    button->setTitle("Back", UI::UIControlStateNormal);
    button->setTitleColor(Color::Black(), UI::UIControlStateNormal);
    button->setContentHorizontalAlignment(UI::UIControlContentHorizontalAlignment::Left);
    // Insets run top, left, bottom, right: the title moves 8 away from the icon and 1 down.
    button->setTitleEdgeInsets({1, 8, 0, 0});
    // The orange of the highlighted button is set here by the test; it is not something the button
    // derives from its state.
    button->setTintColor(state == 1 ? Color{0.9, 0.3, 0.1, 1} : Color{0.1, 0.4, 0.8, 1});
    SetState(*button, state);
  }
  strip.expectGolden("controls-buttons");
}

TEST(ControlSnapshots, ButtonsWithPictures) {
  UI::TestHarness harness;
  Strip strip(harness, {260, 70});
  // A stretched background picture that keeps its frame; an original-colour picture, darkened
  // while highlighted.
  const UI::UIImage back = Stripes({24, 24}).Resizable({6, 6, 6, 6});
  for (int state = 0; state < 2; ++state) {
    auto button = strip.add(UI::UIButton::buttonWithType(UI::UIButtonType::Custom), {110, 44});
    // The caps of 6 keep the corners as they are, and only the middle stretches: from 12 by 12 in
    // the 24-point picture to 98 by 32 in the 110 by 44 button.
    button->setBackgroundImage(back, UI::UIControlStateNormal);
    button->setImage(Icon({20, 20}, Color{0, 0.6, 0, 1}), UI::UIControlStateNormal);
    button->setHighlighted(state == 1);
  }
  strip.expectGolden("controls-buttons-pictures");
}

TEST(ControlSnapshots, Labels) {
  UI::TestHarness harness;
  Strip strip(harness, {760, 80});
  auto plain = strip.add(std::make_shared<UI::UILabel>(), {110, 30});
  plain->setText("Storyboard");
  auto shrunk = strip.add(std::make_shared<UI::UILabel>(), {70, 30});
  shrunk->setText("Shrinks to fit");
  shrunk->setAdjustsFontSizeToFitWidth(true);
  // The text may shrink to half its font size at the least to fit the 70-wide label.
  shrunk->setMinimumScaleFactor(0.5);
  auto middle = strip.add(std::make_shared<UI::UILabel>(), {110, 30});
  middle->setText("A long clip name.mov");
  // The cut falls in the middle, so both the start of the name and its ending stay readable.
  middle->setLineBreakMode(UI::NSLineBreakMode::TruncateMiddle);
  auto shadow = strip.add(std::make_shared<UI::UILabel>(), {110, 30});
  shadow->setText("Shadow");
  shadow->setFont(UI::Font("HelveticaNeue", 22));
  shadow->setTextColor(Color{0.9, 0.9, 1, 1});
  shadow->setShadowColor(Color::Black(0.8));
  shadow->setShadowOffset({1, 2});
  shadow->setBackgroundColor(Color{0.3, 0.35, 0.45, 1});
  auto disabled = strip.add(std::make_shared<UI::UILabel>(), {90, 30});
  disabled->setText("Disabled");
  disabled->setEnabled(false);
  auto lines = strip.add(std::make_shared<UI::UILabel>(), {150, 60});
  lines->setText("Two lines of centred text");
  lines->setNumberOfLines(2);
  lines->setTextAlignment(UI::NSTextAlignment::Center);
  lines->setTextColor(Color{0.6, 0.1, 0.1, 1});
  // Smoothed glyph edges fill this strip, and it is allowed twice the default number of differing
  // pixels.
  strip.expectGolden("controls-labels", 120);
}

TEST(ControlSnapshots, ImageViews) {
  UI::TestHarness harness;
  Strip strip(harness, {560, 80});
  const UI::UIImage stripes = Stripes({40, 20});
  // The 40 by 20 picture in a 60 by 60 view tells the modes apart: filling distorts it to 60 by
  // 60, aspect fit scales by 1.5 to 60 by 30, aspect fill by 3 to 120 by 60, and the last two keep
  // its size, at the centre and in the bottom right corner.
  for (UI::ContentMode mode :
       {UI::ContentMode::ScaleToFill, UI::ContentMode::ScaleAspectFit, UI::ContentMode::ScaleAspectFill,
        UI::ContentMode::Center, UI::ContentMode::BottomRight}) {
    auto view = strip.add(std::make_shared<UI::UIImageView>(stripes), {60, 60});
    view->setContentMode(mode);
    // Without clipping, the 120-wide aspect-fill picture would spill 30 points over each side,
    // across the gap of 10 and onto its neighbours.
    view->setClipsToBounds(true);
    view->setBackgroundColor(Color::Gray(0.85));
  }
  auto tinted = strip.add(
      std::make_shared<UI::UIImageView>(Icon({40, 40}).WithRenderingMode(Graphics::RenderingMode::Template)), {60, 60});
  tinted->setContentMode(UI::ContentMode::Center);
  tinted->setTintColor(Color{0.8, 0.1, 0.5, 1});
  auto dimmed = strip.add(
      std::make_shared<UI::UIImageView>(Icon({40, 40}).WithRenderingMode(Graphics::RenderingMode::Template)), {60, 60});
  dimmed->setContentMode(UI::ContentMode::Center);
  // No tint is set on this one, so it shows what the dimmed mode makes of the tint it has by
  // default.
  dimmed->setTintAdjustmentMode(UI::UIViewTintAdjustmentMode::Dimmed);
  strip.add(std::make_shared<UI::UIImageView>(Stripes({24, 24}).Resizable({6, 6, 6, 6})), {90, 50});
  strip.expectGolden("controls-image-views");
}

TEST(ControlSnapshots, Sliders) {
  UI::TestHarness harness;
  Strip strip(harness, {680, 60});
  // State 1 is highlighted and 2 is disabled here, which differs from the numbering in SetState.
  for (int state = 0; state < 3; ++state) {
    auto slider = strip.add(std::make_shared<UI::UISlider>(), {150, 31});
    slider->setValue(0.3);
    slider->setHighlighted(state == 1);
    slider->setEnabled(state != 2);
  }
  auto styled = strip.add(std::make_shared<UI::UISlider>(), {150, 31});
  styled->setThumbImage(Icon({22, 22}).WithRenderingMode(Graphics::RenderingMode::Template), UI::UIControlStateNormal);
  styled->setThumbTintColor(Color{0.9, 0.5, 0, 1});
  styled->setMinimumTrackTintColor(Color{0.9, 0.5, 0, 1});
  styled->setMaximumTrackTintColor(Color::Gray(0.3));
  styled->setValue(0.75);
  strip.expectGolden("controls-sliders");
}

TEST(ControlSnapshots, SwitchesSteppersAndSegments) {
  UI::TestHarness harness;
  Strip strip(harness, {900, 60});
  for (int state = 0; state < 3; ++state) {
    auto toggle = strip.add(std::make_shared<UI::UISwitch>(), UI::UISwitch::kSize);
    // The three switches are off, on, and on but disabled.
    toggle->setOn(state != 0);
    toggle->setEnabled(state != 2);
  }
  for (int state = 0; state < 3; ++state) {
    auto stepper = strip.add(std::make_shared<UI::UIStepper>(), UI::UIStepper::kSize);
    stepper->setValue(state == 0 ? 5 : 0);  // at the minimum, the minus is greyed
    stepper->setEnabled(state != 2);
  }
  for (int state = 0; state < 2; ++state) {
    auto segments = strip.add(
        std::make_shared<UI::UISegmentedControl>(std::vector<std::string>{"All", "Video", "Photo"}), {180, 29});
    segments->setSelectedSegmentIndex(1);
    segments->setEnabled(state == 0);
  }
  strip.expectGolden("controls-switches-steppers-segments", 120);
}

TEST(ControlSnapshots, ActivityAndProgress) {
  UI::TestHarness harness;
  // The dark background is needed for the white spinners, which would vanish on the default white.
  Strip strip(harness, {420, 60}, Color{0.25, 0.3, 0.35, 1});
  for (auto style : {UI::UIActivityIndicatorViewStyle::WhiteLarge, UI::UIActivityIndicatorViewStyle::White,
                     UI::UIActivityIndicatorViewStyle::Gray}) {
    auto spinner = strip.add(std::make_shared<UI::UIActivityIndicatorView>(style),
                             style == UI::UIActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20});
    spinner->startAnimating();
  }
  // The spinners must be started before the clock moves, or they would be drawn at their first
  // position. Time advances only by what is asked, so the angle is the same on every run.
  harness.advance(0.25);  // a quarter turn on
  for (double value : {0.0, 0.5, 1.0}) {
    // At 80 wide the three values should give fills of 0, 40 and 80 points, which covers both ends
    // of the range.
    auto progress = strip.add(std::make_shared<UI::UIProgressView>(), {80, 2});
    progress->setProgress(value);
  }
  strip.expectGolden("controls-activity-progress");
}

}  // namespace
