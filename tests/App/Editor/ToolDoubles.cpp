// The doubles of the editor's tools, plainly drawn.
#include "tests/App/Editor/ToolDoubles.h"

#include <algorithm>
#include <cmath>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIScreen.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UITouch.h"
#include "Platform/Log/PI_Log.h"

namespace EditorTest {
namespace {

using Shell::KivGlobals;
using Shell::KivStyle;

// An index the palette doesn't know comes out as mid grey, so a double still shows something and
// its callers needn't handle an empty result.
UI::Color StyleColor(int index) { return KivStyle::getKivColor(index).value_or(UI::Color::Gray(0.5)); }

std::shared_ptr<UI::UILabel> MakeLabel(double size, int color) {
  // A new label per call, with its font by point size and its colour by palette index. The caller
  // still has to add it to a view and give it a frame.
  auto label = std::make_shared<UI::UILabel>();
  label->setFont(KivStyle::getFontWithSize(size));
  label->setTextColor(StyleColor(color));
  return label;
}

// The share of the bar's width at a time between start and end.
double Fraction(Time time, Time start, Time end) {
  // The values are subtracted as they stand, with no rescaling, so all three times must share one
  // scale. Over 0 to 1200, a time of 300 gives 0.25 and 1500 is held at 1. An empty or reversed
  // range gives 0 instead of a division by zero.
  const double length = double(end.value - start.value);
  return length > 0 ? std::clamp(double(time.value - start.value) / length, 0.0, 1.0) : 0.0;
}

}  // namespace

// --- Overlays.

void PrecisionTrimControllerDouble::loadView() {
  auto view = std::make_shared<UI::UIView>();
  view->setBackgroundColor(StyleColor(5));
  view->setAccessibilityIdentifier("precision-trimmer");
  setView(view);
}

// --- Scrub and mark bar.

KivTrimmerDouble::KivTrimmerDouble() {
  setBackgroundColor(UI::Color::Black(0.4));
  setAccessibilityIdentifier("trimmer");
}

void KivTrimmerDouble::setCurrentTime(Time time) {
  currentTime_ = time;
  setNeedsDisplay();
}

void KivTrimmerDouble::setMarkInTime(Time time) {
  // A mark on the very end is moved back one step, so that the range it opens has some width: with
  // an end of 1200 and a step of 20 it is stored as 1180. The end held at this moment is the one
  // compared, so the end time is to be set before the mark.
  if (time.value == endTime_.value) time.value -= timeStep_;
  markInTime_ = time;
  setNeedsDisplay();
}

void KivTrimmerDouble::setMarkOutTime(Time time) {
  // The mirror of the rule for the mark in: a mark out at zero would close the range on itself, so
  // it is stored one step in, at 20 with the default step.
  if (time.value == 0) time.value = timeStep_;
  markOutTime_ = time;
  setNeedsDisplay();
}

void KivTrimmerDouble::setHideMarks(bool hide) {
  hideMarks_ = hide;
  setNeedsDisplay();
}

void KivTrimmerDouble::drawRect(Graphics::Context& context, const UI::Rect&) {
  const auto b = bounds();
  if (!hideMarks_) {
    const double in = Fraction(markInTime_, startTime_, endTime_) * b.size.width;
    const double out = Fraction(markOutTime_, startTime_, endTime_) * b.size.width;
    context.SetFillColor(UI::Color{0.95, 0.75, 0.2, 0.5});
    // The band is at least one point wide, so marks on the same spot still show. It stands 6
    // points clear of the top and bottom edges, which is where the height less 12 comes from.
    context.FillRect(UI::Rect(in, 6, std::max(1.0, out - in), b.size.height - 12));
  }
  context.SetFillColor(UI::Color::White());
  // Drawn after the band, so the playhead lies on top of it. The bar is 2 points wide and starts
  // one point left of the time's place, which centres it there.
  context.FillRect(UI::Rect(Fraction(currentTime_, startTime_, endTime_) * b.size.width - 1, 2, 2, b.size.height - 4));
}

void KivTrimmerDouble::follow(const UI::UITouch& touch) {
  const double width = bounds().size.width;
  // A bar that has not been laid out has no width, and the division below needs one.
  if (width <= 0) return;
  const double fraction = std::clamp(touch.locationInView(this).x / width, 0.0, 1.0);
  Time time = startTime_;
  // Over a range of 0 to 1210 a touch at the middle gives 605, and with a step of 20 the remainder
  // of 5 is taken off, leaving 600. Steps are counted from zero, not from the start time, and a
  // step of zero leaves the time as touched.
  time.value += int64_t(double(endTime_.value - startTime_.value) * fraction);
  if (timeStep_ > 0) time.value -= time.value % timeStep_;
  // The time is stored before the action goes out, so a handler that reads currentTime() gets the
  // new one.
  setCurrentTime(time);
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
}

bool KivTrimmerDouble::beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) {
  // The touch that starts a drag already moves the playhead, through the same path as the moves
  // that follow it, so a plain tap seeks too.
  UIControl::beginTrackingWithTouch(touch, event);
  follow(touch);
  return true;
}

