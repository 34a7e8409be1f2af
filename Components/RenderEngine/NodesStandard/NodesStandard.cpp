// The standard node classes' factories, handed to the engine's node-factory hook.
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"

#include "Components/RenderEngine/NodesStandard/CustomFilterNode.h"
#include "Components/RenderEngine/NodesStandard/CustomGeometryNode.h"
#include "Components/RenderEngine/NodesStandard/GeometryMixupNode.h"
#include "Components/RenderEngine/NodesStandard/InputNode.h"
#include "Components/RenderEngine/NodesStandard/MixupNode.h"
#include "Components/RenderEngine/NodesStandard/NullNode.h"
#include "Components/RenderEngine/NodesStandard/PipNode.h"
#include "Components/RenderEngine/NodesStandard/PlaneNode.h"
#include "Components/RenderEngine/NodesStandard/TargetNode.h"
#include "Components/RenderEngine/NodesStandard/TextLayerNode.h"
#include "Components/RenderEngine/OrsaEngine.h"

namespace OrsaNodesStandard {

// Registers ten node classes with the engine, each as a name paired with the class's static Create
// function. No node is constructed here: the engine receives function pointers and can call them
// when a node of that name is wanted. The names are the lookup keys, so changing one cuts off
// whatever asks for the class by the old string.
void InstallNodesStandard() {
  // For the mixup, null and picture-in-picture nodes the key is also the name their constructors
  // give the base class; keep the two alike.
  Orsa::OrsaEngine::SetNodeFactory("InputNode", &InputNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("TargetNode", &TargetNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("PlaneNode", &PlaneNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("MixupNode", &MixupNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("GeometryMixupNode", &GeometryMixupNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("NullNode", &NullNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("CustomFilterNode", &CustomFilterNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("PipNode", &PipNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("CustomGeometryNode", &CustomGeometryNode::Create);
  Orsa::OrsaEngine::SetNodeFactory("TextLayerNode", &TextLayerNode::Create);
}

}  // namespace OrsaNodesStandard

