// The offline renderer as its callers see it: a queue of render jobs, each a title, montage or
// preset clip rendered to a movie that becomes the clip's rendered movie, or one frame of it
// rendered to an image.
#pragma once

#include <cstdint>
#include <memory>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/Time.h"

namespace RenderModel {

enum RenderJobResult : int32_t { rjCompleted = 0, rjError = 2 };

// (context, clip, result, image): the image (a Graphics::Image*) only for a still-frame job that
// completed, else null; it lives until the callback returns, so a callback that keeps it copies it.
using RenderJobCallback = void (*)(void* context, std::shared_ptr<TimelineModel::IClip> clip, RenderJobResult result,
                                   void* image);

struct RenderJob {
  std::shared_ptr<TimelineModel::IClip> clip;
  std::shared_ptr<TimelineModel::ITimeline> timeline;
  RenderJobCallback callback = nullptr;
  void* context = nullptr;
  bool stillFrame = false;
  TimelineModel::Time time;  // movie jobs: 0 at the timeline's timescale; still frames: the frame's time
  int32_t width = 0;
  int32_t height = 0;
  double pixelAspect = 0.0;
};

class IRender {
 public:
  virtual ~IRender() = default;
  // Cancels everything and releases the render-engine and title instances; the next job makes
  // them again. Never waits on the media queue for a job that needs that queue: called there, the
  // instances go right after the task in hand.
  virtual void Shutdown() = 0;
  virtual bool RenderClip(std::shared_ptr<TimelineModel::IClip> clip, std::shared_ptr<TimelineModel::ITimeline> timeline,
                          RenderJobCallback callback, void* context, int32_t width, int32_t height,
                          double pixelAspect) = 0;
  virtual bool RenderClipFrame(std::shared_ptr<TimelineModel::IClip> clip, TimelineModel::Time time,
                               std::shared_ptr<TimelineModel::ITimeline> timeline, RenderJobCallback callback,
                               void* context, int32_t width, int32_t height, double pixelAspect) = 0;
  // Removes the queued jobs of the clip (the same object); the running job goes on.
  virtual bool CancelRender(const std::shared_ptr<TimelineModel::IClip>& clip) = 0;
  // Empties the queue and cancels the running job (no callback, no movie attached), then waits
  // for it and for any job queued meanwhile to end. False when they did not end in time. A job
  // queued after the call is not cancelled.
  virtual bool CancelAll() = 0;
  virtual std::shared_ptr<TimelineModel::IClip> GetCurrentClip() = 0;
  // The share of the running job done, 0 to 1; 0 with no job.
  virtual double GetProgress() = 0;
  // Waits up to five seconds for the running and queued jobs to end. False when they did not,
  // and at once (without waiting) when called on the media queue while jobs remain.
  virtual bool WaitForCompletion() = 0;
  virtual void FreeExtraMemory() = 0;
  virtual bool IsRendering() = 0;
  // Queued jobs plus the running one; 0 while no job runs.
  virtual int32_t GetJobCount() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

}  // namespace RenderModel
