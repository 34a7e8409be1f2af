// Segmented controls: segments, selection and drawing.
#include "Host/UI/UISegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Keeps a row of equally wide segments and draws them all in one pass, without subviews. Edits to
// the segments or the selection adjust the stored indexes and ask for a redraw. A touch is held as
// a pressed segment and becomes the selection only if it lifts on that same segment, which is when
// the value-changed event goes out. Hit testing and drawing share one geometry function, so the
// segment that lights up is the one under the finger.
constexpr double kCornerRadius = 4;
constexpr double kLineWidth = 1;
constexpr double kTitlePadding = 12;
const Graphics::Font kDefaultFont{"HelveticaNeue", 13};

}  // namespace

UISegmentedControl::UISegmentedControl(const Rect& frame) : UIControl(frame) {
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
}

// The frame is sized only after the segments exist, because the fitting width depends on their
// number and the widest title. Segments added later leave the frame alone, so the existing ones
// get narrower.
UISegmentedControl::UISegmentedControl(const std::vector<std::string>& titles) : UISegmentedControl(Rect()) {
  for (const auto& title : titles) segments_.push_back({title, {}, true});
  setFrame(Rect(Point{}, sizeThatFits({})));
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, size_t index, bool) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + long(index), {title, {}, true});
  // Keeps the same segment selected when one is put before it or in its place: with 1 selected,
  // inserting at 1 moves the selection to 2. With no selection the value is -1, below any index,
  // and stays put.
  if (selected_ >= long(index)) ++selected_;
  setNeedsDisplay();
}

void UISegmentedControl::insertSegmentWithImage(const UIImage& image, size_t index, bool) {
  index = std::min(index, segments_.size());
  segments_.insert(segments_.begin() + long(index), {{}, image, true});
  if (selected_ >= long(index)) ++selected_;
  setNeedsDisplay();
}

void UISegmentedControl::removeSegmentAtIndex(size_t index, bool) {
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + long(index));
  // Removing the selected segment leaves no selection instead of passing it to a neighbour.
  // Removing an earlier one shifts the index: with 2 selected, removing 0 gives 1. No event is
  // sent either way.
  if (selected_ == long(index))
    selected_ = UISegmentedControlNoSegment;
  else if (selected_ > long(index))
    --selected_;
  setNeedsDisplay();
}

void UISegmentedControl::removeAllSegments() {
  segments_.clear();
  selected_ = UISegmentedControlNoSegment;
  setNeedsDisplay();
}

std::string UISegmentedControl::titleForSegmentAtIndex(size_t index) const {
  return index < segments_.size() ? segments_[index].title : std::string();
}

void UISegmentedControl::setTitle(const std::string& title, size_t index) {
  if (index >= segments_.size()) return;
  // Replaces the whole segment, so a picture set earlier is dropped; only the enabled flag carries
  // over.
  segments_[index] = {title, {}, segments_[index].enabled};
  setNeedsDisplay();
}

UIImage UISegmentedControl::imageForSegmentAtIndex(size_t index) const {
  return index < segments_.size() ? segments_[index].image : UIImage();
}

void UISegmentedControl::setImage(const UIImage& image, size_t index) {
  if (index >= segments_.size()) return;
  segments_[index] = {{}, image, segments_[index].enabled};
  setNeedsDisplay();
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(size_t index) const {
  return index < segments_.size() && segments_[index].enabled;
}

void UISegmentedControl::setEnabled(bool enabled, size_t index) {
  if (index >= segments_.size()) return;
  // Affects touches and fading only; a segment that is already selected stays selected.
  segments_[index].enabled = enabled;
  setNeedsDisplay();
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
  // An index out of range clears the selection instead of being clamped to the nearest segment.
  if (index < 0 || index >= long(segments_.size())) index = UISegmentedControlNoSegment;
  if (index == selected_) return;
  selected_ = index;
  setNeedsDisplay();
}

void UISegmentedControl::setTitleTextAttributes(const UISegmentTitleAttributes& attributes, UIControlState state) {
  attributes_[state] = attributes;
  setNeedsDisplay();
}

// Looks up exactly this state and returns empty attributes when none were set. Falling back from
// selected to normal is left to drawRect, which does it separately for font and colour.
UISegmentTitleAttributes UISegmentedControl::titleTextAttributesForState(UIControlState state) const {
  auto it = attributes_.find(state);
  return it == attributes_.end() ? UISegmentTitleAttributes{} : it->second;
}

// --- Geometry

Rect UISegmentedControl::segmentRect(size_t index) const {
  const Rect b = bounds();
  const double width = segments_.empty() ? 0 : b.size.width / double(segments_.size());
  return Rect(b.MinX() + width * double(index), b.MinY(), width, b.size.height);
}

long UISegmentedControl::segmentAt(Point p) const {
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (segmentRect(i).Contains(p)) return long(i);
  }
  return UISegmentedControlNoSegment;
}

Size UISegmentedControl::sizeThatFits(Size) const {
  const Graphics::Font font = titleTextAttributesForState(UIControlStateNormal).font.value_or(kDefaultFont);
  double widest = 0;
  for (const Segment& segment : segments_) {
    // A picture counts with its own width in points, a title with its width in the normal state's
    // font.
    const double width =
        segment.image ? segment.image.PointSize().width : Graphics::MeasureText(segment.title, font).width;
    widest = std::max(widest, width);
  }
  // Each segment gets the widest one's width, since segments are drawn equally wide. With two
  // segments and a widest title of 40.3, (40.3 + 24) * 2 = 128.6, rounded up to 129.
  return {std::ceil((widest + 2 * kTitlePadding) * double(segments_.size())), kHeight};
}

