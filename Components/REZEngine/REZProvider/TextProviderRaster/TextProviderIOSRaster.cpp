// The titler's text provider on Pango (layout, HarfBuzz shaping, fontconfig fallback) and
// FreeType (glyph boxes and anti-aliased coverage).
#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_SYNTHESIS_H
#include FT_BITMAP_H
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <optional>
#include <unordered_map>
#include <utility>
#include <wctype.h>

#include "Components/RenderEngine/ShaderTemplate.h"
#include "Host/Foundation/UTF8.h"
#include "Host/Graphics/FontConfiguration.h"

namespace REZEngine {
namespace {

// Turns an editable list of letters into positioned glyphs and draws their coverage. Layout
// filters the letters, lets Pango break and shape them with one font attribute for each run of
// equal font ids, and stores one record per glyph with a box measured by FreeType. The render
// methods work from those records, so Layout has to run first. Adding, changing or deleting
// letters only marks the layout invalid; the old records stay until the next Layout. Each record
// shares ownership of its face data and can outlive the provider. Font choice also depends on the
// process-wide text of the latest layout.
constexpr TextLetter2 kEndMarker{0, -1, -1, 0, 0};

// The text of the most recent layout of any provider; none after any provider was made or
// destroyed. Font selection reads it to pick the face that covers the text's first letter.
std::optional<std::u32string>& CurrentText() {
  // While this is unset, SelectFont loads the named font directly instead of looking for a face
  // that covers the first letter.
  static std::optional<std::u32string> text;
  return text;
}

// White space by one fixed locale, so layouts do not depend on the user's settings.
bool IsWhiteSpace(char32_t code) {
  // Made once on the first call and kept for the life of the process. If neither locale can be
  // made, the test below falls back to the process locale.
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return made ? made : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
  }();
  return locale ? iswspace_l(static_cast<wint_t>(code), locale) != 0 : std::iswspace(static_cast<wint_t>(code)) != 0;
}

// The first test removes 0, which ends a text, and negative numbers, so the cast sees positive
// values only.
bool IsAcceptedCode(int32_t code) {
  // Surrogate halves are no characters: they are skipped like any other invalid code.
  return code >= 1 && Foundation::IsScalarValue(static_cast<char32_t>(code));
}

// Feeds both halves of the glyph key: the family name goes into the low half, the PostScript name
// into the high half.
uint32_t HashText(const std::string& text) {
  return Orsa::SuperFastHash(text.data(), static_cast<int32_t>(text.size()));
}

// A null library records that FreeType could not start; OpenFace then hands out handles without a
// face.
struct FreeTypeLibrary {
  FT_Library library = nullptr;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
};

// One opened face file; keeps its library alive for letters that outlive their provider.
struct FaceHandle {
  // The destructor body closes the face before this member is released, so the library is still
  // there when FT_Done_Face runs.
  std::shared_ptr<FreeTypeLibrary> library;
  FT_Face face = nullptr;
  // The last size set successfully, in 1/64 pixel; -1 makes the first call set one.
  FT_F26Dot6 size = -1;
  ~FaceHandle() {
    if (face) FT_Done_Face(face);
  }
  void SetPixelSize(double pixelSize) {
    // At 72 dpi a point is a pixel, so 12.5 pixels become 800 units. The size is remembered only
    // on success, so a failed call is tried again next time.
    const FT_F26Dot6 wanted = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0));
    if (wanted != size && FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(wanted, 1), 72, 72) == 0) size = wanted;
  }
};

// A glyph outline with the face's synthetic styles applied, in pixels, y up.
struct LoadedGlyph {
  // Points into the face's glyph slot and is valid only until the next glyph is loaded from the
  // same face.
  FT_Outline* outline = nullptr;
  FT_BBox box{};  // 26.6
};

}  // namespace

// What is needed to draw with one Pango font: a face handle, which fonts of other sizes or styles
// may share, and this font's own size, matrix and emboldening. A null handle or face is allowed
// and yields no outlines.
class TextRunFont {
 public:
  std::shared_ptr<FaceHandle> handle;
  double pixelSize = 0;
  bool embolden = false;
  bool hasMatrix = false;
  FT_Matrix matrix{};
  uint64_t identity = 0;  // high half of the glyph keys drawn with this face
  std::string postScriptName;
  double descent = 0;        // pixels
  double boundsHeight = 0;   // height of the face's bounding box, pixels
  mutable std::unordered_map<uint32_t, FT_BBox> boxes;  // glyph boxes already measured

  // Measures a glyph once and remembers the result in 1/64 pixel. A glyph without an outline is
  // remembered too, as an empty box, so a failed load is not repeated here.
  FT_BBox Box(uint32_t glyph) const {
    auto found = boxes.find(glyph);
    if (found != boxes.end()) return found->second;
    LoadedGlyph loaded = Load(glyph);
    const FT_BBox box = loaded.outline ? loaded.box : FT_BBox{};
    boxes.emplace(glyph, box);
    return box;
  }

