// Lists the families and faces of the bundle's font set.
#include "Components/REZEngine/REZProvider/TextProviderRaster/FontFamilies.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <algorithm>
#include <map>
#include <set>

#include "Host/Graphics/FontConfiguration.h"

namespace REZEngine {

// Walks the system font set once, groups its faces by family name and sorts the families by locale
// collation of their case-folded names. The byte comparison gives names that collate equal, such
// as two spellings differing only in case, a fixed order.
bool FontFamilyNameLess(const std::string& a, const std::string& b) {
  gchar* foldedA = g_utf8_casefold(a.c_str(), -1);
  gchar* foldedB = g_utf8_casefold(b.c_str(), -1);
  const int order = g_utf8_collate(foldedA, foldedB);
  g_free(foldedA);
  g_free(foldedB);
  return order != 0 ? order < 0 : a < b;
}

std::vector<FontFamily> ListFontFamilies() {
  std::vector<FontFamily> families;
  FcConfig* config = Graphics::FontConfiguration();
  // Without a configuration or a font set the result is an empty list.
  FcFontSet* set = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
  if (!set) return families;
  std::map<std::string, size_t> byName;
  std::set<std::string> seenFaces;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    FcChar8* face = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
    if (FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &face) != FcResultMatch) continue;
    const std::string faceName = reinterpret_cast<const char*>(face);
    if (!seenFaces.insert(faceName).second) continue;  // one face under one name
    const std::string familyName = reinterpret_cast<const char*>(family);
    // The map holds positions in the vector, not pointers, since push_back may move the families.
    // The positions are valid only until the sort, so the grouping has to be finished first.
    auto [it, added] = byName.emplace(familyName, families.size());
    if (added) families.push_back({familyName, {}});
    families[it->second].fontNames.push_back(faceName);
  }
  std::stable_sort(families.begin(), families.end(),
                   [](const FontFamily& a, const FontFamily& b) { return FontFamilyNameLess(a.name, b.name); });
  return families;
}

}  // namespace REZEngine
