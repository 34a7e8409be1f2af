// The text layout of one text layer: settings and letters over the text provider, lines and
// words of the laid-out letters, justification, scrolling, cursor moves, deletes and the
// "rezTextLayer" archive element.
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "Components/REZEngine/REZEngine/HexText.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/UTF8.h"
#include "Platform/Paths/PI_Paths.h"

namespace REZEngine {

namespace {

constexpr int32_t kRecordSize3 = 20;  // code, font, look, kerning, second kerning
constexpr int32_t kRecordSize2 = 16;  // without the second kerning

// Selection arithmetic is done in 64 bits and brought back through here, so extreme values
// saturate instead of wrapping.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The lowest byte goes first whatever the host's byte order, so 258 becomes 2, 1, 0, 0. Shifting
// the unsigned form gives negative values a well-defined pattern too: -1 becomes four bytes of
// 255.
void PutInt32(uint8_t* out, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Inverse of PutInt32. Each byte is widened to unsigned before the shift, because a byte of 128 or
// more shifted by 24 would not fit a signed int.
int32_t GetInt32(const uint8_t* in) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

// An empty string counts as blank as well.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The byte content of a "Letters" element: data as read, or hex text kept as a string.
bool LetterBytes(const ArchiveItem& letters, std::vector<uint8_t>& bytes, std::string& error) {
  const Value& content = letters.GetContent();
  if (content.GetType() == vtData) {
    bytes.assign(content.AsData(), content.AsData() + content.GetDataLength());
    return true;
  }
  const std::string text = letters.GetContentText();
  // No text means a layer without letters, which is valid. This has to be tested before the pair
  // count, which would refuse it as no byte data.
  if (IsBlank(text)) {
    bytes.clear();
    return true;
  }
  const int32_t pairs = CountHexPairs(text);
  if (pairs <= 0) {
    error = "the letters of the text layer are not byte data";
    return false;
  }
  // The buffer is sized for the counted pairs first and then cut to the number of bytes really
  // decoded.
  bytes.resize(static_cast<size_t>(pairs));
  int32_t decoded = 0;
  if (!HexToBytes(text, bytes.data(), pairs, &decoded)) {
    error = "the letters of the text layer are not byte data";
    return false;
  }
  bytes.resize(static_cast<size_t>(decoded));
  return true;
}

}  // namespace

// The provider's scale is the layer height relative to ReferenceHeight; SetLayerSize uses the same
// formula, and the two must stay alike.
std::shared_ptr<TextLayerImpl2> TextLayerImpl2::Create(int32_t width, int32_t height, double pixelAspect) {
  return Create(width, height, pixelAspect,
                TextProviderIOSRaster::Create(pixelAspect, static_cast<double>(height) / ReferenceHeight));
}

std::shared_ptr<TextLayerImpl2> TextLayerImpl2::Create(int32_t width, int32_t height, double pixelAspect,
                                                       std::shared_ptr<ITextProvider2> provider) {
  // The other methods use the provider without testing it, so a layer without one must not come
  // into being.
  if (!provider) return nullptr;
  return std::shared_ptr<TextLayerImpl2>(new TextLayerImpl2(width, height, pixelAspect, std::move(provider)));
}

TextLayerImpl2::TextLayerImpl2(int32_t width, int32_t height, double pixelAspect,
                               std::shared_ptr<ITextProvider2> provider)
    : layerWidth_(width), layerHeight_(height), pixelAspect_(pixelAspect), provider_(std::move(provider)) {}

TextLayerImpl2::~TextLayerImpl2() = default;

// ---- settings ----

void TextLayerImpl2::SetLayerSize(int32_t width, int32_t height, double pixelAspect) {
  // Unchanged values return early so that a valid layout is not thrown away. Clearing laidOut_
  // further down only marks the layout as stale; it does not run Layout.
  if (width == layerWidth_ && height == layerHeight_ && pixelAspect == pixelAspect_) return;
  layerWidth_ = width;
  layerHeight_ = height;
  pixelAspect_ = pixelAspect;
  provider_->SetResolution(width, height, pixelAspect);
  provider_->SetScale(static_cast<double>(height) / ReferenceHeight);
  laidOut_ = false;
}

// The mode decides which axis SetViewOffset scrolls, so an offset gathered in the old mode means
// nothing in the new one and is dropped together with the layout.
void TextLayerImpl2::SetSizeMode(const std::string& mode) {
  if (mode == sizeMode_) return;
  sizeMode_ = mode;
  laidOut_ = false;
  viewOffset_ = 0;
}

// Layout reads these two values only in mode "tsmFixed".
void TextLayerImpl2::SetFixedSize(double width, double height) {
  fixedSize_[0] = width;
  fixedSize_[1] = height;
}

namespace {
// Stores a setting and marks the layout stale only when the value really differs, so setting the
// same value repeatedly costs no new layout.
template <class T>
void StoreSetting(T& field, const T& value, bool& laidOut) {
  if (field == value) return;
  field = value;
  laidOut = false;
}
}  // namespace

void TextLayerImpl2::SetJustifyHorizontal(const std::string& justify) { StoreSetting(justifyHorizontal_, justify, laidOut_); }
void TextLayerImpl2::SetJustifyVertical(const std::string& justify) { StoreSetting(justifyVertical_, justify, laidOut_); }
void TextLayerImpl2::SetFlow(const std::string& flow) { StoreSetting(flow_, flow, laidOut_); }
void TextLayerImpl2::SetCharacterAlignment(const std::string& alignment) {
  StoreSetting(characterAlignment_, alignment, laidOut_);
}
void TextLayerImpl2::SetWordWrap(bool wordWrap) { StoreSetting(wordWrap_, wordWrap, laidOut_); }
void TextLayerImpl2::SetPercentLeading(double percentLeading) { StoreSetting(percentLeading_, percentLeading, laidOut_); }

// The default is filled in when a letter is added. Letters already held keep the ids they got
// then, so the present layout stays valid.
bool TextLayerImpl2::SetDefaultFontID(int32_t fontID) {
  defaultFontID_ = fontID;
  return true;
}

bool TextLayerImpl2::SetDefaultLookID(int32_t lookID) {
  defaultLookID_ = lookID;
  return true;
}

// The reference is weak, so the layer does not keep a font object alive; ApplyFontObject copes
// with one that has gone.
void TextLayerImpl2::SetFontObject(int32_t fontID, std::weak_ptr<Object> font) {
  fontObjects_[fontID] = std::move(font);
}

// ---- letters ----

int32_t TextLayerImpl2::GetFontCount() { return provider_->GetFontCount(); }
int32_t TextLayerImpl2::GetFontID(int32_t index) { return provider_->GetFontID(index); }
bool TextLayerImpl2::IsFontInUse(int32_t fontID) { return provider_->IsFontInUse(fontID); }
int32_t TextLayerImpl2::GetLookCount() { return provider_->GetLookCount(); }
int32_t TextLayerImpl2::GetLookID(int32_t index) { return provider_->GetLookID(index); }
bool TextLayerImpl2::IsLookInUse(int32_t lookID) { return provider_->IsLookInUse(lookID); }
int32_t TextLayerImpl2::GetLetterCount() { return provider_->GetLetterCount(); }

TextLetter2 TextLayerImpl2::GetLetter(int32_t index) {
  if (index < 0 || index > provider_->GetLetterCount()) return TextLetter2{};
  return provider_->GetLetter(index);
}

// Only an existing letter can be replaced; another index is ignored without a report. Ids are
// stored as given, so -1 is not exchanged for a default here as it is in InsertLetter.
void TextLayerImpl2::SetLetter(int32_t index, const TextLetter2& letter) {
  if (index < 0 || index >= provider_->GetLetterCount()) return;
  provider_->SetLetter(index, letter);
  laidOut_ = false;
}

// False means the layer is full. The index is not tested here but handed to the provider as it is.
bool TextLayerImpl2::InsertLetter(int32_t index, const TextLetter2& letter) {
  if (provider_->GetLetterCount() >= kMaxLetters) return false;
  TextLetter2 inserted = letter;
  if (inserted.fontID == -1) inserted.fontID = defaultFontID_;
  if (inserted.lookID == -1) inserted.lookID = defaultLookID_;
  provider_->InsertLetter(index, inserted);
  laidOut_ = false;
  return true;
}

// The cursor steps behind the new letter, so repeated calls write in reading order: with the
// cursor at 3 the letter goes to 3 and the next one to 4.
bool TextLayerImpl2::InsertLetterAtCursor(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                                          int32_t secondKerning) {
  if (!InsertLetter(cursor_, TextLetter2{code, fontID, lookID, kerning, secondKerning})) return false;
  ++cursor_;
  return true;
}

// Appends one letter per Unicode code point, not per byte, and returns how many were added. The
// result can be smaller than the text: with two places left under kMaxLetters, a text of five
// characters adds two and returns 2.
int32_t TextLayerImpl2::AddText(const std::string& utf8, int32_t fontID, int32_t lookID, int32_t kerning,
                                int32_t secondKerning) {
  if (fontID == -1) fontID = defaultFontID_;
  if (lookID == -1) lookID = defaultLookID_;
  int32_t added = 0;
  for (char32_t code : PI_Strings_UTF8ToWString(utf8)) {
    if (provider_->GetLetterCount() >= kMaxLetters) break;
    provider_->AddLetter(TextLetter2{static_cast<int32_t>(code), fontID, lookID, kerning, secondKerning});
    ++added;
  }
  return added;
}

// Returns the number the provider really removed; cursor and selection are touched only when that
// is above zero.
int32_t TextLayerImpl2::DeleteLetters(int32_t index, int32_t count) {
  const int32_t removed = provider_->DeleteLetters(index, count);
  if (removed > 0) {
    laidOut_ = false;
    // Cursor and selection stay within the letters that are left, the place after the last one
    // included.
    const int64_t end = provider_->GetLetterCount();
    // With five letters left, a cursor at 8 comes back to 5, the place behind the last letter.
    cursor_ = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(cursor_, end), 0));
    if (selectStart_ > end) selectStart_ = 0;
    // The start has been corrected first, so the count can be cut against it: start 2 with count 6
    // and five letters left gives count 3. The sum is formed in 64 bits so that a huge count
    // cannot overflow.
    if (static_cast<int64_t>(selectStart_) + selectCount_ > end) selectCount_ = ClampToInt32(end - selectStart_);
    if (selectCount_ < 0) selectCount_ = 0;
  }
  return removed;
}

