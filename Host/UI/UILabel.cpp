// Labels: text laid out and drawn through the graphics layer's text engine.
#include "Host/UI/UILabel.h"

#include <cmath>

namespace UI {
namespace {

// How much of its colour a disabled label's text keeps.
constexpr double kDisabledAlpha = 0.44;

}  // namespace

// Sets up a single centred line, cut off at its tail. Redraw mode has the text drawn afresh when
// the bounds change instead of stretching the old picture. style_ holds only the layout settings
// and the shadow; font, colour and shrinking are merged in by drawingStyle.
UILabel::UILabel(const Rect& frame) : UIView(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
  style_.lineBreak = NSLineBreakMode::TruncateTail;
  style_.numberOfLines = 1;
  style_.verticalAlignment = Graphics::VerticalAlignment::Center;
}

void UILabel::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void UILabel::setFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  setNeedsDisplay();
}

void UILabel::setTextColor(const Color& color) {
  if (color == textColor_) return;
  textColor_ = color;
  setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  // The colour is visible only while highlighted, so otherwise a redraw would change nothing.
  if (highlighted_) setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void UILabel::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  style_.alignment = alignment;
  setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
  style_.lineBreak = mode;
  setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines) {
  // Negative counts become 0, which means no fixed number of lines.
  style_.numberOfLines = std::max(lines, 0);
  setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  setNeedsDisplay();
}

void UILabel::setShadowColor(std::optional<Color> color) {
  style_.shadowColor = color;
  setNeedsDisplay();
}

void UILabel::setShadowOffset(Size offset) {
  style_.shadowOffset = offset;
  setNeedsDisplay();
}

// Works on a copy, so the highlighted or faded colour never leaks back into style_. Measuring and
// drawing both start from this style, which keeps their fonts and line rules the same.
Graphics::TextStyle UILabel::drawingStyle() const {
  Graphics::TextStyle style = style_;
  style.font = font_;
  style.color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
  // Scales the colour's own alpha, highlighted or not: 0.5 becomes 0.22.
  if (!enabled_) style.color = style.color.WithAlpha(style.color.alpha * kDisabledAlpha);
  style.minimumScaleFactor = adjustsFontSizeToFitWidth_ ? minimumScaleFactor_ : 0;
  return style;
}

Size UILabel::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  Graphics::TextStyle style = drawingStyle();
  // Measures at the font's full size, so the result is the room the text needs without shrinking.
  style.minimumScaleFactor = 0;
  // No height limit must not mean one line: wrapped text may grow as tall as it needs.
  constexpr double kTall = 1e5;
  // A single line is measured without a width limit, so its full width is reported even if it
  // exceeds the width given. For a size of {100, 0}, one line gives the limit {0, 100000}, and any
  // other line count gives {100, 100000}.
  const Size limit{style.numberOfLines == 1 ? 0 : size.width, size.height > 0 ? size.height : kTall};
  const Size fitted = Graphics::LayoutText(text_, style, limit).size;
  // Rounding up, 41.2 to 42, keeps a frame of this size from being a fraction too narrow and
  // cutting or wrapping the text.
  return {std::ceil(fitted.width), std::ceil(fitted.height)};
}

void UILabel::drawRect(Graphics::Context& context, const Rect&) {
  if (text_.empty()) return;
  Graphics::DrawText(context, text_, bounds(), drawingStyle());
}

}  // namespace UI
