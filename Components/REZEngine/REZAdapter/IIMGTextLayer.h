// The text of one text layer as the editor and the render model work on it: letters with their
// code, font, look and two spacing values, the whole text, cursor, selection and lines, the fonts
// and looks in use, and the fill colour of the text.
#pragma once

#include <cstdint>

namespace REZAdapter {

class IIMGTextLayer {
 public:
  virtual int32_t PrepareForQuery() = 0;
  // 1 fixed size, anything else automatic.
  virtual void SetSizeMode(int32_t mode) = 0;
  virtual bool ReservedTextLayerQuery() = 0;
  virtual int32_t InsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                               int32_t secondKerning) = 0;
  // With replaceAll the old letters go first.
  virtual void InsertString(const char* text, bool replaceAll, int32_t fontID, int32_t lookID, int32_t kerning,
                            int32_t secondKerning) = 0;
  // One text shared by every wrapper, valid until the next call.
  virtual const char* GetText() = 0;
  virtual void SetCharCode(int32_t index, int32_t code) = 0;
  virtual void SetFont(int32_t index, int32_t fontID) = 0;
  virtual void SetLook(int32_t index, int32_t lookID) = 0;
  virtual void SetKerning(int32_t index, int32_t kerning) = 0;
  virtual void SetSecondKerning(int32_t index, int32_t secondKerning) = 0;
  // Changes the two spacing values only; 32767 keeps one.
  virtual bool SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                               int32_t secondKerning) = 0;
  virtual int32_t GetLetterCount() = 0;
  virtual int32_t GetLetterCode(int32_t index) = 0;
  virtual int32_t GetFont(int32_t index) = 0;
  virtual int32_t GetLook(int32_t index) = 0;
  virtual int32_t GetKerning(int32_t index) = 0;
  virtual int32_t GetSecondKerning(int32_t index) = 0;
  virtual bool GetLetterValues(int32_t index, int32_t* code, int32_t* fontID, int32_t* lookID, int32_t* kerning,
                               int32_t* secondKerning) = 0;
  virtual int32_t GetLineCount() = 0;
  virtual int32_t GetLetterLine(int32_t index) = 0;
  virtual bool MoveCursor(const char* position, bool extendSelection, int32_t letterIndex) = 0;
  virtual bool DeleteText(const char* mode, int32_t start, int32_t count) = 0;
  virtual bool ReplaceText(const char* text) = 0;
  virtual int32_t GetFontCount() = 0;
  virtual int32_t GetFontID(int32_t index) = 0;
  virtual bool IsFontInUse(int32_t fontID) = 0;
  virtual int32_t GetLookCount() = 0;
  virtual int32_t GetLookID(int32_t index) = 0;
  virtual bool IsLookInUse(int32_t lookID) = 0;
  virtual void SetCurrentFont(int32_t fontID) = 0;
  virtual void SetCurrentLook(int32_t lookID) = 0;
  virtual void SetSelect(int32_t start, int32_t count) = 0;
  virtual void SelectCurrentWord() = 0;
  // Selects the line of the cursor.
  virtual void SetCurrentLine() = 0;
  virtual int32_t GetCurrentFontID() = 0;
  virtual int32_t GetCurrentLookID() = 0;
  virtual int32_t GetCurrentCursor() = 0;
  virtual int32_t GetCurrentSelectStart() = 0;
  virtual int32_t GetCurrentSelectCount() = 0;
  // The selected letters, or the letter at the cursor when none is selected.
  virtual bool IncreaseKerningForSelected() = 0;
  virtual bool DecreaseKerningForSelected() = 0;
  virtual bool SetKerningForSelected(int32_t kerning) = 0;
  virtual bool IncreaseSecondKerningForSelected() = 0;
  virtual bool DecreaseSecondKerningForSelected() = 0;
  virtual bool SetSecondKerningForSelected(int32_t secondKerning) = 0;
  // The fill of the last detail of the look of letter 0.
  virtual void SetTextFillColor(double red, double green, double blue, double opacity) = 0;
  virtual void GetTextFillColor(double* red, double* green, double* blue, double* opacity) = 0;

 protected:
  ~IIMGTextLayer() = default;
};

}  // namespace REZAdapter
