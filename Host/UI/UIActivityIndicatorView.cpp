// Activity indicators.
#include "Host/UI/UIActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Graphics/Context.h"

namespace UI {
namespace {

// Draws a ring of fading spokes and turns it with a repeating main run loop timer. The timer
// doubles as the animating flag: starting creates it, stopping drops it, and each tick moves the
// step on and asks for a redraw, which reads the step to choose the spokes' strengths.
double SideOf(UIActivityIndicatorViewStyle style) {
  return style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

}  // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(Rect(0, 0, SideOf(style), SideOf(style))), style_(style) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
  // Starts hidden because it starts stopped and hidesWhenStopped_ defaults to true.
  setHidden(true);
}

UIActivityIndicatorView::~UIActivityIndicatorView() {
  // The run loop's timer is ended here so that it does not go on ticking for a view that is gone.
  if (timer_) timer_->Invalidate();
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
  style_ = style;
  setNeedsDisplay();
}

Color UIActivityIndicatorView::color() const {
  if (color_) return *color_;
  return style_ == UIActivityIndicatorViewStyle::Gray ? Color::Gray(0.5) : Color::White();
}

void UIActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = color;
  setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While animating the view must stay visible, so the new setting then waits for stopAnimating.
  if (!isAnimating()) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
  // A second start keeps the running timer, so ticks never double up.
  if (timer_) return;
  setHidden(false);
  std::weak_ptr<UIResponder> weak = weak_from_this();
  // Fires every 1/12 s, one spoke a tick. The callback holds the view weakly, so the timer does
  // not keep it alive. The step is not reset on stopping, so a restart goes on from the same
  // spoke.
  timer_ = Dispatch::RunLoop::Main().ScheduleTimer(kTurnDuration / kSpokes, true, [weak](Dispatch::Timer&) {
    if (auto self = std::static_pointer_cast<UIActivityIndicatorView>(weak.lock())) {
      self->step_ = (self->step_ + 1) % kSpokes;
      self->setNeedsDisplay();
    }
  });
}

void UIActivityIndicatorView::stopAnimating() {
  if (!timer_) return;
  timer_->Invalidate();
  timer_.reset();
  if (hidesWhenStopped_) setHidden(true);
}

Size UIActivityIndicatorView::sizeThatFits(Size) const { return {SideOf(style_), SideOf(style_)}; }

void UIActivityIndicatorView::drawRect(Graphics::Context& context, const Rect&) {
  const Rect b = bounds();
  const double side = std::min(b.size.width, b.size.height);
  const Point centre{b.MidX(), b.MidY()};
  const double outer = side / 2, inner = side * 0.22, width = side * 0.09;
  const Color ink = color();
  context.SetLineWidth(width);
  context.SetLineCap(Graphics::LineCap::Round);
  for (int i = 0; i < kSpokes; ++i) {
    // The brightest spoke leads; those behind it fade.
    const int behind = (step_ - i + kSpokes) % kSpokes;
    // Fades evenly from 1 for the leading spoke to 0.25 for the one 11 behind. At step 0, spoke 11
    // is 1 behind and gets about 0.93.
    const double alpha = 1 - 0.75 * behind / double(kSpokes - 1);
    // The quarter turn back puts spoke 0 at the top; with y pointing down, growing angles run
    // clockwise.
    const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
    const Point direction{std::cos(angle), std::sin(angle)};
    context.SetStrokeColor(ink.WithAlpha(ink.alpha * alpha));
    context.BeginPath();
    context.MoveTo({centre.x + direction.x * inner, centre.y + direction.y * inner});
    // The round cap reaches half a line width past the end point, so the line stops short by that
    // much: at side 20 it ends at 9.1 and the cap at 10.
    context.AddLineTo({centre.x + direction.x * (outer - width / 2), centre.y + direction.y * (outer - width / 2)});
    context.StrokePath();
  }
}

}  // namespace UI
