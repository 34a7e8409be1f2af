// One picture in memory: premultiplied BGRA, 8 bits a channel, top row first, with its time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Host/AV/Time.h"
#include "Host/Graphics/Image.h"

namespace AV {

class VideoFrame {
 public:
  // A transparent black picture; rows are padded to 64 bytes. `clear` false leaves the memory as
  // it comes, for pictures that are about to be overwritten whole.
  VideoFrame(int width, int height, bool clear = true);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BytesPerRow() const { return bytesPerRow_; }
  size_t DataSize() const { return static_cast<size_t>(bytesPerRow_) * height_; }
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  uint8_t* Row(int y) { return data_.get() + static_cast<size_t>(y) * bytesPerRow_; }
  const uint8_t* Row(int y) const { return data_.get() + static_cast<size_t>(y) * bytesPerRow_; }

  Time presentationTime;
  Time duration;

 private:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  int width_;
  int height_;
  int bytesPerRow_;
  std::unique_ptr<uint8_t[], Free> data_;
};

// The frame's pixels as an image (a copy).
Graphics::Image ImageOfFrame(const VideoFrame& frame);

}  // namespace AV
