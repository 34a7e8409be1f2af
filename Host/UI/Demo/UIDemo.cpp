// A window of the toolkit's views, to try it by hand: a turned view, a faded one with a child, a
// rounded one with a border and a shadow, a clipped child, and a button that counts its taps.
// Not part of the app. With --smoke it taps the button itself through SDL's event queue, checks
// that the tap was answered on screen, and ends: 0 when it was.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIApplicationMain.h"
#include "Host/UI/UIWindow.h"

using namespace UI;

namespace {

const Color kIdle{0.2, 0.45, 0.9, 1};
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
    if (!bounds().Contains(touches.front()->locationInView(this))) return;
    ++taps;
    setBackgroundColor(taps % 2 ? kPressed : kIdle);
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
  int exitCode = 0;

  bool didFinishLaunchingWithOptions(UIApplication&, const LaunchOptions&) override {
    window_ = std::make_shared<UIWindow>();
    window_->setBackgroundColor(Color::Gray(0.93));
    auto root = std::make_shared<UIView>(window_->bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    window_->addSubview(root);
    buildTree(*root);
    window_->makeKeyAndVisible();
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

  // Clicks the button's centre through SDL, as a user's mouse would.
  void tapButton() {
    const Point centre = button_->convertPointToView({button_->bounds().MidX(), button_->bounds().MidY()}, nullptr);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = int(centre.x);
      event.button.y = int(centre.y);
      SDL_PushEvent(&event);
    }
    Dispatch::RunLoop::Main().PerformAfterDelay(0.5, [this] { check(); });
  }

  void check() {
    const Point centre = button_->convertPointToView({button_->bounds().MidX(), 4}, nullptr);
    Graphics::Image shown;
    if (Compositor* compositor = Compositor::existing()) shown = compositor->snapshot(*window_);
    const double scale = shown ? shown.Scale() : 1;
    const uint32_t pixel = shown.PixelAt(int(centre.x * scale), int(centre.y * scale));
    const int green = int((pixel >> 8) & 0xFF), blue = int(pixel & 0xFF);
    const bool answered = button_->taps == 1 && green > blue;
    std::fprintf(stderr, "ui demo: %d tap(s), button pixel %08x: %s\n", button_->taps, pixel,
                 answered ? "answered" : "NOT answered");
    exitCode = answered ? 0 : 1;
    UIApplication::shared().terminate();
  }

  bool smoke_;
  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<TapButton> button_;
};

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  for (int i = 1; i < argc; ++i) smoke = smoke || std::strcmp(argv[i], "--smoke") == 0;
  auto delegate = std::make_shared<DemoDelegate>(smoke);
  const int status = UIApplicationMain(argc, argv, delegate);
  return status != 0 ? status : delegate->exitCode;
}
