// The OpenGL ES 2 renderer.
#include "Components/RenderEngine/EGL2/RenderEGL2.h"

#include <atomic>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/EGL2/EGL2Formats.h"
#include "Components/RenderEngine/EGL2/EGL2ResBufferGPU.h"
#include "Components/RenderEngine/EGL2/EGL2ResShaderGPU.h"
#include "Components/RenderEngine/EGL2/EGL2ResTextureCPU.h"
#include "Components/RenderEngine/EGL2/EGL2ResTextureGPU.h"
#include "Components/RenderEngine/EGL2/EGL2States.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/ShaderSettings.h"
#include "Host/GL/GLFunctions.h"

namespace OrsaRender {

using Orsa::OrsaException;

namespace {

// Drives one GL context from creation to presentation and keeps track of the resources made for
// it. Initialize has to succeed first: it opens the context, builds the framebuffer for
// display-sized targets and prepares the quad that Present draws with. Created resources are
// listed by weak pointers, so callers own them, while the lists let Shutdown release whatever is
// still alive before the context goes. SetResource, SetState and SetRenderTarget record what is
// current, and the draw, clear and state calls rely on those records. The counter below spans all
// renderers and starts and stops the shared log clock.
std::atomic<int32_t> liveRenderers{0};

// The triangles 0-2-3 and 0-1-2 share the diagonal from corner 0 to corner 2, and both run
// counter-clockwise in the quad's own plane.
const uint8_t kQuadIndices[6] = {0, 2, 3, 0, 1, 2};
const float kQuadPositions[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
// Listed in the same corner order as the positions. Each coordinate is the position plus 0.5, so
// corner 1 at (0.5, -0.5) samples (1, 0).
const float kQuadTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

// Position stands to the left of the matrix, so each output component is its dot product with one
// matrix column; swapping the operands would transpose the transform.
const char* const kQuadVertexShader =
    "uniform mat4 ModelViewProjection;\n"
    "attribute vec4 Position;\n"
    "attribute vec2 TexCoord0;\n"
    "varying vec2 OutTexCoord0;\n"
    "void main() {\n"
    "  OutTexCoord0 = TexCoord0;\n"
    "  gl_Position = Position * ModelViewProjection;\n"
    "}\n";

// A sampler uniform starts at 0 when a program is linked, and 0 is the unit on which Present binds
// its texture.
const char* const kQuadPixelShader =
    "precision mediump float;\n"
    "uniform sampler2D tex;\n"
    "varying vec2 OutTexCoord0;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(tex, OutTexCoord0.st);\n"
    "}\n";

// Empties the matching entry in place instead of erasing it, so the indices of other entries hold
// and a loop already running over the list stays valid. The done flag carries over from call to
// call, so the lists after the match are not searched.
template <class T>
void ForgetEntry(std::vector<std::weak_ptr<T>>& list, const IResource* object, bool& done) {
  if (done) return;
  for (auto& entry : list) {
    auto live = entry.lock();
    if (live && static_cast<const IResource*>(live.get()) == object) {
      entry.reset();
      done = true;
      return;
    }
  }
}

// Returns a strong reference, which keeps the object alive while the caller works on it. An object
// whose last shared reference has gone is not found, because its entry no longer locks.
template <class T>
std::shared_ptr<IResource> FindEntry(const std::vector<std::weak_ptr<T>>& list, const IResource* object) {
  for (const auto& entry : list) {
    auto live = entry.lock();
    if (live && static_cast<const IResource*>(live.get()) == object) return live;
  }
  return nullptr;
}

// Keeps the order of the surviving entries but moves them down, so an index taken earlier may then
// name another resource.
template <class T>
void Compact(std::vector<std::weak_ptr<T>>& list) {
  std::vector<std::weak_ptr<T>> kept;
  for (auto& entry : list) {
    if (!entry.expired()) kept.push_back(entry);
  }
  list.swap(kept);
}

}  // namespace

// Prefers release through the owning renderer, which also empties the list entry. The state is
// checked again because the owner may be gone, or may not find a resource whose last shared
// reference has already been dropped; then the resource is released directly.
void ReleaseDroppedResource(IResource& resource, const std::weak_ptr<IRender>& render) {
  if (resource.GetLifeState() == rsReleased) return;
  if (auto owner = render.lock()) owner->ReleaseResourceByPointer(&resource);
  if (resource.GetLifeState() != rsReleased) resource.Release();
}

RenderEGL2::RenderEGL2() {
  // The old count is tested, so only the renderer that raises it from 0 to 1 starts the clock.
  if (liveRenderers++ == 0) Orsa::StartLogClock();
}

RenderEGL2::~RenderEGL2() {
  if (initialized_) Shutdown();
  // The new count is tested here, so the clock runs until the last renderer has gone, and Shutdown
  // comes before that.
  if (--liveRenderers == 0) Orsa::StopLogClock();
}

int32_t RenderEGL2::GetLiveCount() { return liveRenderers; }

// The factory hands out a new renderer on each call, and that renderer still needs Initialize
// before it can draw.
void InstallRenderEGL2() {
  Orsa::OrsaEngine::AddRenderFactory("RenderEGL2", [] { return std::shared_ptr<IRender>(std::make_shared<RenderEGL2>()); });
}

// Calling it again shuts the old context down first. It returns false when no context could be
// made; on success, settings receives the values in use.
bool RenderEGL2::Initialize(const std::weak_ptr<IRender>& self, DisplaySettings& settings) {
  if (initialized_) Shutdown();
  self_ = self;
  display_ = settings;
  // With no view to measure, the display size becomes the view size, which SetRenderTarget uses
  // for the viewport of the view.
  if (!display_.view) {
    viewWidth_ = display_.width;
    viewHeight_ = display_.height;
  }
  // Shutdown sets the framebuffer name back to 0, so a later Initialize makes a new context here.
  if (viewFramebuffer_ == 0) {
    context_ = PI_GL_CreateContext(display_.view, viewWidth_, viewHeight_, viewFramebuffer_, viewRenderbuffer_);
  }
  // The renderer draws with GL ES 2 only: without a context there is nothing to draw with.
  if (!context_) return false;
  const GL::Functions& gl = GL::Api();
  CreateFramebufferSet(kSetDisplay, static_cast<uint32_t>(display_.width), static_cast<uint32_t>(display_.height),
                       display_.depthStencil);
  // A nonzero sample count is a request; the number GL reports replaces it and reaches the caller
  // through settings.
  if (display_.sampleCount != 0) {
    GLint samples = 0;
    gl.GetIntegerv(GL_SAMPLES, &samples);
    display_.sampleCount = samples;
  }
  // Node targets start transparent, so layers cleared and composited hide nothing below them.
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.ClearStencil(0);
  CreateQuad();
  // The height must not be 0. A 1920 by 1080 display with an aspect of 1 gives about 1.778.
  const double aspect = static_cast<double>(display_.width) * display_.aspect / static_cast<double>(display_.height);
  const double k = 72.79404685324039;
  Orsa::Matrix scale;
  // The quad is one unit wide and high, so these scales are its final size: at 1.778 it becomes
  // about 129.4 wide and 72.8 high.
  scale.m[0] = static_cast<float>(aspect * k);
  scale.m[5] = static_cast<float>(k);
  Orsa::Matrix move;
  move.m[11] = -100.0f;
  Orsa::Matrix projection;
  projection.SetProjection(40, static_cast<float>(aspect), 0.1, 4000, 0, 0);
  // Computed once from the display settings and kept for DrawFullScreenQuad; WindowResize does not
  // change it.
  quadTransform_ = scale.Multiply(move.Multiply(Orsa::Matrix())).Multiply(projection);
  settings = display_;
  MakeCurrent();
  if (PI_GL_HasTextureCache()) textureCache_ = PI_GL_CreateTextureCache();
  initialized_ = true;
  return true;
}

// The resource lists hold weak pointers only, so the quad members assigned here are what keeps
// these buffers, the state and the shader alive. It needs the context, because the resources are
// made for GL.
void RenderEGL2::CreateQuad() {
  auto buffer = [this](BufferKind kind, ElementFormat format, uint32_t count, const void* data) {
    BufferSettings settings;
    settings.bufferKind = kind;
    settings.elementFormat = format;
    settings.elementCount = count;
    settings.initialData = data;
    return CreateResourceGPU(settings);
  };
  // Counts are in elements, not floats: the 8 floats make 4 pairs, one for each corner.
  quadPositions_ = buffer(bkPosition, efFloat2, 4, kQuadPositions);
  quadIndices_ = buffer(bkIndex, efUByte1, 6, kQuadIndices);
  quadTexCoords_ = buffer(bkTexCoord, efFloat2, 4, kQuadTexCoords);
  TextureStateSettings sampling;
  // Code 1 is linear filtering without mipmaps, so a texture with a single level can be sampled;
  // wrap code 2 clamps to the edge.
  sampling.minFilter = 1;
  sampling.magFilter = 1;
  sampling.wrapS = 2;
  sampling.wrapT = 2;
  sampling.maxAnisotropy = 1;
  quadTextureState_ = CreateState(sampling);
  quadShader_ = CreateResourceGPU(ShaderSettings(ruStatic, kQuadVertexShader, kQuadPixelShader));
}

// Gives the set a framebuffer of the wanted size, with a depth and stencil buffer on request.
// Targets of other sizes share kSetOther, which is kept while the size repeats and rebuilt when it
// changes, so alternating between two sizes rebuilds it at every switch.
void RenderEGL2::CreateFramebufferSet(int set, uint32_t width, uint32_t height, bool depth) {
  FramebufferSet& target = sets_[set];
  const GL::Functions& gl = GL::Api();
  if (set == kSetOther && target.framebuffer != 0xFFFFFFFF && target.width == width && target.height == height) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    return;
  }
  // The old names go first, since generating new ones overwrites them and they could no longer be
  // deleted.
  DeleteFramebufferSet(set);
  target.width = width;
  target.height = height;
  gl.GenFramebuffers(1, &target.framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  if (depth) {
    gl.GenRenderbuffers(1, &target.depthStencil);
    gl.BindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, static_cast<GLsizei>(width),
                           static_cast<GLsizei>(height));
    // One packed buffer holds 24 depth bits and 8 stencil bits. It is attached twice because core
    // ES 2 has no combined attachment point.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depthStencil);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthStencil);
  }
  // No color texture is attached yet, so completeness is not checked here but in SetRenderTarget,
  // after the texture has been attached.
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderEGL2::DeleteFramebufferSet(int set) {
  FramebufferSet& target = sets_[set];
  const GL::Functions& gl = GL::Api();
  // Neither 0 nor 0xFFFFFFFF stands for a renderbuffer made here, so only other names are passed
  // to GL.
  for (uint32_t* name : {&target.depthStencil, &target.extra[0], &target.extra[1]}) {
    if (*name != 0 && *name != 0xFFFFFFFF) gl.DeleteRenderbuffers(1, name);
    *name = 0;
  }
  if (target.framebuffer != 0 && target.framebuffer != 0xFFFFFFFF) gl.DeleteFramebuffers(1, &target.framebuffer);
  target.framebuffer = 0;
}

// Works from the outside in: resources first, then the texture cache and the framebuffers, and the
// context last, because GL objects can only be deleted while their context is current. Calling it
// without a prior Initialize does nothing and returns true.
bool RenderEGL2::Shutdown() {
  if (!initialized_) return true;
  MakeCurrent();
  for (auto& entry : gpuResources_) {
    // Resources that callers have already dropped no longer lock and are passed over; those still
    // held are released but stay in the callers' hands.
    if (auto live = entry.lock()) live->Release();
  }
  for (auto& entry : states_) {
    if (auto live = entry.lock()) live->Release();
  }
  for (auto& entry : cpuResources_) {
    if (auto live = entry.lock()) live->Release();
  }
  gpuResources_.clear();
  states_.clear();
  cpuResources_.clear();
  if (textureCache_) PI_GL_ReleaseObject(textureCache_);
  textureCache_ = nullptr;
  for (int set = 0; set < 3; ++set) {
    // Unbound first, so that no set is deleted while it is the current framebuffer.
    GL::Api().BindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFramebufferSet(set);
  }
  PI_GL_DestroyContext(context_, viewFramebuffer_, viewRenderbuffer_);
  context_ = nullptr;
  viewFramebuffer_ = 0;
  viewRenderbuffer_ = 0;
  // These are strong references and would otherwise keep released resources alive beyond the
  // context.
  currentIndexBuffer_.reset();
  currentShader_.reset();
  currentRenderTarget_.reset();
  initialized_ = false;
  return true;
}

void RenderEGL2::RemoveExpiredResources() {
  Compact(gpuResources_);
  Compact(states_);
  Compact(cpuResources_);
}

// The caller must keep the returned pointer, since the list alone does not hold the resource. A
// type that is not a GPU texture, buffer or shader throws.
std::shared_ptr<IResourceGPU> RenderEGL2::CreateResourceGPU(const ResourceSettings& settings) {
  std::shared_ptr<IResourceGPU> resource;
  switch (settings.type) {
    case rtTextureGPU: resource = std::make_shared<EGL2ResTextureGPU>(); break;
    case rtBufferGPU: resource = std::make_shared<EGL2ResBufferGPU>(); break;
    case rtShaderGPU: resource = std::make_shared<EGL2ResShaderGPU>(); break;
    default: throw OrsaException{Orsa::ecInvalidArgument, 0};
  }
  resource->Create(self_, settings);
  // Listed only after Create has returned, so a resource whose creation throws leaves no entry.
  gpuResources_.push_back(resource);
  return resource;
}

// Fills in the record without touching GL; the calls are issued when SetState applies it.
std::shared_ptr<IState> RenderEGL2::CreateState(const ResourceSettings& settings) {
  std::shared_ptr<IState> state;
  switch (settings.type) {
    case rtStateRaster: state = std::make_shared<EGL2StateRaster>(); break;
    case rtStateDepth: state = std::make_shared<EGL2StateDepth>(); break;
    case rtStateStencil: state = std::make_shared<EGL2StateStencil>(); break;
    case rtStateBlend: state = std::make_shared<EGL2StateBlend>(); break;
    case rtStateTexture: state = std::make_shared<EGL2StateTexture>(); break;
    default: throw OrsaException{Orsa::ecInvalidArgument, 0};
  }
  state->SetSettings(settings);
  states_.push_back(state);
  return state;
}

std::shared_ptr<IResTextureCPU> RenderEGL2::CreateResourceCPU(const std::shared_ptr<IResource>& texture) {
  auto gpu = std::dynamic_pointer_cast<IResTextureGPU>(texture);
  // A null texture fails the cast and throws here, before GetType could be called on it.
  if (!gpu || texture->GetType() != rtTextureGPU) throw OrsaException{Orsa::ecInvalidArgument, 0};
  auto cpu = std::make_shared<EGL2ResTextureCPU>();
  cpu->CreateFromResource(gpu);
  cpuResources_.push_back(cpu);
  return cpu;
}

std::shared_ptr<IResTextureCPU> RenderEGL2::CreateResourceCPUFromSettings(const TextureSettings& settings) {
  if (settings.type > rtTextureCPU) throw OrsaException{Orsa::ecInvalidArgument, 0};
  auto cpu = std::make_shared<EGL2ResTextureCPU>();
  cpu->Create(self_, settings);
  cpuResources_.push_back(cpu);
  return cpu;
}

// Releases the resource even if no list knows it, then empties its entry. Other holders keep a
// valid object whose GL side has been released.
void RenderEGL2::ReleaseResource(const std::shared_ptr<IResource>& resource) {
  if (!resource) return;
  resource->Release();
  bool done = false;
  ForgetEntry(gpuResources_, resource.get(), done);
  ForgetEntry(states_, resource.get(), done);
  ForgetEntry(cpuResources_, resource.get(), done);
}

// Serves callers that have only a raw pointer. Nothing happens unless a list still holds a live
// entry for it, which also supplies the shared pointer that ReleaseResource needs.
void RenderEGL2::ReleaseResourceByPointer(IResource* resource) {
  if (!resource) return;
  std::shared_ptr<IResource> live = FindEntry(gpuResources_, resource);
  if (!live) live = FindEntry(states_, resource);
  if (!live) live = FindEntry(cpuResources_, resource);
  if (live) ReleaseResource(live);
}

// Buffers and CPU resources can be locked. A null resource gives an empty result, while anything
// else, such as a GPU texture, throws.
LockedData RenderEGL2::LockResource(const std::shared_ptr<IResource>& resource) {
  if (!resource) return LockedData{};
  if (auto* buffer = dynamic_cast<IResBufferGPU*>(resource.get())) return buffer->Lock();
  if (auto* cpu = dynamic_cast<IResourceCPU*>(resource.get())) return cpu->Lock();
  throw OrsaException{Orsa::ecInvalidArgument, 0};
}

void RenderEGL2::UnlockResource(const std::shared_ptr<IResource>& resource) {
  if (!resource) return;
  if (auto* buffer = dynamic_cast<IResBufferGPU*>(resource.get())) return buffer->Unlock();
  if (auto* cpu = dynamic_cast<IResourceCPU*>(resource.get())) return cpu->Unlock();
  throw OrsaException{Orsa::ecInvalidArgument, 0};
}

// Unlike locking, an unsupported type is ignored here, and the result of SetTextureData is not
// passed on.
void RenderEGL2::UpdateResource(const void* data, const std::shared_ptr<IResource>& resource) {
  if (!resource) return;
  if (auto* buffer = dynamic_cast<IResBufferGPU*>(resource.get())) return buffer->Update(data, 0, 0);
  if (auto* cpu = dynamic_cast<IResourceCPU*>(resource.get())) return cpu->Update(data, 0, 0);
  if (auto* texture = dynamic_cast<IResTextureGPU*>(resource.get())) texture->SetTextureData(data);
}

void RenderEGL2::TransferResource(const std::shared_ptr<IResource>& from, const std::shared_ptr<IResource>& to) {
  if (!from || !to) return;
  if (auto* texture = dynamic_cast<EGL2ResTextureGPU*>(from.get())) {
    // The read-back framebuffer has no depth buffer, so one made for one size serves every size.
    if (sets_[kSetReadBack].framebuffer == 0xFFFFFFFF) {
      const Orsa::ImageSettings& image = texture->Settings().image;
      CreateFramebufferSet(kSetReadBack, static_cast<uint32_t>(TexelWidth(image)), static_cast<uint32_t>(image.height),
                           false);
    }
    // The source texture is read through this framebuffer, so it is bound before TransferTo; this
    // method binds no earlier framebuffer again.
    GL::Api().BindFramebuffer(GL_FRAMEBUFFER, sets_[kSetReadBack].framebuffer);
  }
  from->TransferTo(to);
}

// Binds and then records by kind: the index buffer for DrawIndexed, the shader for the quad's
// uniform, and the texture of each unit for SetState. Position and texture coordinate buffers are
// bound but not recorded. Null or a resource that is not on the GPU is ignored.
void RenderEGL2::SetResource(const std::shared_ptr<IResource>& resource, unsigned unit) {
  auto* gpu = dynamic_cast<IResourceGPU*>(resource.get());
  if (!gpu) return;
  gpu->Bind(unit);
  if (auto* buffer = dynamic_cast<EGL2ResBufferGPU*>(gpu)) {
    if (buffer->Settings().bufferKind == bkIndex) currentIndexBuffer_ = resource;
  } else if (resource->GetType() == rtShaderGPU) {
    currentShader_ = resource;
  } else if (unit < kUnits) {
    // Held weakly, so a texture dropped by its owner is not kept alive by having been bound.
    boundTextures_[unit] = std::dynamic_pointer_cast<EGL2ResTextureGPU>(resource);
  }
}

void RenderEGL2::UnsetResource(const std::shared_ptr<IResource>& resource, unsigned unit) {
  auto* gpu = dynamic_cast<IResourceGPU*>(resource.get());
  if (!gpu) return;
  // Read before Unbind, which may change the state; afterwards it could no longer be told that
  // this was a render target.
  const ResourceState noted = resource->GetLifeState();
  gpu->Unbind(unit);
  // Taking away a render target sends drawing back to the view.
  if (noted == rsRenderTarget) SetRenderTarget(nullptr, 0);
  if (auto* buffer = dynamic_cast<EGL2ResBufferGPU*>(gpu)) {
    if (buffer->Settings().bufferKind == bkIndex) currentIndexBuffer_.reset();
  } else if (resource->GetType() == rtShaderGPU) {
    currentShader_.reset();
  } else if (unit < kUnits && boundTextures_[unit].lock() == resource && resource->GetLifeState() != rsBound) {
    boundTextures_[unit].reset();
  }
}

// Null selects the view. Otherwise the texture's size picks the framebuffer: display size uses the
// set made by Initialize, any other size uses kSetOther.
void RenderEGL2::SetRenderTarget(const std::shared_ptr<IResource>& texture, unsigned attachment) {
  const GL::Functions& gl = GL::Api();
  if (!texture) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    MakeCurrent();
    PI_GL_SetDefaultRenderTarget(context_, viewFramebuffer_);
    gl.Viewport(0, 0, viewWidth_, viewHeight_);
    viewportWidth_ = static_cast<uint32_t>(viewWidth_);
    viewportHeight_ = static_cast<uint32_t>(viewHeight_);
    currentRenderTarget_.reset();
    return;
  }
  auto target = std::dynamic_pointer_cast<EGL2ResTextureGPU>(texture);
  if (!target || texture->GetType() != rtTextureGPU) throw OrsaException{Orsa::ecNotSupported, 0};
  const Orsa::ImageSettings& image = target->Settings().image;
  const uint32_t width = static_cast<uint32_t>(TexelWidth(image));
  const uint32_t height = static_cast<uint32_t>(image.height);
  if (width == static_cast<uint32_t>(display_.width) && height == static_cast<uint32_t>(display_.height)) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, sets_[kSetDisplay].framebuffer);
  } else {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    CreateFramebufferSet(kSetOther, width, height, display_.depthStencil);
    gl.BindFramebuffer(GL_FRAMEBUFFER, sets_[kSetOther].framebuffer);
  }
  // Attaching acts on the bound framebuffer, so the right set has to be bound by now.
  target->SetAsRenderTarget(attachment);
  const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    throw OrsaException{Orsa::ecIncompleteFramebuffer, static_cast<int32_t>(status)};
  }
  gl.Viewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  viewportWidth_ = width;
  viewportHeight_ = height;
  currentRenderTarget_ = target;
  // A clear asked for with the defer flag runs here, once the target is complete. The pending
  // flags are zeroed first, so it runs once, and it is dropped if this target does not allow
  // clearing.
  if (deferredClear_ != 0) {
    const unsigned pending = deferredClear_;
    deferredClear_ = 0;
    Clear(pending);
  }
}

