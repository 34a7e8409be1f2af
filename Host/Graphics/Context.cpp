// The Cairo drawing context: paths, fills, strokes, clipping, gradients and images.
#include "Host/Graphics/Context.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Graphics {
namespace {

// Draws shapes, gradients and images in points on a Cairo surface, with the factories setting up
// the base transform through one private constructor. Drawing state is split: Cairo holds the
// transform, clip, path, line settings and operator, while state_ holds the colours, alpha and
// image filter, which take effect when something is drawn. Saving and restoring must therefore
// move both together. Rectangle helpers and images run on a temporary path so that a path under
// construction survives them. Images also pass through a local y-down frame, which keeps them
// upright in either coordinate system.
constexpr double kPi = 3.14159265358979323846;

cairo_fill_rule_t CairoFillRule(FillRule rule) {
  return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// Without a usable surface this is Cairo's context in an error state, on which every drawing
// call does nothing: an invalid Context is safe to use.
cairo_t* CreateOver(cairo_surface_t* surface) { return cairo_create(surface); }

}  // namespace

// Takes over the reference to `cr`, which the destructor releases.
Context::Context(cairo_t* cr, CoordinateSystem system, Size pointSize, double scale)
    : cr_(cr), system_(system), pointSize_(pointSize), scale_(scale) {
  if (system_ == CoordinateSystem::YUp) {
    // The translation is in pixels because it comes before the scale. With a height of 100 points
    // at scale 2, y = 0 maps to pixel row 200, the bottom edge, and y = 100 to row 0.
    cairo_translate(cr_, 0, pointSize_.height * scale_);
    cairo_scale(cr_, scale_, -scale_);
  } else {
    cairo_scale(cr_, scale_, scale_);
  }
  // Cairo starts with a width of 2; here a line is one point wide unless set otherwise.
  cairo_set_line_width(cr_, 1);
}

Context Context::ForImage(Size pointSize, double scale, CoordinateSystem system) {
  // Written as a negation so that NaN is replaced too, not just zero and negative scales.
  if (!(scale > 0)) scale = 1;
  double w = std::ceil(pointSize.width * scale);
  double h = std::ceil(pointSize.height * scale);
  // The limits are checked on doubles, before the conversion to int could overflow, and the
  // negated form also turns NaN sizes away.
  if (!(w >= 1 && h >= 1 && w <= Image::kMaxSide && h <= Image::kMaxSide && w * h <= Image::kMaxPixelCount)) {
    return Context(CreateOver(nullptr), system, pointSize, scale);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
  cairo_t* cr = CreateOver(surface);
  // The Cairo context keeps its own reference, so the surface now lives as long as the context
  // does.
  cairo_surface_destroy(surface);
  // The point size is worked out again from the whole pixels, so a y-up flip uses the full bitmap
  // height: 10.3 points at scale 2 need 20.6 pixels, get 21, and become 10.5 points.
  return Context(cr, system, {w / scale, h / scale}, scale);
}

Context Context::ForMemory(uint8_t* pixels, int pixelWidth, int pixelHeight, size_t stride, CoordinateSystem system) {
  Size size{double(pixelWidth), double(pixelHeight)};
  // A row must hold its four-byte pixels, and Cairo wants ARGB32 strides to be a multiple of 4.
  if (!pixels || pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > Image::kMaxSide ||
      pixelHeight > Image::kMaxSide || stride < size_t(pixelWidth) * 4 || stride % 4 != 0) {
    return Context(CreateOver(nullptr), system, size, 1);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, int(stride));
  cairo_t* cr = CreateOver(surface);
  cairo_surface_destroy(surface);
  return Context(cr, system, size, 1);
}

Context Context::ForSurface(cairo_surface_t* surface, double scale, CoordinateSystem system) {
  if (!(scale > 0)) scale = 1;
  Size size;
  // Only image surfaces can be asked for their pixel size this way; for other kinds the point size
  // keeps its default.
  if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    size = {cairo_image_surface_get_width(surface) / scale, cairo_image_surface_get_height(surface) / scale};
  }
  return Context(CreateOver(surface), system, size, scale);
}

// cr_ is still null from its initialiser, so the assignment finds nothing to destroy.
Context::Context(Context&& other) noexcept { *this = std::move(other); }

Context& Context::operator=(Context&& other) noexcept {
  if (this != &other) {
    if (cr_) cairo_destroy(cr_);
    // The moved-from object gets a context in an error state instead of null, so later calls on it
    // still have something to act on and IsValid returns false.
    cr_ = std::exchange(other.cr_, CreateOver(nullptr));
    system_ = other.system_;
    pointSize_ = other.pointSize_;
    scale_ = other.scale_;
    state_ = other.state_;
    saved_ = std::move(other.saved_);
  }
  return *this;
}

Context::~Context() {
  if (cr_) cairo_destroy(cr_);
}

// Cairo errors stick: once a call has failed, the context stays invalid.
bool Context::IsValid() const { return cr_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

Image Context::MakeImage() const {
  if (!IsValid()) return Image();
  cairo_surface_t* target = cairo_get_target(cr_);
  // Flushing makes Cairo finish pending drawing, so that the bytes read below are up to date.
  cairo_surface_flush(target);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return Image();
  }
  return Image::FromPixels(cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                           cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), scale_);
}

