// The graph factory: type registry, object life cycle, connections, queries and scene documents.
#include "Components/REZEngine/REZEngine/GraphFactory.h"

#include <limits>

#include <algorithm>
#include <cassert>
#include <map>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/ImageProvider.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/RenderEngine.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/SerializeTraverser.h"
#include "Components/REZEngine/REZEngine/Template.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZEngine/Transform.h"
#include "Components/REZEngine/REZEngine/Traverser.h"

namespace REZEngine {
namespace {

// Keeps the process-wide table of object types and, for each graph, tables of objects and
// connections indexed by id, with sets of used and free ids beside them. Initialize has to fill
// the type table before a graph is made; CreateObject then builds objects from it, and
// MakeConnection and DestroyConnection link and unlink them on both sides. Along the way they mark
// render resources as changed, notify observers and feed the transaction recorder. Scene documents
// pass through an Archive driven by a SerializeTraverser that works on the same graph.
struct Registry {
  std::vector<GraphFactory::ObjectTypeCreator> creators = GraphFactory::GetCoreObjectTypeCreators();
  std::vector<GraphFactory::ObjectTypeLoader> registered;
  std::map<std::string, int32_t> nameIndex;
  bool initialized = false;
  int32_t users = 0;  // Initialize calls not yet matched by a Shutdown
};

// Never destroyed: instances held by process-wide objects shut the factory down during exit.
Registry& TheRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

const char* const kSceneClass = "Scene";
const char* const kRenderEngineClass = "RenderEngine";
const char* const kRenderEngine3DServer = "RenderEngine3DServer";
const char* const kRenderEngineRTFxV2Orsa = "RenderEngineRTFxV2Orsa";
const char* const kImageProviderClass = "ImageProvider";
const char* const kBehaviorClass = "Behavior";
const char* const kGeometryClass = "Geometry";
const char* const kGroupLayerClass = "GroupLayer";
// The material parameter that refers to an image by object id, not by pointer, so whoever replaces
// an image has to rewrite the number.
const char* const kMainImage = "MainImage";

// Ids within a table are always honoured; beyond it only up to a bound.
bool IsRequestable(int32_t requestedID, size_t tableSize) {
  // Claiming an id grows the table up to that id, so without a bound one large request would
  // allocate a huge table. With a table of 3, id 2 passes because it lies inside; id 3 and above
  // must be below kMaxRequestedID.
  return requestedID >= 0 &&
         (static_cast<size_t>(requestedID) < tableSize || requestedID < GraphFactory::kMaxRequestedID);
}

// A registered type may be connected below every class it names as an allowed parent, and
// below every class derived from one.
struct SpecialAllow {
  // The class named as parent; `allowed` holds the class name of the child together with the
  // connection type.
  std::string parentClassName;
  AllowedConnection allowed;
};

}  // namespace

// The creators a registry starts with. Type ids follow the order of the list, so with these alone,
// and each yielding a type, Object gets 0 and RenderEngine gets 6.
std::vector<GraphFactory::ObjectTypeCreator> GraphFactory::GetCoreObjectTypeCreators() {
  return {&Object::MyType::Create,   &Transform::MyType::Create,     &SegmentObject::MyType::Create,
          &Behavior::MyType::Create, &Template::MyType::Create,      &ImageProvider::MyType::Create,
          &RenderEngine::MyType::Create};
}

// Replaces the whole list, core creators included, so a caller that still wants those has to put
// them into the new one. Types already registered stay until the table is next rebuilt.
void GraphFactory::SetObjectTypeCreators(std::vector<ObjectTypeCreator> creators) {
  TheRegistry().creators = std::move(creators);
}

// Counts its callers: the first successful call builds the table, later ones only raise the count,
// and the table goes when as many Shutdown calls have come. An exception is logged and not passed
// on, so IsInitialized is the way to learn whether the call worked.
void GraphFactory::Initialize() {
  Registry& registry = TheRegistry();
  if (registry.initialized) {
    ++registry.users;
    return;
  }
  Log(kLogFactorySetup, "GraphFactory::Initialize() - start\n");
  try {
    ReloadObjectTypes();
    // The rules of all types are gathered before one is applied, because a type may name a parent
    // class that stands later in the table.
    std::vector<SpecialAllow> allows;
    for (size_t i = 0; i < registry.registered.size(); ++i) {
      ObjectType& type = *registry.registered[i].type;
      // The id equals the position in the table, and GetObjectTypeByID relies on that.
      type.SetID(static_cast<int32_t>(i));
      for (int32_t p = 0; p < type.GetAllowedParentCount(); ++p) {
        AllowedConnection parent = type.GetAllowedParentConnection(p);
        // Turns the rule round: the child type says which parents it accepts, and the entry holds
        // what such a parent has to list as its child.
        allows.push_back({parent.GetClassName(), AllowedConnection(type.GetSimpleClassName(), parent.GetConnectionType())});
      }
    }
    for (const ObjectTypeLoader& loader : registry.registered) {
      for (const SpecialAllow& allow : allows) {
        if (loader.type->IsKindOf(allow.parentClassName)) loader.type->AddAllowedChild(allow.allowed);
      }
    }
    if (IsLogEnabled(kLogFactorySetup)) {
      Log(kLogFactorySetup, "GraphFactory::GraphFactory() - Connections Allowed List\n");
      for (const ObjectTypeLoader& loader : registry.registered) {
        Log(kLogFactorySetup, "  ObjectType=%s\n", loader.type->GetSimpleClassName());
        for (int32_t c = 0; c < loader.type->GetAllowedChildCount(); ++c) {
          Log(kLogFactorySetup, "    CanConnectTo %s (%d)\n", loader.type->GetAllowedChildClassName(c),
              static_cast<int32_t>(loader.type->GetAllowedChildConnectionType(c)));
        }
      }
    }
    // Set last, so a failure further up leaves the registry uninitialised and the next Initialize
    // call starts again with a cleared table.
    registry.initialized = true;
    registry.users = 1;
  } catch (...) {
    Log(kLogFactorySetup, "GraphFactory::Initialize() - EXCEPTION caught\n");
    Log(kLogError, "GraphFactory::Initialize() - EXCEPTION caught\n");
  }
  Log(kLogFactorySetup, "GraphFactory::Initialize() - end\n");
}

// Drops the table and builds it again from the creators. Ids and allowed children are not handled
// here; Initialize sets them in its next steps.
bool GraphFactory::ReloadObjectTypes() {
  Registry& registry = TheRegistry();
  registry.registered.clear();
  registry.nameIndex.clear();
  AddObjectTypesFromList();
  return true;
}

// Empty creators and creators that return null are skipped, so they use up no type id. The result
// tells whether at least one type was added.
bool GraphFactory::AddObjectTypesFromList() {
  Registry& registry = TheRegistry();
  Log(kLogFactorySetup, "GraphFactory::AddObjectTypesFromList() start\n");
  bool any = false;
  for (const ObjectTypeCreator& creator : registry.creators) {
    if (!creator) continue;
    std::shared_ptr<ObjectType> type = creator();
    if (!type) continue;
    const std::string& name = type->GetSimpleClassName();
    // Taken before the push, so the size is the position the entry is about to get. A repeated
    // name points the index at the later type, while the earlier one keeps its place in the table.
    registry.nameIndex[name] = static_cast<int32_t>(registry.registered.size());
    registry.registered.push_back({name, creator, type});
    Log(kLogFactorySetup, "GraphFactory::AddObjectTypesFromModule() - Adding ObjectType %s\n", name);
    any = true;
  }
  return any;
}

// Gives back one Initialize call. With two users the first Shutdown lowers the count to 1 and
// leaves the table alone, and the second clears it. The creators stay, so a later Initialize can
// build the types again. When nothing is initialised, the && stops before the count is touched.
void GraphFactory::Shutdown() {
  Registry& registry = TheRegistry();
  Log(kLogFactorySetup, "GraphFactory::Shutdown() - start\n");
  if (registry.initialized && --registry.users <= 0) {
    registry.users = 0;
    registry.registered.clear();
    registry.nameIndex.clear();
    registry.initialized = false;
  }
  Log(kLogFactorySetup, "GraphFactory::Shutdown() - end\n");
}

bool GraphFactory::IsInitialized() { return TheRegistry().initialized; }

int32_t GraphFactory::GetObjectTypeCount() { return static_cast<int32_t>(TheRegistry().registered.size()); }

std::shared_ptr<ObjectType> GraphFactory::GetObjectTypeAt(int32_t position) {
  const Registry& registry = TheRegistry();
  if (position < 0 || position >= static_cast<int32_t>(registry.registered.size())) return nullptr;
  return registry.registered[static_cast<size_t>(position)].type;
}

std::shared_ptr<ObjectType> GraphFactory::GetObjectTypeByID(int32_t typeID) { return GetObjectTypeAt(typeID); }

// An unknown name has index -1, which GetObjectTypeAt turns into null.
std::shared_ptr<ObjectType> GraphFactory::GetObjectType(const std::string& className) {
  return GetObjectTypeAt(GetObjectTypeIndex(className));
}

int32_t GraphFactory::GetObjectTypeIndex(const std::string& className) {
  const Registry& registry = TheRegistry();
  auto found = registry.nameIndex.find(className);
  return found == registry.nameIndex.end() ? -1 : found->second;
}

// Finishes what the constructor cannot do: no shared pointer to the new factory exists while the
// constructor runs, and both GetSelf and the transaction recorder need one.
std::shared_ptr<GraphFactory> GraphFactory::CreateGraphFactory() {
  Log(kLogFactory, "GraphFactory::CreateGraphFactory()\n");
  std::shared_ptr<GraphFactory> factory(new GraphFactory());
  factory->self_ = factory;
  factory->transactionRecorder_.SetGraphFactory(factory);
  return factory;
}

// The type table must be ready before a graph is made. The iterator starts at the end of the id
// set only to have a value until GetObject places it.
GraphFactory::GraphFactory() : getObjectPosition_(usedObjectIDs_.end()) {
  Log(kLogFactory, "GraphFactory(%X)::GraphFactory()\n", static_cast<const void*>(this));
  assert(IsInitialized() && "initialized_");
}

GraphFactory::~GraphFactory() {
  Log(kLogFactory, "GraphFactory(%X)::~GraphFactory()\n", static_cast<const void*>(this));
}

// ---- Object life cycle ----

int32_t GraphFactory::ChooseObjectID(const ObjectType& type, int32_t requestedID) const {
  // A request is a wish: an id that is taken or beyond the bound falls through to the normal
  // choice. A caller that depends on the number has to compare it with the id the object really
  // got.
  if (requestedID != -1 && usedObjectIDs_.count(requestedID) == 0) {
    if (IsRequestable(requestedID, objects_.size())) return requestedID;
    Log(kLogFactoryObjects, "GraphFactory::CreateObject - requested id %d refused\n", requestedID);
  }
  const std::string& name = type.GetSimpleClassName();
  // An engine of these two classes goes to id 0 and a scene to id 1 if that place is vacant,
  // whatever the free set holds. A scene created first in an empty graph therefore gets 1 and
  // leaves slot 0 empty. The places are not locked: another class can still receive 0 or 1 through
  // the rules below.
  if ((objects_.empty() || !objects_[0]) && (name == kRenderEngine3DServer || name == kRenderEngineRTFxV2Orsa)) {
    return 0;
  }
  if ((objects_.size() < 2 || !objects_[1]) && name == kSceneClass) return 1;
  // The set is ordered, so this is the lowest free id, and ids of destroyed objects come back
  // before the table grows. A stored id may for that reason mean a different object later.
  if (!freeObjectIDs_.empty()) return *freeObjectIDs_.begin();
  return static_cast<int32_t>(objects_.size());
}

// Moves the id to the used set and makes sure that its slot exists. Slots skipped by the growth
// are in neither set: claiming 5 in a table of 2 leaves 2, 3 and 4 null, and they are then given
// out only on request.
void GraphFactory::ClaimObjectID(int32_t objectID) {
  freeObjectIDs_.erase(objectID);
  if (objects_.size() <= static_cast<size_t>(objectID)) objects_.resize(static_cast<size_t>(objectID) + 1);
  usedObjectIDs_.insert(objectID);
}

// Builds an object and enters it into the graph. The id is chosen first, since the constructor
// needs it, but claimed only when an object came back, so a null type or an abstract class uses up
// nothing.
std::shared_ptr<Object> GraphFactory::CreateObject(const std::shared_ptr<ObjectType>& objectType, bool initialize,
                                                   int32_t objectID) {
  if (!objectType) {
    Log(kLogFactoryObjects, "GraphFactory::CreateObject start (class=%s)\n", "");
    return nullptr;
  }
  const std::string& className = objectType->GetSimpleClassName();
  Log(kLogFactoryObjects, "GraphFactory::CreateObject start (class=%s)\n", className);
  int32_t id = ChooseObjectID(*objectType, objectID);
  std::shared_ptr<Object> object = objectType->ConstructObject(id);
  if (!object) return nullptr;  // an abstract class
  ClaimObjectID(id);
  // In the table before observers, the recorder and Initialize come into play, so code called from
  // there can already find the object by id.
  objects_[static_cast<size_t>(id)] = object;
  InvalidateObjectCaches();
  object->SetGraphFactory(GetSelf());
  // The default name joins class and id: a Scene with id 1 is called "Scene.1".
  object->GetParameterList().GetParameter(Object::indexName).SetValue(Value(className + "." + std::to_string(id)));
  if (objectType->GetAttributes() & ObjectType::ObserveSelf) object->AddObserver(object);
  object->SetObjectTime(defaultObjectTime_);
  // Recorded before Initialize runs, so whatever that adds to the journal follows the creation it
  // depends on.
  transactionRecorder_.RecordCreateObject(object);
  object->Initialize(initialize);
  Log(kLogFactoryObjects, "GraphFactory::CreateObject end (class=%s) Object(%X)::ObjectID=%u \n", className,
      static_cast<const void*>(object.get()), id);
  DumpObjects();
  return object;
}

std::shared_ptr<Object> GraphFactory::CreateObject(const std::string& className, bool initialize, int32_t objectID) {
  return CreateObject(GetObjectType(className), initialize, objectID);
}

// Keeps a destroyed object that still has a render handler or render data alive until
// FinalizeDestroyedObject drops it. An object with neither is not queued and does not mark the
// resources as changed.
void GraphFactory::QueueDestroyed(const std::shared_ptr<Object>& object) {
  if (!object->GetRenderHandler() && !object->GetRenderData()) return;
  destroyedObjects_.insert(object);
  if (!(object->GetType()->GetAttributes() & ObjectType::NoRenderResources)) resourceValuesChanged_ = true;
}

// Needed whenever an object comes or goes, because the remembered positions count through the used
// ids and would be off by one. The scene and engine caches are not reset here; their getters test
// IsDestroyed instead.
void GraphFactory::InvalidateObjectCaches() {
  getObjectIndex_ = -1;
  classCacheName_.clear();
  classCacheIndex_ = -1;
  classCachePosition_ = -1;
}

// Takes one object out of the graph in a fixed order: dependents, children if asked for, remaining
// connections, the id, the observers, the queue of destroyed objects, the recorder and finally the
// table slot. Null, an object already destroyed and an object of another graph are ignored.
void GraphFactory::DestroyObject(const std::shared_ptr<Object>& object, bool destroyChildren) {
  if (!object) return;
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::DestroyObject() start - object=%s\n", object->GetNameText());
  }
  if (object->IsDestroyed()) return;
  int32_t id = object->GetObjectID();
  if (id < 0 || static_cast<size_t>(id) >= objects_.size() || objects_[static_cast<size_t>(id)] != object) {
    return;  // not an object of this graph
  }
  object->DestroyDependents();
  if (destroyChildren) {
    ConnectionList& children = object->GetChildConnections();
    for (int32_t kind = 0; kind < ctMAX; ++kind) {
      // The count is read anew on each turn, because destroying one child can remove several
      // entries, for instance when two connections lead to the same child.
      while (children.GetCount(kind) > 0) {
        // Held by value on purpose: destroying the child drops this connection from the lists and
        // the table, while the child reference below points into it.
        std::shared_ptr<Connection> last = children.Get(kind, children.GetCount(kind) - 1);
        const std::shared_ptr<Object>& child = last->GetChild();
        // An object connected to itself would otherwise be destroyed again from inside its own
        // destruction. The edge stays for DestroyConnectionsForObject below.
        if (child == object) break;
        DestroyObject(child, true);
        // A child that is not an object of this graph leaves its connection behind.
        if (children.GetCount(kind) > 0 && children.Get(kind, children.GetCount(kind) - 1) == last) {
          DestroyConnection(last);
        }
      }
    }
  }
  // The edges to parents go as well. Doing this first puts the notices and journal entries of the
  // connections ahead of those of the object itself.
  DestroyConnectionsForObject(object);
  usedObjectIDs_.erase(id);
  freeObjectIDs_.insert(id);
  // Observers are told before the destroyed mark is set and while the slot is still filled, so
  // GetObjectByID finds the object at this moment.
  object->NotifyObservers(nrDestroyed, object);
  object->SetIsDestroyed();
  QueueDestroyed(object);
  transactionRecorder_.RecordDestroyObject(object);
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::DestroyObject() end - object=%s)\n", object->GetNameText());
  }
  objects_[static_cast<size_t>(id)].reset();
  InvalidateObjectCaches();
  DumpObjects();
}

