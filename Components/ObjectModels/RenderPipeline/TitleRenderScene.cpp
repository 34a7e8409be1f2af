// The offline renderer's title instance: the title adapter's instance, its scene-edit and
// processing interfaces.
#include <memory>

#include "Components/ObjectModels/RenderPipeline/Render.h"
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"

namespace RenderModel {

namespace {

// Passes each call on to one of three adapter objects: the instance made in the constructor, and
// the scene-edit and processing interfaces that Initialize fetches from it. Scene text and
// resource checks go to the edit interface, the render scene and the per-frame calls to the
// processing one. While the interface a call needs is missing, before Initialize or after
// Shutdown, the call does nothing and returns false or 0 where it returns a value.
class TitleRenderScene final : public ITitleRenderScene {
 public:
  TitleRenderScene() : instance_(REZAdapter::CreateREZInstance()) {}

  bool Initialize(const char* name, int32_t flags) override {
    // The cast sign-extends, so flags of -1 reach the instance as all 64 bits set.
    if (!instance_ || !instance_->Initialize(name, static_cast<uint64_t>(flags))) return false;
    edit_ = instance_->GetSceneEdit();
    processing_ = instance_->GetProcessing();
    // Both interfaces are required, but when only one was obtained it is kept, and calls that need
    // just that one are still forwarded.
    return edit_ && processing_;
  }
  bool Shutdown() override {
    // The interfaces are let go before their instance shuts down; the instance pointer itself is
    // held until this object is destroyed.
    processing_.reset();
    edit_.reset();
    return instance_ && instance_->Shutdown();
  }
  bool CreateSceneFromString(const char* text, bool postRead) override {
    return edit_ && edit_->CreateSceneFromString(text, postRead);
  }
  bool HaveResourceValuesChanged() override { return edit_ && edit_->HaveResourceValuesChanged(); }
  void InitializeRenderScene(const std::shared_ptr<Orsa::IInstance>& instance, const std::shared_ptr<Orsa::IScene>& scene,
                             int32_t width, int32_t height, double pixelAspect, double fps, double duration) override {
    if (processing_) processing_->InitializeRenderScene(instance, scene, width, height, pixelAspect, fps, duration);
  }
  bool SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample) override {
    return processing_ && processing_->SetOrsaSample(sample);
  }
  void DestroyRenderScene() override {
    if (processing_) processing_->DestroyRenderScene();
  }
  bool ResourceBegin() override { return processing_ && processing_->ResourceBegin(); }
  void SetRenderTime(double time) override {
    if (processing_) processing_->SetRenderTime(time);
  }
  bool Process() override { return processing_ && processing_->Process(); }
  bool ResourceEnd() override { return processing_ && processing_->ResourceEnd(); }
  double GetInputShape(const std::string& sourceRefID) override {
    return processing_ ? InputShape(*processing_, sourceRefID) : 0.0;
  }

 private:
  // Declared first so that it is destroyed last, after both interfaces, even when Shutdown was
  // never called.
  std::shared_ptr<REZAdapter::IIMGInstance> instance_;
  std::shared_ptr<REZAdapter::IIMGSceneEdit> edit_;
  std::shared_ptr<REZAdapter::IIMGProcessing> processing_;
};

}  // namespace

std::shared_ptr<ITitleRenderScene> CreateTitleRenderScene() { return std::make_shared<TitleRenderScene>(); }

}  // namespace RenderModel