bool TextLayerImpl2::GetLetterValues(int32_t index, int32_t& code, int32_t& fontID, int32_t& lookID,
                                     int32_t& kerning, int32_t& secondKerning) {
  if (index < 0 || index > provider_->GetLetterCount()) return false;
  const TextLetter2 letter = provider_->GetLetter(index);
  // Code 0 stands for no letter. The outputs are written only after this test, so they keep their
  // values when the result is false.
  if (letter.code == 0) return false;
  code = letter.code;
  fontID = letter.fontID;
  lookID = letter.lookID;
  kerning = letter.kerning;
  secondKerning = letter.secondKerning;
  return true;
}

// Changes a letter in place and refuses where there is none, by index or by code 0. An id of -1 is
// stored as it is, without the defaults.
bool TextLayerImpl2::SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                                     int32_t secondKerning) {
  if (index < 0 || index >= provider_->GetLetterCount()) return false;
  if (provider_->GetLetter(index).code == 0) return false;
  provider_->SetLetter(index, TextLetter2{code, fontID, lookID, kerning, secondKerning});
  laidOut_ = false;
  return true;
}

std::string TextLayerImpl2::GetText() {
  std::u32string text;
  const int32_t count = provider_->GetLetterCount();
  text.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t code = provider_->GetLetter(i).code;
    // A code that is no character (from a document) is never laid out either; leaving it out
    // keeps the rest of the text instead of losing all of it in the conversion.
    if (code > 0 && Foundation::IsScalarValue(static_cast<char32_t>(code))) text.push_back(static_cast<char32_t>(code));
  }
  return PI_Strings_WStringToUTF8(text);
}

