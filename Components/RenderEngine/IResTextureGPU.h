// A GPU texture: sampled, drawn into as a render target, or fed with decoded video frames.
#pragma once

#include <cstdint>

#include "Components/RenderEngine/IResourceGPU.h"
#include "Components/RenderEngine/ImageSettings.h"

// Decoded video frames pass through the engine to its back end, which alone looks inside.
namespace GL {
class VideoFrame;
}

namespace OrsaRender {

class IResTextureGPU : public IResourceGPU {
 public:
  virtual const uint32_t* GetSurface() const = 0;
  virtual uint32_t GetTextureName() const = 0;
  virtual int32_t IncrementUseCount() = 0;
  virtual int32_t DecrementUseCount() = 0;
  virtual void SetContentID(int32_t id) = 0;
  virtual int32_t GetContentID() const = 0;
  // Same width, height, pixel format and video-frame flag.
  virtual bool Matches(const Orsa::ImageSettings& image) const = 0;
  virtual void SetClearAllowed(bool allowed) = 0;
  virtual bool IsClearAllowed() const = 0;
  virtual void SetPersistent(bool persistent) = 0;
  virtual bool IsPersistent() const = 0;
  virtual void SetImageAttributes(Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder, Orsa::RowOrder rowOrder,
                                  bool preMultiplied) = 0;
  virtual bool SetTextureData(const void* pixels) = 0;
  virtual void SetPixelBuffer(const GL::VideoFrame* frame) = 0;
};

}  // namespace OrsaRender