  // Loads into the face's slot; null outline when the glyph has none.
  LoadedGlyph Load(uint32_t glyph) const {
    LoadedGlyph loaded;
    if (!handle || !handle->face) return loaded;
    // The handle may have been left at another font's size, so the size is set before every load.
    handle->SetPixelSize(pixelSize);
    FT_Face face = handle->face;
    // The matrix, the emboldening and the box work on outlines, so embedded bitmaps are refused;
    // hinting is off to keep the shape unfitted to the pixel grid.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return loaded;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return loaded;
    // Matrix first, then weight: in the other order the added weight would be transformed as well.
    if (hasMatrix) FT_Outline_Transform(&face->glyph->outline, &matrix);
    if (embolden) FT_GlyphSlot_Embolden(face->glyph);
    loaded.outline = &face->glyph->outline;
    // Blank glyphs such as a space load without points. They are reported as having no outline,
    // which leaves their box empty and skips drawing.
    if (loaded.outline->n_points == 0) {
      loaded.outline = nullptr;
      return loaded;
    }
    FT_Outline_Get_BBox(loaded.outline, &loaded.box);
    return loaded;
  }
};

// Holds the Pango and FreeType objects of one provider and its caches. Faces are opened once per
// file and index, and drawing records are built once per Pango font.
struct TextProviderIOSRaster::Platform {
  std::shared_ptr<FreeTypeLibrary> library = std::make_shared<FreeTypeLibrary>();
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
  PangoFont* selectedFont = nullptr;  // one reference
  std::map<std::pair<std::string, int>, std::shared_ptr<FaceHandle>> faces;
  std::map<PangoFont*, std::shared_ptr<TextRunFont>> runFonts;  // each key holds one reference
  std::map<std::string, std::string> postScriptFamilies;  // PostScript name -> description text
  bool postScriptIndexBuilt = false;