// Cuts the object's edges on both sides and leaves the object itself in the graph.
void GraphFactory::DestroyConnectionsForObject(const std::shared_ptr<Object>& object) {
  if (!object) return;
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::DestroyConnectionsForObject(object=%s) start\n", object->GetNameText());
  }
  for (int32_t kind = 0; kind < ctMAX; ++kind) {
    for (ConnectionList* list : {&object->GetChildConnections(), &object->GetParentConnections()}) {
      // DestroyConnection shortens the list, so the last entry is taken until none is left. An
      // edge from the object to itself is in both lists and disappears from both in one call.
      while (list->GetCount(kind) > 0) {
        DestroyConnection(list->Get(kind, list->GetCount(kind) - 1));
      }
    }
  }
  Log(kLogFactoryObjects, "GraphFactory::DestroyConnectionsForObject() end\n");
  DumpObjects();
}

// Empties the graph in one go. Unlike DestroyObject it does not treat dependents, send nrDestroyed
// or record the objects; the edges still go through DestroyConnection with its notices and
// records. Since the tables end up empty, ids start over afterwards.
void GraphFactory::DestroyAllObjects() {
  if (usedObjectIDs_.empty()) return;
  // One dump at the end replaces one for each connection cut. The flag is restored behind the
  // catch block, so an exception does not leave dumps switched off.
  dumpEnabled_ = false;
  try {
    Log(kLogFactoryObjects, "GraphFactory::DestroyAllObjects() start (ObjectCount=%d)\n", GetObjectCount());
    // A copy, so the loop does not depend on a set that the calls inside it might change.
    std::vector<int32_t> ids(usedObjectIDs_.begin(), usedObjectIDs_.end());
    for (int32_t id : ids) {
      std::shared_ptr<Object> object = objects_[static_cast<size_t>(id)];
      if (!object) continue;
      DestroyConnectionsForObject(object);
      object->SetIsDestroyed();
      QueueDestroyed(object);
    }
    usedConnectionIDs_.clear();
    freeConnectionIDs_.clear();
    connections_.clear();
    usedObjectIDs_.clear();
    freeObjectIDs_.clear();
    objects_.clear();
    InvalidateObjectCaches();
    Log(kLogFactoryObjects, "GraphFactory::DestroyAllObjects() end\n");
  } catch (...) {
    Log(kLogFactoryObjects, "GraphFactory::DestroyAllObjects() - exception caught!\n");
    Log(kLogException, "GraphFactory::DestroyAllObjects() - exception caught!\n");
  }
  dumpEnabled_ = true;
  DumpObjects();
}

