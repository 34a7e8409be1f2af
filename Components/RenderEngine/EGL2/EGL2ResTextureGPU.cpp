// A GL texture of the GL ES 2 back end.
#include "Components/RenderEngine/EGL2/EGL2ResTextureGPU.h"

#include "Components/RenderEngine/EGL2/EGL2Formats.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Host/GL/GLFunctions.h"
#include "Platform/GL/PI_GL.h"

namespace OrsaRender {

using Orsa::OrsaException;

namespace {

// Video frames come through the texture cache of the GL ES 2 renderer that made the texture.
GL::TextureCache* TextureCacheOf(IRender* render) {
  // The cast of a null pointer gives null, so an expired renderer and one of another kind both end
  // up without a cache.
  auto* egl = dynamic_cast<RenderEGL2*>(render);
  return egl ? egl->GetTextureCache() : nullptr;
}

}  // namespace

EGL2ResTextureGPU::~EGL2ResTextureGPU() { ReleaseDroppedResource(*this, settings_.render); }

void EGL2ResTextureGPU::GetSettings(ResourceSettings& out) const { CopySettings(settings_, out); }

// Records the sampling that Create and SetPixelBuffer give the GL texture. The two must change
// together, or sampling_ no longer tells what GL uses.
void EGL2ResTextureGPU::SetCreationSampling() {
  sampling_ = TextureStateSettings();
  sampling_.minFilter = 0;
  sampling_.magFilter = 0;
  sampling_.wrapS = 2;
  sampling_.wrapT = 2;
  sampling_.maxAnisotropy = 1;
}

void EGL2ResTextureGPU::Create(const std::weak_ptr<IRender>& render, const ResourceSettings& settings) {
  const auto* record = dynamic_cast<const TextureSettings*>(&settings);
  if (!record) throw OrsaException{Orsa::ecInvalidArgument, 0};
  settings_ = *record;
  settings_.type = rtTextureGPU;
  settings_.render = render;
  SetCreationSampling();
  // A video texture gets no GL name or storage here; SetPixelBuffer supplies both with each frame,
  // and it accepts the created state set here.
  if (settings_.image.videoTexture) {
    settings_.state = rsCreated;
    return;
  }
  const GL::Functions& gl = GL::Api();
  gl.GenTextures(1, &name_);
  gl.BindTexture(GL_TEXTURE_2D, name_);
  // GL's default minification filter needs mipmaps, and only level 0 is filled here, so without
  // this the texture would be incomplete. Clamping is likewise required by GL ES 2 for sizes that
  // are not powers of two.
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const GLenum format = TextureFormat(settings_.image.pixelFormat);
  // GL ES 2 wants the internal format equal to the pixel format. Null data allocates the storage
  // with undefined contents.
  gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), TexelWidth(settings_.image), settings_.image.height, 0,
                format, GL_UNSIGNED_BYTE, settings_.initialData);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  // Without initial data the state stays as the caller's settings had it.
  if (settings_.initialData) settings_.state = rsReady;
  settings_.initialData = nullptr;  // the caller's pixels are not ours to keep
}

void EGL2ResTextureGPU::Bind(unsigned unit) {
  const ResourceState state = settings_.state;
  // A texture in use as a render target is refused, since sampling from it while drawing into it
  // gives undefined results.
  if (state != rsReady && state != rsCreated && state != rsBound) throw OrsaException{Orsa::ecWrongState, 0};
  settings_.state = rsBound;
  ++bindCount_;
  GL::Api().ActiveTexture(GL_TEXTURE0 + unit);
  GL::Api().BindTexture(GL_TEXTURE_2D, name_);
}

void EGL2ResTextureGPU::SetAsRenderTarget(unsigned attachment) {
  const ResourceState state = settings_.state;
  if (state != rsReady && state != rsCreated && state != rsRenderTarget) throw OrsaException{Orsa::ecWrongState, 0};
  settings_.state = rsRenderTarget;
  ++renderTargetCount_;
  // Attaches to the framebuffer bound at this moment, so the caller must have bound its
  // framebuffer object first.
  GL::Api().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachment, GL_TEXTURE_2D, name_, 0);
}

// The argument means an attachment for a render target and a texture unit for a bound texture. In
// other states the call does nothing, where a buffer would throw.
void EGL2ResTextureGPU::Unbind(unsigned unit) {
  if (settings_.state == rsRenderTarget) {
    GL::Api().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + unit, GL_TEXTURE_2D, 0, 0);
    if (renderTargetCount_-- == 1) settings_.state = rsReady;
  } else if (settings_.state == rsBound) {
    GL::Api().ActiveTexture(GL_TEXTURE0 + unit);
    GL::Api().BindTexture(GL_TEXTURE_2D, 0);
    if (bindCount_-- == 1) settings_.state = rsReady;
  }
}

int32_t EGL2ResTextureGPU::DecrementUseCount() {
  // Stops at 0, so surplus calls do not drive the count negative.
  if (useCount_ > 0) --useCount_;
  return useCount_;
}

