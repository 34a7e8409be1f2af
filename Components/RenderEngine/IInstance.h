// A render instance as hosts see it: one renderer bound to one drawing target, the factory of
// scenes, samples and image buffers, and the owner of the texture pools they draw from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/ISample.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/ImageSettings.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Components/RenderEngine/LogTimer.h"

namespace Orsa {

class IInstance {
 public:
  virtual void SetUserData(void* data, int32_t index) = 0;
  virtual void* GetUserData(int32_t index) const = 0;
  // On success the completed settings are written back into the caller's record. False when the
  // renderer cannot be had or set up; zero sizes throw OrsaException code 0.
  virtual bool Initialize(InstanceSettings& settings) = 0;
  virtual bool Shutdown() = 0;
  virtual bool GetSettings(InstanceSettings& out) const = 0;
  // 0 not initialised, 1 ready, 6 shutting down, 7 a node failed in the last sample.
  virtual int32_t GetState() const = 0;
  virtual std::shared_ptr<IScene> CreateScene() = 0;
  virtual std::shared_ptr<ISample> CreateSample(const std::shared_ptr<IScene>& scene) = 0;
  // Settings of pixel format pfInvalid take the instance's own; zero sizes take the output's. The
  // completed settings are written back. Empty when an input's texture cannot be had.
  virtual std::shared_ptr<IBuffer> GetBuffer(BufferType type, ImageSettings& settings, int32_t createNew,
                                             int32_t contentID, bool separateAlpha) = 0;
  // Renders the scene's target and everything it needs into the sample's output buffer. False when
  // the scene, the sample or the target is missing; true also when nodes failed (state 7).
  virtual bool RenderSample(const std::shared_ptr<IScene>& scene, const std::shared_ptr<ISample>& sample) = 0;
  // Shows the field's texture of the sample's output buffer in the view.
  virtual bool Display(const std::shared_ptr<ISample>& sample, int32_t field) = 0;
  // Copies the rendered "gpuOutput" into the buffer's "cpuOutput".
  virtual bool DoReadback(const std::shared_ptr<ISample>& sample) = 0;
  virtual bool WindowResize() = 0;
  virtual LogTimer* GetTimers() = 0;
  virtual LogTimer* GetSceneTimers(const std::shared_ptr<IScene>& scene) = 0;
  virtual LogTimer* GetSceneDetailTimers(const std::shared_ptr<IScene>& scene) = 0;
  virtual bool SetName(const std::string& name) = 0;
  // Frees pooled textures: all of them, or all but two of each pool.
  virtual bool ReleaseExtraMemory(bool all) = 0;
  virtual ~IInstance() = default;
};

}  // namespace Orsa
