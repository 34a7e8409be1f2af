// The render engine's 4x4 float matrix.
#include "Components/RenderEngine/Matrix.h"

#include <cmath>
#include <utility>

namespace Orsa {

namespace {

// Builds, combines and inverts 4x4 transforms held in sixteen floats. Multiply is the core: each
// rotation fills an identity matrix with its sines and cosines and multiplies it in ahead of the
// transform held so far. SetProjection overwrites the whole matrix, so it has to come before any
// rotation meant to be kept. Inverse and Transpose work in place and return the matrix itself,
// which lets calls be chained.
constexpr double kDegreesToRadians = 0.0174532925;

}  // namespace

Matrix::Matrix() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

bool Matrix::SetProjection(double fovY, double aspect, double nearDistance, double farDistance, double offsetX,
                           double offsetY) {
  // Dividing by 360 halves the angle on its way to radians: 90 degrees gives tan 45 = 1, so ymax
  // equals the near distance and m[5] becomes 1.
  const double ymax = std::tan(fovY / 360.0 * 3.14159265358979) * nearDistance;
  const double xmax = ymax * aspect;
  for (float& element : m) element = 0.0f;
  m[0] = static_cast<float>(2.0 * nearDistance / (2.0 * xmax));
  m[5] = static_cast<float>(2.0 * nearDistance / (2.0 * ymax));
  // With near 1 and far 101 both depth terms are -1.01: z = -1 gives 0, and z = -101 gives 101,
  // which the divide by w = 101 turns into 1. Equal distances would divide by zero.
  m[10] = static_cast<float>(farDistance / (nearDistance - farDistance));
  m[11] = static_cast<float>(nearDistance * farDistance / (nearDistance - farDistance));
  m[14] = -1.0f;
  // The offsets are scaled by z and then divided by w = -z, so 0.1 shifts the image by -0.1 at
  // every depth.
  m[2] = static_cast<float>(offsetX);
  m[6] = static_cast<float>(offsetY);
  return true;
}

Matrix Matrix::Multiply(const Matrix& other) const {
  // The product is other times this, since points are columns here: the right-hand factor acts
  // first. The result grows in r, so both operands stay intact while they are read.
  const float* a = other.m;
  const float* b = m;
  Matrix r;
#define ORSA_ELEMENT(i, k) \
  r.m[4 * i + k] = a[4 * i] * b[k] + a[4 * i + 1] * b[4 + k] + a[4 * i + 2] * b[8 + k] + a[4 * i + 3] * b[12 + k]
  ORSA_ELEMENT(0, 0); ORSA_ELEMENT(0, 1); ORSA_ELEMENT(0, 2); ORSA_ELEMENT(0, 3);
  ORSA_ELEMENT(1, 0); ORSA_ELEMENT(1, 1); ORSA_ELEMENT(1, 2); ORSA_ELEMENT(1, 3);
  ORSA_ELEMENT(2, 0); ORSA_ELEMENT(2, 1); ORSA_ELEMENT(2, 2); ORSA_ELEMENT(2, 3);
  ORSA_ELEMENT(3, 0); ORSA_ELEMENT(3, 1); ORSA_ELEMENT(3, 2); ORSA_ELEMENT(3, 3);
#undef ORSA_ELEMENT
  return r;
}

// A positive angle turns +y towards +z. After RotateY, a call to RotateX acts on points before the
// Y rotation does.
void Matrix::RotateX(double degrees) {
  if (degrees == 0) return;
  const double radians = degrees * kDegreesToRadians;
  Matrix rotation;
  rotation.m[5] = static_cast<float>(std::cos(radians));
  rotation.m[6] = static_cast<float>(-std::sin(radians));
  rotation.m[9] = static_cast<float>(std::sin(radians));
  rotation.m[10] = static_cast<float>(std::cos(radians));
  *this = rotation.Multiply(*this);
}

// A positive angle turns +z towards +x.
void Matrix::RotateY(double degrees) {
  if (degrees == 0) return;
  const double radians = degrees * kDegreesToRadians;
  Matrix rotation;
  rotation.m[0] = static_cast<float>(std::cos(radians));
  rotation.m[2] = static_cast<float>(std::sin(radians));
  rotation.m[8] = static_cast<float>(-std::sin(radians));
  rotation.m[10] = static_cast<float>(std::cos(radians));
  *this = rotation.Multiply(*this);
}

// A positive angle turns +x towards +y.
void Matrix::RotateZ(double degrees) {
  if (degrees == 0) return;
  const double radians = degrees * kDegreesToRadians;
  Matrix rotation;
  rotation.m[0] = static_cast<float>(std::cos(radians));
  rotation.m[1] = static_cast<float>(-std::sin(radians));
  rotation.m[4] = static_cast<float>(std::sin(radians));
  rotation.m[5] = static_cast<float>(std::cos(radians));
  *this = rotation.Multiply(*this);
}

Matrix& Matrix::Inverse() {
  // The nine elements are copied first because the writes below overwrite them while later
  // cofactors still need them. The block must be invertible: a determinant of 0 makes the
  // divisions give infinities or NaNs.
  const float a0 = m[0], a1 = m[1], a2 = m[2], a4 = m[4], a5 = m[5], a6 = m[6], a8 = m[8], a9 = m[9], a10 = m[10];
  const float det = a0 * (a5 * a10 - a6 * a9) - a1 * (a4 * a10 - a6 * a8) + a2 * (a4 * a9 - a5 * a8);
  m[0] = (a5 * a10 - a6 * a9) / det;
  m[1] = (a2 * a9 - a1 * a10) / det;
  m[2] = (a1 * a6 - a2 * a5) / det;
  m[4] = (a6 * a8 - a4 * a10) / det;
  m[5] = (a0 * a10 - a2 * a8) / det;
  m[6] = (a2 * a4 - a0 * a6) / det;
  m[8] = (a4 * a9 - a5 * a8) / det;
  m[9] = (a1 * a8 - a0 * a9) / det;
  m[10] = (a0 * a5 - a1 * a4) / det;
  const float t0 = m[12], t1 = m[13], t2 = m[14];
  // The new translation is the negated old one carried through the block just inverted, so these
  // lines must follow the nine above. The old m[3], m[7], m[11] and m[15] play no part.
  m[12] = -(t0 * m[0] + t1 * m[4] + t2 * m[8]);
  m[13] = -(t0 * m[1] + t1 * m[5] + t2 * m[9]);
  m[14] = -(t0 * m[2] + t1 * m[6] + t2 * m[10]);
  m[3] = m[7] = m[11] = 0.0f;
  m[15] = 1.0f;
  return *this;
}

Matrix& Matrix::Transpose() {
  std::swap(m[1], m[4]);
  std::swap(m[2], m[8]);
  std::swap(m[3], m[12]);
  std::swap(m[6], m[9]);
  std::swap(m[7], m[13]);
  std::swap(m[11], m[14]);
  return *this;
}

bool Matrix::operator==(const Matrix& other) const {
  for (int i = 0; i < 16; ++i) {
    // The comparison is exact: 0 equals -0, but a matrix holding a NaN does not even equal itself.
    if (!(m[i] == other.m[i])) return false;
  }
  return true;
}

}  // namespace Orsa
