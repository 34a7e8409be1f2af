// The render engine: its registries of renderers and node classes, reached through GetEngine,
// which keeps only a weak reference so the engine lives as long as some caller holds it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/IEngine.h"
#include "Components/RenderEngine/INode.h"

namespace OrsaRender {
class IRender;
}

namespace Orsa {

struct OrsaRenderData {
  const char* name;
  std::shared_ptr<OrsaRender::IRender> (*factory)();
};

struct OrsaNodeData {
  NodeType kind;
  const char* className;
  std::shared_ptr<INode> (*factory)();
};

class OrsaEngine : public IEngine {
 public:
  OrsaEngine();
  ~OrsaEngine() override;

  // An empty name selects the first registered renderer.
  std::shared_ptr<OrsaRender::IRender> CreateRender(const std::string& name) const;
  std::shared_ptr<INode> CreateNode(const std::string& className) const;

  // The node library registers its class table here before the first engine is made; every new
  // engine copies it. The table's own order is the registry order.
  static void SetNodeClassTable(const std::vector<OrsaNodeData>& table);

 private:
  std::vector<OrsaRenderData> renders_;
  std::vector<OrsaNodeData> nodeClasses_;
};

std::shared_ptr<IEngine> GetEngine();

}  // namespace Orsa
