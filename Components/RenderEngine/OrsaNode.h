// The base of every render node: identity, host data, weak links to its inputs and outputs and the
// base parameters "Visible", "Projection" and "ModelView" in the class's parameter table.
// Drawing hooks (projection, shader assembly, uniforms) are added with the frame renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/UserDataSlots.h"

#include "Components/RenderEngine/INode.h"
#include "Components/RenderEngine/NodeParmMap.h"

namespace Orsa {

class OrsaNode : public INode {
 public:
  OrsaNode(NodeType kind, const std::string& className);

  void SetUserData(void* data, int32_t index) override { userData_.Set(data, index); }
  void* GetUserData(int32_t index) const override { return userData_.Get(index); }
  NodeType GetNodeType() const override { return kind_; }
  std::string GetClassName() const override { return className_; }
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  uint32_t GetInputCount() const override { return static_cast<uint32_t>(inputLinks_.size()); }
  std::shared_ptr<INode> GetInput(uint32_t index) const override;
  uint32_t GetOutputCount() const override { return static_cast<uint32_t>(outputLinks_.size()); }
  std::shared_ptr<INode> GetOutput(uint32_t index) const override;
  ValueType GetParameterType(const std::string& name) const override;
  Value GetParameterValue(const std::string& name) const override;
  bool SetParameterValue(const std::string& name, const Value& value) override;

  virtual void SetUserFlag(bool flag) { userFlag_ = flag; }
  virtual bool GetUserFlag() const { return userFlag_; }
  virtual NodeParmMap& GetParameterMap() const;
  virtual void RegisterParameters();
  // Adds "Visible", "Projection" and "ModelView" to a class's table; derived registrations start here.
  static void AddBaseParameters(NodeParmMap& map);

  // All bits set: the node takes any number of inputs.
  void SetInputCount(uint32_t count);
  void SetInput(uint32_t index, const std::shared_ptr<INode>& node);
  void ClearInput(uint32_t index);
  // -1 appends.
  void SetOutput(int32_t index, const std::shared_ptr<INode>& node);
  void RemoveOutput(uint32_t index);
  int32_t IndexOfInput(const INode* node) const;
  int32_t IndexOfOutput(const INode* node) const;

  Value Visible{int32_t{1}};
  Value Projection{Matrix()};
  Value ModelView{Matrix()};

 private:
  UserDataSlots userData_;
  NodeType kind_;
  std::string className_;
  std::string name_;
  bool anyInputs_ = false;
  std::vector<std::weak_ptr<INode>> inputLinks_;
  std::vector<std::weak_ptr<INode>> outputLinks_;
  bool userFlag_ = false;
};

}  // namespace Orsa
