// The plane node.
#include "Components/RenderEngine/NodesStandard/PlaneNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/Matrix.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaNodesStandard {

namespace {

// Whether the unit quad, placed by the node's matrix on a target of the given size, shows more
// than one texel of a texture per pixel along either screen axis, the texture spanning
// span x span texels over the quad. A quad seen in perspective (corners at different depths) counts
// as minifying: its footprint changes across the draw. Rounding in the matrices gives a 1:1 quad a
// few millionths of a texel either way, hence the tolerance.
bool Minifies(const Orsa::Matrix& modelViewProjection, double targetWidth, double targetHeight, double spanX,
              double spanY) {
  const float* m = modelViewProjection.m;
  const double corners[3][2] = {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}};
  std::array<std::array<double, 2>, 3> screen{};
  double w0 = 0.0;
  auto clipW = [m](double x, double y) { return x * m[12] + y * m[13] + m[15]; };
  for (int k = 0; k < 3; ++k) {
    const double x = corners[k][0], y = corners[k][1];
    const double w = clipW(x, y);
    if (!(w > 0.0)) return true;
    if (k == 0) w0 = w;
    if (std::fabs(w - w0) > 1e-6 * w0) return true;
    screen[k][0] = (x * m[0] + y * m[1] + m[3]) / w * 0.5 * targetWidth;
    screen[k][1] = (x * m[4] + y * m[5] + m[7]) / w * 0.5 * targetHeight;
  }
  if (std::fabs(clipW(0.5, 0.5) - w0) > 1e-6 * w0) return true;  // the fourth corner
  // Pixels per texel along the texture's two axes, then texels per pixel along the screen's.
  const double a = (screen[1][0] - screen[0][0]) / spanX, c = (screen[1][1] - screen[0][1]) / spanX;
  const double b = (screen[2][0] - screen[0][0]) / spanY, d = (screen[2][1] - screen[0][1]) / spanY;
  const double determinant = a * d - b * c;
  if (!(std::fabs(determinant) > 0.0)) return true;
  const double perPixelX = std::hypot(d, c) / std::fabs(determinant);
  const double perPixelY = std::hypot(b, a) / std::fabs(determinant);
  return std::max(perPixelX, perPixelY) > 1.0 + 1e-4;
}

Orsa::ImageSettings ImageOf(const Orsa::ResourcePtr& texture) {
  OrsaRender::TextureSettings settings;
  if (texture) texture->GetSettings(settings);
  return settings.image;
}

// The texture's texels across the quad along one axis: the fill and shape mappings show 1 / size
// of it.
double Span(int32_t texels, const Orsa::Value& size) {
  const double scale = static_cast<double>(size);
  return texels * (scale == 0.0 ? 1.0 : 1.0 / std::fabs(scale));
}

}  // namespace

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
  static bool registered = false;
  if (registered) return;
  AddGeometryParameters(GetParameterMap(), *this);
  registered = true;
}

bool PlaneNode::Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance,
                       const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::ISample>&,
                       const Orsa::RenderPtr& renderer) {
  if (!positions_) {
    positions_ = instance->GetNamedResource("nrFullScreenVB");
    normals_ = instance->GetNamedResource("nrFullScreenNB");
    coordinates_ = instance->GetNamedResource("nrFullScreenTB");
    indices_ = instance->GetNamedResource("nrFullScreenIB");
  }
  SetRenderStates(instance, scene, renderer, false);
  BindShader(instance, scene, renderer);
  const bool lighting = UsesLighting(*scene);
  const bool shape = GetInputResource(1) != nullptr;
  renderer->SetResource(positions_, 0);
  if (lighting) renderer->SetResource(normals_, 0);
  renderer->SetResource(indices_, 0);
  renderer->SetResource(coordinates_, 0);
  if (shape) renderer->SetResource(coordinates_, 1);
  // The matrix the program draws with, as the base hands it over.
  Orsa::Matrix modelView, projection;
  if (ModelView.type == Orsa::vtMatrix) std::memcpy(modelView.m, ModelView.Floats(), sizeof modelView.m);
  if (Projection.type == Orsa::vtMatrix) std::memcpy(projection.m, Projection.Floats(), sizeof projection.m);
  const Orsa::Matrix placed = modelView.Multiply(projection);
  const Orsa::ImageSettings target = ImageOf(GetOutputResource());
  auto minifies = [&](uint32_t unit, const Orsa::Value& width, const Orsa::Value& height) {
    const Orsa::ImageSettings image = ImageOf(GetInputResource(unit));
    if (image.width <= 0 || image.height <= 0 || target.width <= 0 || target.height <= 0) return true;
    return Minifies(placed, target.width, target.height, Span(image.width, width), Span(image.height, height));
  };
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
