// The plane node.
#include "Components/RenderEngine/NodesStandard/PlaneNode.h"

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/NodesStandard/TextureFootprint.h"

namespace OrsaNodesStandard {

// Draws the engine's shared unit quad with a fill texture from input 0 and, when connected, a
// shape texture from input 1. The constructor registers the parameters once for the whole class.
// Render fetches the named quad buffers on first use, binds them, decides for each texture whether
// it is being shrunk on screen, draws, and then undoes its bindings.
PlaneNode::PlaneNode() : GeometryNode("PlaneNode") {
  SetInputCount(2);
  PlaneNode::RegisterParameters();
}

std::shared_ptr<Orsa::INode> PlaneNode::Create() { return std::make_shared<PlaneNode>(); }

Orsa::NodeParmMap& PlaneNode::GetParameterMap() const {
  static Orsa::NodeParmMap map;
  return map;
}

void PlaneNode::RegisterParameters() {
  // The constructor runs this for each node, yet the map is one static shared by them all, so the
  // first node fills it and later ones return here.
  static bool registered = false;
  if (registered) return;
  AddGeometryParameters(GetParameterMap(), *this);
  registered = true;
}

bool PlaneNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                       const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                       const Orsa::RenderPtr& renderer) {
  // The four buffers are fetched together, so testing one is enough; while it is null, the next
  // Render asks again.
  if (!positions_) {
    positions_ = instance->GetNamedResource("nrFullScreenVB");
    normals_ = instance->GetNamedResource("nrFullScreenNB");
    coordinates_ = instance->GetNamedResource("nrFullScreenTB");
    indices_ = instance->GetNamedResource("nrFullScreenIB");
  }
  SetRenderStates(instance, scene, renderer, false);
  BindShader(instance, scene, renderer);
  // Read once, so that the normals are unbound below exactly when they were bound here.
  const bool lighting = UsesLighting(*scene);
  const bool shape = GetInputResource(1) != nullptr;
  renderer->SetResource(positions_, 0);
  if (lighting) renderer->SetResource(normals_, 0);
  renderer->SetResource(indices_, 0);
  renderer->SetResource(coordinates_, 0);
  if (shape) renderer->SetResource(coordinates_, 1);
  // The unit quad, the texture spanning it whole (through the fill or shape mapping).
  const Orsa::ImageSettings target = ImageOf(GetOutputResource());
  // Sizes of zero or less cannot be measured, so such an image or target counts as minified
  // without a call to Minifies.
  auto minifies = [&](uint32_t unit, const Orsa::Value& width, const Orsa::Value& height) {
    const Orsa::ImageSettings image = ImageOf(GetInputResource(unit));
    if (image.width <= 0 || image.height <= 0 || target.width <= 0 || target.height <= 0) return true;
    const TexturedQuad quad{{{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}},
                            {{0.0, 0.0}, {Span(image.width, width), 0.0}, {0.0, Span(image.height, height)}}};
    return Minifies(ModelView, Projection, target.width, target.height, quad);
  };
  // Without a shape input the second flag is simply true, and the test never asks for the image of
  // a missing input.
  BindInputTextures(instance, renderer, minifies(0, FillWidth, FillHeight),
                    !shape || minifies(1, ShapeWidth, ShapeHeight));
  SetOutputTarget(renderer);
  renderer->DrawIndexed();
  ReleaseOutputTarget(renderer);
  UnbindInputTextures(renderer);
  if (shape) renderer->UnsetResource(coordinates_, 1);
  renderer->UnsetResource(coordinates_, 0);
  renderer->UnsetResource(indices_, 0);
  if (lighting) renderer->UnsetResource(normals_, 0);
  renderer->UnsetResource(positions_, 0);
  UnbindShader(renderer);
  instance->DebugResource(63, GetOutputResource(), "PlaneNode Result", GetName());
  return true;
}

}  // namespace OrsaNodesStandard
