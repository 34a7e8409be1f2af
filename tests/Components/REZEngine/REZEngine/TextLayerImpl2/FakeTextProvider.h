// A deterministic text provider for the layout's tests: a fixed grid of letter cells, lines
// broken only at line feeds, words ended by separators, and a record of the fonts and glyph
// requests it received.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "Components/REZEngine/REZProvider/TextProviderRaster/ITextProvider2.h"

namespace REZEngine::Testing {

// Keeps the letters and fonts it is given, and on Layout turns the letters up to the first zero
// code into laid-out records computed from the public cell sizes. The calculated-letter getters
// read those records, so letter edits show there only after another Layout. Font and look lists
// come from the stored letters, not from the fonts set. SetFont, Layout and the two render calls
// leave a trace in public fields that a test can check, and no pixel is ever written. The cell
// sizes must be set before Layout to have an effect.
class FakeTextProvider final : public ITextProvider2 {
 public:
  // Letter cells: x = column x cellWidth, y = line x lineHeight; glyphs are glyphWidth wide.
  double cellWidth = 0.1;
  double glyphWidth = 0.08;
  double lineHeight = 0.2;
  double glyphHeight = 0.1;
  double descent = 0.02;
  // High half of every glyph key (the face).
  uint64_t faceKey = 7;
  double fontBounds = 48;
  // Lays out no letter at all (the real provider always gives at least one).
  bool layOutNothing = false;

  struct Render {
    int32_t index;
    int32_t bytesPerPixel;
    int32_t rowStride;
    bool accumulate;
    int32_t maxWidth;  // -1 unclipped
    int32_t maxHeight;
  };
  // One entry per render call, in call order; since the buffer is left untouched, this is the only
  // evidence of a render.
  std::vector<Render> renders;
  std::vector<std::pair<int32_t, TextFont2>> fontsSet;
  // Counts calls, including those that lay out nothing. IsLayoutValid rests on it, so it stays
  // true after the first Layout even when the letters change later.
  int32_t layouts = 0;
  int32_t resolutionWidth = 0, resolutionHeight = 0;
  double resolutionAspect = 0, scale = 0;

