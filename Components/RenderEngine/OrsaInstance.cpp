// A render instance: set-up, default resources, buffers and the texture pools.
#include "Components/RenderEngine/OrsaInstance.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "Components/RenderEngine/BufferSettings.h"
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
std::atomic<uint32_t> contentCounter{0};

struct Budget {
  uint64_t cpu;
  uint64_t gpu;
};

// By resource mode; a mode outside the table counts as rmMinimum.
constexpr Budget kBudgets[] = {{64000000, 64000000}, {64000000, 64000000}, {128000000, 128000000}};

constexpr int32_t kPlaneSize = 200;
constexpr size_t kPlaneVertices = kPlaneSize * kPlaneSize;
constexpr size_t kPlaneIndices = 6 * (kPlaneSize - 1) * (kPlaneSize - 1);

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
  std::call_once(built, [] {
    BuildTessellatedPlane(kPlaneSize, arrays.positions.data(), arrays.normals.data(), arrays.coordinates.data(),
                          arrays.indices.data(), 0);
  });
  return arrays;
}

const float kQuadPositions[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.0f};
const float kQuadNormals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
const float kQuadCoordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
const float kQuadInvertYCoordinates[] = {0, 1, 1, 1, 1, 0, 0, 0};
const uint16_t kQuadIndices[] = {0, 2, 3, 0, 1, 2};

// What a texture counts against its memory: height x bytesPerRow.
uint64_t TextureBytes(const ImageSettings& image) {
  ImageSettings sized = image;
  ComputeImageSizes(sized);
  return static_cast<uint64_t>(std::max(sized.height, 0)) * static_cast<uint64_t>(std::max(sized.bytesPerRow, 0));
}

uint64_t TextureBytes(const IResource& resource) {
  OrsaRender::TextureSettings settings;
  resource.GetSettings(settings);
  return TextureBytes(settings.image);
}

void Subtract(uint64_t& bytes, uint64_t amount) { bytes = amount > bytes ? 0 : bytes - amount; }

const void* Address(const void* object) { return object; }

const char* BufferTypeName(BufferType type) {
  static const char* const kNames[] = {"btInput", "btInputApp", "btIntermediate", "btOutput"};
  return type >= btInput && type <= btOutput ? kNames[type] : "";
}

}  // namespace

OrsaInstance::OrsaInstance() : timers_(kLogTimers, '\0') {
  const int32_t count = ++liveInstances;
  Log(kLogInstance, "OrsaInstance(%X)::OrsaInstance(), count=%d\n", Address(this), count);
  timers_.SetTitle(Foundation::Format("Instance %X", Address(this)));
  static const char* const kSlots[] = {"Initialize", "Pre-Allocate", "ReleaseExtra", "Shutdown",
                                       "Displays",   "Readbacks",    "GetResource"};
  for (int32_t i = 0; i < 7; ++i) timers_.SetTimerName(i, kSlots[i]);
}

OrsaInstance::~OrsaInstance() {
  const int32_t count = --liveInstances;
  Log(kLogInstance, "OrsaInstance(%X)::~OrsaInstance(), count=%d\n", Address(this), count);
  if (state_ != 0) {
    Log(kLogWarning, "Instance destroyed without a Shutdown call\n");
    Shutdown();
  }
}

int32_t OrsaInstance::GetLiveCount() { return liveInstances; }

bool OrsaInstance::Initialize(InstanceSettings& settings) {
  Log(kLogInstance, "OrsaInstance(%X)::Initialize - start\n", Address(this));
  timers_.Reset();
  LogTimer::ScopedTimer timing(timers_, 0);
  std::fill(std::begin(inUse_), std::end(inUse_), 0);
  if (state_ != 0) {
    Log(kLogNotice, "Instance being re-initialized");
    Shutdown();
  }
  settings_ = settings;
  std::shared_ptr<OrsaRender::IRender> render;
  {
    // The engine is only needed for this step; when no one else holds it, it goes right after.
    auto engine = std::static_pointer_cast<OrsaEngine>(GetEngine());
    if (settings_.renderName[0] == '\0') settings_.SetRenderName(engine->GetDefaultRenderName());
    render = engine->CreateRender(settings_.renderName);
  }
  if (!render) return false;

  ImageSettings& renderFormat = settings_.render;
  for (ImageSettings* image : {&settings_.input, &settings_.output}) {
    if (image->width == 0) {
      image->width = renderFormat.width;
      image->height = renderFormat.height;
    }
  }
  renderFormat.rowOrder = render->IsTopDown() ? roTopDown : roBottomUp;
  renderFormat.preMultiplied = true;
  renderFormat.pixelFormat = pfBGRA32;
  displaySettings_ = settings_.output;
  displaySettings_.pixelFormat = pfBGRA32;
  displaySettings_.preMultiplied = true;

  if (!settings_.view && (renderFormat.width == 0 || renderFormat.height == 0)) {
    throw OrsaException{ecInvalidArgument, 0};
  }
  for (const ImageSettings* image : {&settings_.input, &settings_.output}) {
    if (image->width == 0 || image->height == 0) throw OrsaException{ecInvalidArgument, 0};
  }
  ComputeImageSizes(settings_.render);
  ComputeImageSizes(settings_.input);
  ComputeImageSizes(settings_.output);
  DumpInstanceSettings(*this);

  OrsaRender::DisplaySettings display;
  display.view = settings_.view;
  display.width = std::max({settings_.render.width, settings_.input.width, settings_.output.width});
  display.height = std::max({settings_.render.height, settings_.input.height, settings_.output.height});
  display.aspect = settings_.render.pixelAspect;
  display.depthStencil = settings_.depthStencil;
  display.sampleCount = settings_.sampleCount;
  if (!render->Initialize(render, display)) return false;
  renderer_ = render;

  CreateDefaultResources(settings_.resourceMode);
  ReportMemory("Instance Initialized");
  state_ = 1;
  settings = settings_;
  Log(kLogInstance, "OrsaInstance(%X)::Initialize - end\n", Address(this));
  return true;
}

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
  blendGeometryMixup.enabled = true;
  BlendSettings blendStraightAlpha;
  blendStraightAlpha.enabled = true;
  blendStraightAlpha.sourceColor = blendStraightAlpha.sourceAlpha = 6;
  DepthSettings depthDefault;
  DepthSettings depthGeometryMixup;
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

  const bool known = resourceMode >= rmNorma && resourceMode <= rmMaximum;
  const Budget& budget = kBudgets[known ? resourceMode : rmMinimum];
  cpuBudget_ = budget.cpu;
  gpuBudget_ = budget.gpu;
}

