// The font families of the bundle's font set for the font chooser: families in the user's
// alphabetical order without regard to case, each with its faces' names in the set's order.
#pragma once

#include <string>
#include <vector>

namespace REZEngine {

struct FontFamily {
  std::string name;
  // Names that open exactly that face as a font's family (the faces' PostScript names).
  std::vector<std::string> fontNames;
};

std::vector<FontFamily> ListFontFamilies();

// Case-insensitive, by the collation of the user's locale; byte order breaks ties.
bool FontFamilyNameLess(const std::string& a, const std::string& b);

}  // namespace REZEngine
