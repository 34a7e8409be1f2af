// The test harness: headless screen, virtual clock, injected touches.
#include "Host/UI/TestHarness.h"

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIApplication.h"

namespace UI {

ScreenProfile TestHarness::Profile(Foundation::UserInterfaceIdiom idiom, bool portrait, double scale) {
  ScreenProfile profile = UIScreen::ProfileForWindow(idiom, portrait ? Size{3, 4} : Size{4, 3}, 1);
  profile.scale = scale;
  return profile;
}

TestHarness::TestHarness(const ScreenProfile& profile) {
  UIScreen::mainScreen().setProfile(profile);
  UIApplication& app = UIApplication::shared();
  app.setHostFocused(true);
  app.setHostMinimized(false);
  app.finishLaunching();
  window_ = std::make_shared<UIWindow>();
  window_->makeKeyAndVisible();
  runUntilIdle();
}

TestHarness::~TestHarness() {
  window_->cancelAllTouches(now());
  Dispatch::RunLoop::Main().RunUntilIdle();
}

void TestHarness::show(const std::shared_ptr<UIView>& view) { window_->addSubview(view); }

void TestHarness::runUntilIdle() { Dispatch::RunLoop::Main().RunUntilIdle(); }

void TestHarness::advance(double seconds) {
  Dispatch::RunLoop::Main().RunFor(seconds);
  runUntilIdle();
}

void TestHarness::touches(const std::vector<TouchChange>& changes) {
  // Touches arrive in a turn of their own, after what was asked before them.
  runUntilIdle();
  window_->handleTouchChanges(changes, now());
  runUntilIdle();
}

void TestHarness::touchDown(Point p, uint64_t finger) { touches({{finger, UITouchPhase::Began, p}}); }
void TestHarness::touchMove(Point p, uint64_t finger) { touches({{finger, UITouchPhase::Moved, p}}); }
void TestHarness::touchUp(Point p, uint64_t finger) { touches({{finger, UITouchPhase::Ended, p}}); }

void TestHarness::touchCancel(uint64_t finger) {
  for (const auto& touch : window_->activeTouches()) {
    if (touch->identifier() == finger) {
      touches({{finger, UITouchPhase::Cancelled, touch->locationInView(nullptr)}});
      return;
    }
  }
}

void TestHarness::tap(Point p, uint64_t finger) {
  touchDown(p, finger);
  advance(0.05);
  touchUp(p, finger);
}

void TestHarness::drag(Point from, Point to, int steps, double duration, uint64_t finger) {
  touchDown(from, finger);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    advance(duration / steps);
    const double t = double(i) / steps;
    touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, finger);
  }
  touchUp(to, finger);
}

std::shared_ptr<UIView> TestHarness::viewWithAccessibilityLabel(std::string_view label) const {
  auto found = window_->findViews(
      [label](const UIView& v) { return v.accessibilityLabel() == label && v.isVisibleInWindow(); });
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> TestHarness::viewWithAccessibilityIdentifier(std::string_view identifier) const {
  auto found = window_->findViews(
      [identifier](const UIView& v) { return v.accessibilityIdentifier() == identifier && v.isVisibleInWindow(); });
  return found.empty() ? nullptr : found.front();
}

Point TestHarness::centerOf(const UIView& view) const {
  const Rect b = view.bounds();
  return view.convertPointToView({b.MidX(), b.MidY()}, nullptr);
}

bool TestHarness::tapAccessibilityLabel(std::string_view label) {
  auto view = viewWithAccessibilityLabel(label);
  if (!view) return false;
  tap(centerOf(*view));
  return true;
}

bool TestHarness::tapAccessibilityIdentifier(std::string_view identifier) {
  auto view = viewWithAccessibilityIdentifier(identifier);
  if (!view) return false;
  tap(centerOf(*view));
  return true;
}

}  // namespace UI
