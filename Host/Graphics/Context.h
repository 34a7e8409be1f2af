// A 2D drawing context over Cairo, in points.
//
// Screens draw with y down (origin at the top left). Code whose maths assumes a bitmap context
// with y up (origin at the bottom left, as the render and photo paths do) makes a YUp context:
// that is the one flip, a base transform of scale (1, -1) and translation (0, height). In both
// systems the pixels in memory are top row first, and images and text always come out upright:
// an image drawn into a rectangle has its top row at the rectangle's visual top.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Host/Graphics/Color.h"
#include "Host/Graphics/ContentMode.h"
#include "Host/Graphics/Geometry.h"
#include "Host/Graphics/Gradient.h"
#include "Host/Graphics/Image.h"

namespace Graphics {

enum class CoordinateSystem { YDown, YUp };
enum class FillRule { Winding, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
// Copy replaces what is under the shape, colour and alpha alike; Clear makes it transparent.
enum class BlendMode { Normal, Copy, Clear };
enum class InterpolationQuality { Default, None, Low, High };
// Increasing runs from the +x axis towards the +y axis: clockwise on a y-down screen.
enum class AngleDirection { Increasing, Decreasing };

struct ImageDrawOptions {
  double alpha = 1;
  // The colour of a template image (its alpha is the mask); the platform's default tint
  // otherwise. Not used for ordinary images.
  Color tint = {0, 122.0 / 255, 1, 1};
};

class Context {
 public:
  // A new transparent bitmap of size × scale pixels (rounded up) to draw an image into.
  static Context ForImage(Size pointSize, double scale = 1, CoordinateSystem system = CoordinateSystem::YDown);
  // Over caller memory of premultiplied BGRA, top row first, `stride` bytes a row; one point is
  // one pixel. The memory must outlive the context.
  static Context ForMemory(uint8_t* pixels, int pixelWidth, int pixelHeight, size_t stride,
                           CoordinateSystem system = CoordinateSystem::YDown);
  // Over a Cairo surface (a view's backing store), `scale` pixels a point. A YUp context needs
  // an image surface, whose height it flips about.
  static Context ForSurface(cairo_surface_t* surface, double scale = 1,
                            CoordinateSystem system = CoordinateSystem::YDown);

  Context(Context&& other) noexcept;
  Context& operator=(Context&& other) noexcept;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  // False when the target could not be made (a size of zero or too large, a bad surface).
  bool IsValid() const;
  CoordinateSystem System() const { return system_; }
  Size PointSize() const { return pointSize_; }
  double Scale() const { return scale_; }
  cairo_t* Native() const { return cr_; }
  // A copy of what was drawn so far, at the context's scale.
  Image MakeImage() const;

  // State: the transform, clip, colours, line settings, alpha, blend mode and quality.
  void SaveState();
  void RestoreState();
  void TranslateBy(double dx, double dy);
  void ScaleBy(double sx, double sy);
  void RotateBy(double radians);
  void ConcatTransform(const AffineTransform& transform);
  void SetFillColor(const Color& color);
  void SetStrokeColor(const Color& color);
  void SetAlpha(double alpha);  // applies to everything drawn afterwards
  double Alpha() const { return state_.alpha; }
  void SetLineWidth(double width);
  void SetLineCap(LineCap cap);
  void SetLineJoin(LineJoin join);
  void SetLineDash(double phase, const std::vector<double>& lengths);  // empty: solid
  void SetBlendMode(BlendMode mode);
  void SetInterpolationQuality(InterpolationQuality quality);
  void SetShouldAntialias(bool antialias);

  // The current path.
  void BeginPath();
  void MoveTo(Point p);
  void AddLineTo(Point p);
  void AddCurveTo(Point control1, Point control2, Point end);
  void AddQuadCurveTo(Point control, Point end);
  void AddArc(Point center, double radius, double startAngle, double endAngle, AngleDirection direction);
  // A line from the current point towards `corner`, then an arc of `radius` tangent to the lines
  // current point → corner and corner → `end`, ending on the second line. With no current point
  // it starts at `corner`; collinear points or a radius of 0 give a line to `corner`.
  void AddArcToPoint(Point corner, Point end, double radius);
  void AddRect(const Rect& rect);
  void AddRoundedRect(const Rect& rect, double cornerRadius);
  void AddEllipseInRect(const Rect& rect);
  void ClosePath();
  bool HasCurrentPoint() const;

  // Filling and stroking use up the current path.
  void FillPath(FillRule rule = FillRule::Winding);
  void StrokePath();
  void FillRect(const Rect& rect);
  void StrokeRect(const Rect& rect);
  void ClearRect(const Rect& rect);

  // Clipping narrows the clip until the state is restored.
  void ClipToRect(const Rect& rect);
  void Clip(FillRule rule = FillRule::Winding);  // to the current path, which is used up
  Rect ClipBoundingBox() const;

  // Gradients fill the whole clip; `extend` continues the end colours beyond the ends.
  void DrawLinearGradient(const Gradient& gradient, Point start, Point end, bool extend = false);
  void DrawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                          double endRadius, bool extend = false);

  // The image stretched into `rect`; a resizable image keeps its caps and stretches or tiles its
  // middle parts; a template image draws the tint through its alpha.
  void DrawImage(const Image& image, const Rect& rect, const ImageDrawOptions& options = {});
  // The image placed in `bounds` by the content mode (not clipped to them).
  void DrawImage(const Image& image, const Rect& bounds, ContentMode mode, const ImageDrawOptions& options = {});
  // The image repeated at its own point size from the rectangle's visual top left, clipped to it.
  void DrawTiledImage(const Image& image, const Rect& rect, const ImageDrawOptions& options = {});

  // Runs `draw` with a local y-down frame whose origin is the rectangle's visual top left: what
  // images and text use to come out upright in either coordinate system. The caller's state and
  // current path are as they were afterwards.
  template <class F>
  void WithUprightFrame(const Rect& rect, F&& draw) {
    KeepingPath([&] {
      cairo_save(cr_);
      EnterUprightFrame(rect);
      draw();
      cairo_restore(cr_);
    });
  }

 private:
  // Runs `draw` on a path of its own and puts the caller's current path back afterwards.
  template <class F>
  void KeepingPath(F&& draw) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    draw();
    cairo_new_path(cr_);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr_, path);
    cairo_path_destroy(path);
  }

  Context(cairo_t* cr, CoordinateSystem system, Size pointSize, double scale);
  void EnterUprightFrame(const Rect& rect);
  void PaintImagePart(const Image& image, const Rect& source, const Rect& target, bool tile,
                      const ImageDrawOptions& options);
  // Adds the stops to the pattern, fills the clip with it and releases it.
  void PaintGradient(cairo_pattern_t* pattern, const Gradient& gradient, bool extend);
  void ApplyColor(const Color& color);

  struct State {
    Color fill = Color::Black();
    Color stroke = Color::Black();
    double alpha = 1;
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
  };

  cairo_t* cr_ = nullptr;
  CoordinateSystem system_ = CoordinateSystem::YDown;
  Size pointSize_;
  double scale_ = 1;
  State state_;
  std::vector<State> saved_;
};

}  // namespace Graphics
