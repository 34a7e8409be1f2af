// The title instance's stacking and grouping: a layer moves among its siblings but never behind
// the background layers; layers gather into a new group layer and come out of one where they were
// on the screen, and the last group dissolved can be formed again in one call.
#include <string>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Matrix.h"

namespace REZAdapter {

namespace {

// Reorders, groups and ungroups scene objects by rewriting their parent connections. The stacking
// calls take a snapshot from PlaceOf, pick a sibling with SiblingAt and give OrderObject the one
// to go in front of in the child list, or -1 for the end. Index 0 is the back, the highest index
// the front. GroupObjects moves its members under a new group layer; UngroupObjects moves them out
// and leaves their IDs in pendingGroup_, which GroupPending then uses up.
constexpr const char* kWord = "IIMGSceneEdit";

// The placement a matrix is written back into.
constexpr const char* kPlacementNames[] = {"PositionX", "PositionY", "PositionZ", "ScaleX",
                                           "ScaleY",    "ScaleZ",    "RotationZ"};

}  // namespace

// Stops at the first missing link and returns what it has, the remaining fields keeping their
// defaults, so callers test type, parentID or index before they rely on the rest. Index and count
// are stale as soon as a sibling moves.
CIMGInstance::Place CIMGInstance::PlaceOf(int32_t objectID) {
  Place place;
  place.type = GetMainParentConnectionType(objectID);
  if (place.type == REZEngine::ctMAX) return place;
  std::shared_ptr<IIMGObject> object = GetObjectByID(objectID);
  if (!object) return place;
  place.parentID = object->GetParent(place.type, 0);
  if (place.parentID == -1) return place;
  place.index = GetConnectionIndex(place.type, place.parentID, objectID);
  if (std::shared_ptr<IIMGObject> parent = GetObjectByID(place.parentID)) place.count = parent->GetChildCount(place.type);
  return place;
}

int32_t CIMGInstance::SiblingAt(const Place& place, int32_t index) {
  std::shared_ptr<IIMGObject> parent = GetObjectByID(place.parentID);
  if (!parent || index < 0 || index >= place.count) return -1;
  return parent->GetChild(place.type, index);
}

namespace {

bool IsBackgroundLayer(CIMGInstance& instance, int32_t objectID) {
  return instance.HasParmString(objectID, "Flags", "fBackground") ||
         instance.HasParmString(objectID, "Flags", "fOverlayBackground");
}

}  // namespace

// Looks only at the neighbour directly behind. With the siblings background, A, B the answer is
// false for A, whose neighbour is the background, and true for B.
bool CIMGInstance::CanSendBackward(int32_t objectID) {
  return Guarded(kWord, this, "CanSendBackward", false, [&] {
    const Place place = PlaceOf(objectID);
    if (place.type == REZEngine::ctMAX || place.index <= 0) return false;
    return !IsBackgroundLayer(*this, SiblingAt(place, place.index - 1));
  });
}

bool CIMGInstance::SendBackward(int32_t objectID) {
  return Guarded(kWord, this, "SendBackward", false, [&] {
    if (!CanSendBackward(objectID)) return false;
    const Place place = PlaceOf(objectID);
    return OrderObject(place.type, objectID, SiblingAt(place, place.index - 1));
  });
}

bool CIMGInstance::SendToBack(int32_t objectID) {
  return Guarded(kWord, this, "SendToBack", false, [&] {
    if (!CanSendBackward(objectID)) return false;
    const Place place = PlaceOf(objectID);
    // The first sibling that is no background layer marks the lowest allowed place: background, A,
    // B, C becomes background, C, A, B. The check above found such a sibling directly behind the
    // object, so the scan ends before it reaches the object itself.
    for (int32_t i = 0; i < place.count; ++i) {
      const int32_t sibling = SiblingAt(place, i);
      if (!IsBackgroundLayer(*this, sibling)) return OrderObject(place.type, objectID, sibling);
    }
    return false;
  });
}

bool CIMGInstance::CanBringForward(int32_t objectID) {
  return Guarded(kWord, this, "CanBringForward", false, [&] {
    const Place place = PlaceOf(objectID);
    return place.type != REZEngine::ctMAX && place.index >= 0 && place.index < place.count - 1;
  });
}

bool CIMGInstance::BringForward(int32_t objectID) {
  return Guarded(kWord, this, "BringForward", false, [&] {
    if (!CanBringForward(objectID)) return false;
    const Place place = PlaceOf(objectID);
    // The next sibling has to end up behind, so the object goes before the one after that. In A,
    // B, C, D, moving A (index 0) puts it before C; moving C (index 2) finds no index 4 and takes
    // -1, the end.
    const int32_t before = place.index + 2 < place.count ? SiblingAt(place, place.index + 2) : -1;
    return OrderObject(place.type, objectID, before);
  });
}

bool CIMGInstance::BringToFront(int32_t objectID) {
  return Guarded(kWord, this, "BringToFront", false, [&] {
    if (!CanBringForward(objectID)) return false;
    return OrderObject(PlaceOf(objectID).type, objectID, -1);
  });
}

int32_t CIMGInstance::GroupObjects(int32_t count, const int32_t* objectIDs, bool select) {
  return Guarded(kWord, this, "GroupObjects", -1, [&] {
    // The first object decides the group's parent and connection type, so it must exist and have a
    // parent. Later IDs that are unknown are just skipped.
    if (count < 1 || !objectIDs || !FindObject(objectIDs[0])) return -1;
    const Place first = PlaceOf(objectIDs[0]);
    if (first.parentID == -1) return -1;
    const int32_t group = CreateObject("GroupLayer", -1, -1, true);
    if (group == -1) return -1;
    if (!ConnectObjects(first.type, first.parentID, group, -1, true)) {
      DestroyObject(group, true, false, false, false);
      return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = objectIDs[i];
      if (id == group || !FindObject(id)) continue;
      const Place own = PlaceOf(id);
      // Leaving the old parent first keeps a member from hanging under two parents. Each one is
      // then added at the end, so the group's order is that of objectIDs, not the former stacking.
      if (own.parentID != -1) DisconnectObjects(own.type, own.parentID, id);
      ConnectObjects(REZEngine::ctParentToChild, group, id, -1, true);
    }
    if (select) {
      ClearAllSelections();
      SelectObject(group, true);
    }
    CalculateGeometryBounds();
    const double centerX = GetParmDouble(group, "GroupCenterX");
    const double centerY = GetParmDouble(group, "GroupCenterY");
    SetParmDouble(group, "PivotX", 2 * centerX);
    SetParmDouble(group, "PivotY", 2 * centerY);
    SetParmDouble(group, "PositionX", centerX);
    SetParmDouble(group, "PositionY", centerY);
    SetParmBool(group, "GroupPivotProcessed", true);
    return group;
  });
}

int32_t CIMGInstance::GetGroupCount(int32_t groupID) {
  return Guarded(kWord, this, "GetGroupCount", 0, [&] {
    std::shared_ptr<IIMGObject> group = GetObjectByID(groupID);
    return group ? group->GetChildCount(REZEngine::ctParentToChild) : 0;
  });
}

int32_t CIMGInstance::GetGroupObject(int32_t groupID, int32_t index) {
  return Guarded(kWord, this, "GetGroupObject", -1, [&] {
    std::shared_ptr<IIMGObject> group = GetObjectByID(groupID);
    return group ? group->GetChild(REZEngine::ctParentToChild, index) : -1;
  });
}

bool CIMGInstance::UngroupObjects(int32_t groupID, bool select) {
  return Guarded(kWord, this, "UngroupObjects", false, [&] {
    const Place place = PlaceOf(groupID);
    if (place.parentID == -1) return false;
    // Taken while the group is still in place, because the loop computes each member's matrix on
    // top of it to get the placement the member keeps outside the group.
    const REZEngine::Matrix groupMatrix = graphFactory_->GetObjectTransformMatrix(groupID, REZEngine::Matrix(), 0);
    if (select) ClearAllSelections();
    pendingGroup_.clear();
    for (int32_t i = 0, n = GetGroupCount(groupID); i < n; ++i) pendingGroup_.push_back(GetGroupObject(groupID, i));
    // Bounded by the member count, so a member that cannot leave the group cannot hold the loop.
    for (int32_t left = GetGroupCount(groupID); left > 0 && GetGroupCount(groupID) > 0; --left) {
      // Index 0 each time, because the disconnect below moves the remaining members down by one.
      const int32_t member = GetGroupObject(groupID, 0);
      const REZEngine::Matrix placement = graphFactory_->GetObjectTransformMatrix(member, groupMatrix, 0);
      DisconnectObjects(REZEngine::ctParentToChild, groupID, member);
      // Going in before the group keeps the members in order: X, group, Y with members A and B
      // becomes X, A, group, Y and then X, A, B, group, Y. The group must therefore stay until the
      // loop is done.
      ConnectObjects(place.type, place.parentID, member, groupID, true);
      if (select) SelectObject(member, true);
      graphFactory_->SetObjectTransformFromMatrix(member, placement, 0);
      // The matrix lands in the calculated values; kept as the member's own values (and
      // journaled), the placement survives the next evaluation, a save and an undo.
      std::shared_ptr<REZEngine::Object> object = FindObject(member);
      if (!object) continue;
      for (const char* name : kPlacementNames) {
        const double value = object->GetParameterList().FindParameter(name).GetCalcValue().AsDouble();
        SetParmDouble(member, name, value);
      }
    }
    DestroyObject(groupID, true, true, true, true);
    return true;
  });
}

bool CIMGInstance::HasPendingGroup() {
  APILock lock;
  return !pendingGroup_.empty();
}

// The stored list is used up even when the grouping fails, so a second call without another
// ungroup returns -1. The IDs were stored in child order, so the new group gets its members in
// that order.
int32_t CIMGInstance::GroupPending(bool select) {
  APILock lock;
  if (pendingGroup_.empty()) return -1;
  const std::vector<int32_t> members = pendingGroup_;
  const int32_t group = GroupObjects(static_cast<int32_t>(members.size()), members.data(), select);
  pendingGroup_.clear();
  return group;
}

}  // namespace REZAdapter