void Context::SaveState() {
  cairo_save(cr_);
  saved_.push_back(state_);
}

void Context::RestoreState() {
  // A restore without a matching save would put the Cairo context into a lasting error state, so
  // it is ignored.
  if (saved_.empty()) return;
  cairo_restore(cr_);
  state_ = saved_.back();
  saved_.pop_back();
}

void Context::TranslateBy(double dx, double dy) { cairo_translate(cr_, dx, dy); }
void Context::ScaleBy(double sx, double sy) { cairo_scale(cr_, sx, sy); }
void Context::RotateBy(double radians) { cairo_rotate(cr_, radians); }

// Points go through `t` first and then through the transform already in place, so later calls act
// in the innermost coordinates.
void Context::ConcatTransform(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(cr_, &m);
}

void Context::SetFillColor(const Color& color) { state_.fill = color; }
void Context::SetStrokeColor(const Color& color) { state_.stroke = color; }
void Context::SetAlpha(double alpha) { state_.alpha = std::clamp(alpha, 0.0, 1.0); }
void Context::SetLineWidth(double width) { cairo_set_line_width(cr_, width); }

void Context::SetLineCap(LineCap cap) {
  cairo_set_line_cap(cr_, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
}

void Context::SetLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::Round    ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
}

void Context::SetLineDash(double phase, const std::vector<double>& lengths) {
  cairo_set_dash(cr_, lengths.data(), int(lengths.size()), phase);
}

void Context::SetBlendMode(BlendMode mode) {
  cairo_set_operator(cr_, mode == BlendMode::Copy    ? CAIRO_OPERATOR_SOURCE
                          : mode == BlendMode::Clear ? CAIRO_OPERATOR_CLEAR
                                                     : CAIRO_OPERATOR_OVER);
}

void Context::SetInterpolationQuality(InterpolationQuality quality) {
  switch (quality) {
    case InterpolationQuality::None: state_.filter = CAIRO_FILTER_NEAREST; break;
    case InterpolationQuality::Low: state_.filter = CAIRO_FILTER_FAST; break;
    case InterpolationQuality::High: state_.filter = CAIRO_FILTER_BEST; break;
    case InterpolationQuality::Default: state_.filter = CAIRO_FILTER_GOOD; break;
  }
}

void Context::SetShouldAntialias(bool antialias) {
  cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::BeginPath() { cairo_new_path(cr_); }
void Context::MoveTo(Point p) { cairo_move_to(cr_, p.x, p.y); }
void Context::AddLineTo(Point p) { cairo_line_to(cr_, p.x, p.y); }

void Context::AddCurveTo(Point c1, Point c2, Point end) { cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y); }

void Context::AddQuadCurveTo(Point control, Point end) {
  double x0, y0;
  // Without a current point the curve starts at the control point, as Cairo would otherwise report
  // (0, 0) as its start.
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, control.x, control.y);
  cairo_get_current_point(cr_, &x0, &y0);
  // The cubic with the same curve: control points two thirds of the way to the quadratic one.
  cairo_curve_to(cr_, x0 + 2.0 / 3 * (control.x - x0), y0 + 2.0 / 3 * (control.y - y0),
                 end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y), end.x, end.y);
}

// Cairo joins an existing current point to the start of the arc with a line. It also shifts the
// end angle by full turns to suit the direction: increasing from 0 to -π/2 runs to 3π/2, three
// quarters of a circle.
void Context::AddArc(Point center, double radius, double startAngle, double endAngle, AngleDirection direction) {
  if (direction == AngleDirection::Increasing) {
    cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
  } else {
    cairo_arc_negative(cr_, center.x, center.y, radius, startAngle, endAngle);
  }
}

