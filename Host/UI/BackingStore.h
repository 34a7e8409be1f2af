// Pixels drawn on the CPU for the compositor: a Cairo image surface (premultiplied BGRA, top row
// first), the rows changed since the compositor last uploaded them, and the GL texture it shows
// them from. A view's content and its shadow each keep one.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "Host/UI/Geometry.h"

namespace UI {

class BackingStore {
 public:
  BackingStore() = default;
  ~BackingStore();  // the texture goes back to the compositor
  BackingStore(const BackingStore&) = delete;
  BackingStore& operator=(const BackingStore&) = delete;

  // Pixels for `pointSize` at `scale`, cleared when their size changes (then all rows are dirty).
  // False when no surface could be made (the size is zero or too large).
  bool prepare(Size pointSize, double scale);
  void release();

  cairo_surface_t* surface() const { return surface_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  double scale() const { return scale_; }
  Size pointSize() const { return pointSize_; }
  bool isEmpty() const { return surface_ == nullptr; }

  // Rows whose pixels changed since the last upload, [top, bottom).
  void markDirty(int top, int bottom);
  void markAllDirty() { markDirty(0, pixelHeight_); }
  bool isDirty() const { return dirtyTop_ < dirtyBottom_; }
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void clearDirty();

  // Set by the compositor.
  uint32_t texture = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  // Counts the redraws, so what is made from the pixels (a shadow) knows when to be made again.
  uint64_t generation = 0;

 private:
  cairo_surface_t* surface_ = nullptr;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  double scale_ = 1;
  Size pointSize_;
  int dirtyTop_ = 0;
  int dirtyBottom_ = 0;
};

}  // namespace UI
