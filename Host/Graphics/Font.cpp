// Fonts by the app's names, resolved through the bundle's font set.
#include "Host/Graphics/Font.h"

#include <pango/pangofc-font.h>

#include <algorithm>
#include <utility>

#include "Host/Graphics/FontConfiguration.h"

namespace Graphics {

Font::Font(std::string name, double pointSize) : name_(std::move(name)), pointSize_(std::max(pointSize, 0.0)) {}

PangoFontDescription* Font::NewDescription() const {
  PangoFontDescription* description = pango_font_description_new();
  // The name is a family as a whole: "HelveticaNeue-LightItalic" is not parsed into styles here;
  // the font configuration maps it.
  pango_font_description_set_family(description, name_.c_str());
  pango_font_description_set_absolute_size(description, pointSize_ * PANGO_SCALE);
  return description;
}

Font::Face Font::ResolvedFace() const {
  Face face;
  PangoContext* context = CreateTextContext();
  PangoFontDescription* description = NewDescription();
  PangoFont* font = pango_font_map_load_font(FontMap(), context, description);
  if (font && PANGO_IS_FC_FONT(font)) {
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* text = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &text) == FcResultMatch) face.family = reinterpret_cast<char*>(text);
    if (FcPatternGetString(pattern, FC_STYLE, 0, &text) == FcResultMatch) face.style = reinterpret_cast<char*>(text);
    if (FcPatternGetString(pattern, FC_FILE, 0, &text) == FcResultMatch) face.file = reinterpret_cast<char*>(text);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &face.weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &face.slant);
  }
  if (font) g_object_unref(font);
  pango_font_description_free(description);
  g_object_unref(context);
  return face;
}

}  // namespace Graphics