// Finds the circle that touches both legs from the angle between them, then lets Cairo's arc call
// add the line from the current point to the first tangent point.
void Context::AddArcToPoint(Point corner, Point end, double radius) {
  if (!cairo_has_current_point(cr_)) {
    cairo_move_to(cr_, corner.x, corner.y);
    return;
  }
  double x0, y0;
  cairo_get_current_point(cr_, &x0, &y0);
  double ux = x0 - corner.x, uy = y0 - corner.y;  // corner → start
  double vx = end.x - corner.x, vy = end.y - corner.y;  // corner → end
  double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  double cross = ux * vy - uy * vx;
  // cross / (lu * lv) is the sine of the angle between the legs, so the test for collinear points
  // does not depend on their distances. Past this check neither the tangent nor the sine below is
  // zero.
  if (radius <= 0 || lu == 0 || lv == 0 || std::fabs(cross) < 1e-12 * lu * lv) {
    cairo_line_to(cr_, corner.x, corner.y);
    return;
  }
  ux /= lu, uy /= lu, vx /= lv, vy /= lv;
  // Rounding can push the dot product slightly beyond ±1, where acos would return NaN.
  double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));  // between the two legs
  // From (0, 0) with corner (10, 0), end (10, 10) and radius 2, the angle is π/2 and the tangent
  // length 2. The centre lies 2√2 from the corner along the bisector, at (8, 2), and the arc runs
  // from (8, 0) to (10, 2).
  double tangent = radius / std::tan(angle / 2);
  double bx = ux + vx, by = uy + vy;
  double lb = std::hypot(bx, by);
  double toCenter = radius / std::sin(angle / 2);
  double cx = corner.x + bx / lb * toCenter, cy = corner.y + by / lb * toCenter;
  double t1x = corner.x + ux * tangent, t1y = corner.y + uy * tangent;
  double t2x = corner.x + vx * tangent, t2y = corner.y + vy * tangent;
  double a1 = std::atan2(t1y - cy, t1x - cx);
  double a2 = std::atan2(t2y - cy, t2x - cx);
  // Turning from the first leg towards the second decides the way round.
  if (cross < 0) {
    cairo_arc(cr_, cx, cy, radius, a1, a2);
  } else {
    cairo_arc_negative(cr_, cx, cy, radius, a1, a2);
  }
}

