// The offline renderer: render jobs worked off one at a time on the media queue, each clip's scene
// rendered offscreen frame by frame, read back and written through the render session.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/RenderPipeline/ISourceProvider.h"
#include "Components/ObjectModels/RenderPipeline/TitleRenderScene.h"
#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Host/Graphics/Image.h"

namespace RenderModel {

class Manager;

// One input media of the job's scene clip; lastRequested holds the source time delivered last.
struct InputData {
  std::shared_ptr<TimelineModel::IMedia> media;
  TimelineModel::Time offset;
  TimelineModel::Time end;  // value 0: no end
  bool isPhoto = false;
  std::shared_ptr<Orsa::IBuffer> buffer;
  TimelineModel::Time lastRequested{-1, 600};  // so the first frame is always requested
  bool pending = false;
};

enum RenderState : int32_t {
  rsStartingJob = 0,
  rsPrepareInputs = 1,
  rsWaitingForInputs = 2,
  rsRenderSample = 3,
  rsJobFinished = 4,
  rsNoWork = 5,
};

// The title instance the renderer makes for itself; the default is the title adapter's.
std::shared_ptr<ITitleRenderScene> CreateTitleRenderScene();

class Render final : public IRender {
 public:
  explicit Render(Manager* manager, TitleRenderSceneFactory titleFactory = CreateTitleRenderScene);
  ~Render() override;
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;

  void Shutdown() override;
  bool RenderClip(std::shared_ptr<TimelineModel::IClip> clip, std::shared_ptr<TimelineModel::ITimeline> timeline,
                  RenderJobCallback callback, void* context, int32_t width, int32_t height,
                  double pixelAspect) override;
  bool RenderClipFrame(std::shared_ptr<TimelineModel::IClip> clip, TimelineModel::Time time,
                       std::shared_ptr<TimelineModel::ITimeline> timeline, RenderJobCallback callback, void* context,
                       int32_t width, int32_t height, double pixelAspect) override;
  bool CancelRender(const std::shared_ptr<TimelineModel::IClip>& clip) override;
  bool CancelAll() override;
  std::shared_ptr<TimelineModel::IClip> GetCurrentClip() override;
  double GetProgress() override;
  bool WaitForCompletion() override;
  void FreeExtraMemory() override;
  bool IsRendering() override;
  int32_t GetJobCount() override;
  void Pause() override;
  void Resume() override;

  // For the tests: the worker's state and whether a worker task is queued or running.
  RenderState GetRenderState() const { return renderState_.load(); }
  bool IsWorkerRunning() const { return workerRunning_.load(); }

 private:
  friend struct RenderWorker;

  void QueueJob(RenderJob job);
  void QueueStep();
  void WorkerStep();
  void Step();
  void EndJobAfterException();
  void StartNextJob(bool retina);
  bool SetupRenderInstance(int32_t width, int32_t height, double pixelAspect);
  void TearDownInstances();
  void MakeInputs(bool retina);
  void PrepareInputs();
  void RenderFrame();
  void SourceArrived(const std::shared_ptr<Orsa::IBuffer>& buffer, ProviderJobResult result,
                     TimelineModel::Time delivered);
  void FinishJob();
  void EndJobNow();
  void NotifyDone();
  bool IsIdle();
  std::shared_ptr<ISourceProvider> Provider() const;

  Manager* manager_;  // kept, not called
  TitleRenderSceneFactory titleFactory_;
  std::shared_ptr<ITitleRenderScene> rezInstance_;
  Orsa::InstanceSettings settings_;
  std::shared_ptr<Orsa::IInstance> renderInstance_;
  std::shared_ptr<Orsa::IScene> scene_;
  std::atomic<bool> instanceReady_{false};
  int32_t instanceWidth_ = 0;
  int32_t instanceHeight_ = 0;
  double instancePixelAspect_ = 0.0;
  std::list<RenderJob> jobs_;  // under RLock
  std::atomic<bool> workerRunning_{false};
  std::atomic<bool> stepQueued_{false};
  std::atomic<bool> jobActive_{false};
  RenderJob currentJob_;  // its clip is read under RLock
  int32_t videoInputCount_ = 0;
  bool largeInput_ = false;
  TimelineModel::Time currentTime_;
  TimelineModel::Time endTime_;
  bool success_ = true;
  Graphics::Image stillImage_;
  TimelineModel::Timecode timecode_ = TimelineModel::tc30;
  int32_t timeStep_ = 20;
  int32_t timeScale_ = 600;
  std::atomic<RenderState> renderState_{rsPrepareInputs};
  std::string renderFilePath_;
  bool sessionOwned_ = false;  // the job opened the render session and must close it
  bool sessionEnded_ = false;  // FinishJob runs as the completion of the job's session
  std::map<std::string, InputData> inputs_;
  std::atomic<bool> paused_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<double> progress_{0.0};

  // Signalled when a job ends or the worker stops; never held together with RLock by the worker.
  std::mutex doneMutex_;
  std::condition_variable_any doneChanged_;
};

// An opaque image of width x height pixels read as B, G, R and a skipped byte, rows width x 4
// bytes apart; the image keeps its own copy.
Graphics::Image PI_Media_CreateImageFromPixels(const uint8_t* pixels, int32_t width, int32_t height);

}  // namespace RenderModel
