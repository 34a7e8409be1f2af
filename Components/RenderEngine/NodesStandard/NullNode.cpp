// The null node.
#include "Components/RenderEngine/NodesStandard/NullNode.h"

namespace OrsaNodesStandard {

// Supplies a node that has the geometry parameters but no inputs and no drawing. The constructor
// fills a parameter map shared by the whole class, once.
NullNode::NullNode() : GeometryNode("NullNode") {
  SetInputCount(0);
  NullNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> NullNode::Create() { return std::make_shared<NullNode>(); }

Orsa::NodeParmMap& NullNode::GetParameterMap() const {
  static Orsa::NodeParmMap map;
  return map;
}

void NullNode::RegisterParameters() {
  static bool registered = false;
  if (registered) return;
  AddGeometryParameters(GetParameterMap(), *this);
  registered = true;
}

bool NullNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>&, const std::shared_ptr<Orsa::IScene>&,
                      const std::shared_ptr<Orsa::ISample>&, const Orsa::RenderPtr&) {
  // Reports success without touching the renderer, so the output stays as it was.
  return true;
}

}  // namespace OrsaNodesStandard
