// An immutable picture: premultiplied BGRA pixels (8 bits a channel, top row first) with a
// scale (pixels per point), the orientation it was stored with, cap insets for drawing as a
// resizable (nine-slice) image and a rendering mode (template images draw as a tinted mask).
// Copies share the pixels.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Host/Graphics/Geometry.h"

namespace Graphics {

// The platform's orientation codes, in its order: what must be done to the stored pixels to
// show them upright.
enum class ImageOrientation {
  Up = 0,
  Down = 1,           // turned half round
  Left = 2,           // turned a quarter counter-clockwise
  Right = 3,          // turned a quarter clockwise
  UpMirrored = 4,
  DownMirrored = 5,
  LeftMirrored = 6,
  RightMirrored = 7,
};

// The orientation of an EXIF "Orientation" value (1 to 8); any other value is Up.
ImageOrientation OrientationFromExif(int exifOrientation);

// How the middle parts of a resizable image fill their area.
enum class ResizingMode { Stretch, Tile };

enum class RenderingMode { Original, Template };

class Image {
 public:
  // The empty image: no pixels; false in a test.
  Image() = default;

  // A copy of caller pixels (premultiplied BGRA, `stride` bytes a row). Empty for a size of
  // zero or one that is too large.
  static Image FromPixels(int pixelWidth, int pixelHeight, const uint8_t* pixels, size_t stride,
                          double scale = 1);
  // Takes over an image surface in CAIRO_FORMAT_ARGB32 (adds its own reference).
  static Image FromSurface(cairo_surface_t* surface, double scale = 1);

  explicit operator bool() const { return surface_ != nullptr; }
  int PixelWidth() const;
  int PixelHeight() const;
  double Scale() const { return scale_; }
  Size PointSize() const;  // pixels divided by the scale
  const uint8_t* Data() const;
  size_t Stride() const;
  cairo_surface_t* Surface() const { return surface_.get(); }

  ImageOrientation Orientation() const { return orientation_; }
  EdgeInsets CapInsets() const { return capInsets_; }
  ResizingMode Resizing() const { return resizing_; }
  bool IsResizable() const;
  RenderingMode Rendering() const { return rendering_; }

  // The same pixels with other drawing properties.
  Image WithScale(double scale) const;
  Image WithOrientation(ImageOrientation orientation) const;
  Image Resizable(const EdgeInsets& capInsets, ResizingMode mode = ResizingMode::Stretch) const;
  Image WithRenderingMode(RenderingMode mode) const;

  // New pixels turned and mirrored so that the orientation becomes Up.
  Image Upright() const;
  // New pixels turned by quarter turns counter-clockwise (any whole number; 0 gives the picture).
  Image Turned(int quarterTurns) const;
  // New pixels of exactly that size, the whole picture drawn into them (aspect not kept).
  Image Resized(int pixelWidth, int pixelHeight) const;
  // Aspect kept, as large as fits inside the box / as small as covers the box (not cropped).
  Image ScaledToFit(int maxPixelWidth, int maxPixelHeight) const;
  Image ScaledToFill(int pixelWidth, int pixelHeight) const;

  // One pixel as 0xAARRGGBB, premultiplied (in memory: B, G, R, A); 0 outside the picture.
  uint32_t PixelAt(int x, int y) const;

  // Largest accepted picture, in pixels; decoders refuse bigger ones.
  static constexpr int64_t kMaxPixelCount = int64_t(80) * 1000 * 1000;
  static constexpr int kMaxSide = 32767;

 private:
  std::shared_ptr<cairo_surface_t> surface_;
  double scale_ = 1;
  ImageOrientation orientation_ = ImageOrientation::Up;
  EdgeInsets capInsets_;
  ResizingMode resizing_ = ResizingMode::Stretch;
  RenderingMode rendering_ = RenderingMode::Original;
};

}  // namespace Graphics