// ---- layout ----

void TextLayerImpl2::ApplyFontObject(int32_t fontID) {
  // Copies the font object's calculated parameters into the provider's definition of that id. With
  // no object registered, or one already gone, the provider keeps the definition it has.
  auto found = fontObjects_.find(fontID);
  if (found == fontObjects_.end()) return;
  std::shared_ptr<Object> font = found->second.lock();
  if (!font) return;
  const ParameterList& parameters = font->GetParameterList();
  TextFont2 definition;
  definition.family = parameters.FindParameter("FontFamily").GetCalcValue().AsString();
  definition.pointsHeight = parameters.FindParameter("PointsHeight").GetCalcValue().AsLong();
  definition.pointsWidth = parameters.FindParameter("PointsWidth").GetCalcValue().AsLong();
  definition.isItalic = parameters.FindParameter("IsItalic").GetCalcValue().AsBool();
  definition.isBold = parameters.FindParameter("IsBold").GetCalcValue().AsBool();
  definition.isUnderline = parameters.FindParameter("IsUnderline").GetCalcValue().AsBool();
  definition.isStrikeout = parameters.FindParameter("IsStrikeout").GetCalcValue().AsBool();
  provider_->SetFont(fontID, definition);
}

// The steps build on each other: fonts are defined before the provider measures, its letters are
// copied, lines and words are gathered from the copies, and justification then needs the text
// width found while gathering. The provider lays out unjustified text as far as this class relies
// on it; the horizontal shift is added to the copies.
void TextLayerImpl2::Layout() {
  // SetViewOffset raises this number too, so a changed value tells that letter positions may have
  // moved.
  ++placementRevision_;
  viewTotal_ = 0;
  textWidth_ = 0;
  textHeight_ = 0;
  internalLeading_ = 0;
  // Fresh positions are unscrolled. Were the old offset kept, the next SetViewOffset would compute
  // its step from a shift these records do not carry.
  viewOffset_ = 0;
  letters_.clear();
  lines_.clear();
  words_.clear();
  letters_.reserve(40);
  lines_.reserve(3);
  words_.reserve(10);

  // Font -1 gets a definition of its own because a letter keeps that id when no default font was
  // set. It comes before the loop, so a font object registered under -1 can still replace it when
  // the provider lists that id.
  provider_->SetFont(-1, TextFont2{"ArialMT", 72, 0, false, false, false, false});
  const int32_t fontCount = provider_->GetFontCount();
  // Font objects are read again at every layout, so edits to their parameters take effect then.
  for (int32_t i = 0; i < fontCount; ++i) ApplyFontObject(provider_->GetFontID(i));

  provider_->Layout(0, 0, layerWidth_, layerHeight_);
  const int32_t calcCount = provider_->GetCalcLetterCount();
  // A negative count cast to size_t would ask for an enormous reserve, hence the lower bound of 0.
  letters_.reserve(static_cast<size_t>(std::max(calcCount, 0)));
  for (int32_t i = 0; i < calcCount; ++i) letters_.push_back(provider_->GetCalcLetter(i));

  BuildLinesAndWords();
  JustifyLines();

  // This comes after justification on purpose: lines are aligned within the measured width, and
  // the fixed size replaces only the reported one.
  if (sizeMode_ == "tsmFixed") {
    textWidth_ = fixedSize_[0];
    textHeight_ = fixedSize_[1];
  }
  // An empty text still gets a size, derived from the font, unless a fixed size was set above. The
  // width is a quarter of the height, so a height of 0.08 gives 0.02. The test of the layer height
  // avoids a division by zero.
  if (letters_.empty() && textWidth_ == 0 && textHeight_ == 0) {
    textHeight_ = layerHeight_ > 0 ? provider_->GetFontBounds(0) / layerHeight_ : 0;
    textWidth_ = 0.25 * textHeight_;
  }
  laidOut_ = true;
}

