// A scroll view: a window onto content larger than itself. The content offset is the bounds'
// origin; a finger drags it (with a rubber band past the edges when it bounces), a flick carries
// on decelerating, and two fingers zoom the delegate's view between the scale limits. The
// delegate hears of each step in the platform's order.
#pragma once

#include <memory>

#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UIPinchGestureRecognizer.h"
#include "Host/UI/UIView.h"

namespace Dispatch {
class Timer;
}

namespace UI {

class UIScrollView;

// Held weakly. Drags: willBeginDragging, didScroll…, willEndDragging, didEndDragging(decelerate),
// then, when it decelerates, willBeginDecelerating, didScroll…, didEndDecelerating. An animated
// offset: didScroll…, didEndScrollingAnimation. Zooms: willBeginZooming, didZoom…, didEndZooming.
class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(UIScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) {}
  // `targetContentOffset` is where deceleration will stop; the delegate may move it.
  virtual void scrollViewWillEndDragging(UIScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
  virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool decelerate) {}
  virtual void scrollViewWillBeginDecelerating(UIScrollView& scrollView) {}
  virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) {}
  virtual void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) {}
  virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) { return nullptr; }
  virtual void scrollViewWillBeginZooming(UIScrollView& scrollView, UIView* view) {}
  virtual void scrollViewDidZoom(UIScrollView& scrollView) {}
  virtual void scrollViewDidEndZooming(UIScrollView& scrollView, UIView* view, double scale) {}
};

// Points a second lost per millisecond of deceleration.
inline constexpr double UIScrollViewDecelerationRateNormal = 0.998;
inline constexpr double UIScrollViewDecelerationRateFast = 0.99;

class UIScrollView : public UIView {
 public:
  explicit UIScrollView(const Rect& frame = Rect());
  ~UIScrollView() override;

  std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate);

  // --- Content.
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  // Stops a deceleration or an animated scroll; animated, it travels there in 0.3 s.
  void setContentOffset(Point offset, bool animated = false);
  const EdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
  // The offsets the content may rest at.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls the least that shows the rectangle (content coordinates).
  void scrollRectToVisible(const Rect& rect, bool animated);

  // --- Behaviour.
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate) { decelerationRate_ = std::clamp(rate, 0.5, 0.9999); }
  // Kept for the screens that set them: touches reach the content at once and a drag that
  // begins cancels them.
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool cancels);
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }

  // --- Indicators: thin bars shown while the content moves.
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows);
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows);
  void flashScrollIndicators();
  // The bars (tests look at them); hidden when not shown.
  const std::shared_ptr<UIView>& verticalScrollIndicator() const { return verticalIndicator_; }
  const std::shared_ptr<UIView>& horizontalScrollIndicator() const { return horizontalIndicator_; }

  // --- State.
  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isZooming() const { return zooming_; }
  bool isZoomBouncing() const { return zoomBouncing_; }

  // --- Zooming: the delegate's view for zooming is scaled; zooming needs max above min.
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale);
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale);
  bool bouncesZoom() const { return bouncesZoom_; }
  void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }

  const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
  const std::shared_ptr<UIPinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }

  void layoutSubviews() override;
  // Subclasses that override it call it: the scroll view's recognisers attach here.
  void didMoveToWindow() override;

  // How long an animated offset or zoom takes.
  static constexpr double kAnimationDuration = 0.3;
  // Slower than this (points a second) a released drag does not decelerate.
  static constexpr double kMinimumDecelerationVelocity = 50;

 protected:
  // Told after every change of the offset; subclasses lay out the content they show.
  virtual void contentOffsetDidChange() {}

 private:
  enum class Motion { None, Decelerating, Animating, Zooming };
  void handlePan(UIPanGestureRecognizer& pan);
  void handlePinch(UIPinchGestureRecognizer& pinch);
  void applyOffset(Point offset);
  Point clampedOffset(Point offset) const;
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;
  // Moves the offset to `target` along a decelerating (or ease-out) curve over `duration`.
  void startMotion(Motion motion, Point target, double duration, double zoomTarget = 0);
  void stepMotion();
  void stopMotion();
  void finishMotion();
  void updateIndicators();
  void hideIndicatorsLater();
  void applyZoom(double scale, Point anchorInSelf);
  std::shared_ptr<UIView> zoomView();
  void updatePinchEnabled();

  std::weak_ptr<UIScrollViewDelegate> delegate_;
  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool pagingEnabled_ = false;
  double decelerationRate_ = UIScrollViewDecelerationRateNormal;
  bool delaysContentTouches_ = true;
  bool canCancelContentTouches_ = true;
  bool scrollsToTop_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  std::shared_ptr<UIView> verticalIndicator_;
  std::shared_ptr<UIView> horizontalIndicator_;
  uint64_t indicatorGeneration_ = 0;

  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool zooming_ = false;
  bool zoomBouncing_ = false;
  Point dragStartOffset_;

  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  bool bouncesZoom_ = true;
  double pinchStartScale_ = 1;
  Point pinchAnchorContent_;  // the content point under the fingers, unscaled

  Motion motion_ = Motion::None;
  Point motionFrom_, motionTo_;
  double zoomFrom_ = 1, zoomTo_ = 1;
  double motionStart_ = 0, motionDuration_ = 0;
  std::shared_ptr<Dispatch::Timer> timer_;

  std::shared_ptr<UIPanGestureRecognizer> pan_;
  std::shared_ptr<UIPinchGestureRecognizer> pinch_;
};

}  // namespace UI