  Platform() {
    fontMap = pango_ft2_font_map_new();
    if (FcConfig* config = Graphics::FontConfiguration()) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    // With 72 dots per inch, one point equals one pixel.
    pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(fontMap), 72, 72);
    context = pango_font_map_create_context(fontMap);
    // Keeps fractional glyph positions; rounding would move letters to whole pixels and change
    // their spacing.
    pango_context_set_round_glyph_positions(context, FALSE);
    // One language for every machine, so fallback order does not follow the user's locale.
    pango_context_set_language(context, pango_language_from_string("en-us"));
  }
  ~Platform() {
    if (selectedFont) g_object_unref(selectedFont);
    for (auto& [font, run] : runFonts) g_object_unref(font);
    if (context) g_object_unref(context);
    if (fontMap) g_object_unref(fontMap);
  }

  // PostScript names of the font set's faces, so a font chosen by its face name opens that face.
  void BuildPostScriptIndex() {
    // Set before the work, so a missing configuration or font set is not looked up again for every
    // font.
    postScriptIndexBuilt = true;
    FcConfig* config = Graphics::FontConfiguration();
    FcFontSet* set = config ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    if (!set) return;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &name) != FcResultMatch) continue;
      // When several faces share a PostScript name, the first one in the set keeps it.
      if (postScriptFamilies.count(reinterpret_cast<const char*>(name))) continue;
      // FALSE leaves the size out of the description; Describe sets it for each request.
      PangoFontDescription* description = pango_fc_font_description_from_pattern(set->fonts[i], FALSE);
      char* text = pango_font_description_to_string(description);
      postScriptFamilies[reinterpret_cast<const char*>(name)] = text;
      g_free(text);
      pango_font_description_free(description);
    }
  }

  // A description of the named font at a pixel size. App font names go through the bundle's
  // mapping; an installed face's PostScript name opens that face.
  PangoFontDescription* Describe(const std::string& family, double pixelSize) {
    // Names are tried in order: one the configuration maps goes to fontconfig unchanged, then a
    // known PostScript name opens its face, and what is left is used as a family name. An empty
    // name becomes "Sans".
    PangoFontDescription* description = nullptr;
    if (!family.empty() && !MappedByConfiguration(family)) {
      if (!postScriptIndexBuilt) BuildPostScriptIndex();
      auto found = postScriptFamilies.find(family);
      if (found != postScriptFamilies.end()) description = pango_font_description_from_string(found->second.c_str());
    }
    if (!description) {
      description = pango_font_description_new();
      pango_font_description_set_family(description, family.empty() ? "Sans" : family.c_str());
    }
    // Pango counts in 1/1024 units, so 24 pixels are passed as 24576.
    pango_font_description_set_absolute_size(description, pixelSize * PANGO_SCALE);
    return description;
  }

  // Runs the configuration's substitution on the bare name and looks at the first family that
  // results. A rule that puts another family in front counts as a mapping; families added behind
  // the name do not.
  static bool MappedByConfiguration(const std::string& family) {
    FcConfig* config = Graphics::FontConfiguration();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcChar8* first = nullptr;
    const bool mapped = FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch &&
                        family != reinterpret_cast<const char*>(first);
    FcPatternDestroy(pattern);
    return mapped;
  }

  // The index is part of the key because one file can hold several faces. A file that fails to
  // open is cached as a handle with a null face, so it is not retried, and users of the handle
  // must test the face.
  std::shared_ptr<FaceHandle> OpenFace(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    auto found = faces.find(key);
    if (found != faces.end()) return found->second;
    auto handle = std::make_shared<FaceHandle>();
    handle->library = library;
    if (!library->library || FT_New_Face(library->library, file.c_str(), index, &handle->face) != 0) {
      handle->face = nullptr;
    }
    faces[key] = handle;
    return handle;
  }

  // The drawing record of a Pango font: its face file, size and synthetic styles.
  std::shared_ptr<const TextRunFont> RunFontFor(PangoFont* font) {
    // A font that did not come from fontconfig has no pattern to read, so it gets no drawing
    // record.
    if (!font || !PANGO_IS_FC_FONT(font)) return nullptr;
    auto found = runFonts.find(font);
    if (found != runFonts.end()) return found->second;
    auto run = std::make_shared<TextRunFont>();
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    int index = 0;
    double pixelSize = 0;
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
      FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &pixelSize);
      FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
      // An identity matrix is ignored; otherwise it would set the style bit and give the same
      // glyphs a different key.
      if (FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
          (matrix->xx != 1 || matrix->xy != 0 || matrix->yx != 0 || matrix->yy != 1)) {
        run->hasMatrix = true;
        // FreeType takes 16.16 fixed point: a slant of 0.2 becomes 13107.
        run->matrix.xx = static_cast<FT_Fixed>(matrix->xx * 65536.0);
        run->matrix.xy = static_cast<FT_Fixed>(matrix->xy * 65536.0);
        run->matrix.yx = static_cast<FT_Fixed>(matrix->yx * 65536.0);
        run->matrix.yy = static_cast<FT_Fixed>(matrix->yy * 65536.0);
      }
      run->handle = OpenFace(reinterpret_cast<const char*>(file), index);
    }
    // Without a pixel size in the pattern, the size is taken from Pango's own description of the
    // font.
    if (pixelSize <= 0) {
      PangoFontDescription* description = pango_font_describe_with_absolute_size(font);
      pixelSize = pango_font_description_get_size(description) / double(PANGO_SCALE);
      pango_font_description_free(description);
    }
    run->pixelSize = pixelSize;
    run->embolden = embolden == FcTrue;
    if (run->handle && run->handle->face) {
      FT_Face face = run->handle->face;
      const char* name = FT_Get_Postscript_Name(face);
      run->postScriptName = name ? name : "";
      // The face that draws is part of every key: glyph indices mean nothing across faces.
      const uint32_t style = (run->embolden ? 1u : 0u) | (run->hasMatrix ? 2u : 0u);
      // The name's hash fills the upper 32 bits, the face index the next 30, and the two style
      // bits the end. Face index 1 with emboldening alone gives a lower half of (1 << 2) | 1 = 5.
      run->identity = (uint64_t(HashText(run->postScriptName)) << 32) |
                      (uint64_t(static_cast<uint32_t>(index) & 0x3FFFFFFF) << 2) | style;
      // Faces that cannot be scaled report 0 units per em; both measures then stay 0 and the
      // division is avoided.
      if (face->units_per_EM > 0) {
        const double perUnit = pixelSize / face->units_per_EM;
        // FreeType gives the descender as a negative number, so the sign is turned: -400 units in
        // an em of 2000 at 50 pixels is a descent of 10.
        run->descent = -face->descender * perUnit;
        run->boundsHeight = (face->bbox.yMax - face->bbox.yMin) * perUnit;
      }
    }
    // The map is keyed by address. Holding a reference keeps the address from being reused by a
    // new font, which would then find this font's record.
    g_object_ref(font);
    runFonts[font] = run;
    return run;
  }
};

std::shared_ptr<TextProviderIOSRaster> TextProviderIOSRaster::Create(double pixelAspect, double scale) {
  return std::shared_ptr<TextProviderIOSRaster>(new TextProviderIOSRaster(pixelAspect, scale));
}

TextProviderIOSRaster::TextProviderIOSRaster(double pixelAspect, double scale)
    : pixelAspect_(pixelAspect), scale_(scale), platform_(std::make_unique<Platform>()) {
  // The list always ends with this marker, whose code is 0. AddLetter inserts in front of it,
  // GetLetterCount leaves it out, and LetterAt relies on it to return an element that can be
  // dereferenced.
  letters_.push_back(kEndMarker);
  CurrentText().reset();
}

TextProviderIOSRaster::~TextProviderIOSRaster() {
  CurrentText().reset();
  ClearCalcLetters();
  // Also drops the selected font through platform_, so it has to run while platform_ still exists.
  ReleaseBitmap();
}

void TextProviderIOSRaster::Clear() {
  letters_.clear();
  letters_.push_back(kEndMarker);
  fonts_.clear();
  usedFontIDs_.clear();
  usedLookIDs_.clear();
  // The selected font was built from a definition that has just been removed, and its id may be
  // given to another font next.
  ReleaseSelectedFont();
}

void TextProviderIOSRaster::SetResolution(int32_t, int32_t, double pixelAspect) {
  if (pixelAspect != pixelAspect_) {
    pixelAspect_ = pixelAspect;
    ReleaseSelectedFont();
  }
}

