// The titler's fonts: the current font of the selection, size steps, and fonts applied to letters.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace REZAdapter {

namespace {

// Works out which font the selection uses, reports it, and applies new fonts or font settings to
// letters. CalculateCurrentFont stores the font, the mixed flags and the shared flag in members,
// and the getters return those stored values, so it has to run after the selection changes. An
// open text input takes precedence over the selected objects when the current font is worked out.
// Setting changes never edit an existing font: they create a new one, move the letters to it, and
// let CleanupTitle destroy the fonts left without a user.
constexpr const char* kWord = "IIMGTitlerFunctions";

// The steps must stay in ascending order, since both searches below depend on it. They serve sizes
// up to 79; from 80 on the sizes move in tens.
constexpr std::array<int32_t, 24> kFontSizeSteps = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                    14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 80};

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Yields null for a missing object as well as for one that is not a text layer, so callers need a
// single test.
std::shared_ptr<IIMGTextLayer> TextLayerOf(const std::shared_ptr<IIMGObject>& object) {
  return object && object->IsKindOf("TextLayer") ? object->GetTextLayer() : nullptr;
}

// One layer's letters to change; no letter when start equals end.
struct FontChangeParm {
  int32_t objectID = -1;
  // The range is half open: start 2 and end 5 cover letters 2, 3 and 4.
  int32_t startLetter = 0;
  int32_t endLetter = 0;
};

}  // namespace

CIMGInstance::FontAttributes CIMGInstance::ReadFontAttributes(int32_t fontID) {
  FontAttributes attributes;
  // No font gives the default attributes instead of reading parameters from an object that does
  // not exist.
  if (fontID == -1) return attributes;
  attributes.family = Text(GetParmString(fontID, "FontFamily"));
  attributes.size = GetParmLong(fontID, "PointsHeight");
  attributes.bold = GetParmBool(fontID, "IsBold");
  attributes.italic = GetParmBool(fontID, "IsItalic");
  attributes.underline = GetParmBool(fontID, "IsUnderline");
  return attributes;
}

// The flags can only go from false to true here, so differences add up over several calls.
// CalculateCurrentFont must clear them before the first comparison.
void CIMGInstance::CompareFont(int32_t fontID, const FontAttributes& reference) {
  const FontAttributes font = ReadFontAttributes(fontID);
  fontFamilyMixed_ = fontFamilyMixed_ || font.family != reference.family;
  fontSizeMixed_ = fontSizeMixed_ || font.size != reference.size;
  fontBoldMixed_ = fontBoldMixed_ || font.bold != reference.bold;
  fontItalicMixed_ = fontItalicMixed_ || font.italic != reference.italic;
  fontUnderlineMixed_ = fontUnderlineMixed_ || font.underline != reference.underline;
}

// Serves as a stop condition: once the five flags are set, comparing further fonts cannot change
// anything.
bool CIMGInstance::AllFontAttributesMixed() const {
  return fontFamilyMixed_ && fontSizeMixed_ && fontBoldMixed_ && fontItalicMixed_ && fontUnderlineMixed_;
}

