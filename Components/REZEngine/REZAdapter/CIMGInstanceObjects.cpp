// The title instance's scene objects: lookups, wrappers, creation and destruction, connections,
// showing and locking subtrees, and merging image providers that show the same picture.
#include <algorithm>
#include <map>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGObject.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"

namespace REZAdapter {

using REZEngine::Connection;
using REZEngine::Object;

namespace {

// Goes in as the first argument of the Guarded and GuardedVoid calls below, ahead of the instance
// and the method name.
constexpr const char* kWord = "IIMGSceneEdit";

// A null pointer becomes an empty string, because building a std::string from null is undefined
// behaviour. CreateObject and GetObjectByName rely on this for their arguments.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The connection types by which an object's principal parent is looked for, first match wins.
constexpr int32_t kMainParentOrder[] = {
    REZEngine::ctParentToChild, REZEngine::ctSceneToRoot,   REZEngine::ctLookToDetail,   REZEngine::ctSceneToImage,
    REZEngine::ctObjectToMaterial, REZEngine::ctObjectToFilter, REZEngine::ctSceneToLight, REZEngine::ctSceneToLook,
    REZEngine::ctObjectToBehavior, REZEngine::ctSceneToTemplate, REZEngine::ctSceneToFont, REZEngine::ctMaterialToShader,
    REZEngine::ctSceneToFilter, REZEngine::ctMaterialToFilter};

// The first connection of `type` in which the object is the child, or none.
std::shared_ptr<Connection> FirstParentConnection(const std::shared_ptr<Object>& object, int32_t type) {
  // The type reaches here as a plain integer from callers, so it is checked before it is used on
  // the connection lists. A null object is accepted too, which lets callers pass the result of
  // FindObject straight in.
  if (!object || !REZEngine::IsConnectionType(type)) return nullptr;
  const REZEngine::ConnectionList& parents = object->GetParentConnections();
  return parents.GetCount(type) > 0 ? parents.Get(type, 0) : nullptr;
}

// A null object, or one without a type, is of no kind. Callers therefore test the result of a
// lookup without a null check of their own.
bool IsKind(const std::shared_ptr<Object>& object, const char* className) {
  return object && object->GetType() && object->GetType()->IsKindOf(className);
}

}  // namespace

// The counterpart of FirstParentConnection: here the object is the parent and the connection leads
// down to its first child of that type.
std::shared_ptr<Connection> CIMGInstance::FirstChildConnection(const std::shared_ptr<Object>& object,
                                                               int32_t type) const {
  if (!object || !REZEngine::IsConnectionType(type)) return nullptr;
  const REZEngine::ConnectionList& children = object->GetChildConnections();
  return children.GetCount(type) > 0 ? children.Get(type, 0) : nullptr;
}

// Gives the child's id, or -1 when the object is null, the type is invalid or there is no such
// child. Callers can thus chain it onto a lookup that may have failed.
int32_t CIMGInstance::FirstChildOf(const std::shared_ptr<Object>& object, int32_t type) const {
  std::shared_ptr<Connection> connection = FirstChildConnection(object, type);
  return connection ? connection->GetChild()->GetObjectID() : -1;
}

// Builds a new wrapper on each call, so two calls with the same id give two wrappers around one
// graph object. Compare object ids, not wrapper pointers.
std::shared_ptr<IIMGObject> CIMGInstance::GetObjectByID(int32_t objectID) {
  APILock lock;
  std::shared_ptr<Object> object = FindObject(objectID);
  if (!object) return nullptr;
  auto* wrapper = new CIMGObject(this, self_, object);
  // The deleter captures the CIMGObject pointer and deletes through it, so destruction does not
  // depend on how the interface declares its destructor. SetSelf has to wait until this shared
  // pointer exists.
  std::shared_ptr<IIMGObject> shared(static_cast<IIMGObject*>(wrapper), [wrapper](IIMGObject*) { delete wrapper; });
  wrapper->SetSelf(shared);
  return shared;
}

// The lock is held over both lookups, so the id cannot go stale in between for others that take
// the same lock. GetObjectByID locks again, so APILock must allow nesting on one thread.
std::shared_ptr<IIMGObject> CIMGInstance::GetObjectByRefID(int32_t refID) {
  APILock lock;
  return GetObjectByID(GetObjectIDFromRefID(refID));
}

bool CIMGInstance::IsValidObjectID(int32_t objectID) {
  return Guarded(kWord, this, "IsValidObjectID", false, [&] { return FindObject(objectID) != nullptr; });
}

int32_t CIMGInstance::GetObjectIDFromRefID(int32_t refID) {
  return Guarded(kWord, this, "GetObjectIDFromRefID", -1, [&] {
    std::shared_ptr<Object> object = graphFactory_ ? graphFactory_->GetObjectByRefID(refID) : nullptr;
    return object ? object->GetObjectID() : -1;
  });
}

int32_t CIMGInstance::GetRefIDFromObjectID(int32_t objectID) {
  return Guarded(kWord, this, "GetRefIDFromObjectID", -1, [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    // The reference id comes from the calculated value of the object's own SourceRefID parameter,
    // whereas the reverse lookup above asks the factory.
    return object ? object->GetParameterList().FindParameter("SourceRefID").GetCalcValue().AsLong() : -1;
  });
}

int32_t CIMGInstance::GetObjectByName(const char* name) {
  return Guarded(kWord, this, "GetObjectByName", -1, [&] {
    std::shared_ptr<Object> object = graphFactory_ ? graphFactory_->GetObjectByName(Text(name)) : nullptr;
    return object ? object->GetObjectID() : -1;
  });
}

// A null or empty class name counts all objects. GetObject follows the same rule, so a count and
// the indexes below it belong together when both get the same class name.
int32_t CIMGInstance::GetObjectCount(const char* className) {
  APILock lock;
  if (!graphFactory_) return 0;
  if (!className || !*className) return graphFactory_->GetObjectCount();
  return Guarded(kWord, this, "GetObjectCount", 0, [&] { return graphFactory_->GetObjectCountOfClass(className); });
}

// Returns -1 for a negative index or when the factory has no object there. ReconnectImageProviders
// counts upwards and takes that -1 as the end of the list.
int32_t CIMGInstance::GetObject(const char* className, int32_t index) {
  return Guarded(kWord, this, "GetObject", -1, [&] {
    if (!graphFactory_ || index < 0) return -1;
    std::shared_ptr<Object> object = (!className || !*className) ? graphFactory_->GetObject(index)
                                                                 : graphFactory_->GetObjectOfClass(className, index);
    return object ? object->GetObjectID() : -1;
  });
}

// Searches by class and does not look at renderObjectID_, the id that InitializeRenderScene stores
// for its bridge.
int32_t CIMGInstance::GetRenderObject() {
  return Guarded(kWord, this, "GetRenderObject", -1, [&] {
    std::shared_ptr<Object> object = FirstOfClass("RenderEngine");
    return object ? object->GetObjectID() : -1;
  });
}

int32_t CIMGInstance::GetTemplateObject() {
  return Guarded(kWord, this, "GetTemplateObject", -1,
                 [&] { return FirstChildOf(FindObject(sceneObjectID_), REZEngine::ctSceneToTemplate); });
}

// Follows the chain from geometry to its first material, to that material's MainImage, to the
// provider's SourceRefID. If geometry 12 has material 20, whose MainImage is 31, and object 31 has
// SourceRefID 7, then asking for 7 returns 12. The first match in factory order wins.
int32_t CIMGInstance::GetObjectByMedia(int32_t sourceRefID) {
  return Guarded(kWord, this, "GetObjectByMedia", -1, [&] {
    if (!graphFactory_) return -1;
    for (int32_t n = 0; n < graphFactory_->GetObjectCount(); ++n) {
      std::shared_ptr<Object> object = graphFactory_->GetObject(n);
      if (!IsKind(object, "Geometry")) continue;
      const int32_t material = FirstChildOf(object, REZEngine::ctObjectToMaterial);
      // Geometry without a material, or with a MainImage that names no existing object, is passed
      // over so that the search goes on to the next one.
      if (material < 0) continue;
      std::shared_ptr<Object> provider = FindObject(GetParmLong(material, "MainImage"));
      if (!provider) continue;
      if (GetParmLong(provider->GetObjectID(), "SourceRefID") == sourceRefID) return object->GetObjectID();
    }
    return -1;
  });
}

// The kinds are tested in order and the first match decides. An object that is both a MediaLayer
// and a Transform answers from its own MainImage, not from its material's.
int32_t CIMGInstance::GetImageProvider(int32_t objectID) {
  return Guarded(kWord, this, "GetImageProvider", -1, [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    if (!object || IsKind(object, "NullObject")) return -1;
    // The stored parameter is returned as it is, without checking that an object with that id
    // exists. GetObjectByMedia does make that check on the value it reads.
    if (IsKind(object, "MediaLayer")) return GetParmLong(objectID, "MainImage");
    if (IsKind(object, "Detail")) return GetParmLong(objectID, "FillImage");
    if (IsKind(object, "ImageProvider")) return objectID;
    if (IsKind(object, "Transform")) {
      const int32_t material = FirstChildOf(object, REZEngine::ctObjectToMaterial);
      return material < 0 ? -1 : GetParmLong(material, "MainImage");
    }
    return -1;
  });
}

// No parent is reported as ctMAX here, not as -1. An unknown object ends the same way, since
// FirstParentConnection finds nothing for null.
int32_t CIMGInstance::GetMainParentConnectionType(int32_t objectID) {
  return Guarded(kWord, this, "GetMainParentConnectionType", static_cast<int32_t>(REZEngine::ctMAX), [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    for (int32_t type : kMainParentOrder) {
      if (FirstParentConnection(object, type)) return type;
    }
    return static_cast<int32_t>(REZEngine::ctMAX);
  });
}

// Walks the same table as GetMainParentConnectionType, so the parent found here hangs by the type
// reported there. An object connected both by ctParentToChild and by ctSceneToRoot yields the
// ctParentToChild parent, which stands earlier in the table.
int32_t CIMGInstance::GetParentDefault(int32_t objectID) {
  if (objectID == -1) return -1;
  return Guarded(kWord, this, "GetParentDefault", -1, [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    for (int32_t type : kMainParentOrder) {
      if (std::shared_ptr<Connection> connection = FirstParentConnection(object, type)) {
        return connection->GetParent()->GetObjectID();
      }
    }
    return -1;
  });
}

// The index counts only children of the given type. With children 5, 8 and 9 of that type, child 8
// gives 1 and an unknown child gives -1; ReconnectObjectAfter does arithmetic on both results.
int32_t CIMGInstance::GetConnectionIndex(int32_t connectionType, int32_t parentID, int32_t childID) {
  return Guarded(kWord, this, "GetConnectionIndex", -1, [&] {
    std::shared_ptr<Object> parent = FindObject(parentID);
    if (!parent || !REZEngine::IsConnectionType(connectionType)) return -1;
    const REZEngine::ConnectionList& children = parent->GetChildConnections();
    for (int32_t i = 0; i < children.GetCount(connectionType); ++i) {
      if (children.Get(connectionType, i)->GetChild()->GetObjectID() == childID) return i;
    }
    return -1;
  });
}

int32_t CIMGInstance::CreateObject(const char* className, int32_t parentID, int32_t beforeID, bool notify) {
  APILock lock;
  int32_t newID = -1;
  GuardedVoid(kWord, this, "CreateObject", [&] {
    if (!graphFactory_) return;
    std::shared_ptr<Object> object = graphFactory_->CreateObject(Text(className), true);
    if (!object) return;
    // The id is kept as soon as the object exists. The result of the connection step is not looked
    // at, so a caller may receive a valid id for an object that the parent had no connection type
    // for.
    newID = object->GetObjectID();
    // Connecting comes first, so with notify set the connected notification is added before the
    // created one.
    if (parentID != -1) ConnectObjectsDefault(parentID, newID, beforeID, notify);
    if (notify) AddNotification(ntObjectCreated, newID, 0, 0, "");
    SetNeedCalculateBounds();
  });
  return newID;
}

// Turns the type id into a class name and hands over to the overload above. An unknown type id
// returns -1 before anything is created.
int32_t CIMGInstance::CreateObject(int32_t typeID, int32_t parentID, int32_t beforeID, bool notify) {
  APILock lock;
  std::shared_ptr<REZEngine::ObjectType> type = REZEngine::GraphFactory::GetObjectTypeByID(typeID);
  if (!type) return -1;
  const std::string className = type->GetSimpleClassName();
  return CreateObject(className.c_str(), parentID, beforeID, notify);
}

// Destroys the object and then any group layer that this leaves empty. False means that there was
// no such object.
bool CIMGInstance::DestroyObject(int32_t objectID, bool withChildren, bool notify, bool passOn, bool cleanupTitle) {
  return Guarded(kWord, this, "DestroyObject", false, [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    if (!object) return false;
    // The parent has to be fetched before the destruction, because it is found through the
    // object's own connections.
    std::shared_ptr<Connection> groupConnection = FirstParentConnection(object, REZEngine::ctParentToChild);
    std::shared_ptr<Object> group = groupConnection ? groupConnection->GetParent() : nullptr;
    graphFactory_->DestroyObject(object, withChildren);
    if (notify && initialized_) AddNotification(ntObjectDestroyed, objectID, 0, 0, "");
    // One destroyed member drops the whole pending group, so it is not left holding an id that no
    // longer exists.
    if (std::find(pendingGroup_.begin(), pendingGroup_.end(), objectID) != pendingGroup_.end()) pendingGroup_.clear();
    // The group may have been destroyed along with the object, hence the IsDestroyed test before
    // its children are counted.
    if (group && !group->IsDestroyed() && IsKind(group, "GroupLayer") &&
        group->GetChildConnections().GetCount(REZEngine::ctParentToChild) == 0) {
      // The recursion climbs through nested groups: if group A holds only group B and B holds only
      // this object, B goes and then A. Emptied groups are destroyed with title cleanup on,
      // whatever the caller passed.
      DestroyObject(group->GetObjectID(), withChildren, notify, passOn, true);
    }
    if (initialized_) {
      RestoreSelectionsFromScene();
      SetNeedCalculateBounds();
    }
    if (cleanupTitle) CleanupTitle();
    return true;
  });
}

// Announces the copy and returns its id, or -1 if the source is unknown or the factory makes no
// copy. The method itself adds no connection for the copy.
int32_t CIMGInstance::DuplicateObject(int32_t objectID) {
  return Guarded(kWord, this, "DuplicateObject", -1, [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    if (!object) return -1;
    std::shared_ptr<Object> copy = graphFactory_->DuplicateObject(object, false, true);
    if (!copy) return -1;
    AddNotification(ntObjectCreated, copy->GetObjectID(), 0, 0, "");
    SetNeedCalculateBounds();
    return copy->GetObjectID();
  });
}

bool CIMGInstance::ReplaceObject(int32_t oldID, int32_t newID) {
  APILock lock;
  bool replaced = false;
  GuardedVoid(kWord, this, "ReplaceObject", [&] {
    std::shared_ptr<Object> oldObject = FindObject(oldID), newObject = FindObject(newID);
    if (!oldObject || !newObject) return;
    if (!graphFactory_->ReplaceObject(oldObject, newObject, true)) return;
    // The swap is reported as the destruction of the old id followed by the creation of the new
    // one, although the object newID existed before the call.
    AddNotification(ntObjectDestroyed, oldID, 0, 0, "");
    AddNotification(ntObjectCreated, newID, 0, 0, "");
    replaced = true;
    SetNeedCalculateBounds();
  });
  return replaced;
}

bool CIMGInstance::ConnectObjects(int32_t connectionType, int32_t parentID, int32_t childID, int32_t beforeID,
                                  bool notify) {
  return Guarded(kWord, this, "ConnectObjects", false, [&] {
    std::shared_ptr<Object> parent = FindObject(parentID), child = FindObject(childID);
    if (!parent || !child || !REZEngine::IsConnectionType(connectionType)) return false;
    // A before object that does not hang by this type gives no insertion point: the child goes last.
    std::shared_ptr<Connection> before = beforeID != -1 ? FirstParentConnection(FindObject(beforeID), connectionType)
                                                        : nullptr;
    // A before object under another parent gives no insertion point either, since its connection
    // is not in this parent's list. If object 9 hangs under 3 and the child goes under 4, the
    // child is placed last.
    if (before && before->GetParent() != parent) before = nullptr;
    std::shared_ptr<Connection> made = graphFactory_->CreateConnection(
        static_cast<REZEngine::ConnectionType>(connectionType), parent, child, before);
    if (!made) return false;
    // The notification carries beforeID as the caller gave it, even when it was dropped as an
    // insertion point.
    if (notify) AddNotification(ntObjectConnected, parentID, childID, beforeID, "");
    SetNeedCalculateBounds();
    return true;
  });
}

// Lets the parent choose the connection type for this child. ctMAX means that the parent takes no
// such child, and nothing is connected.
bool CIMGInstance::ConnectObjectsDefault(int32_t parentID, int32_t childID, int32_t beforeID, bool notify) {
  return Guarded(kWord, this, "ConnectObjectsDefault", false, [&] {
    std::shared_ptr<Object> parent = FindObject(parentID), child = FindObject(childID);
    if (!parent || !child) return false;
    const REZEngine::ConnectionType type = parent->GetChildConnectionType(*child);
    if (type == REZEngine::ctMAX) return false;
    return ConnectObjects(type, parentID, childID, beforeID, notify);
  });
}

// The notification is added and true returned even when no matching connection was found, so the
// result does not tell whether something was removed.
bool CIMGInstance::DisconnectObjects(int32_t connectionType, int32_t parentID, int32_t childID) {
  return Guarded(kWord, this, "DisconnectObjects", false, [&] {
    std::shared_ptr<Object> parent = FindObject(parentID);
    if (parent && REZEngine::IsConnectionType(connectionType)) {
      const REZEngine::ConnectionList& children = parent->GetChildConnections();
      for (int32_t i = 0; i < children.GetCount(connectionType); ++i) {
        std::shared_ptr<Connection> connection = children.Get(connectionType, i);
        if (connection->GetChild()->GetObjectID() == childID) {
          graphFactory_->DestroyConnection(connection);
          // Stop right after the removal: the loop walks the parent's own list by index, and
          // destroying a connection can shift it.
          break;
        }
      }
    }
    AddNotification(ntObjectDisconnected, parentID, childID, 0, "");
    SetNeedCalculateBounds();
    return true;
  });
}

bool CIMGInstance::OrderObject(int32_t connectionType, int32_t childID, int32_t beforeID) {
  return Guarded(kWord, this, "OrderObject", false, [&] {
    std::shared_ptr<Connection> moved = FirstParentConnection(FindObject(childID), connectionType);
    // Only a child that hangs by this type can be moved within its parent's list.
    if (!moved) return false;
    std::shared_ptr<Connection> before = beforeID != -1 ? FirstParentConnection(FindObject(beforeID), connectionType)
                                                        : nullptr;
    // Ordering works within one parent's list, so a before object under a different parent is
    // ignored.
    if (before && before->GetParent() != moved->GetParent()) before = nullptr;
    // The two are equal when an object is to be placed before itself. Nothing moves then, but the
    // notification still follows.
    if (before != moved) graphFactory_->MoveConnection(moved, before);
    AddNotification(ntObjectOrdered, childID, beforeID, 0, "");
    SetNeedCalculateBounds();
    return true;
  });
}

bool CIMGInstance::ReconnectObject(int32_t connectionType, int32_t childID, int32_t newParentID, int32_t beforeID) {
  return Guarded(kWord, this, "ReconnectObject", false, [&] {
    std::shared_ptr<Object> child = FindObject(childID), parent = FindObject(newParentID);
    if (!child || !parent || !REZEngine::IsConnectionType(connectionType)) return false;
    std::shared_ptr<Connection> before = beforeID != -1 ? FirstParentConnection(FindObject(beforeID), connectionType)
                                                        : nullptr;
    if (before && before->GetParent() != parent) before = nullptr;
    // The connection to replace is the one of the requested type, else the one to the scene root,
    // else the one to a group. Just one is removed; other parent connections of the child stay.
    std::shared_ptr<Connection> old = FirstParentConnection(child, connectionType);
    if (!old) old = FirstParentConnection(child, REZEngine::ctSceneToRoot);
    if (!old) old = FirstParentConnection(child, REZEngine::ctParentToChild);
    // This happens when beforeID is the child itself. Its connection is destroyed on the next
    // line, so it cannot serve as the insertion point.
    if (old == before) before = nullptr;
    if (old) graphFactory_->DestroyConnection(old);
    std::shared_ptr<Connection> made = graphFactory_->CreateConnection(
        static_cast<REZEngine::ConnectionType>(connectionType), parent, child, before);
    if (!made) return false;
    AddNotification(ntObjectReconnected, childID, newParentID, beforeID, "");
    SetNeedCalculateBounds();
    return true;
  });
}

bool CIMGInstance::ReconnectObjectAfter(int32_t connectionType, int32_t childID, int32_t newParentID,
                                        int32_t afterID) {
  return Guarded(kWord, this, "ReconnectObjectAfter", false, [&] {
    std::shared_ptr<Object> parent = FindObject(newParentID);
    if (!parent || !REZEngine::IsConnectionType(connectionType)) return false;
    // The position after an object is turned into the position before its successor. With children
    // 5, 8 and 9, after 8 gives index 1 and before 9; after 9 gives -1, meaning last. An unknown
    // after object has index -1, so the child goes before 5, to the front.
    const int32_t index = GetConnectionIndex(connectionType, newParentID, afterID);
    const REZEngine::ConnectionList& children = parent->GetChildConnections();
    int32_t beforeID = -1;
    if (index + 1 < children.GetCount(connectionType)) {
      beforeID = children.Get(connectionType, index + 1)->GetChild()->GetObjectID();
    }
    // The object itself follows the after object: it stays in front of the one after it.
    if (beforeID == childID) {
      // Moving 9 after 8 among 5, 8 and 9 would name 9 as its own before object, so the entry one
      // further on is taken. There is none at index 3, and -1 puts it last again.
      beforeID = index + 2 < children.GetCount(connectionType)
                     ? children.Get(connectionType, index + 2)->GetChild()->GetObjectID()
                     : -1;
    }
    return ReconnectObject(connectionType, childID, newParentID, beforeID);
  });
}

// Works in three passes: find duplicate providers, point parameters at the kept ones, then destroy
// the duplicates.
bool CIMGInstance::ReconnectImageProviders() {
  APILock lock;
  if (!graphFactory_) return true;
  // Maps each duplicate's id to the id of the provider that replaces it, while kept maps a picture
  // key to the first provider seen with it. A kept provider is never itself a duplicate, so one
  // lookup is enough.
  std::map<int32_t, int32_t> duplicates;
  std::map<std::string, int32_t> kept;
  for (int32_t n = 0;; ++n) {
    const int32_t id = GetObject("ImageProvider", n);
    if (id < 0) break;
    std::string key = GetParmString(id, "ImageName");
    // Explicit providers also differ by drop zone: two with the same ImageName and FitMode but
    // drop zones 1 and 2 stay separate.
    if (IsKind(FindObject(id), "ImageExplicit")) key += GetParmString(id, "DropZone");
    key += GetParmString(id, "FitMode");
    auto found = kept.find(key);
    if (found == kept.end()) kept.emplace(key, id);
    else duplicates.emplace(id, found->second);
  }
  if (duplicates.empty()) return true;
  // The ids are gathered first, so the rewriting below does not depend on positions in the
  // factory's list. An id that no longer resolves is skipped.
  std::vector<int32_t> ids;
  for (int32_t n = 0; n < graphFactory_->GetObjectCount(); ++n) {
    if (std::shared_ptr<Object> object = graphFactory_->GetObject(n)) ids.push_back(object->GetObjectID());
  }
  for (int32_t id : ids) {
    std::shared_ptr<IIMGObject> object = GetObjectByID(id);
    if (!object) continue;
    for (int32_t i = 0; i < object->GetParameterCount(); ++i) {
      std::shared_ptr<IIMGParameter> parameter = object->GetParameterByIndex(i);
      // Only parameters whose range mentions objectid hold object ids. If provider 31 is replaced
      // by 14, a MainImage of 31 becomes 14, while an ordinary number that happens to be 31 must
      // stay.
      if (std::string(parameter->GetRange()).find("objectid") == std::string::npos) continue;
      auto duplicate = duplicates.find(parameter->GetLong());
      if (duplicate != duplicates.end()) SetParmLong(id, parameter->GetName(), duplicate->second);
    }
  }
  // Destruction comes last, once the parameters have been redirected; done earlier, they would
  // still name objects that are gone.
  for (const auto& [duplicate, keptID] : duplicates) DestroyObject(duplicate, true, true, false, true);
  return true;
}

// The factory applies the state, and one notification is added here, for objectID alone. Bounds
// are requested anew after a visibility change.
void CIMGInstance::SetObjectsVisible(int32_t objectID, bool visible) {
  GuardedVoid(kWord, this, "SetObjectsVisible", [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    if (!object) return;
    graphFactory_->SetVisible(object, visible);
    AddNotification(ntVisibleChanged, objectID, 0, 0, "");
    SetNeedCalculateBounds();
  });
}

// Follows the same steps as SetObjectsVisible but asks for no new bounds.
void CIMGInstance::SetObjectsLocked(int32_t objectID, bool locked) {
  GuardedVoid(kWord, this, "SetObjectsLocked", [&] {
    std::shared_ptr<Object> object = FindObject(objectID);
    if (!object) return;
    graphFactory_->SetLocked(object, locked);
    AddNotification(ntLockedChanged, objectID, 0, 0, "");
  });
}

}  // namespace REZAdapter