// The scale is multiplied into the pixel size when a font is selected, so a font chosen at the old
// scale is dropped and chosen again on next use.
void TextProviderIOSRaster::SetScale(double scale) {
  if (scale != scale_) {
    scale_ = scale;
    ReleaseSelectedFont();
  }
}

int32_t TextProviderIOSRaster::GetFontCount() { return static_cast<int32_t>(usedFontIDs_.size()); }

int32_t TextProviderIOSRaster::GetFontID(int32_t index) {
  // -2 stands for no font here, since -1 is the valid id of the default font.
  if (index < 0 || index >= GetFontCount()) return -2;
  return *std::next(usedFontIDs_.begin(), index);
}

bool TextProviderIOSRaster::IsFontInUse(int32_t id) { return usedFontIDs_.count(id) != 0; }

bool TextProviderIOSRaster::SetFont(int32_t id, const TextFont2& font) {
  auto found = fonts_.find(id);
  if (found == fonts_.end() || !(found->second == font)) fonts_[id] = font;
  return true;
}

// An unknown id gives an empty definition: no family, height 0 and no styles.
TextFont2 TextProviderIOSRaster::GetFont(int32_t id) {
  auto found = fonts_.find(id);
  return found == fonts_.end() ? TextFont2() : found->second;
}

int32_t TextProviderIOSRaster::GetLookCount() { return static_cast<int32_t>(usedLookIDs_.size()); }

int32_t TextProviderIOSRaster::GetLookID(int32_t index) {
  if (index < 0 || index >= GetLookCount()) return -2;
  return *std::next(usedLookIDs_.begin(), index);
}

bool TextProviderIOSRaster::IsLookInUse(int32_t id) { return usedLookIDs_.count(id) != 0; }

// A new letter can only add ids, so the sets are extended here instead of being rebuilt as they
// are after a change or deletion.
void TextProviderIOSRaster::AddLetter(const TextLetter2& letter) {
  letters_.insert(std::prev(letters_.end()), letter);
  usedFontIDs_.insert(letter.fontID);
  usedLookIDs_.insert(letter.lookID);
  layoutValid_ = false;
}

int32_t TextProviderIOSRaster::GetLetterCount() { return static_cast<int32_t>(letters_.size()) - 1; }

// Stops at the end marker for an index that is too large and returns the first element for a
// negative one, so the result is never end().
std::list<TextLetter2>::iterator TextProviderIOSRaster::LetterAt(int32_t index) {
  auto it = letters_.begin();
  for (int32_t i = 0; i < index && std::next(it) != letters_.end(); ++i) ++it;
  return it;
}

// Any index outside the text reads as the end marker, so a caller can walk forward until it meets
// code 0.
TextLetter2 TextProviderIOSRaster::GetLetter(int32_t index) {
  if (index < 0) return kEndMarker;
  return *LetterAt(index);
}

void TextProviderIOSRaster::SetLetter(int32_t index, const TextLetter2& letter) {
  if (index < 0 || index >= GetLetterCount()) return;  // the end marker stays
  auto it = LetterAt(index);
  const bool fontChanged = it->fontID != letter.fontID;
  const bool lookChanged = it->lookID != letter.lookID;
  *it = letter;
  // The old id may still be used by other letters, so it cannot simply be removed; the set is
  // collected again.
  if (fontChanged) RebuildFontIDs();
  if (lookChanged) RebuildLookIDs();
  layoutValid_ = false;
}

// Indexes are clamped: at or past the end the letter is appended, and a negative index inserts at
// the front.
void TextProviderIOSRaster::InsertLetter(int32_t index, const TextLetter2& letter) {
  if (index >= GetLetterCount()) {
    AddLetter(letter);
    return;
  }
  letters_.insert(LetterAt(std::max(index, 0)), letter);
  usedFontIDs_.insert(letter.fontID);
  usedLookIDs_.insert(letter.lookID);
  layoutValid_ = false;
}

int32_t TextProviderIOSRaster::DeleteLetters(int32_t index, int32_t count) {
  if (index < 0 || index >= GetLetterCount() || count <= 0) return 0;
  auto it = LetterAt(index);
  int32_t removed = 0;
  // Stops before the end marker, so a count that is too large is cut: deleting 10 letters from
  // index 3 of a five-letter text removes 2 and returns 2.
  while (removed < count && std::next(it) != letters_.end()) {
    it = letters_.erase(it);
    ++removed;
  }
  if (removed > 0) {
    layoutValid_ = false;
    RebuildFontIDs();
    RebuildLookIDs();
  }
  return removed;
}

// The end marker carries font id -1 and is left out, otherwise the default font would count as
// used in every text.
void TextProviderIOSRaster::RebuildFontIDs() {
  usedFontIDs_.clear();
  for (const TextLetter2& letter : letters_)
    if (letter.code != 0) usedFontIDs_.insert(letter.fontID);
}