void RenderEGL2::SetState(const std::shared_ptr<IState>& state, unsigned unit) {
  if (!state || unit >= kUnits) return;
  const ResourceType type = state->GetType();
  if (type < rtStateRaster || type > rtStateTexture) return;
  // Slots are found by type and unit, so the state types must stay consecutive from rtStateRaster
  // to rtStateTexture.
  std::shared_ptr<IState>& slot = currentStates_[type - rtStateRaster][unit];
  if (type == rtStateTexture) {
    // Sampling parameters belong to the texture object: compare with what the bound texture holds.
    auto* sampling = dynamic_cast<EGL2StateTexture*>(state.get());
    auto texture = boundTextures_[unit].lock();
    if (sampling && texture && texture->GetLifeState() == rsBound) {
      // The same state alone is not enough: if it was set for one texture and another is then
      // bound to the unit, the slot still matches but the second texture has not received the
      // parameters.
      const bool sameAsLast = slot == state && stateTextures_[unit].lock() == texture;
      if (!sameAsLast) {
        sampling->ApplyOver(&texture->Sampling(), unit);
        // Records what the texture now holds, so the next state set on it is compared with true
        // values.
        texture->Sampling() = sampling->Record();
      }
      stateTextures_[unit] = texture;
      slot = state;
      return;
    }
    // Without a known bound texture the slot's last state is the only basis for comparison.
    // Forgetting the texture keeps the next call from taking the shortcut above.
    stateTextures_[unit].reset();
  }
  state->Apply(slot, unit);
  slot = state;
}

