// The object wrapper's text-layer interface: the text layer's own editing operations under the
// adapter's lock, with the notifications they cause, and the layer's current font and look
// announced once each time they change.
#include <string>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZAdapter/CIMGObject.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::ITextLayer;
using REZEngine::Log;

namespace {

// Runs text editing and text queries on one object. The public calls reach the live object and its
// layer through TextLayerOf and do nothing, or return a neutral value, when what they need is
// missing. Single letters are written through SetLetter and read through ReadLetter. After an
// edit, UpdateInputFromLayer hands the layer's selection to the instance, and
// NotifyCurrentFontLookChange compares the current font and look with the last ones announced.
// Both use instance_ directly, so they may run only after a check that the object is live.
constexpr const char* kWord = "IIMGTextLayer";
// Passed to the layer's SetLetterValues for a code or spacing that is to stay as it is, so that
// one call can change a single property.
constexpr int32_t kKeepValue = 0x7FFF;
// The same for font and look IDs. It differs from the -1 that GetFont and GetLook return when
// there is no letter.
constexpr int32_t kKeepID = -2;

// Building a std::string from a null pointer is undefined, so null becomes the empty string here.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The text every wrapper's GetText hands out.
std::string& SharedText() {
  // One string serves all wrappers, so a pointer returned by GetText holds its text only until the
  // next GetText on any wrapper.
  static std::string text;
  return text;
}

}  // namespace

// Has three outcomes: nothing, an object without a layer, or both. Methods that only touch
// parameters test object, those that edit letters test layer. The layer is a plain pointer
// obtained from the object, so callers keep the whole result in a local while they use it.
CIMGObject::LiveText CIMGObject::TextLayerOf() const {
  LiveText live;
  live.instance = LiveInstance();
  if (!live.instance) return live;
  live.object = LiveObject();
  if (live.object) live.layer = dynamic_cast<ITextLayer*>(live.object->GetInterface("ITextLayer"));
  return live;
}

// Has to run after the change it is meant to announce. If the font goes from 3 to 5, the first
// call queues one notification and remembers 5, and a second call queues nothing. The new ID comes
// first in the notification, the text layer's ID second.
void CIMGObject::NotifyCurrentFontLookChange() {
  const int32_t font = instance_->GetParmLong(objectID_, "CurrentFontID");
  const int32_t look = instance_->GetParmLong(objectID_, "CurrentLookID");
  if (font != lastFontID_) {
    instance_->AddNotification(ntCurrentFontChanged, font, objectID_, 0, "");
    lastFontID_ = font;
  }
  if (look != lastLookID_) {
    instance_->AddNotification(ntCurrentLookChanged, look, objectID_, 0, "");
    lastLookID_ = look;
  }
}

// The instance drops this when another object holds the input slot or the range is the same, so it
// can be called after any edit.
void CIMGObject::UpdateInputFromLayer() {
  instance_->UpdateInputSelection(objectID_, instance_->GetParmLong(objectID_, "CurrentSelectStart"),
                                  instance_->GetParmLong(objectID_, "CurrentSelectCount"));
}

int32_t CIMGObject::PrepareForQuery() {
  return Guarded(kWord, this, "PrepareForQuery", 0, [&] {
    LiveText live = TextLayerOf();
    return live.layer && live.layer->PrepareForQuery() ? 1 : 0;
  });
}

void CIMGObject::SetSizeMode(int32_t mode) {
  APILock lock;
  if (!TextLayerOf().object) return;
  // Any mode other than 1 counts as automatic.
  instance_->SetParmString(objectID_, "SizeMode", mode == 1 ? "tsmFixed" : "tsmAuto");
}

int32_t CIMGObject::InsertLetter(int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                                 int32_t secondKerning) {
  return Guarded(kWord, this, "InsertLetter", 0, [&] {
    LiveText live = TextLayerOf();
    if (!live.object) return 0;
    Log(REZEngine::kLogAdapterTextLayer, "CIMGTextLayer::InsertLetter() - started\n");
    const int32_t result =
        live.layer && live.layer->InsertLetter(code, fontID, lookID, kerning, secondKerning) ? 1 : 0;
    NotifyCurrentFontLookChange();
    instance_->AddNotification(ntTextChanged, objectID_, 0, 0, "");
    Log(REZEngine::kLogAdapterTextLayer, "CIMGTextLayer::InsertLetter() - finished\n");
    return result;
  });
}