// Runs each object through DestroyObject, with notices and records, and spares engines, derived
// classes included. The children flag is false because every other object has its own turn in the
// list.
void GraphFactory::DestroyAllButRenderEngine() {
  Log(kLogFactoryObjects, "GraphFactory::DestroyAllButRenderEngine() - start (ObjectCount=%d)\n", GetObjectCount());
  dumpEnabled_ = false;
  std::vector<int32_t> ids(usedObjectIDs_.begin(), usedObjectIDs_.end());
  for (int32_t id : ids) {
    std::shared_ptr<Object> object = objects_[static_cast<size_t>(id)];
    // An earlier turn may already have emptied this slot, for example when an object took its
    // dependents with it.
    if (object && !object->GetType()->IsKindOf(kRenderEngineClass)) DestroyObject(object, false);
  }
  Log(kLogFactoryObjects, "GraphFactory::DestroyAllButRenderEngine() - end (ObjectCount=%d)\n", GetObjectCount());
  dumpEnabled_ = true;
  DumpObjects();
}

// Creates a second object of the same type under an id of its own, then copies parameter values
// and, if asked, connections. Children are not duplicated: the copy is connected to the very same
// child objects, so a later change to a child shows under both.
std::shared_ptr<Object> GraphFactory::DuplicateObject(const std::shared_ptr<Object>& source, bool doConnections,
                                                      bool createDependents) {
  if (!source) return nullptr;
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::DuplicateObject(original=%s, doConnections=%d, createDependents=%d) start\n",
        source->GetNameText(), doConnections ? 1 : 0, createDependents ? 1 : 0);
  }
  std::shared_ptr<Object> copy = CreateObject(source->GetType(), createDependents, -1);
  if (!copy) return nullptr;
  ParameterList& from = source->GetParameterList();
  ParameterList& to = copy->GetParameterList();
  // The class's parameters only: a dynamic parameter of the source has no place in the copy.
  int32_t count = std::min(from.GetCount(), to.GetCount());
  for (int32_t i = 0; i < count; ++i) {
    // Parameters are matched by position, which relies on both lists starting with the parameters
    // of the shared class.
    const Parameter& original = from.GetParameter(i);
    // A parameter marked this way keeps the value it got when the copy was created.
    if (original.GetUsage() & usageNoDuplicate) continue;
    Parameter& target = to.GetParameter(i);
    // Journaled, so that redoing the duplication gives the copy its values again.
    if (original.GetValue() != target.GetValue()) {
      transactionRecorder_.RecordSetValue(copy, -1, -1, target.GetName(), original.GetValue());
    }
    target.SetValue(original.GetValue());
  }
  if (doConnections) {
    for (int32_t kind = 0; kind < ctMAX; ++kind) {
      const ConnectionList& children = source->GetChildConnections();
      for (int32_t i = 0; i < children.GetCount(kind); ++i) {
        std::shared_ptr<Object> child = children.Get(kind, i)->GetChild();
        // With createDependents the copy was told to initialise its own dependents, so connecting
        // those of the source as well would give it a second set.
        if (createDependents && child->IsDependent()) continue;
        CreateConnection(static_cast<ConnectionType>(kind), copy, child);
      }
      const ConnectionList& parents = source->GetParentConnections();
      for (int32_t i = 0; i < parents.GetCount(kind); ++i) {
        // Inserted without a position, so the copy comes last among the children of each parent
        // and not next to the source.
        CreateConnection(static_cast<ConnectionType>(kind), parents.Get(kind, i)->GetParent(), copy);
      }
    }
  }
  Log(kLogFactoryObjects, "GraphFactory::DuplicateObject() end\n");
  return copy;
}

// Puts newObject in the place of oldObject by re-pointing the existing connections instead of
// destroying them and making new ones. They keep their ids, types and order, and no connect or
// disconnect notice is sent for them here.
bool GraphFactory::ReplaceObject(const std::shared_ptr<Object>& oldObject, const std::shared_ptr<Object>& newObject,
                                 bool deleteOldObject) {
  if (!oldObject || !newObject) return false;
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::ReplaceObject(oldObject=%s newObject=%s deleteOldObject=%d) start\n",
        oldObject->GetNameText(), newObject->GetNameText(), deleteOldObject ? 1 : 0);
  }
  DumpObjects();
  // Has to run while the old object still has its parents, because the search for traversers with
  // a root above it climbs through them.
  CheckTraversers(oldObject);
  // Dependents go first, so that their connections are not handed over to the new object.
  oldObject->DestroyDependents();
  // Materials refer to an image by object id, and moving connections would leave the old number in
  // them. The holder of the materials is found through the image's own parent connection, so this
  // must come before the lists are emptied below.
  if (oldObject->GetType()->IsKindOf(kImageProviderClass)) {
    if (std::shared_ptr<Object> holder = oldObject->FindParent(ctSceneToImage, nullptr)) {
      for (std::shared_ptr<Object> material = holder->FindChild(ctObjectToMaterial, nullptr); material;
           material = holder->FindChild(ctObjectToMaterial, material)) {
        Parameter& mainImage = material->GetParameterList().FindParameter(kMainImage);
        // A parameter that was not found shows itself by an empty name, so the name is tested
        // before the value. A material that uses another image is left alone.
        if (!mainImage.GetName().empty() && mainImage.GetValue().AsLong() == oldObject->GetObjectID()) {
          mainImage.SetValue(Value(newObject->GetObjectID()));
        }
      }
    }
  }
  ConnectionList& oldChildren = oldObject->GetChildConnections();
  ConnectionList& oldParents = oldObject->GetParentConnections();
  for (int32_t kind = 0; kind < ctMAX; ++kind) {
    while (oldChildren.GetCount(kind) > 0) {
      // Taken from the front and appended on the other side, so the moved connections keep their
      // order and follow those the new object already had.
      std::shared_ptr<Connection> connection = oldChildren.Get(kind, 0);
      oldChildren.Remove(connection);
      connection->SetParent(newObject);
      newObject->GetChildConnections().Add(connection);
    }
    while (oldParents.GetCount(kind) > 0) {
      std::shared_ptr<Connection> connection = oldParents.Get(kind, 0);
      oldParents.Remove(connection);
      connection->SetChild(newObject);
      newObject->GetParentConnections().Add(connection);
    }
  }
  // No connections are left on it by now, so the old object goes alone.
  if (deleteOldObject) DestroyObject(oldObject, false);
  DumpObjects();
  Log(kLogFactoryObjects, "GraphFactory::ReplaceObject() end\n");
  return true;
}

