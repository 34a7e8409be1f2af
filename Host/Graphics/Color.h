// A colour in device RGB with straight (not premultiplied) alpha, each component 0 to 1.
#pragma once

namespace Graphics {

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static constexpr Color White(double alpha = 1) { return {1, 1, 1, alpha}; }
  static constexpr Color Black(double alpha = 1) { return {0, 0, 0, alpha}; }
  static constexpr Color Gray(double white, double alpha = 1) { return {white, white, white, alpha}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(double a) const { return {red, green, blue, a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace Graphics