  void Clear() override {
    letters_.clear();
    fonts_.clear();
  }
  void SetResolution(int32_t width, int32_t height, double pixelAspect) override {
    resolutionWidth = width;
    resolutionHeight = height;
    resolutionAspect = pixelAspect;
  }
  void SetScale(double value) override { scale = value; }
  int32_t GetFontCount() override { return static_cast<int32_t>(Ids(true).size()); }
  int32_t GetFontID(int32_t index) override { return Nth(Ids(true), index); }
  bool IsFontInUse(int32_t id) override { return Ids(true).count(id) != 0; }
  bool SetFont(int32_t id, const TextFont2& font) override {
    fontsSet.emplace_back(id, font);
    fonts_[id] = font;
    return true;
  }
  // An id that was never set gives a default-constructed font rather than an error.
  TextFont2 GetFont(int32_t id) override {
    auto found = fonts_.find(id);
    return found == fonts_.end() ? TextFont2{} : found->second;
  }
  int32_t GetLookCount() override { return static_cast<int32_t>(Ids(false).size()); }
  int32_t GetLookID(int32_t index) override { return Nth(Ids(false), index); }
  bool IsLookInUse(int32_t id) override { return Ids(false).count(id) != 0; }
  void AddLetter(const TextLetter2& letter) override { letters_.push_back(letter); }
  int32_t GetLetterCount() override { return static_cast<int32_t>(letters_.size()); }
  TextLetter2 GetLetter(int32_t index) override {
    return index < GetLetterCount() ? letters_[static_cast<size_t>(index)] : TextLetter2{};
  }
  void SetLetter(int32_t index, const TextLetter2& letter) override { letters_[static_cast<size_t>(index)] = letter; }
  // An index at or past the end appends, so inserting at 99 into four letters makes the new one
  // the fifth.
  void InsertLetter(int32_t index, const TextLetter2& letter) override {
    if (index >= GetLetterCount()) {
      letters_.push_back(letter);
    } else {
      letters_.insert(letters_.begin() + index, letter);
    }
  }
  int32_t DeleteLetters(int32_t index, int32_t count) override {
    if (index < 0 || index >= GetLetterCount() || count <= 0) return 0;
    // Subtracting from the length, instead of adding count to index, keeps a huge count from
    // overflowing.
    const int32_t removed = std::min(count, GetLetterCount() - index);
    letters_.erase(letters_.begin() + index, letters_.begin() + index + removed);
    return removed;
  }
  void Layout(int32_t, int32_t, int32_t, int32_t) override {
    ++layouts;
    calc_.clear();
    std::vector<TextLetter2> accepted;
    for (const TextLetter2& letter : letters_) {
      // A zero code ends the text: it and whatever follows it get no record.
      if (letter.code == 0) break;
      accepted.push_back(letter);
    }
    if (layOutNothing) return;
    // An empty text still yields one space record with ids -1, so a layout without records needs
    // layOutNothing.
    if (accepted.empty()) accepted.push_back(TextLetter2{32, -1, -1, 0, 0});
    int32_t line = 0, column = 0, separators = 0;
    for (const TextLetter2& letter : accepted) {
      TextLetterInfo2 info;
      info.x = column * cellWidth;
      info.layoutX = info.x;
      info.y = line * lineHeight;
      info.width = glyphWidth;
      info.height = glyphHeight;
      info.descent = descent;
      info.letter = letter;
      info.letterIndex = static_cast<int32_t>(calc_.size());
      // Taken before the separator is counted below, so a separator belongs to the word it ends:
      // in "ab cd" the space has word index 0 and "c" has 1.
      info.wordIndex = separators;
      info.lineIndex = line;
      info.bitmapWidth = 10;
      info.bitmapHeight = 12;
      // A line break counts as a separator too, so it ends a word as well as a line.
      info.isLineBreak = letter.code == 10 || letter.code == 13;
      info.isSeparator = letter.code == 32 || info.isLineBreak;
      info.glyphKey = ShapeID2{static_cast<uint64_t>(letter.code), faceKey};
      calc_.push_back(info);
      if (info.isSeparator) ++separators;
      // The break itself takes up a column before the reset: in "ab\nc" the line feed sits at x
      // 0.2 and "c" at x 0, y 0.2.
      ++column;
      if (info.isLineBreak) {
        ++line;
        column = 0;
      }
    }
  }
  bool IsLayoutValid() override { return layouts > 0; }
  int32_t GetCalcLetterCount() override { return static_cast<int32_t>(calc_.size()); }
  TextLetterInfo2 GetCalcLetter(int32_t index) override { return calc_[static_cast<size_t>(index)]; }
  TextFontMetrics GetFontMetrics(const TextLetter2&) override {
    TextFontMetrics metrics;
    metrics.words[5] = (uint64_t{21} << 32) | 13;  // 13 wide, 21 high
    return metrics;
  }
  ShapeID2 GetGlyphKey(const TextLetter2& letter) override { return ShapeID2{static_cast<uint64_t>(letter.code), faceKey}; }
  double GetFontBounds(int32_t) override { return fontBounds; }
  LetterShapeGeometry GetLetterShapeGeometry(int32_t index, ShapeID2, double, double) override {
    LetterShapeGeometry geometry;
    // The offset of 100 keeps the answer for letter 0 apart from an empty geometry, whose first
    // word is 0.
    geometry.words[0] = static_cast<uint64_t>(index) + 100;
    return geometry;
  }
  bool RenderLetterShape(int32_t index, uint8_t*, int32_t bytesPerPixel, int32_t rowStride, bool accumulate) override {
    // The two -1 values mark this entry as coming from the unclipped call.
    renders.push_back({index, bytesPerPixel, rowStride, accumulate, -1, -1});
    return true;
  }
  bool RenderLetterShapeClipped(int32_t index, uint8_t*, int32_t bytesPerPixel, int32_t rowStride, bool accumulate,
                                int32_t maxWidth, int32_t maxHeight) override {
    renders.push_back({index, bytesPerPixel, rowStride, accumulate, maxWidth, maxHeight});
    return true;
  }

 private:
  // The set removes duplicates and sorts ascending, which gives Nth a stable order. Letters with
  // code 0 do not count.
  std::set<int32_t> Ids(bool fonts) const {
    std::set<int32_t> ids;
    for (const TextLetter2& letter : letters_)
      if (letter.code != 0) ids.insert(fonts ? letter.fontID : letter.lookID);
    return ids;
  }
  static int32_t Nth(const std::set<int32_t>& ids, int32_t index) {
    // Returns -2 because -1 is itself an id that letters carry.
    if (index < 0 || index >= static_cast<int32_t>(ids.size())) return -2;
    auto it = ids.begin();
    std::advance(it, index);
    return *it;
  }

  std::vector<TextLetter2> letters_;
  std::map<int32_t, TextFont2> fonts_;
  std::vector<TextLetterInfo2> calc_;
};

}  // namespace REZEngine::Testing
