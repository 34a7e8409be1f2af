// The geometry mixup node.
#include "Components/RenderEngine/NodesStandard/GeometryMixupNode.h"

#include <cstdint>

namespace OrsaNodesStandard {

// Sets up a node that takes as many inputs as a 32-bit count can express and offers UseDepth next
// to the base parameters. Its Render touches neither renderer nor output.
GeometryMixupNode::GeometryMixupNode() : OrsaNode(Orsa::ntBlend, "GeometryMixupNode") {
  SetInputCount(UINT32_MAX);
  GeometryMixupNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> GeometryMixupNode::Create() { return std::make_shared<GeometryMixupNode>(); }

Orsa::NodeParmMap& GeometryMixupNode::GetParameterMap() const {
  static Orsa::NodeParmMap map;
  return map;
}

void GeometryMixupNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  AddBaseParameters(GetParameterMap());
  GetParameterMap().AddParameter("UseDepth", &GeometryMixupNode::UseDepth);
  registered = true;
}

bool GeometryMixupNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>&, const std::shared_ptr<Orsa::IScene>&,
                               const std::shared_ptr<Orsa::ISample>&, const Orsa::RenderPtr&) {
  // Success is reported without drawing, so nothing done here can replace what the connected
  // geometry has drawn.
  return true;
}

}  // namespace OrsaNodesStandard