void CIMGObject::InsertString(const char* text, bool replaceAll, int32_t fontID, int32_t lookID, int32_t kerning,
                              int32_t secondKerning) {
  GuardedVoid(kWord, this, "InsertString", [&] {
    LiveText live = TextLayerOf();
    if (!live.object) return;
    Log(REZEngine::kLogAdapterTextLayer, "CIMGTextLayer::InsertString()\n");
    // Runs before the insert so that the new text does not meet the old. A successful deletion
    // queues its own ntTextChanged, so a replacing insert queues two.
    if (replaceAll) DeleteText("dtAll", 0, 0);
    if (live.layer) live.layer->InsertString(Text(text), fontID, lookID, kerning, secondKerning);
    NotifyCurrentFontLookChange();
    instance_->AddNotification(ntTextChanged, objectID_, 0, 0, "");
    Log(REZEngine::kLogAdapterTextLayer, "CIMGTextLayer::InsertString() - finished\n");
  });
}

const char* CIMGObject::GetText() {
  APILock lock;
  std::string& shared = SharedText();
  // Cleared first, so a missing layer or an exception gives an empty string and not the text of an
  // earlier call.
  shared.clear();
  GuardedVoid(kWord, this, "GetText", [&] {
    LiveText live = TextLayerOf();
    if (live.layer) shared = live.layer->GetText();
  });
  return shared.c_str();
}

// The shared path of the single-letter setters. Each passes its own name as operation, and keep
// values for everything it does not change. False means there was no layer, the layer refused or
// an exception was caught, and the setters then send no notifications.
bool CIMGObject::SetLetter(const char* operation, int32_t index, int32_t code, int32_t fontID, int32_t lookID,
                           int32_t kerning, int32_t secondKerning) {
  return Guarded(kWord, this, operation, false, [&] {
    LiveText live = TextLayerOf();
    return live.layer && live.layer->SetLetterValues(index, code, fontID, lookID, kerning, secondKerning);
  });
}

void CIMGObject::SetCharCode(int32_t index, int32_t code) {
  APILock lock;
  if (SetLetter("SetCharCode", index, code, kKeepID, kKeepID, kKeepValue, kKeepValue)) {
    // Only the character changes here, so the text is announced; the font, look and spacing
    // setters check the current font and look instead.
    instance_->AddNotification(ntTextChanged, objectID_, 0, 0, "");
  }
}

void CIMGObject::SetFont(int32_t index, int32_t fontID) {
  APILock lock;
  if (SetLetter("SetFont", index, kKeepValue, fontID, kKeepID, kKeepValue, kKeepValue)) NotifyCurrentFontLookChange();
}

void CIMGObject::SetLook(int32_t index, int32_t lookID) {
  APILock lock;
  if (SetLetter("SetLook", index, kKeepValue, kKeepID, lookID, kKeepValue, kKeepValue)) NotifyCurrentFontLookChange();
}

void CIMGObject::SetKerning(int32_t index, int32_t kerning) {
  APILock lock;
  if (SetLetter("SetKerning", index, kKeepValue, kKeepID, kKeepID, kerning, kKeepValue)) {
    NotifyCurrentFontLookChange();
  }
}

void CIMGObject::SetSecondKerning(int32_t index, int32_t secondKerning) {
  APILock lock;
  if (SetLetter("SetSecondKerning", index, kKeepValue, kKeepID, kKeepID, kKeepValue, secondKerning)) {
    NotifyCurrentFontLookChange();
  }
}

bool CIMGObject::SetLetterValues(int32_t index, int32_t code, int32_t fontID, int32_t lookID, int32_t kerning,
                                 int32_t secondKerning) {
  APILock lock;
  // Only the two spacing values are passed on.
  if (!SetLetter("SetLetterValues", index, kKeepValue, kKeepID, kKeepID, kerning, secondKerning)) return false;
  NotifyCurrentFontLookChange();
  return true;
}

int32_t CIMGObject::GetLetterCount() {
  return Guarded(kWord, this, "GetLetterCount", 0, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetLetterCount() : 0;
  });
}

// Fills values in the fixed order code, font, look, kerning, second kerning, on which the getters
// below rely by index. With 5 letters the indexes 0 to 4 are read; any other returns false without
// asking the layer for values.
bool CIMGObject::ReadLetter(const char* operation, int32_t index, int32_t values[5]) {
  return Guarded(kWord, this, operation, false, [&] {
    LiveText live = TextLayerOf();
    if (!live.layer || index < 0 || index >= live.layer->GetLetterCount()) return false;
    return live.layer->GetLetterValues(index, values[0], values[1], values[2], values[3], values[4]);
  });
}

