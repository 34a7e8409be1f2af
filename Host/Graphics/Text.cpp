// Measuring and drawing UI text through Pango.
#include "Host/Graphics/Text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Host/Graphics/FontConfiguration.h"

namespace Graphics {
namespace {

// Lays out text with Pango and either measures or draws it. Place is the shared core: it shrinks
// the font where the style allows, builds the layout, counts the lines that are kept and works out
// size and truncation. LayoutText returns only those numbers, while DrawText calls Place inside an
// upright frame and draws the layout it gets. MeasureText goes straight to BuildLayout, without
// bounds. Pango contexts and layouts are GObjects, released through this deleter.
struct GObjectRelease {
  void operator()(void* object) const { g_object_unref(object); }
};
using ContextPtr = std::unique_ptr<PangoContext, GObjectRelease>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectRelease>;

// Pango needs valid UTF-8; broken sequences become replacement characters.
std::string ValidText(std::string_view text) {
  // An empty view may have a null data pointer, which GLib does not accept.
  if (text.empty()) return std::string();
  gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

// Pango counts in units of 1/1024, so 10240 gives 10.
double ToPoints(int pangoUnits) { return double(pangoUnits) / PANGO_SCALE; }

bool Truncates(LineBreakMode mode) {
  return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
         mode == LineBreakMode::TruncateMiddle;
}

// A layout of the text as the style asks, at the font scale given.
LayoutPtr BuildLayout(PangoContext* context, const std::string& text, const TextStyle& style, Size bounds,
                      double fontScale, bool naturalWidth) {
  LayoutPtr layout(pango_layout_new(context));
  pango_layout_set_text(layout.get(), text.c_str(), int(text.size()));
  PangoFontDescription* description = style.font.WithSize(style.font.PointSize() * fontScale).NewDescription();
  pango_layout_set_font_description(layout.get(), description);
  pango_font_description_free(description);
  // Without a width Pango breaks lines only where the text does, and wrapping, alignment and
  // ellipsis are left unset. Place uses this to learn how wide a line wants to be.
  if (naturalWidth || bounds.width <= 0) return layout;

  // A single line that clips is never wrapped: alignment is then placed by hand.
  if (!(style.numberOfLines == 1 && style.lineBreak == LineBreakMode::Clip)) {
    pango_layout_set_width(layout.get(), int(bounds.width * PANGO_SCALE));
  }
  // WORD_CHAR breaks between words and falls back to characters for a word wider than the line.
  pango_layout_set_wrap(layout.get(), style.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  switch (style.alignment) {
    case TextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified: pango_layout_set_justify(layout.get(), TRUE); break;
    case TextAlignment::Left: break;
  }
  if (Truncates(style.lineBreak)) {
    pango_layout_set_ellipsize(layout.get(), style.lineBreak == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                                             : style.lineBreak == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                                : PANGO_ELLIPSIZE_END);
    // A negative height is a number of lines per paragraph, a positive one a height in Pango
    // units. Text with several paragraphs can still exceed numberOfLines, which is why KeptLines
    // counts again. With neither set, Pango's default ellipsizes each paragraph at its first line.
    if (style.numberOfLines > 0) {
      pango_layout_set_height(layout.get(), -style.numberOfLines);
    } else if (bounds.height > 0) {
      pango_layout_set_height(layout.get(), int(bounds.height * PANGO_SCALE));
    }
  }
  return layout;
}

// Keeps the layout together with its figures, so DrawText draws the very layout that was measured.
struct Placed {
  LayoutPtr layout;
  TextLayoutResult result;
  double xOffset = 0;    // for a single clipped line, which Pango does not align
  double inkHeight = 0;  // height of the lines kept
};

// The lines kept: at most numberOfLines, and with no line limit only those inside the height.
int KeptLines(PangoLayout* layout, const TextStyle& style, Size bounds, double& height) {
  // Returns the number of lines and sets `height` to the bottom of the last one kept, measured
  // from the top of the layout.
  int count = pango_layout_get_line_count(layout);
  int kept = style.numberOfLines > 0 ? std::min(count, style.numberOfLines) : count;
  height = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  int index = 0;
  do {
    if (index >= kept) break;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    double bottom = ToPoints(logical.y + logical.height);
    if (style.numberOfLines == 0 && bounds.height > 0 && bottom > bounds.height + 0.5 && index > 0) break;
    height = bottom;
    ++index;
  } while (pango_layout_iter_next_line(iter));
  // The loop is left by break and not by return, so the iterator is freed on every path.
  pango_layout_iter_free(iter);
  return index;
}

Placed Place(PangoContext* context, std::string_view rawText, const TextStyle& style, Size bounds) {
  std::string text = ValidText(rawText);
  Placed placed;
  double scale = 1;
  // Shrinking needs a single line and a known width to fit it into; a factor of 0 or of 1 and more
  // turns it off.
  bool shrinks = style.minimumScaleFactor > 0 && style.minimumScaleFactor < 1 && style.numberOfLines == 1 &&
                 bounds.width > 0;
  if (shrinks) {
    auto naturalWidth = [&](double s) {
      LayoutPtr natural = BuildLayout(context, text, style, bounds, s, true);
      PangoRectangle logical;
      pango_layout_get_extents(natural.get(), nullptr, &logical);
      return ToPoints(logical.width);
    };
    double width = naturalWidth(1);
    if (width > bounds.width) {
      scale = std::max(style.minimumScaleFactor, bounds.width / width);
      // Widths do not scale exactly with the size; step down until the line fits.
      for (int i = 0; i < 20 && scale > style.minimumScaleFactor && naturalWidth(scale) > bounds.width; ++i) {
        scale = std::max(style.minimumScaleFactor, scale * 0.98);
      }
    }
  }
  placed.layout = BuildLayout(context, text, style, bounds, scale, false);
  PangoLayout* layout = placed.layout.get();
  double height = 0;
  int kept = KeptLines(layout, style, bounds, height);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  double width = ToPoints(logical.width);
  // BuildLayout gave this layout no width, so Pango cannot align it. A line wider than the bounds
  // gets a negative offset: 120 centred in 100 starts at -10 and loses 10 on either side.
  if (style.numberOfLines == 1 && style.lineBreak == LineBreakMode::Clip && bounds.width > 0) {
    if (style.alignment == TextAlignment::Center) placed.xOffset = (bounds.width - width) / 2;
    if (style.alignment == TextAlignment::Right) placed.xOffset = bounds.width - width;
  }
  placed.result.size = {bounds.width > 0 ? std::min(width, bounds.width) : width, height};
  placed.result.fontScale = scale;
  placed.result.lineCount = kept;
  // Text is cut in three ways: Pango set an ellipsis, whole lines were dropped, or a clipped line
  // runs past the side. The 0.01 keeps rounding from counting as overflow.
  placed.result.truncated = pango_layout_is_ellipsized(layout) || kept < pango_layout_get_line_count(layout) ||
                            (style.lineBreak == LineBreakMode::Clip && bounds.width > 0 && width > bounds.width + 0.01);
  placed.inkHeight = height;
  return placed;
}

}  // namespace

// No width is set, so only breaks in the text itself start new lines. The size comes from the
// logical extents, which include line spacing and not just the inked area.
Size MeasureText(std::string_view text, const Font& font) {
  ContextPtr context(CreateTextContext());
  TextStyle style{.font = font};
  std::string valid = ValidText(text);
  LayoutPtr layout = BuildLayout(context.get(), valid, style, {}, 1, true);
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return {ToPoints(logical.width), ToPoints(logical.height)};
}

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, Size bounds) {
  ContextPtr context(CreateTextContext());
  return Place(context.get(), text, style, bounds).result;
}

TextLayoutResult DrawText(Context& context, std::string_view text, const Rect& rect, const TextStyle& style) {
  Rect r = rect.Standardized();
  ContextPtr pango(CreateTextContext());
  cairo_t* cr = context.Native();
  TextLayoutResult result;
  context.WithUprightFrame(r, [&] {
    // This takes over the transform and font options of the Cairo context, so it runs inside the
    // frame and before Place builds a layout from them.
    pango_cairo_update_context(cr, pango.get());
    Placed placed = Place(pango.get(), text, style, r.size);
    result = placed.result;
    double y = 0;
    // Text 16 high in a rectangle of 40 starts at 12. Taller text gets a negative start and sticks
    // out equally above and below.
    if (style.verticalAlignment == VerticalAlignment::Center && r.size.height > 0) {
      y = (r.size.height - placed.inkHeight) / 2;
    }
    bool clipLines = placed.result.lineCount < pango_layout_get_line_count(placed.layout.get());
    bool clipSides = style.lineBreak == LineBreakMode::Clip && r.size.width > 0;
    if (clipLines || clipSides) {
      // Lines past the limit are not drawn; a clipped line stops at the sides. The band leaves
      // room for the shadow's offset.
      double dy = style.shadowColor ? style.shadowOffset.height : 0;
      // A side that needs no clip is put 1e6 away. With lines from 12 to 28 and a shadow offset of
      // 1, the band runs from 12 to 29.
      double top = clipLines ? y + std::min(0.0, dy) : -1e6;
      double bottom = clipLines ? y + placed.inkHeight + std::max(0.0, dy) : 1e6;
      double left = clipSides ? 0 : -1e6;
      double right = clipSides ? r.size.width : 1e6;
      cairo_rectangle(cr, left, top, right - left, bottom - top);
      cairo_clip(cr);
    }
    auto show = [&](const Color& color, double dx, double dy) {
      // The colour is set directly on the Cairo context, so the drawing context's alpha has to be
      // multiplied in here.
      cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * context.Alpha());
      // Pango puts the top left corner of the layout at the current point.
      cairo_move_to(cr, placed.xOffset + dx, y + dy);
      pango_cairo_show_layout(cr, placed.layout.get());
    };
    // The shadow is drawn first so that the text covers it; a fully transparent one is skipped.
    if (style.shadowColor && style.shadowColor->alpha > 0) {
      show(*style.shadowColor, style.shadowOffset.width, style.shadowOffset.height);
    }
    show(style.color, 0, 0);
  });
  return result;
}

}  // namespace Graphics
