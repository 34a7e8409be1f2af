// Backing store surfaces and their dirty rows.
#include "Host/UI/BackingStore.h"

#include <algorithm>
#include <cmath>

#include "Host/UI/Compositor.h"

namespace UI {

// Keeps a Cairo surface sized in whole pixels and one span of dirty rows that says what must be
// uploaded again. prepare replaces the surface only when the pixel size changes; markDirty then
// widens the span and clearDirty empties it. Destruction runs through release, which hands the
// texture to the compositor.
BackingStore::~BackingStore() { release(); }

void BackingStore::release() {
  if (texture) Compositor::releaseTexture(texture);
  texture = 0;
  textureWidth = textureHeight = 0;
  if (surface_) cairo_surface_destroy(surface_);
  surface_ = nullptr;
  pixelWidth_ = pixelHeight_ = 0;
  clearDirty();
}

bool BackingStore::prepare(Size pointSize, double scale) {
  // The 1e-9 absorbs rounding noise: 200.0000000001 gives 200 pixels, while 200.5 still gives 201.
  const int width = int(std::ceil(pointSize.width * scale - 1e-9));
  const int height = int(std::ceil(pointSize.height * scale - 1e-9));
  pointSize_ = pointSize;
  scale_ = scale;
  if (width == pixelWidth_ && height == pixelHeight_ && surface_) return true;
  const uint32_t keptTexture = texture;
  // Zeroed so that release does not hand the name back.
  texture = 0;
  release();
  texture = keptTexture;  // the compositor makes it anew at the new size
  if (width <= 0 || height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  surface_ = surface;
  pixelWidth_ = width;
  pixelHeight_ = height;
  markAllDirty();
  ++generation;
  return true;
}

void BackingStore::markDirty(int top, int bottom) {
  top = std::clamp(top, 0, pixelHeight_);
  bottom = std::clamp(bottom, 0, pixelHeight_);
  if (top >= bottom) return;
  if (!isDirty()) {
    dirtyTop_ = top;
    dirtyBottom_ = bottom;
  } else {
    // One span covers everything: rows 0-10 and 90-100 become 0-100.
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
  }
}

void BackingStore::clearDirty() { dirtyTop_ = dirtyBottom_ = 0; }

}  // namespace UI
