// Images: pixels, orientation, scaling, fitting and filling.
#include "Host/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Graphics {
namespace {

// Keeps pictures as Cairo ARGB32 surfaces held by a shared pointer, so copies of an image share
// one surface. The With methods copy the object and change one property, while Upright and Resized
// draw into a new surface and pass it to FromSurface. FromSurface takes a reference of its own, so
// the code that made the surface still drops the one it holds. A surface in an error state ends as
// the empty image, so callers test the image and not a Cairo status.
std::shared_ptr<cairo_surface_t> Own(cairo_surface_t* surface) {
  if (!surface) return nullptr;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

// Both limits count: 32767 by 2441 (79,984,247 pixels) passes, 32767 by 2442 (80,017,014) does
// not, although its sides are within kMaxSide. Zero and negative sides fail too.
bool AcceptableSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide &&
         width * height <= Image::kMaxPixelCount;
}

// Where a source pixel lands to show the picture upright; the matrix maps source to target.
cairo_matrix_t UprightMatrix(ImageOrientation o, double w, double h) {
  // The arguments run xx, yx, xy, yy, x0, y0, giving x' = xx*x + xy*y + x0 and y' = yx*x + yy*y +
  // y0. The offsets are sides of the source and bring negated coordinates back into the target.
  cairo_matrix_t m;
  switch (o) {
    case ImageOrientation::Up: cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0); break;
    case ImageOrientation::UpMirrored: cairo_matrix_init(&m, -1, 0, 0, 1, w, 0); break;
    case ImageOrientation::Down: cairo_matrix_init(&m, -1, 0, 0, -1, w, h); break;
    case ImageOrientation::DownMirrored: cairo_matrix_init(&m, 1, 0, 0, -1, 0, h); break;
    case ImageOrientation::LeftMirrored: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
    // x' = h - y and y' = x: in a picture 4 wide and 2 high the top left corner (0, 0) lands at
    // (2, 0), the top right of a target 2 wide and 4 high.
    case ImageOrientation::Right: cairo_matrix_init(&m, 0, 1, -1, 0, h, 0); break;
    case ImageOrientation::RightMirrored: cairo_matrix_init(&m, 0, -1, -1, 0, h, w); break;
    case ImageOrientation::Left: cairo_matrix_init(&m, 0, -1, 1, 0, 0, w); break;
  }
  return m;
}

// True for the cases whose matrix in UprightMatrix exchanges x and y; the two must agree, or the
// turned picture would not fit its target.
bool SwapsSides(ImageOrientation o) {
  return o == ImageOrientation::Left || o == ImageOrientation::Right ||
         o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

}  // namespace

// EXIF numbers the cases in another order than the enum, so a cast would not do: EXIF 6 is Right,
// which is 3 here.
ImageOrientation OrientationFromExif(int exifOrientation) {
  switch (exifOrientation) {
    case 2: return ImageOrientation::UpMirrored;
    case 3: return ImageOrientation::Down;
    case 4: return ImageOrientation::DownMirrored;
    case 5: return ImageOrientation::LeftMirrored;
    case 6: return ImageOrientation::Right;
    case 7: return ImageOrientation::RightMirrored;
    case 8: return ImageOrientation::Left;
    default: return ImageOrientation::Up;
  }
}

// The size is checked before anything is allocated or read. Each row of `pixels` must hold at
// least pixelWidth * 4 bytes, and `stride` may be larger.
Image Image::FromPixels(int pixelWidth, int pixelHeight, const uint8_t* pixels, size_t stride,
                        double scale) {
  if (!AcceptableSize(pixelWidth, pixelHeight) || !pixels) return Image();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  Image image = FromSurface(surface, scale);
  // The image holds its own reference by now, so the surface outlives this call and can be filled
  // below. If the image is empty, nothing after the next line touches the surface.
  cairo_surface_destroy(surface);
  if (!image) return image;
  // Cairo asks for a flush before its pixels are accessed directly and for mark_dirty after they
  // are changed.
  cairo_surface_flush(surface);
  uint8_t* target = cairo_image_surface_get_data(surface);
  size_t targetStride = cairo_image_surface_get_stride(surface);
  // Rows are copied one at a time because Cairo picks its own stride, which may differ from the
  // caller's.
  for (int y = 0; y < pixelHeight; ++y) {
    std::memcpy(target + y * targetStride, pixels + y * stride, size_t(pixelWidth) * 4);
  }
  cairo_surface_mark_dirty(surface);
  return image;
}

// Other surface types and formats give the empty image, since the pixel code here counts on four
// bytes a pixel. A scale that is not above 0 becomes 1, so PointSize never divides by zero.
Image Image::FromSurface(cairo_surface_t* surface, double scale) {
  Image image;
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return image;
  }
  // The added reference belongs to the shared pointer; Own gives it back at once if the surface is
  // in an error state. The caller's reference is untouched either way.
  image.surface_ = Own(cairo_surface_reference(surface));
  image.scale_ = scale > 0 ? scale : 1;
  return image;
}

int Image::PixelWidth() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }
int Image::PixelHeight() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }
// Counts the stored pixels, without applying the orientation: 300 by 150 pixels at scale 2 are 150
// by 75 points, even when the orientation is Left.
Size Image::PointSize() const { return {PixelWidth() / scale_, PixelHeight() / scale_}; }