// Draws with whatever index buffer SetResource recorded last and does nothing without one.
void RenderEGL2::DrawIndexed() {
  auto* buffer = dynamic_cast<EGL2ResBufferGPU*>(currentIndexBuffer_.get());
  if (!buffer) return;
  const BufferSettings& settings = buffer->Settings();
  // The null pointer is an offset of 0 into the bound index buffer. Byte indices are recognized by
  // their format; any other format is drawn as 16-bit.
  GL::Api().DrawElements(GL_TRIANGLES, static_cast<GLsizei>(settings.elementCount),
                         settings.elementFormat == efUByte1 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT, nullptr);
}

// Expects the caller to have set the shader, the texture and the texture coordinates. It replaces
// the current index buffer and leaves none set, so DrawIndexed needs its own buffer set again
// afterwards.
void RenderEGL2::DrawFullScreenQuad() {
  SetResource(quadPositions_, 0);
  SetResource(quadIndices_, 0);
  if (auto* shader = dynamic_cast<EGL2ResShaderGPU*>(currentShader_.get())) {
    shader->SetUniform("ModelViewProjection", Orsa::Value(quadTransform_));
  }
  // The count and the byte type must match kQuadIndices.
  GL::Api().DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, nullptr);
  UnsetResource(quadIndices_, 0);
  UnsetResource(quadPositions_, 0);
}

