// Writes and reads the subgraph below a root object as a scene-graph archive.
#include "Components/REZEngine/REZEngine/SerializeTraverser.h"

#include <cassert>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {
namespace {

// Turns a subgraph into an archive's object and connection lists and builds it again from them.
// Write walks the objects gathered by the base traverser, stores each one, and then stores the
// connections to their parents. Read creates the objects first and notes where the factory gave an
// object an id other than the stored one. It then corrects the references inside the objects and
// finally joins them, translating the stored ids through the same notes. The id maps and the set
// of stored ids describe the object list read last, so a connection list has to follow the object
// list it belongs to.
bool IsReadDirection(int32_t direction) {
  return direction == adRead || direction == adStateRead || direction == adReadKeepingFreshRefIDs;
}

// Compares exact names, so a class derived from one of these does not count as a layer here.
bool IsLayerClass(const std::string& name) {
  return name == "GroupLayer" || name == "ShapeLayer" || name == "MediaLayer" || name == "TextLayer";
}

// An unknown type belongs to no class, which matters to PassesClassFilter.
bool IsKindOfAny(const ObjectType* type, const std::vector<std::string>& classes) {
  if (!type) return false;
  for (const std::string& name : classes) {
    if (type->IsKindOf(name)) return true;
  }
  return false;
}

}  // namespace

// Takes no root object, which suits reading, where the root comes from the archive. The
// state-write flag is fixed here from the archive's direction, so that direction should be set
// before the traverser is built.
SerializeTraverser::SerializeTraverser(Archive* archive)
    : archive_(archive), stateWrite_(archive && archive->GetDirection() == adStateWrite) {
  Log(kLogTraverser, "SerializeTraverser(%X)::SerializeTraverser(archive=%X)\n", Address(),
      static_cast<const void*>(archive));
}

SerializeTraverser::SerializeTraverser(Archive* archive, const std::shared_ptr<Object>& rootObject)
    : Traverser(rootObject, "Object"), archive_(archive),
      stateWrite_(archive && archive->GetDirection() == adStateWrite) {
  // The guard avoids fetching the object's name text when this log channel is off.
  if (IsLogEnabled(kLogTraverser)) {
    Log(kLogTraverser, "SerializeTraverser(%X)::SerializeTraverser(archive=%X), rootObject=%s\n", Address(),
        static_cast<const void*>(archive), rootObject ? rootObject->GetNameText() : std::string());
  }
}

SerializeTraverser::~SerializeTraverser() {
  Log(kLogTraverser, "SerializeTraverser(%X)::~SerializeTraverser()\n", Address());
}

// An id without an entry comes back unchanged: either the object kept its stored id or the id was
// not in the list. Objects call back into this from FixupObjectIDs.
int32_t SerializeTraverser::FixupObjectID(int32_t objectID) {
  auto found = objectIDMap_.find(objectID);
  return found == objectIDMap_.end() ? objectID : found->second;
}

int32_t SerializeTraverser::FixupRefID(int32_t refID) {
  auto found = refIDMap_.find(refID);
  return found == refIDMap_.end() ? refID : found->second;
}

// State writes leave out nothing. Other writes skip generated objects and those whose type is
// marked NoSerialize.
bool SerializeTraverser::IsLeftOut(const Object& object) const {
  if (stateWrite_) return false;
  if ((object.GetType()->GetAttributes() & ObjectType::NoSerialize) || object.IsGenerated()) return true;
  // A material made by an object that is not written goes with it.
  const ConnectionList& parents = object.GetParentConnections();
  // Only the first object-to-material parent decides, and only for a dependent material; an
  // independent one is written even if its holder is not.
  if (object.IsDependent() && parents.GetCount(ctObjectToMaterial) > 0) {
    const std::shared_ptr<Object>& holder = parents.Get(ctObjectToMaterial, 0)->GetParent();
    if (holder && (holder->GetType()->GetAttributes() & ObjectType::NoSerialize)) return true;
  }
  return false;
}