void TextProviderIOSRaster::RebuildLookIDs() {
  usedLookIDs_.clear();
  for (const TextLetter2& letter : letters_)
    if (letter.code != 0) usedLookIDs_.insert(letter.lookID);
}

// Sets the id to -2 together with the null pointer, so the next SelectFont for a real id loads the
// font anew.
void TextProviderIOSRaster::ReleaseSelectedFont() {
  if (platform_->selectedFont) g_object_unref(platform_->selectedFont);
  platform_->selectedFont = nullptr;
  selectedFontID_ = -2;
}

// Keeps one font loaded at a time. Asking again for the loaded id costs nothing, and the id -2
// only releases. The selected font can still be null afterwards, so callers have to allow for
// that.
void TextProviderIOSRaster::SelectFont(int32_t id) {
  if (id == selectedFontID_ && platform_->selectedFont) return;
  ReleaseSelectedFont();
  if (id != -2) {
    // For an unknown id the lookup adds an empty definition, which ends up as "Sans" at 12 pixels.
    const TextFont2& definition = fonts_[id];
    // A height of 24 points at scale 2 asks for 48 pixels.
    float size = static_cast<float>(definition.pointsHeight * scale_);
    if (!(size > 0)) size = 12.0f;  // the platform's size for a font asked at size 0
    PangoFontDescription* description = platform_->Describe(definition.family, size);
    const std::optional<std::u32string>& text = CurrentText();
    if (text && !text->empty()) {
      // The face that covers the text's first letter, starting from the named font.
      if (PangoFontset* fontset = pango_context_load_fontset(platform_->context, description,
                                                            pango_context_get_language(platform_->context))) {
        // Both ways of loading return a reference that now belongs to selectedFont and is given
        // back by ReleaseSelectedFont.
        platform_->selectedFont = pango_fontset_get_font(fontset, static_cast<guint>((*text)[0]));
        g_object_unref(fontset);
      }
    } else {
      platform_->selectedFont = pango_context_load_font(platform_->context, description);
    }
    pango_font_description_free(description);
  }
  selectedFontID_ = id;
}

void TextProviderIOSRaster::ClearCalcLetters() { calcLetters_.clear(); }

