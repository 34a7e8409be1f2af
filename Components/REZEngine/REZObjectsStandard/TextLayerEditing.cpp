// The text layer's editing interface: letter edits journaled for undo, cursor moves that follow
// the flow, word selection in text input, and the questions about letters, fonts, looks and
// lines that the title adapter asks.
#include <algorithm>
#include <set>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayerParts.h"
#include "Platform/Paths/PI_Paths.h"

namespace REZObjectsStandard {

using namespace REZEngine;
using namespace TextLayerParts;

namespace {

// Cursor names as the text reads, turned into the layout's left-to-right, top-to-bottom ones.
std::string PositionForFlow(const std::string& position, const std::string& flow) {
  if (flow == "tfRightLeftTopBottom" || flow == "tfRightLeftBottomTop") {
    if (position == "cpLeftLetter") return "cpRightLetter";
    if (position == "cpRightLetter") return "cpLeftLetter";
    if (position == "cpLeftWord") return "cpRightWord";
    if (position == "cpRightWord") return "cpLeftWord";
  }
  if (flow == "tfRightLeftBottomTop" || flow == "tfLeftRightBottomTop") {
    if (position == "cpUpLine") return "cpDownLine";
    if (position == "cpDownLine") return "cpUpLine";
  }
  return position;
}

// A text that is not empty but gives no character could not be read (bad UTF-8, or too long
// for the conversion).
bool Unreadable(const std::string& text, const std::u32string& codes) { return !text.empty() && codes.empty(); }

}  // namespace

void TextLayer::ResetWhenEmpty() {
  if (tsLayer_->GetLetterCount() != 0) return;
  if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) factory->SetResourceValuesChanged(true);
  shapeQuerySegID_ = -1;
}

bool TextLayer::NeedsNewStyle(int32_t fontID, int32_t lookID) {
  const int32_t font = fontID == -1 ? tsLayer_->GetDefaultFontID() : fontID;
  const int32_t look = lookID == -1 ? tsLayer_->GetDefaultLookID() : lookID;
  return !tsLayer_->IsLookInUse(look) || !tsLayer_->IsFontInUse(font);
}

bool TextLayer::PrepareForQuery() {
  TextLayerLock::Scoped lock;
  if (!tsLayer_) return false;
  SetFontObjects();
  PrepareTextLayer();
  const Parameter& horizontal = Parm(*this, "JustifyHorizontal");
  if (horizontal.HasChanged()) tsLayer_->SetJustifyHorizontal(horizontal.GetCalcValue().AsString());
  const Parameter& vertical = Parm(*this, "JustifyVertical");
  if (vertical.HasChanged()) tsLayer_->SetJustifyVertical(vertical.GetCalcValue().AsString());
  CalculateLayout();
  return true;
}

bool TextLayer::CanInsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning) {
  TextLayerLock::Scoped lock;
  std::shared_ptr<ImageGlyphCache2> cache = Alive(glyphCache_);
  if (!cache || !tsLayer_) return false;
  if (fontID == -1) fontID = tsLayer_->GetDefaultFontID();
  if (lookID == -1) lookID = tsLayer_->GetDefaultLookID();
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (fontID != -1 && factory) {
    if (std::shared_ptr<Object> font = factory->GetObjectByID(fontID)) tsLayer_->SetFontObject(fontID, font);
  }
  const TextLetterInfo2 preview = tsLayer_->GetLetterPreview(TextLetter2{code, fontID, lookID, kerning, 0});
  // An invisible letter, or one whose look has no details, places no glyph; every detail of a
  // look draws the same glyph, so one place serves them all.
  if (!preview.visible || DetailPasses(lookID).empty()) return true;
  return cache->CanAddGlyph(preview.glyphKey, kGlyphAtlasChannel, preview.bitmapWidth, preview.bitmapHeight);
}

