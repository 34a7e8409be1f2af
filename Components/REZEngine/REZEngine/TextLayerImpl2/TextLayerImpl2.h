// The text layout of one text layer: its settings, font objects, cursor and selection over a text
// provider, the laid-out letters grouped into lines and words, justification and scrolling, and
// the "rezTextLayer" archive element of its letters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ITextProvider2.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ShapeID2.h"

namespace REZEngine {

// One laid-out line; x and y are those of its first letter.
struct TextLineInfo2 {
  double x = 0;
  double y = 0;
  double width = 0;  // x of the last letter minus x of the first
  double height = 0;
  double maxDescent = 0;
  bool visible = false;
  int32_t letterCount = 0;
  int32_t separatorCount = 0;
  bool endsWithLineBreak = false;  // set only on a line that another line follows
  bool endsWithSeparator = false;
  int32_t firstLetter = 0;
};

// One laid-out word: the letters of one word index, its closing separator included.
struct TextWordInfo2 {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double maxDescent = 0;
  bool visible = false;
  int32_t letterCount = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
};

class TextLayerImpl2 {
 public:
  // Font sizes are given for a layer of this many lines.
  static constexpr int32_t ReferenceHeight = 480;
  // The most letters one text holds: documents and edits beyond it are refused, so a crafted
  // title cannot make the layout, the glyph cache or the segment tree grow without bound.
  static constexpr int32_t kMaxLetters = 30000;
  // Version of the letter records written.
  static constexpr int32_t kLettersVersion = 3;

  static std::shared_ptr<TextLayerImpl2> Create(int32_t width, int32_t height, double pixelAspect);
  // Over a provider of the caller's choosing (tests use a deterministic one).
  static std::shared_ptr<TextLayerImpl2> Create(int32_t width, int32_t height, double pixelAspect,
                                                std::shared_ptr<ITextProvider2> provider);
  TextLayerImpl2(const TextLayerImpl2&) = delete;
  TextLayerImpl2& operator=(const TextLayerImpl2&) = delete;
  ~TextLayerImpl2();

  // Settings. Each setter that changes a value clears the laid-out flag, unless said otherwise.
  void SetLayerSize(int32_t width, int32_t height, double pixelAspect);
  int32_t GetLayerWidth() const { return layerWidth_; }
  int32_t GetLayerHeight() const { return layerHeight_; }
  double GetPixelAspect() const { return pixelAspect_; }
  // "tsmAuto", "tsmFixed", "tsmRoll" or "tsmCrawl"; a new mode also resets the view offset.
  void SetSizeMode(const std::string& mode);
  const std::string& GetSizeMode() const { return sizeMode_; }
  // The extent in "tsmFixed"; does not clear the laid-out flag.
  void SetFixedSize(double width, double height);
  double GetFixedWidth() const { return fixedSize_[0]; }
  double GetFixedHeight() const { return fixedSize_[1]; }
  void SetJustifyHorizontal(const std::string& justify);
  const std::string& GetJustifyHorizontal() const { return justifyHorizontal_; }
  // Kept for the text layer; the layout itself does not read these.
  void SetJustifyVertical(const std::string& justify);
  const std::string& GetJustifyVertical() const { return justifyVertical_; }
  void SetFlow(const std::string& flow);
  const std::string& GetFlow() const { return flow_; }
  void SetCharacterAlignment(const std::string& alignment);
  const std::string& GetCharacterAlignment() const { return characterAlignment_; }
  void SetWordWrap(bool wordWrap);
  bool GetWordWrap() const { return wordWrap_; }
  void SetPercentLeading(double percentLeading);
  double GetPercentLeading() const { return percentLeading_; }
  // Stored only; does not clear the laid-out flag.
  void SetVazeCalc(bool vazeCalc) { vazeCalc_ = vazeCalc; }
  bool GetVazeCalc() const { return vazeCalc_; }
  // The ids given to letters inserted with font (look) -1.
  bool SetDefaultFontID(int32_t fontID);
  int32_t GetDefaultFontID() const { return defaultFontID_; }
  bool SetDefaultLookID(int32_t lookID);
  int32_t GetDefaultLookID() const { return defaultLookID_; }
  // The Font object of a font id; its parameters define the font at each layout.
  void SetFontObject(int32_t fontID, std::weak_ptr<Object> font);
  const std::map<int32_t, std::weak_ptr<Object>>& GetFontObjects() const { return fontObjects_; }

