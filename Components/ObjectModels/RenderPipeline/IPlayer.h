// The preview player as the screens see it: it draws the scene clip under the current time into
// the preview view, and lets the on-preview editing screens reach the loaded scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZEngine/Bounds.h"
#include "Components/RenderEngine/IInstance.h"

namespace GL {
class Window;
}  // namespace GL

namespace RenderModel {

// The machine's states; 6 is never set and counts as idle.
enum ProcessState : int32_t {
  psNotRunning = 0,
  psDispatchQueued = 1,
  psLoadingScene = 2,
  psSceneLoaded = 3,
  psProcessingScene = 4,
  psSceneProcessed = 5,
  psPreparingInputs = 7,
  psWaitingForInputs = 8,
  psInputsComplete = 9,
  psRendering = 10,
  psRenderComplete = 11,
};

// Callbacks run in tasks on the main queue.
using PlayerActivityCallback = void (*)(void* context, bool active);
using PlayerCallback = void (*)(void* context);

class IPlayer {
 public:
  virtual ~IPlayer() = default;

  // False when already initialised or when the render instance cannot be set up. The fps
  // argument is not used.
  virtual bool Initialize(GL::Window* layer, int32_t width, int32_t height,
                          std::shared_ptr<TimelineModel::ITimeline> timeline, double pixelAspect, double fps) = 0;
  // Waits at most ten seconds for a pass in flight. Never from a task of the player queue.
  virtual void Shutdown() = 0;
  virtual void WindowResize() = 0;
  virtual void SetCurrentTime(TimelineModel::Time time) = 0;
  virtual bool IsSceneClipCurrent() = 0;
  virtual void RenderSample() = 0;
  virtual void SetREZMode(int32_t mode) = 0;
  virtual std::shared_ptr<REZAdapter::IIMGInstance> GetREZInstance(bool waitForScene) = 0;
  virtual std::shared_ptr<Orsa::IInstance> GetRenderInstance() = 0;
  virtual void RefreshScene() = 0;
  virtual void SetResourceValuesChanged() = 0;
  virtual void SetLiveEditing(bool on) = 0;
  virtual void SetEditClip(std::shared_ptr<TimelineModel::IClip> clip) = 0;
  virtual void ClearEditClip() = 0;
  virtual void SetActivityCallback(PlayerActivityCallback callback, void* context) = 0;
  virtual void SetRenderCompleteCallback(PlayerCallback callback, void* context) = 0;
  virtual void SetProcessCompleteCallback(PlayerCallback callback, void* context) = 0;
  virtual void SetScrubbing(bool on) = 0;
  virtual int32_t GetProcessState() = 0;
  virtual bool IsSceneReady() = 0;
  // Polls 30 times, 100 ms apart. Never from a task of the player queue.
  virtual bool WaitForSceneReady() = 0;
  virtual void FreeExtraMemory() = 0;
  virtual bool IsInitialized() = 0;
  virtual void SetSuspended(bool on) = 0;

  // The loaded scene. Each waits for a task on the player queue, so it must never be called from
  // one; the texts are copies, so no caller needs the title engine's lock to keep them.
  virtual std::shared_ptr<TimelineModel::IClip> GetLoadedClip() = 0;
  // The whole text of a text layer; "" when the object is not one.
  virtual std::string GetText(int32_t objectID) = 0;
  // The id of entry `index` of the layer's font list; -1 when there is none.
  virtual int32_t GetFontID(int32_t objectID, int32_t index) = 0;
  // The outputs stay as they were when the object is not a text layer.
  virtual void GetTextFillColor(int32_t objectID, double* red, double* green, double* blue, double* alpha) = 0;
  // Replaces the whole text; an empty layer takes the new letters in its first font and look.
  // Neither setter renders: the caller asks for a frame afterwards.
  virtual void SetText(int32_t objectID, const std::string& text) = 0;
  virtual void SetTextFillColor(int32_t objectID, double red, double green, double blue, double alpha) = 0;
  // The object's outline on the frame, computed afresh.
  virtual REZEngine::Bounds GetGeometryBounds(int32_t objectID) = 0;
  virtual std::string WriteSceneToString() = 0;
};

}  // namespace RenderModel
