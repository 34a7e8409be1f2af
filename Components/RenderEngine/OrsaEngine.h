// The render engine: its registries of renderers and node classes, copied from the process-wide
// tables when it is made, and the factory of render instances. GetEngine keeps only a weak
// reference, so the engine lives as long as some caller holds it and is made anew on the next request.
#pragma once

#include <cstdint>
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
  OrsaEngine(const OrsaEngine&) = delete;
  OrsaEngine& operator=(const OrsaEngine&) = delete;

  std::shared_ptr<IInstance> CreateInstance() override;
  int32_t GetRenderCount() override;
  const void* GetRenderInfo(int32_t index) override;
  int32_t GetNodeCount() override;
  NodeType GetNodeType(int32_t index) override;
  const char* GetNodeClassName(int32_t index) override;
  int32_t GetDisplayCount() override;
  const void* GetDisplayInfo(int32_t index) override { return nullptr; }
  int32_t ReservedOperation8() override { return 0; }
  int32_t ReservedOperation9() override { return 0; }
  int32_t ReservedOperation10() override { return 0; }
  int32_t ReservedOperation11() override { return 0; }
  std::shared_ptr<void> ReservedOperation12() override { return nullptr; }

  // A new, uninitialised renderer; an empty name selects the first registered one.
  std::shared_ptr<OrsaRender::IRender> CreateRender(const std::string& name) const;
  // The name of the first registered renderer; empty when there is none.
  const char* GetDefaultRenderName() const;
  // A new node of the class (exact name); empty for an unknown class or an empty name.
  std::shared_ptr<INode> CreateNode(const std::string& className) const;

  // Until the standard node library installs its factories, each class of the node table makes a
  // plain node of its kind and class name. Engines made afterwards use the installed factory.
  // False for a class the table does not have.
  static bool SetNodeFactory(const std::string& className, std::shared_ptr<INode> (*factory)());
  // Registers a back end under its name (the name must live as long as the program); a name already
  // registered gets the new factory. Engines made afterwards offer it, the first registered one as
  // the default. The engine itself knows no back end: the host installs one before it makes
  // instances. False for an empty name or no factory.
  static bool AddRenderFactory(const char* name, std::shared_ptr<OrsaRender::IRender> (*factory)());
  // Replaces the whole node table (for test node classes); engines made afterwards copy it.
  static void SetNodeClassTable(const std::vector<OrsaNodeData>& table);

 private:
  void Initialize();
  void Shutdown();
  void AddRenders();
  void AddNodes();

  int32_t initialized_ = 0;
  std::vector<OrsaRenderData> renders_;
  std::vector<OrsaNodeData> nodeClasses_;
};

// The live engine, or a new one. Safe to call from several threads at once.
std::shared_ptr<IEngine> GetEngine();

}  // namespace Orsa
