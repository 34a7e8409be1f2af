// A font by the name the app uses ("HelveticaNeue-Light", "ArialMT", a family name) and a size
// in points. Names resolve through the app's font configuration; a character the font lacks
// is drawn from another font that has it.
#pragma once

#include <pango/pango.h>

#include <string>

namespace Graphics {

class Font {
 public:
  Font(std::string name, double pointSize);

  const std::string& Name() const { return name_; }
  double PointSize() const { return pointSize_; }
  Font WithSize(double pointSize) const { return Font(name_, pointSize); }

  // A new Pango description of this font; the caller frees it (pango_font_description_free).
  PangoFontDescription* NewDescription() const;

  // The installed face this font resolves to.
  struct Face {
    std::string family;
    std::string style;
    int weight = 0;  // fontconfig weight: 50 light, 80 regular, 100 medium, 180 demibold, 200 bold, 210 black
    int slant = 0;   // fontconfig slant: 0 roman, 100 italic, 110 oblique
    std::string file;
  };
  Face ResolvedFace() const;

  friend bool operator==(const Font&, const Font&) = default;

 private:
  std::string name_;
  double pointSize_;
};

}  // namespace Graphics