// Clears the current render target, or saves the flags for the next one. A current target that
// forbids clearing stops both, so nothing is saved either.
void RenderEGL2::Clear(unsigned flags) {
  if (currentRenderTarget_ && !currentRenderTarget_->IsClearAllowed()) return;
  if (flags & kClearDefer) {
    // The defer bit is removed so that the later call really clears. A second deferred request
    // replaces the first instead of adding to it.
    deferredClear_ = static_cast<uint8_t>(flags & ~kClearDefer);
    return;
  }
  // With no render target set, the view is current and is left uncleared.
  if (!currentRenderTarget_) return;
  const GL::Functions& gl = GL::Api();
  GLbitfield mask = 0;
  if (flags & kClearColor) mask |= GL_COLOR_BUFFER_BIT;
  if (flags & kClearDepth) mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & kClearStencil) mask |= GL_STENCIL_BUFFER_BIT;
  GLboolean depthWrite = GL_TRUE;
  if (flags & kClearDepth) {
    // GL clears depth only while depth writes are on, so they are switched on for the clear. The
    // old mask is then restored, because EGL2StateDepth compares with its last record and would
    // not notice the change.
    gl.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    gl.DepthMask(GL_TRUE);
  }
  gl.Clear(mask);
  if (flags & kClearDepth) gl.DepthMask(depthWrite);
}

