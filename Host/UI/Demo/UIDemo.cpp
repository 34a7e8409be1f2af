// A window of the toolkit's views, to try it by hand: a turned view, a faded one with a child, a
// rounded one with a border and a shadow, a clipped child, a view that counts its taps, and a row
// of controls (a button that pops, a switch, a slider, segments, a stepper, progress and an
// activity indicator). Not part of the app. With --smoke it clicks the counting view, the button
// and the switch itself through SDL's event queue, checks that each was answered on screen, and
// ends: 0 when they were.
#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIApplicationMain.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIProgressView.h"
#include "Host/UI/UISegmentedControl.h"
#include "Host/UI/UISlider.h"
#include "Host/UI/UIStepper.h"
#include "Host/UI/UISwitch.h"
#include "Host/UI/UIWindow.h"

using namespace UI;

namespace {

// Builds a window of sample views and, in smoke mode, also drives it and judges the result. main
// hands a DemoDelegate to UIApplicationMain; the launch callback builds the views and, with smoke
// on, schedules a chain of clicks. Each click posts mouse events to SDL and schedules the next
// step, so the run loop can handle the input and redraw in between. The chain ends in check, which
// compares the counts and states kept by the views with colours in a compositor snapshot, sets
// exitCode and terminates the application.
const Color kIdle{0.2, 0.45, 0.9, 1};
// Green exceeds blue here (0.7 over 0.3) while in kIdle blue exceeds green (0.9 over 0.45);
// greenOnScreen tells the two apart by that alone, so new colours must keep the relation.
const Color kPressed{0.1, 0.7, 0.3, 1};

// Counts the taps that end inside it and shows the count.
class TapButton : public UIView {
 public:
  using UIView::UIView;
  int taps = 0;

  void touchesBegan(const UITouchSet&, const UIEvent*) override { setAlpha(0.7); }
  void touchesCancelled(const UITouchSet&, const UIEvent*) override { setAlpha(1); }
  void touchesEnded(const UITouchSet& touches, const UIEvent*) override {
    setAlpha(1);
    // The far edges are outside: in a view 240 wide, a touch ending at x = 240 is not counted. The
    // alpha is already restored by then.
    if (!bounds().Contains(touches.front()->locationInView(this))) return;
    ++taps;
    // Odd counts show kPressed and even ones kIdle, so check finds green after exactly one tap.
    setBackgroundColor(taps % 2 ? kPressed : kIdle);
    // The count is part of what drawRect paints, so the earlier drawing is stale once taps has
    // changed.
    setNeedsDisplay();
  }
  void drawRect(Graphics::Context& context, const Rect&) override {
    Graphics::TextStyle style;
    style.font = Graphics::Font("HelveticaNeue", 20);
    style.color = Color::White();
    style.alignment = Graphics::TextAlignment::Center;
    style.verticalAlignment = Graphics::VerticalAlignment::Center;
    Graphics::DrawText(context, "Taps: " + std::to_string(taps), bounds(), style);
  }
};

class DemoDelegate : public UIApplicationDelegate {
 public:
  explicit DemoDelegate(bool smoke) : smoke_(smoke) {}
  // Stays 0 unless check finds a click unanswered.
  int exitCode = 0;

