// An image buffer of the render engine.
#include "Components/RenderEngine/OrsaBuffer.h"

#include <cstring>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace Orsa {

namespace {

// The implicit conversion gives the log calls one untyped pointer argument, whether they pass
// this, the host's pixels or a surface.
const void* Address(const void* object) { return object; }

}  // namespace

// The instance is held weakly, so a buffer the host keeps does not keep its instance alive. Each
// use has to lock the reference and cope with null. The buffer starts without textures;
// OrsaInstance adds them through SetNamedResource.
OrsaBuffer::OrsaBuffer(BufferType type, const std::shared_ptr<IInstanceInternal>& instance,
                       const ImageSettings& settings)
    : type_(type), instance_(instance), settings_(settings) {}

OrsaBuffer::~OrsaBuffer() {
  if (instance_.expired()) {
    Log(kLogError, "OrsaInstance::~OrsaBuffer() - no instance to return buffer to\n");
    return;
  }
  // ReturnNamedResource only reads resources_, so calling it while iterating does not disturb the
  // loop. The buffer's own references go when the map is destroyed.
  for (const auto& entry : resources_) ReturnNamedResource(entry.first);
}

bool OrsaBuffer::GetImageSettings(ImageSettings& out) const {
  out = settings_;
  return true;
}

// A btInput buffer has two planes, chosen by the flag. A btOutput buffer has one, so alpha makes
// no difference there.
std::shared_ptr<OrsaRender::IResource> OrsaBuffer::LockableResource(bool alpha) const {
  if (type_ == btInputApp) throw ecNotSupported;
  const char* name = nullptr;
  if (type_ == btInput) name = alpha ? "cpuInputAlpha" : "cpuInput";
  if (type_ == btOutput) name = "cpuOutput";
  if (!name) return nullptr;
  auto resource = GetNamedResource(name);
  // The check here lets Unlock cast the result by reference without a null test.
  if (!dynamic_cast<OrsaRender::IResTextureCPU*>(resource.get())) return nullptr;
  return resource;
}

// Empty data means there was no CPU texture, no renderer, or nothing the renderer could lock.
// Unlock finds the plane again from its own flag, so both calls must be given the same one.
OrsaRender::LockedData OrsaBuffer::Lock(bool lockAlpha) {
  Log(kLogBuffer, "OrsaBuffer(%X)::Lock(lockAlpha=%d)\n", Address(this), lockAlpha);
  auto resource = LockableResource(lockAlpha);
  auto render = Renderer();
  if (!resource || !render) return {};
  return render->LockResource(resource);
}

bool OrsaBuffer::Unlock(bool unlockAlpha) {
  Log(kLogBuffer, "OrsaBuffer(%X)::Unlock(unlockAlpha=%d)\n", Address(this), unlockAlpha);
  auto resource = LockableResource(unlockAlpha);
  if (!resource) return false;
  auto instance = instance_.lock();
  // A renderer is found only while the instance exists, and the reference taken above keeps it
  // alive, so instance is not null inside this branch.
  if (auto render = Renderer()) {
    render->UnlockResource(resource);
    // A new id tells the instance that the pixels changed and must be uploaded again.
    dynamic_cast<OrsaRender::IResTextureCPU&>(*resource).SetContentID(
        static_cast<int32_t>(instance->GetNewContentID()));
  }
  return true;
}

// Locks the plane, copies the bytes in and unlocks it, which also gives the plane a new content
// id. A null source or a buffer that is not btInput counts as success and changes nothing.
bool OrsaBuffer::UpdateBuffer(const void* source, int32_t length, uint32_t offset, bool updateAlpha) {
  Log(kLogBuffer, "OrsaBuffer(%X)::UpdateBufferr(%X, updateAlpha=%d)\n", Address(this), source, updateAlpha);
  if (type_ != btInput || !source) return true;
  OrsaRender::LockedData locked = Lock(updateAlpha);
  if (locked.data) {
    // The same flag just led Lock to this texture, so it is not null here.
    auto resource = LockableResource(updateAlpha);
    OrsaRender::TextureSettings texture;
    resource->GetSettings(texture);
    // The whole image of the locked plane: a separate alpha plane is smaller than the colour one.
    const size_t size = static_cast<size_t>(locked.pitch) * static_cast<size_t>(texture.image.height);
    // A length of 0 means the whole plane and therefore fits only with an offset of 0.
    const size_t count = length == 0 ? size : static_cast<size_t>(length);
    // Testing offset first keeps size - offset from wrapping, and no sum of offset and count can
    // overflow. With a pitch of 400 and a height of 100, size is 40000: offset 39000 takes 1000
    // bytes, while 1001 bytes throw.
    if (length < 0 || offset > size || count > size - offset) {
      // The plane must not stay locked when the exception leaves. The renderer is called directly,
      // not through Unlock, because the pixels are unchanged and need no new content id.
      if (auto render = Renderer()) render->UnlockResource(resource);
      throw OrsaException{ecInvalidArgument, 0};
    }
    std::memcpy(static_cast<uint8_t*>(locked.data) + offset, source, count);
  }
  Unlock(updateAlpha);
  return true;
}

