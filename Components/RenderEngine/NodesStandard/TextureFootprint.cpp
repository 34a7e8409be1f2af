// The on-screen footprint of a textured quad.
#include "Components/RenderEngine/NodesStandard/TextureFootprint.h"

#include <array>
#include <cmath>
#include <cstring>

#include "Components/RenderEngine/Matrix.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace OrsaNodesStandard {

bool Minifies(const Orsa::Value& modelView, const Orsa::Value& projection, double targetWidth, double targetHeight,
              const TexturedQuad& quad) {
  Orsa::Matrix view, project;
  if (modelView.type == Orsa::vtMatrix) std::memcpy(view.m, modelView.Floats(), sizeof view.m);
  if (projection.type == Orsa::vtMatrix) std::memcpy(project.m, projection.Floats(), sizeof project.m);
  const Orsa::Matrix placed = view.Multiply(project);
  const float* m = placed.m;
  auto clipW = [m](double x, double y) { return x * m[12] + y * m[13] + m[15]; };
  std::array<std::array<double, 2>, 3> screen{};
  double w0 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double x = quad.position[k][0], y = quad.position[k][1];
    const double w = clipW(x, y);
    if (!(w > 0.0)) return true;
    if (k == 0) w0 = w;
    if (std::fabs(w - w0) > 1e-6 * w0) return true;
    screen[k][0] = (x * m[0] + y * m[1] + m[3]) / w * 0.5 * targetWidth;
    screen[k][1] = (x * m[4] + y * m[5] + m[7]) / w * 0.5 * targetHeight;
  }
  // The fourth corner of the parallelogram.
  const double fourthX = quad.position[1][0] + quad.position[2][0] - quad.position[0][0];
  const double fourthY = quad.position[1][1] + quad.position[2][1] - quad.position[0][1];
  if (std::fabs(clipW(fourthX, fourthY) - w0) > 1e-6 * w0) return true;
  // Screen edges e1, e2 and texel edges t1, t2 of the two sides: texels per pixel along the
  // screen's x and y are the columns of T = [t1 t2] [e1 e2]^-1.
  const double e1x = screen[1][0] - screen[0][0], e1y = screen[1][1] - screen[0][1];
  const double e2x = screen[2][0] - screen[0][0], e2y = screen[2][1] - screen[0][1];
  const double t1u = quad.texel[1][0] - quad.texel[0][0], t1v = quad.texel[1][1] - quad.texel[0][1];
  const double t2u = quad.texel[2][0] - quad.texel[0][0], t2v = quad.texel[2][1] - quad.texel[0][1];
  const double determinant = e1x * e2y - e2x * e1y;
  if (!(std::fabs(determinant) > 0.0)) return true;
  const double perPixelX = std::hypot(t1u * e2y - t2u * e1y, t1v * e2y - t2v * e1y) / std::fabs(determinant);
  const double perPixelY = std::hypot(t2u * e1x - t1u * e2x, t2v * e1x - t1v * e2x) / std::fabs(determinant);
  // Rounding in the matrices gives a 1:1 quad a few millionths of a texel either way.
  return std::max(perPixelX, perPixelY) > 1.0 + 1e-4;
}

Orsa::ImageSettings ImageOf(const Orsa::ResourcePtr& texture) {
  OrsaRender::TextureSettings settings;
  if (texture) texture->GetSettings(settings);
  return settings.image;
}

double Span(int32_t texels, const Orsa::Value& size) {
  const double scale = static_cast<double>(size);
  return texels * (scale == 0.0 ? 1.0 : 1.0 / std::fabs(scale));
}

}  // namespace OrsaNodesStandard
