// What the offline renderer drives of its own title instance, so tests can put a fake in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orsa {
class IInstance;
class IScene;
class ISample;
}  // namespace Orsa

namespace RenderModel {

// What the offline renderer drives of its own title instance: the clip's scene read in, tied to a
// render-engine scene and processed frame by frame.
class ITitleRenderScene {
 public:
  virtual ~ITitleRenderScene() = default;
  virtual bool Initialize(const char* name, int32_t flags) = 0;
  virtual bool Shutdown() = 0;
  // False when the scene text could not be read (an empty scene then stands in).
  virtual bool CreateSceneFromString(const char* text, bool postRead) = 0;
  virtual bool HaveResourceValuesChanged() = 0;
  virtual void InitializeRenderScene(const std::shared_ptr<Orsa::IInstance>& instance,
                                     const std::shared_ptr<Orsa::IScene>& scene, int32_t width, int32_t height,
                                     double pixelAspect, double fps, double duration) = 0;
  virtual bool SetOrsaSample(const std::shared_ptr<Orsa::ISample>& sample) = 0;
  virtual void DestroyRenderScene() = 0;
  virtual bool ResourceBegin() = 0;
  virtual void SetRenderTime(double time) = 0;
  virtual bool Process() = 0;
  virtual bool ResourceEnd() = 0;
  // The shape of the place the scene shows its input `sourceRefID` in (width over height, in
  // frame units); 0 when it is not known.
  virtual double GetInputShape(const std::string& sourceRefID) { return 0.0; }
};

using TitleRenderSceneFactory = std::shared_ptr<ITitleRenderScene> (*)();

}  // namespace RenderModel
