// The titler's text provider interface and the letter, font and calculated-letter records it
// exchanges with the text layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZProvider/TextProviderRaster/ShapeID2.h"

namespace REZEngine {

// One letter of a text; the archive stores these five numbers verbatim.
struct TextLetter2 {
  int32_t code = 0;     // UTF-32 code point; 0 ends the text
  int32_t fontID = -1;  // Font object id; -1 the default font
  int32_t lookID = -1;  // Look object id; -1 none
  int32_t kerning = 0;  // kept and stored, not applied by the layout
  int32_t secondKerning = 0;
  friend bool operator==(const TextLetter2&, const TextLetter2&) = default;
};

// A font definition. Only family and pointsHeight choose the face; every field goes into the
// glyph key, so glyphs of different styles are cached apart.
struct TextFont2 {
  std::string family;
  int32_t pointsHeight = 0;
  int32_t pointsWidth = 0;
  bool isItalic = false;
  bool isBold = false;
  bool isUnderline = false;
  bool isStrikeout = false;
  friend bool operator==(const TextFont2&, const TextFont2&) = default;
};

// The face a run of glyphs was actually drawn with (the named font or a fallback); shared by the
// calculated letters of that run.
class TextRunFont;

// One laid-out glyph. Lengths are fractions of the layout rectangle (w across, h down), y
// measured downwards from the top.
struct TextLetterInfo2 {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double descent = 0;
  bool visible = true;
  double layoutX = 0;
  TextLetter2 letter;  // code replaced by the glyph index
  int32_t letterIndex = -1;
  int32_t wordIndex = -1;
  int32_t lineIndex = -1;
  int32_t bitmapWidth = 0;  // glyph box in pixels, one pixel of border on every side
  int32_t bitmapHeight = 0;
  ShapeID2 glyphKey;
  bool isSeparator = false;
  bool isLineBreak = false;
  double boxWidth = 0;
  double boxHeight = 0;
  std::shared_ptr<const TextRunFont> font;
};

// Seven words; callers read the two halves of the sixth as a glyph's pixel width and height.
struct TextFontMetrics {
  uint64_t words[7] = {};
};

// A letter's vector outline for custom geometry: eight words.
struct LetterShapeGeometry {
  uint64_t words[8] = {};
};

class ITextProvider2 {
 public:
  virtual void Clear() = 0;
  virtual void SetResolution(int32_t width, int32_t height, double pixelAspect) = 0;
  virtual void SetScale(double scale) = 0;
  virtual int32_t GetFontCount() = 0;
  virtual int32_t GetFontID(int32_t index) = 0;
  virtual bool IsFontInUse(int32_t id) = 0;
  virtual bool SetFont(int32_t id, const TextFont2& font) = 0;
  virtual TextFont2 GetFont(int32_t id) = 0;
  virtual int32_t GetLookCount() = 0;
  virtual int32_t GetLookID(int32_t index) = 0;
  virtual bool IsLookInUse(int32_t id) = 0;
  virtual void AddLetter(const TextLetter2& letter) = 0;
  virtual int32_t GetLetterCount() = 0;
  virtual TextLetter2 GetLetter(int32_t index) = 0;
  virtual void SetLetter(int32_t index, const TextLetter2& letter) = 0;
  virtual void InsertLetter(int32_t index, const TextLetter2& letter) = 0;
  virtual int32_t DeleteLetters(int32_t index, int32_t count) = 0;
  virtual void Layout(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual bool IsLayoutValid() = 0;
  virtual int32_t GetCalcLetterCount() = 0;
  virtual TextLetterInfo2 GetCalcLetter(int32_t index) = 0;
  virtual TextFontMetrics GetFontMetrics(const TextLetter2& letter) = 0;
  // The glyph key a layout would give the letter's glyph (the face that draws it and the glyph),
  // for a letter that is not laid out; the high half 0 when no face has a glyph for it.
  virtual ShapeID2 GetGlyphKey(const TextLetter2& letter) = 0;
  virtual double GetFontBounds(int32_t index) = 0;
  virtual LetterShapeGeometry GetLetterShapeGeometry(int32_t index, ShapeID2 key, double scale, double offset) = 0;
  // Rasterises the glyph of a calculated letter into its own box (bitmapWidth x bitmapHeight).
  virtual bool RenderLetterShape(int32_t index, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                                 bool accumulate) = 0;
  // The same, never writing more than maxWidth columns and maxHeight rows: for a destination
  // (an atlas cell) sized by an earlier placement.
  virtual bool RenderLetterShapeClipped(int32_t index, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                                        bool accumulate, int32_t maxWidth, int32_t maxHeight) = 0;

 protected:
  // Destroyed through the concrete provider.
  ~ITextProvider2() = default;
};

}  // namespace REZEngine
