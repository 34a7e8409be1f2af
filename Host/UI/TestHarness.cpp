// The test harness: headless screen, virtual clock, injected touches.
#include "Host/UI/TestHarness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/ImageDifference.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/Compositor.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIGestureRecognizer.h"

namespace UI {

ScreenProfile TestHarness::Profile(Foundation::UserInterfaceIdiom idiom, bool portrait, double scale) {
  // The orientation is told by the shape alone, 3 wide by 4 high or the reverse. The scale asked
  // for then replaces the one the profile came with.
  ScreenProfile profile = UIScreen::ProfileForWindow(idiom, portrait ? Size{3, 4} : Size{4, 3}, 1);
  profile.scale = scale;
  return profile;
}

// The screen and the application are shared by the whole process, so each harness sets them up
// again. The profile comes before the launch and the window, so both start on the test's screen,
// and the last call lets the work they posted finish.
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
  // Recognisers first, quietly: their plain actions reach into the test's own state, which may
  // be gone by now (targets are held weakly and stop by themselves). Then the fingers still down
  // are cancelled in the views.
  for (const auto& view : window_->findViews([](const UIView&) { return true; })) {
    // A copy of the list, because the loop removes recognisers from the view while it goes through
    // them.
    const auto recognizers = view->gestureRecognizers();
    for (const auto& recognizer : recognizers) {
      recognizer->removeTarget(nullptr);
      view->removeGestureRecognizer(recognizer);
    }
  }
  window_->cancelAllTouches(now());
  // What the cancelling posted runs now, while the window still exists, and is not left on the
  // main loop for the next harness.
  Dispatch::RunLoop::Main().RunUntilIdle();
}

void TestHarness::show(const std::shared_ptr<UIView>& view) { window_->addSubview(view); }

void TestHarness::runUntilIdle() { Dispatch::RunLoop::Main().RunUntilIdle(); }

// The second run finishes what was posted at the end of the time span.
void TestHarness::advance(double seconds) {
  Dispatch::RunLoop::Main().RunFor(seconds);
  runUntilIdle();
}

void TestHarness::touches(const std::vector<TouchChange>& changes) {
  // Touches arrive in a turn of their own, after what was asked before them.
  runUntilIdle();
  window_->handleTouchChanges(changes, now());
  // The loop is drained again so that a test can check the outcome as soon as the call returns.
  runUntilIdle();
}

void TestHarness::touchDown(Point p, uint64_t finger) { touches({{finger, UITouchPhase::Began, p}}); }
void TestHarness::touchMove(Point p, uint64_t finger) { touches({{finger, UITouchPhase::Moved, p}}); }
void TestHarness::touchUp(Point p, uint64_t finger) { touches({{finger, UITouchPhase::Ended, p}}); }

// Cancels at the touch's own last place, so the caller needs no point. A finger that is not down
// is ignored.
void TestHarness::touchCancel(uint64_t finger) {
  for (const auto& touch : window_->activeTouches()) {
    if (touch->identifier() == finger) {
      touches({{finger, UITouchPhase::Cancelled, touch->locationInView(nullptr)}});
      // Leaving at once matters: handling the cancellation may change the touches this loop is
      // going through.
      return;
    }
  }
}

// The finger stays down for 0.05 seconds of the loop's time, so the touch has a duration.
void TestHarness::tap(Point p, uint64_t finger) {
  touchDown(p, finger);
  advance(0.05);
  touchUp(p, finger);
}

// Time passes before each move: from (0, 0) to (100, 0) in 4 steps over 0.2 seconds, the moves are
// at 25, 50, 75 and 100, each 0.05 seconds after the last. The finger lifts at the end point
// without a further wait.
void TestHarness::drag(Point from, Point to, int steps, double duration, uint64_t finger) {
  touchDown(from, finger);
  // Zero or negative steps count as one, which also keeps the divisions below valid.
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    advance(duration / steps);
    const double t = double(i) / steps;
    touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, finger);
  }
  touchUp(to, finger);
}

// Hidden views are passed over. When several match, the first one findViews() lists is taken; null
// means none did.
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

// Taken from the bounds with their origin, then converted to the window, the coordinates touches
// are given in. Bounds at (0, 50) of size 100 by 40 have their centre at (50, 70).
Point TestHarness::centerOf(const UIView& view) const {
  const Rect b = view.bounds();
  return view.convertPointToView({b.MidX(), b.MidY()}, nullptr);
}

// True tells that a visible view was found and its centre tapped, not that this view took the tap.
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

Graphics::Image TestHarness::snapshot() const {
  Compositor* compositor = Compositor::shared();
  // Without a compositor the image is empty.
  return compositor ? compositor->snapshot(*window_) : Graphics::Image();
}

Graphics::Image TestHarness::snapshot(UIView& view) const {
  Compositor* compositor = Compositor::shared();
  return compositor ? compositor->snapshot(view) : Graphics::Image();
}

bool TestHarness::writePNG(const Graphics::Image& image, const std::string& path) {
  return Graphics::WritePNGFile(image, path);
}

// An empty result means the image passed; otherwise it is the message to show.
std::string TestHarness::compareWithGolden(const Graphics::Image& image, const std::string& path, int tolerance,
                                           int maxBadPixels) {
  // Checked before the update below, so a missing snapshot cannot overwrite a golden image.
  if (!image) return "no snapshot to compare with " + path;
  const char* update = std::getenv("TARNWICK_UPDATE_GOLDEN");
  // In this mode nothing is compared: the snapshot becomes the golden image, and only a failed
  // write is reported.
  if (update && std::string(update) == "1") return writePNG(image, path) ? "" : "cannot write " + path;
  const Graphics::DecodedImage golden = Graphics::LoadImageFile(path);
  if (!golden) return "no golden image " + path + ": " + golden.error;
  const Graphics::Image& want = golden.image;
  // Sizes are compared in pixels, and a mismatch ends here because the count below needs images of
  // equal size.
  if (want.PixelWidth() != image.PixelWidth() || want.PixelHeight() != image.PixelHeight()) {
    return "the snapshot is " + std::to_string(image.PixelWidth()) + "x" + std::to_string(image.PixelHeight()) +
           ", the golden image " + std::to_string(want.PixelWidth()) + "x" + std::to_string(want.PixelHeight());
  }
  const Graphics::ImageDifference difference = Graphics::CompareImages(image, want, tolerance);
  const int bad = difference.badPixels, worst = difference.worst;
  // The limit is inclusive: with 10 allowed, 10 bad pixels pass and 11 fail.
  if (bad <= maxBadPixels) return "";
  std::ostringstream out;
  out << bad << " pixels differ by more than " << tolerance << " from " << path << " (at most " << maxBadPixels
      << " may; the worst by " << worst << ")";
  return out.str();
}

}  // namespace UI