bool TextLayer::InsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning, int32_t secondKerning) {
  TextLayerLock::Scoped lock;
  // A full text takes no more letters; the caller hears so instead of a success.
  if (!tsLayer_ || tsLayer_->GetLetterCount() >= TextLayerImpl2::kMaxLetters) return false;
  RecordTextState("BeforeTextLayer");
  ResetWhenEmpty();
  // A font or look no letter uses yet needs its materials and font object made.
  if (NeedsNewStyle(fontID, lookID)) RequestRebuild();
  tsLayer_->InsertLetterAtCursor(code, fontID, lookID, kerning, secondKerning);
  KeepTextStringWithLetters();
  OnTextChanged();
  RecordTextState("AfterTextLayer");
  return true;
}

bool TextLayer::InsertString(const std::string& text, int32_t fontID, int32_t lookID, int32_t kerning,
                             int32_t secondKerning) {
  TextLayerLock::Scoped lock;
  if (!tsLayer_) return false;
  const std::u32string codes = PI_Strings_UTF8ToWString(text);
  if (codes.empty()) return !Unreadable(text, codes);
  // All or nothing: a text that does not fit is not cut short.
  if (static_cast<int64_t>(tsLayer_->GetLetterCount()) + static_cast<int64_t>(codes.size()) >
      TextLayerImpl2::kMaxLetters) {
    return false;
  }
  RecordTextState("BeforeTextLayer");
  ResetWhenEmpty();
  // As for one letter: a new font or look needs its materials, or its letters would be drawn
  // with the layer's base material until something else rebuilt the layer.
  const bool newStyle = NeedsNewStyle(fontID, lookID);
  for (char32_t code : codes) {
    tsLayer_->InsertLetterAtCursor(static_cast<int32_t>(code), fontID, lookID, kerning, secondKerning);
  }
  KeepTextStringWithLetters();
  OnTextChanged();
  if (newStyle) RequestRebuild();
  SetFontObjects();
  CalculateLayout();
  RecordTextState("AfterTextLayer");
  return true;
}

bool TextLayer::MoveCursor(const std::string& position, int32_t extend, int32_t letterIndex) {
  TextLayerLock::Scoped lock;
  // A name the layout does not know moves nothing, and the caller hears so.
  if (!tsLayer_ || !TextLayerImpl2::IsCursorPosition(position)) return false;
  SetFontObjects();
  CalculateLayout();
  tsLayer_->MoveCursor(PositionForFlow(position, Calc(*this, "Flow").AsString()), extend != 0, letterIndex);
  CursorChanged();
  return true;
}

bool TextLayer::DeleteText(const std::string& mode, int32_t start, int32_t count) {
  TextLayerLock::Scoped lock;
  if (!tsLayer_) return false;
  RecordTextState("BeforeTextLayer");
  SetFontObjects();
  CalculateLayout();
  const int32_t before = tsLayer_->GetLetterCount();
  // Only letters that went count: "dtSpecified" outside the text deletes nothing.
  const bool deleted = tsLayer_->DeleteText(mode, start, count) && tsLayer_->GetLetterCount() < before;
  if (deleted) {
    KeepTextStringWithLetters();
    OnTextChanged();
  } else {
    CursorChanged();
  }
  ResetWhenEmpty();
  RecordTextState("AfterTextLayer");
  return deleted;
}

