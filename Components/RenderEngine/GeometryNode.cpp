// The base of the geometry nodes.
#include "Components/RenderEngine/GeometryNode.h"

namespace Orsa {

GeometryNode::GeometryNode(const std::string& className) : OrsaNode(ntGeometry, className) {
  SetInputCount(2);
  GeometryNode::RegisterParameters();
}

NodeParmMap& GeometryNode::GetParameterMap() const {
  static NodeParmMap map;
  return map;
}

void GeometryNode::RegisterParameters() {
  NodeParmMap& map = GetParameterMap();
  AddBaseParameters(map);
  map.AddParameter("Parent", &GeometryNode::Parent);
}

void GeometryNode::AddChild(const std::shared_ptr<GeometryNode>& child) {
  for (const auto& listed : children_) {
    if (listed.lock() == child) return;
  }
  children_.push_back(child);
}

std::shared_ptr<GeometryNode> GeometryNode::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].lock() : nullptr;
}

}  // namespace Orsa
