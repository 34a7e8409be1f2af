// An image buffer of the render engine: one picture crossing between the host and the engine, an
// input the host fills, a picture between nodes, or an output the host reads back or shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/IResource.h"
#include "Components/RenderEngine/ImageSettings.h"

// Decoded video frames pass through the engine to its back end, which alone looks inside.
namespace GL {
class VideoFrame;
}

namespace Orsa {

enum BufferType : int32_t {
  btInput = 0,         // filled through the engine's CPU memory, or with a decoded video frame
  btInputApp = 1,      // pixels in memory the host owns
  btIntermediate = 2,  // a picture between nodes
  btOutput = 3,        // read back or displayed by the host
};

class IBuffer {
 public:
  virtual void SetUserData(void* data, int32_t index) = 0;
  virtual void* GetUserData(int32_t index) const = 0;
  virtual BufferType GetBufferType() const = 0;
  virtual bool GetImageSettings(ImageSettings& out) const = 0;
  // The CPU memory of an input ("cpuInput", or "cpuInputAlpha") or output ("cpuOutput") buffer;
  // pitch 0 and null when there is none. An app buffer throws the bare ExceptionCode 5.
  virtual OrsaRender::LockedData Lock(bool lockAlpha) = 0;
  // Ends the lock and stamps the pixels with a new content id.
  virtual bool Unlock(bool unlockAlpha) = 0;
  // Copies into an input buffer's CPU memory at offset; length 0 copies a whole image. A copy that
  // would not fit throws OrsaException code 0.
  virtual bool UpdateBuffer(const void* source, int32_t length, uint32_t offset, bool updateAlpha) = 0;
  // Only for btInputApp; the host keeps the memory alive while the buffer can be rendered.
  virtual bool SetAppBuffer(void* pixels, bool setAlpha) = 0;
  virtual void* GetAppBuffer(bool alpha) const = 0;
  virtual int32_t GetContentID(bool alpha) const = 0;
  virtual bool CopyFromBuffer(const std::shared_ptr<IBuffer>& source, FieldMode fieldMode) = 0;
  // The displayable surface: the GL texture name of "gpuDisplay", else of "gpuOutput".
  virtual const uint32_t* GetDeviceInterface() = 0;
  // Turns a decoded video frame into the "gpuInput" texture without a copy.
  virtual void SetImageBuffer(const GL::VideoFrame* frame) = 0;
  virtual std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string& name) const = 0;
  virtual ~IBuffer() = default;
};

}  // namespace Orsa