// Only the pointer is stored, so the host's memory must stay valid while samples that use the
// buffer are rendered.
bool OrsaBuffer::SetAppBuffer(void* pixels, bool setAlpha) {
  Log(kLogBuffer, "OrsaBuffer(%X)::SetAppBuffer(%X, setAlpha=%d)\n", Address(this), Address(pixels), setAlpha);
  if (type_ != btInputApp) return false;
  void*& buffer = setAlpha ? alphaAppBuffer_ : colorAppBuffer_;
  int32_t& contentID = setAlpha ? alphaContentID_ : colorContentID_;
  buffer = pixels;
  // The id changes even when the same pointer is set again. That is how a host reports new pixels
  // at an old address, and OrsaInstance::InputStage then uploads them.
  if (auto instance = instance_.lock()) contentID = static_cast<int32_t>(instance->GetNewContentID());
  return true;
}

bool OrsaBuffer::CopyFromBuffer(const std::shared_ptr<IBuffer>& source, FieldMode fieldMode) {
  Log(kLogBuffer, "OrsaBuffer(%X)::CopyFromBuffer(from=%X)\n", Address(this), source);
  auto* from = dynamic_cast<OrsaBuffer*>(source.get());
  if (!from) return false;
  std::shared_ptr<OrsaRender::IResource> sourceResource;
  // The first texture found is kept, so the order of the pick calls is the order of preference.
  auto pick = [&](const char* name) {
    if (!sourceResource) sourceResource = from->GetNamedResource(name);
  };
  // The requested field comes first, then the other field, then the whole-frame names below. A
  // buffer with only gpuField1 therefore still serves fmSecondField.
  if (fieldMode == fmSecondField) {
    pick("gpuField2");
    pick("gpuField1");
  } else if (fieldMode == fmFirstField) {
    pick("gpuField1");
    pick("gpuField2");
  }
  for (const char* name :
       {"gpuDisplay", "gpuOutput", "gpuTexture", "gpuInput", "cpuOutput", "cpuTexture", "cpuInput"}) {
    pick(name);
  }
  // The destination prefers gpuOutput, whereas the source prefers gpuDisplay.
  std::shared_ptr<OrsaRender::IResource> destination;
  for (const char* name :
       {"gpuOutput", "gpuDisplay", "gpuTexture", "gpuInput", "cpuOutput", "cpuTexture", "cpuInput"}) {
    if (!destination) destination = GetNamedResource(name);
  }
  if (!sourceResource || !destination) return false;
  auto instance = instance_.lock();
  if (auto render = Renderer()) {
    render->TransferResource(sourceResource, destination);
    instance->DebugResource(kLogDumpCopyFrom, sourceResource, "Copy From", "");
    instance->DebugResource(kLogDumpCopyTo, destination, "Copy To", "");
  }
  return true;
}

const uint32_t* OrsaBuffer::GetDeviceInterface() {
  auto resource = GetNamedResource("gpuDisplay");
  if (!resource) resource = GetNamedResource("gpuOutput");
  auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(resource.get());
  const uint32_t* surface = texture ? texture->GetSurface() : nullptr;
  Log(kLogBuffer, "OrsaBuffer(%X)::GetDeviceInterface(), resource %X, returning surface %X\n", Address(this), resource,
      Address(surface));
  Log(kLogSurfaces, "(%X)   GetDeviceInterface for buffer %X, resource=%X, surface=%X\n", instance_.lock(),
      Address(this), resource, Address(surface));
  return surface;
}

void OrsaBuffer::SetImageBuffer(const GL::VideoFrame* frame) {
  // Without a "gpuInput" texture there is nothing to hand the frame to.
  auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(GetNamedResource("gpuInput").get());
  if (texture) texture->SetPixelBuffer(frame);
}

std::shared_ptr<OrsaRender::IResource> OrsaBuffer::GetNamedResource(const std::string& name) const {
  auto found = resources_.find(name);
  return found == resources_.end() ? nullptr : found->second;
}

void OrsaBuffer::SetNamedResource(const std::string& name, const std::shared_ptr<OrsaRender::IResource>& resource) {
  Log(kLogBuffer, "OrsaBuffer(%X)::SetNamedResource(%s) resource is (%X)\n", Address(this), name, resource);
  auto found = resources_.find(name);
  if (found != resources_.end() && found->second) {
    Log(kLogBuffer, "OrsaBuffer(%X)::SetNamedResource(%s) WARNING - already has resource (%X)\n", Address(this), name,
        found->second);
    Log(kLogWarning, "OrsaBuffer(%X)::SetNamedResource(%s) WARNING - already has resource (%X)\n", Address(this), name,
        found->second);
    // Without this the old texture would be dropped without reaching its pool, and the instance's
    // in-use count would stay too high. Setting the texture already stored here would pool it
    // while it is still held, so OrsaInstance::TargetStage compares first.
    ReturnNamedResource(name);
  }
  resources_[name] = resource;
}

std::shared_ptr<OrsaRender::IRender> OrsaBuffer::Renderer() const {
  auto instance = instance_.lock();
  return instance ? instance->GetRender() : nullptr;
}

// Leaves the map entry in place: the destructor drops the whole map afterwards, and
// SetNamedResource overwrites the entry. A name with no pool (a negative index) returns nothing.
void OrsaBuffer::ReturnNamedResource(const std::string& name) {
  auto instance = instance_.lock();
  auto resource = GetNamedResource(name);
  const int32_t pool = PoolForResourceName(name);
  if (!instance || !resource || pool < 0) return;
  instance->ReturnBufferResource("fromOrsaBuffer", static_cast<BufferResourceType>(pool), resource);
}

}  // namespace Orsa