  bool didFinishLaunchingWithOptions(UIApplication&, const LaunchOptions&) override {
    window_ = std::make_shared<UIWindow>();
    window_->setBackgroundColor(Color::Gray(0.93));
    auto root = std::make_shared<UIView>(window_->bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    window_->addSubview(root);
    buildTree(*root);
    buildControls(*root);
    window_->makeKeyAndVisible();
    // Leaves the run loop half a second before the first click. The block captures a bare this, as
    // does the whole chain after it; main's shared_ptr keeps the delegate alive past
    // UIApplicationMain.
    if (smoke_) Dispatch::RunLoop::Main().PerformAfterDelay(0.5, [this] { tapButton(); });
    return true;
  }

 private:
  void buildTree(UIView& root) {
    auto turned = std::make_shared<UIView>(Rect(60, 60, 160, 60));
    turned->setBackgroundColor(Color{0.9, 0.2, 0.2, 1});
    turned->setTransform(TransformMakeRotation(std::numbers::pi / 6));
    root.addSubview(turned);

    auto faded = std::make_shared<UIView>(Rect(300, 40, 160, 160));
    faded->setBackgroundColor(Color{0.2, 0.3, 0.9, 1});
    faded->setAlpha(0.5);
    // Reaches 40 points past its parent on the right and at the bottom (80 + 120 = 200 against
    // 160), so the fading can be seen both over the parent and beyond it.
    auto child = std::make_shared<UIView>(Rect(80, 80, 120, 120));
    child->setBackgroundColor(Color{0.1, 0.6, 0.2, 1});
    faded->addSubview(child);
    root.addSubview(faded);

    auto rounded = std::make_shared<UIView>(Rect(60, 260, 200, 120));
    rounded->setBackgroundColor(Color{1, 0.8, 0, 1});
    rounded->layer().setCornerRadius(24);
    rounded->layer().setBorderWidth(4);
    rounded->layer().setBorderColor(Color::Gray(0.2));
    rounded->layer().setShadowOpacity(0.6);
    rounded->layer().setShadowOffset({6, 6});
    rounded->layer().setShadowRadius(10);
    root.addSubview(rounded);

    auto clipper = std::make_shared<UIView>(Rect(320, 260, 160, 160));
    clipper->setBackgroundColor(Color::Gray(0.75));
    clipper->setClipsToBounds(true);
    clipper->layer().setCornerRadius(20);
    // Spans 80 to 240 in a parent of 160, so only its top left 80 by 80 points lie within the
    // clip, less what the rounded corner takes off.
    auto clipped = std::make_shared<UIView>(Rect(80, 80, 160, 160));
    clipped->setBackgroundColor(Color{0.5, 0.1, 0.6, 1});
    clipper->addSubview(clipped);
    root.addSubview(clipper);

    button_ = std::make_shared<TapButton>(Rect(600, 300, 240, 80));
    button_->setBackgroundColor(kIdle);
    button_->layer().setCornerRadius(12);
    button_->setAccessibilityIdentifier("TapButton");
    root.addSubview(button_);
  }

  // The row of controls; the button turns green when pressed and pops, the progress follows the
  // slider, the stepper's value shows on the label.
  void buildControls(UIView& root) {
    auto panel = std::make_shared<UIView>(Rect(40, 470, 944, 250));
    panel->setBackgroundColor(Color::White());
    panel->layer().setCornerRadius(10);
    root.addSubview(panel);

    label_ = std::make_shared<UILabel>(Rect(20, 16, 400, 30));
    label_->setText("Controls");
    label_->setFont(Graphics::Font("HelveticaNeue", 20));
    panel->addSubview(label_);

    pressButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    pressButton_->setFrame(Rect(20, 60, 140, 44));
    pressButton_->setTitle("Press me", UIControlStateNormal);
    pressButton_->setTitle("Pressed", UIControlStateSelected);
    pressButton_->setTitleColor(Color{1, 0.9, 0.5, 1}, UIControlStateHighlighted);
    pressButton_->setBackgroundColor(kIdle);
    pressButton_->layer().setCornerRadius(8);
    pressButton_->setAccessibilityIdentifier("PressButton");
    pressButton_->addAction(
        [this](UIControl& sender) {
          ++presses;
          sender.setSelected(!sender.isSelected());
          // The colour follows the selected state just toggled, so the first press leaves the
          // button green, as check expects, and a second makes it blue again.
          sender.setBackgroundColor(sender.isSelected() ? kPressed : kIdle);
          // Set outside the animation block, so the button jumps to 1.2 times its size at once and
          // only the return to the identity takes the 0.25 seconds. That is shorter than the 0.5
          // seconds between smoke steps.
          sender.setTransform(TransformMakeScale(1.2, 1.2));
          UIView::animateWithDuration(0.25, [&sender] { sender.setTransform(AffineTransform()); });
        },
        UIControlEventTouchUpInside);
    panel->addSubview(pressButton_);

    switch_ = std::make_shared<UISwitch>(Rect(190, 66, 0, 0));
    switch_->setAccessibilityIdentifier("DemoSwitch");
    panel->addSubview(switch_);

    auto progress = std::make_shared<UIProgressView>(Rect(280, 120, 300, 2));
    progress->setProgress(0.4);
    auto slider = std::make_shared<UISlider>(Rect(280, 70, 300, 31));
    slider->setValue(0.4);
    // The action holds progress by value, which keeps that view alive as long as the action. It is
    // added after setValue, so both views are given 0.4 separately to start in step.
    slider->addAction([progress](UIControl& s) { progress->setProgress(static_cast<UISlider&>(s).value()); },
                      UIControlEventValueChanged);
    panel->addSubview(slider);
    panel->addSubview(progress);

    auto segments = std::make_shared<UISegmentedControl>(std::vector<std::string>{"Video", "Photo", "Music"});
    segments->setFrame(Rect(620, 70, 240, 29));
    segments->setSelectedSegmentIndex(0);
    panel->addSubview(segments);

    auto stepper = std::make_shared<UIStepper>(Rect(20, 150, 0, 0));
    stepper->addAction(
        [this](UIControl& s) {
          // The cast drops any fraction from the stepper's value before it is shown.
          label_->setText("Stepper: " + std::to_string(int(static_cast<UIStepper&>(s).value())));
        },
        UIControlEventValueChanged);
    panel->addSubview(stepper);

    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    spinner->setCenter({160, 164});
    spinner->startAnimating();
    panel->addSubview(spinner);
  }

  // Clicks a view's centre through SDL, as a user's mouse would, then goes on.
  void click(const UIView& view, std::function<void()> next) {
    // Converted with a null destination view, as in greenOnScreen, so clicking and probing use the
    // same coordinates.
    const Point centre = view.convertPointToView({view.bounds().MidX(), view.bounds().MidY()}, nullptr);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = int(centre.x);
      event.button.y = int(centre.y);
      // SDL copies the event into its queue, so the local one may go out of scope. The press is
      // pushed before the release, the order a tap needs.
      SDL_PushEvent(&event);
    }
    // Goes on by time, not on a sign that the click was handled; a lost click shows up only in
    // check.
    Dispatch::RunLoop::Main().PerformAfterDelay(0.5, std::move(next));
  }

