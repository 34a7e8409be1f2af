// An image in main memory of the GL ES 2 back end.
#include "Components/RenderEngine/EGL2/EGL2ResTextureCPU.h"

#include <cstring>

#include "Components/RenderEngine/EGL2/EGL2Formats.h"
#include "Components/RenderEngine/EGL2/EGL2ResTextureGPU.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Host/GL/GLFunctions.h"

namespace OrsaRender {

using Orsa::OrsaException;

// Keeps an image in a byte vector, lets callers write it through Lock or Update, and uploads it to
// a GPU texture with TransferTo. Lock hands out a pointer into the vector, which stays good until
// Release or a new Create replaces the storage. The state in settings_ gates only the upload; Lock
// and Update do not test it.
void EGL2ResTextureCPU::GetSettings(ResourceSettings& out) const { CopySettings(settings_, out); }

void EGL2ResTextureCPU::Create(const std::weak_ptr<IRender>& render, const TextureSettings& settings) {
  settings_ = settings;
  settings_.type = rtTextureCPU;
  settings_.render = render;
  memory_.assign(TextureByteSize(settings_.image), 0);
  // Reads as many bytes as the image takes, so the caller's data must be at least that long.
  // Without data the image stays zeroed.
  if (settings.initialData && !memory_.empty()) std::memcpy(memory_.data(), settings.initialData, memory_.size());
  settings_.initialData = nullptr;
}

void EGL2ResTextureCPU::CreateFromResource(const std::shared_ptr<IResTextureGPU>& texture) {
  // Takes over the texture's settings but not its pixels: the memory starts zeroed, and the
  // texture's own TransferTo fills it. The texture must not be null.
  texture->GetSettings(settings_);
  settings_.type = rtTextureCPU;
  settings_.initialData = nullptr;
  memory_.assign(TextureByteSize(settings_.image), 0);
}

LockedData EGL2ResTextureCPU::Lock() {
  settings_.state = rsLocked;
  // Release empties the vector, so a Lock after it allocates a fresh zeroed image instead of
  // handing out null.
  if (memory_.empty()) memory_.assign(TextureByteSize(settings_.image), 0);
  // The first member is the size of a row in bytes: 1920 texels of 4 bytes give 7680.
  return LockedData{BytesPerTexel(settings_.image.pixelFormat) * TexelWidth(settings_.image),
                    memory_.empty() ? nullptr : memory_.data()};
}

void EGL2ResTextureCPU::Unlock() { settings_.state = rsReady; }

void EGL2ResTextureCPU::Update(const void* source, int32_t length, uint32_t offset) {
  const size_t size = TextureByteSize(settings_.image);
  // Length 0 asks for the whole image, which passes the check below only at offset 0.
  const size_t count = length == 0 ? size : static_cast<size_t>(length);
  // Nothing is written outside the image.
  if (length < 0 || offset > size || count > size - offset) throw OrsaException{Orsa::ecInvalidArgument, 0};
  if (!source && count > 0) throw OrsaException{Orsa::ecInvalidArgument, 0};
  LockedData locked = Lock();
  if (count > 0) std::memcpy(static_cast<uint8_t*>(locked.data) + offset, source, count);
  Unlock();
}

void EGL2ResTextureCPU::TransferTo(const std::shared_ptr<IResource>& destination) {
  auto* gpu = dynamic_cast<EGL2ResTextureGPU*>(destination.get());
  // A destination of another kind is ignored without an error, as are images in the wrong state
  // below; only a mismatch in size or format throws.
  if (!gpu || destination->GetType() != rtTextureGPU) return;
  const ResourceState target = gpu->GetLifeState();
  if (target != rsReady && target != rsCreated) return;
  if (settings_.state != rsReady && settings_.state != rsCreated) return;
  // The upload covers this image; a smaller texture would be written past its end.
  if (TexelWidth(gpu->Settings().image) < TexelWidth(settings_.image) ||
      gpu->Settings().image.height < settings_.image.height ||
      TextureFormat(gpu->Settings().image.pixelFormat) != TextureFormat(settings_.image.pixelFormat)) {
    throw OrsaException{Orsa::ecInvalidArgument, 0};
  }
  settings_.state = rsTransferring;
  gpu->SetLifeState(rsTransferring);
  const GL::Functions& gl = GL::Api();
  // Leaves unit 0 active and, after the upload, without a texture, so a texture bound there
  // earlier must be bound again.
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, gpu->GetTextureName());
  // Writes from the texture's origin; when the texture is larger than this image, the texels
  // beyond it keep their old values.
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TexelWidth(settings_.image), settings_.image.height,
                   TextureFormat(settings_.image.pixelFormat), GL_UNSIGNED_BYTE, memory_.data());
  // Waits until GL has carried out the upload, so both objects are marked ready only once it is
  // done.
  gl.Finish();
  gl.BindTexture(GL_TEXTURE_2D, 0);
  gpu->SetContentID(contentID_);
  settings_.state = rsReady;
  gpu->SetLifeState(rsReady);
}

void EGL2ResTextureCPU::Release() {
  memory_.clear();
  // Clearing alone would keep the capacity; this asks the vector to give the memory back.
  memory_.shrink_to_fit();
  settings_.state = rsReleased;
}

bool EGL2ResTextureCPU::Matches(const Orsa::ImageSettings& image) const {
  return SameTextureShape(settings_.image, image);
}

void EGL2ResTextureCPU::SetImageAttributes(Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder,
                                           Orsa::RowOrder rowOrder, bool preMultiplied) {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  OrsaRender::SetImageAttributes(settings_.image, fieldMode, fieldOrder, rowOrder, preMultiplied);
}

}  // namespace OrsaRender