void RenderEGL2::Flush() { GL::Api().Flush(); }

// The texture is bound before the state is set, so the sampling parameters reach this texture, and
// the view is made the target before the quad is drawn. The presented buffer is handed over last,
// after the draw.
void RenderEGL2::Present(const std::shared_ptr<IResource>& texture) {
  if (!texture) return;
  SetResource(quadShader_, 0);
  SetResource(texture, 0);
  SetResource(quadTexCoords_, 0);
  SetState(quadTextureState_, 0);
  SetRenderTarget(nullptr, 0);
  DrawFullScreenQuad();
  UnsetResource(quadTexCoords_, 0);
  UnsetResource(texture, 0);
  UnsetResource(quadShader_, 0);
  PI_GL_PresentRenderBuffer(context_, viewRenderbuffer_);
}

// The display settings stay as they are; the view size reaches the GL viewport at the next
// SetRenderTarget with null.
void RenderEGL2::WindowResize() {
  PI_GL_ResizeRenderBuffer(context_, display_.view, viewWidth_, viewHeight_, viewFramebuffer_, viewRenderbuffer_);
}

// Null means either an index outside the list or a resource that has gone. Walking the list has to
// allow for such gaps, and indices may shift after RemoveExpiredResources.
std::shared_ptr<IResourceGPU> RenderEGL2::GetResourceGPU(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= gpuResources_.size()) return nullptr;
  return gpuResources_[index].lock();
}

void RenderEGL2::MakeCurrent() { PI_GL_MakeCurrent(context_); }

}  // namespace OrsaRender
