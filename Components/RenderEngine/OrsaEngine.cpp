// The render engine and its registries.
#include "Components/RenderEngine/OrsaEngine.h"

#include <mutex>

#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/RenderEGL2.h"

namespace Orsa {

namespace {

std::shared_ptr<OrsaRender::IRender> CreateRenderEGL2() { return std::make_shared<OrsaRender::RenderEGL2>(); }

const OrsaRenderData kRenderTable[] = {{"RenderEGL2", &CreateRenderEGL2}, {nullptr, nullptr}};

std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<OrsaNodeData>& NodeClassTable() {
  static std::vector<OrsaNodeData> table;
  return table;
}

}  // namespace

OrsaEngine::OrsaEngine() {
  StartLogClock();
  Log(3, "OrsaEngine::OrsaEngine - start\n");
  for (const OrsaRenderData* row = kRenderTable; row->name; ++row) {
    Log(4, " - adding renderer %s\n", row->name);
    renders_.push_back(*row);
  }
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (const OrsaNodeData& row : NodeClassTable()) {
      if (row.kind == ntInvalid) break;
      Log(4, " - adding node class %s\n", row.className);
      nodeClasses_.push_back(row);
    }
  }
  Log(3, "OrsaEngine::OrsaEngine - end\n");
}

OrsaEngine::~OrsaEngine() {
  Log(3, "OrsaEngine::~OrsaEngine - start\n");
  Log(3, "OrsaEngine::~OrsaEngine - end\n");
  StopLogClock();
}

std::shared_ptr<OrsaRender::IRender> OrsaEngine::CreateRender(const std::string& name) const {
  Log(3, "OrsaEngine::CreateRender %s - start\n", name);
  for (const OrsaRenderData& row : renders_) {
    if (name.empty() || name == row.name) {
      Log(3, "OrsaEngine::CreateRender %s - end\n", name);
      return row.factory();
    }
  }
  Log(3, "OrsaEngine::CreateRender %s - FAILED\n", name);
  return nullptr;
}

std::shared_ptr<INode> OrsaEngine::CreateNode(const std::string& className) const {
  Log(3, "OrsaEngine::CreateNode %s - start\n", className);
  for (const OrsaNodeData& row : nodeClasses_) {
    if (className == row.className) {
      Log(3, "OrsaEngine::CreateNode %s - end\n", className);
      return row.factory();
    }
  }
  Log(3, "OrsaEngine::CreateNode %s - FAILED\n", className);
  return nullptr;
}

void OrsaEngine::SetNodeClassTable(const std::vector<OrsaNodeData>& table) {
  std::lock_guard<std::mutex> lock(TableMutex());
  NodeClassTable() = table;
}

std::shared_ptr<IEngine> GetEngine() {
  // Preview and export create their instances on different threads.
  static std::mutex mutex;
  static std::weak_ptr<IEngine> holder;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto engine = holder.lock()) return engine;
  auto engine = std::make_shared<OrsaEngine>();
  holder = engine;
  return engine;
}

}  // namespace Orsa
