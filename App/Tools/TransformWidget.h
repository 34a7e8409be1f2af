// The outline of a title's or picture's geometry over the preview: the object's quadrilateral, a
// dashed centre cross and, in style 1, a small circle at the centre, drawn in the style's colour
// over a wider translucent black stroke. It takes no touches.
#pragma once

#include "App/Editor/EditingToolViews.h"

namespace Tools {

class TransformWidget : public Editor::ITransformWidget {
 public:
  explicit TransformWidget(const UI::Rect& frame = UI::Rect());
  int style() const override { return style_; }
  void setStyle(int style) override;
  REZEngine::Bounds rezBounds() const override { return rezBounds_; }
  void setRezBounds(const REZEngine::Bounds& bounds) override;
  void drawRect(Graphics::Context& context, const UI::Rect& rect) override;

  // No infinite or NaN coordinate in the nine outline points; pivot, handle and orientation are
  // not drawn and not looked at.
  static bool areBoundsValid(const REZEngine::Bounds& bounds);
  // Points of the overlay r (only its size counts) at a share t between a and b, or at p moved by
  // o; each kept within twice the overlay's size (beyond: one size out; NaN or infinite: 0).
  static double CalcX(const UI::Rect& r, REZEngine::BoundsPoint a, REZEngine::BoundsPoint b, float t);
  static double CalcY(const UI::Rect& r, REZEngine::BoundsPoint a, REZEngine::BoundsPoint b, float t);
  static double CalcXOff(const UI::Rect& r, REZEngine::BoundsPoint p, float o);
  static double CalcYOff(const UI::Rect& r, REZEngine::BoundsPoint p, float o);

 private:
  int style_ = 0;
  REZEngine::Bounds rezBounds_;
};

}  // namespace Tools