// Without an open input it compares the fonts of the selected text layers; with one it looks at
// the input's selected letters. It then checks whether text outside the selection uses the same
// font. An exception is logged, and the members keep what was found up to then.
int32_t CIMGInstance::CalculateCurrentFont() {
  APILock lock;
  try {
    currentFontID_ = -1;
    multipleFonts_ = fontSizeMixed_ = fontFamilyMixed_ = fontBoldMixed_ = fontItalicMixed_ = fontUnderlineMixed_ =
        false;
    const int32_t inputID = GetSelectedInputObject();
    FontAttributes reference;
    if (inputID == -1) {
      for (int32_t i = 0, n = GetSelectedObjectCount(); i < n; ++i) {
        std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(GetSelectedObject(i)));
        if (!text) continue;
        if (currentFontID_ == -1) {
          const int32_t first = text->GetLetterCount() > 0 ? text->GetFont(0) : -1;
          // A layer without letters cannot supply the reference font, so the search goes on to the
          // next selected layer.
          if (first == -1) continue;
          currentFontID_ = first;
          reference = ReadFontAttributes(first);
        }
        // A layer whose single font is the current one adds nothing. With current font 7, a layer
        // using 7 and 9 is compared, and so is a layer using just 9.
        if (text->GetFontCount() > 1 || !text->IsFontInUse(currentFontID_)) {
          multipleFonts_ = true;
          for (int32_t f = 0, m = text->GetFontCount(); f < m && !AllFontAttributesMixed(); ++f) {
            CompareFont(text->GetFontID(f), reference);
          }
        }
      }
    } else if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(inputID))) {
      currentFontID_ = text->GetCurrentFontID();
      // The layer may still hold the ID of a font that no longer exists; such an ID is treated as
      // no font.
      if (currentFontID_ != -1 && !FindObject(currentFontID_)) currentFontID_ = -1;
      if (currentFontID_ != -1) reference = ReadFontAttributes(currentFontID_);
      const int32_t start = text->GetCurrentSelectStart(), count = text->GetCurrentSelectCount();
      if (count > 0) {
        // The set makes sure a font is compared once. With current font 5 and letters using 5, 5,
        // 8, 8, the third letter sets multipleFonts_ and is compared, and the fourth is skipped.
        std::set<int32_t> seen = {currentFontID_};
        // The range is clamped to the text: start 3 and count 10 in a text of 8 letters end at 8,
        // not 13.
        const int32_t end = std::min(start + count, text->GetLetterCount());
        for (int32_t i = std::max(start, 0); i < end && !AllFontAttributesMixed(); ++i) {
          const int32_t font = text->GetFont(i);
          if (!seen.insert(font).second) continue;
          multipleFonts_ = true;
          if (font != -1) CompareFont(font, reference);
        }
      } else if (count == 0) {
        // With no letters selected the whole layer decides whether there are several fonts, while
        // the separate mixed flags stay false.
        multipleFonts_ = text->GetFontCount() > 1;
      }
    }

    currentFontShared_ = false;
    if (inputID != -1) {
      if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(inputID))) {
        const int32_t start = GetSelectedInputStart(), end = start + GetSelectedInputCount();
        for (int32_t i = 0, n = text->GetLetterCount(); i < n && !currentFontShared_; ++i) {
          // Letters outside the selected range count as other users. With start 2 and count 3,
          // letters 2 to 4 are passed over; with count 0 start equals end, so the whole text is
          // tested.
          if ((i < start || i >= end) && text->GetFont(i) == currentFontID_) currentFontShared_ = true;
        }
      }
    }
    if (!currentFontShared_) {
      try {
        for (int32_t i = 0, n = GetObjectCount(""); i < n; ++i) {
          const int32_t id = GetObject("", i);
          // Selected objects are passed over, because the flag is about use of the font outside
          // the selection.
          if (id == -1 || IsObjectSelected(id)) continue;
          std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(id));
          if (text && text->IsFontInUse(currentFontID_)) {
            currentFontShared_ = true;
            break;
          }
        }
      } catch (...) {
        LogCaughtException(kWord, this, "CalculateCurrentFont");
      }
    }
  } catch (...) {
    LogCaughtException(kWord, this, "CalculateCurrentFont");
  }
  return currentFontID_;
}

// Returns the stored ID without recalculating; it comes from the last CalculateCurrentFont or
// ApplyFontToSelected.
int32_t CIMGInstance::GetCurrentFontID() {
  APILock lock;
  return currentFontID_;
}

// Output pointers that are null are skipped, so a caller can ask for some of the values. The
// return value is the current font's ID, or -1 when there is none.
int32_t CIMGInstance::GetCurrentFontSettings(char* family, int32_t familyCapacity, int32_t* size, bool* bold,
                                             bool* italic, bool* underline) {
  APILock lock;
  try {
    FontAttributes attributes;
    if (currentFontID_ != -1) {
      attributes = ReadFontAttributes(currentFontID_);
    } else if (!DoesSelectionAcceptFonts()) {
      // With no current font, a selection that takes fonts reports the default attributes, and one
      // that does not reports an empty family and size 0.
      attributes = {"", 0, false, false, false};
    }
    // The family never runs past the caller's buffer: a longer one is cut short.
    if (family && familyCapacity > 0) {
      // One byte is kept for the terminator: with a capacity of 8, a family of 10 bytes is cut to
      // 7. The capacity test above keeps the subtraction from going negative.
      const size_t length = std::min(attributes.family.size(), static_cast<size_t>(familyCapacity - 1));
      std::memcpy(family, attributes.family.data(), length);
      family[length] = '\0';
    }
    if (size) *size = attributes.size;
    if (bold) *bold = attributes.bold;
    if (italic) *italic = attributes.italic;
    if (underline) *underline = attributes.underline;
  } catch (...) {
    LogCaughtException(kWord, this, "GetCurrentFontSettings");
  }
  return currentFontID_;
}