int32_t CIMGObject::GetLetterCode(int32_t index) {
  int32_t values[5] = {0, -1, -1, 0, 0};
  // Falls back to 0, so a missing letter cannot be told from a letter with code 0; GetLetterValues
  // reports the difference.
  return ReadLetter("GetLetterCode", index, values) ? values[0] : 0;
}

int32_t CIMGObject::GetFont(int32_t index) {
  int32_t values[5] = {0, -1, -1, 0, 0};
  return ReadLetter("GetFont", index, values) ? values[1] : -1;
}

int32_t CIMGObject::GetLook(int32_t index) {
  int32_t values[5] = {0, -1, -1, 0, 0};
  return ReadLetter("GetLook", index, values) ? values[2] : -1;
}

int32_t CIMGObject::GetKerning(int32_t index) {
  int32_t values[5] = {0, -1, -1, 0, 0};
  return ReadLetter("GetKerning", index, values) ? values[3] : 0;
}

int32_t CIMGObject::GetSecondKerning(int32_t index) {
  int32_t values[5] = {0, -1, -1, 0, 0};
  return ReadLetter("GetSecondKerning", index, values) ? values[4] : 0;
}

bool CIMGObject::GetLetterValues(int32_t index, int32_t* code, int32_t* fontID, int32_t* lookID, int32_t* kerning,
                                 int32_t* secondKerning) {
  int32_t values[5] = {0, -1, -1, 0, 0};
  // On failure no output is written, so the caller's variables keep what they held.
  if (!ReadLetter("GetLetterValues", index, values)) return false;
  int32_t* outputs[5] = {code, fontID, lookID, kerning, secondKerning};
  for (int i = 0; i < 5; ++i) {
    // Callers may pass null for values they do not want.
    if (outputs[i]) *outputs[i] = values[i];
  }
  return true;
}

int32_t CIMGObject::GetLineCount() {
  return Guarded(kWord, this, "GetLineCount", 0, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetLineCount() : 0;
  });
}

int32_t CIMGObject::GetLetterLine(int32_t index) {
  return Guarded(kWord, this, "GetLetterLine", 0, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetLetterLine(index) : 0;
  });
}

bool CIMGObject::MoveCursor(const char* position, bool extendSelection, int32_t letterIndex) {
  APILock lock;
  bool moved = false;  // an exception after the move still reports it
  GuardedVoid(kWord, this, "MoveCursor", [&] {
    LiveText live = TextLayerOf();
    if (!live.layer) return;
    moved = live.layer->MoveCursor(Text(position), extendSelection ? 1 : 0, letterIndex);
    if (!moved) return;
    // The layer has stored its new selection by now, so the input range is read after the move and
    // not before it.
    UpdateInputFromLayer();
    NotifyCurrentFontLookChange();
  });
  return moved;
}

bool CIMGObject::DeleteText(const char* mode, int32_t start, int32_t count) {
  APILock lock;
  // Kept outside the guarded part, so an exception in the follow-up steps does not hide that the
  // text is already gone.
  bool deleted = false;
  GuardedVoid(kWord, this, "DeleteText", [&] {
    LiveText live = TextLayerOf();
    if (!live.layer) return;
    deleted = live.layer->DeleteText(Text(mode), start, count);
    if (!deleted) return;
    // Done only after a successful deletion, since a refused one leaves the layer as full as it
    // was.
    instance_->SetParmBool(objectID_, "TextFull", false);
    UpdateInputFromLayer();
    NotifyCurrentFontLookChange();
    instance_->AddNotification(ntTextChanged, objectID_, 0, 0, "");
  });
  return deleted;
}

bool CIMGObject::ReplaceText(const char* text) {
  APILock lock;
  bool replaced = false;
  GuardedVoid(kWord, this, "ReplaceText", [&] {
    LiveText live = TextLayerOf();
    if (!live.layer) return;
    replaced = live.layer->ReplaceText(Text(text));
    if (replaced) instance_->AddNotification(ntTextChanged, objectID_, 0, 0, "");
  });
  return replaced;
}

int32_t CIMGObject::GetFontCount() {
  return Guarded(kWord, this, "GetFontCount", 0, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetFontCount() : 0;
  });
}

int32_t CIMGObject::GetFontID(int32_t index) {
  return Guarded(kWord, this, "GetFontID", -1, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetFontID(index) : -1;
  });
}

