// The toolkit under test: a launched application with one shown window on a headless screen of a
// chosen profile, virtual time, touches injected at points or on views found by accessibility
// label or identifier, the main queue run until idle, and snapshots compared with golden PNGs.
// One harness at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Host/Dispatch/Clock.h"
#include "Host/Graphics/Image.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UIWindow.h"

namespace UI {

class TestHarness {
 public:
  // A tablet screen of 1024 x 768 points at scale 1 unless told otherwise.
  explicit TestHarness(const ScreenProfile& profile = ScreenProfile());
  ~TestHarness();
  TestHarness(const TestHarness&) = delete;
  TestHarness& operator=(const TestHarness&) = delete;

  static ScreenProfile Profile(Foundation::UserInterfaceIdiom idiom, bool portrait, double scale = 1);

  const std::shared_ptr<UIWindow>& window() const { return window_; }
  // Adds a view to the window.
  void show(const std::shared_ptr<UIView>& view);

  // --- Time. Both end with the main queue idle and the window's update pass done.
  void runUntilIdle();
  // Moves virtual time on, firing timers and delayed work in order at their own times.
  void advance(double seconds);
  double now() const { return Dispatch::Now(); }

  // --- Touches, in window coordinates; `finger` tells fingers apart.
  void touchDown(Point point, uint64_t finger = 1);
  void touchMove(Point point, uint64_t finger = 1);
  void touchUp(Point point, uint64_t finger = 1);
  void touchCancel(uint64_t finger = 1);
  // Several fingers' news as one event.
  void touches(const std::vector<TouchChange>& changes);
  // Down, 0.05 s, up.
  void tap(Point point, uint64_t finger = 1);
  // Down at `from`, `steps` moves over `duration` seconds, up at `to`.
  void drag(Point from, Point to, int steps = 10, double duration = 0.2, uint64_t finger = 1);

  // --- Views. The first shown view (not hidden, in the window) with the label or identifier.
  std::shared_ptr<UIView> viewWithAccessibilityLabel(std::string_view label) const;
  std::shared_ptr<UIView> viewWithAccessibilityIdentifier(std::string_view identifier) const;
  // The centre of the view's bounds in window coordinates.
  Point centerOf(const UIView& view) const;
  // Tap the centre of the shown view with that label or identifier; false when there is none.
  bool tapAccessibilityLabel(std::string_view label);
  bool tapAccessibilityIdentifier(std::string_view identifier);

 // --- Snapshots, composited headless at the screen's scale; empty without GL ES 2.
  Graphics::Image snapshot() const;
  // The view in its own bounds (its position and transform left out).
  Graphics::Image snapshot(UIView& view) const;
  // Writes the image as PNG; false when it cannot.
  static bool writePNG(const Graphics::Image& image, const std::string& path);
  // Compares with the PNG at `path`: passes when at most `maxBadPixels` pixels differ by more
  // than `tolerance` in some channel. With TARNWICK_UPDATE_GOLDEN=1 in the environment it writes
  // the file instead. An empty answer passes; otherwise it says what differs.
  static std::string compareWithGolden(const Graphics::Image& image, const std::string& path, int tolerance,
                                       int maxBadPixels);

 private:
  Dispatch::VirtualClock clock_;
  std::shared_ptr<UIWindow> window_;
};

}  // namespace UI
