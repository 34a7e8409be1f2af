// A render instance: set-up, default resources, buffers and the texture pools.
#include "Components/RenderEngine/OrsaInstance.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "Components/RenderEngine/BufferSettings.h"
#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/OrsaBuffer.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaException.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/OrsaSample.h"
#include "Components/RenderEngine/OrsaScene.h"
#include "Components/RenderEngine/StateSettings.h"
#include "Components/RenderEngine/TessellatedPlane.h"
#include "Components/RenderEngine/TextureSettings.h"

namespace Orsa {

using OrsaRender::IResource;

namespace {

// Preview and export instances live on different threads; these are shared by all of them.
std::atomic<int32_t> liveInstances{0};
// GetNewContentID returns the value after the increment, so the first id is 1 and 0 is left to
// mark a texture without known content. One counter for all instances keeps equal ids from meaning
// different pixels.
std::atomic<uint32_t> contentCounter{0};

// Limits in bytes for CPU and GPU textures, checked by CreatePoolTexture against running totals.
// Frames of 1080 rows of 7680 bytes take 8294400 bytes each: seven make 58060800 and stay under
// 64000000, while eight make 66355200 and exceed it.
struct Budget {
  uint64_t cpu;
  uint64_t gpu;
};

// By resource mode; a mode outside the table counts as rmMinimum.
constexpr Budget kBudgets[] = {{64000000, 64000000}, {64000000, 64000000}, {128000000, 128000000}};

// Vertices per side. The 200 x 200 grid has 40000 vertices, which the 16-bit indices can address;
// a side above 256 would not fit.
constexpr int32_t kPlaneSize = 200;
constexpr size_t kPlaneVertices = kPlaneSize * kPlaneSize;
// Each grid cell is two triangles, or six indices: 6 x 199 x 199 = 237606.
constexpr size_t kPlaneIndices = 6 * (kPlaneSize - 1) * (kPlaneSize - 1);

// Three floats per position and normal, two per coordinate. BuildTessellatedPlane receives raw
// pointers without lengths, so these sizes and the plane size passed to it must change together.
struct PlaneArrays {
  std::vector<float> positions = std::vector<float>(3 * kPlaneVertices);
  std::vector<float> normals = std::vector<float>(3 * kPlaneVertices);
  std::vector<float> coordinates = std::vector<float>(2 * kPlaneVertices);
  std::vector<uint16_t> indices = std::vector<uint16_t>(kPlaneIndices);
};

// Computed once per process, uploaded by every instance.
const PlaneArrays& Plane() {
  static PlaneArrays arrays;
  static std::once_flag built;
  // Instances on several threads may ask at once: one builds the arrays, and the others wait here
  // until they are complete.
  std::call_once(built, [] {
    BuildTessellatedPlane(kPlaneSize, arrays.positions.data(), arrays.normals.data(), arrays.coordinates.data(),
                          arrays.indices.data(), 0);
  });
  return arrays;
}

// A unit quad centred on the origin, its corners running counter-clockwise from lower left. The
// normals and both sets of coordinates follow the same corner order.
const float kQuadPositions[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.0f};
const float kQuadNormals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
const float kQuadCoordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
// The same u values with v flipped: the first corner has (0, 1) here and (0, 0) in the set above.
const float kQuadInvertYCoordinates[] = {0, 1, 1, 1, 1, 0, 0, 0};
// Two triangles that share the diagonal from corner 0 to corner 2, both wound counter-clockwise.
const uint16_t kQuadIndices[] = {0, 2, 3, 0, 1, 2};

// What a texture counts against its memory: height x bytesPerRow.
uint64_t TextureBytes(const ImageSettings& image) {
  // The sizes are computed on a copy, so the caller's settings stay as they are. Negative values
  // count as 0 because the conversion to unsigned would make them huge.
  ImageSettings sized = image;
  ComputeImageSizes(sized);
  return static_cast<uint64_t>(std::max(sized.height, 0)) * static_cast<uint64_t>(std::max(sized.bytesPerRow, 0));
}

uint64_t TextureBytes(const IResource& resource) {
  OrsaRender::TextureSettings settings;
  resource.GetSettings(settings);
  return TextureBytes(settings.image);
}

// Stops at 0. If 300 bytes came off a total of 100, an unsigned subtraction would wrap to an
// enormous number, and CreatePoolTexture would take the memory for exhausted from then on.
void Subtract(uint64_t& bytes, uint64_t amount) { bytes = amount > bytes ? 0 : bytes - amount; }

const void* Address(const void* object) { return object; }

const char* BufferTypeName(BufferType type) {
  static const char* const kNames[] = {"btInput", "btInputApp", "btIntermediate", "btOutput"};
  // The type indexes the table directly, so the names must follow the order of the enumeration. A
  // value outside it gives an empty name.
  return type >= btInput && type <= btOutput ? kNames[type] : "";
}

}  // namespace

OrsaInstance::OrsaInstance() : timers_(kLogTimers, '\0') {
  const int32_t count = ++liveInstances;
  Log(kLogInstance, "OrsaInstance(%X)::OrsaInstance(), count=%d\n", Address(this), count);
  timers_.SetTitle(Foundation::Format("Instance %X", Address(this)));
  static const char* const kSlots[] = {"Initialize", "Pre-Allocate", "ReleaseExtra", "Shutdown",
                                       "Displays",   "Readbacks",    "GetResource"};
  // These positions are the slot numbers given to the ScopedTimers below: 0 in Initialize, 1 in
  // CreateDefaultResources, 2 in ReleaseExtraMemory, 3 in Shutdown, 4 in Display, 5 in DoReadback
  // and 6 in GetBufferResource.
  for (int32_t i = 0; i < 7; ++i) timers_.SetTimerName(i, kSlots[i]);
}

OrsaInstance::~OrsaInstance() {
  const int32_t count = --liveInstances;
  Log(kLogInstance, "OrsaInstance(%X)::~OrsaInstance(), count=%d\n", Address(this), count);
  // A fallback for an owner that never called Shutdown; after a proper Shutdown the state is 0 and
  // nothing is left to do.
  if (state_ != 0) {
    Log(kLogWarning, "Instance destroyed without a Shutdown call\n");
    Shutdown();
  }
}

int32_t OrsaInstance::GetLiveCount() { return liveInstances; }

// Completes the settings, makes the renderer and then the default resources. It returns false if
// no renderer can be made or started, and throws for missing sizes. The caller's settings receive
// the completed values only on success.
bool OrsaInstance::Initialize(InstanceSettings& settings) {
  Log(kLogInstance, "OrsaInstance(%X)::Initialize - start\n", Address(this));
  timers_.Reset();
  LogTimer::ScopedTimer timing(timers_, 0);
  std::fill(std::begin(inUse_), std::end(inUse_), 0);
  if (state_ != 0) {
    Log(kLogNotice, "Instance being re-initialized");
    // Resources from the earlier set-up belong to the old renderer, so they go before a new one is
    // made.
    Shutdown();
  }
  settings_ = settings;
  std::shared_ptr<OrsaRender::IRender> render;
  {
    // The engine is only needed for this step; when no one else holds it, it goes right after.
    auto engine = std::static_pointer_cast<OrsaEngine>(GetEngine());
    // The chosen name is stored in the settings, so the caller can read from them which renderer
    // was picked.
    if (settings_.renderName[0] == '\0') settings_.SetRenderName(engine->GetDefaultRenderName());
    render = engine->CreateRender(settings_.renderName);
  }
  if (!render) return false;

  ImageSettings& renderFormat = settings_.render;
  for (ImageSettings* image : {&settings_.input, &settings_.output}) {
    // Width 0 means the size was not given, and both dimensions are then taken from the render
    // format. A width given with a height of 0 is not completed and is rejected below.
    if (image->width == 0) {
      image->width = renderFormat.width;
      image->height = renderFormat.height;
    }
  }
  // The row order follows the renderer, and pixel format and alpha mode are fixed, whatever the
  // host asked for.
  renderFormat.rowOrder = render->IsTopDown() ? roTopDown : roBottomUp;
  renderFormat.preMultiplied = true;
  renderFormat.pixelFormat = pfBGRA32;
  // Copied after the size defaults above, so the display textures get the output's final size.
  displaySettings_ = settings_.output;
  displaySettings_.pixelFormat = pfBGRA32;
  displaySettings_.preMultiplied = true;

  // Only an instance with a view may leave the render size open. Input and output need a size
  // either way.
  if (!settings_.view && (renderFormat.width == 0 || renderFormat.height == 0)) {
    throw OrsaException{ecInvalidArgument, 0};
  }
  for (const ImageSettings* image : {&settings_.input, &settings_.output}) {
    if (image->width == 0 || image->height == 0) throw OrsaException{ecInvalidArgument, 0};
  }
  // The derived sizes depend on width, height and pixel format, so this comes after the last
  // change to them.
  ComputeImageSizes(settings_.render);
  ComputeImageSizes(settings_.input);
  ComputeImageSizes(settings_.output);
  DumpInstanceSettings(*this);

  OrsaRender::DisplaySettings display;
  display.view = settings_.view;
  // The drawing surface must hold the largest of the three images in each direction: 1280x720,
  // 1920x1080 and 1024x1280 give 1920x1280.
  display.width = std::max({settings_.render.width, settings_.input.width, settings_.output.width});
  display.height = std::max({settings_.render.height, settings_.input.height, settings_.output.height});
  display.aspect = settings_.render.pixelAspect;
  display.depthStencil = settings_.depthStencil;
  display.sampleCount = settings_.sampleCount;
  if (!render->Initialize(render, display)) return false;
  // Stored only after a successful start, so a failed renderer is dropped on return and renderer_
  // stays null.
  renderer_ = render;

  CreateDefaultResources(settings_.resourceMode);
  ReportMemory("Instance Initialized");
  state_ = 1;
  settings = settings_;
  Log(kLogInstance, "OrsaInstance(%X)::Initialize - end\n", Address(this));
  return true;
}

// Creates what nodes look up by name: the full-screen quad, the tessellated plane and the pipeline
// states. It then sets the memory budgets for the resource mode. Shutdown drops both name tables,
// so this runs again on each Initialize.
void OrsaInstance::CreateDefaultResources(ResourceMode resourceMode) {
  LogTimer::ScopedTimer timing(timers_, 1);
  auto buffer = [this](const char* name, OrsaRender::BufferKind kind, OrsaRender::ElementFormat format, uint32_t count,
                       const void* data) {
    OrsaRender::BufferSettings settings;
    settings.bufferKind = kind;
    settings.elementFormat = format;
    settings.elementCount = count;
    settings.initialData = data;
    SetNamedResource(name, renderer_->CreateResourceGPU(settings));
  };
  using namespace OrsaRender;
  buffer("nrFullScreenVB", bkPosition, efFloat3, 4, kQuadPositions);
  buffer("nrFullScreenNB", bkNormal, efFloat3, 4, kQuadNormals);
  buffer("nrFullScreenTB", bkTexCoord, efFloat2, 4, kQuadCoordinates);
  buffer("nrFullScreenInvertYTB", bkTexCoord, efFloat2, 4, kQuadInvertYCoordinates);
  buffer("nrFullScreenIB", bkIndex, efUShort1, 6, kQuadIndices);

  TextureStateSettings textureDefault;
  textureDefault.minFilter = textureDefault.magFilter = 0;
  textureDefault.maxAnisotropy = 1;
  TextureStateSettings textureLinear;
  textureLinear.minFilter = textureLinear.magFilter = 1;
  textureLinear.maxAnisotropy = 8;
  BlendSettings blendDefault;
  BlendSettings blendGeometryMixup;
  // Nodes in front of a GeometryMixupNode draw into one shared texture, so their images must blend
  // over what is already there.
  blendGeometryMixup.enabled = true;
  BlendSettings blendStraightAlpha;
  blendStraightAlpha.enabled = true;
  blendStraightAlpha.sourceColor = blendStraightAlpha.sourceAlpha = 6;
  DepthSettings depthDefault;
  DepthSettings depthGeometryMixup;
  // Used in place of nsDepthDefault when the GeometryMixupNode's "UseDepth" is 1, so that the
  // nodes drawn into the shared texture hide one another by depth.
  depthGeometryMixup.testEnabled = depthGeometryMixup.writeEnabled = true;
  RasterSettings rasterDefault;
  StencilSettings stencilDefault;
  SetNamedState("nsTextureDefault", renderer_->CreateState(textureDefault));
  SetNamedState("nsTextureLinear", renderer_->CreateState(textureLinear));
  SetNamedState("nsBlendDefault", renderer_->CreateState(blendDefault));
  SetNamedState("nsBlendGeometryMixup", renderer_->CreateState(blendGeometryMixup));
  SetNamedState("nsBlendStraightAlpha", renderer_->CreateState(blendStraightAlpha));
  SetNamedState("nsDepthDefault", renderer_->CreateState(depthDefault));
  SetNamedState("nsDepthGeometryMixup", renderer_->CreateState(depthGeometryMixup));
  SetNamedState("nsRasterDefault", renderer_->CreateState(rasterDefault));
  SetNamedState("nsStencilDefault", renderer_->CreateState(stencilDefault));

  const PlaneArrays& plane = Plane();
  buffer("nrFullScreenTessPlaneVB", bkPosition, efFloat3, kPlaneVertices, plane.positions.data());
  buffer("nrFullScreenTessPlaneTB", bkTexCoord, efFloat2, kPlaneVertices, plane.coordinates.data());
  buffer("nrFullScreenTessPlaneNB", bkNormal, efFloat3, kPlaneVertices, plane.normals.data());
  buffer("nrFullScreenTessPlaneIB", bkIndex, efUShort1, kPlaneIndices, plane.indices.data());

  // The mode is used as an index, so it is checked against both ends first; kBudgets must keep the
  // order of the enumeration.
  const bool known = resourceMode >= rmNorma && resourceMode <= rmMaximum;
  const Budget& budget = kBudgets[known ? resourceMode : rmMinimum];
  cpuBudget_ = budget.cpu;
  gpuBudget_ = budget.gpu;
}

// Gives up pools, named objects and renderer, and may be called again. Textures still held by
// buffers are not collected here; ReturnBufferResource refuses them later by their life state.
bool OrsaInstance::Shutdown() {
  if (state_ == 0) return true;
  // The renderer's context must be current on this thread before its resources are released.
  if (renderer_) renderer_->MakeCurrent();
  {
    LogTimer::ScopedTimer timing(timers_, 3);
    Log(kLogInstance, "OrsaInstance(%X)::Shutdown - start\n", Address(this));
    // Marks the shutdown as under way. Display and WindowResize refuse this state as well as 0.
    state_ = 6;
    // The pools only drop their references; the renderer releases what it still tracks.
    for (auto& pool : pools_) pool.clear();
    std::fill(std::begin(inUse_), std::end(inUse_), 0);
    cpuBytes_ = gpuBytes_ = 0;
    namedResources_.clear();
    namedStates_.clear();
    if (renderer_) renderer_->Shutdown();
    renderer_.reset();
    state_ = 0;
  }
  // Comes after the block above, so the shutdown's own time is already recorded when the timers
  // are printed.
  ReportTimers();
  Log(kLogInstance, "OrsaInstance(%X)::Shutdown - end\n", Address(this));
  return true;
}

bool OrsaInstance::GetSettings(InstanceSettings& out) const {
  out = settings_;
  return true;
}

std::shared_ptr<IScene> OrsaInstance::CreateScene() {
  if (renderer_) renderer_->MakeCurrent();
  auto scene = std::make_shared<OrsaScene>(self_.lock());
  Log(kLogResources, "OrsaInstance(%X)::CreateScene (new Scene=%X)\n", Address(this), scene);
  return scene;
}

std::shared_ptr<ISample> OrsaInstance::CreateSample(const std::shared_ptr<IScene>& scene) {
  auto sample = std::make_shared<OrsaSample>();
  sample->SetScene(scene);
  Log(kLogResources, "OrsaInstance(%X)::CreateSample (new Sample=%X forScene=%X)\n", Address(this), sample, scene);
  return sample;
}

// Completes the settings in place, takes a texture from a pool for inputs and wraps both in an
// OrsaBuffer. It returns null for an unknown type or when an input gets no texture.
std::shared_ptr<IBuffer> OrsaInstance::GetBuffer(BufferType type, ImageSettings& settings, int32_t createNew,
                                                 int32_t contentID, bool separateAlpha) {
  if (type < btInput || type > btOutput) return nullptr;
  // Only inputs get a texture now: app inputs point at host memory, the others are given
  // textures while samples render.
  int32_t pool = -1;
  // Read before the defaults below, which may replace the whole structure: the caller's own
  // videoTexture flag selects the pool.
  if (type == btInput) pool = settings.videoTexture ? brGpuInput : brCpuInput;
  // An invalid pixel format asks for the instance's format for this type of buffer. It replaces
  // all the settings, including any size the caller filled in.
  if (settings.pixelFormat == pfInvalid) {
    if (type == btInput || type == btInputApp) settings = settings_.input;
    if (type == btIntermediate) settings = settings_.render;
    if (type == btOutput) settings = settings_.output;
  }
  // Each gap left in the caller's own settings is filled from the output format, for input buffers
  // as well.
  if (settings.width == 0) settings.width = settings_.output.width;
  if (settings.height == 0) settings.height = settings_.output.height;
  if (settings.pixelAspect == 0) settings.pixelAspect = settings_.output.pixelAspect;
  ComputeImageSizes(settings);

  std::shared_ptr<IResource> resource;
  if (pool >= 0) {
    resource = GetBufferResource("GetBuffer from Host", static_cast<BufferResourceType>(pool), settings, createNew != 0,
                                 contentID, 100);
    if (!resource) return nullptr;
  }
  auto buffer = std::make_shared<OrsaBuffer>(type, self_.lock(), settings);
  // The texture is stored under its pool's name, by which the buffer finds the pool again when it
  // returns the texture.
  if (resource) buffer->SetNamedResource(kBufferPools[pool].name, resource);

  // These two packed formats carry no alpha, so it gets a one-channel plane of the same width and
  // height. Only CPU inputs have one; InputStage later uploads it as the node's second input.
  if (pool == brCpuInput && separateAlpha && (settings.pixelFormat == pfUYVY16 || settings.pixelFormat == pfYUYV16)) {
    ImageSettings alpha = settings;
    alpha.pixelFormat = pfA8;
    ComputeImageSizes(alpha);
    // Without it the buffer simply has no separate alpha.
    if (auto alphaResource = GetBufferResource("GetSeparateAlpha", brCpuInput, alpha, createNew != 0, contentID, 100)) {
      buffer->SetNamedResource("cpuInputAlpha", alphaResource);
    }
  }
  Log(kLogResources, "OrsaInstance(%X)::GetBuffer type=%s sepAlpha=%d (buffer=%X)\n", Address(this),
      BufferTypeName(type), separateAlpha, buffer);
  return buffer;
}

bool OrsaInstance::WindowResize() {
  Log(kLogInstance, "OrsaInstance(%X)::WindowResize\n", Address(this));
  // Nothing can be resized before set-up or during shutdown. An instance that only reads back or
  // has no view throws instead, because the call makes no sense for it.
  if (state_ == 0 || state_ == 6) return false;
  if (settings_.outputType == otRead || !settings_.view) throw OrsaException{ecNotSupported, 0};
  if (!renderer_) return false;
  renderer_->WindowResize();
  return true;
}

// The cast gives null for a null scene as well as for one of another class. The timers belong to
// the scene, so the pointer must not outlive it.
LogTimer* OrsaInstance::GetSceneTimers(const std::shared_ptr<IScene>& scene) {
  auto* concrete = dynamic_cast<OrsaScene*>(scene.get());
  return concrete ? &concrete->GetTimers() : nullptr;
}

LogTimer* OrsaInstance::GetSceneDetailTimers(const std::shared_ptr<IScene>& scene) {
  auto* concrete = dynamic_cast<OrsaScene*>(scene.get());
  return concrete ? &concrete->GetDetailTimers() : nullptr;
}

bool OrsaInstance::SetName(const std::string& name) {
  name_ = name;
  return true;
}

// Looks for a matching texture in the pool and asks CreatePoolTexture when none may be reused. The
// caller holds the result until ReturnBufferResource. Exceptions end here as null, so callers need
// only one test. The wait value is only logged.
std::shared_ptr<IResource> OrsaInstance::GetBufferResource(const std::string& caller, BufferResourceType type,
                                                           const ImageSettings& settings, bool createNew,
                                                           int32_t contentID, int32_t wait) {
  LogTimer::ScopedTimer timing(timers_, 6);
  std::shared_ptr<IResource> resource;
  try {
    if (!renderer_ || type < 0 || type >= kBufferResourceTypeCount) return nullptr;
    auto& pool = pools_[type];
    const bool gpu = kBufferPools[type].gpu;
    auto candidate = pool.end();
    bool exact = false;
    bool blank = false;  // the candidate holds no content
    for (auto entry = pool.begin(); entry != pool.end(); ++entry) {
      // GPU textures are ranked: same content id first, then the first blank one, then the first
      // that matches at all. With pooled ids 7, 0 and 9, a request for 9 takes the third and a
      // request for 5 the second; with only 7 and 9, a request for 5 takes the first.
      if (gpu) {
        auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(entry->get());
        if (!texture || !texture->Matches(settings)) continue;
        // An equal id means the texture already holds the wanted pixels, so InputStage can skip
        // the upload.
        if (texture->GetContentID() == contentID) {
          candidate = entry;
          exact = true;
          break;
        }
        if (texture->GetContentID() == 0 && !blank) {
          candidate = entry;
          blank = true;
        } else if (candidate == pool.end()) {
          candidate = entry;
        }
      } else {
        // For CPU textures the content id plays no part, and the first match is taken.
        auto* texture = dynamic_cast<OrsaRender::IResTextureCPU*>(entry->get());
        if (texture && texture->Matches(settings)) {
          candidate = entry;
          break;
        }
      }
    }

    bool reuse = candidate != pool.end();
    if (reuse && type == brGpuInput && firstSample_ && !exact && !blank) {
      // A scene's first sample would otherwise overwrite another input's pixels it may still show.
      const uint64_t divisor = settings_.resourceMode == rmMaximum ? 3 : 4;
      // Until GPU memory reaches a share of the budget, a new texture is made instead. The
      // threshold is 16000000 bytes for a budget of 64000000, and 42666666 for rmMaximum with its
      // 128000000.
      reuse = gpuBytes_ >= gpuBudget_ / divisor;
    }

    if (reuse) {
      resource = *candidate;
      if (auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(resource.get())) {
        // A pooled texture still carries the attributes of its last use, so they are set to those
        // of this request.
        texture->SetImageAttributes(settings.fieldMode, settings.fieldOrder, settings.rowOrder, settings.preMultiplied);
      } else if (auto* image = dynamic_cast<OrsaRender::IResTextureCPU*>(resource.get())) {
        image->SetImageAttributes(settings.fieldMode, settings.fieldOrder, settings.rowOrder, settings.preMultiplied);
      }
      // A texture in use leaves the pool so that no one else gets it. brGpuWPF textures are
      // shared: they stay listed, and ReturnBufferResource does not add them again.
      if (type != brGpuWPF) pool.erase(candidate);
    } else {
      resource = CreatePoolTexture(type, settings, createNew);
    }

    if (resource) {
      // Counts reused and new textures alike; ReturnBufferResource takes the count back.
      // CreatePoolTexture reads it when memory is short.
      ++inUse_[type];
      if (IsLogEnabled(kLogMemory)) {
        ReportMemory(Foundation::Format("GetBufferResource type=%s resource=%X\n", kBufferPools[type].name, resource));
      }
    }
    Log(kLogResources,
        "OrsaInstance(%X)::GetBufferResource(caller=%s, type=%s, createNew=%d, contentID=%d, wait=%d) - finished, "
        "resource=%X\n",
        Address(this), caller, kBufferPools[type].name, createNew, contentID, wait, resource);
    return resource;
  } catch (...) {
    Log(kLogError, " GetBufferResource threw an exception!!!\n");
    Log(kLogResources, " -- GetBufferResource threw an exception!!!\n");
    return nullptr;
  }
}

std::shared_ptr<IResource> OrsaInstance::CreatePoolTexture(BufferResourceType type, const ImageSettings& settings,
                                                           bool createNew) {
  const uint64_t size = TextureBytes(settings);  // throws for a format a texture cannot have
  auto& pool = pools_[type];
  uint64_t& bytes = BytesOf(type);
  const uint64_t budget = BudgetOf(type);
  const bool shared = type == brGpuWPF;
  if (!shared) {
    // Returned textures are appended, so the front is the one unused for longest. With 70000000
    // bytes against a budget of 64000000, releasing one of 8294400 leaves 61705600 and ends the
    // loop.
    while (bytes > budget && !pool.empty()) {
      std::shared_ptr<IResource> oldest = pool.front();
      pool.pop_front();
      Subtract(bytes, TextureBytes(*oldest));
      renderer_->ReleaseResource(oldest);
    }
    // Still over budget with nothing left to release. The request is refused unless the caller
    // insists or no texture of this type is in use, so a type can always get its first one. The
    // new texture's size is not part of the test, so the total may pass the budget by that much.
    if (bytes > budget && !createNew && inUse_[type] > 0) return nullptr;
  }
  OrsaRender::TextureSettings texture;
  texture.type = OrsaRender::rtTextureGPU;
  texture.usage = static_cast<OrsaRender::ResourceUsage>(kBufferPools[type].usage);
  texture.state = OrsaRender::rsCreated;
  texture.image = settings;
  std::shared_ptr<IResource> resource;
  if (kBufferPools[type].gpu) {
    resource = renderer_->CreateResourceGPU(texture);
  } else {
    resource = renderer_->CreateResourceCPUFromSettings(texture);
  }
  // The total covers textures in use as well as pooled ones. It falls when a texture is released,
  // not when it is returned.
  bytes += size;
  if (resource && kBufferPools[type].gpu) ++createdTextures_;
  if (shared) pool.push_back(resource);
  return resource;
}

// Puts a texture back for reuse with its content id intact, so a later request for the same pixels
// can find it. Exceptions are logged and stop here, which matters because the OrsaBuffer
// destructor gets here too.
void OrsaInstance::ReturnBufferResource(const std::string& caller, BufferResourceType type,
                                        const std::shared_ptr<IResource>& resource) {
  try {
    if (!renderer_ || !resource || type < 0 || type >= kBufferResourceTypeCount) return;
    // A texture from before a shutdown was released with its renderer; it must not be handed out again.
    if (resource->GetLifeState() == OrsaRender::rsReleased) return;
    if (type != brGpuWPF) {
      // A texture that was marked persistent for one buffer must not keep the mark for its next
      // user, or GiveBackInputs would not return it.
      if (type == brGpuTexture) {
        if (auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(resource.get())) texture->SetPersistent(false);
      }
      // Appending keeps the pool ordered by time of return, which the release loops rely on when
      // they take the front.
      pools_[type].push_back(resource);
    }
    --inUse_[type];
    if (IsLogEnabled(kLogMemory)) {
      ReportMemory(
          Foundation::Format("ReturnBufferResource type=%s, resource=%X\n ", kBufferPools[type].name, resource));
    }
    Log(kLogResources, "OrsaInstance(%X)::ReturnBufferResource(caller=%s type=%s resource=%X) - finish\n",
        Address(this), caller, kBufferPools[type].name, resource);
  } catch (...) {
    Log(kLogError, "ReturnBufferResource threw an exception\n");
    Log(kLogResources, " - threw an exception!!!\n");
  }
}

// Releases pooled textures only; those in use are untouched. Unless all must go, each pool keeps
// its two most recent ones, so a pool of five loses its three oldest.
bool OrsaInstance::ReleaseExtraMemory(bool all) {
  if (!renderer_) {
    Log(kLogNotice, "ReleaseExtra memory failed because the renderer is NULL\n");
    return false;
  }
  {
    LogTimer::ScopedTimer timing(timers_, 2);
    const size_t keep = all ? 0 : 2;
    for (int32_t type = 0; type < kBufferResourceTypeCount; ++type) {
      auto& pool = pools_[type];
      while (pool.size() > keep) {
        std::shared_ptr<IResource> oldest = pool.front();
        pool.pop_front();
        Subtract(BytesOf(static_cast<BufferResourceType>(type)), TextureBytes(*oldest));
        renderer_->ReleaseResource(oldest);
      }
    }
    renderer_->RemoveExpiredResources();
  }
  if (IsLogEnabled(kLogMemory)) {
    ReportMemory(Foundation::Format("OrsaInstance(%X)::ReleaseExtraMemory\n", Address(this)));
  }
  // Outside the block above, so the time of this call is recorded before the timers are printed
  // and reset.
  ReportTimers();
  return true;
}

void OrsaInstance::ReportMemory(const std::string& reason) {
  if (!IsLogEnabled(kLogMemory)) return;
  Log(kLogMemory, "%s", reason);
  Log(kLogMemory, " - CPU Bytes = %lld (Max=%lld) | GPU Bytes = %lld (Max=%lld)\n", cpuBytes_, cpuBudget_, gpuBytes_,
      gpuBudget_);
  auto line = [](const char* head, const auto& counts) {
    Log(kLogMemory,
        "%s - cpuInput=%02d cpuTexture=%02d cpuOutput=%02d  |  gpuInput=%02d gpuTexture=%02d, gpuDisplay=%02d "
        "gpuOutput=%02d\n",
        head, counts(brCpuInput), counts(brCpuTexture), counts(brCpuOutput), counts(brGpuInput), counts(brGpuTexture),
        counts(brGpuDisplay), counts(brGpuOutput));
  };
  // Available counts the textures waiting in a pool, in-use those handed out and not yet returned.
  line(" - Available ", [this](BufferResourceType type) { return static_cast<int32_t>(pools_[type].size()); });
  line(" - In-Use    ", [this](BufferResourceType type) { return inUse_[type]; });
}

void OrsaInstance::SetNamedResource(const std::string& name, const std::shared_ptr<IResource>& resource) {
  namedResources_[name] = resource;
}

std::shared_ptr<IResource> OrsaInstance::GetNamedResource(const std::string& name) const {
  auto found = namedResources_.find(name);
  return found == namedResources_.end() ? nullptr : found->second;
}

void OrsaInstance::SetNamedState(const std::string& name, const std::shared_ptr<OrsaRender::IState>& state) {
  namedStates_[name] = state;
}

std::shared_ptr<OrsaRender::IState> OrsaInstance::GetNamedState(const std::string& name) const {
  auto found = namedStates_.find(name);
  return found == namedStates_.end() ? nullptr : found->second;
}

uint32_t OrsaInstance::GetNewContentID() { return ++contentCounter; }

void OrsaInstance::DebugResource(int32_t category, const std::shared_ptr<IResource>& resource, const std::string& name,
                                 const std::string& suffix) {
  // A dump needs its own category and one of the two enabling ones, and the suppressing category
  // overrides both.
  const bool dumping = IsLogEnabled(static_cast<uint32_t>(category)) && !IsLogEnabled(kLogDumpSuppress) &&
                       (IsLogEnabled(kLogDumpEnable) || IsLogEnabled(kLogDumpEnableToo));
  if (!dumping || !resource || !renderer_) return;
  OrsaRender::TextureSettings settings;
  resource->GetSettings(settings);
  ImageSettings image = settings.image;
  ComputeImageSizes(image);
  // A CPU texture is already readable; a GPU one is read back first. The image is not written out.
  if (resource->GetType() != OrsaRender::rtTextureGPU) return;
  // createNew is set, so a debug read-back is not refused over the memory budget. The texture goes
  // straight back to its pool.
  if (auto readBack = GetBufferResource("Debug", brCpuTexture, image, true, 0, 100)) {
    renderer_->TransferResource(resource, readBack);
    ReturnBufferResource("Debug", brCpuTexture, readBack);
  }
}

double OrsaInstance::GetRenderAspect() const {
  // Width times pixel aspect over height, with the cast avoiding an integer division. For example,
  // 720x576 with a pixel aspect of 16/15 gives 768 / 576 = 1.333.
  return static_cast<double>(settings_.render.width) * settings_.render.pixelAspect /
         static_cast<double>(settings_.render.height);
}

void OrsaInstance::ReportTimers() {
  timers_.Print();
  timers_.Reset();
}

// A mode without a test of its own is printed as the last alternative of its line, so an
// unexpected value appears as an ordinary one.
void DumpInstanceSettings(const IInstance& instance) {
  if (!IsLogEnabled(kLogInstance)) return;
  InstanceSettings settings;
  instance.GetSettings(settings);
  const char* outputType = settings.outputType == otRead             ? "otRead"
                           : settings.outputType == otDisplayAndRead ? "otDisplayAndRead"
                                                                     : "otDisplay";
  const char* displayType = settings.displayType == dtFrame   ? "dtFrame"
                            : settings.displayType == dtField ? "dtField"
                                                              : "dtBoth";
  const char* resourceMode = settings.resourceMode == rmNorma     ? "rmNorma"
                             : settings.resourceMode == rmMaximum ? "rmMaximum"
                                                                  : "rmMinimum";
  const char* flushMode = settings.flushMode == fmFlushNothing      ? "fmFlushNothing"
                          : settings.flushMode == fmFlushWaitAl     ? "fmFlushWaitAl"
                          : settings.flushMode == fmFlushWaitTarget ? "fmFlushWaitTarget"
                                                                    : "fmFlushOnly";
  Log(kLogInstance, "Instance Settings\n");
  Log(kLogInstance, "outputType     | %s\n", outputType);
  Log(kLogInstance, "displayType    | %s\n", displayType);
  Log(kLogInstance, "render         | %s\n", ImageSettingsToString(settings.render));
  Log(kLogInstance, "input          | %s\n", ImageSettingsToString(settings.input));
  Log(kLogInstance, "output         | %s\n", ImageSettingsToString(settings.output));
  Log(kLogInstance, "renderName     | %s\n", settings.renderName);
  Log(kLogInstance, "resourceMode   | %s\n", resourceMode);
  Log(kLogInstance, "threadingMode  | %s\n", settings.threadingMode == tmPerformance ? "tmPerformance" : "tmStability");
  Log(kLogInstance, "flushMode      | %s\n", flushMode);
}

namespace {

const char* FieldModeName(FieldMode mode) {
  static const char* const kNames[] = {"fmProgressive", "fmInterlaced", "fmTwoFields", "fmFirstField",
                                       "fmSecondField"};
  return mode >= fmProgressive && mode <= fmSecondField ? kNames[mode] : "";
}

// An integer reading of a parameter: "Visible" and "UseDepth".
int ReadInt(const INode& node, const char* name) { return static_cast<int>(node.GetParameterValue(name)); }

// Null for a missing resource and for a CPU texture, so one test at the call covers both.
OrsaRender::IResTextureGPU* AsTexture(const std::shared_ptr<IResource>& resource) {
  return dynamic_cast<OrsaRender::IResTextureGPU*>(resource.get());
}

// The kind alone is not enough, because MixupNode is an ntBlend too but does not share one texture
// among its inputs.
bool IsMixup(const INode& node) {
  return node.GetNodeType() == ntBlend && node.GetClassName() == "GeometryMixupNode";
}

// The consumer whose visibility decides whether a producer's texture is handed on: the output
// node, or past a chain of filters the first node after it. A filter without outputs, or a chain
// longer than the scene, decides itself.
std::shared_ptr<INode> DecidingNode(const std::shared_ptr<INode>& output, uint32_t nodeCount) {
  std::shared_ptr<INode> node = output;
  // The step limit ends the walk when filters form a ring. For a producer followed by a filter and
  // then a PlaneNode, the PlaneNode decides.
  for (uint32_t steps = 0; node && node->GetNodeType() == ntFilter && steps <= nodeCount; ++steps) {
    if (node->GetOutputCount() == 0) break;
    std::shared_ptr<INode> next;
    try {
      next = node->GetOutput(0);
    } catch (const std::bad_weak_ptr&) {
      break;
    }
    if (!next) break;
    node = next;
  }
  return node;
}

}  // namespace

// Resets only textures waiting in the pool. With id 0 they match no earlier content and rank as
// blank, so the first sample of a scene may reuse them.
void OrsaInstance::ClearInputContentIDs() {
  for (const auto& resource : pools_[brGpuInput]) {
    if (auto* texture = AsTexture(resource)) texture->SetContentID(0);
  }
}

// Asks with content id 0, which prefers a texture without known content, and without insisting.
// The result is null when memory is refused, and callers must test for it.
std::shared_ptr<OrsaRender::IResTextureGPU> OrsaInstance::NewTexture(const std::string& caller,
                                                                     BufferResourceType type,
                                                                     const ImageSettings& settings) {
  return std::dynamic_pointer_cast<OrsaRender::IResTextureGPU>(GetBufferResource(caller, type, settings, false, 0, 100));
}

void OrsaInstance::ClearTexture(const std::shared_ptr<IResource>& texture) {
  renderer_->SetRenderTarget(texture, 0);
  renderer_->Clear(OrsaRender::kClearColor);
  renderer_->UnsetResource(texture, 0);
}

// Prepares the sample first and then walks the node graph backwards from the target node. It
// returns false when the scene, sample, target node or renderer is missing, before anything is
// changed.
bool OrsaInstance::RenderSample(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample) {
  if (!scene || !sample || !scene->GetTargetNode() || !renderer_) return false;
  renderer_->MakeCurrent();
  auto* concrete = dynamic_cast<OrsaScene*>(scene.get());
  if (!concrete) return false;
  LogTimer::ScopedTimer timing(concrete->GetTimers(), 0);
  const auto output = sample->GetOutputBuffer();
  Log(kLogInstance,
      "OrsaInstance(%X)::RenderSample(scene=%x, sample=%X, sampleNumber=%d, field=%s, outBuffer=%X) - start\n",
      Address(this), scene, sample, sample->GetSampleNumber(), FieldModeName(sample->GetFieldMode()), output);
  // Also clears the state a caught drawing exception left behind in an earlier sample.
  state_ = 1;
  RenderSampleStart(scene, sample);
  // Depth is cleared once for the whole sample, because nodes that share a texture may test
  // against each other's depth.
  renderer_->Clear(OrsaRender::kClearDepth | OrsaRender::kClearDefer);
  RenderNodeRecursive(scene, sample, scene->GetTargetNode());
  Log(kLogInstance,
      "OrsaInstance(%X)::RenderSample(scene=%x, sample=%X, sampleNumber=%d, field=%d, outBuffer=%X) - end\n",
      Address(this), scene, sample, sample->GetSampleNumber(), static_cast<int>(sample->GetFieldMode()), output);
  if (settings_.outputType == otDisplay) {
    Log(kLogSurfaces, "(%X) RenderSample, outBuffer=%X - for display\n", Address(this), output);
  } else {
    Log(kLogSurfaces, "(%X) (RenderSample outBuffer=%X - for readback)\n", Address(this), output);
  }
  return true;
}

// Does the work that must precede drawing: content ids for a new scene, then the sample's
// parameter overrides, then the transforms of the geometry.
void OrsaInstance::RenderSampleStart(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample) {
  auto& concrete = dynamic_cast<OrsaScene&>(*scene);
  Log(kLogNodeRender, "OrsaInstance(%X)::RenderSampleStart(sample=%X) - start\n", Address(this), sample);
  concrete.DumpSceneGraph();
  LogTimer::ScopedTimer timing(concrete.GetDetailTimers(), 7);
  // Kept in a member because GetBufferResource consults it for the rest of this sample. The
  // scene's own flag is cleared at once, so the next sample counts as an ordinary one.
  firstSample_ = concrete.IsNewScene();
  if (firstSample_) ClearInputContentIDs();
  concrete.SetNewScene(false);

  std::string lastName;
  std::shared_ptr<INode> lastNode;
  auto* overrides = dynamic_cast<OrsaSample*>(sample.get());
  for (uint32_t i = 0; overrides && i < overrides->GetParameterCount(); ++i) {
    const ParameterMap* entry = overrides->GetParameterEntry(i);
    if (!entry) continue;
    // An entry without a node name sets a parameter of the scene itself.
    if (entry->nodeName.empty()) {
      scene->SetParameterValue(entry->parameterName, entry->value);
      continue;
    }
    // Consecutive entries for one node share a single look-up. Entries for an unknown node are
    // ignored.
    if (!lastNode || entry->nodeName != lastName) {
      lastNode = scene->GetNode(entry->nodeName);
      lastName = entry->nodeName;
    }
    if (lastNode) lastNode->SetParameterValue(entry->parameterName, entry->value);
  }

  auto self = std::static_pointer_cast<IInstanceInternal>(self_.lock());
  const Matrix identity;
  // Follows the overrides so that the transforms use this sample's values. Each root starts from
  // the identity matrix.
  for (uint32_t i = 0; i < concrete.GetRootGeometryCount(); ++i) {
    if (auto root = concrete.GetRootGeometry(i)) root->UpdateTransform(self, scene, renderer_, identity, 0.0);
  }
  Log(kLogNodeRender, "OrsaInstance(%X)::RenderSampleStart(sample=%X) - end\n", Address(this), sample);
}

// Renders a node's inputs before the node itself, depth first. Each rendered input leaves its
// texture in the input slots of its consumers, where RenderSingleNode finds it.
bool OrsaInstance::RenderNodeRecursive(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample,
                                       const std::shared_ptr<INode>& node) {
  if (!node) return false;
  Log(kLogNodeRender, "RenderNodeRecursive for node %s", node->GetName());
  auto* base = dynamic_cast<OrsaNode*>(node.get());
  if (!base) return false;
  const NodeType kind = node->GetNodeType();
  if (kind != ntInput) {
    // A hidden geometry node is skipped together with the inputs behind it. This is no failure, so
    // its consumer goes on.
    if (kind == ntGeometry && ReadInt(*node, "Visible") == 0) {
      Log(kLogNodeRender, " -- Skipping node %s, not visible\n", node->GetName());
      return true;
    }
    for (uint32_t i = 0; i < node->GetInputCount(); ++i) {
      // A filled slot means the producer already ran for another consumer, since it hands its
      // texture to all of them at once. Without this test, a shared input would be drawn again.
      if (base->GetInputResource(i)) continue;
      auto input = node->GetInput(i);
      if (!input) continue;
      // Geometry and filter nodes cannot draw without their input, so a failure stops them. Blend
      // and target nodes go on with their other inputs.
      if (!RenderNodeRecursive(scene, sample, input) && (kind == ntGeometry || kind == ntFilter)) return false;
    }
  }
  return RenderSingleNode(scene, sample, node);
}

// Finds the buffer the sample holds under the node's name and provides its pixels as GPU textures:
// an earlier result directly, a video texture as it is, and host pixels through an upload if their
// content id is new.
bool OrsaInstance::InputStage(OrsaNode& node, const std::shared_ptr<ISample>& sample, bool& skipRender) {
  const auto buffer = sample ? sample->GetInputBuffer(node.GetName()) : nullptr;
  if (!buffer) {
    Log(kLogWarning, " -- No input buffer provided in sample for node %s\n", node.GetName());
    return false;
  }
  // An intermediate buffer holds the result of an earlier rendering, one texture per field mode.
  // That texture becomes the node's output, and no drawing is needed.
  if (buffer->GetBufferType() == btIntermediate) {
    const FieldMode field = sample->GetFieldMode();
    const char* name = field == fmFirstField    ? "gpuIntermediateF1"
                       : field == fmSecondField ? "gpuIntermediateF2"
                                                : "gpuIntermediate";
    auto texture = buffer->GetNamedResource(name);
    if (!texture) return false;
    node.SetOutputResource(texture);
    // The buffer still owns this texture. The mark keeps GiveBackInputs from putting it into a
    // pool after its last consumer.
    if (auto* gpu = AsTexture(texture)) gpu->SetPersistent(true);
    skipRender = true;
    return true;
  }
  ImageSettings settings;
  buffer->GetImageSettings(settings);
  const bool app = buffer->GetBufferType() == btInputApp;
  const bool separateAlpha = buffer->GetNamedResource("cpuInputAlpha") || buffer->GetAppBuffer(true);
  // A video texture is already on the GPU and belongs to the buffer, so it is used in place.
  // Without one, the ordinary upload path below applies.
  if (settings.videoTexture) {
    if (auto video = buffer->GetNamedResource("gpuInput")) {
      node.SetInputResource(0, video);
      return true;
    }
  }
  auto contentOf = [](const std::shared_ptr<IResource>& resource) {
    auto* cpu = dynamic_cast<OrsaRender::IResTextureCPU*>(resource.get());
    return cpu ? cpu->GetContentID() : 0;
  };
  const auto cpuColor = buffer->GetNamedResource("cpuInput");
  // The content id of host-owned pixels is kept by the buffer and renewed by SetAppBuffer. For
  // other inputs it is kept by the CPU texture and renewed by Unlock.
  const int32_t colorID = app ? buffer->GetContentID(false) : contentOf(cpuColor);
  auto color = NewTexture(node.GetName(), brGpuInput, settings);
  if (!color) return false;
  node.SetInputResource(0, color);
  std::shared_ptr<OrsaRender::IResTextureGPU> alpha;
  std::shared_ptr<IResource> cpuAlpha;
  int32_t alphaID = 0;
  // Separate alpha has the colour image's size but one channel, and it goes into the node's input
  // slot 1.
  if (separateAlpha) {
    cpuAlpha = buffer->GetNamedResource("cpuInputAlpha");
    alphaID = app ? buffer->GetContentID(true) : contentOf(cpuAlpha);
    ImageSettings alphaSettings = settings;
    alphaSettings.pixelFormat = pfA8;
    ComputeImageSizes(alphaSettings);
    alpha = std::dynamic_pointer_cast<OrsaRender::IResTextureGPU>(
        GetBufferResource(node.GetName(), brGpuInput, alphaSettings, false, alphaID, 100));
    node.SetInputResource(1, alpha);
  }
  // The upload times are recorded with the scene the sample belongs to, so the sample must have
  // one by now.
  auto& detail = dynamic_cast<OrsaScene&>(*std::static_pointer_cast<OrsaSample>(sample)->GetScene()).GetDetailTimers();
  auto upload = [&](const std::shared_ptr<OrsaRender::IResTextureGPU>& texture, const std::shared_ptr<IResource>& cpu,
                    void* hostMemory, int32_t contentID, const char* found, const char* sent) {
    if (!texture) return;
    if (!app) {
      // An upload happens only when the ids differ, and the texture then takes the source's id.
      // Rendering the same pixels again costs no transfer if the pool hands back the same texture.
      if (cpu && texture->GetContentID() != contentID) {
        LogTimer::ScopedTimer timing(detail, 0);
        renderer_->TransferResource(cpu, texture);
        texture->SetContentID(contentID);
        ++uploads_;
      }
      return;
    }
    // Id 0 means the host's pixels have no known version, so it does not count as a match.
    if (texture->GetContentID() == contentID && contentID != 0) {
      DebugResource(56, texture, found, node.GetName());
      return;
    }
    if (!hostMemory) return;
    LogTimer::ScopedTimer timing(detail, 0);
    // The host's memory is read at this point, so it must be valid until the sample has been
    // rendered.
    renderer_->UpdateResource(hostMemory, texture);
    texture->SetContentID(contentID);
    ++uploads_;
    DebugResource(56, texture, sent, node.GetName());
  };
  upload(color, cpuColor, buffer->GetAppBuffer(false), colorID, "Found content on GPU",
         "SetTextureData to GPU (Sync)");
  upload(alpha, cpuAlpha, buffer->GetAppBuffer(true), alphaID, "Found separate Alpha content on GPU",
         "SetTextureData separate Alpha to GPU (Sync)");
  return true;
}

// Gives the output buffer the textures this sample draws into. They stay with the buffer, so later
// samples with the same buffer find them there and create nothing.
bool OrsaInstance::TargetStage(OrsaNode& node, const std::shared_ptr<ISample>& sample, bool& skipRender) {
  const auto output = std::dynamic_pointer_cast<OrsaBuffer>(sample ? sample->GetOutputBuffer() : nullptr);
  // A target has nowhere to draw without an output buffer: the node fails.
  if (!output) {
    Log(kLogWarning, " -- No output buffer provided in sample for node %s\n", node.GetName());
    return false;
  }
  const FieldMode field = sample->GetFieldMode();
  if (output->GetBufferType() == btIntermediate) {
    // Rendering into an intermediate buffer needs no copy: the texture that reached the target is
    // stored in the buffer under the name InputStage looks for.
    if (auto input = node.GetInputResource(0)) {
      const char* name = field == fmFirstField    ? "gpuIntermediateF1"
                         : field == fmSecondField ? "gpuIntermediateF2"
                                                  : "gpuIntermediate";
      // Storing the same texture again would make the buffer return it to the pool while it is
      // still in use.
      if (output->GetNamedResource(name) != input) output->SetNamedResource(name, input);
      skipRender = true;
    }
    return true;
  }
  // Separate fields are needed only when progressive rendering feeds an interlaced output.
  const bool interlace = settings_.render.fieldMode == fmProgressive && settings_.output.fieldMode == fmInterlaced;
  const bool fieldSample = field == fmFirstField || field == fmSecondField;
  auto fieldTexture = [&] {
    const char* name = field == fmFirstField ? "gpuField1" : "gpuField2";
    if (output->GetNamedResource(name)) return;
    if (auto texture = NewTexture(node.GetName(), brGpuTexture, settings_.render)) output->SetNamedResource(name, texture);
  };
  if (settings_.outputType != otRead) {
    // For an interlaced field sample, dtField gets only the field texture and dtBoth gets it along
    // with gpuDisplay. An fmFirstField sample with dtBoth and otDisplayAndRead thus ends with
    // gpuDisplay, gpuField1 and gpuOutput.
    if (interlace && settings_.displayType == dtField && fieldSample) {
      fieldTexture();
    } else {
      if (!output->GetNamedResource("gpuDisplay")) {
        if (auto texture = NewTexture(node.GetName(), brGpuDisplay, displaySettings_)) {
          output->SetNamedResource("gpuDisplay", texture);
        }
      }
      if (interlace && settings_.displayType == dtBoth && fieldSample) fieldTexture();
    }
  }
  // Made in the buffer's own format, not the render format, because DoReadback transfers it to a
  // CPU texture of that format.
  if ((settings_.outputType == otRead || settings_.outputType == otDisplayAndRead) &&
      !output->GetNamedResource("gpuOutput")) {
    ImageSettings outputSettings;
    output->GetImageSettings(outputSettings);
    if (auto texture = NewTexture(node.GetName(), brGpuOutput, outputSettings)) {
      texture->SetClearAllowed(true);
      output->SetNamedResource("gpuOutput", texture);
    }
  }
  return true;
}

// Ends the node's hold on its input textures. Who owns a texture depends on the kind of node:
// input buffers keep theirs, an intermediate output takes over the target's input, and the others
// return to a pool after their last consumer.
void OrsaInstance::GiveBackInputs(OrsaNode& node, const std::shared_ptr<ISample>& sample) {
  const NodeType kind = node.GetNodeType();
  const auto outputBuffer = sample ? sample->GetOutputBuffer() : nullptr;
  for (uint32_t i = 0; i < node.GetInputCount(); ++i) {
    auto texture = node.GetInputResource(i);
    if (!texture) continue;
    if (kind == ntInput) {
      const auto buffer = sample ? sample->GetInputBuffer(node.GetName()) : nullptr;
      ImageSettings settings;
      if (buffer) buffer->GetImageSettings(settings);
      // These textures belong to the sample's buffer, not to the node, so the node only lets go of
      // them.
      const bool owned = buffer && (buffer->GetBufferType() == btIntermediate || settings.videoTexture);
      if (!owned) ReturnBufferResource(node.GetName(), brGpuInput, texture);
    } else if (kind == ntTarget && outputBuffer && outputBuffer->GetBufferType() == btIntermediate) {
      // The texture now belongs to the intermediate output buffer, so only the use count drops.
      if (auto* gpu = AsTexture(texture)) gpu->DecrementUseCount();
    } else if (auto* gpu = AsTexture(texture)) {
      // RenderSingleNode counted one use per consumer. With two consumers the first leaves the
      // count at 1 and the texture alive; the second brings it to 0 and returns it.
      if (gpu->DecrementUseCount() <= 0 && !gpu->IsPersistent()) {
        ReturnBufferResource(node.GetName(), brGpuTexture, texture);
      }
    }
    // An input left in its slot would look already rendered to RenderNodeRecursive in the next
    // sample.
    node.ClearInputResource(i);
  }
}

// Chooses the texture the node draws into, passes it to the consumers, draws, and gives the inputs
// back. A node in front of a GeometryMixupNode draws into a texture shared with its siblings; the
// others get one of their own.
bool OrsaInstance::RenderSingleNode(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample,
                                    const std::shared_ptr<INode>& node) {
  auto* base = dynamic_cast<OrsaNode*>(node.get());
  if (!base) return false;
  // This class has no output of its own, so there is nothing to draw or hand on.
  if (node->GetClassName() == "NullNode") return true;
  auto& concrete = dynamic_cast<OrsaScene&>(*scene);
  Log(kLogNodeRender, "OrsaInstance(%X)::RenderSingleNode(sample=%X, node=%s) - start\n", Address(this), sample,
      node->GetName());
  LogTimer::ScopedTimer timing(concrete.GetTimers(), 1);
  const NodeType kind = node->GetNodeType();
  const bool mixup = IsMixup(*node);
  std::shared_ptr<INode> mixupNode;
  bool useDepth = false;
  if (node->GetOutputCount() > 0) {
    std::shared_ptr<INode> first;
    try {
      first = node->GetOutput(0);
    } catch (const std::bad_weak_ptr&) {
    }
    if (first && IsMixup(*first)) {
      mixupNode = first;
      useDepth = ReadInt(*first, "UseDepth") == 1;
    }
  }
  const int detailSlot = kind == ntInput       ? 1
                         : kind == ntFilter    ? 2
                         : kind == ntBlend     ? 5
                         : kind == ntGenerator ? 3
                         : kind == ntTarget    ? 6
                                               : 4;
  bool skipRender = false;
  auto self = std::static_pointer_cast<IInstanceInternal>(self_.lock());
  base->UpdateProjection(self, scene, sample, renderer_, kind);

  if (kind == ntInput && !InputStage(*base, sample, skipRender)) return false;

  if (kind == ntTarget) {
    if (!TargetStage(*base, sample, skipRender)) {
      // Its input would otherwise stay held until a later sample hands it a new one.
      GiveBackInputs(*base, sample);
      return false;
    }
  } else if (!mixupNode) {
    std::shared_ptr<IResource> texture = base->GetOutputResource();
    // The nodes in front of a GeometryMixupNode have already drawn into its first input, so that
    // texture becomes its output and no drawing follows.
    if (mixup) {
      texture = node->GetInputCount() > 0 ? base->GetInputResource(0) : nullptr;
      // The slots are emptied so that GiveBackInputs does not pool the texture that is being
      // passed on.
      for (uint32_t i = 0; i < node->GetInputCount(); ++i) base->ClearInputResource(i);
      if (!texture) {
        texture = NewTexture(node->GetName(), brGpuTexture, settings_.render);
        // With no visible input there is no shared texture, and consumers get a cleared one
        // instead of a reused texture's old pixels.
        if (texture) ClearTexture(texture);
      }
      skipRender = true;
    } else if (!texture) {
      texture = NewTexture(node->GetName(), brGpuTexture, settings_.render);
    }
    if (!texture) return false;
    base->SetOutputResource(texture);
    for (uint32_t i = 0; i < node->GetOutputCount(); ++i) {
      std::shared_ptr<INode> consumer;
      try {
        consumer = node->GetOutput(i);
      } catch (const std::bad_weak_ptr&) {
        continue;
      }
      auto* consumerBase = dynamic_cast<OrsaNode*>(consumer.get());
      if (!consumerBase) continue;
      auto deciding = DecidingNode(consumer, scene->GetNodeCount());
      // A hidden consumer will not draw and so will not give the texture back; counting it would
      // keep the texture out of the pool.
      if (deciding && ReadInt(*deciding, "Visible") == 0) continue;
      if (auto held = consumerBase->GetInputResourceForNode(node.get())) {
        Log(kLogWarning, "InputResource was already assigned to node %s, returning to avoid leak!\n",
            consumer->GetName());
        // The slot still holds a texture from before. Returning it first keeps it available and
        // the in-use count correct.
        ReturnBufferResource(node->GetName(), brGpuTexture, held);
      }
      // A consumer that does not list this node as an input has no slot for the texture, so it
      // must not be counted as a user.
      if (consumerBase->IndexOfInput(node.get()) < 0) continue;
      consumerBase->SetInputResourceForNode(node.get(), texture);
      // One count for each consumer that received the texture, matched by the decrement in
      // GiveBackInputs.
      if (auto* gpu = AsTexture(texture)) gpu->IncrementUseCount();
    }
  } else {
    auto* mixupBase = dynamic_cast<OrsaNode*>(mixupNode.get());
    // The shared texture sits in the mixup's slot 0, whichever of its inputs draws first. If input
    // 0 is hidden, input 1 creates it.
    std::shared_ptr<IResource> shared = mixupBase ? mixupBase->GetInputResource(0) : nullptr;
    if (!shared) {
      shared = NewTexture(node->GetName(), brGpuTexture, settings_.render);
      if (!shared) return false;
      if (mixupBase) mixupBase->SetInputResource(0, shared);
    } else if (auto* gpu = AsTexture(shared)) {
      // Earlier siblings have drawn into this texture, and a clear by this node would erase their
      // work. Clearing is allowed again after the node has drawn.
      gpu->SetClearAllowed(false);
    }
    base->SetOutputResource(shared);
  }

  const int visible = ReadInt(*node, "Visible");
  // A hidden node does not draw, but its consumers may still read its texture, so old pixels are
  // cleared from it.
  if (visible == 0) {
    if (auto texture = base->GetOutputResource()) ClearTexture(texture);
  } else if (!skipRender) {
    LogTimer::ScopedTimer nodeTiming(concrete.GetDetailTimers(), detailSlot);
    // The whole set of states is applied before each node, so what one node's drawing changed does
    // not carry over to the next. Texture state is set for slots 0 and 1.
    renderer_->SetState(GetNamedState(mixupNode ? "nsBlendGeometryMixup" : "nsBlendDefault"), 0);
    renderer_->SetState(GetNamedState(mixupNode && useDepth ? "nsDepthGeometryMixup" : "nsDepthDefault"), 0);
    renderer_->SetState(GetNamedState("nsRasterDefault"), 0);
    renderer_->SetState(GetNamedState("nsStencilDefault"), 0);
    renderer_->SetState(GetNamedState("nsTextureDefault"), 0);
    renderer_->SetState(GetNamedState("nsTextureDefault"), 1);
    try {
      base->Render(self, scene, sample, renderer_);
      ++renderedNodes_;
      if (settings_.flushMode != fmFlushNothing) renderer_->Flush();
    } catch (...) {
      Log(kLogWarning, "!!!Exception caught in RenderSingleNode, nodeClass=%s, node=%s\n", node->GetClassName(),
          node->GetName());
      state_ = 7;
    }
  }
  if (auto* gpu = AsTexture(base->GetOutputResource())) gpu->SetClearAllowed(true);

  GiveBackInputs(*base, sample);
  // The consumers hold the texture by now, so the node drops its own reference and starts the next
  // sample without an output.
  base->ClearOutputResource();
  Log(kLogNodeRender, "OrsaInstance(%X)::RenderSingleNode(sample=%X, node=%s) - finish\n", Address(this), sample,
      node->GetName());
  return true;
}

// Shows a sample that was already rendered. For a field it prefers that field's texture, then the
// other field's, then the whole frame. It returns false for a read-back instance or when the
// buffer has no such texture.
bool OrsaInstance::Display(const std::shared_ptr<ISample>& sample, int32_t field) {
  if (settings_.outputType == otRead) {
    Log(kLogWarning, "OrsaInstance::Display() called for instance setup as readback-only\n");
    return false;
  }
  if (state_ == 0 || state_ == 6 || !renderer_) return false;
  LogTimer::ScopedTimer timing(timers_, 4);
  const auto buffer = sample ? sample->GetOutputBuffer() : nullptr;
  if (!buffer) return false;
  std::shared_ptr<IResource> texture;
  if (field == fmSecondField) {
    texture = buffer->GetNamedResource("gpuField2");
    if (!texture) texture = buffer->GetNamedResource("gpuField1");
  } else if (field == fmFirstField) {
    texture = buffer->GetNamedResource("gpuField1");
    if (!texture) texture = buffer->GetNamedResource("gpuField2");
  }
  if (!texture) texture = buffer->GetNamedResource("gpuDisplay");
  if (!texture) texture = buffer->GetNamedResource("gpuOutput");
  Log(kLogInstance, "OrsaInstance(%X)::Display(sample=%X, buffer=%X, resource=%X)\n", Address(this), sample, buffer,
      texture);
  if (!texture) return false;
  // Presenting starts from default states, not from those the last drawn node left.
  for (const char* name : {"nsBlendDefault", "nsDepthDefault", "nsRasterDefault", "nsStencilDefault",
                           "nsTextureDefault"}) {
    renderer_->SetState(GetNamedState(name), 0);
  }
  DebugResource(66, texture, "Display", "");
  renderer_->Present(texture);
  return true;
}

// Copies a rendered sample from the GPU to host-readable memory. It must follow RenderSample,
// because TargetStage creates the gpuOutput texture read here.
bool OrsaInstance::DoReadback(const std::shared_ptr<ISample>& sample) {
  if (settings_.outputType == otDisplay) {
    Log(kLogWarning, "OrsaInstance::DoReadback() called for instance setup as display-only\n");
    return false;
  }
  if (!renderer_) return false;
  const auto buffer = std::dynamic_pointer_cast<OrsaBuffer>(sample ? sample->GetOutputBuffer() : nullptr);
  if (!buffer) return false;
  // The CPU texture is made on the first read-back and stays with the buffer, so later ones reuse
  // it. If memory is refused, the name stays empty and the call returns false below.
  if (!buffer->GetNamedResource("cpuOutput")) {
    ImageSettings outputSettings;
    buffer->GetImageSettings(outputSettings);
    if (auto cpu = GetBufferResource("DoReadback", brCpuOutput, outputSettings, false, 0, 100)) {
      buffer->SetNamedResource("cpuOutput", cpu);
    }
  }
  const auto gpu = buffer->GetNamedResource("gpuOutput");
  const auto cpu = buffer->GetNamedResource("cpuOutput");
  if (!gpu || !cpu) return false;
  Log(kLogInstance, "OrsaInstance(%X)::DoReadback(sample=%X, buffer=%X, gpuResource=%X to cpuResource=%X)\n",
      Address(this), sample, buffer, gpu, cpu);
  DebugResource(57, gpu, "Readback from GPU (Sync)", "");
  {
    // The block limits the timing to the transfer itself and keeps the debug dumps around it out
    // of the figure.
    LogTimer::ScopedTimer timing(timers_, 5);
    renderer_->TransferResource(gpu, cpu);
  }
  DebugResource(58, cpu, "Readback to CPU (Sync)", "");
  return true;
}

}  // namespace Orsa