// One pass over the letters in order: a changed line or word index opens a record, and each letter
// then extends the records it belongs to. Layout has emptied the lists and zeroed the text size
// beforehand.
void TextLayerImpl2::BuildLinesAndWords() {
  // Line and word indexes count the letters before them, so no record lies past the letter count.
  const int32_t limit = static_cast<int32_t>(letters_.size());
  int32_t previousLine = -1;
  int32_t previousWord = -1;
  for (int32_t i = 0; i < limit; ++i) {
    const TextLetterInfo2& letter = letters_[static_cast<size_t>(i)];
    // The indexes come from the provider and size the vectors below, so they are held within
    // bounds: with five letters, 9 becomes 4 and -1 becomes 0.
    const int32_t L = std::clamp(letter.lineIndex, 0, limit - 1);
    const int32_t W = std::clamp(letter.wordIndex, 0, limit - 1);
    // A line's end is seen only when the next line starts, so the last line gets neither end flag.
    if (i == 0 || L != previousLine) {
      if (i > 0) {
        const TextLetterInfo2& previous = letters_[static_cast<size_t>(i - 1)];
        TextLineInfo2& ended = lines_[static_cast<size_t>(previousLine)];
        // A break wins over a separator: a letter that is both marks its line only as ending with
        // a break.
        if (previous.isLineBreak) {
          ended.endsWithLineBreak = true;
        } else if (previous.isSeparator) {
          ended.endsWithSeparator = true;
        }
      }
      // The list grows to reach the index and does not shrink; an index that skips one leaves a
      // default record between. Growing may move the records, so the reference to the ended line
      // must not be used after this.
      if (lines_.size() < static_cast<size_t>(L) + 1) lines_.resize(static_cast<size_t>(L) + 1);
      TextLineInfo2& line = lines_[static_cast<size_t>(L)];
      line.x = letter.x;
      line.y = letter.y;
      line.width = 0;
      line.height = 0;
      line.maxDescent = letter.descent;
      line.visible = letter.visible;
      line.firstLetter = i;
    }
    if (i == 0 || W != previousWord) {
      if (words_.size() < static_cast<size_t>(W) + 1) words_.resize(static_cast<size_t>(W) + 1);
      TextWordInfo2& word = words_[static_cast<size_t>(W)];
      word.x = letter.x;
      word.y = letter.y;
      word.width = 0;
      word.height = 0;
      word.maxDescent = letter.descent;
      word.visible = letter.visible;
      // A word may run over several lines: firstLine is set once when it opens, while lastLine
      // follows each letter.
      word.firstLine = L;
    }
    // The text size is the farthest right and bottom edge measured from 0, not from the first
    // letter: a letter at 0.5 with width 0.1 gives at least 0.6.
    textWidth_ = std::max(textWidth_, letter.x + letter.width);
    textHeight_ = std::max(textHeight_, letter.y + letter.height);

    TextLineInfo2& line = lines_[static_cast<size_t>(L)];
    ++line.letterCount;
    line.width = letter.x - line.x;
    line.height = std::max(line.height, letter.height);
    line.maxDescent = std::max(line.maxDescent, letter.descent);
    if (letter.isSeparator) ++line.separatorCount;

    TextWordInfo2& word = words_[static_cast<size_t>(W)];
    ++word.letterCount;
    word.lastLine = L;
    word.width = letter.x - word.x;
    word.height = std::max(word.height, letter.height);
    word.maxDescent = std::max(word.maxDescent, letter.descent);

    previousLine = L;
    previousWord = W;
  }
}

