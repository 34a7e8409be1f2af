// The render engine's node graph: named nodes, links, the target, 87 camera and light parameters,
// the geometry hierarchy derived from "Parent" and the timing tables of its frames.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/UserDataSlots.h"

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/LogTimer.h"

namespace Orsa {

// Declares the scene, which joins three things: an owning map of nodes, the camera and light
// values, and a cached list of root geometry. Graph edits mark the cache stale and the root
// geometry getters refresh it, so those getters are not const. Parameter values are public members
// because the shared name table reaches them through member pointers.
class IInstance;

class OrsaScene : public IScene {
 public:
  explicit OrsaScene(const std::shared_ptr<IInstance>& instance);
  ~OrsaScene() override;
  // The destructor lowers the live count, so a copy that skipped the counting constructor would
  // unbalance it.
  OrsaScene(const OrsaScene&) = delete;
  OrsaScene& operator=(const OrsaScene&) = delete;

  void SetUserData(void* data, int32_t index) override { userData_.Set(data, index); }
  void* GetUserData(int32_t index) const override { return userData_.Get(index); }
  std::shared_ptr<INode> CreateNode(const std::string& className, const std::string& nodeName) override;
  bool DestroyNode(const std::shared_ptr<INode>& node) override;
  bool SetTargetNode(const std::shared_ptr<INode>& node) override;
  bool ConnectNodes(const std::shared_ptr<INode>& from, const std::shared_ptr<INode>& to, int32_t index) override;
  void DisconnectNodes(const std::shared_ptr<INode>& from, const std::shared_ptr<INode>& to, int32_t index) override;
  std::shared_ptr<INode> GetTargetNode() const override { return targetNode_; }
  std::shared_ptr<INode> GetNode(const std::string& name) const override;
  uint32_t GetNodeCount() const override { return static_cast<uint32_t>(nodes_.size()); }
  std::shared_ptr<INode> GetNodeByIndex(uint32_t index) const override;
  // The pointer is made from an OrsaScene pointer, so the receiver must cast it back to exactly
  // that type.
  void* GetInternalScene() override { return this; }
  ValueType GetParameterType(const std::string& name) const override;
  bool SetParameterValue(const std::string& name, const Value& value) override;
  Value GetParameterValue(const std::string& name) const override;
  bool LightTypesChanged() override;

  virtual bool NodeHasParameter(const std::string& nodeName, const std::string& parameterName) const;

  uint32_t GetRootGeometryCount();
  std::shared_ptr<GeometryNode> GetRootGeometry(uint32_t index);
  bool IsNewScene() const { return newScene_; }
  void SetNewScene(bool isNew) { newScene_ = isNew; }
  LogTimer& GetTimers() { return timers_; }
  LogTimer& GetDetailTimers() { return detailTimers_; }
  // Writes the graph from the target under category 11.
  void DumpSceneGraph() const;

  static int32_t GetLiveCount();

  // The scene parameters, read directly by the nodes.
  Value CameraFovY{40.0};
  Value CameraNear{1.0};
  Value CameraFar{200.0};
  // Valid indices are 0 to 3, the same numbers that appear in parameter names such as those
  // starting with "lights[2].".
  SceneLight lights[4];

 private:
  void UpdateHierarchy();
  void DumpNode(const std::shared_ptr<INode>& node, int depth) const;

  UserDataSlots userData_;
  std::map<std::string, std::shared_ptr<INode>> nodes_;
  // Weak, so a scene does not keep its instance alive.
  std::weak_ptr<IInstance> instance_;
  std::shared_ptr<INode> targetNode_;
  // Starts true so that the first root geometry query builds the list.
  bool changed_ = true;
  // Holds strong references, so a root removed from the map lives on here until the next rebuild.
  std::vector<std::shared_ptr<GeometryNode>> rootGeometry_;
  // The light types as of the last reported change, which LightTypesChanged compares against.
  Value lastLightTypes_[4];
  bool newScene_ = true;
  LogTimer timers_;
  LogTimer detailTimers_;
};

}  // namespace Orsa
