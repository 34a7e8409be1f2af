// A node of a render scene as hosts see it: identity, links and parameters by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/Value.h"

namespace Orsa {

// Gives hosts a purely abstract handle on one scene node, sorted by an enum whose last value,
// ntInvalid, is also what IEngine::GetNodeType answers for an index out of range. Nodes are
// created and linked through IScene, so links can only be read here, while the name, user data and
// parameters can also be set.
enum NodeType : int32_t {
  ntInput = 0,
  ntGenerator = 1,
  ntFilter = 2,
  ntBlend = 3,
  ntGeometry = 4,
  ntTarget = 5,
  ntInvalid = 6,
};

class INode {
 public:
  virtual void SetUserData(void* data, int32_t index) = 0;
  virtual void* GetUserData(int32_t index) const = 0;
  virtual NodeType GetNodeType() const = 0;
  virtual std::string GetClassName() const = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual uint32_t GetInputCount() const = 0;
  virtual std::shared_ptr<INode> GetInput(uint32_t index) const = 0;
  virtual uint32_t GetOutputCount() const = 0;
  virtual std::shared_ptr<INode> GetOutput(uint32_t index) const = 0;
  virtual ValueType GetParameterType(const std::string& name) const = 0;
  virtual Value GetParameterValue(const std::string& name) const = 0;
  virtual bool SetParameterValue(const std::string& name, const Value& value) = 0;
  virtual ~INode() = default;
};

}  // namespace Orsa
