// A decoded video frame in main memory, as the media side hands it to the texture cache.
#pragma once

#include <cstdint>

namespace GL {

class VideoFrame {
 public:
  virtual ~VideoFrame() = default;
  virtual int DisplayWidth() const = 0;
  virtual int DisplayHeight() const = 0;
  virtual int BytesPerRow() const = 0;
  // Four bytes a pixel, top row first, in the memory order the frame was decoded to.
  virtual const uint8_t* Bytes() const = 0;
};

}  // namespace GL
