// A label: read-only text in a font and colour, aligned, wrapped or truncated, shrunk to fit its
// width when asked, with an optional shadow; its lines are centred in its height. Labels take no
// touches unless told to.
#pragma once

#include <optional>
#include <string>

#include "Host/Graphics/Font.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UIView.h"

namespace UI {

using Graphics::Font;
using NSTextAlignment = Graphics::TextAlignment;
using NSLineBreakMode = Graphics::LineBreakMode;

class UILabel : public UIView {
 public:
  explicit UILabel(const Rect& frame = Rect());

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  // Used instead of the text colour while highlighted, when set.
  const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // A disabled label draws its text faded.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  NSTextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(NSTextAlignment alignment);
  NSLineBreakMode lineBreakMode() const { return style_.lineBreak; }
  void setLineBreakMode(NSLineBreakMode mode);
  // 0: as many lines as the height holds.
  int numberOfLines() const { return style_.numberOfLines; }
  void setNumberOfLines(int lines);
  // A single line too wide shrinks down to minimumScaleFactor of the font's size first.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  const std::optional<Color>& shadowColor() const { return style_.shadowColor; }
  void setShadowColor(std::optional<Color> color);
  Size shadowOffset() const { return style_.shadowOffset; }
  void setShadowOffset(Size offset);

  // The text's size in the given width (0: no limit), rounded up to whole points.
  Size sizeThatFits(Size size) const override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;

 private:
  Graphics::TextStyle drawingStyle() const;

  std::string text_;
  Font font_{"HelveticaNeue", 17};
  Color textColor_ = Color::Black();
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumScaleFactor_ = 0;
  Graphics::TextStyle style_;  // alignment, line break, lines and shadow
};

}  // namespace UI
