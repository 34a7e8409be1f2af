// UI text: measuring and drawing plain text with a font, colour, alignment, wrapping,
// truncation at the head, middle or tail, shrink to fit and a text shadow, as labels and
// buttons of the screens need it.
#pragma once

#include <optional>
#include <string_view>

#include "Host/Graphics/Color.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Font.h"
#include "Host/Graphics/Geometry.h"

namespace Graphics {

// The platform's numbering.
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3 };
enum class LineBreakMode { WordWrap = 0, CharWrap = 1, Clip = 2, TruncateHead = 3, TruncateTail = 4, TruncateMiddle = 5 };
enum class VerticalAlignment { Top, Center };

struct TextStyle {
  Font font{"HelveticaNeue", 17};
  Color color = Color::Black();
  TextAlignment alignment = TextAlignment::Left;
  LineBreakMode lineBreak = LineBreakMode::TruncateTail;
  int numberOfLines = 1;  // 0: as many as the height allows
  // Between 0 and 1: a single line too wide for its rectangle shrinks its font down to this
  // fraction of the size before it is truncated. 0: never shrinks.
  double minimumScaleFactor = 0;
  std::optional<Color> shadowColor;  // drawn under the text, at the offset, without blur
  Size shadowOffset{0, -1};
  // Labels centre their lines in their rectangle; drawn strings start at its top.
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
};

struct TextLayoutResult {
  Size size;                // of the lines as drawn
  double fontScale = 1;     // below 1 when the text was shrunk to fit
  int lineCount = 0;
  bool truncated = false;   // an ellipsis was put in or lines were left out
};

// One line of text at its natural size: its width and the font's line height.
Size MeasureText(std::string_view text, const Font& font);
// How the text would be laid out in a rectangle of that size (a width or height of 0 sets no
// limit) with that style.
TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, Size bounds);
// Draws the text in the rectangle, upright in either coordinate system.
TextLayoutResult DrawText(Context& context, std::string_view text, const Rect& rect, const TextStyle& style);

}  // namespace Graphics
