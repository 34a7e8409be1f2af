// The shapes the screens' drawn pictures are made of, on a 2D drawing context in its current
// colours and line.
#pragma once

#include <initializer_list>

#include "Host/Graphics/Context.h"

namespace Shell {

// The closed outline through the points, filled or stroked.
void Polygon(Graphics::Context& c, std::initializer_list<Graphics::Point> points, bool fill = true);
void Line(Graphics::Context& c, Graphics::Point a, Graphics::Point b);
void Disc(Graphics::Context& c, Graphics::Point centre, double radius);
// A landscape picture: a frame with a hill and a sun.
void Photo(Graphics::Context& c, Graphics::Rect r);

}  // namespace Shell