// Only looks at the queue. The object stays there until FinalizeDestroyedObject is called for it,
// so a loop that drains the queue needs both calls.
std::shared_ptr<Object> GraphFactory::GetFirstDestroyedObject() const {
  return destroyedObjects_.empty() ? nullptr : *destroyedObjects_.begin();
}

// Gives up the queue's hold on the object. False means that it was not queued, so a second call
// for the same object does no harm.
bool GraphFactory::FinalizeDestroyedObject(const std::shared_ptr<Object>& object) {
  auto found = destroyedObjects_.find(object);
  if (found == destroyedObjects_.end()) return false;
  Log(kLogFactoryObjects, "GraphFactory::FinalizeDestroyedObject(objectID=%d)\n", object->GetObjectID());
  destroyedObjects_.erase(found);
  return true;
}

// Changes the mode, with side effects on both ends: leaving 4, 5 or 6 turns natural position off,
// and entering one of them turns it on. Going from 4 to 5 therefore switches it off and on again.
// Entering 1 or 7 with groups present shifts their pivots in between.
void GraphFactory::SetREZMode(int32_t mode) {
  if (mode == rezMode_) return;
  auto natural = [](int32_t m) { return m == 4 || m == 5 || m == 6; };
  if (natural(rezMode_)) SetRenderNaturalPosition(false);
  Log(kLogFactory, "GraphFactory(%X)::SetREZMode(%d)\n", static_cast<const void*>(this), mode);
  rezMode_ = mode;
  if ((mode == 1 || mode == 7) && GetObjectCountOfClass(kGroupLayerClass) > 0) {
    // The group centres come from the bounds pass.
    CalculateBounds();
    // Each group's pivot moves to the centre of its members, once.
    for (int32_t n = 0;; ++n) {
      // Asking for n in rising order lets GetObjectOfClass continue from its last hit, and null
      // after the last group ends the loop.
      std::shared_ptr<Object> group = GetObjectOfClass(kGroupLayerClass, n);
      if (!group) break;
      ParameterList& parameters = group->GetParameterList();
      Parameter& processed = parameters.FindParameter("GroupPivotProcessed");
      // The flag is what keeps the shift from being applied twice: the positions are raised
      // relative to their present values, so another pass would move the group again. A group
      // without the flag is left alone, since the shift could not be marked as done.
      if (processed.GetName().empty() || processed.GetValue().AsBool()) continue;
      // With GroupCenterX 0.25 and PositionX 1, PivotX becomes 0.5 and PositionX becomes 1.25.
      // Both centres are read before a parameter is written.
      double x = parameters.FindParameter("GroupCenterX").GetValue().AsDouble();
      double y = parameters.FindParameter("GroupCenterY").GetValue().AsDouble();
      auto set = [&](const char* name, double value) {
        Parameter& parameter = parameters.FindParameter(name);
        if (!parameter.GetName().empty()) parameter.SetValue(Value(value));
      };
      set("PivotX", 2 * x);
      set("PivotY", 2 * y);
      set("PositionX", parameters.FindParameter("PositionX").GetValue().AsDouble() + x);
      set("PositionY", parameters.FindParameter("PositionY").GetValue().AsDouble() + y);
      processed.SetValue(Value(true));
    }
  }
  if (natural(mode)) SetRenderNaturalPosition(true);
}

// Passes the change straight to the handler of each behavior, with the behavior itself as sender.
// Setting the value it already has notifies nobody.
void GraphFactory::SetRenderNaturalPosition(bool natural) {
  if (natural == renderNaturalPosition_) return;
  Log(kLogFactory, "GraphFactory(%X)::SetRenderNaturalPosition(%d)\n", static_cast<const void*>(this), natural ? 1 : 0);
  renderNaturalPosition_ = natural;
  // Goes by index, reads the size on each turn and holds the object by value, so the loop stays
  // valid if a handler adds or destroys objects.
  for (size_t id = 0; id < objects_.size(); ++id) {
    std::shared_ptr<Object> object = objects_[id];
    if (object && object->GetType()->IsKindOf(kBehaviorClass)) {
      object->HandleNotification(nrNaturalPosition, object, object, std::string());
    }
  }
}

// Affects objects created from now on, to which CreateObject hands this span; existing ones keep
// theirs.
void GraphFactory::SetDefaultObjectTime(const ObjectTime& span) {
  Log(kLogFactory, "GraphFactory::SetDefaultObjectTime(start=%g, end=%g)\n", span.GetStart(), span.GetEnd());
  defaultObjectTime_ = span;
}

// Requests a new bounds pass. In modes 1 and 7 only the request is noted, while in the other modes
// the pass is marked as forced too.
void GraphFactory::SetNeedCalculateBounds() {
  Log(kLogBounds, "GraphFactory(%X)::SetNeedCalculateBounds()\n", static_cast<const void*>(this));
  boundsNeedRecalculation_ = true;
  if (rezMode_ != 1 && rezMode_ != 7) boundsRecalculationForced_ = true;
}

bool GraphFactory::BeginTransaction(bool recordState) { return transactionRecorder_.BeginTransaction(recordState); }

std::string GraphFactory::EndTransaction() { return transactionRecorder_.EndTransaction(); }

// Replaying a journal can change what the bounds were computed from, so they are marked stale
// first, whatever the replay then returns. RedoTransaction does the same.
bool GraphFactory::UndoTransaction(const std::string& xml) {
  SetNeedCalculateBounds();
  return transactionRecorder_.UndoTransaction(xml);
}

bool GraphFactory::RedoTransaction(const std::string& xml) {
  SetNeedCalculateBounds();
  return transactionRecorder_.RedoTransaction(xml);
}

// Lifts the counter past a ref id that is already in use. From 10, a ref id of 41 raises it to 42,
// 10 raises it to 11, and 5 changes nothing.
void GraphFactory::UpdateNextRefID(int32_t refID) {
  // A document may carry the largest id: the counter stops there instead of overflowing.
  if (refID >= nextRefID_) nextRefID_ = refID < std::numeric_limits<int32_t>::max() ? refID + 1 : refID;
}

// ---- Connections ----

int32_t GraphFactory::ChooseConnectionID(int32_t requestedID) const {
  // The same rule as for objects but without preferred places: the requested id if it is unused
  // and within bounds, else the lowest freed one, else the end of the table.
  if (requestedID != -1 && usedConnectionIDs_.count(requestedID) == 0 &&
      IsRequestable(requestedID, connections_.size())) {
    return requestedID;
  }
  if (!freeConnectionIDs_.empty()) return *freeConnectionIDs_.begin();
  return static_cast<int32_t>(connections_.size());
}

void GraphFactory::ClaimConnectionID(int32_t connectionID) {
  freeConnectionIDs_.erase(connectionID);
  if (connections_.size() <= static_cast<size_t>(connectionID)) {
    connections_.resize(static_cast<size_t>(connectionID) + 1);
  }
  usedConnectionIDs_.insert(connectionID);
}

