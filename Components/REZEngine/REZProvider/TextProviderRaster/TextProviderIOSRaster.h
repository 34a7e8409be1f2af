// The titler's text provider: keeps a text's letters and font definitions, lays them out in a
// rectangle with Pango over the bundle's font set (lines, glyph runs with the face that really
// drew them) and rasterises single glyphs with FreeType into caller memory.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZProvider/TextProviderRaster/ITextProvider2.h"

namespace REZEngine {

class TextProviderIOSRaster final : public ITextProvider2 {
 public:
  static std::shared_ptr<TextProviderIOSRaster> Create(double pixelAspect, double scale);
  ~TextProviderIOSRaster();
  TextProviderIOSRaster(const TextProviderIOSRaster&) = delete;
  TextProviderIOSRaster& operator=(const TextProviderIOSRaster&) = delete;

  void Clear() override;
  void SetResolution(int32_t width, int32_t height, double pixelAspect) override;
  void SetScale(double scale) override;
  int32_t GetFontCount() override;
  int32_t GetFontID(int32_t index) override;
  bool IsFontInUse(int32_t id) override;
  bool SetFont(int32_t id, const TextFont2& font) override;
  TextFont2 GetFont(int32_t id) override;
  int32_t GetLookCount() override;
  int32_t GetLookID(int32_t index) override;
  bool IsLookInUse(int32_t id) override;
  void AddLetter(const TextLetter2& letter) override;
  int32_t GetLetterCount() override;
  TextLetter2 GetLetter(int32_t index) override;
  void SetLetter(int32_t index, const TextLetter2& letter) override;
  void InsertLetter(int32_t index, const TextLetter2& letter) override;
  int32_t DeleteLetters(int32_t index, int32_t count) override;
  void Layout(int32_t x, int32_t y, int32_t width, int32_t height) override;
  bool IsLayoutValid() override { return layoutValid_; }
  int32_t GetCalcLetterCount() override { return static_cast<int32_t>(calcLetters_.size()); }
  TextLetterInfo2 GetCalcLetter(int32_t index) override;
  TextFontMetrics GetFontMetrics(const TextLetter2&) override { return {}; }
  // Lays the letter out on its own with its font, as a layout lays out its run.
  ShapeID2 GetGlyphKey(const TextLetter2& letter) override;
  double GetFontBounds(int32_t index) override;
  LetterShapeGeometry GetLetterShapeGeometry(int32_t, ShapeID2, double, double) override { return {}; }
  bool RenderLetterShape(int32_t index, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                         bool accumulate) override;
  bool RenderLetterShapeClipped(int32_t index, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                                bool accumulate, int32_t maxWidth, int32_t maxHeight) override;

  // The low half of a glyph key: glyph index, size, style bits and the hash of the family.
  static uint64_t GlyphKeyLow(uint32_t glyph, const TextFont2& font);
  // The PostScript name of the face that drew a calculated letter; empty without one.
  std::string GetDrawingFaceName(int32_t index) const;

  struct Platform;  // Pango and FreeType state

 private:
  TextProviderIOSRaster(double pixelAspect, double scale);

  void SelectFont(int32_t id);
  void ReleaseSelectedFont();
  void ClearCalcLetters();
  void EnsureBitmap(int32_t width, int32_t height);
  void ReleaseBitmap();
  void RebuildFontIDs();
  void RebuildLookIDs();
  std::list<TextLetter2>::iterator LetterAt(int32_t index);

  double pixelAspect_;
  double scale_;
  bool layoutValid_ = false;
  std::list<TextLetter2> letters_;  // always ends with the end marker
  std::map<int32_t, TextFont2> fonts_;
  std::set<int32_t> usedFontIDs_;
  std::set<int32_t> usedLookIDs_;
  int32_t selectedFontID_ = -2;
  std::vector<TextLetterInfo2> calcLetters_;
  std::vector<uint8_t> bitmap_;  // one coverage byte per pixel
  int32_t bitmapWidth_ = 0;
  int32_t bitmapHeight_ = 0;
  std::unique_ptr<Platform> platform_;
};

}  // namespace REZEngine