bool CIMGInstance::HasMultipleFonts() {
  APILock lock;
  return multipleFonts_;
}
bool CIMGInstance::IsCurrentFontShared() {
  APILock lock;
  return currentFontShared_;
}
// This and the flags below tell which attribute differs among the compared fonts, so two fonts
// that differ in size alone set this flag and leave the others false.
bool CIMGInstance::IsFontSizeMixed() {
  APILock lock;
  return fontSizeMixed_;
}
bool CIMGInstance::IsFontFamilyMixed() {
  APILock lock;
  return fontFamilyMixed_;
}
bool CIMGInstance::IsFontBoldMixed() {
  APILock lock;
  return fontBoldMixed_;
}
bool CIMGInstance::IsFontItalicMixed() {
  APILock lock;
  return fontItalicMixed_;
}
bool CIMGInstance::IsFontUnderlineMixed() {
  APILock lock;
  return fontUnderlineMixed_;
}

bool CIMGInstance::DoesSelectionAcceptFonts() {
  return Guarded(kWord, this, "DoesSelectionAcceptFonts", false,
                 [&] { return SelectionAccepts(&CIMGInstance::DoesObjectAcceptFonts); });
}

// Passes itself on as the test for group members, so a text layer nested several groups deep is
// still found.
bool CIMGInstance::DoesObjectAcceptFonts(int32_t objectID) {
  return Guarded(kWord, this, "DoesObjectAcceptFonts", false, [&] {
    return ObjectOrMembersAccept(objectID, &CIMGInstance::DoesObjectAcceptFonts,
                                 [](IIMGObject& object) { return object.IsKindOf("TextLayer"); });
  });
}

// A text input is open, or one selected object takes the style.
bool CIMGInstance::SelectionAccepts(bool (CIMGInstance::*accepts)(int32_t)) {
  if (GetSelectedInputObject() != -1) return true;
  for (int32_t i = 0, n = GetSelectedObjectCount(); i < n; ++i) {
    // The check is called through a member pointer, which lets fonts and looks share this walk.
    if ((this->*accepts)(GetSelectedObject(i))) return true;
  }
  return false;
}

// The object takes the style itself, or it is a group one of whose members does.
bool CIMGInstance::ObjectOrMembersAccept(int32_t objectID, bool (CIMGInstance::*accepts)(int32_t),
                                         bool (*takesStyle)(IIMGObject&)) {
  std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
  if (!object) return false;
  if (takesStyle(*object)) return true;
  if (!object->IsKindOf("GroupLayer")) return false;
  for (int32_t i = 0, n = object->GetChildCount(REZEngine::ctParentToChild); i < n; ++i) {
    // Calls the public check instead of this helper, since that check supplies takesStyle again
    // for the member.
    if ((this->*accepts)(object->GetChild(REZEngine::ctParentToChild, i))) return true;
  }
  return false;
}

int32_t CIMGInstance::GetNextLargerFontSize(int32_t size) {
  // Integer division drops the units: 85 gives 8, then 9, then 90. A round 80 also moves on to 90.
  if (size > 79) return (size / 10 + 1) * 10;
  for (int32_t step : kFontSizeSteps) {
    // The first step above the size wins, so a size between steps joins the table: 13 gives 14,
    // and 79 gives 80.
    if (step > size) return step;
  }
  return kFontSizeSteps.back();
}

int32_t CIMGInstance::GetNextSmallerFontSize(int32_t size) {
  // Subtracting 1 first makes a round size move down: 90 gives 89 / 10 = 8 and so 80, while 85
  // also gives 80.
  if (size > 79) return ((size - 1) / 10) * 10;
  // Below the first step there is nothing smaller: 0 lies under the minimum, so a step keeps the size.
  int32_t smaller = 0;
  for (int32_t step : kFontSizeSteps) {
    // Since the steps ascend, the last one below the size remains: 15 ends at 14.
    if (step < size) smaller = step;
  }
  return smaller;
}