void Context::AddRect(const Rect& rect) {
  Rect r = rect.Standardized();
  cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void Context::AddRoundedRect(const Rect& rect, double cornerRadius) {
  Rect r = rect.Standardized();
  // Half the shorter side is the limit, so opposite corners cannot overlap: a 100×20 rectangle
  // with radius 50 gets radius 10 and half-circle ends.
  double radius = std::clamp(cornerRadius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (radius == 0) {
    AddRect(r);
    return;
  }
  double x0 = r.MinX(), y0 = r.MinY(), x1 = r.MaxX(), y1 = r.MaxY();
  // Starts a separate subpath; otherwise Cairo would draw a line from the previous current point
  // to the first arc.
  cairo_new_sub_path(cr_);
  // The four arcs run in order of increasing angle from the corner at (x1, y0), and Cairo adds the
  // straight sides between them.
  cairo_arc(cr_, x1 - radius, y0 + radius, radius, -kPi / 2, 0);
  cairo_arc(cr_, x1 - radius, y1 - radius, radius, 0, kPi / 2);
  cairo_arc(cr_, x0 + radius, y1 - radius, radius, kPi / 2, kPi);
  cairo_arc(cr_, x0 + radius, y0 + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(cr_);
}

void Context::AddEllipseInRect(const Rect& rect) {
  Rect r = rect.Standardized();
  // A side of zero would make the scale below impossible to invert, which Cairo treats as an
  // error.
  if (r.IsEmpty()) return;
  cairo_matrix_t saved;
  cairo_get_matrix(cr_, &saved);
  cairo_new_sub_path(cr_);
  cairo_translate(cr_, r.MidX(), r.MidY());
  cairo_scale(cr_, r.size.width / 2, r.size.height / 2);
  // A unit circle under the scaled transform becomes the ellipse: a 100×50 rectangle gives radii
  // of 50 and 25.
  cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
  // Points already in the path stay where they are when the matrix changes. Putting it back before
  // any stroke keeps the pen from being stretched along with the circle.
  cairo_set_matrix(cr_, &saved);
  cairo_close_path(cr_);
}

void Context::ClosePath() { cairo_close_path(cr_); }
bool Context::HasCurrentPoint() const { return cairo_has_current_point(cr_); }

// The context's alpha is multiplied in at drawing time, so SetAlpha also affects colours set
// before it: 0.5 on a colour of alpha 0.5 draws at 0.25.
void Context::ApplyColor(const Color& c) { cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha * state_.alpha); }

void Context::FillPath(FillRule rule) {
  ApplyColor(state_.fill);
  cairo_set_fill_rule(cr_, CairoFillRule(rule));
  cairo_fill(cr_);
}

void Context::StrokePath() {
  ApplyColor(state_.stroke);
  cairo_stroke(cr_);
}

void Context::FillRect(const Rect& rect) {
  KeepingPath([&] {
    AddRect(rect);
    // The fill rule left by an earlier FillPath or Clip does not matter here, as a single
    // rectangle fills the same under both.
    ApplyColor(state_.fill);
    cairo_fill(cr_);
  });
}

void Context::StrokeRect(const Rect& rect) {
  KeepingPath([&] {
    AddRect(rect);
    ApplyColor(state_.stroke);
    cairo_stroke(cr_);
  });
}

void Context::ClearRect(const Rect& rect) {
  KeepingPath([&] {
    // The save keeps the clear operator from leaking into later drawing. It does not cover the
    // path, which is why KeepingPath is needed as well.
    cairo_save(cr_);
    AddRect(rect);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
  });
}

void Context::ClipToRect(const Rect& rect) {
  // There must be no Cairo save and restore around this, since the restore would undo the new
  // clip.
  KeepingPath([&] {
    AddRect(rect);
    cairo_clip(cr_);
  });
}

void Context::Clip(FillRule rule) {
  cairo_set_fill_rule(cr_, CairoFillRule(rule));
  cairo_clip(cr_);
}

Rect Context::ClipBoundingBox() const {
  double x0, y0, x1, y1;
  // The extents are in current user coordinates, so under a rotation the box can be larger than
  // the clip itself.
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Context::PaintGradient(cairo_pattern_t* pattern, const Gradient& gradient, bool extend) {
  for (const auto& stop : gradient.Stops()) {
    const Color& c = stop.color;
    // The context's alpha goes into each stop, because cairo_paint takes no alpha of its own.
    cairo_pattern_add_color_stop_rgba(pattern, stop.location, c.red, c.green, c.blue, c.alpha * state_.alpha);
  }
  cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  cairo_set_source(cr_, pattern);
  cairo_paint(cr_);
  // Uses up the reference passed in by the callers; the Cairo context holds its own while the
  // pattern is its source.
  cairo_pattern_destroy(pattern);
}

void Context::DrawLinearGradient(const Gradient& gradient, Point start, Point end, bool extend) {
  PaintGradient(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), gradient, extend);
}

void Context::DrawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                                 double endRadius, bool extend) {
  PaintGradient(
      cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius),
      gradient, extend);
}

// Changes the transform without saving it, so it has to run between a save and a restore, as in
// WithUprightFrame.
void Context::EnterUprightFrame(const Rect& rect) {
  Rect r = rect.Standardized();
  if (system_ == CoordinateSystem::YDown) {
    cairo_translate(cr_, r.origin.x, r.origin.y);
  } else {
    // In a y-up system the visual top is the larger y. For a rectangle at y 10 with height 20 the
    // origin moves to 30, and after the flip a local y of 5 lands at 25.
    cairo_translate(cr_, r.origin.x, r.origin.y + r.size.height);
    cairo_scale(cr_, 1, -1);
  }
}

