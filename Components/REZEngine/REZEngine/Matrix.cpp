// The title matrix: products, rotations, the camera projection and point transforms.
#include "Components/REZEngine/REZEngine/Matrix.h"

#include <cmath>

namespace REZEngine {
namespace {
// Builds 4x4 transforms and applies them to points. Translations and scales start from the
// identity and change a few elements, while rotations make a small matrix and join it to the
// present one through Multiply. Points then go through TransformVertex, or through ProjectVertex
// once a projection is included. Angles and projection terms are computed in double and rounded to
// float when stored.
constexpr double kDegreesToRadians = 0.017453292500000002;
}

Matrix::Matrix() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

Matrix Matrix::Translation(double x, double y, double z) {
  Matrix t;
  t.At(3, 0) = static_cast<float>(x);
  t.At(3, 1) = static_cast<float>(y);
  t.At(3, 2) = static_cast<float>(z);
  return t;
}

Matrix Matrix::Scale(double x, double y, double z) {
  Matrix s;
  s.At(0, 0) = static_cast<float>(x);
  s.At(1, 1) = static_cast<float>(y);
  s.At(2, 2) = static_cast<float>(z);
  return s;
}

// The sums go into a separate matrix, so the result may be assigned to either operand, as the
// rotations do.
Matrix Matrix::Multiply(const Matrix& other) const {
  Matrix result;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = At(i, 0) * other.At(0, j);
      sum += At(i, 1) * other.At(1, j);
      sum += At(i, 2) * other.At(2, j);
      sum += At(i, 3) * other.At(3, j);
      result.At(i, j) = sum;
    }
  }
  return result;
}

// R is the identity with (c, s) in row a and (-s, c) in row b over columns a and b; RotateY
// has its sine the other way round.
void Matrix::PreMultiplyRotation(double degrees, int a, int b, bool negateFirst) {
  if (degrees == 0.0) return;
  double angle = degrees * kDegreesToRadians;
  auto c = static_cast<float>(std::cos(angle));
  auto s = static_cast<float>(std::sin(angle));
  if (negateFirst) s = -s;
  Matrix r;
  r.At(a, a) = c;
  r.At(a, b) = s;
  r.At(b, a) = -s;
  r.At(b, b) = c;
  *this = r.Multiply(*this);
}

void Matrix::RotateX(double degrees) { PreMultiplyRotation(degrees, 1, 2, false); }
// With the sign turned, 90 degrees takes (1, 0, 0) to (0, 0, -1), whereas RotateZ takes it to (0,
// 1, 0).
void Matrix::RotateY(double degrees) { PreMultiplyRotation(degrees, 0, 2, true); }
void Matrix::RotateZ(double degrees) { PreMultiplyRotation(degrees, 0, 1, false); }

// Near and far must differ, and the angle, aspect and near must not be 0, since they end up in
// divisors.
bool Matrix::SetProjection(double fovY, double aspect, double near, double far, double offsetX, double offsetY) {
  m_.fill(0.0f);
  // Dividing by 360 gives half the angle: 90 degrees with near 1 makes top 1, and an aspect of 2
  // makes right 2.
  double top = std::tan(fovY / 360.0 * 3.14159265358979) * near;
  double right = top * aspect;
  At(0, 0) = static_cast<float>(2 * near / (2 * right));
  At(1, 1) = static_cast<float>(2 * near / (2 * top));
  At(2, 0) = static_cast<float>(offsetX + (right - right) / (2 * right));
  At(2, 1) = static_cast<float>(offsetY + (top - top) / (2 * top));
  At(2, 2) = static_cast<float>(far / (near - far));
  // This makes w equal to -z, so visible points have negative z. The offsets in the same row are
  // multiplied by z too, so after the division they shift the picture equally at every depth.
  At(2, 3) = -1.0f;
  At(3, 2) = static_cast<float>(near * far / (near - far));
  return true;
}

void Matrix::ProjectVertex(float& x, float& y, float& z) const {
  float w = x * At(0, 3) + y * At(1, 3) + z * At(2, 3) + At(3, 3);
  float px = (x * At(0, 0) + y * At(1, 0) + z * At(2, 0) + At(3, 0)) / w * 0.5f + 0.5f;
  float py = 1.0f - ((x * At(0, 1) + y * At(1, 1) + z * At(2, 1) + At(3, 1)) / w * 0.5f + 0.5f);
  float pz = (x * At(0, 2) + y * At(1, 2) + z * At(2, 2) + At(3, 2)) / w * 0.5f + 0.5f;
  x = px;
  y = py;
  z = pz;
}

// The coordinates are references, so all three results are computed before the first is stored.
void Matrix::TransformVertex(float& x, float& y, float& z) const {
  float tx = x * At(0, 0) + y * At(1, 0) + z * At(2, 0) + At(3, 0);
  float ty = x * At(0, 1) + y * At(1, 1) + z * At(2, 1) + At(3, 1);
  float tz = x * At(0, 2) + y * At(1, 2) + z * At(2, 2) + At(3, 2);
  x = tx;
  y = ty;
  z = tz;
}

}  // namespace REZEngine
