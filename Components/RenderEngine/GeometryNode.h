// The base of the geometry nodes: the "Parent" parameter and the parent and child links that the
// scene derives from it. Transforms, materials and lighting are added with the geometry renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/RenderEngine/OrsaNode.h"

namespace Orsa {

class GeometryNode : public OrsaNode {
 public:
  explicit GeometryNode(const std::string& className);

  NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;

  void SetParent(const std::shared_ptr<GeometryNode>& parent) { parent_ = parent; }
  std::shared_ptr<GeometryNode> GetParent() const { return parent_.lock(); }
  // A child already listed is not added again.
  void AddChild(const std::shared_ptr<GeometryNode>& child);
  size_t GetChildCount() const { return children_.size(); }
  std::shared_ptr<GeometryNode> GetChild(size_t index) const;

  Value Parent{""};

 private:
  std::weak_ptr<GeometryNode> parent_;
  std::vector<std::weak_ptr<GeometryNode>> children_;
};

}  // namespace Orsa
