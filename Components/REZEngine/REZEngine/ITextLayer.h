// The text layer's editing interface: the title adapter inserts, deletes and replaces letters,
// reads and changes a letter's five values, moves the cursor, selects words and asks about the
// fonts, looks and lines in use. The text layer itself is one of the standard objects.
#pragma once

#include <cstdint>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

// Letter values: character code, font object id, look object id and two spacing values. A font
// or look of -1 is the layer's current one when a letter is inserted.
class ITextLayer : public ObjectInterface {
 public:
  // SetLetterValues keeps the letter's value where it is given one of these.
  static constexpr int32_t kKeepValue = 0x7FFF;  // code and spacing values
  static constexpr int32_t kKeepID = -2;         // font and look

  // Lays the text out so that letter, line and word queries see the current text; true.
  virtual bool PrepareForQuery() = 0;
  // Whether the glyph cache has room for the letter's glyph in every detail of its look.
  virtual bool CanInsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning) = 0;
  // Inserts at the cursor and moves the cursor past it; false when the text is full.
  virtual bool InsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                            int32_t secondKerning) = 0;
  // Inserts every character of a UTF-8 text at the cursor; false, inserting nothing, when the
  // text cannot be read or does not fit.
  virtual bool InsertString(const std::string& text, int32_t fontID, int32_t lookID, int32_t kerning,
                            int32_t secondKerning) = 0;
  // position: "cpStartLayer", "cpEndLayer", "cpStartLine", "cpEndLine", "cpUpLine", "cpDownLine",
  // "cpLeftWord", "cpRightWord", "cpLeftLetter", "cpRightLetter", "cpLetterIndex" (to letterIndex),
  // named as the text reads, whatever its flow; extend (not 0) grows the selection.
  virtual bool MoveCursor(const std::string& position, int32_t extend, int32_t letterIndex) = 0;
  // mode: "dtLeftChar", "dtRightChar", "dtSelected", "dtSpecified" (count letters from start),
  // "dtAll"; true when letters were deleted.
  virtual bool DeleteText(const std::string& mode, int32_t start, int32_t count) = 0;
  // Replaces the whole text by `text` (UTF-8), keeping the look of the old letters as far as it
  // can; false, changing nothing, when the text cannot be read or does not fit.
  virtual bool ReplaceText(const std::string& text) = 0;
  virtual std::string GetText() = 0;
  virtual int32_t GetLetterCount() = 0;
  // False, outputs untouched, when there is no letter at index.
  virtual bool GetLetterValues(int32_t index, int32_t& code, int32_t& fontID, int32_t& lookID, int32_t& kerning,
                               int32_t& secondKerning) = 0;
  // kKeepValue and kKeepID keep a value; false, changing nothing, when there is no letter at index.
  virtual bool SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                               int32_t secondKerning) = 0;
  // The distinct font objects the letters use; an index at or beyond the count answers the
  // layer's current font.
  virtual int32_t GetFontCount() = 0;
  virtual int32_t GetFontID(int32_t index) = 0;
  // Whether any letter, or the layer's current choice, uses the font object.
  virtual bool IsFontInUse(int32_t fontID) = 0;
  // The same for the look objects.
  virtual int32_t GetLookCount() = 0;
  virtual int32_t GetLookID(int32_t index) = 0;
  virtual bool IsLookInUse(int32_t lookID) = 0;
  // Lines of the last layout (PrepareForQuery first).
  virtual int32_t GetLineCount() = 0;
  // The line of a laid-out letter, the index brought into the letters; -1 when none is laid out.
  virtual int32_t GetLetterLine(int32_t letter) = 0;
  // Selects the word at the cursor while the layer is in text input; false otherwise.
  virtual bool SelectCurrentWord() = 0;
  // Font definitions of the layer's own: text layers keep none and answer 0.
  virtual int32_t GetFontDefinition(int32_t index, std::string& family, int32_t& pointsHeight, int32_t& pointsWidth,
                                    bool& bold, bool& italic, bool& underline, bool& strikeout, double& extra1,
                                    double& extra2, double& extra3) = 0;
  virtual int32_t SetFontDefinition(int32_t index, const std::string& family, double value1, double value2,
                                    double value3, double value4, int32_t flags, bool enabled, double extra1,
                                    double extra2, double extra3) = 0;
};

}  // namespace REZEngine
