// The view's block-animation calls, served by the animator.
#include "Host/UI/UIView.h"
#include "Host/UI/UIViewAnimator.h"

namespace UI {

// Forwards the view's animation calls to the one shared UIViewAnimator and keeps no state here.
// The short form passes zero delay and options: ease-in-out, no touches meanwhile, and a start
// from the value before the change.
void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 UIViewAnimationCompletion completion) {
  UIViewAnimator::shared().animate(duration, 0, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions options,
                                 const std::function<void()>& animations, UIViewAnimationCompletion completion) {
  UIViewAnimator::shared().animate(duration, delay, options, animations, std::move(completion));
}

// Without a superview for `from` nothing is animated, and the completion is still posted with
// true.
void UIView::transitionFromView(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to, double duration,
                                UIViewAnimationOptions options, UIViewAnimationCompletion completion) {
  UIViewAnimator::shared().transition(from, to, duration, options, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
  UIViewAnimator::shared().performWithoutAnimation(actions);
}

bool UIView::areAnimationsEnabled() { return UIViewAnimator::shared().animationsEnabled(); }

void UIView::setAnimationsEnabled(bool enabled) { UIViewAnimator::shared().setAnimationsEnabled(enabled); }

// Computed afresh at each call; with nothing running on this view it equals the model values.
UIViewPresentation UIView::presentation() const { return UIViewAnimator::shared().presentation(*this); }

}  // namespace UI
