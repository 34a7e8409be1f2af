// A render scene as hosts see it: named nodes, their links, the target and the scene parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/INode.h"
#include "Components/RenderEngine/Value.h"

namespace Orsa {

class IScene {
 public:
  virtual void SetUserData(void* data, int32_t index) = 0;
  virtual void* GetUserData(int32_t index) const = 0;
  // Empty when the class is unknown; a node already under that name leaves the scene.
  virtual std::shared_ptr<INode> CreateNode(const std::string& className, const std::string& nodeName) = 0;
  virtual bool DestroyNode(const std::shared_ptr<INode>& node) = 0;
  virtual bool SetTargetNode(const std::shared_ptr<INode>& node) = 0;
  virtual bool ConnectNodes(const std::shared_ptr<INode>& from, const std::shared_ptr<INode>& to, int32_t index) = 0;
  virtual void DisconnectNodes(const std::shared_ptr<INode>& from, const std::shared_ptr<INode>& to,
                               int32_t index) = 0;
  virtual std::shared_ptr<INode> GetTargetNode() const = 0;
  virtual std::shared_ptr<INode> GetNode(const std::string& name) const = 0;
  virtual uint32_t GetNodeCount() const = 0;
  virtual std::shared_ptr<INode> GetNodeByIndex(uint32_t index) const = 0;
  virtual void* GetInternalScene() = 0;
  virtual ValueType GetParameterType(const std::string& name) const = 0;
  virtual bool SetParameterValue(const std::string& name, const Value& value) = 0;
  virtual Value GetParameterValue(const std::string& name) const = 0;
  // True once after any scene light changed its kind.
  virtual bool LightTypesChanged() = 0;
  virtual ~IScene() = default;
};

}  // namespace Orsa