bool TextLayer::ReplaceText(const std::string& text) {
  TextLayerLock::Scoped lock;
  if (!tsLayer_) return false;
  const std::u32string codes = PI_Strings_UTF8ToWString(text);
  // A text that cannot be read or does not fit replaces nothing: the old text stays.
  if (Unreadable(text, codes) || codes.size() > static_cast<size_t>(TextLayerImpl2::kMaxLetters)) return false;
  const int32_t lines = tsLayer_->GetLineCount();
  const int32_t count = tsLayer_->GetLetterCount();
  std::vector<TextLetter2> old(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    TextLetter2& letter = old[static_cast<size_t>(i)];
    tsLayer_->GetLetterValues(i, letter.code, letter.fontID, letter.lookID, letter.kerning, letter.secondKerning);
  }
  if (codes.size() == old.size() &&
      std::equal(codes.begin(), codes.end(), old.begin(),
                 [](char32_t c, const TextLetter2& letter) { return static_cast<int32_t>(c) == letter.code; })) {
    return true;
  }
  RecordTextState("BeforeTextLayer");
  tsLayer_->DeleteText("dtAll", 0, -1);
  const TextLetter2 plain{0, -1, -1, 0, 0};
  std::set<int32_t> usedFonts, usedLooks;
  for (const TextLetter2& letter : old) {
    usedFonts.insert(letter.fontID);
    usedLooks.insert(letter.lookID);
  }
  bool needsRebuild = false;
  const auto insert = [&](char32_t c, const TextLetter2& style) {
    const int32_t font = style.fontID == -1 ? tsLayer_->GetDefaultFontID() : style.fontID;
    const int32_t look = style.lookID == -1 ? tsLayer_->GetDefaultLookID() : style.lookID;
    if (!usedFonts.count(font) || !usedLooks.count(look)) needsRebuild = true;
    tsLayer_->InsertLetterAtCursor(static_cast<int32_t>(c), style.fontID, style.lookID, style.kerning,
                                   style.secondKerning);
  };
  if (lines >= 3) {
    // Each new line takes the style of the same old line; a longer line repeats its last letter.
    size_t l = 0;
    const size_t n = old.size();
    for (char32_t c : codes) {
      if (n == 0) {
        insert(c, plain);
        continue;
      }
      if (c == U'\n') {
        while (l < n && old[l].code != 10) ++l;
        if (l >= n) l = 0;
      } else {
        while (l > 0 && (l >= n || old[l].code == 10)) --l;
        if (l == 0 && old[0].code == 10) {
          // Old text of line feeds only: the last of them gives the style.
          while (l + 1 < n && old[l].code == 10) ++l;
        }
      }
      insert(c, old[l]);
      ++l;
    }
  } else {
    for (size_t i = 0; i < codes.size(); ++i) {
      insert(codes[i], i < old.size() ? old[i] : (old.empty() ? plain : old.back()));
    }
  }
  KeepTextStringWithLetters();
  OnTextChanged();
  if (needsRebuild) RequestRebuild();
  ResetWhenEmpty();
  RecordTextState("AfterTextLayer");
  return true;
}

std::string TextLayer::GetText() {
  TextLayerLock::Scoped lock;
  return tsLayer_ ? tsLayer_->GetText() : std::string();
}

int32_t TextLayer::GetLetterCount() {
  TextLayerLock::Scoped lock;
  return tsLayer_ ? tsLayer_->GetLetterCount() : 0;
}

bool TextLayer::GetLetterValues(int32_t index, int32_t& code, int32_t& fontID, int32_t& lookID, int32_t& kerning,
                                int32_t& secondKerning) {
  TextLayerLock::Scoped lock;
  if (!tsLayer_ || index < 0 || index >= tsLayer_->GetLetterCount()) return false;
  return tsLayer_->GetLetterValues(index, code, fontID, lookID, kerning, secondKerning);
}

bool TextLayer::SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                                int32_t secondKerning) {
  TextLayerLock::Scoped lock;
  // An index without a letter changes nothing, not even the rebuild flag.
  if (!tsLayer_ || index < 0 || index >= tsLayer_->GetLetterCount()) return false;
  const bool newStyle = (lookID != kKeepID && !tsLayer_->IsLookInUse(lookID)) ||
                        (fontID != kKeepID && !tsLayer_->IsFontInUse(fontID));
  TextLetter2 letter{0, -1, -1, 0, 0};
  tsLayer_->GetLetterValues(index, letter.code, letter.fontID, letter.lookID, letter.kerning, letter.secondKerning);
  if (code != kKeepValue) letter.code = code;
  if (fontID != kKeepID) letter.fontID = fontID;
  if (lookID != kKeepID) letter.lookID = lookID;
  if (kerning != kKeepValue) letter.kerning = kerning;
  if (secondKerning != kKeepValue) letter.secondKerning = secondKerning;
  if (!tsLayer_->SetLetterValues(index, letter.code, letter.fontID, letter.lookID, letter.kerning,
                                 letter.secondKerning)) {
    return false;
  }
  if (newStyle) RequestRebuild();
  KeepTextStringWithLetters();
  OnTextChanged();
  return true;
}