bool CIMGObject::IsFontInUse(int32_t fontID) {
  return Guarded(kWord, this, "IsFontInUse", false, [&] {
    LiveText live = TextLayerOf();
    return live.layer && live.layer->IsFontInUse(fontID);
  });
}

int32_t CIMGObject::GetLookCount() {
  return Guarded(kWord, this, "GetLookCount", 0, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetLookCount() : 0;
  });
}

int32_t CIMGObject::GetLookID(int32_t index) {
  return Guarded(kWord, this, "GetLookID", -1, [&] {
    LiveText live = TextLayerOf();
    return live.layer ? live.layer->GetLookID(index) : -1;
  });
}

bool CIMGObject::IsLookInUse(int32_t lookID) {
  return Guarded(kWord, this, "IsLookInUse", false, [&] {
    LiveText live = TextLayerOf();
    return live.layer && live.layer->IsLookInUse(lookID);
  });
}

void CIMGObject::SetCurrentFont(int32_t fontID) {
  GuardedVoid(kWord, this, "SetCurrentFont", [&] {
    if (!TextLayerOf().object) return;
    instance_->SetParmLong(objectID_, "CurrentFontID", fontID);
    // The parameter is already written, so the new ID is announced here; setting the ID that was
    // last announced queues nothing.
    NotifyCurrentFontLookChange();
  });
}

void CIMGObject::SetCurrentLook(int32_t lookID) {
  GuardedVoid(kWord, this, "SetCurrentLook", [&] {
    if (!TextLayerOf().object) return;
    instance_->SetParmLong(objectID_, "CurrentLookID", lookID);
    NotifyCurrentFontLookChange();
  });
}

void CIMGObject::SetSelect(int32_t start, int32_t count) {
  GuardedVoid(kWord, this, "SetSelect", [&] {
    if (!TextLayerOf().object) return;
    // Both parameters are written before the instance is told, so the layer's values and the input
    // slot agree when the notification is queued.
    instance_->SetParmLong(objectID_, "CurrentSelectStart", start);
    instance_->SetParmLong(objectID_, "CurrentSelectCount", count);
    instance_->UpdateInputSelection(objectID_, start, count);
    NotifyCurrentFontLookChange();
  });
}

void CIMGObject::SelectCurrentWord() {
  GuardedVoid(kWord, this, "SelectCurrentWord", [&] {
    LiveText live = TextLayerOf();
    if (!live.layer) return;
    live.layer->SelectCurrentWord();
    UpdateInputFromLayer();
    // Queued whether or not this object holds the input slot. If it does and the range changed,
    // UpdateInputFromLayer has already queued one, so two arrive with the same range.
    instance_->AddNotification(ntSelected, objectID_, instance_->GetParmLong(objectID_, "CurrentSelectStart"),
                               instance_->GetParmLong(objectID_, "CurrentSelectCount"), "input");
    NotifyCurrentFontLookChange();
  });
}

void CIMGObject::SetCurrentLine() {
  GuardedVoid(kWord, this, "SetCurrentLine", [&] {
    if (!TextLayerOf().layer) return;
    // The first move does not extend, which drops the old selection and sets the start of the line
    // as the fixed end; the second extends from there to the end of the line.
    MoveCursor("cpStartLine", false, 0);
    MoveCursor("cpEndLine", true, 0);
    instance_->AddNotification(ntSelected, objectID_, instance_->GetParmLong(objectID_, "CurrentSelectStart"),
                               instance_->GetParmLong(objectID_, "CurrentSelectCount"), "input");
    NotifyCurrentFontLookChange();
  });
}

// Returns 0 without a live object, which callers cannot tell from a stored 0.
int32_t CIMGObject::CurrentValue(const char* name) {
  if (!TextLayerOf().object) return 0;
  return instance_->GetParmLong(objectID_, name);
}

int32_t CIMGObject::GetCurrentFontID() { return CurrentValue("CurrentFontID"); }
int32_t CIMGObject::GetCurrentLookID() { return CurrentValue("CurrentLookID"); }
int32_t CIMGObject::GetCurrentCursor() { return CurrentValue("CurrentCursor"); }
int32_t CIMGObject::GetCurrentSelectStart() { return CurrentValue("CurrentSelectStart"); }
int32_t CIMGObject::GetCurrentSelectCount() { return CurrentValue("CurrentSelectCount"); }