// Gives false, with nothing added to the archive, when there is no archive or it is not open for
// writing.
bool SerializeTraverser::Write() {
  Log(kLogTraverser, "SerializeTraverser(%X)::Write() - start\n", Address());
  if (!archive_ || !IsWriteDirection(archive_->GetDirection())) return false;
  if (IsRebuildNeeded()) BuildProcessList();
  ArchiveItem objectList("rezObjectList");
  objectList.SetAttribute("Language", Value("ENU"));
  objectList.SetAttribute("FrameAspect", Value(1.33333));
  // An object reached twice (two parents in the subgraph, or a child also referenced by id)
  // is written once: a second copy would read back as a second object.
  std::set<const Object*> written;
  for (const ProcessClass& group : GetProcessList()) {
    for (const std::shared_ptr<Object>& object : group.objects) {
      // The left-out test comes first, so only objects that are really written enter the set.
      if (IsLeftOut(*object) || !written.insert(object.get()).second) continue;
      if (IsLogEnabled(kLogTraverser)) {
        Log(kLogTraverser, "SerializeTraverser(%X)::Write() - adding object %s\n", Address(), object->GetNameText());
      }
      ArchiveItem item;
      object->Serialize(item, archive_->GetDirection());
      objectList.AddChild(std::move(item));
      const ConnectionList& parents = object->GetParentConnections();
      // Connections are gathered from the child's side, so each written object brings all its
      // parents, even those outside the subgraph. If root 12 hangs under an unwritten object 3,
      // the pair 3 to 12 is stored as well; ReadConnectionList deals with such parents.
      for (int32_t kind = ctSceneToImage; kind < ctMAX; ++kind) {
        for (int32_t i = 0; i < parents.GetCount(kind); ++i) collectedConnections_.push_back(parents.Get(kind, i));
      }
    }
  }
  Log(kLogTraverser, "SerializeTraverser(%X)::Write() - adding sourceList, modifiableList, objectsList\n", Address());
  ArchiveItem& root = archive_->GetRootItem();
  // The object list goes in before the connection list because Read takes the lists in document
  // order and can only join objects it has already created.
  root.AddChild(std::move(objectList));
  ArchiveItem connectionList("rezConnectionList");
  for (const std::shared_ptr<Connection>& connection : collectedConnections_) {
    Log(kLogTraverser, "SerializeTraverser(%X)::Write() - adding connection\n", Address());
    ArchiveItem item("rezConnection");
    item.SetAttribute("Type", Value(EnumToString(connection->GetType(), "ConnectionType")));
    item.SetAttribute("FromID", Value(connection->GetParent()->GetObjectID()));
    item.SetAttribute("ToID", Value(connection->GetChild()->GetObjectID()));
    connectionList.AddChild(std::move(item));
  }
  root.AddChild(std::move(connectionList));
  Log(kLogTraverser, "SerializeTraverser(%X)::Write() - end\n", Address());
  return true;
}

// With no lists everything passes; otherwise a type must match the include list, if there is one,
// and must not match the exclude list. A type name the factory does not know fails any include
// list but passes an exclude list alone, and is then dropped when its creation fails.
bool SerializeTraverser::PassesClassFilter(const std::string& typeName) const {
  if (includeClasses_.empty() && excludeClasses_.empty()) return true;
  std::shared_ptr<ObjectType> type = GraphFactory::GetObjectType(typeName);
  if (!includeClasses_.empty() && !IsKindOfAny(type.get(), includeClasses_)) return false;
  return !IsKindOfAny(type.get(), excludeClasses_);
}

// Gives the root of the last object list read, or null if nothing could be read or no object
// qualified. `roots` receives one entry per object list, so an entry can be null.
const std::shared_ptr<Object>& SerializeTraverser::Read(std::vector<std::shared_ptr<Object>>* roots) {
  SetRootObject(nullptr);
  objectIDMap_.clear();
  if (roots) roots->clear();
  std::vector<ProcessClass>& processList = MutableProcessList();
  // Everything read is collected in the first process class, which must already exist;
  // PostSerializeRead later runs over it.
  processList[0].objects.clear();
  readIDs_.clear();
  if (!archive_ || !IsReadDirection(archive_->GetDirection()) || !GetGraphFactory()) return GetRootObject();
  const ArchiveItem& document = archive_->GetRootItem();
  assert(document.GetName() == "rezDocument");
  Log(kLogTraverser, "SerializeTraverser::Read - start\n");
  for (const ArchiveItem& list : document.GetChildren()) {
    if (list.GetName() == "rezObjectList") {
      ReadObjectList(list);
      if (roots) roots->push_back(GetRootObject());
    } else if (list.GetName() == "rezConnectionList") {
      ReadConnectionList(list);
    }
  }
  Log(kLogTraversal, " - performing PostSerializeRead\n");
  // Runs after all lists, so that objects find their connections in place when they finish their
  // own reading.
  if (postSerializeRead_) {
    GetGraphFactory()->SetNeedCalculateBounds();
    ProcessFunction(&Object::PostSerializeRead, false);
  }
  Log(kLogTraverser, "SerializeTraverser::Read - end\n");
  return GetRootObject();
}

