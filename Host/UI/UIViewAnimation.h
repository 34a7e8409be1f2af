// The vocabulary of block animations: options (in the platform's numbering), timing curves, the
// completion block and the values a view shows on screen while it is animated.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Host/UI/Geometry.h"

namespace UI {

using UIViewAnimationOptions = uint32_t;

enum : UIViewAnimationOptions {
  // Animated views take touches; without it they are left out of hit testing until the end.
  UIViewAnimationOptionAllowUserInteraction = 1 << 1,
  // Start from what the screen shows now rather than from the value before the change.
  UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
  // A nested block keeps its own duration and delay, or its own curve, instead of its parent's.
  UIViewAnimationOptionOverrideInheritedDuration = 1 << 5,
  UIViewAnimationOptionOverrideInheritedCurve = 1 << 6,

  UIViewAnimationOptionCurveEaseInOut = 0 << 16,
  UIViewAnimationOptionCurveEaseIn = 1 << 16,
  UIViewAnimationOptionCurveEaseOut = 2 << 16,
  UIViewAnimationOptionCurveLinear = 3 << 16,

  UIViewAnimationOptionTransitionNone = 0 << 20,
  UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
  UIViewAnimationOptionTransitionFlipFromRight = 2 << 20,
  UIViewAnimationOptionTransitionCrossDissolve = 5 << 20,
  UIViewAnimationOptionTransitionFlipFromTop = 6 << 20,
  UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20,
};

enum class UIViewAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

// The curve's share of the way at `fraction` (0 to 1) of the time.
double UIViewAnimationCurveValue(UIViewAnimationCurve curve, double fraction);

// Runs once when every change of its block has arrived (finished true) or when one of them was
// replaced by a later animation of the same property first (finished false).
using UIViewAnimationCompletion = std::function<void(bool finished)>;

// What a view shows on screen: its model values, or where its animations have taken them.
struct UIViewPresentation {
  Point center;
  Rect bounds;
  AffineTransform transform;
  double alpha = 1;
  std::optional<Color> backgroundColor;
};

}  // namespace UI