  // Letters, as the provider keeps them.
  int32_t GetFontCount();
  int32_t GetFontID(int32_t index);
  bool IsFontInUse(int32_t fontID);
  int32_t GetLookCount();
  int32_t GetLookID(int32_t index);
  bool IsLookInUse(int32_t lookID);
  int32_t GetLetterCount();
  // Index 0 to the letter count (the count gives the end marker).
  TextLetter2 GetLetter(int32_t index);
  // Index 0 to the letter count - 1.
  void SetLetter(int32_t index, const TextLetter2& letter);
  // Font and look -1 become the defaults. False (nothing inserted) when the text is full.
  bool InsertLetter(int32_t index, const TextLetter2& letter);
  // Inserts at the cursor and moves the cursor past it; false when the text is full.
  bool InsertLetterAtCursor(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning, int32_t secondKerning);
  // Appends a UTF-8 text (font and look -1 become the defaults); the laid-out flag is left to the
  // caller. Letters beyond kMaxLetters are dropped; returns how many were appended.
  int32_t AddText(const std::string& utf8, int32_t fontID, int32_t lookID, int32_t kerning, int32_t secondKerning);
  // Returns how many letters were removed; brings the cursor and selection inside the laid-out
  // letters when any was.
  int32_t DeleteLetters(int32_t index, int32_t count);
  // False (outputs untouched) at the end marker.
  bool GetLetterValues(int32_t index, int32_t& code, int32_t& fontID, int32_t& lookID, int32_t& kerning,
                       int32_t& secondKerning);
  bool SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                       int32_t secondKerning);
  // The whole text as UTF-8.
  std::string GetText();

  // Layout and its results.
  void Layout();
  bool IsLaidOut() const { return laidOut_; }
  void SetLaidOut(bool laidOut) { laidOut_ = laidOut; }
  double GetTextWidth() const { return textWidth_; }
  double GetTextHeight() const { return textHeight_; }
  double GetInternalLeading() const { return internalLeading_; }
  double GetViewTotal() const { return viewTotal_; }
  double GetViewOffset() const { return viewOffset_; }
  // Scrolls the laid-out text by the change of offset: up under "tsmRoll", left under "tsmCrawl".
  void SetViewOffset(double offset);

  // Counts the changes of the laid-out letters, lines and words (a layout, a scroll): a placement
  // worked out from them holds while it stays the same.
  uint64_t GetPlacementRevision() const { return placementRevision_; }
  int32_t GetLetterInfoCount() const { return static_cast<int32_t>(letters_.size()); }
  // Clamped to the laid-out letters; the empty record when there are none.
  TextLetterInfo2 GetLetterInfo(int32_t index) const;
  int32_t GetLineCount() const { return static_cast<int32_t>(lines_.size()); }
  // Indexes below the counts only.
  const TextLineInfo2& GetLineInfo(int32_t index) const { return lines_[static_cast<size_t>(index)]; }
  int32_t GetWordCount() const { return static_cast<int32_t>(words_.size()); }
  const TextWordInfo2& GetWordInfo(int32_t index) const { return words_[static_cast<size_t>(index)]; }
  // A letter that is not laid out: its glyph size and its key as a layout would give it (face
  // and glyph), for the glyph cache's room check.
  TextLetterInfo2 GetLetterPreview(const TextLetter2& letter);