// The public create and restore calls all end here and differ only in their arguments. The edge is
// entered in the table and in the lists of both ends before anyone is told. Whether the two
// classes may be connected this way is not asked, so a caller has to settle that first, as
// AttachRoots does.
std::shared_ptr<Connection> GraphFactory::MakeConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                                         const std::shared_ptr<Object>& child, int32_t requestedID,
                                                         const std::shared_ptr<Connection>& insertBefore,
                                                         int32_t childListIndex, int32_t parentListIndex) {
  if (!parent || !child || !IsConnectionType(type)) return nullptr;
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::CreateConnection(type=%d from=%s to=%s insertBefore) start\n",
        static_cast<int32_t>(type), parent->GetNameText(), child->GetNameText());
  }
  // Traversers that can reach the parent would otherwise go on with a walk that does not know the
  // new child.
  CheckTraversers(parent);
  int32_t id = ChooseConnectionID(requestedID);
  ClaimConnectionID(id);
  auto connection = std::make_shared<Connection>(id, type, parent, child);
  connections_[static_cast<size_t>(id)] = connection;
  // insertBefore takes precedence over childListIndex. The index -1, which both CreateConnection
  // forms pass, makes InsertAt append.
  if (insertBefore) {
    parent->GetChildConnections().Insert(connection, insertBefore);
  } else {
    parent->GetChildConnections().InsertAt(connection, childListIndex);
  }
  child->GetParentConnections().InsertAt(connection, parentListIndex);
  // The two ends are tested separately, and one class with render resources is enough to mark them
  // as changed.
  if (!(parent->GetType()->GetAttributes() & ObjectType::NoRenderResources)) resourceValuesChanged_ = true;
  if (!(child->GetType()->GetAttributes() & ObjectType::NoRenderResources)) resourceValuesChanged_ = true;
  parent->SetHaveConnectionsChanged(true);
  child->SetHaveConnectionsChanged(true);
  // Sent when both lists already hold the edge, so an observer on either side sees the finished
  // connection.
  parent->NotifyObservers(nrChildConnected, child);
  child->NotifyObservers(nrParentConnected, parent);
  // The positions are looked up after inserting, so the journal gets the places the edge really
  // has and not the -1 that was passed in. They are the kind of index RestoreConnection takes.
  transactionRecorder_.RecordCreateConnection(connection, parent->GetChildConnections().IndexOf(connection),
                                              child->GetParentConnections().IndexOf(connection));
  Log(kLogFactoryObjects, "GraphFactory::CreateConnection() end - connectionID=%d\n", id);
  DumpObjects();
  return connection;
}

std::shared_ptr<Connection> GraphFactory::CreateConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                                           const std::shared_ptr<Object>& child,
                                                           const std::shared_ptr<Connection>& insertBefore) {
  return MakeConnection(type, parent, child, -1, insertBefore, -1, -1);
}

std::shared_ptr<Connection> GraphFactory::CreateConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                                           const std::shared_ptr<Object>& child) {
  return MakeConnection(type, parent, child, -1, nullptr, -1, -1);
}

// Brings an edge back with its former id and its place in both lists. With childListIndex 2 it
// goes in front of the third child of that type, or to the end when there are fewer than three.
// The id is only requested, and another one is chosen if it is in use.
std::shared_ptr<Connection> GraphFactory::RestoreConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                                            const std::shared_ptr<Object>& child, int32_t connectionID,
                                                            int32_t childListIndex, int32_t parentListIndex) {
  return MakeConnection(type, parent, child, connectionID, nullptr, childListIndex, parentListIndex);
}

// Changes the order among the parent's children of one type. The connection keeps its id and its
// place in the child's own list of parents.
void GraphFactory::MoveConnection(const std::shared_ptr<Connection>& connection,
                                  const std::shared_ptr<Connection>& moveBefore) {
  if (!connection || !connection->GetParent() || !connection->GetChild()) return;
  const std::shared_ptr<Object>& parent = connection->GetParent();
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::MoveConnection(type=%d from=%s to=%s moveBefore_%s) start\n",
        static_cast<int32_t>(connection->GetType()), parent->GetNameText(), connection->GetChild()->GetNameText(),
        moveBefore && moveBefore->GetChild() ? moveBefore->GetChild()->GetNameText() : std::string("<none>"));
  }
  ConnectionList& children = parent->GetChildConnections();
  children.Remove(connection);
  // Insert falls back to appending, so a moveBefore of another parent or another type puts the
  // connection at the end.
  if (moveBefore) {
    children.Insert(connection, moveBefore);
  } else {
    children.Add(connection);
  }
  if (!(parent->GetType()->GetAttributes() & ObjectType::NoRenderResources)) resourceValuesChanged_ = true;
  if (!(connection->GetChild()->GetType()->GetAttributes() & ObjectType::NoRenderResources)) {
    resourceValuesChanged_ = true;
  }
  // Traversers at or above the parent are invalidated because the order of children has changed,
  // even though the set of objects has not.
  CheckTraversers(parent);
  Log(kLogFactoryObjects, "GraphFactory::MoveConnection() end\n");
  DumpObjects();
}

void GraphFactory::DestroyConnection(const std::shared_ptr<Connection>& connection) {
  if (!connection) return;
  // Copies and not references: once the connection is unlinked it may be the last owner of either
  // object, and both are used until the end of the method.
  std::shared_ptr<Object> parent = connection->GetParent();
  std::shared_ptr<Object> child = connection->GetChild();
  assert(parent && "connection->GetParentObject()");
  assert(child && "connection->GetChildObject()");
  if (!parent || !child) return;
  int32_t id = connection->GetConnectionID();
  // Ids are reused, so the number alone does not prove identity. Connection 3 may have been
  // destroyed and its id given to another one; only if the slot holds this very pointer may the id
  // be freed and the slot cleared.
  bool held = id >= 0 && static_cast<size_t>(id) < connections_.size() && connections_[static_cast<size_t>(id)] == connection;
  if (IsLogEnabled(kLogFactoryObjects)) {
    Log(kLogFactoryObjects, "GraphFactory::DestroyConnection(id=%d type=%d from=%s to=%s) start\n", id,
        static_cast<int32_t>(connection->GetType()), parent->GetNameText(), child->GetNameText());
  }
  // Read before the removals, because the recorder is given the old places and a lookup afterwards
  // would answer -1.
  int32_t childListIndex = parent->GetChildConnections().IndexOf(connection);
  int32_t parentListIndex = child->GetParentConnections().IndexOf(connection);
  if (!held) {
    // Not a connection of this graph (or destroyed before): only unlink it, the id is another's.
    parent->GetChildConnections().Remove(connection);
    child->GetParentConnections().Remove(connection);
    return;
  }
  CheckTraversers(parent);
  parent->SetHaveConnectionsChanged(true);
  parent->GetChildConnections().Remove(connection);
  // At this notice the parent no longer lists the edge while the child still does. The notice to
  // the child comes when both sides are clear.
  parent->NotifyObservers(nrChildDisconnected, child);
  if (!(parent->GetType()->GetAttributes() & ObjectType::NoRenderResources)) resourceValuesChanged_ = true;
  if (!(child->GetType()->GetAttributes() & ObjectType::NoRenderResources)) resourceValuesChanged_ = true;
  child->SetHaveConnectionsChanged(true);
  child->GetParentConnections().Remove(connection);
  child->NotifyObservers(nrParentDisconnected, parent);
  usedConnectionIDs_.erase(id);
  freeConnectionIDs_.insert(id);
  // The connection object still knows both its ends here, although it is in neither list any more.
  transactionRecorder_.RecordDestroyConnection(connection, childListIndex, parentListIndex);
  connections_[static_cast<size_t>(id)].reset();
  Log(kLogFactoryObjects, "GraphFactory::DestroyConnection() end\n");
  DumpObjects();
}

// Null stands both for an id outside the table and for a slot whose connection has been destroyed.
std::shared_ptr<Connection> GraphFactory::GetConnectionByID(int32_t connectionID) const {
  if (connectionID < 0 || static_cast<size_t>(connectionID) >= connections_.size()) return nullptr;
  return connections_[static_cast<size_t>(connectionID)];
}