int32_t TextLayer::GetFontCount() {
  TextLayerLock::Scoped lock;
  return tsLayer_ ? tsLayer_->GetFontCount() : 0;
}

int32_t TextLayer::GetFontID(int32_t index) {
  TextLayerLock::Scoped lock;
  if (tsLayer_ && index >= 0 && index < tsLayer_->GetFontCount()) return tsLayer_->GetFontID(index);
  return Stored(*this, "CurrentFontID").AsLong();
}

bool TextLayer::IsFontInUse(int32_t fontID) {
  TextLayerLock::Scoped lock;
  if (tsLayer_ && tsLayer_->IsFontInUse(fontID)) return true;
  return fontID >= 0 && Stored(*this, "CurrentFontID").AsLong() == fontID;
}

int32_t TextLayer::GetLookCount() {
  TextLayerLock::Scoped lock;
  return tsLayer_ ? tsLayer_->GetLookCount() : 0;
}

int32_t TextLayer::GetLookID(int32_t index) {
  TextLayerLock::Scoped lock;
  if (tsLayer_ && index >= 0 && index < tsLayer_->GetLookCount()) return tsLayer_->GetLookID(index);
  return Stored(*this, "CurrentLookID").AsLong();
}

bool TextLayer::IsLookInUse(int32_t lookID) {
  TextLayerLock::Scoped lock;
  if (tsLayer_ && tsLayer_->IsLookInUse(lookID)) return true;
  return lookID >= 0 && Stored(*this, "CurrentLookID").AsLong() == lookID;
}

int32_t TextLayer::GetLineCount() {
  TextLayerLock::Scoped lock;
  return tsLayer_ ? tsLayer_->GetLineCount() : 0;
}

int32_t TextLayer::GetLetterLine(int32_t letter) {
  TextLayerLock::Scoped lock;
  if (!tsLayer_ || tsLayer_->GetLetterInfoCount() == 0) return -1;
  return tsLayer_->GetLetterInfo(letter).lineIndex;
}

bool TextLayer::SelectCurrentWord() {
  TextLayerLock::Scoped lock;
  if (!tsLayer_ || !Calc(*this, "SelectMode").Contains("smInput")) return false;
  // The cursor indexes laid-out letters: a text edited since the last layout is laid out first.
  SetFontObjects();
  CalculateLayout();
  const int32_t count = tsLayer_->GetLetterInfoCount();
  const auto breaks = [&](int32_t i) {
    if (i < 0 || i >= count) return false;
    const TextLetterInfo2 letter = tsLayer_->GetLetterInfo(i);
    return letter.isSeparator || letter.isLineBreak;
  };
  const int32_t cursor = std::clamp(tsLayer_->GetCursor(), 0, count);
  int32_t n = cursor;
  bool walk = true;
  if (breaks(n)) {
    // On a separator: the word is the one it ends.
    --n;
    walk = !breaks(n);
  }
  int32_t start = n;
  if (walk && n - 1 >= 0) {
    int32_t j = n - 1;
    while (j > 0 && !breaks(j)) --j;
    // The word begins after the separator that ends the word before it.
    start = breaks(j) ? j + 1 : 0;
  }
  start = std::max(start, 0);
  int32_t end = cursor;
  while (end < count && !breaks(end)) ++end;
  Parm(*this, "CurrentSelectStart").SetValue(Value(start));
  Parm(*this, "CurrentSelectCount").SetValue(Value(std::max(end - start, 0)));
  CursorChanged();
  return true;
}

int32_t TextLayer::GetFontDefinition(int32_t, std::string&, int32_t&, int32_t&, bool&, bool&, bool&, bool&, double&,
                                     double&, double&) {
  return 0;
}

int32_t TextLayer::SetFontDefinition(int32_t, const std::string&, double, double, double, double, int32_t, bool,
                                     double, double, double) {
  return 0;
}

}  // namespace REZObjectsStandard