bool KivTrimmerDouble::continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) {
  follow(touch);
  return true;
}

// --- Jog strip.

KivJogWheelDouble::KivJogWheelDouble() {
  setBackgroundColor(UI::Color::Gray(0.2, 0.8));
  setAccessibilityIdentifier("jog-wheel");
}

void KivJogWheelDouble::setCurrentTime(Time time) {
  currentTime_ = time;
  setNeedsDisplay();
}

void KivJogWheelDouble::drawRect(Graphics::Context& context, const UI::Rect&) {
  const auto b = bounds();
  // Notches that move with the time, one per frame step, 8 points apart.
  const double offset = timeStep_ > 0 ? std::fmod(double(currentTime_.value / timeStep_) * 8, 8.0) : 0;
  context.SetFillColor(UI::Color::Gray(0.7));
  for (double x = -offset; x < b.size.width; x += 8) context.FillRect(UI::Rect(x, 6, 1, b.size.height - 12));
  context.SetFillColor(UI::Color::White());
  // The fixed line at the middle of the strip, 2 points wide, drawn last so that no notch covers
  // it.
  context.FillRect(UI::Rect(b.size.width / 2 - 1, 0, 2, b.size.height));
}

bool KivJogWheelDouble::beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) {
  UIControl::beginTrackingWithTouch(touch, event);
  // Only the starting place is kept: unlike the trimmer, a touch without a drag changes no time
  // and sends no action.
  lastX_ = touch.locationInView(this).x;
  return true;
}

bool KivJogWheelDouble::continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) {
  const double x = touch.locationInView(this).x;
  // Dragging left moves the time forward. From 100 to 81 is 19 points, which makes 2 whole steps;
  // the start of the next measure then becomes 84, so the 3 points left over count towards the
  // next move.
  const int64_t steps = int64_t((lastX_ - x) / 8);
  // Below 8 points the last place is kept as it was, so that a slow drag adds up instead of being
  // lost.
  if (steps == 0) return true;
  lastX_ -= double(steps) * 8;
  Time time = currentTime_;
  // The upper bound is raised to the start where the end lies before it, because std::clamp
  // requires its bounds in order.
  time.value = std::clamp(time.value + steps * timeStep_, startTime_.value, std::max(startTime_.value, endTime_.value));
  setCurrentTime(time);
  sendActionsForControlEvents(UI::UIControlEventValueChanged);
  return true;
}

// --- Tip view, indicator, transform overlay.

QuickGuideViewDouble::QuickGuideViewDouble() {
  setUserInteractionEnabled(false);
  label_ = MakeLabel(16, 8);
  label_->setTextAlignment(UI::NSTextAlignment::Center);
  label_->setNumberOfLines(0);
  label_->setAccessibilityIdentifier("quick-guide");
}

void QuickGuideViewDouble::setText(const std::string& text) {
  // Added on first use: a view cannot take subviews while it is being made.
  if (!label_->superview()) addSubview(label_);
  label_->setText(text);
  // The label has no frame of its own until layoutSubviews() insets it by 16 points, so a first
  // text needs this to be seen.
  setNeedsLayout();
}
std::string QuickGuideViewDouble::text() const { return label_->text(); }
void QuickGuideViewDouble::layoutSubviews() { label_->setFrame(bounds().Inset(16, 16)); }