// Invalidates each registered traverser whose root is the changed object or one of its ancestors,
// since its walk can pass through that object. For a changed connection the callers pass the
// parent end.
void GraphFactory::CheckTraversers(const std::shared_ptr<Object>& changedObject) {
  if (IsLogEnabled(kLogTraverser)) {
    Log(kLogTraverser, "GraphFactory::CheckTraversers() start - objectChanged=%s\n",
        changedObject ? changedObject->GetNameText() : std::string());
  }
  const Object* lastRoot = nullptr;
  bool lastAnswer = false;
  for (const std::shared_ptr<Traverser>& traverser : traversers_) {
    const std::shared_ptr<Object>& root = traverser->GetRootObject();
    if (!root) continue;
    // The climb is repeated only when the root differs from that of the traverser before, so
    // neighbours with one root share the answer.
    if (root.get() != lastRoot) {
      lastRoot = root.get();
      lastAnswer = IsObjectOrAncestor(root, changedObject);
    }
    if (lastAnswer) traverser->Invalidate();
  }
  Log(kLogTraverser, "GraphFactory::CheckTraversers() end\n");
}

bool GraphFactory::IsObjectOrAncestor(const std::shared_ptr<Object>& candidate,
                                      const std::shared_ptr<Object>& object) const {
  if (!candidate || !object) return false;
  // Depth first over the parents; the visited set keeps shared ancestors from being searched
  // again, which answers the same.
  std::set<const Object*> visited;
  std::vector<const Object*> pending{object.get()};
  while (!pending.empty()) {
    const Object* current = pending.back();
    pending.pop_back();
    // The object counts as well as its ancestors, so asking about an object and itself gives true
    // without a look at the parents.
    if (current == candidate.get()) return true;
    // This also ends the walk when the connections form a loop.
    if (!visited.insert(current).second) continue;
    const ConnectionList& parents = current->GetParentConnections();
    // Pushed backwards, so that the stack hands out the first parent of the lowest type first.
    for (int32_t kind = ctMAX - 1; kind >= 0; --kind) {
      for (int32_t i = parents.GetCount(kind) - 1; i >= 0; --i) {
        if (const std::shared_ptr<Object>& parent = parents.Get(kind, i)->GetParent()) pending.push_back(parent.get());
      }
    }
  }
  return false;
}

// ---- Queries ----

std::shared_ptr<Object> GraphFactory::GetObject(int32_t n) {
  // n counts the used ids in rising order and is not an id itself: with 0, 1 and 4 in use, n = 2
  // gives the object with id 4. To look up an id, use GetObjectByID.
  if (n < 0 || n >= GetObjectCount()) return nullptr;
  // The successor of the last answer costs one step of the iterator, which keeps a loop over all
  // objects linear; any other n is walked to from the start. The range test above ensures that the
  // step does not pass the last id.
  if (getObjectIndex_ >= 0 && n == getObjectIndex_ + 1) {
    ++getObjectPosition_;
  } else {
    getObjectPosition_ = usedObjectIDs_.begin();
    std::advance(getObjectPosition_, n);
  }
  getObjectIndex_ = n;
  return objects_[static_cast<size_t>(*getObjectPosition_)];
}

// Reads the slot directly; an id whose object was destroyed gives null until it is given out
// again.
std::shared_ptr<Object> GraphFactory::GetObjectByID(int32_t objectID) const {
  if (objectID < 0 || static_cast<size_t>(objectID) >= objects_.size()) return nullptr;
  return objects_[static_cast<size_t>(objectID)];
}

// Scans the table by id, so of several objects with this ref id the one with the lowest object id
// is returned. Empty slots are skipped.
std::shared_ptr<Object> GraphFactory::GetObjectByRefID(int32_t refID) const {
  for (const std::shared_ptr<Object>& object : objects_) {
    if (object && object->GetParameterList().GetParameter(Object::indexSourceRefID).GetCalcValue().AsLong() == refID) {
      return object;
    }
  }
  return nullptr;
}

// An exact comparison over the whole table. Nothing here demands that names differ, and the lowest
// id wins among equals.
std::shared_ptr<Object> GraphFactory::GetObjectByName(const std::string& name) const {
  for (const std::shared_ptr<Object>& object : objects_) {
    if (object && object->GetParameterList().GetParameter(Object::indexName).GetValue().AsString() == name) {
      return object;
    }
  }
  return nullptr;
}

// Objects of derived classes count too. The call moves the position remembered by GetObject but
// not the one for classes, so it can stand between two GetObjectOfClass calls without making the
// second start over.
int32_t GraphFactory::GetObjectCountOfClass(const std::string& className) {
  int32_t count = 0;
  for (int32_t n = 0; n < GetObjectCount(); ++n) {
    if (GetObject(n)->GetType()->IsKindOf(className)) ++count;
  }
  return count;
}

// Finds the n-th object in id order that is of the class or derived from it, counting from 0.
std::shared_ptr<Object> GraphFactory::GetObjectOfClass(const std::string& className, int32_t n) {
  int32_t position = 0;
  int32_t count = 0;
  // Continues behind the last hit when the same class is asked for with a higher n. If n = 1 was
  // found at position 4, then n = 2 starts at position 5 with a count of 2. The same or a lower n
  // begins at the front again.
  if (classCacheName_ == className && classCacheIndex_ >= 0 && classCacheIndex_ < n) {
    position = classCachePosition_ + 1;
    count = classCacheIndex_ + 1;
  }
  for (; position < GetObjectCount(); ++position) {
    std::shared_ptr<Object> object = GetObject(position);
    if (!object->GetType()->IsKindOf(className)) continue;
    if (count == n) {
      classCacheName_ = className;
      classCacheIndex_ = n;
      classCachePosition_ = position;
      return object;
    }
    ++count;
  }
  // Without a hit the cache is dropped, so the next call searches from the start.
  classCacheName_.clear();
  classCacheIndex_ = -1;
  classCachePosition_ = -1;
  return nullptr;
}

// Returns the remembered scene while it is in use, otherwise the first one by id. The IsDestroyed
// test is needed because the queue of destroyed objects or a caller can keep a dead scene in
// memory, and lock would then still succeed.
std::shared_ptr<Object> GraphFactory::GetScene() {
  std::shared_ptr<Object> scene = sceneCache_.lock();
  if (scene && !scene->IsDestroyed()) return scene;
  scene = GetObjectOfClass(kSceneClass, 0);
  sceneCache_ = scene;
  return scene;
}

// Works as GetScene does, with derived engine classes included. A null result is not an answer
// that sticks: the next call searches again and finds an engine created in the meantime.
std::shared_ptr<Object> GraphFactory::GetRenderEngine() {
  std::shared_ptr<Object> engine = renderEngineCache_.lock();
  if (engine && !engine->IsDestroyed()) return engine;
  engine = GetObjectOfClass(kRenderEngineClass, 0);
  renderEngineCache_ = engine;
  return engine;
}

// ---- Traversers and dumps ----

std::shared_ptr<Traverser> GraphFactory::CreateTraverser(const std::string& orderList) {
  auto traverser = std::make_shared<Traverser>(orderList);
  // Being in this set is what lets CheckTraversers reach the traverser. The factory shares
  // ownership, so it stays until DestroyTraverser is called, even if the caller has let go of it.
  traversers_.insert(traverser);
  Log(kLogTraverser, "GraphFactory::CreateTraverser() newTraverser=%X\n", static_cast<const void*>(traverser.get()));
  return traverser;
}

// Takes the traverser off the list and returns false if it was not on it. A caller may keep using
// its own pointer, but changes to the graph no longer invalidate that traverser.
bool GraphFactory::DestroyTraverser(const std::shared_ptr<Traverser>& traverser) {
  Log(kLogTraverser, "GraphFactory::DestroyTraverser(%X)\n", static_cast<const void*>(traverser.get()));
  return traversers_.erase(traverser) > 0;
}

void GraphFactory::DumpObjects() {
  // Left before any text is built, because this is called after each single change to the graph.
  if (!dumpEnabled_ || !IsLogEnabled(kLogDumpList)) return;
  // The ids 0, 1 and 4 give "0, 1, 4, ", with the last comma kept.
  auto idList = [](const std::set<int32_t>& ids) {
    std::string text;
    for (int32_t id : ids) text += std::to_string(id) + ", ";
    return text;
  };
  Log(kLogDumpList, "********** Dumping Object List **********\n");
  Log(kLogDumpList, " ::::Dumping Objects\n");
  for (const std::shared_ptr<Object>& object : objects_) {
    if (object) Log(kLogDumpList, " ::::ObjectID=%d Name=%s\n", object->GetObjectID(), object->GetNameText());
  }
  Log(kLogDumpList, " ::::Used set %s\n", idList(usedObjectIDs_));
  Log(kLogDumpList, " ::::Free set %s\n", idList(freeObjectIDs_));
  Log(kLogDumpList, " ::::Dumping Connections\n");
  for (const std::shared_ptr<Connection>& connection : connections_) {
    if (!connection) continue;
    Log(kLogDumpList, " ::::ConnID=%d Type=%s FromID=%d ToID=%d\n", connection->GetConnectionID(),
        EnumToString(connection->GetType(), "ConnectionType"), connection->GetParent()->GetObjectID(),
        connection->GetChild()->GetObjectID());
  }
  Log(kLogDumpList, " ::::Connection Used set %s\n", idList(usedConnectionIDs_));
  Log(kLogDumpList, " ::::Connection Free set %s\n", idList(freeConnectionIDs_));
  Log(kLogDumpList, "********** End of Object List **********\n");
  DumpObjectTree();
}