// Replaces all calculated letters. The position arguments are unused, because results are
// fractions of the rectangle: width sets where lines wrap, and height only scales and flips the
// vertical values.
void TextProviderIOSRaster::Layout(int32_t, int32_t, int32_t width, int32_t height) {
  const double w = width, h = height;
  SelectFont(-1);
  ClearCalcLetters();

  // Collect the accepted letters and the runs of one font id.
  struct Run {
    // Counts accepted letters, not positions in letters_, since skipped codes never reach the text
    // given to Pango.
    size_t start;
    int32_t fontID;
  };
  // The first run exists from the start, so runs.back() below is valid even for the first letter.
  std::vector<Run> runs{{0, letters_.front().fontID}};
  std::vector<TextLetter2> accepted;
  std::u32string text;
  for (const TextLetter2& letter : letters_) {
    if (letter.code == 0) break;
    if (!IsAcceptedCode(letter.code)) continue;
    if (letter.fontID != runs.back().fontID) runs.push_back({accepted.size(), letter.fontID});
    text += static_cast<char32_t>(letter.code);
    accepted.push_back(letter);
  }
  // A text without usable letters is laid out as a single space, so there is still a line and a
  // letter to index.
  if (accepted.empty()) {
    text.assign(1, U' ');
    accepted = {{32, -1, -1, 0, 0}};
  }
  CurrentText() = text;

  std::string utf8;
  // For "aé" this holds 0, 1, 3. The extra entry at the end lets the code read the end of letter n
  // at n + 1.
  std::vector<size_t> byteOfLetter;  // accepted letter -> its first byte, plus the end
  for (char32_t code : text) {
    byteOfLetter.push_back(utf8.size());
    Foundation::AppendUTF8(utf8, code);
  }
  byteOfLetter.push_back(utf8.size());
  // Finds the letter that contains a byte: the first start beyond the byte, less one. In "aé" byte
  // 2 lies inside the second letter and gives index 1. A byte at the end of the text is clamped to
  // the last letter.
  auto letterOfByte = [&](size_t byte) {
    auto it = std::upper_bound(byteOfLetter.begin(), byteOfLetter.end(), byte);
    size_t index = static_cast<size_t>(std::distance(byteOfLetter.begin(), it));
    return std::min(index == 0 ? 0 : index - 1, accepted.size() - 1);
  };

  PangoLayout* layout = pango_layout_new(platform_->context);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  // Pango reads a width of -1 as no wrapping, so zero and negative widths are raised to one pixel.
  pango_layout_set_width(layout, std::max(width, 1) * PANGO_SCALE);
  // Breaks between words, and inside a word only when it does not fit on a line by itself.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (platform_->selectedFont) {
    PangoFontDescription* base = pango_font_describe_with_absolute_size(platform_->selectedFont);
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);
  }
  PangoAttrList* attributes = pango_attr_list_new();
  for (size_t r = 0; r < runs.size(); ++r) {
    const size_t from = std::min(runs[r].start, accepted.size());
    const size_t to = r + 1 < runs.size() ? std::min(runs[r + 1].start, accepted.size()) : accepted.size();
    // A run can be empty: if the first letter's code is rejected and the next letter has another
    // font id, both runs start at 0 and the first covers nothing.
    if (from >= to) continue;
    SelectFont(runs[r].fontID);
    if (!platform_->selectedFont) continue;  // keeps the layout's default font
    PangoFontDescription* description = pango_font_describe_with_absolute_size(platform_->selectedFont);
    PangoAttribute* attribute = pango_attr_font_desc_new(description);
    pango_font_description_free(description);
    // Attributes are placed by UTF-8 byte with the end excluded, hence the conversion from letter
    // indexes.
    attribute->start_index = static_cast<guint>(byteOfLetter[from]);
    attribute->end_index = static_cast<guint>(byteOfLetter[to]);
    pango_attr_list_insert(attributes, attribute);
  }
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);

  struct LineInfo {
    // Owned by the layout, so these pointers are valid only until the layout is released at the
    // end of this method.
    PangoLayoutLine* line;
    double baseline;  // pixels from the top
    double x;
    double width;
  };
  std::vector<LineInfo> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    lines.push_back({pango_layout_iter_get_line_readonly(iter), pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE),
                     logical.x / double(PANGO_SCALE), logical.width / double(PANGO_SCALE)});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);

  // Counts the separators recorded so far and serves as word index. In "ab cd" the letters a and b
  // and the space get 0, while c and d get 1.
  int32_t separators = 0;
  auto append = [&](const TextLetter2& source, uint32_t glyph, double ox, double oy, double px, double py,
                    const FT_BBox& box, const std::shared_ptr<const TextRunFont>& font, int32_t line) {
    // Box values are in 1/64 pixel.
    const double bx = box.xMin / 64.0, by = box.yMin / 64.0;
    const double bw = (box.xMax - box.xMin) / 64.0, bh = (box.yMax - box.yMin) / 64.0;
    TextLetterInfo2 info;
    // The extra pixel is the border on the left of the glyph's bitmap.
    info.x = (ox + px + bx - 1) / w;
    // Turns a height measured up from the bottom into one measured down from the top. With h =
    // 100, an origin 20 pixels up and a box from 0 to 10, this is 1 - 0.19 - 0.10 = 0.71.
    info.y = 1 - (oy + py + by - 1) / h - bh / h;
    info.width = bw / w;
    info.height = bh / h;
    info.descent = (font ? font->descent : 0) / h;
    info.visible = true;
    info.layoutX = info.x;
    info.letter = source;
    info.letter.code = static_cast<int32_t>(glyph & 0xFFFF);
    // The position among laid-out glyphs, not in the source text: shaping can join letters into
    // one glyph or split one into several.
    info.letterIndex = static_cast<int32_t>(calcLetters_.size());
    info.lineIndex = line;
    info.wordIndex = separators;
    // Dropping the fraction still leaves room: a box 10.4 wide gets 12 pixels, and the outline,
    // moved in by one, ends at 11.4.
    info.bitmapWidth = static_cast<int32_t>(bw + 2);
    info.bitmapHeight = static_cast<int32_t>(bh + 2);
    info.boxWidth = info.bitmapWidth / w;
    info.boxHeight = info.bitmapHeight / h;
    info.isSeparator = IsWhiteSpace(static_cast<char32_t>(source.code)) || source.code == 0;
    info.isLineBreak = source.code == 10 || source.code == 13;
    info.glyphKey.low = GlyphKeyLow(glyph & 0xFFFF, GetFont(source.fontID));
    info.glyphKey.high = glyph != 0 && font ? font->identity : 0;
    info.font = font;
    if (info.isSeparator) ++separators;
    calcLetters_.push_back(std::move(info));
  };

  for (size_t i = 0; i < lines.size(); ++i) {
    PangoLayoutLine* line = lines[i].line;
    const double ox = lines[i].x;
    const double oy = h - lines[i].baseline;  // line origin, y up from the rectangle's bottom
    double runX = 0;
    std::shared_ptr<const TextRunFont> lastFont;
    for (GSList* node = line->runs; node; node = node->next) {
      auto* item = static_cast<PangoGlyphItem*>(node->data);
      PangoGlyphString* glyphs = item->glyphs;
      // Asked for each run, because fallback can change the face within letters of a single font
      // id.
      std::shared_ptr<const TextRunFont> font = platform_->RunFontFor(item->item->analysis.font);
      if (font) lastFont = font;
      double advance = 0;
      for (int k = 0; k < glyphs->num_glyphs; ++k) {
        const PangoGlyphInfo& info = glyphs->glyphs[k];
        uint32_t glyph = info.glyph;
        // Empty and missing glyphs become index 0, which gets an empty box, a key with a zero high
        // half and no drawing.
        if (glyph == PANGO_GLYPH_EMPTY || (glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) glyph = 0;
        const double px = runX + advance + info.geometry.x_offset / double(PANGO_SCALE);
        const double py = -(info.geometry.y_offset + item->y_offset) / double(PANGO_SCALE);
        FT_BBox box{};
        if (glyph != 0 && font) box = font->Box(glyph);
        // Cluster offsets count from the start of the item, so the item's own offset is added. All
        // glyphs of one cluster lead back to the letter that starts it.
        const size_t letter = letterOfByte(static_cast<size_t>(item->item->offset + glyphs->log_clusters[k]));
        append(accepted[letter], glyph, ox, oy, px, py, box, font, static_cast<int32_t>(i));
        // Only the width moves the pen; the x offset above shifts this one glyph and does not
        // carry over to the next.
        advance += info.geometry.width / double(PANGO_SCALE);
      }
      runX += advance;
    }
    // Line and paragraph separators are not in the line's runs: each gets a letter without a
    // glyph at the line's end, as the letters of the text must all be there.
    const size_t from = static_cast<size_t>(line->start_index + line->length);
    // In "a\nb" the first line covers byte 0 and the second starts at byte 2, so byte 1, the line
    // break, is handled here. The last line is followed through to the end of the text.
    const size_t to = i + 1 < lines.size() ? static_cast<size_t>(lines[i + 1].line->start_index) : utf8.size();
    for (size_t byte = from; byte < to;) {
      const size_t letter = letterOfByte(byte);
      // An empty line has no runs to take a font from, so the separator's own font supplies the
      // descent.
      if (!lastFont) {
        SelectFont(accepted[letter].fontID);
        lastFont = platform_->RunFontFor(platform_->selectedFont);
      }
      append(accepted[letter], 0, ox, oy, lines[i].width, 0, FT_BBox{}, lastFont, static_cast<int32_t>(i));
      // Steps to the next letter's first byte, so a separator of several bytes is recorded once.
      byte = byteOfLetter[letter + 1];
    }
  }
  g_object_unref(layout);
  layoutValid_ = true;
}

