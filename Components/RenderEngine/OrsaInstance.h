// A render instance: one renderer bound to one drawing target, the default geometry buffers and
// render states kept under fixed names, the eight texture pools with their CPU and GPU byte
// budgets, and the factory of scenes, samples and image buffers.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "Components/RenderEngine/IInstanceInternal.h"
#include "Components/RenderEngine/OrsaNode.h"
#include "Components/RenderEngine/UserDataSlots.h"

namespace Orsa {

class OrsaInstance : public IInstanceInternal {
 public:
  OrsaInstance();
  ~OrsaInstance() override;
  OrsaInstance(const OrsaInstance&) = delete;
  OrsaInstance& operator=(const OrsaInstance&) = delete;

  // The shared pointer that owns the instance, so scenes and buffers can be handed one.
  void SetSelf(const std::weak_ptr<OrsaInstance>& self) { self_ = self; }

  void SetUserData(void* data, int32_t index) override { userData_.Set(data, index); }
  void* GetUserData(int32_t index) const override { return userData_.Get(index); }
  bool Initialize(InstanceSettings& settings) override;
  bool Shutdown() override;
  bool GetSettings(InstanceSettings& out) const override;
  int32_t GetState() const override { return state_; }
  std::shared_ptr<IScene> CreateScene() override;
  std::shared_ptr<ISample> CreateSample(const std::shared_ptr<IScene>& scene) override;
  std::shared_ptr<IBuffer> GetBuffer(BufferType type, ImageSettings& settings, int32_t createNew, int32_t contentID,
                                     bool separateAlpha) override;
  bool RenderSample(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample) override;
  bool Display(const std::shared_ptr<ISample>& sample, int32_t field) override;
  bool DoReadback(const std::shared_ptr<ISample>& sample) override;
  bool WindowResize() override;
  LogTimer* GetTimers() override { return &timers_; }
  LogTimer* GetSceneTimers(const std::shared_ptr<IScene>& scene) override;
  LogTimer* GetSceneDetailTimers(const std::shared_ptr<IScene>& scene) override;
  bool SetName(const std::string& name) override;
  bool ReleaseExtraMemory(bool all) override;

  std::shared_ptr<OrsaRender::IResource> GetBufferResource(const std::string& caller, BufferResourceType type,
                                                           const ImageSettings& settings, bool createNew,
                                                           int32_t contentID, int32_t wait) override;
  void ReturnBufferResource(const std::string& caller, BufferResourceType type,
                            const std::shared_ptr<OrsaRender::IResource>& resource) override;
  std::shared_ptr<OrsaRender::IRender> GetRender() const override { return renderer_; }
  void SetNamedResource(const std::string& name, const std::shared_ptr<OrsaRender::IResource>& resource) override;
  std::shared_ptr<OrsaRender::IResource> GetNamedResource(const std::string& name) const override;
  void SetNamedState(const std::string& name, const std::shared_ptr<OrsaRender::IState>& state) override;
  std::shared_ptr<OrsaRender::IState> GetNamedState(const std::string& name) const override;
  uint32_t GetNewContentID() override;
  void DebugResource(int32_t category, const std::shared_ptr<OrsaRender::IResource>& resource, const std::string& name,
                     const std::string& suffix) override;
  double GetRenderAspect() const override;
  void ReportTimers() override;

  // Writes the byte counts, budgets, pool sizes and in-use counts under category 9.
  void ReportMemory(const std::string& reason);

  // Set for each frame from the scene: in a scene's first sample, input textures of other
  // content are reused only when the GPU memory is already well used.
  void SetFirstSample(bool first) { firstSample_ = first; }
  bool IsFirstSample() const { return firstSample_; }

  const std::string& GetName() const { return name_; }
  size_t GetPoolSize(BufferResourceType type) const { return pools_[type].size(); }
  int32_t GetInUseCount(BufferResourceType type) const { return inUse_[type]; }
  uint64_t GetCPUBytes() const { return cpuBytes_; }
  uint64_t GetGPUBytes() const { return gpuBytes_; }
  uint64_t GetCPUBudget() const { return cpuBudget_; }
  uint64_t GetGPUBudget() const { return gpuBudget_; }
  const ImageSettings& GetDisplaySettings() const { return displaySettings_; }

  static int32_t GetLiveCount();

  // Counters of this instance's life: input uploads, textures made for the pools, nodes drawn.
  int64_t GetUploadCount() const { return uploads_; }
  int64_t GetCreatedTextureCount() const { return createdTextures_; }
  int64_t GetRenderedNodeCount() const { return renderedNodes_; }

  void RenderSampleStart(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample);
  bool RenderNodeRecursive(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample,
                           const std::shared_ptr<INode>& node);
  bool RenderSingleNode(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample,
                        const std::shared_ptr<INode>& node);
  // Every texture of the "gpuInput" pool forgets its content.
  void ClearInputContentIDs();

 private:
  // A texture of the type for a node of the sample.
  std::shared_ptr<OrsaRender::IResTextureGPU> NewTexture(const std::string& caller, BufferResourceType type,
                                                         const ImageSettings& settings);
  // Binds the texture, clears it to transparent black and unbinds it.
  void ClearTexture(const std::shared_ptr<OrsaRender::IResource>& texture);
  bool InputStage(OrsaNode& node, const std::shared_ptr<ISample>& sample, bool& skipRender);
  // Returns or releases the textures in the node's input slots and empties them.
  void GiveBackInputs(OrsaNode& node, const std::shared_ptr<ISample>& sample);
  bool TargetStage(OrsaNode& node, const std::shared_ptr<ISample>& sample, bool& skipRender);
  void CreateDefaultResources(ResourceMode resourceMode);
  // Creates a texture for the pool, first evicting its oldest textures while over budget. Empty
  // when still over budget, not forced and others of the type are in use.
  std::shared_ptr<OrsaRender::IResource> CreatePoolTexture(BufferResourceType type, const ImageSettings& settings,
                                                           bool createNew);
  uint64_t& BytesOf(BufferResourceType type) { return kBufferPools[type].gpu ? gpuBytes_ : cpuBytes_; }
  uint64_t BudgetOf(BufferResourceType type) const { return kBufferPools[type].gpu ? gpuBudget_ : cpuBudget_; }

  UserDataSlots userData_;
  std::weak_ptr<OrsaInstance> self_;
  InstanceSettings settings_;
  ImageSettings displaySettings_;
  std::shared_ptr<OrsaRender::IRender> renderer_;
  std::deque<std::shared_ptr<OrsaRender::IResource>> pools_[kBufferResourceTypeCount];
  int32_t inUse_[kBufferResourceTypeCount] = {};
  uint64_t cpuBytes_ = 0;
  uint64_t cpuBudget_ = 0;
  uint64_t gpuBytes_ = 0;
  uint64_t gpuBudget_ = 0;
  bool firstSample_ = true;
  std::map<std::string, std::shared_ptr<OrsaRender::IResource>> namedResources_;
  std::map<std::string, std::shared_ptr<OrsaRender::IState>> namedStates_;
  int32_t state_ = 0;
  LogTimer timers_;
  std::string name_;
  int64_t uploads_ = 0;
  int64_t createdTextures_ = 0;
  int64_t renderedNodes_ = 0;
};

// Logs the instance's settings, one per line, under category 6.
void DumpInstanceSettings(const IInstance& instance);

}  // namespace Orsa