// Moves each narrower line, with its letters and words, within the width of the whole text. A
// single line has no other to align with and stays where it is, and so does left-justified text.
void TextLayerImpl2::JustifyLines() {
  if (lines_.size() < 2 || justifyHorizontal_ == "tjhLeft") return;
  const double extent = textWidth_;
  for (size_t l = 0; l < lines_.size(); ++l) {
    TextLineInfo2& line = lines_[l];
    // Written as a negated comparison, so a line whose width is not a number is skipped as well as
    // one that already fills the extent.
    if (!(line.width < extent)) continue;
    double shift = 0;
    // For an extent of 1.0 and a line width of 0.4 the shift is 0.3 when centred and 0.6 when
    // right-justified. An unknown justification leaves it at 0.
    if (justifyHorizontal_ == "tjhCenter") {
      shift = (extent - line.width) / 2;
    } else if (justifyHorizontal_ == "tjhRight") {
      shift = extent - line.width;
    }
    line.x += shift;
    // No ordinary word index equals this start value, so the first letter of the line moves its
    // word too.
    int32_t previousWord = std::numeric_limits<int32_t>::min();
    for (size_t i = static_cast<size_t>(std::max(line.firstLetter, 0));
         i < letters_.size() && letters_[i].lineIndex == static_cast<int32_t>(l); ++i) {
      TextLetterInfo2& letter = letters_[i];
      letter.x += shift;
      // A word is moved at its first letter in the line only; without this test a word of three
      // letters would be shifted three times.
      if (letter.wordIndex != previousWord) {
        previousWord = letter.wordIndex;
        // This is the provider's raw index, not the bounded one BuildLinesAndWords worked with, so
        // it is tested before use.
        if (letter.wordIndex >= 0 && static_cast<size_t>(letter.wordIndex) < words_.size())
          words_[static_cast<size_t>(letter.wordIndex)].x += shift;
      }
    }
  }
}

// Scrolls by the difference to the offset already applied: going from 0.05 to 0.2 moves the
// records by -0.15. The positions therefore carry the current offset, and Layout must reset both
// together.
void TextLayerImpl2::SetViewOffset(double offset) {
  if (offset == viewOffset_) return;
  const double delta = offset - viewOffset_;
  viewOffset_ = offset;
  const bool roll = sizeMode_ == "tsmRoll";
  // Rolling moves along y and crawling along x. In the other modes the offset is only remembered,
  // until SetSizeMode or Layout resets it.
  if (!roll && sizeMode_ != "tsmCrawl") return;
  ++placementRevision_;
  auto scroll = [delta, roll](auto& records) {
    for (auto& record : records) (roll ? record.y : record.x) -= delta;
  };
  // Lines, words and letters hold their own copies of the position, so the three lists must be
  // moved by the same amount to stay consistent.
  scroll(lines_);
  scroll(words_);
  scroll(letters_);
}

// An index outside the list gives the nearest letter: 7 among five letters returns the one at 4.
// MoveCursor relies on this for the place behind the last letter. With no layout the result is a
// default record.
TextLetterInfo2 TextLayerImpl2::GetLetterInfo(int32_t index) const {
  if (letters_.empty()) return TextLetterInfo2{};
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(letters_.size()) - 1));
  return letters_[at];
}

// Measures a letter without inserting it. The font object is applied first, so the metrics follow
// its current parameters and not those of the last layout.
TextLetterInfo2 TextLayerImpl2::GetLetterPreview(const TextLetter2& letter) {
  ApplyFontObject(letter.fontID);
  const TextFontMetrics metrics = provider_->GetFontMetrics(letter);
  TextLetterInfo2 preview;
  preview.letter = letter;
  // One 64-bit word carries both sizes, the width in the low half and the height in the high half:
  // 0x0000002000000018 means 24 wide and 32 high.
  preview.bitmapWidth = static_cast<int32_t>(static_cast<uint32_t>(metrics.words[5]));
  preview.bitmapHeight = static_cast<int32_t>(static_cast<uint32_t>(metrics.words[5] >> 32));
  // The whole key a layout would give it, face and glyph, so a glyph the cache holds already is
  // found there.
  preview.glyphKey = provider_->GetGlyphKey(letter);
  return preview;
}

// Several letters can show the same glyph and share its key; the first one found stands for them.
// The result is -1 when no laid-out letter has the key.
int32_t TextLayerImpl2::FindLetterWithKey(ShapeID2 key) const {
  // The high half names the face that drew the glyph: glyph indexes of two faces can share a
  // low half, so the whole key decides. A key without a face falls back to its low half.
  for (size_t i = 0; i < letters_.size(); ++i) {
    if (letters_[i].glyphKey == key) return static_cast<int32_t>(i);
  }
  if (key.high == 0) {
    for (size_t i = 0; i < letters_.size(); ++i) {
      if (letters_[i].glyphKey.low == key.low) return static_cast<int32_t>(i);
    }
  }
  return -1;
}