void SerializeTraverser::ReadObjectList(const ArchiveItem& list) {
  std::shared_ptr<GraphFactory> factory = GetGraphFactory();
  std::vector<ProcessClass>& processList = MutableProcessList();
  Log(kLogTraversal, " - processing rezObjectList\n");
  SetRootObject(nullptr);
  objectIDMap_.clear();
  readIDs_.clear();
  refIDMap_.clear();
  for (const ArchiveItem& element : list.GetChildren()) {
    // A missing ID is taken as 0 and a missing RefID as -1, which means there is no reference id
    // to map.
    int32_t id = element.HasAttribute("ID") ? element.GetAttributeAsLong("ID") : 0;
    int32_t ref = element.HasAttribute("RefID") ? element.GetAttributeAsLong("RefID") : -1;
    std::string typeName = element.GetAttribute("Type").AsString();
    // Comes before the class filter, so the factory learns that the archive contains layers even
    // when the filter drops them.
    if (IsLayerClass(typeName)) factory->SetReadLayers(true);
    if (!PassesClassFilter(typeName)) continue;
    // The stored id is only a request, and any negative one is passed as -1. The id the object
    // really has is compared with the stored one below.
    std::shared_ptr<Object> object = factory->CreateObject(typeName, false, id < 0 ? -1 : id);
    if (!object) {
      Log(kLogTraversal, "  - unsupported object type=%s\n", typeName);
      continue;
    }
    Log(kLogTraversal, "  - read object type=%s origID=%d newID=%d\n", typeName, id, object->GetObjectID());
    // Serialize takes an item it may change, as it also serves writing, while the archive's
    // element is read-only here.
    ArchiveItem copy = element;
    object->Serialize(copy, archive_->GetDirection());
    if (useDefaultObjectTime_) object->SetObjectTime(factory->GetDefaultObjectTime());
    // The first fitting object becomes the root, so the order in the archive matters. Without a
    // root class, that is the first object that is not an ImageProvider.
    if (!GetRootObject()) {
      const ObjectType& type = *object->GetType();
      bool isRoot = rootClass_.empty() ? !type.IsKindOf("ImageProvider") : type.IsKindOf(rootClass_);
      if (isRoot) SetRootObject(object);
    }
    processList[0].objects.push_back(object);
    // Holds stored ids, not new ones. If the archive says 12 and the factory gave 57, the set gets
    // 12 and the map gets 12 to 57, so a connection naming 12 is later led to 57.
    readIDs_.insert(id);
    if (object->GetObjectID() != id) objectIDMap_[id] = object->GetObjectID();
    int32_t refNow = object->GetParameterList().GetParameter(Object::indexSourceRefID).GetValue().AsLong();
    if (ref != -1 && refNow != ref) refIDMap_[ref] = refNow;
  }
  Log(kLogTraversal, "  - objects have been restored, starting id fixup\n");
  // Waits until all objects of the list exist, since an object may refer to one stored after it
  // whose new id was not yet known.
  if (!objectIDMap_.empty() || !refIDMap_.empty()) {
    for (ProcessClass& group : processList) {
      for (const std::shared_ptr<Object>& object : group.objects) object->FixupObjectIDs(this);
    }
    Log(kLogTraversal, "  - finished id fixup, restoring connections\n");
  } else {
    Log(kLogTraversal, "  - all ids the same, no fixup needed\n");
  }
}

void SerializeTraverser::ReadConnectionList(const ArchiveItem& list) {
  std::shared_ptr<GraphFactory> factory = GetGraphFactory();
  Log(kLogTraversal, " - processing rezConnectionList\n");
  for (const ArchiveItem& element : list.GetChildren()) {
    int32_t type = StringToEnum(element.GetAttribute("Type").AsString(), "ConnectionType");
    if (!IsConnectionType(type)) continue;
    int32_t to = element.GetAttributeAsLong("ToID");
    // Tested with the stored id, before translation. Without the test, the id of a dropped object
    // could match an unrelated object already in the graph and connect that one instead.
    if (readIDs_.count(to) == 0) continue;
    to = FixupObjectID(to);
    int32_t from = element.GetAttributeAsLong("FromID");
    // A parent that was not read becomes -1, for no object, which leads to the scene branch below.
    from = readIDs_.count(from) == 0 ? -1 : FixupObjectID(from);
    std::shared_ptr<Object> parent = factory->GetObjectByID(from);
    std::shared_ptr<Object> child = factory->GetObjectByID(to);
    if (!child) continue;
    if (parent) {
      // A document cannot make the graph cyclic: every walk over it relies on that.
      if (factory->IsObjectOrAncestor(child, parent)) {
        Log(kLogError, "SerializeTraverser::Read - connection %d -> %d refused, it would close a cycle\n", from, to);
        continue;
      }
      factory->CreateConnection(static_cast<ConnectionType>(type), parent, child);
    } else if (child != GetRootObject()) {
      std::shared_ptr<Object> scene = factory->GetScene();
      if (!scene) continue;
      ConnectionType below = child->GetType()->GetParentConnectionType(*scene->GetType());
      // ctMAX means the child's type has no way to hang under the scene, and the child then stays
      // unconnected. The ancestor test keeps this substitute connection from closing a cycle as
      // well.
      if (below != ctMAX && !factory->IsObjectOrAncestor(child, scene)) factory->CreateConnection(below, scene, child);
    }
  }
}

}  // namespace REZEngine