// Shapes the letter alone in a temporary layout and builds its key by the same rules as Layout.
// The calculated letters are left as they are, but the selected font changes. A code that Layout
// would skip gives a key of zeros.
ShapeID2 TextProviderIOSRaster::GetGlyphKey(const TextLetter2& letter) {
  ShapeID2 key;
  if (!IsAcceptedCode(letter.code)) return key;
  std::string utf8;
  Foundation::AppendUTF8(utf8, static_cast<char32_t>(letter.code));
  // The letter's run in a layout: its font's description, the face that covers it chosen as
  // the layout chooses it.
  SelectFont(letter.fontID);
  PangoLayout* layout = pango_layout_new(platform_->context);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (platform_->selectedFont) {
    PangoFontDescription* description = pango_font_describe_with_absolute_size(platform_->selectedFont);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
  }
  uint32_t glyph = 0;
  std::shared_ptr<const TextRunFont> font;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  // A line break leaves a line without runs; the glyph then stays 0 and the high half of the key
  // stays 0.
  if (line && line->runs) {
    auto* item = static_cast<PangoGlyphItem*>(line->runs->data);
    if (item->glyphs->num_glyphs > 0) glyph = item->glyphs->glyphs[0].glyph;
    if (glyph == PANGO_GLYPH_EMPTY || (glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) glyph = 0;
    font = platform_->RunFontFor(item->item->analysis.font);
  }
  g_object_unref(layout);
  key.low = GlyphKeyLow(glyph & 0xFFFF, GetFont(letter.fontID));
  key.high = glyph != 0 && font ? font->identity : 0;
  return key;
}

// Returns a copy; an index out of range gives a default record, recognisable by its letterIndex of
// -1.
TextLetterInfo2 TextProviderIOSRaster::GetCalcLetter(int32_t index) {
  if (index < 0 || index >= GetCalcLetterCount()) return TextLetterInfo2();
  return calcLetters_[static_cast<size_t>(index)];
}

std::string TextProviderIOSRaster::GetDrawingFaceName(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(calcLetters_.size())) return "";
  const auto& font = calcLetters_[static_cast<size_t>(index)].font;
  return font ? font->postScriptName : "";
}

double TextProviderIOSRaster::GetFontBounds(int32_t index) {
  int32_t id = GetFontID(index);
  // An index out of range falls back to the default font, as SelectFont(-2) would only release the
  // current one.
  if (id == -2) id = -1;
  SelectFont(id);
  std::shared_ptr<const TextRunFont> font = platform_->RunFontFor(platform_->selectedFont);
  return font ? font->boundsHeight : 0;
}

// From the top: 16 bits of glyph index, 12 of height in points, four style flags and the 32-bit
// hash of the family name. Glyph 5 at 24 points in bold has the upper half 0x00050188. The masks
// keep an oversized value from spilling into its neighbours.
uint64_t TextProviderIOSRaster::GlyphKeyLow(uint32_t glyph, const TextFont2& font) {
  return (uint64_t(glyph & 0xFFFF) << 48) | (uint64_t(static_cast<uint32_t>(font.pointsHeight) & 0xFFF) << 36) |
         (uint64_t(font.isBold) << 35) | (uint64_t(font.isStrikeout) << 34) | (uint64_t(font.isUnderline) << 33) |
         (uint64_t(font.isItalic) << 32) | uint64_t(HashText(font.family));
}