bool OrsaInstance::Shutdown() {
  if (state_ == 0) return true;
  if (renderer_) renderer_->MakeCurrent();
  {
    LogTimer::ScopedTimer timing(timers_, 3);
    Log(kLogInstance, "OrsaInstance(%X)::Shutdown - start\n", Address(this));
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

std::shared_ptr<IBuffer> OrsaInstance::GetBuffer(BufferType type, ImageSettings& settings, int32_t createNew,
                                                 int32_t contentID, bool separateAlpha) {
  if (type < btInput || type > btOutput) return nullptr;
  // Only inputs get a texture now: app inputs point at host memory, the others are given
  // textures while samples render.
  int32_t pool = -1;
  if (type == btInput) pool = settings.videoTexture ? brGpuInput : brCpuInput;
  if (settings.pixelFormat == pfInvalid) {
    if (type == btInput || type == btInputApp) settings = settings_.input;
    if (type == btIntermediate) settings = settings_.render;
    if (type == btOutput) settings = settings_.output;
  }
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
  if (resource) buffer->SetNamedResource(kBufferPools[pool].name, resource);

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
  if (state_ == 0 || state_ == 6) return false;
  if (settings_.outputType == otRead || !settings_.view) throw OrsaException{ecNotSupported, 0};
  if (!renderer_) return false;
  renderer_->WindowResize();
  return true;
}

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
      if (gpu) {
        auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(entry->get());
        if (!texture || !texture->Matches(settings)) continue;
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
      reuse = gpuBytes_ >= gpuBudget_ / divisor;
    }

    if (reuse) {
      resource = *candidate;
      if (auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(resource.get())) {
        texture->SetImageAttributes(settings.fieldMode, settings.fieldOrder, settings.rowOrder, settings.preMultiplied);
      } else if (auto* image = dynamic_cast<OrsaRender::IResTextureCPU*>(resource.get())) {
        image->SetImageAttributes(settings.fieldMode, settings.fieldOrder, settings.rowOrder, settings.preMultiplied);
      }
      if (type != brGpuWPF) pool.erase(candidate);
    } else {
      resource = CreatePoolTexture(type, settings, createNew);
    }

    if (resource) {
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
    while (bytes > budget && !pool.empty()) {
      std::shared_ptr<IResource> oldest = pool.front();
      pool.pop_front();
      Subtract(bytes, TextureBytes(*oldest));
      renderer_->ReleaseResource(oldest);
    }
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
  bytes += size;
  if (shared) pool.push_back(resource);
  return resource;
}

void OrsaInstance::ReturnBufferResource(const std::string& caller, BufferResourceType type,
                                        const std::shared_ptr<IResource>& resource) {
  try {
    if (!renderer_ || !resource || type < 0 || type >= kBufferResourceTypeCount) return;
    // A texture from before a shutdown was released with its renderer; it must not be handed out again.
    if (resource->GetLifeState() == OrsaRender::rsReleased) return;
    if (type != brGpuWPF) {
      if (type == brGpuTexture) {
        if (auto* texture = dynamic_cast<OrsaRender::IResTextureGPU*>(resource.get())) texture->SetPersistent(false);
      }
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
  const bool dumping = IsLogEnabled(static_cast<uint32_t>(category)) && !IsLogEnabled(kLogDumpSuppress) &&
                       (IsLogEnabled(kLogDumpEnable) || IsLogEnabled(kLogDumpEnableToo));
  if (!dumping || !resource || !renderer_) return;
  OrsaRender::TextureSettings settings;
  resource->GetSettings(settings);
  ImageSettings image = settings.image;
  ComputeImageSizes(image);
  // A CPU texture is already readable; a GPU one is read back first. The image is not written out.
  if (resource->GetType() != OrsaRender::rtTextureGPU) return;
  if (auto readBack = GetBufferResource("Debug", brCpuTexture, image, true, 0, 100)) {
    renderer_->TransferResource(resource, readBack);
    ReturnBufferResource("Debug", brCpuTexture, readBack);
  }
}

double OrsaInstance::GetRenderAspect() const {
  return static_cast<double>(settings_.render.width) * settings_.render.pixelAspect /
         static_cast<double>(settings_.render.height);
}

void OrsaInstance::ReportTimers() {
  timers_.Print();
  timers_.Reset();
}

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

}  // namespace Orsa