// --- Tracking

bool UISegmentedControl::beginTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  pressed_ = segmentAt(touch.locationInView(this));
  // A disabled segment counts as no segment, so tracking is refused for it. The sign is tested
  // first because -1 cannot be used as an index.
  if (pressed_ >= 0 && !segments_[size_t(pressed_)].enabled) pressed_ = UISegmentedControlNoSegment;
  setNeedsDisplay();
  return pressed_ >= 0;
}

bool UISegmentedControl::continueTrackingWithTouch(const UITouch& touch, const UIEvent*) {
  // Sliding onto another segment does not move the press; the finger is either over the segment it
  // started on or not. A redraw is asked for only when that differs from the current highlight.
  const bool over = segmentAt(touch.locationInView(this)) == pressed_;
  if (over != isHighlighted()) setNeedsDisplay();
  return true;
}

void UISegmentedControl::endTrackingWithTouch(const UITouch* touch, const UIEvent*) {
  // The pressed segment is copied first, as the field is cleared on each way out, including a lift
  // elsewhere or a missing touch.
  const long segment = pressed_;
  pressed_ = UISegmentedControlNoSegment;
  setNeedsDisplay();
  if (!touch || segmentAt(touch->locationInView(this)) != segment) return;
  if (momentary_) {
    // The selection is set just for the length of the event, so that handlers can read which
    // segment was tapped, and is cleared right after. Tapping the same segment again therefore
    // reports again.
    selected_ = segment;
    sendActionsForControlEvents(UIControlEventValueChanged);
    selected_ = UISegmentedControlNoSegment;
    return;
  }
  // Tapping the segment that is already selected sends nothing.
  if (segment == selected_) return;
  selected_ = segment;
  sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISegmentedControl::cancelTrackingWithEvent(const UIEvent*) {
  pressed_ = UISegmentedControlNoSegment;
  setNeedsDisplay();
}

// --- Drawing

void UISegmentedControl::drawRect(Graphics::Context& context, const Rect&) {
  const Rect b = bounds();
  if (segments_.empty() || b.IsEmpty()) return;
  const Color tint = tintColor();
  const double alpha = isEnabled() ? 1 : 0.45;
  // Set before the state is saved, so the fading of a disabled control still holds for the outline
  // and titles drawn after the restore.
  context.SetAlpha(alpha);
  // A stroke lies half on each side of its path; moving the path in by half a line keeps the whole
  // outline inside the bounds.
  const Rect outline = b.Inset(kLineWidth / 2, kLineWidth / 2);
  // The selected and pressed segments' fills, clipped to the rounded outline.
  context.SaveState();
  context.BeginPath();
  context.AddRoundedRect(outline, kCornerRadius);
  context.Clip();
  for (size_t i = 0; i < segments_.size(); ++i) {
    const bool selected = long(i) == selected_;
    const bool pressed = long(i) == pressed_ && isHighlighted();
    if (!selected && !pressed) continue;
    context.SetFillColor(selected ? tint : tint.WithAlpha(tint.alpha * 0.15));
    context.FillRect(segmentRect(i));
  }
  // Drops the clip before the outline is stroked; otherwise the clip, which follows the same path,
  // would cut off the outer half of the line.
  context.RestoreState();
  context.SetStrokeColor(tint);
  context.SetLineWidth(kLineWidth);
  context.BeginPath();
  context.AddRoundedRect(outline, kCornerRadius);
  context.StrokePath();
  for (size_t i = 1; i < segments_.size(); ++i) {
    // Centres the one-point line between whole coordinates so it stays sharp. In bounds 100 wide
    // with three segments, the first divider is at 33.33, rounds to 33 and is stroked at 33.5,
    // covering 33 to 34.
    const double x = std::round(segmentRect(i).MinX()) + 0.5;
    context.BeginPath();
    context.MoveTo({x, b.MinY()});
    context.AddLineTo({x, b.MaxY()});
    context.StrokePath();
  }
  const UISegmentTitleAttributes normal = titleTextAttributesForState(UIControlStateNormal);
  const UISegmentTitleAttributes chosen = titleTextAttributesForState(UIControlStateSelected);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& segment = segments_[i];
    const bool selected = long(i) == selected_;
    const Color background = backgroundColor().value_or(Color::White());
    // Without a colour of its own, a selected title takes the background colour, or white when
    // there is none, and so looks cut out of the tint fill.
    const Color ink = selected ? chosen.color.value_or(background) : normal.color.value_or(tint);
    const double fade = segment.enabled ? 1 : 0.45;
    const Rect r = segmentRect(i).Inset(4, 0);
    if (segment.image) {
      Graphics::ImageDrawOptions options;
      options.tint = ink.WithAlpha(ink.alpha * fade);
      context.DrawImage(segment.image, r, ContentMode::Center, options);
      continue;
    }
    Graphics::TextStyle style;
    // The font falls back in steps: the selected state's, then the normal state's, then the
    // default.
    style.font = (selected ? chosen.font : std::nullopt).value_or(normal.font.value_or(kDefaultFont));
    style.color = ink.WithAlpha(ink.alpha * fade);
    style.alignment = Graphics::TextAlignment::Center;
    style.verticalAlignment = Graphics::VerticalAlignment::Center;
    style.minimumScaleFactor = 0.5;
    Graphics::DrawText(context, segment.title, r, style);
  }
}

}  // namespace UI
