// What is selected in a title: objects to transform, one handle and one range of letters; each
// is mirrored into the object's "SelectMode" so it travels with the scene.
#pragma once

#include <cstdint>

namespace REZAdapter {

class IIMGSelection {
 public:
  virtual bool ClearAllSelections() = 0;
  virtual bool SelectObject(int32_t objectID, bool isSelected) = 0;
  virtual bool ToggleObject(int32_t objectID) = 0;
  virtual bool SelectHandle(int32_t objectID, bool isSelected, int32_t handle) = 0;
  virtual bool SelectInput(int32_t objectID, bool isSelected, int32_t inputStart, int32_t inputCount) = 0;
  virtual int32_t GetSelectedObjectCount() = 0;
  virtual int32_t GetSelectedObject(int32_t index) = 0;
  virtual bool IsObjectSelected(int32_t objectID) = 0;
  virtual int32_t GetSelectedHandleObject() = 0;
  virtual int32_t GetSelectedHandle() = 0;
  virtual int32_t GetSelectedInputObject() = 0;
  virtual int32_t GetSelectedInputStart() = 0;
  virtual int32_t GetSelectedInputCount() = 0;
  virtual void RestoreSelectionsFromScene() = 0;
  // Bits: 1 hover, 2 drop target, 4 transform, 8 handle, 16 input.
  virtual void SetSelectMode(int32_t objectID, int32_t bits) = 0;
  virtual int32_t GetSelectMode(int32_t objectID) = 0;

 protected:
  ~IIMGSelection() = default;
};

}  // namespace REZAdapter