void ActionIndicatorViewDouble::animateWithType(int type) {
  // Recorded before the fade begins, so a test can read the flash at once, without waiting for the
  // animation. Repeats of one type are kept as separate entries.
  flashes_.push_back(type);
  setBackgroundColor(UI::Color::White(0.3));
  // The fade before left the view at alpha 0; without this a second flash would not be seen.
  setAlpha(1);
  // The animation holds the view weakly, so a view let go during the fade isn't kept alive by it.
  std::weak_ptr<UI::UIView> weak = sharedView();
  UI::UIView::animateWithDuration(0.3, [weak] {
    if (auto view = weak.lock()) view->setAlpha(0);
  });
}

TransformWidgetDouble::TransformWidgetDouble() {
  setUserInteractionEnabled(false);
  setAccessibilityIdentifier("transform-overlay");
}

void TransformWidgetDouble::setStyle(int style) {
  if (style == style_) return;
  style_ = style;
  setNeedsDisplay();
}

void TransformWidgetDouble::setRezBounds(const REZEngine::Bounds& bounds) {
  const auto finite = [](const REZEngine::BoundsPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  // One corner that is not a finite number rejects the whole set: the last good outline stays and
  // no redraw is asked for, so drawRect() doesn't meet such a value.
  if (!finite(bounds.leftTop) || !finite(bounds.rightTop) || !finite(bounds.leftBottom) || !finite(bounds.rightBottom))
    return;
  bounds_ = bounds;
  setNeedsDisplay();
}

void TransformWidgetDouble::drawRect(Graphics::Context& context, const UI::Rect&) {
  // Style 0, which a new overlay has, draws no outline at all.
  if (style_ == 0) return;
  const auto size = bounds().size;
  // Corners are fractions of the view's size: (0.5, 0.25) in a view of 400 by 200 lands at (200,
  // 50).
  const auto at = [&](const REZEngine::BoundsPoint& p) { return Graphics::Point{p.x * size.width, p.y * size.height}; };
  UI::Color color = style_ == 2 ? UI::Color{0.2, 0.4, 1.0, 0.5}
                  : style_ == 3 ? UI::Color{0.2, 0.9, 0.3, 0.5}
                  : style_ == 4 ? UI::Color{1.0, 0.2, 0.2, 0.5}
                                : UI::Color::White(0.5);
  context.SetStrokeColor(color);
  context.SetLineWidth(2);
  context.BeginPath();
  // The corners are taken in turn round the edge. Going from the right top straight to the left
  // bottom would draw a crossed shape instead of an outline.
  context.MoveTo(at(bounds_.leftTop));
  context.AddLineTo(at(bounds_.rightTop));
  context.AddLineTo(at(bounds_.rightBottom));
  context.AddLineTo(at(bounds_.leftBottom));
  context.ClosePath();
  context.StrokePath();
}

VoiceoverIndicatorViewDouble::VoiceoverIndicatorViewDouble() {
  setBackgroundColor(UI::Color{0.85, 0.15, 0.15, 0.6});
  setUserInteractionEnabled(false);
}

void UseToolDoubles() {
  // Each factory makes a new double per call, so marks, flashes and styles don't pass from one
  // editor to the next. Call this before the code under test asks for its tools.
  Editor::SetPrecisionTrimControllerFactory([] { return std::make_shared<PrecisionTrimControllerDouble>(); });
  Editor::SetTrimmerFactory([] { return std::make_shared<KivTrimmerDouble>(); });
  Editor::SetJogWheelFactory([] { return std::make_shared<KivJogWheelDouble>(); });
  Editor::SetQuickGuideViewFactory([] { return std::make_shared<QuickGuideViewDouble>(); });
  Editor::SetActionIndicatorViewFactory([] { return std::make_shared<ActionIndicatorViewDouble>(); });
  Editor::SetTransformWidgetFactory([] { return std::make_shared<TransformWidgetDouble>(); });
  Editor::SetVoiceoverIndicatorViewFactory([] { return std::make_shared<VoiceoverIndicatorViewDouble>(); });
}

}  // namespace EditorTest
