// Picture memory, aligned for the pixel converters.
#include "Host/AV/VideoFrame.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace AV {

// Allocates picture memory on 64-byte boundaries with aligned_alloc, releases it with the matching
// free, and hands frames over as images.
void VideoFrame::Free::operator()(uint8_t* p) const { std::free(p); }

// Negative sizes become 0. Rows round up to 64 bytes: 100 pixels take 448, not 400.
VideoFrame::VideoFrame(int width, int height, bool clear)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), bytesPerRow_(((width_ * 4) + 63) / 64 * 64) {
  size_t size = DataSize();
  // aligned_alloc wants a multiple of the alignment, which the padded rows ensure.
  void* memory = std::aligned_alloc(64, size == 0 ? 64 : size);
  if (!memory) throw std::bad_alloc();
  if (clear) std::memset(memory, 0, size);
  data_.reset(static_cast<uint8_t*>(memory));
}

Graphics::Image ImageOfFrame(const VideoFrame& frame) {
  return Graphics::Image::FromPixels(frame.Width(), frame.Height(), frame.Data(), static_cast<size_t>(frame.BytesPerRow()));
}

}  // namespace AV