void EGL2ResTextureGPU::Release() {
  if (settings_.state == rsBound || settings_.state == rsRenderTarget) {
    // Whichever use is active, its count becomes 1, so one Unbind is enough to end it.
    bindCount_ = renderTargetCount_ = 1;
    Unbind(0);
  }
  // The name of a video texture came from PI_CreateTextureFromBuffer and goes back through its
  // wrapper, so it is not deleted here.
  if (name_ != 0 && !videoTexture_) GL::Api().DeleteTextures(1, &name_);
  // The local pointer keeps the renderer, and with it the cache taken from it, alive through the
  // release below.
  auto render = settings_.render.lock();
  GL::TextureCache* cache = TextureCacheOf(render.get());
  if (videoTexture_) {
    if (cache) {
      PI_ReleaseTextureFromBuffer(cache, videoTexture_);
    } else {
      // With the renderer gone there is no cache to return the wrapper to, so the object is
      // deleted directly.
      delete videoTexture_;
    }
  }
  videoTexture_ = nullptr;
  name_ = 0;
  settings_.state = rsReleased;
}

void EGL2ResTextureGPU::TransferTo(const std::shared_ptr<IResource>& destination) {
  if (!destination || destination->GetType() != rtTextureCPU) throw OrsaException{Orsa::ecInvalidArgument, 0};
  auto* cpu = dynamic_cast<IResTextureCPU*>(destination.get());
  TextureSettings target;
  destination->GetSettings(target);
  // Read-back always writes four bytes a texel; a destination with fewer would overflow.
  if (!cpu || BytesPerTexel(target.image.pixelFormat) != 4) throw OrsaException{Orsa::ecInvalidArgument, 0};
  settings_.state = rsTransferring;
  destination->SetLifeState(rsTransferring);
  const GL::Functions& gl = GL::Api();
  // Uses the framebuffer bound by the caller, which must be a framebuffer object and not the
  // default one. The texture stays attached to it afterwards.
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
  const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // Both states are restored before the throw, or the two resources would stay stuck in transfer
    // and refuse further use.
    settings_.state = rsReady;
    destination->SetLifeState(rsReady);
    throw OrsaException{Orsa::ecIncompleteFramebuffer, static_cast<int32_t>(status)};
  }
  LockedData locked = cpu->Lock();
  // The destination's size sets the area read: 640 by 480 texels write 1228800 bytes. GL ES 2
  // accepts RGBA with unsigned bytes for normalized color buffers, whatever the texture's own
  // format.
  gl.ReadPixels(0, 0, TexelWidth(target.image), target.image.height, GL_RGBA, GL_UNSIGNED_BYTE, locked.data);
  gl.Finish();
  cpu->Unlock();
  cpu->SetContentID(contentID_);
  settings_.state = rsReady;
  destination->SetLifeState(rsReady);
}

bool EGL2ResTextureGPU::Matches(const Orsa::ImageSettings& image) const {
  return SameTextureShape(settings_.image, image);
}

void EGL2ResTextureGPU::SetImageAttributes(Orsa::FieldMode fieldMode, Orsa::FieldOrder fieldOrder,
                                           Orsa::RowOrder rowOrder, bool preMultiplied) {
  // Qualified to reach the free function, which this member's name hides.
  OrsaRender::SetImageAttributes(settings_.image, fieldMode, fieldOrder, rowOrder, preMultiplied);
}

bool EGL2ResTextureGPU::SetTextureData(const void* pixels) {
  if (settings_.state != rsReady && settings_.state != rsCreated) throw OrsaException{Orsa::ecWrongState, 0};
  const GL::Functions& gl = GL::Api();
  const GLenum format = TextureFormat(settings_.image.pixelFormat);
  gl.BindTexture(GL_TEXTURE_2D, name_);
  // Replaces the whole image, so the pixels must cover its full width and height. Storage must
  // already exist, because this call does not allocate any.
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TexelWidth(settings_.image), settings_.image.height, format,
                   GL_UNSIGNED_BYTE, pixels);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  settings_.state = rsReady;
  return true;
}

void EGL2ResTextureGPU::SetPixelBuffer(const GL::VideoFrame* frame) {
  // Held until the end of the call, so the renderer and its texture cache cannot go away in
  // between.
  auto render = settings_.render.lock();
  if ((settings_.state != rsReady && settings_.state != rsCreated) || !render) {
    throw OrsaException{Orsa::ecWrongState, 0};
  }
  if (!frame || !settings_.image.videoTexture) throw OrsaException{Orsa::ecInvalidArgument, 0};
  // The cache and GL calls below need this renderer's context, which may not be the current one
  // when a frame arrives.
  render->MakeCurrent();
  GL::TextureCache* cache = TextureCacheOf(render.get());
  // The previous frame's texture goes back before the next is made, and the fields are cleared so
  // that they do not name a released texture.
  PI_ReleaseTextureFromBuffer(cache, videoTexture_);
  videoTexture_ = nullptr;
  name_ = 0;
  videoTexture_ = PI_CreateTextureFromBuffer(cache, frame, &name_);
  const GL::Functions& gl = GL::Api();
  gl.BindTexture(GL_TEXTURE_2D, name_);
  // Each frame may bring a different GL texture with default sampling, so the parameters are set
  // again every time, not only at creation.
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  SetCreationSampling();
  settings_.state = rsReady;
}

}  // namespace OrsaRender