// Pixels are complete when an image is made, so reading needs no flush (which would touch the
// surface that other threads may be drawing from).
const uint8_t* Image::Data() const { return surface_ ? cairo_image_surface_get_data(surface_.get()) : nullptr; }

size_t Image::Stride() const { return surface_ ? cairo_image_surface_get_stride(surface_.get()) : 0; }

// One positive inset is enough, and tiling counts even without insets.
bool Image::IsResizable() const {
  return capInsets_.top > 0 || capInsets_.left > 0 || capInsets_.bottom > 0 || capInsets_.right > 0 ||
         resizing_ == ResizingMode::Tile;
}

Image Image::WithScale(double scale) const {
  Image copy = *this;
  copy.scale_ = scale > 0 ? scale : 1;
  return copy;
}

Image Image::WithOrientation(ImageOrientation orientation) const {
  Image copy = *this;
  copy.orientation_ = orientation;
  return copy;
}

Image Image::Resizable(const EdgeInsets& capInsets, ResizingMode mode) const {
  Image copy = *this;
  copy.capInsets_ = capInsets;
  copy.resizing_ = mode;
  return copy;
}

Image Image::WithRenderingMode(RenderingMode mode) const {
  Image copy = *this;
  copy.rendering_ = mode;
  return copy;
}

Image Image::Turned(int quarterTurns) const {
  // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
  // again: -1 becomes 3, three turns counter-clockwise, which is one clockwise.
  switch (((quarterTurns % 4) + 4) % 4) {
    case 1: return WithOrientation(ImageOrientation::Left).Upright();
    case 2: return WithOrientation(ImageOrientation::Down).Upright();
    case 3: return WithOrientation(ImageOrientation::Right).Upright();
    default: return *this;
  }
}

// An empty image or one that is already Up comes back as it is, sharing its pixels.
Image Image::Upright() const {
  if (!surface_ || orientation_ == ImageOrientation::Up) return *this;
  int w = PixelWidth();
  int h = PixelHeight();
  bool swap = SwapsSides(orientation_);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, swap ? h : w, swap ? w : h);
  cairo_t* cr = cairo_create(target);
  cairo_matrix_t m = UprightMatrix(orientation_, w, h);
  cairo_set_matrix(cr, &m);
  // SOURCE writes colour and alpha as they are instead of blending. Pixel centres land on pixel
  // centres here, so the nearest filter moves the values without blurring them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface_.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  Image result = FromSurface(target, scale_);
  cairo_surface_destroy(target);
  // FromSurface starts from default properties, so these are carried over by hand. The orientation
  // is left at Up, because the pixels now are.
  result.capInsets_ = capInsets_;
  result.resizing_ = resizing_;
  result.rendering_ = rendering_;
  return result;
}

// Works on the stored pixels, so the size is meant before the orientation is applied, and the
// orientation is passed on. The result has scale 1 and no cap insets.
Image Image::Resized(int pixelWidth, int pixelHeight) const {
  if (!surface_ || !AcceptableSize(pixelWidth, pixelHeight)) return Image();
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  cairo_t* cr = cairo_create(target);
  // The scale has to be set before the source: Cairo ties a source to the transform in force when
  // it is set, so a later scale would not stretch the picture.
  cairo_scale(cr, double(pixelWidth) / PixelWidth(), double(pixelHeight) / PixelHeight());
  cairo_set_source_surface(cr, surface_.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Pad, so the edges keep their colour instead of fading into transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  Image result = FromSurface(target, 1);
  cairo_surface_destroy(target);
  result.orientation_ = orientation_;
  result.rendering_ = rendering_;
  return result;
}

// The smaller factor wins: 400 by 300 in a box of 100 by 100 takes 0.25 and gives 100 by 75. Small
// pictures are enlarged. The lower bound of 1 keeps thin ones alive: 1000 by 1 in that box would
// round to a height of 0.
Image Image::ScaledToFit(int maxPixelWidth, int maxPixelHeight) const {
  if (!surface_ || maxPixelWidth <= 0 || maxPixelHeight <= 0) return Image();
  double factor = std::min(double(maxPixelWidth) / PixelWidth(), double(maxPixelHeight) / PixelHeight());
  int w = std::clamp(int(std::lround(PixelWidth() * factor)), 1, maxPixelWidth);
  int h = std::clamp(int(std::lround(PixelHeight() * factor)), 1, maxPixelHeight);
  return Resized(w, h);
}

// The larger factor wins: 400 by 300 over a box of 100 by 100 takes 1/3 and gives 133 by 100. The
// maximum stops rounding from leaving a side short of the box. A thin picture can outgrow the
// limits, 10 by 1 over 100 by 5000 would be 50000 wide, and Resized then gives the empty image.
Image Image::ScaledToFill(int pixelWidth, int pixelHeight) const {
  if (!surface_ || pixelWidth <= 0 || pixelHeight <= 0) return Image();
  double factor = std::max(double(pixelWidth) / PixelWidth(), double(pixelHeight) / PixelHeight());
  int w = std::max(int(std::lround(PixelWidth() * factor)), pixelWidth);
  int h = std::max(int(std::lround(PixelHeight() * factor)), pixelHeight);
  return Resized(w, h);
}

uint32_t Image::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) return 0;
  uint32_t value;
  // Copying the bytes avoids reading a byte buffer through a wider pointer type.
  std::memcpy(&value, Data() + size_t(y) * Stride() + size_t(x) * 4, 4);
  return value;
}

}  // namespace Graphics
