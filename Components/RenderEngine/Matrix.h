// The render engine's 4x4 float matrix, stored in the order the graphics library takes it:
// output component i of a point p is p.x*m[4i] + p.y*m[4i+1] + p.z*m[4i+2] + p.w*m[4i+3].
#pragma once

namespace Orsa {

class Matrix {
 public:
  Matrix();  // the identity

  // A perspective projection looking down -z: depth 0 at z = -near, 1 at z = -far. Always true.
  bool SetProjection(double fovY, double aspect, double nearDistance, double farDistance, double offsetX,
                     double offsetY);
  // This matrix first, then other.
  Matrix Multiply(const Matrix& other) const;
  // Rotate before the transform held so far; an angle of exactly 0 changes nothing. Degrees.
  void RotateX(double degrees);
  void RotateY(double degrees);
  void RotateZ(double degrees);
  // The affine inverse of the 3x3 block and translation row (m12..m14), in place.
  Matrix& Inverse();
  Matrix& Transpose();

  bool operator==(const Matrix& other) const;

  float m[16];
};

}  // namespace Orsa