void GraphFactory::DumpObjectTree() {
  if (!dumpEnabled_ || !IsLogEnabled(kLogDumpTree)) return;
  Log(kLogDumpTree, "\n");
  Log(kLogDumpTree, "********** Dumping Object Tree **********\n");
  Log(kLogDumpTree,
      "GraphFactory duration=%g fps=%g currentTime=%g width=%d height=%d pixelAspect=%g naturalPosition=%d\n",
      duration_, fps_, currentTime_, width_, height_, pixelAspect_, renderNaturalPosition_ ? 1 : 0);
  for (const char* engineClass : {"Render3DServer", "RenderRTFxV2Orsa"}) {
    int32_t count = GetObjectCountOfClass(engineClass);
    for (int32_t n = 0; n < count; ++n) DumpObjectSubtree(GetObjectOfClass(engineClass, n), nullptr, 0);
  }
  bool renderEngine = GetObjectCountOfClass("RenderRTFxV2Orsa") > 0;
  int32_t scenes = GetObjectCountOfClass(kSceneClass);
  for (int32_t n = 0; n < scenes; ++n) {
    std::shared_ptr<Object> scene = GetObjectOfClass(kSceneClass, n);
    if (!renderEngine || scene->GetParentConnections().GetCount(ctRenderToScene) == 0) {
      DumpObjectSubtree(scene, nullptr, 0);
    }
  }
  Log(kLogDumpTree, "********** End of Object Tree **********\n");
  Log(kLogDumpTree, "\n");
}

// Writes one line for the object and then goes down by connection type and list order. An object
// with two parents is written below each of them.
void GraphFactory::DumpObjectSubtree(const std::shared_ptr<Object>& object,
                                     const std::shared_ptr<Connection>& connection, int32_t depth) {
  if (!object) return;
  const ParameterList& parameters = object->GetParameterList();
  // Four spaces for each level, so depth 2 is indented by 8; a negative depth counts as 0.
  std::string line(static_cast<size_t>(std::max(depth, 0)) * 4, ' ');
  line += Foundation::Format("%d:(%s) refid=%d type=%s start=%g end=%g flags=%s", object->GetObjectID(),
                             object->GetNameText(),
                             parameters.GetParameter(Object::indexSourceRefID).GetValue().AsLong(),
                             object->GetType()->GetSimpleClassName(), object->GetObjectTime().GetStart(),
                             object->GetObjectTime().GetEnd(),
                             parameters.GetParameter(Object::indexFlags).GetCalcValue().AsString());
  if (connection) line += " (conntype=" + EnumToString(connection->GetType(), "ConnectionType") + ")";
  line += "\n";
  // The finished line goes in as an argument and not as the format, so a percent sign in an
  // object's name is printed as it is.
  Log(kLogDumpTree, "%s", line);
  const ConnectionList& children = object->GetChildConnections();
  for (int32_t kind = 0; kind < ctMAX; ++kind) {
    for (int32_t i = 0; i < children.GetCount(kind); ++i) {
      std::shared_ptr<Connection> childConnection = children.Get(kind, i);
      DumpObjectSubtree(childConnection->GetChild(), childConnection, depth + 1);
    }
  }
}

// ---- Scene-graph documents ----

namespace {

const char* const kSceneDocumentType = "Scene";
const char* const kSceneDocumentVersion = "1.2";

std::string NameOf(const std::shared_ptr<Object>& object) { return object ? object->GetNameText() : std::string(); }

void SetUpWriter(SerializeTraverser& traverser, const std::shared_ptr<GraphFactory>& factory, bool followReferences,
                 bool includeScene) {
  traverser.SetGraphFactory(factory);
  traverser.SetFollowReferences(followReferences);
  traverser.SetIncludeScene(includeScene);
}

void SetUpReader(SerializeTraverser& traverser, const std::shared_ptr<GraphFactory>& factory,
                 const std::string& includeClasses, const std::string& excludeClasses, const std::string& rootClass,
                 bool useDefaultObjectTime) {
  traverser.SetGraphFactory(factory);
  traverser.SetIncludeClasses(includeClasses);
  traverser.SetExcludeClasses(excludeClasses);
  traverser.SetRootClass(rootClass);
  traverser.SetUseDefaultObjectTime(useDefaultObjectTime);
}

}  // namespace

bool GraphFactory::WriteToArchiveXML(const std::string& fileName, const std::shared_ptr<Object>& rootObject,
                                     bool followReferences, const std::string& text, bool includeScene) {
  if (IsLogEnabled(kLogArchiveXML)) {
    Log(kLogArchiveXML, "GraphFactory::WriteToArchiveXML() - fileName=%s rootObject=%s\n", fileName,
        NameOf(rootObject));
  }
  Archive archive(fileName, kSceneDocumentType, kSceneDocumentVersion, adWrite, text);
  SerializeTraverser traverser(&archive, rootObject);
  SetUpWriter(traverser, GetSelf(), followReferences, includeScene);
  // The && keeps the file from being written when the walk over the graph failed.
  return traverser.Write() && archive.WriteArchiveToFile(fileName);
}

// The text form of the same document. An empty Value is the answer both for a null root and for a
// failed walk.
Value GraphFactory::WriteToArchiveXML(const std::shared_ptr<Object>& rootObject, bool followReferences,
                                      const std::string& text, bool includeScene) {
  if (IsLogEnabled(kLogArchiveXML)) {
    Log(kLogArchiveXML, "GraphFactory::WriteToArchiveXML() - rootObject=%s\n", NameOf(rootObject));
  }
  if (!rootObject) return Value();
  std::string name;
  // Only a scene lends its FileName to the archive; for other roots the name stays empty.
  if (rootObject->GetType()->IsKindOf(kSceneClass)) {
    name = rootObject->GetParameterList().FindParameter("FileName").GetValue().AsString();
  }
  Archive archive(name, kSceneDocumentType, kSceneDocumentVersion, adWrite, text);
  SerializeTraverser traverser(&archive, rootObject);
  SetUpWriter(traverser, GetSelf(), followReferences, includeScene);
  if (!traverser.Write()) return Value();
  return Value(archive.WriteArchiveToString());
}

// Puts several roots into one document by letting a new traverser for each write to the same
// archive.
Value GraphFactory::MultiWriteToArchiveXML(const std::shared_ptr<Object>* rootObjects, int32_t count,
                                           bool followReferences, const std::string& text, bool includeScene) {
  Log(kLogArchiveXML, "GraphFactory::MultiWriteToArchiveXML()\n");
  Archive archive("", kSceneDocumentType, kSceneDocumentVersion, adWrite, text);
  bool written = true;
  // With a null array or a count of 0 the loop is skipped, and the text of an archive without
  // roots is returned.
  for (int32_t i = 0; rootObjects && i < count; ++i) {
    SerializeTraverser traverser(&archive, rootObjects[i]);
    SetUpWriter(traverser, GetSelf(), followReferences, includeScene);
    // Write stands on the left of &&, so the remaining roots are still walked after one has
    // failed. The result is an empty Value all the same.
    written = traverser.Write() && written;
  }
  if (!written) return Value();
  return Value(archive.WriteArchiveToString());
}

// Uses the state direction of the archive and leaves the options for references and the scene at
// the traverser's own settings.
Value GraphFactory::WriteStateToArchiveXML(const std::shared_ptr<Object>& rootObject, const std::string& text) {
  Log(kLogArchiveXML, "GraphFactory::WriteStateToArchiveXML()\n");
  Archive archive("", kSceneDocumentType, kSceneDocumentVersion, adStateWrite, text);
  SerializeTraverser traverser(&archive, rootObject);
  traverser.SetGraphFactory(GetSelf());
  if (!traverser.Write()) return Value();
  return Value(archive.WriteArchiveToString());
}

