// The title instance's selection beyond its core: toggling, the one selected handle, the one
// input range of letters, the getters, and the "SelectMode" bits as numbers.
#include <iterator>
#include <string>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Log;

namespace {

// Tracks the selected objects in a list, plus one slot for a handle and one for an input range.
// Selecting into an occupied slot first releases the old holder through the same method. Handle
// and input changes queue a notification and are mirrored in the object's "SelectMode" parameter,
// which GetSelectMode and SetSelectMode translate between bits and names joined by "|".
constexpr const char* kWord = "IIMGSelection";
// Both bits must agree with the positions in kModeNames: 4 is 1 << 2, the entry at index 2, and 16
// is 1 << 4, the entry at index 4.
constexpr int32_t kTransformBit = 4;
constexpr int32_t kInputBit = 16;

// The "SelectMode" names of bits 1, 2, 4, 8 and 16.
constexpr const char* kModeNames[] = {"smOver", "smDrop", "smTransform", "smHandle", "smInput"};

}  // namespace

bool CIMGInstance::ToggleObject(int32_t objectID) {
  if (objectID == -1) return false;
  return Guarded(kWord, this, "ToggleObject", false, [&] {
    Log(REZEngine::kLogAdapterSelection, "IIMGSelection::ToggleObject(objectID=%d)\n", objectID);
    return SelectObject(objectID, !IsObjectSelected(objectID));
  });
}

bool CIMGInstance::SelectHandle(int32_t objectID, bool isSelected, int32_t handle) {
  if (objectID == -1) return false;
  return Guarded(kWord, this, "SelectHandle", false, [&] {
    Log(REZEngine::kLogAdapterSelection, "IIMGSelection::SelectHandle(objectID=%d, isSelected=%d, handle=%d)\n",
        objectID, isSelected, handle);
    // Must finish before the new values are stored, since the release resets both fields. It
    // passes false, so it goes one level deep at most.
    if (isSelected && handleObjectID_ != -1) SelectHandle(handleObjectID_, false, handle_);
    // Read after the release above, which has just changed the mode if the same object is selected
    // again.
    int32_t bits = GetSelectMode(objectID);
    if (isSelected) {
      handleObjectID_ = objectID;
      handle_ = handle;
      AddNotification(ntSelected, objectID, handle, -1, "handle");
      bits |= kTransformBit;
    } else {
      handleObjectID_ = -1;
      handle_ = 0;
      AddNotification(ntDeselected, objectID, handle, -1, "handle");
      bits &= ~kTransformBit;
    }
    // The object may be gone by now; the slot and the notification are still updated, only the
    // parameter is left out.
    if (FindObject(objectID)) SetSelectMode(objectID, bits);
    return true;
  });
}

bool CIMGInstance::SelectInput(int32_t objectID, bool isSelected, int32_t inputStart, int32_t inputCount) {
  if (objectID == -1) return false;
  return Guarded(kWord, this, "SelectInput", false, [&] {
    Log(REZEngine::kLogAdapterSelection,
        "IIMGSelection::SelectInput(objectID=%d, isSelected=%d, inputStart=%d, inputCount=%d)\n", objectID,
        isSelected, inputStart, inputCount);
    if (isSelected && inputObjectID_ != -1) SelectInput(inputObjectID_, false, -1, -1);
    int32_t bits = GetSelectMode(objectID);
    if (isSelected) {
      inputObjectID_ = objectID;
      inputStart_ = inputStart;
      inputCount_ = inputCount;
      AddNotification(ntSelected, objectID, inputStart, inputCount, "input");
      bits |= kInputBit;
    } else {
      inputObjectID_ = -1;
      inputStart_ = 0;
      inputCount_ = 0;
      AddNotification(ntDeselected, objectID, 0, 0, "input");
      bits &= ~kInputBit;
    }
    std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
    if (!object) return true;
    SetSelectMode(objectID, bits);
    if (object->GetType() && object->GetType()->IsKindOf("TextLayer")) {
      // A start of -1 leaves the cursor where it is. After a release the fields are 0, so the
      // cursor and the selection both go back to 0.
      if (inputStart_ != -1) SetParmLong(objectID, "CurrentCursor", inputStart_);
      SetParmLong(objectID, "CurrentSelectStart", inputStart_);
      SetParmLong(objectID, "CurrentSelectCount", inputCount_);
    }
    return true;
  });
}

// Follows range changes made in the text layer itself, so it writes no parameters back. Objects
// that do not hold the input slot are ignored, and an unchanged range queues no second
// notification.
void CIMGInstance::UpdateInputSelection(int32_t objectID, int32_t start, int32_t count) {
  APILock lock;
  if (objectID == -1 || objectID != inputObjectID_) return;
  if (start == inputStart_ && count == inputCount_) return;
  inputStart_ = start;
  inputCount_ = count;
  AddNotification(ntSelected, objectID, start, count, "input");
}

int32_t CIMGInstance::GetSelectedObject(int32_t index) {
  APILock lock;
  // Outside the list there is no object.
  if (index < 0 || index >= static_cast<int32_t>(selection_.size())) return -1;
  return *std::next(selection_.begin(), index);
}

bool CIMGInstance::IsObjectSelected(int32_t objectID) {
  APILock lock;
  for (int32_t id : selection_) {
    if (id == objectID) return true;
  }
  return false;
}

int32_t CIMGInstance::GetSelectedHandleObject() {
  APILock lock;
  return handleObjectID_;
}

// A released slot reads 0, which can also be a real handle; GetSelectedHandleObject returning -1
// tells the two apart.
int32_t CIMGInstance::GetSelectedHandle() {
  APILock lock;
  return handle_;
}

int32_t CIMGInstance::GetSelectedInputObject() {
  APILock lock;
  return inputObjectID_;
}

int32_t CIMGInstance::GetSelectedInputStart() {
  APILock lock;
  return inputStart_;
}

int32_t CIMGInstance::GetSelectedInputCount() {
  APILock lock;
  Log(REZEngine::kLogAdapterSelection, "IIMGSelection::GetSelectedInputCount() - returning %d\n", inputCount_);
  return inputCount_;
}

void CIMGInstance::SetSelectMode(int32_t objectID, int32_t bits) {
  APILock lock;
  std::string text;
  if (bits == 0) {
    text = "smNone";
  } else {
    // Bits 20, that is 4 and 16, give "smTransform|smInput". Bits above 16 have no name and are
    // dropped.
    for (int32_t i = 0; i < 5; ++i) {
      if ((bits & (1 << i)) == 0) continue;
      if (!text.empty()) text += "|";
      text += kModeNames[i];
    }
  }
  SetParmString(objectID, "SelectMode", text.c_str());
  Log(REZEngine::kLogAdapterSelection, " - SetSelectMode(objectID=%d, SelectMode=%s)\n", objectID, text);
}

int32_t CIMGInstance::GetSelectMode(int32_t objectID) {
  APILock lock;
  const std::string text = GetParmString(objectID, "SelectMode");
  int32_t bits = 0;
  for (int32_t i = 0; i < 5; ++i) {
    // A plain substring search is enough because no name in the table is contained in another.
    // "smNone" matches none of them and gives 0.
    if (text.find(kModeNames[i]) != std::string::npos) bits |= 1 << i;
  }
  return bits;
}

}  // namespace REZAdapter