// Draws the source pixels `source` of the image into `target` (local, y down), stretched, or
// tiled at the image's own point size. Runs inside an upright frame, which keeps the path.
void Context::PaintImagePart(const Image& image, const Rect& source, const Rect& target, bool tile,
                             const ImageDrawOptions& options) {
  // Caps of zero or caps that meet leave empty cells in the nine-part grid. Skipping them also
  // keeps the divisions below away from zero.
  if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 || target.size.height <= 0) {
    return;
  }
  cairo_surface_t* part = cairo_surface_create_for_rectangle(image.Surface(), source.origin.x, source.origin.y,
                                                             source.size.width, source.size.height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_pattern_set_filter(pattern, state_.filter);
  // Padding keeps the part's own edge colours instead of blending in its neighbours or nothing.
  cairo_pattern_set_extend(pattern, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  // A pattern matrix maps drawing coordinates to source pixels, the reverse of a drawing
  // transform. Stretching 40 pixels over 20 points therefore takes a scale of 2, and tiling takes
  // the image's pixels per point.
  cairo_matrix_t m;
  if (tile) {
    cairo_matrix_init_scale(&m, image.Scale(), image.Scale());
  } else {
    cairo_matrix_init_scale(&m, source.size.width / target.size.width, source.size.height / target.size.height);
  }
  // This translation is applied before the scale, so the target's origin maps to pixel (0, 0) of
  // the part.
  cairo_matrix_translate(&m, -target.origin.x, -target.origin.y);
  cairo_pattern_set_matrix(pattern, &m);
  double alpha = std::clamp(options.alpha, 0.0, 1.0) * state_.alpha;
  cairo_save(cr_);
  cairo_rectangle(cr_, target.origin.x, target.origin.y, target.size.width, target.size.height);
  // Both extend modes continue the pattern without end, so this clip is what limits the paint to
  // the target.
  cairo_clip(cr_);
  if (image.Rendering() == RenderingMode::Template) {
    const Color& t = options.tint;
    cairo_set_source_rgba(cr_, t.red, t.green, t.blue, t.alpha * alpha);
    // Only the pattern's alpha counts in a mask; the image's own colours are dropped in favour of
    // the tint.
    cairo_mask(cr_, pattern);
  } else {
    cairo_set_source(cr_, pattern);
    cairo_paint_with_alpha(cr_, alpha);
  }
  cairo_restore(cr_);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
}

void Context::DrawImage(const Image& image, const Rect& rect, const ImageDrawOptions& options) {
  Rect r = rect.Standardized();
  if (!image || r.IsEmpty()) return;
  double pw = image.PixelWidth(), ph = image.PixelHeight(), s = image.Scale();
  WithUprightFrame(r, [&] {
    double w = r.size.width, h = r.size.height;
    if (!image.IsResizable()) {
      PaintImagePart(image, Rect(0, 0, pw, ph), Rect(0, 0, w, h), false, options);
      return;
    }
    EdgeInsets caps = image.CapInsets();
    // Caps that do not fit the target shrink together.
    double fitX = caps.left + caps.right > w ? w / (caps.left + caps.right) : 1;
    double fitY = caps.top + caps.bottom > h ? h / (caps.top + caps.bottom) : 1;
    // Four edges bound three columns. With left and right caps of 30 on a width of 40, fitX is 2/3
    // and the edges are 0, 20, 20, 40, so the middle column is empty and gets skipped.
    double tx[4] = {0, caps.left * fitX, w - caps.right * fitX, w};
    double ty[4] = {0, caps.top * fitY, h - caps.bottom * fitY, h};
    // Caps are in points and the source edges in pixels, rounded so that no cell splits a pixel.
    // They use the full caps even when the target caps shrink, so a cap is squeezed and not cut
    // off.
    double sx[4] = {0, std::round(caps.left * s), pw - std::round(caps.right * s), pw};
    double sy[4] = {0, std::round(caps.top * s), ph - std::round(caps.bottom * s), ph};
    bool tiled = image.Resizing() == ResizingMode::Tile;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        // Corners are the cells outside both the middle row and the middle column; they are never
        // tiled.
        bool middle = row == 1 || col == 1;
        PaintImagePart(image, Rect(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]),
                       Rect(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]), tiled && middle, options);
      }
    }
  });
}

void Context::DrawImage(const Image& image, const Rect& bounds, ContentMode mode, const ImageDrawOptions& options) {
  Rect b = bounds.Standardized();
  // The mode is resolved in a y-down frame starting at (0, 0), where "top" is the smaller y, and
  // then converted to the context's system.
  Rect local = ContentModeRect(mode, image.PointSize(), Rect(0, 0, b.size.width, b.size.height));
  // In a y-up context, bounds at y 0 with height 100 and an image 20 high placed at the top give 0
  // + 100 - 0 - 20 = 80, so the image ends at the visual top.
  double y = system_ == CoordinateSystem::YDown ? b.origin.y + local.origin.y
                                                : b.origin.y + b.size.height - local.origin.y - local.size.height;
  DrawImage(image, Rect(b.origin.x + local.origin.x, y, local.size.width, local.size.height), options);
}

void Context::DrawTiledImage(const Image& image, const Rect& rect, const ImageDrawOptions& options) {
  Rect r = rect.Standardized();
  if (!image || r.IsEmpty()) return;
  WithUprightFrame(r, [&] {
    // The target starts at the local origin, which anchors the first tile at the visual top left;
    // tiles at the far edges are cut by the clip.
    PaintImagePart(image, Rect(0, 0, image.PixelWidth(), image.PixelHeight()), Rect(0, 0, r.size.width, r.size.height),
                   true, options);
  });
}

}  // namespace Graphics