  // Rasterises the first laid-out letter with that glyph key into its own box; false when no
  // letter has the key.
  bool RenderGlyph(ShapeID2 key, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride, bool accumulate);
  // The same, never writing more than maxWidth columns and maxHeight rows of dst.
  bool RenderGlyph(ShapeID2 key, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride, bool accumulate,
                   int32_t maxWidth, int32_t maxHeight);
  // The vector outline of the first laid-out letter with that key; all zeros when none has it.
  LetterShapeGeometry GetGlyphGeometry(ShapeID2 key, double scale, double offset);

  // Cursor and selection, as indexes of laid-out letters; the cursor may also stand at the end
  // place, after the last letter (the laid-out letter count; 0 for an empty text).
  void SetCursor(int32_t cursor) { cursor_ = cursor < 0 ? 0 : cursor; }
  int32_t GetCursor() const { return cursor_; }
  void SetSelection(int32_t start, int32_t count) {
    selectStart_ = start;
    selectCount_ = count;
  }
  void SetSelectStart(int32_t start) { selectStart_ = start; }
  int32_t GetSelectStart() const { return selectStart_; }
  void SetSelectCount(int32_t count) { selectCount_ = count; }
  int32_t GetSelectCount() const { return selectCount_; }
  // "cpStartLayer", "cpEndLayer", "cpStartLine", "cpEndLine", "cpUpLine", "cpDownLine",
  // "cpLeftLetter", "cpRightLetter", "cpLetterIndex", "cpLeftWord", "cpRightWord"; false when the
  // move is impossible. Any other name moves nothing, the selection included, and answers false.
  bool MoveCursor(const std::string& position, bool extend, int32_t letterIndex);
  // Whether MoveCursor knows the name.
  static bool IsCursorPosition(const std::string& position);
  // The place after the last laid-out letter.
  int32_t GetEndPlace();
  // "dtLeftChar", "dtRightChar", "dtSelected", "dtSpecified", "dtAll"; false when there is
  // nothing to delete or the mode is unknown.
  bool DeleteText(const std::string& mode, int32_t index, int32_t count);

  // Adds the "rezTextLayer" element of the letters to parent.
  void WriteToArchive(ArchiveItem& parent);
  // Replaces the letters by those of parent's "rezTextLayer" element. True when it was read or
  // parent has none (nothing changes then); false on a bad element, which changes nothing and
  // leaves the reason in GetLastError().
  bool ReadFromArchive(const ArchiveItem& parent);
  const std::string& GetLastError() const { return lastError_; }

  ITextProvider2& GetProvider() { return *provider_; }

 private:
  TextLayerImpl2(int32_t width, int32_t height, double pixelAspect, std::shared_ptr<ITextProvider2> provider);

  void ApplyFontObject(int32_t fontID);
  void BuildLinesAndWords();
  void JustifyLines();
  int32_t FindLetterWithKey(ShapeID2 key) const;

  int32_t layerWidth_;
  int32_t layerHeight_;
  double pixelAspect_;
  std::string sizeMode_ = "tsmAuto";
  std::string justifyHorizontal_ = "tjhCenter";
  std::string justifyVertical_ = "tjvCenter";
  std::string flow_ = "tfLeftRightTopBottom";
  std::string characterAlignment_ = "tcaBaseline";
  bool wordWrap_ = false;
  double percentLeading_ = 0;
  bool vazeCalc_ = false;
  int32_t defaultFontID_ = -1;
  int32_t defaultLookID_ = -1;
  int32_t cursor_ = 0;
  int32_t selectStart_ = 0;
  int32_t selectCount_ = 0;
  double fixedSize_[2] = {1.0, 1.0};
  double textWidth_ = 1.0;
  double textHeight_ = 1.0;
  double internalLeading_ = 0;
  double viewOffset_ = 0;
  uint64_t placementRevision_ = 0;
  double viewTotal_ = 0;
  std::shared_ptr<ITextProvider2> provider_;
  std::map<int32_t, std::weak_ptr<Object>> fontObjects_;
  bool laidOut_ = false;
  std::vector<TextLineInfo2> lines_;
  std::vector<TextWordInfo2> words_;
  std::vector<TextLetterInfo2> letters_;
  std::string lastError_;
};

}  // namespace REZEngine
