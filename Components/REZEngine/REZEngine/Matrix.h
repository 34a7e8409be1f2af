// The title engine's 4x4 single-precision matrix, stored row by row. Points are row vectors
// (p x M), so the translation sits in the fourth row and A x B applies A first, then B.
#pragma once

#include <array>
#include <cstddef>

namespace REZEngine {

class Matrix {
 public:
  // The identity.
  Matrix();

  static Matrix Translation(double x, double y, double z);
  static Matrix Scale(double x, double y, double z);

  float& At(int row, int column) { return m_[static_cast<size_t>(row * 4 + column)]; }
  float At(int row, int column) const { return m_[static_cast<size_t>(row * 4 + column)]; }
  const float* Data() const { return m_.data(); }

  // this x other, summed in element order in single precision.
  Matrix Multiply(const Matrix& other) const;
  // M <- R x M: the rotation comes before what the matrix already does. Exactly 0 degrees
  // leaves the matrix as it is.
  void RotateX(double degrees);
  void RotateY(double degrees);
  void RotateZ(double degrees);
  // A perspective projection; overwrites every element.
  bool SetProjection(double fovY, double aspect, double near, double far, double offsetX, double offsetY);
  // To normalised screen coordinates: x from 0 (left) to 1, y from 0 (top) to 1.
  void ProjectVertex(float& x, float& y, float& z) const;
  // p x M without the division by w.
  void TransformVertex(float& x, float& y, float& z) const;

  bool operator==(const Matrix& other) const { return m_ == other.m_; }

 private:
  void PreMultiplyRotation(double degrees, int a, int b, bool negateFirst);

  std::array<float, 16> m_;
};

}  // namespace REZEngine