// Applies one spacing change to each selected letter. With absolute set, value is written and step
// is ignored; otherwise step is added to what the letter has. The flag second picks which of the
// two spacings is read and written.
bool CIMGObject::ChangeSpacingOfSelected(const char* operation, bool second, int32_t step, bool absolute,
                                         int32_t value) {
  APILock lock;
  bool changed = false;  // an exception after a change still reports it
  GuardedVoid(kWord, this, operation, [&] {
    if (!TextLayerOf().layer) return;
    const int32_t start = instance_->GetParmLong(objectID_, "CurrentSelectStart");
    const int32_t count = instance_->GetParmLong(objectID_, "CurrentSelectCount");
    if (count < 0) return;
    // Without a selection, the letter at the cursor.
    const int32_t first = count == 0 ? instance_->GetParmLong(objectID_, "CurrentCursor") : start;
    // The range includes its last letter: start 4 and count 3 cover 4, 5 and 6. With count 0 and
    // the cursor at 7, first and last are both 7, so one letter is changed.
    const int32_t last = count == 0 ? first : start + count - 1;
    for (int32_t i = first; i <= last; ++i) {
      // Read for each letter, so differences within the selection survive a step: kernings of 2
      // and 5 become 3 and 6 with a step of 1.
      const int32_t old = second ? GetSecondKerning(i) : GetKerning(i);
      const int32_t next = absolute ? value : old + step;
      // The setter takes the adapter's lock again while this method holds it, so the lock must
      // stay re-entrant for the same thread.
      if (second) SetSecondKerning(i, next);
      else SetKerning(i, next);
      changed = true;
    }
  });
  return changed;
}

bool CIMGObject::IncreaseKerningForSelected() {
  return ChangeSpacingOfSelected("IncreaseKerningForSelected", false, 1, false, 0);
}
bool CIMGObject::DecreaseKerningForSelected() {
  return ChangeSpacingOfSelected("DecreaseKerningForSelected", false, -1, false, 0);
}
bool CIMGObject::SetKerningForSelected(int32_t kerning) {
  // The step of 0 has no effect here, because absolute makes the method write kerning as it is.
  return ChangeSpacingOfSelected("SetKerningForSelected", false, 0, true, kerning);
}
bool CIMGObject::IncreaseSecondKerningForSelected() {
  return ChangeSpacingOfSelected("IncreaseSecondKerningForSelected", true, 1, false, 0);
}
bool CIMGObject::DecreaseSecondKerningForSelected() {
  return ChangeSpacingOfSelected("DecreaseSecondKerningForSelected", true, -1, false, 0);
}
bool CIMGObject::SetSecondKerningForSelected(int32_t secondKerning) {
  return ChangeSpacingOfSelected("SetSecondKerningForSelected", true, 0, true, secondKerning);
}

// The text's fill is taken to be the last detail of the first letter's look: with 3 details that
// is index 2. Gives -1 when the object is gone, no look is found or the look has no details.
int32_t CIMGObject::TextFillDetail() {
  if (!TextLayerOf().object) return -1;
  std::shared_ptr<IIMGObject> look = instance_->GetObjectByID(GetLook(0));
  if (!look) return -1;
  const int32_t count = look->GetChildCount(REZEngine::ctLookToDetail);
  return count > 0 ? look->GetChild(REZEngine::ctLookToDetail, count - 1) : -1;
}

void CIMGObject::SetTextFillColor(double red, double green, double blue, double opacity) {
  const int32_t detail = TextFillDetail();
  if (detail == -1) return;
  // The colour is stored in the look's detail, not in the letters, so other letters that use the
  // same look change with it.
  instance_->SetParmDouble(detail, "FillColorRed", red);
  instance_->SetParmDouble(detail, "FillColorGreen", green);
  instance_->SetParmDouble(detail, "FillColorBlue", blue);
  instance_->SetParmDouble(detail, "Opacity", opacity);
}

void CIMGObject::GetTextFillColor(double* red, double* green, double* blue, double* opacity) {
  const int32_t detail = TextFillDetail();
  // Without a detail the outputs are left untouched, so callers should set them to a default
  // beforehand.
  if (detail == -1) return;
  if (red) *red = instance_->GetParmDouble(detail, "FillColorRed");
  if (green) *green = instance_->GetParmDouble(detail, "FillColorGreen");
  if (blue) *blue = instance_->GetParmDouble(detail, "FillColorBlue");
  if (opacity) *opacity = instance_->GetParmDouble(detail, "Opacity");
}

}  // namespace REZAdapter
