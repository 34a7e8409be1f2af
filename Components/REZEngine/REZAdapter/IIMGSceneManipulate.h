// Stacking order of a layer among its siblings, and gathering layers into groups and back.
#pragma once

#include <cstdint>

namespace REZAdapter {

class IIMGSceneManipulate {
 public:
  virtual bool CanSendBackward(int32_t objectID) = 0;
  virtual bool SendBackward(int32_t objectID) = 0;
  virtual bool SendToBack(int32_t objectID) = 0;
  virtual bool CanBringForward(int32_t objectID) = 0;
  virtual bool BringForward(int32_t objectID) = 0;
  virtual bool BringToFront(int32_t objectID) = 0;
  // The new group layer, -1 when none was made.
  virtual int32_t GroupObjects(int32_t count, const int32_t* objectIDs, bool select) = 0;
  virtual int32_t GetGroupCount(int32_t groupID) = 0;
  virtual int32_t GetGroupObject(int32_t groupID, int32_t index) = 0;
  virtual bool UngroupObjects(int32_t groupID, bool select) = 0;
  // The members of the group last dissolved, until they are grouped again.
  virtual bool HasPendingGroup() = 0;
  virtual int32_t GroupPending(bool select) = 0;

 protected:
  ~IIMGSceneManipulate() = default;
};

}  // namespace REZAdapter
