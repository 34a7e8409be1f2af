// The render engine and its registries.
#include "Components/RenderEngine/OrsaEngine.h"

#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/OrsaInstance.h"
#include "Components/RenderEngine/OrsaLog.h"

namespace Orsa {

namespace {

// One row of the built-in class list. StandardNodeTable turns the rows into the engine's node
// table and pairs each one with a stub factory.
struct StandardNodeClass {
  NodeType kind;
  const char* className;
};

// The registry order, which is also the index order of the engine's queries.
constexpr StandardNodeClass kStandardNodes[] = {
    {ntInput, "InputNode"},
    {ntTarget, "TargetNode"},
    {ntBlend, "GeometryMixupNode"},
    {ntGeometry, "NullNode"},
    {ntBlend, "MixupNode"},
    {ntFilter, "CustomFilterNode"},
    {ntGeometry, "CustomGeometryNode"},
    {ntGeometry, "PipNode"},
    {ntGeometry, "PlaneNode"},
    {ntGeometry, "TextLayerNode"},
    {ntInvalid, nullptr},
};

// Stands in for a standard class until its factory is installed: a node of the row's kind and name.
template <size_t Row>
std::shared_ptr<INode> CreateStubNode() {
  // The row is a template argument because a factory is a plain function pointer and cannot carry
  // data. Each row thus gets a function of its own.
  const StandardNodeClass& row = kStandardNodes[Row];
  if (row.kind == ntGeometry) return std::make_shared<GeometryNode>(row.className);
  auto node = std::make_shared<OrsaNode>(row.kind, row.className);
  node->SetInputCount(UINT32_MAX);
  return node;
}

// The pack expands to one entry per row, so row 0 gets CreateStubNode<0>, row 1 CreateStubNode<1>
// and so on. The caller passes the array size less one, which leaves out the list's closing row; a
// closing row is added here instead.
template <size_t... Rows>
std::vector<OrsaNodeData> StandardNodeTable(std::index_sequence<Rows...>) {
  return {OrsaNodeData{kStandardNodes[Rows].kind, kStandardNodes[Rows].className, &CreateStubNode<Rows>}...,
          OrsaNodeData{ntInvalid, nullptr, nullptr}};
}

// Guards both tables below. As function-local statics, the mutex and the tables are built on first
// use, so a factory can be registered even while other globals are still being constructed.
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

// The renderer table that new engines copy; ends with a row of null name. The back ends fill it.
std::vector<OrsaRenderData>& RenderTable() {
  static std::vector<OrsaRenderData> table = {OrsaRenderData{nullptr, nullptr}};
  return table;
}

// The node table that new engines copy; ends with a row of kind ntInvalid.
std::vector<OrsaNodeData>& NodeClassTable() {
  static std::vector<OrsaNodeData> table = StandardNodeTable(std::make_index_sequence<std::size(kStandardNodes) - 1>());
  return table;
}

}  // namespace

// The log clock starts before the first message and, in the destructor, stops after the last one.
OrsaEngine::OrsaEngine() {
  StartLogClock();
  Log(kLogEngine, "OrsaEngine::OrsaEngine - start\n");
  Initialize();
  Log(kLogEngine, "OrsaEngine::OrsaEngine - end\n");
}

OrsaEngine::~OrsaEngine() {
  Log(kLogEngine, "OrsaEngine::~OrsaEngine - start\n");
  Shutdown();
  Log(kLogEngine, "OrsaEngine::~OrsaEngine - end\n");
  StopLogClock();
}

// Copies the process-wide tables into this engine. Factories installed later change the tables but
// not this copy.
void OrsaEngine::Initialize() {
  Log(kLogEngine, "OrsaEngine::Initialize - start\n");
  AddRenders();
  AddNodes();
  initialized_ = 1;
  Log(kLogEngine, "OrsaEngine::Initialize - end\n");
}

void OrsaEngine::Shutdown() {
  Log(kLogEngine, "OrsaEngine::Shutdown - start\n");
  // The flag makes a second call do nothing beyond logging.
  if (initialized_) {
    renders_.clear();
    nodeClasses_.clear();
    initialized_ = 0;
  }
  Log(kLogEngine, "OrsaEngine::Shutdown - end\n");
}

void OrsaEngine::AddRenders() {
  Log(kLogEngine, "OrsaEngine::AddRenders - start\n");
  std::lock_guard<std::mutex> lock(TableMutex());
  // The table has no separate count here: the row with the null name ends the walk, so it must
  // stay last.
  for (const OrsaRenderData* row = RenderTable().data(); row->name; ++row) {
    Log(kLogRegistry, " - adding renderer %s\n", row->name);
    renders_.push_back(*row);
  }
  Log(kLogEngine, "OrsaEngine::AddRenders - end\n");
}

void OrsaEngine::AddNodes() {
  Log(kLogEngine, "OrsaEngine::AddNodes - start\n");
  std::lock_guard<std::mutex> lock(TableMutex());
  for (const OrsaNodeData& row : NodeClassTable()) {
    // The first ntInvalid row ends the copy, so rows placed after one in a table given to
    // SetNodeClassTable are not registered.
    if (row.kind == ntInvalid) break;
    Log(kLogRegistry, " - adding node class %s\n", row.className);
    nodeClasses_.push_back(row);
  }
  Log(kLogEngine, "OrsaEngine::AddNodes - end\n");
}

std::shared_ptr<IInstance> OrsaEngine::CreateInstance() {
  Log(kLogEngine, "OrsaEngine::CreateInstance\n");
  auto instance = std::make_shared<OrsaInstance>();
  // The constructor cannot obtain a shared pointer to its own object, so it is handed over here.
  // The instance needs it when it makes scenes and buffers and when it renders.
  instance->SetSelf(instance);
  return instance;
}

int32_t OrsaEngine::GetRenderCount() {
  const auto count = static_cast<int32_t>(renders_.size());
  Log(kLogEngine, "OrsaEngine::GetRenderCount - returning %d\n", count);
  return count;
}

const void* OrsaEngine::GetRenderInfo(int32_t index) {
  Log(kLogEngine, "OrsaEngine::GetRenderInfo %d\n", index);
  return nullptr;
}

int32_t OrsaEngine::GetNodeCount() {
  const auto count = static_cast<int32_t>(nodeClasses_.size());
  Log(kLogEngine, "OrsaEngine::GetNodeCount - returning %d\n", count);
  return count;
}

NodeType OrsaEngine::GetNodeType(int32_t index) {
  // The unsigned comparison rejects negative indices too: -1 becomes 4294967295, which is past the
  // end.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(GetNodeCount())) return ntInvalid;
  return nodeClasses_[static_cast<size_t>(index)].kind;
}

const char* OrsaEngine::GetNodeClassName(int32_t index) {
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(GetNodeCount())) return nullptr;
  return nodeClasses_[static_cast<size_t>(index)].className;
}

