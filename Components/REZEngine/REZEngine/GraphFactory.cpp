#include "Components/REZEngine/REZEngine/GraphFactory.h"

#include <cassert>
#include <map>

#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

struct Registry {
  std::vector<GraphFactory::ObjectTypeCreator> creators = GraphFactory::GetCoreObjectTypeCreators();
  std::vector<GraphFactory::ObjectTypeLoader> registered;
  std::map<std::string, int32_t> nameIndex;
  bool initialized = false;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// A registered type may be connected below every class it names as an allowed parent, and
// below every class derived from one.
struct SpecialAllow {
  std::string parentClassName;
  AllowedConnection allowed;
};

}  // namespace

std::vector<GraphFactory::ObjectTypeCreator> GraphFactory::GetCoreObjectTypeCreators() {
  return {&Object::MyType::Create};
}

void GraphFactory::SetObjectTypeCreators(std::vector<ObjectTypeCreator> creators) {
  TheRegistry().creators = std::move(creators);
}

void GraphFactory::Initialize() {
  Registry& registry = TheRegistry();
  if (registry.initialized) return;
  Log(7, "GraphFactory::Initialize() - start\n");
  try {
    ReloadObjectTypes();
    std::vector<SpecialAllow> allows;
    for (size_t i = 0; i < registry.registered.size(); ++i) {
      ObjectType& type = *registry.registered[i].type;
      type.SetID(static_cast<int32_t>(i));
      for (int32_t p = 0; p < type.GetAllowedParentCount(); ++p) {
        AllowedConnection parent = type.GetAllowedParentConnection(p);
        allows.push_back({parent.GetClassName(), AllowedConnection(type.GetSimpleClassName(), parent.GetConnectionType())});
      }
    }
    for (const ObjectTypeLoader& loader : registry.registered) {
      for (const SpecialAllow& allow : allows) {
        if (loader.type->IsKindOf(allow.parentClassName)) loader.type->AddAllowedChild(allow.allowed);
      }
    }
    if (IsLogEnabled(7)) {
      Log(7, "GraphFactory::GraphFactory() - Connections Allowed List\n");
      for (const ObjectTypeLoader& loader : registry.registered) {
        Log(7, "  ObjectType=%s\n", loader.type->GetSimpleClassName());
        for (int32_t c = 0; c < loader.type->GetAllowedChildCount(); ++c) {
          Log(7, "    CanConnectTo %s (%d)\n", loader.type->GetAllowedChildClassName(c),
              static_cast<int32_t>(loader.type->GetAllowedChildConnectionType(c)));
        }
      }
    }
    registry.initialized = true;
  } catch (...) {
    Log(7, "GraphFactory::Initialize() - EXCEPTION caught\n");
    Log(5, "GraphFactory::Initialize() - EXCEPTION caught\n");
  }
  Log(7, "GraphFactory::Initialize() - end\n");
}

bool GraphFactory::ReloadObjectTypes() {
  Registry& registry = TheRegistry();
  registry.registered.clear();
  registry.nameIndex.clear();
  AddObjectTypesFromList();
  return true;
}

bool GraphFactory::AddObjectTypesFromList() {
  Registry& registry = TheRegistry();
  Log(7, "GraphFactory::AddObjectTypesFromList() start\n");
  bool any = false;
  for (const ObjectTypeCreator& creator : registry.creators) {
    if (!creator) continue;
    std::shared_ptr<ObjectType> type = creator();
    if (!type) continue;
    const std::string& name = type->GetSimpleClassName();
    registry.nameIndex[name] = static_cast<int32_t>(registry.registered.size());
    registry.registered.push_back({name, creator, type});
    Log(7, "GraphFactory::AddObjectTypesFromModule() - Adding ObjectType %s\n", name);
    any = true;
  }
  return any;
}

void GraphFactory::Shutdown() {
  Registry& registry = TheRegistry();
  Log(7, "GraphFactory::Shutdown() - start\n");
  if (registry.initialized) {
    registry.registered.clear();
    registry.nameIndex.clear();
    registry.initialized = false;
  }
  Log(7, "GraphFactory::Shutdown() - end\n");
}

bool GraphFactory::IsInitialized() { return TheRegistry().initialized; }

int32_t GraphFactory::GetObjectTypeCount() { return static_cast<int32_t>(TheRegistry().registered.size()); }

std::shared_ptr<ObjectType> GraphFactory::GetObjectTypeAt(int32_t position) {
  const Registry& registry = TheRegistry();
  if (position < 0 || position >= static_cast<int32_t>(registry.registered.size())) return nullptr;
  return registry.registered[static_cast<size_t>(position)].type;
}

std::shared_ptr<ObjectType> GraphFactory::GetObjectTypeByID(int32_t typeID) { return GetObjectTypeAt(typeID); }

std::shared_ptr<ObjectType> GraphFactory::GetObjectType(const std::string& className) {
  return GetObjectTypeAt(GetObjectTypeIndex(className));
}

int32_t GraphFactory::GetObjectTypeIndex(const std::string& className) {
  const Registry& registry = TheRegistry();
  auto found = registry.nameIndex.find(className);
  return found == registry.nameIndex.end() ? -1 : found->second;
}

GraphFactory::GraphFactory() {
  Log(8, "GraphFactory(%X)::GraphFactory()\n", static_cast<const void*>(this));
  assert(IsInitialized() && "_initialized");
}

GraphFactory::~GraphFactory() { Log(8, "GraphFactory(%X)::~GraphFactory()\n", static_cast<const void*>(this)); }

void GraphFactory::UpdateNextRefID(int32_t refID) {
  if (refID >= _nextRefID) _nextRefID = refID + 1;
}

}  // namespace REZEngine