std::shared_ptr<Object> GraphFactory::ReadFromArchiveXML(const std::string& fileName, bool postSerializeRead,
                                                         const std::string& includeClasses,
                                                         const std::string& excludeClasses,
                                                         const std::string& rootClass, bool useDefaultObjectTime) {
  Log(kLogArchiveXML, "GraphFactory::ReadFromArchiveXML() - fileName=%s\n", fileName);
  // Each object and connection that is read would trigger a dump; one at the end replaces them.
  dumpEnabled_ = false;
  Archive archive(fileName, kSceneDocumentType, kSceneDocumentVersion, adRead, "");
  SerializeTraverser traverser(&archive);
  SetUpReader(traverser, GetSelf(), includeClasses, excludeClasses, rootClass, useDefaultObjectTime);
  traverser.SetPostSerializeRead(postSerializeRead);
  std::shared_ptr<Object> root;
  // A file that cannot be read leaves root null, and the traverser is not started.
  if (archive.ReadArchiveFromFile(fileName)) root = traverser.Read();
  dumpEnabled_ = true;
  DumpObjects();
  return root;
}

// Connects the objects just read below attachFrom, each with the connection type that its class
// calls for. The root is handed back unchanged, also when there is nothing to attach to.
std::shared_ptr<Object> GraphFactory::AttachRoots(const std::shared_ptr<Object>& root,
                                                  const std::vector<std::shared_ptr<Object>>& roots,
                                                  const std::shared_ptr<Object>& attachFrom) {
  if (!root || !attachFrom) return root;
  for (const std::shared_ptr<Object>& read : roots) {
    if (!read) continue;
    ConnectionType type = attachFrom->GetChildConnectionType(*read);
    // ctMAX means that no connection is allowed between the two; such an object stays in the graph
    // without this parent.
    if (type != ctMAX) CreateConnection(type, attachFrom, read);
  }
  return root;
}

std::shared_ptr<Object> GraphFactory::ReadFromArchiveXML(const std::string& fileName,
                                                         const std::shared_ptr<Object>& attachFrom,
                                                         const std::string& includeClasses,
                                                         const std::string& excludeClasses,
                                                         const std::string& rootClass, bool useDefaultObjectTime) {
  if (IsLogEnabled(kLogArchiveXML)) {
    Log(kLogArchiveXML, "GraphFactory::ReadFromArchiveXML() attachFrom=%s\n", NameOf(attachFrom));
  }
  Archive archive(fileName, kSceneDocumentType, kSceneDocumentVersion, adRead, "");
  SerializeTraverser traverser(&archive);
  SetUpReader(traverser, GetSelf(), includeClasses, excludeClasses, rootClass, useDefaultObjectTime);
  if (!archive.ReadArchiveFromFile(fileName)) return nullptr;
  // A document can hold several roots. All of them are offered to attachFrom, while the caller
  // gets only the one that Read returns.
  std::vector<std::shared_ptr<Object>> roots;
  std::shared_ptr<Object> root = traverser.Read(&roots);
  return AttachRoots(root, roots, attachFrom);
}

std::shared_ptr<Object> GraphFactory::ReadFromArchiveXMLString(const std::string& text, bool postSerializeRead,
                                                               const std::string& includeClasses,
                                                               const std::string& excludeClasses, bool freshRefIDs,
                                                               const std::string& rootClass,
                                                               bool useDefaultObjectTime,
                                                               std::vector<std::shared_ptr<Object>>* roots) {
  Log(kLogArchiveXML, "GraphFactory::ReadFromArchiveXMLString()\n");
  dumpEnabled_ = false;
  // freshRefIDs has its effect through the archive direction alone; the traverser is set up the
  // same way in both cases.
  Archive archive("", kSceneDocumentType, kSceneDocumentVersion, freshRefIDs ? adReadKeepingFreshRefIDs : adRead, "");
  SerializeTraverser traverser(&archive);
  SetUpReader(traverser, GetSelf(), includeClasses, excludeClasses, rootClass, useDefaultObjectTime);
  traverser.SetPostSerializeRead(postSerializeRead);
  std::shared_ptr<Object> root;
  if (archive.ReadArchiveFromString(text)) root = traverser.Read(roots);
  dumpEnabled_ = true;
  DumpObjects();
  return root;
}

std::shared_ptr<Object> GraphFactory::ReadFromArchiveXMLString(const std::string& text,
                                                               const std::shared_ptr<Object>& attachFrom,
                                                               const std::string& includeClasses,
                                                               const std::string& excludeClasses, bool freshRefIDs,
                                                               const std::string& rootClass,
                                                               bool useDefaultObjectTime,
                                                               std::vector<std::shared_ptr<Object>>* roots) {
  if (IsLogEnabled(kLogArchiveXML)) {
    Log(kLogArchiveXML, "GraphFactory::ReadFromArchiveXMLString() attachFrom=%s\n", NameOf(attachFrom));
  }
  dumpEnabled_ = false;
  Archive archive("", kSceneDocumentType, kSceneDocumentVersion, freshRefIDs ? adReadKeepingFreshRefIDs : adRead, "");
  SerializeTraverser traverser(&archive);
  SetUpReader(traverser, GetSelf(), includeClasses, excludeClasses, rootClass, useDefaultObjectTime);
  // Emptied before anything can fail, so the caller does not find old entries after a text that
  // could not be read.
  if (roots) roots->clear();
  std::shared_ptr<Object> root;
  if (archive.ReadArchiveFromString(text)) {
    std::vector<std::shared_ptr<Object>> read;
    // `read` is passed by reference, so it is filled by the time AttachRoots looks at it, in
    // whatever order the arguments are evaluated.
    root = AttachRoots(traverser.Read(&read), read, attachFrom);
    if (root && roots) roots->insert(roots->end(), read.begin(), read.end());
  }
  dumpEnabled_ = true;
  DumpObjects();
  return root;
}

// The reading side of WriteStateToArchiveXML. Null is returned if the text cannot be read.
std::shared_ptr<Object> GraphFactory::ReadStateFromArchiveXMLString(const std::string& text) {
  Log(kLogArchiveXML, "GraphFactory::ReadStateFromArchiveXMLString()\n");
  Archive archive("", kSceneDocumentType, kSceneDocumentVersion, adStateRead, "");
  SerializeTraverser traverser(&archive);
  traverser.SetGraphFactory(GetSelf());
  if (!archive.ReadArchiveFromString(text)) return nullptr;
  return traverser.Read();
}

// ---- Scene upgrade ----

void GraphFactory::FixupSceneForOrsa(const std::shared_ptr<Object>& scene) {
  Log(kLogArchiveXML, "FixupSceneForOrsa\n");
  Parameter& version = scene ? scene->GetParameterList().FindParameter("SceneVersion") : Parameter::Empty();
  if (!scene || version.GetValue().AsLong() == 0) {
    for (int32_t n = 0; n < GetObjectCount(); ++n) {
      std::shared_ptr<Object> geometry = GetObject(n);
      const ConnectionList& children = geometry->GetChildConnections();
      if (!geometry->GetType()->IsKindOf(kGeometryClass) || children.GetCount(ctObjectToMaterial) == 0) continue;
      // Only the first material is looked at, both for the image and for the new span.
      std::shared_ptr<Object> material = children.Get(ctObjectToMaterial, 0)->GetChild();
      int32_t imageID = material->GetParameterList().FindParameter(kMainImage).GetValue().AsLong();
      // The id -1 stands for no image. An id without an object gives null as well, and the
      // geometry then keeps its span.
      std::shared_ptr<Object> image = imageID == -1 ? nullptr : GetObjectByID(imageID);
      if (!image) continue;
      ObjectTime span = geometry->GetObjectTime();
      const ObjectTime& imageSpan = image->GetObjectTime();
      // Forms the overlap of the two spans: a geometry from 0 to 10 with an image from 2 to 8
      // becomes 2 to 8, while an image that covers more than the geometry changes nothing.
      if (imageSpan.GetStart() > span.GetStart()) span.SetStart(imageSpan.GetStart());
      if (imageSpan.GetEnd() < span.GetEnd()) span.SetEnd(imageSpan.GetEnd());
      geometry->SetObjectTime(span);
      material->SetObjectTime(span);
    }
    // A scene without the parameter is upgraded but cannot record it.
    if (!version.GetName().empty()) version.SetValue(Value(int32_t{1}));
  }
  Log(kLogArchiveXML, "FixupSceneForOrsa - finished\n");
}

}  // namespace REZEngine