int32_t OrsaEngine::GetDisplayCount() {
  Log(kLogEngine, "OrsaEngine::GetDisplayCount");
  return 0;
}

std::shared_ptr<OrsaRender::IRender> OrsaEngine::CreateRender(const std::string& name) const {
  Log(kLogEngine, "OrsaEngine::CreateRender %s - start\n", name);
  for (const OrsaRenderData& row : renders_) {
    if (name.empty() || name == row.name) {
      Log(kLogEngine, "OrsaEngine::CreateRender %s - end\n", name);
      return row.factory();
    }
  }
  Log(kLogEngine, "OrsaEngine::CreateRender %s - FAILED\n", name);
  return nullptr;
}

std::shared_ptr<INode> OrsaEngine::CreateNode(const std::string& className) const {
  Log(kLogEngine, "OrsaEngine::CreateNode %s - start\n", className);
  for (const OrsaNodeData& row : nodeClasses_) {
    if (className == row.className) {
      Log(kLogEngine, "OrsaEngine::CreateNode %s - end\n", className);
      return row.factory();
    }
  }
  Log(kLogEngine, "OrsaEngine::CreateNode %s - FAILED\n", className);
  return nullptr;
}

// Changes only the factory of an existing row; kind, name and index stay as they were.
bool OrsaEngine::SetNodeFactory(const std::string& className, std::shared_ptr<INode> (*factory)()) {
  std::lock_guard<std::mutex> lock(TableMutex());
  for (OrsaNodeData& row : NodeClassTable()) {
    // The kind is tested first because the closing row has a null class name, which must not reach
    // the string comparison.
    if (row.kind != ntInvalid && className == row.className) {
      row.factory = factory;
      return true;
    }
  }
  return false;
}

bool OrsaEngine::AddRenderFactory(const char* name, std::shared_ptr<OrsaRender::IRender> (*factory)()) {
  if (!name || !*name || !factory) return false;
  std::lock_guard<std::mutex> lock(TableMutex());
  std::vector<OrsaRenderData>& table = RenderTable();
  for (OrsaRenderData& row : table) {
    // The null test comes first because a string_view cannot be built from the closing row's null
    // name.
    if (row.name && std::string_view(row.name) == name) {
      row.factory = factory;
      return true;
    }
  }
  // Inserting before the closing row keeps the null name last and the registration order intact,
  // so the first back end stays the default. Replacing a factory above does not move its row
  // either.
  table.insert(table.end() - 1, OrsaRenderData{name, factory});
  return true;
}

// With no back end, the empty name goes on to CreateRender, which then finds no row and returns
// null, so OrsaInstance::Initialize returns false.
const char* OrsaEngine::GetDefaultRenderName() const { return renders_.empty() ? "" : renders_.front().name; }

void OrsaEngine::SetNodeClassTable(const std::vector<OrsaNodeData>& table) {
  std::lock_guard<std::mutex> lock(TableMutex());
  NodeClassTable() = table;
  // The closing row is always added, so the caller's table need not have one. If it does, readers
  // stop at the first. The class names are copied as pointers and must outlive the table.
  NodeClassTable().push_back(OrsaNodeData{ntInvalid, nullptr, nullptr});
}

std::shared_ptr<IEngine> GetEngine() {
  // Preview and export make their instances on different threads: testing, making and storing
  // the engine happen as one step.
  static std::mutex mutex;
  static std::weak_ptr<IEngine> holder;
  std::lock_guard<std::mutex> lock(mutex);
  // Succeeds only while some caller still holds the engine. After the last one lets go, a new
  // engine is built from the tables, which keep the factories registered so far.
  if (auto engine = holder.lock()) return engine;
  auto engine = std::make_shared<OrsaEngine>();
  holder = engine;
  return engine;
}

}  // namespace Orsa