bool TextLayerImpl2::RenderGlyph(ShapeID2 key, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                                 bool accumulate) {
  const int32_t index = FindLetterWithKey(key);
  // The position in letters_ is also the provider's index, since Layout copied the letters in
  // order. The provider may have changed since that copy, so its own count is tested as well.
  if (index < 0 || index >= provider_->GetCalcLetterCount()) return false;
  return provider_->RenderLetterShape(index, dst, bytesPerPixel, rowStride, accumulate);
}

bool TextLayerImpl2::RenderGlyph(ShapeID2 key, uint8_t* dst, int32_t bytesPerPixel, int32_t rowStride,
                                 bool accumulate, int32_t maxWidth, int32_t maxHeight) {
  const int32_t index = FindLetterWithKey(key);
  if (index < 0 || index >= provider_->GetCalcLetterCount()) return false;
  return provider_->RenderLetterShapeClipped(index, dst, bytesPerPixel, rowStride, accumulate, maxWidth, maxHeight);
}

LetterShapeGeometry TextLayerImpl2::GetGlyphGeometry(ShapeID2 key, double scale, double offset) {
  const int32_t index = FindLetterWithKey(key);
  // An unknown key gives a default geometry, not an error.
  if (index < 0 || index >= provider_->GetCalcLetterCount()) return LetterShapeGeometry{};
  return provider_->GetLetterShapeGeometry(index, key, scale, offset);
}

// ---- cursor and selection ----

bool TextLayerImpl2::IsCursorPosition(const std::string& position) {
  static const char* const kPositions[] = {"cpStartLayer", "cpEndLayer",   "cpStartLine",   "cpEndLine",
                                           "cpUpLine",     "cpDownLine",   "cpLeftLetter",  "cpRightLetter",
                                           "cpLetterIndex", "cpLeftWord",  "cpRightWord"};
  return std::any_of(std::begin(kPositions), std::end(kPositions), [&](const char* name) { return position == name; });
}

int32_t TextLayerImpl2::GetEndPlace() {
  // An empty text is laid out as one space that stands for no letter.
  return provider_->GetLetterCount() == 0 ? 0 : static_cast<int32_t>(letters_.size());
}