// Arguments can ask for a value to be kept: a null or empty family, and -1 for the size or a flag.
// Size -2 steps up, -3 steps down, and other values are set as given. A flag of 1 switches on, and
// values other than 1 and -1 switch off.
void CIMGInstance::ApplyFontSettingsToSelected(const char* family, int32_t size, int32_t underline,
                                               int32_t italic, int32_t bold) {
  GuardedVoid(kWord, this, "ApplyFontSettingsToSelected", [&] {
    const std::string wantedFamily = Text(family);
    std::vector<FontChangeParm> changes;
    const int32_t inputID = GetSelectedInputObject();
    if (inputID != -1) {
      const int32_t start = GetSelectedInputStart();
      changes.push_back({inputID, start, start + GetSelectedInputCount()});
    }
    for (int32_t i = 0, n = GetSelectedObjectCount(); i < n; ++i) {
      const int32_t id = GetSelectedObject(i);
      // The input's layer already has its letter range in the list. Adding it again would change
      // the letters outside that range and step the selected ones twice.
      if (id == inputID) continue;
      if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(id))) {
        changes.push_back({id, 0, text->GetLetterCount()});
      }
    }
    auto flag = [](int32_t wanted, bool kept) { return wanted == -1 ? kept : wanted == 1; };
    // Maps each old font to its replacement across the whole call. Letters that shared a font go
    // on sharing one, and a long text does not create a font per letter.
    std::map<int32_t, int32_t> fontMap;
    auto newFontFor = [&](int32_t old) {
      if (auto found = fontMap.find(old); found != fontMap.end()) return found->second;
      FontAttributes a = ReadFontAttributes(old);
      if (!wantedFamily.empty()) a.family = wantedFamily;
      if (size == -2) {
        const int32_t larger = GetNextLargerFontSize(a.size);
        // A step past the maximum is dropped and the size kept, rather than clamped to the limit.
        if (larger <= GetMaximumFontSize()) a.size = larger;
      } else if (size == -3) {
        const int32_t smaller = GetNextSmallerFontSize(a.size);
        if (smaller >= GetMinimumFontSize()) a.size = smaller;
      } else if (size != -1) {
        a.size = size;
      }
      const int32_t made = CreateFont(a.family.c_str(), a.size, 0, flag(italic, a.italic), flag(bold, a.bold),
                                      flag(underline, a.underline), false, 0.0, 0.0);
      fontMap[old] = made;
      return made;
    };
    for (const FontChangeParm& change : changes) {
      std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(change.objectID));
      if (!text) continue;
      // An empty range has no letters to change, so the setting goes to the layer's current font.
      if (change.startLetter == change.endLetter) text->SetCurrentFont(newFontFor(text->GetCurrentFontID()));
      for (int32_t i = change.startLetter; i < change.endLetter; ++i) {
        text->SetFont(i, newFontFor(text->GetFont(i)));
        SetParmBool(change.objectID, "TextFull", false);
      }
    }
    // Must follow the loop: by now the new fonts are in use, and the replaced ones can go if no
    // text layer still refers to them.
    CleanupTitle();
    SetNeedCalculateBounds();
  });
}

// Gives an existing font to the selection: the selected letters of an open input, its whole text
// if none are selected, or otherwise the selected objects one by one.
void CIMGInstance::ApplyFontToSelected(int32_t fontID, bool clearShared) {
  GuardedVoid(kWord, this, "ApplyFontToSelected", [&] {
    const int32_t inputID = GetSelectedInputObject();
    if (inputID == -1) {
      for (int32_t i = 0, n = GetSelectedObjectCount(); i < n; ++i) ApplyFontToObject(GetSelectedObject(i), fontID);
    } else if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(GetObjectByID(inputID))) {
      int32_t start = 0, end = text->GetLetterCount();
      if (GetSelectedInputCount() >= 1) {
        start = GetSelectedInputStart();
        end = start + GetSelectedInputCount();
      }
      for (int32_t i = start; i < end; ++i) text->SetFont(i, fontID);
      text->SetCurrentFont(fontID);
    }
    // The stored state is set directly, as the selection now has this one font. The shared flag is
    // cleared on request only, since other text may use the font too.
    currentFontID_ = fontID;
    multipleFonts_ = false;
    if (clearShared) currentFontShared_ = false;
    // Runs after the letters have received fontID, because a font that no text layer refers to is
    // destroyed.
    CleanupTitle();
    SetNeedCalculateBounds();
  });
}

// Groups are walked recursively, so nested text layers are reached. Clean-up is left to the
// caller, which keeps it from running once per object.
void CIMGInstance::ApplyFontToObject(int32_t objectID, int32_t fontID) {
  GuardedVoid(kWord, this, "ApplyFontToObject", [&] {
    std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
    if (!object) return;
    if (std::shared_ptr<IIMGTextLayer> text = TextLayerOf(object)) {
      int32_t start = 0, end = text->GetLetterCount();
      // The letter range applies just to the layer that has the input open; other layers change
      // from first letter to last.
      if (objectID == GetSelectedInputObject() && GetSelectedInputCount() > 0) {
        start = GetSelectedInputStart();
        end = start + GetSelectedInputCount();
      }
      for (int32_t i = start; i < end; ++i) text->SetFont(i, fontID);
      text->SetCurrentFont(fontID);
      SetParmBool(objectID, "TextFull", false);
    } else if (object->IsKindOf("GroupLayer")) {
      for (int32_t i = 0, n = object->GetChildCount(REZEngine::ctParentToChild); i < n; ++i) {
        ApplyFontToObject(object->GetChild(REZEngine::ctParentToChild, i), fontID);
      }
    }
  });
}

}  // namespace REZAdapter
