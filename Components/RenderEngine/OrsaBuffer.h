// An image buffer: its format and type, host data slots, host-owned pixels with their content ids,
// and the textures the instance stored in it by name, which go back to the instance's pools when
// the buffer goes or a name is given a new texture.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/IRender.h"
#include "Components/RenderEngine/UserDataSlots.h"

namespace Orsa {

class IInstanceInternal;

class OrsaBuffer : public IBuffer {
 public:
  OrsaBuffer(BufferType type, const std::shared_ptr<IInstanceInternal>& instance, const ImageSettings& settings);
  ~OrsaBuffer() override;
  OrsaBuffer(const OrsaBuffer&) = delete;
  OrsaBuffer& operator=(const OrsaBuffer&) = delete;

  void SetUserData(void* data, int32_t index) override { userData_.Set(data, index); }
  void* GetUserData(int32_t index) const override { return userData_.Get(index); }
  BufferType GetBufferType() const override { return type_; }
  bool GetImageSettings(ImageSettings& out) const override;
  OrsaRender::LockedData Lock(bool lockAlpha) override;
  bool Unlock(bool unlockAlpha) override;
  bool UpdateBuffer(const void* source, int32_t length, uint32_t offset, bool updateAlpha) override;
  bool SetAppBuffer(void* pixels, bool setAlpha) override;
  void* GetAppBuffer(bool alpha) const override { return alpha ? alphaAppBuffer_ : colorAppBuffer_; }
  int32_t GetContentID(bool alpha) const override { return alpha ? alphaContentID_ : colorContentID_; }
  bool CopyFromBuffer(const std::shared_ptr<IBuffer>& source, FieldMode fieldMode) override;
  const uint32_t* GetDeviceInterface() override;
  void SetImageBuffer(const GL::VideoFrame* frame) override;
  std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string& name) const override;

  // A texture already under the name goes back to its pool first.
  void SetNamedResource(const std::string& name, const std::shared_ptr<OrsaRender::IResource>& resource);

 private:
  // The CPU texture that Lock and Unlock work on; null for intermediates and absent textures.
  std::shared_ptr<OrsaRender::IResource> LockableResource(bool alpha) const;
  // The instance's renderer; null once the instance is gone or shut down.
  std::shared_ptr<OrsaRender::IRender> Renderer() const;
  void ReturnNamedResource(const std::string& name);

  UserDataSlots userData_;
  BufferType type_;
  std::weak_ptr<IInstanceInternal> instance_;
  ImageSettings settings_;
  std::map<std::string, std::shared_ptr<OrsaRender::IResource>> resources_;
  void* colorAppBuffer_ = nullptr;
  int32_t colorContentID_ = 0;
  void* alphaAppBuffer_ = nullptr;
  int32_t alphaContentID_ = 0;
};

}  // namespace Orsa