// Works on the laid-out letters, so the layout should be current. It runs in three stages: the
// selection's start is fixed or dropped, the new place is found by the kind of move, and with
// extend the selection is adjusted to it. An unknown position is refused before anything changes.
bool TextLayerImpl2::MoveCursor(const std::string& position, bool extend, int32_t letterIndex) {
  if (!IsCursorPosition(position)) return false;
  // The two differ only for an empty text, where the laid-out space makes count 1 while end is 0.
  const int32_t count = static_cast<int32_t>(letters_.size());
  const int32_t end = GetEndPlace();
  // The cursor's place: before a laid-out letter, or after the last one. There it stands on the
  // last letter's line, right of that letter.
  const int32_t place = std::clamp(cursor_, 0, end);
  const TextLetterInfo2 current = GetLetterInfo(place);
  const bool atEnd = place == end && end > 0;
  const double cx = atEnd ? current.x + current.width : current.x;
  const int32_t cl = current.lineIndex;
  const int32_t ci = place;
  auto at = [this](int32_t i) -> const TextLetterInfo2& { return letters_[static_cast<size_t>(i)]; };

  // The first extending move anchors the selection at the old cursor, so this must come before the
  // cursor changes. It also happens before the refusals below, so a refused move without extend
  // has still dropped the selection.
  if (extend && selectCount_ == 0) {
    selectStart_ = cursor_;
  } else if (!extend && selectCount_ != 0) {
    selectStart_ = selectCount_ = 0;
  }

  int32_t c = cursor_;
  if (position == "cpStartLayer") {
    c = 0;
  } else if (position == "cpEndLayer") {
    c = end;
  } else if (position == "cpStartLine") {
    // The cursor goes back as long as the letter before it is on the same line, which leaves it in
    // front of the line's first letter.
    c = place;
    while (c > 0 && at(c - 1).lineIndex == cl) --c;
  } else if (position == "cpEndLine") {
    c = place;
    while (c < count && at(c).lineIndex == cl) ++c;
  } else if (position == "cpUpLine" || position == "cpDownLine") {
    const bool up = position == "cpUpLine";
    // There is no line above the first or below the last, so the cursor stays.
    if (up ? cl == 0 : cl == GetLineCount() - 1) return false;
    const int32_t target = up ? cl - 1 : cl + 1;
    double best = 1.0;
    c = 0;
    // Starts beside the cursor and walks towards the target line, stopping once past it; this
    // relies on line indexes rising with the letters. The letter nearest in x wins: from 0.30,
    // letters at 0.10, 0.28 and 0.55 give the second. At equal distance the first one met is kept.
    for (int32_t i = up ? place - 1 : place + 1; up ? i >= 0 : i < count; i += up ? -1 : 1) {
      const int32_t line = at(i).lineIndex;
      if (up ? line < target : line > target) break;
      if (line != target) continue;
      const double distance = std::fabs(at(i).x - cx);
      if (distance < best) {
        best = distance;
        c = i;
      }
    }
  } else if (position == "cpLeftLetter") {
    if (ci < 1) return false;
    c = ci - 1;
  } else if (position == "cpRightLetter") {
    if (ci >= end) return false;
    c = ci + 1;
  } else if (position == "cpLetterIndex") {
    // The index is taken unchecked because the clamp below bounds it: 99 in a text of 12 letters
    // becomes 12.
    c = letterIndex;
  } else if (position == "cpLeftWord") {
    c = place;
    // One separator before the cursor is stepped over first; otherwise a cursor at the start of a
    // word could not leave it. In "one two" with the cursor at 4, this gives 3 and the loop then
    // goes back to 0.
    if (c > 0 && at(c - 1).isSeparator) --c;
    while (c > 0 && !at(c - 1).isSeparator) --c;
  } else if (position == "cpRightWord") {
    c = place;
    while (c < end && !at(c).isSeparator) ++c;
    // One separator is stepped over after the word, so from 1 in "one two" the loop stops at 3 and
    // the cursor lands on 4, before the next word.
    if (c < end) ++c;
  }
  // Brings each kind of move into range, including the end-of-line search, which can reach 1 on
  // the laid-out space of an empty text.
  cursor_ = std::clamp(c, 0, end);

  if (!extend) return true;

  const int64_t start = selectStart_;
  const int64_t selected = selectCount_;
  // The extra 1 tells the two ends of a selection apart. With start 2 and three letters selected,
  // a cursor at the right end steps from 5 to 6, fails the test and grows the selection; one at
  // the left end steps from 2 to 3 and shrinks it. The sum is formed in 64 bits.
  const bool insideSelection = selected >= 1 && cursor_ < start + selected + 1;
  if (position == "cpDownLine" && insideSelection) {
    // The selection is shortened from its front while its end stays: start 2 with ten selected and
    // the cursor arriving at 7 leaves start 7 and count 5.
    selectCount_ = ClampToInt32(start + selected - cursor_);
    selectStart_ = cursor_;
  } else if (position == "cpRightLetter" && insideSelection) {
    selectStart_ = cursor_;
    selectCount_ = ClampToInt32(selected - 1);
  } else if (cursor_ >= start) {
    selectCount_ = ClampToInt32(cursor_ - start);
  } else {
    // The cursor has passed the start, so the selection grows at the front and keeps its end:
    // start 2 with three selected and the cursor at 1 gives start 1 and count 4.
    selectCount_ = ClampToInt32(start - cursor_ + selected);
    selectStart_ = cursor_;
  }
  return true;
}

bool TextLayerImpl2::DeleteText(const std::string& mode, int32_t index, int32_t count) {
  bool deleted = false;
  if (mode == "dtLeftChar") {
    if (cursor_ != 0) {
      // The letter left of the cursor has the index one below it, so the cursor steps back first:
      // from 5 it goes to 4, and letter 4 is deleted.
      --cursor_;
      DeleteLetters(cursor_, 1);
      deleted = true;
    }
  } else if (mode == "dtRightChar") {
    // Behind the last letter there is nothing to the right. GetEndPlace also keeps the space of an
    // empty layout from counting as a letter.
    if (cursor_ < GetEndPlace()) {
      DeleteLetters(cursor_, 1);
      deleted = true;
    }
  } else if (mode == "dtSelected") {
    if (selectCount_ != 0) {
      DeleteLetters(selectStart_, selectCount_);
      // The cursor goes to where the selection began, which is now the place of the first letter
      // after the gap.
      cursor_ = selectStart_;
      selectStart_ = selectCount_ = 0;
      deleted = true;
    }
  } else if (mode == "dtSpecified") {
    // The range comes from the caller and is independent of cursor and selection; DeleteLetters
    // brings those two back into range.
    DeleteLetters(index, count);
    deleted = true;
  } else if (mode == "dtAll") {
    const int32_t letterCount = provider_->GetLetterCount();
    if (letterCount > 0) {
      DeleteLetters(0, letterCount);
      cursor_ = selectStart_ = selectCount_ = 0;
      deleted = true;
    }
  }
  if (cursor_ < 0) cursor_ = 0;
  return deleted;
}

// ---- archive ----