void TextProviderIOSRaster::EnsureBitmap(int32_t width, int32_t height) {
  // The buffer is kept while it is large enough in both directions. Otherwise it is replaced at
  // exactly the requested size: after 40 x 10, a request for 10 x 40 leaves 10 x 40.
  if (!bitmap_.empty() && bitmapWidth_ >= width && bitmapHeight_ >= height) return;
  ReleaseBitmap();
  bitmapWidth_ = std::max(width, 1);
  bitmapHeight_ = std::max(height, 1);
  bitmap_.assign(static_cast<size_t>(bitmapWidth_) * static_cast<size_t>(bitmapHeight_), 0);
}

// Gives back the selected font as well as the memory. EnsureBitmap also comes through here, so
// replacing the buffer makes the next SelectFont load its font again.
void TextProviderIOSRaster::ReleaseBitmap() {
  SelectFont(-2);
  bitmap_.clear();
  bitmap_.shrink_to_fit();
  bitmapWidth_ = bitmapHeight_ = 0;
}

bool TextProviderIOSRaster::RenderLetterShape(int32_t index, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                                              bool accumulate) {
  if (index < 0 || index >= GetCalcLetterCount()) return true;
  const TextLetterInfo2& letter = calcLetters_[static_cast<size_t>(index)];
  // Passes the glyph's own box as the limit, so nothing is cut off.
  return RenderLetterShapeClipped(index, dst, bytesPerPixel, rowStride, accumulate, letter.bitmapWidth,
                                  letter.bitmapHeight);
}

bool TextProviderIOSRaster::RenderLetterShapeClipped(int32_t index, uint8_t* dst, int32_t bytesPerPixel,
                                                     int32_t rowStride, bool accumulate, int32_t maxWidth,
                                                     int32_t maxHeight) {
  // Having nothing to draw is not an error: bad indexes, missing glyphs and line breaks return
  // true and leave the destination untouched.
  if (index < 0 || index >= GetCalcLetterCount()) return true;
  const TextLetterInfo2 letter = calcLetters_[static_cast<size_t>(index)];
  const uint32_t glyph = static_cast<uint32_t>(letter.letter.code) & 0xFFFF;
  if (glyph == 0 || letter.isLineBreak) return true;
  const int32_t width = letter.bitmapWidth, height = letter.bitmapHeight;
  if (width <= 0 || height <= 0) return true;
  EnsureBitmap(width, height);
  // FreeType draws over what is already in the target, so the glyph's area is cleared first. Rows
  // are bitmapWidth_ apart, which can be more than the glyph's width when the buffer was made for
  // a larger one.
  for (int32_t row = 0; row < height; ++row)
    std::fill_n(bitmap_.begin() + static_cast<ptrdiff_t>(row) * bitmapWidth_, width, uint8_t(0));

  // The glyph's box starts one pixel in from the left and the bottom of the cell.
  if (letter.font) {
    LoadedGlyph loaded = letter.font->Load(glyph);
    FT_Library library = letter.font->handle ? letter.font->handle->library->library : nullptr;
    if (loaded.outline && library) {
      // 64 units are one pixel: a box starting at 128 is moved by -64 and then starts at 64, one
      // pixel in.
      FT_Outline_Translate(loaded.outline, 64 - loaded.box.xMin, 64 - loaded.box.yMin);
      FT_Bitmap target;
      FT_Bitmap_Init(&target);
      target.rows = static_cast<unsigned>(height);
      target.width = static_cast<unsigned>(width);
      target.pitch = bitmapWidth_;  // rows from the top down
      target.buffer = bitmap_.data();
      target.num_grays = 256;
      target.pixel_mode = FT_PIXEL_MODE_GRAY;
      FT_Outline_Get_Bitmap(library, loaded.outline, &target);
    }
  }

  // Without a destination the glyph has only been drawn into the internal bitmap. A negative
  // stride is accepted and places each following row before the previous one in memory.
  if (!dst || bytesPerPixel <= 0 || rowStride == 0) return true;
  // Negative limits count as 0 and copy nothing.
  const int32_t columns = std::min(width, std::max(maxWidth, 0));
  const int32_t rows = std::min(height, std::max(maxHeight, 0));
  for (int32_t row = 0; row < rows; ++row) {
    const uint8_t* source = bitmap_.data() + static_cast<ptrdiff_t>(row) * bitmapWidth_;
    uint8_t* out = dst + static_cast<ptrdiff_t>(row) * rowStride;
    for (int32_t column = 0; column < columns; ++column) {
      uint8_t* pixel = out + static_cast<ptrdiff_t>(column) * bytesPerPixel;
      // Accumulating reads the first byte of the pixel and stops at 255, so 200 + 100 gives 255
      // instead of wrapping to 44. The result is written to every byte of the pixel.
      const uint8_t value =
          accumulate ? static_cast<uint8_t>(std::min(255, pixel[0] + source[column])) : source[column];
      std::fill_n(pixel, bytesPerPixel, value);
    }
  }
  return true;
}

}  // namespace REZEngine