  void tapButton() {
    // Each click starts in the previous one's continuation. Counted from launch, the clicks fall
    // at about 0.5, 1 and 1.5 seconds and check at about 2.
    click(*button_, [this] { click(*pressButton_, [this] { click(*switch_, [this] { check(); }); }); });
  }

  // Whether the view's pixel at a point of its own is more green than blue on screen.
  bool greenOnScreen(const Graphics::Image& shown, const UIView& view, Point at) const {
    const Point p = view.convertPointToView(at, nullptr);
    const double scale = shown ? shown.Scale() : 1;
    const uint32_t pixel = shown.PixelAt(int(p.x * scale), int(p.y * scale));
    // Green sits in bits 8 to 15 and blue in bits 0 to 7. kPressed gives roughly 178 against 76,
    // so true; kIdle gives roughly 115 against 230, so false. Equal values, as in white or grey,
    // are false too.
    return int((pixel >> 8) & 0xFF) > int(pixel & 0xFF);
  }

  void check() {
    Graphics::Image shown;
    // existing() never makes a compositor, so without one the image stays empty. The snapshot is a
    // whole frame drawn afresh, not the one last presented.
    if (Compositor* compositor = Compositor::existing()) shown = compositor->snapshot(*window_);
    // Probes at the middle of the top edge, 4 points down: clear of the count drawn in the centre
    // and of the corners rounded by 12.
    const bool counted = button_->taps == 1 && greenOnScreen(shown, *button_, {button_->bounds().MidX(), 4});
    // With a corner radius of 8 the arc's centre is (8, 8); the point (6, 6) is about 2.8 from it,
    // so inside the fill, and well left of the title.
    const bool pressed = presses == 1 && greenOnScreen(shown, *pressButton_, {6, 6});
    const bool switched = switch_->isOn() && greenOnScreen(shown, *switch_, {12, 15});
    const bool answered = counted && pressed && switched;
    std::fprintf(stderr, "ui demo: %d tap(s), %d press(es), switch %s: %s\n", button_->taps, presses,
                 switch_->isOn() ? "on" : "off", answered ? "answered" : "NOT answered");
    // Must be set before terminate, because main takes its result from here once the application
    // has ended.
    exitCode = answered ? 0 : 1;
    UIApplication::shared().terminate();
  }

  bool smoke_;
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<TapButton> button_;
  std::shared_ptr<UILabel> label_;
  std::shared_ptr<UIButton> pressButton_;
  std::shared_ptr<UISwitch> switch_;
  int presses = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  for (int i = 1; i < argc; ++i) smoke = smoke || std::strcmp(argv[i], "--smoke") == 0;
  auto delegate = std::make_shared<DemoDelegate>(smoke);
  const int status = UIApplicationMain(argc, argv, delegate);
  // A failure reported by the application wins; the demo's own verdict counts only when status is
  // 0.
  return status != 0 ? status : delegate->exitCode;
}