void TextLayerImpl2::WriteToArchive(ArchiveItem& parent) {
  // The element is written even for a text without letters, so that reading it back yields an
  // empty text; a missing element would leave the reader's text as it was.
  ArchiveItem element("rezTextLayer");
  ArchiveItem letters("Letters");
  letters.SetAttribute("Ver", Value(kLettersVersion));
  const int32_t count = provider_->GetLetterCount();
  // Three letters take 60 bytes. The field order and size must match what ReadFromArchive expects
  // for version 3.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(count, 0)) * kRecordSize3);
  for (int32_t i = 0; i < count; ++i) {
    const TextLetter2 letter = provider_->GetLetter(i);
    uint8_t* record = bytes.data() + static_cast<size_t>(i) * kRecordSize3;
    PutInt32(record, letter.code);
    PutInt32(record + 4, letter.fontID);
    PutInt32(record + 8, letter.lookID);
    PutInt32(record + 12, letter.kerning);
    PutInt32(record + 16, letter.secondKerning);
  }
  letters.SetContent(bytes.data(), static_cast<int32_t>(bytes.size()));
  element.AddChild(std::move(letters));
  parent.AddChild(std::move(element));
}

// Replaces the whole text from the archive. A missing layer element is no error and changes
// nothing; a malformed one is refused with the reason in lastError_, and the text stays.
bool TextLayerImpl2::ReadFromArchive(const ArchiveItem& parent) {
  lastError_.clear();
  const ArchiveItem* element = nullptr;
  for (const ArchiveItem& child : parent.GetChildren()) {
    if (child.GetName() == "rezTextLayer") {
      element = &child;
      break;
    }
  }
  if (!element) return true;

  auto refuse = [this](const std::string& reason) {
    lastError_ = reason;
    Log(kLogError, "TextLayerImpl2::ReadFromArchive - %s; the text is left as it was\n", reason);
    return false;
  };

  const ArchiveItem* letters = nullptr;
  for (const ArchiveItem& child : element->GetChildren()) {
    if (child.GetName() == "Letters") {
      letters = &child;
      break;
    }
  }
  if (!letters) return refuse("the text layer element has no letters");

  // Read everything first: a refused element must leave the current text alone.
  std::vector<TextLetter2> read;
  // Versions 2 and 3 are packed records; any other number, or none, is read as one child element
  // per letter.
  const int32_t version = letters->HasAttribute("Ver") ? letters->GetAttributeAsLong("Ver") : 0;
  if (version == 3 || version == 2) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LetterBytes(*letters, bytes, error)) return refuse(error);
    const size_t recordSize = version == 3 ? kRecordSize3 : kRecordSize2;
    // A trailing partial record is dropped by the division: 50 bytes of version 3 give two letters
    // and the last 10 bytes are ignored.
    const size_t records = bytes.size() / recordSize;
    // Tested before the reserve, so an oversized document does not cause the allocation.
    if (records > static_cast<size_t>(kMaxLetters))
      return refuse(Foundation::Format("the text layer holds %zu letters, more than %d", records, kMaxLetters));
    read.reserve(records);
    for (size_t i = 0; i < records; ++i) {
      const uint8_t* record = bytes.data() + i * recordSize;
      // A version 2 record ends at 16 bytes, so reading a second kerning there would run into the
      // next record or past the data; it becomes 0.
      read.push_back(TextLetter2{GetInt32(record), GetInt32(record + 4), GetInt32(record + 8), GetInt32(record + 12),
                                 version == 3 ? GetInt32(record + 16) : 0});
    }
  } else {
    const std::vector<ArchiveItem>& children = letters->GetChildren();
    // Indexing the children by name spares a search through the list for each letter. Of two
    // children with the same name the first is kept. The pointers stay valid because the list is
    // not changed while they are used.
    std::unordered_map<std::string, const ArchiveItem*> byName;
    byName.reserve(children.size());
    for (const ArchiveItem& child : children) byName.emplace(child.GetName(), &child);
    // The number in the name decides the order, not the place in the document. Numbers are tried
    // only up to the count of children: with three children L0, L1 and L2 are looked for, and a
    // gap among them is skipped.
    for (size_t i = 0; i < children.size(); ++i) {
      auto found = byName.find(Foundation::Format("L%d", static_cast<int32_t>(i)));
      if (found == byName.end()) continue;
      const ArchiveItem& item = *found->second;
      const TextLetter2 letter{item.GetAttributeAsLong("C"), item.GetAttributeAsLong("F"),
                               item.GetAttributeAsLong("L"), item.GetAttributeAsLong("K"), 0};
      if (letter.code == 0) continue;
      // Tested before adding, so exactly kMaxLetters letters are still accepted.
      if (read.size() >= static_cast<size_t>(kMaxLetters))
        return refuse(Foundation::Format("the text layer holds more than %d letters", kMaxLetters));
      read.push_back(letter);
    }
  }

  // Nothing can be refused from here on. The font objects are dropped along with the old letters
  // and have to be registered again through SetFontObject.
  provider_->Clear();
  fontObjects_.clear();
  // Letters go straight to the provider, so an id of -1 from the document stays -1 and is not
  // replaced by the defaults.
  for (const TextLetter2& letter : read) provider_->AddLetter(letter);
  laidOut_ = false;
  return true;
}

}  // namespace REZEngine
