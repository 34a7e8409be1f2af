// The offline renderer's job queue, its worker steps on the media queue and its frame requests.
#include "Components/ObjectModels/RenderPipeline/Render.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/ObjectModels/RenderPipeline/RenderInstanceSettings.h"
#include "Components/ObjectModels/RenderPipeline/RenderModelLocks.h"
#include "Components/ObjectModels/RenderPipeline/RenderSession.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Host/Dispatch/Clock.h"
#include "Platform/Device/PI_Device.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace RenderModel {

using TimelineModel::Time;

// Tasks on the media queue and source callbacks reach a renderer only while it is registered;
// it leaves the registry on the media queue, so no task of it runs after that.
struct RenderWorker {
  // Never destroyed: a renderer may end late in the process.
  static std::mutex& Mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
  }
  static std::set<const void*>& Live() {
    static auto* live = new std::set<const void*>;
    return *live;
  }
  // The constructor registers and the destructor removes, so an address in the set belongs to a
  // live renderer.
  static void Add(Render* render) {
    std::lock_guard<std::mutex> lock(Mutex());
    Live().insert(render);
  }
  static void Remove(Render* render) {
    std::lock_guard<std::mutex> lock(Mutex());
    Live().erase(render);
  }
  // The pointer is compared as a bare address and becomes a Render only when it is registered, so
  // a task that outlives its renderer finds null and does nothing. The lock is released on return;
  // the result stays usable because removal happens on the media queue, where the callers run too.
  static Render* Find(void* context) {
    std::lock_guard<std::mutex> lock(Mutex());
    return Live().count(context) ? static_cast<Render*>(context) : nullptr;
  }

  // One worker step.
  static void Run(void* context) {
    if (Render* render = Find(context)) render->WorkerStep();
  }

  // The provider's answer is passed on as a later task on the media queue. An answer given while
  // SubmitRequest is still running therefore reaches SourceArrived only after the caller has
  // stored the input's pending mark. The buffer travels with the task and identifies the input, so
  // media and requested time are dropped.
  static void SourceCallback(std::shared_ptr<TimelineModel::IMedia> /*media*/, Time /*requested*/,
                             std::shared_ptr<Orsa::IBuffer> buffer, ProviderJobResult result, void* context,
                             Time delivered) {
    PI_Media_GetQueue()->Async([context, buffer = std::move(buffer), result, delivered] {
      if (Render* render = Find(context)) render->SourceArrived(buffer, result, delivered);
    });
  }

  static void SessionEnded(void* context) {
    if (Render* render = Find(context)) render->FinishJob();
  }
};

namespace {

// Upper limit for WaitForCompletion, and so for how long CancelAll and the destructor hold their
// caller there.
constexpr double kWaitSeconds = 5.0;

// A time with timescale 0 has no unit to convert from and counts as zero seconds.
double Seconds(const Time& time) { return time.timescale != 0 ? Time::ToSeconds(time) : 0.0; }

bool OnMediaQueue() { return PI_Media_GetQueue()->IsCurrent(); }

}  // namespace

Render::Render(Manager* manager, TitleRenderSceneFactory titleFactory)
    : manager_(manager), titleFactory_(titleFactory) {
  RenderWorker::Add(this);
}

// The queue is emptied and the job marked cancelled first, so the worker finds nothing new to
// start while this waits. What has not ended within the limit is ended in one task on the media
// queue, between two steps. Removal from the registry comes last in that task, so tasks queued
// behind it find no renderer.
Render::~Render() {
  {
    RLock lock;
    jobs_.clear();
  }
  cancelled_ = true;
  paused_ = false;
  WaitForCompletion();
  PI_Media_GetQueue()->Sync([this] {
    if (jobActive_) EndJobNow();
    if (instanceReady_) TearDownInstances();
    RenderWorker::Remove(this);
  });
}

// Null when the manager is gone; the callers check for it and go on without a provider.
std::shared_ptr<ISourceProvider> Render::Provider() const {
  const std::shared_ptr<IManager> manager = GetManager();
  return manager ? manager->GetSourceProvider() : nullptr;
}

// --- the interface -------------------------------------------------------------------------

void Render::Shutdown() {
  if (!instanceReady_) return;
  CancelAll();
  paused_ = false;
  // A job that did not end in time ends here, between two of its steps, before the instances go.
  const auto tearDown = [this] {
    // When queued with Async this may run after the renderer has ended, so the registry is asked
    // before any member is touched.
    if (!RenderWorker::Find(this)) return;
    if (jobActive_) EndJobNow();
    if (instanceReady_) TearDownInstances();
  };
  // On the media queue (from a step or a job's callback) the step in hand still uses the
  // instances: they go right after it.
  if (OnMediaQueue()) {
    PI_Media_GetQueue()->Async(tearDown);
  } else {
    PI_Media_GetQueue()->Sync(tearDown);
  }
}

// workerRunning_ is read here and cleared in StartNextJob under the same lock. A job pushed while
// the worker is about to stop is therefore either still seen by it or starts a new worker; it
// cannot be left lying in the queue.
void Render::QueueJob(RenderJob job) {
  RLock lock;
  jobs_.push_back(std::move(job));
  if (!workerRunning_) {
    workerRunning_ = true;
    QueueStep();
  }
}

namespace {

RenderJob MakeJob(std::shared_ptr<TimelineModel::IClip> clip, std::shared_ptr<TimelineModel::ITimeline> timeline,
                  RenderJobCallback callback, void* context, bool stillFrame, Time time, int32_t width,
                  int32_t height, double pixelAspect) {
  RenderJob job;
  job.clip = std::move(clip);
  job.timeline = std::move(timeline);
  job.callback = callback;
  job.context = context;
  job.stillFrame = stillFrame;
  job.time = time;
  job.width = width;
  job.height = height;
  job.pixelAspect = pixelAspect;
  return job;
}

}  // namespace

// The return value only says that the job was queued. Success or failure comes through the
// callback, and a cancelled job gets no callback at all. A null timeline is accepted here with a
// tc30 timescale, but StartNextJob refuses such a job and it ends with rjError.
bool Render::RenderClip(std::shared_ptr<TimelineModel::IClip> clip, std::shared_ptr<TimelineModel::ITimeline> timeline,
                        RenderJobCallback callback, void* context, int32_t width, int32_t height,
                        double pixelAspect) {
  const Time start(0, Time::GetTimeScale(timeline ? timeline->GetTimecode() : TimelineModel::tc30));
  QueueJob(MakeJob(std::move(clip), std::move(timeline), callback, context, false, start, width, height, pixelAspect));
  return true;
}

bool Render::RenderClipFrame(std::shared_ptr<TimelineModel::IClip> clip, Time time,
                             std::shared_ptr<TimelineModel::ITimeline> timeline, RenderJobCallback callback,
                             void* context, int32_t width, int32_t height, double pixelAspect) {
  QueueJob(MakeJob(std::move(clip), std::move(timeline), callback, context, true, time, width, height, pixelAspect));
  return true;
}

// Only waiting jobs are removed, all of those with this clip, and without a callback. The job in
// hand goes on even if it renders the same clip, and the result is then false unless a waiting one
// was found.
bool Render::CancelRender(const std::shared_ptr<TimelineModel::IClip>& clip) {
  RLock lock;
  const size_t before = jobs_.size();
  jobs_.remove_if([&](const RenderJob& job) { return job.clip == clip; });
  return jobs_.size() != before;
}

// Returns false when the job in hand did not end in time, or when called on the media queue, where
// waiting is impossible. The job is then still marked cancelled and ends in a later step.
bool Render::CancelAll() {
  {
    // The mark holds for the job in hand only: a job queued after this starts unmarked.
    RLock lock;
    jobs_.clear();
    cancelled_ = true;
  }
  paused_ = false;
  NotifyDone();
  const bool ended = WaitForCompletion();
  if (const std::shared_ptr<ISourceProvider> provider = Provider()) provider->ReleaseAllMedia();
  return ended;
}

std::shared_ptr<TimelineModel::IClip> Render::GetCurrentClip() {
  RLock lock;
  return currentJob_.clip;
}

// FinishJob empties the current job before its callback runs, so progress reads 0 there and
// between jobs.
double Render::GetProgress() { return GetCurrentClip() ? progress_.load() : 0.0; }

// StartNextJob takes a job off the list and sets jobActive_ under one lock, so a job on its way
// from the queue to the worker is never mistaken for idleness.
bool Render::IsIdle() {
  RLock lock;
  return !jobActive_ && jobs_.empty();
}

bool Render::WaitForCompletion() {
  if (IsIdle()) return true;
  // The job's own steps run on the media queue: waiting there would only hold them up.
  if (OnMediaQueue()) {
    PI_Log(AREA_RMRENDER, LOG_WARNING, "WaitForCompletion on the media queue: the jobs cannot end while it waits");
    return false;
  }
  std::unique_lock<std::mutex> lock(doneMutex_);
  // The predicate takes RLock while doneMutex_ is held. The order is thus doneMutex_ first, RLock
  // second, and NotifyDone must not be called with RLock held, or the two threads could block each
  // other.
  const bool ended =
      Dispatch::Detail::WaitUntil(lock, doneChanged_, Dispatch::Now() + kWaitSeconds, [this] { return IsIdle(); });
  if (!ended) PI_Log(AREA_RMRENDER, LOG_WARNING, "WaitForCompletion timed out");
  return ended;
}

void Render::NotifyDone() {
  { std::lock_guard<std::mutex> lock(doneMutex_); }
  doneChanged_.notify_all();
}

// The test is made twice because a job may start, or the instances may go, between this call and
// the queued task.
void Render::FreeExtraMemory() {
  if (!instanceReady_ || jobActive_) return;
  // The instance's context is current on the media queue; its pools are freed there.
  PI_Media_GetQueue()->Async([this] {
    if (!RenderWorker::Find(this)) return;
    if (instanceReady_ && !jobActive_ && renderInstance_) renderInstance_->ReleaseExtraMemory(false);
  });
}

bool Render::IsRendering() { return !IsIdle(); }

int32_t Render::GetJobCount() {
  RLock lock;
  return jobActive_ ? static_cast<int32_t>(jobs_.size()) + 1 : 0;
}

// Without instances the call has no effect: a pause asked for before the first job has set up its
// instance is not remembered.
void Render::Pause() {
  RLock lock;
  if (instanceReady_) paused_ = true;
}

void Render::Resume() {
  RLock lock;
  if (instanceReady_) paused_ = false;
}

// --- the worker ----------------------------------------------------------------------------

// At most one step waits in the queue: every road that goes on with the work comes here.
void Render::QueueStep() {
  // The exchange lets one caller through. If a source answer and a new job both ask for a step,
  // the second finds the flag set and returns, and the one queued task serves both.
  if (stepQueued_.exchange(true)) return;
  void* context = this;
  PI_Media_GetQueue()->Async([context] { RenderWorker::Run(context); });
}

void Render::WorkerStep() {
  // Cleared before the work, since Step usually queues its own successor; with the flag still set
  // that call would be dropped and the worker would stall.
  stepQueued_ = false;
  try {
    Step();
  } catch (const std::exception& error) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "g_WorkerFunction has thrown an exception: %s", error.what());
    EndJobAfterException();
  } catch (...) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "g_WorkerFunction has thrown an exception");
    EndJobAfterException();
  }
}

// The job in hand ends with an error and the worker goes on with the next one.
void Render::EndJobAfterException() {
  try {
    if (jobActive_) {
      success_ = false;
      EndJobNow();
      return;
    }
  } catch (...) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "g_WorkerFunction: the job could not be ended cleanly");
    {
      // Ending the job in the normal way has thrown, so its state is dropped by hand and waiters
      // are woken. No callback is made on this path.
      RLock lock;
      currentJob_ = RenderJob{};
    }
    inputs_.clear();
    scene_.reset();
    stillImage_ = {};
    jobActive_ = false;
    NotifyDone();
  }
  renderState_ = rsJobFinished;
  QueueStep();
}

// Closes the session without keeping the movie when the job was cancelled or failed, then
// finishes the job; FinishJob queues the next step.
void Render::EndJobNow() {
  // The flag is cleared before the call, so a second EndJobNow goes straight to FinishJob instead
  // of closing the session twice. On this path FinishJob runs from the SessionEnded callback, and
  // until then the job stays active with no step queued. sessionEnded_ tells FinishJob that the
  // movie was really closed.
  if (sessionOwned_) {
    sessionOwned_ = false;
    sessionEnded_ = true;
    RenderSessionEnd(currentJob_.clip.get(), !cancelled_ && success_, &RenderWorker::SessionEnded, this);
  } else {
    FinishJob();
  }
}

// One step starts a job if none is in hand, then prepares or renders at most one frame, and queues
// the next step. Working frame by frame lets source answers, cancels and teardown get their turn
// on the media queue.
void Render::Step() {
  // A paused worker polls: it sleeps, queues itself again and leaves the job untouched. A cancel
  // overrides the pause, otherwise a paused job could never end.
  if (paused_ && !cancelled_) {
    Dispatch::SleepFor(1.0);
    QueueStep();
    return;
  }
  const bool retina = PI_Device_IsRetinaScreen();
  if (!jobActive_) StartNextJob(retina);

  if (renderState_ != rsNoWork && jobActive_) {
    bool over = false;
    // A cancelled job that waits for inputs is not ended yet, because the provider still holds its
    // buffers. SourceArrived moves the state on after the last answer and queues the step that
    // ends it.
    if (cancelled_ && renderState_ != rsWaitingForInputs) {
      over = true;
    } else if (!cancelled_ && success_ && currentTime_ <= endTime_) {
      if (renderState_ == rsPrepareInputs) {
        PrepareInputs();
        // When no input had to be requested, the frame is drawn in the same step, without another
        // trip through the queue.
        if (renderState_ == rsRenderSample) RenderFrame();
      } else if (renderState_ == rsRenderSample) {
        RenderFrame();
      }
    }
    // Tested again after the work, so a failed frame or the last one ends the job in this very
    // step. The end itself is included: with an end of 600 and a step of 20, time 600 is still
    // drawn and 620 is over.
    if (!over) over = !(success_ && currentTime_ <= endTime_);
    if (over) {
      if (cancelled_) {
        PI_Log(AREA_RMRENDER, LOG_DETAIL, "Job Cancelled");
      } else if (success_) {
        PI_Log(AREA_RMRENDER, LOG_DETAIL, "Job completed");
      } else {
        PI_Log(AREA_RMRENDER, LOG_DETAIL, "Error during render");
      }
      EndJobNow();
      return;
    }
  }

  switch (renderState_.load()) {
    case rsPrepareInputs:
    case rsJobFinished:
    case rsRenderSample:
      QueueStep();
      break;
    case rsNoWork:
      PI_Log(AREA_RMRENDER, LOG_DETAIL, "No work, exiting worker thread");
      break;
    default:
      break;  // waiting for inputs: the source callback queues the next step
  }
}

void Render::StartNextJob(bool retina) {
  renderState_ = rsStartingJob;
  {
    RLock lock;
    if (jobs_.empty()) {
      renderState_ = rsNoWork;
      workerRunning_ = false;  // under the lock, so a job queued now starts a new worker
    } else {
      currentJob_ = std::move(jobs_.front());
      jobs_.pop_front();
      jobActive_ = true;
      // Reset under the same lock that CancelAll sets it under, so a cancel hits either the queue
      // that still holds this job or the job once it is in hand.
      cancelled_ = false;
    }
  }
  if (renderState_ == rsNoWork) {
    NotifyDone();
    return;
  }
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "Starting job");
  videoInputCount_ = 0;
  largeInput_ = false;
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "isCurrentJob=true");
  stillImage_ = {};
  progress_ = 0.0;
  inputs_.clear();
  renderFilePath_.clear();
  sessionOwned_ = false;

  currentTime_ = currentJob_.stillFrame ? currentJob_.time : Time(0, currentJob_.time.timescale);
  // Until setup is complete the job spans a single instant with success_ false. Each early return
  // below leaves it so, with state rsPrepareInputs, and Step then ends the job as an error through
  // the usual road.
  endTime_ = currentTime_;
  success_ = false;
  renderState_ = rsPrepareInputs;
  const std::shared_ptr<TimelineModel::IClip>& clip = currentJob_.clip;
  const std::shared_ptr<TimelineModel::IMedia> scene = clip ? clip->GetMedia(0) : nullptr;
  if (!scene || !currentJob_.timeline) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "Render job without a clip, its scene media or its timeline");
    return;
  }
  timecode_ = currentJob_.timeline->GetTimecode();
  timeStep_ = Time::GetTimeStep(timecode_);
  timeScale_ = Time::GetTimeScale(timecode_);
  if (currentTime_.timescale == 0) currentTime_ = Time(0, timeScale_);

  if (!SetupRenderInstance(currentJob_.width, currentJob_.height, currentJob_.pixelAspect)) return;

  // The movie covers a transition that follows the clip too.
  Time end = scene->GetStartTime() + scene->GetDuration();
  if (clip->HasTransitionOut()) {
    if (const std::shared_ptr<TimelineModel::ITrack> track =
            currentJob_.timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)) {
      if (const std::shared_ptr<TimelineModel::IClip> transition = track->GetNextClip(clip.get())) {
        end += transition->GetDuration();
      }
    }
  }
  // Brought to the timescale of currentTime_, because later code compares and adds the bare
  // values. An end of 150 at timescale 30 becomes 3000 at timescale 600. A still frame asked for
  // beyond this end is not drawn, and its job ends with an error.
  endTime_ = Time::Rescale(end, currentTime_.timescale);

  scene_ = renderInstance_->CreateScene();
  if (!rezInstance_->CreateSceneFromString(clip->GetIMGXML().c_str(), true)) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "The clip's scene could not be read");
    return;
  }
  rezInstance_->InitializeRenderScene(renderInstance_, scene_, instanceWidth_, instanceHeight_, instancePixelAspect_,
                                      30.0, Seconds(endTime_));
  // Needs endTime_, settings_ and the title scene already in place: offsets are taken from the
  // first, buffer formats from the other two.
  MakeInputs(retina);

  success_ = true;
  // Stays open across the frames. RenderFrame closes and reopens it when resource values change,
  // and FinishJob closes it for good.
  rezInstance_->ResourceBegin();
  renderState_ = rsPrepareInputs;

  if (!currentJob_.stillFrame) {
    char path[1024] = {};
    if (!PI_Paths_GetNextRenderFilePath(currentJob_.timeline, path, sizeof path) || path[0] == '\0') {
      PI_Log(AREA_RMRENDER, LOG_ERROR, "No render file path for the project");
      success_ = false;
      return;
    }
    renderFilePath_ = path;
    // The session is shared beyond this renderer. sessionOwned_ stays false on this return, so
    // ending the job leaves the other session alone.
    if (RenderSessionIsOpen()) {
      PI_Log(AREA_RMRENDER, LOG_ERROR, "Another render session is open");
      success_ = false;
      return;
    }
    success_ = RenderSessionStart(renderFilePath_, instanceWidth_, instanceHeight_, currentTime_.timescale);
    // Ownership follows what is open, not what the start returned: a start that fails but leaves a
    // session open is still closed by EndJobNow.
    sessionOwned_ = RenderSessionIsOpen();
  }
}

// Consecutive jobs of the same size and pixel aspect share the instances. On failure everything
// made so far is shut down and instanceReady_ stays false, so the next job starts from nothing.
bool Render::SetupRenderInstance(int32_t width, int32_t height, double pixelAspect) {
  if (instanceReady_ && width == instanceWidth_ && height == instanceHeight_ && pixelAspect == instancePixelAspect_) {
    return true;
  }
  // Another size: this job gets new instances and goes on (no job is under way at this point).
  if (instanceReady_) TearDownInstances();
  // Both sides must be even and at least 16: 1280x720 passes, 1281x720 does not. Writing the
  // aspect test as a negated comparison also rejects NaN.
  if (width < 16 || height < 16 || width % 2 != 0 || height % 2 != 0 || !(pixelAspect > 0.0)) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "Render job of an unusable size %dx%d", width, height);
    return false;
  }
  instanceWidth_ = width;
  instanceHeight_ = height;
  instancePixelAspect_ = pixelAspect;
  const std::shared_ptr<Orsa::IEngine> engine = Orsa::GetEngine();
  renderInstance_ = engine ? engine->CreateInstance() : nullptr;
  settings_ = MakeRendererInstanceSettings(width, height, pixelAspect);
  if (!renderInstance_ || !renderInstance_->Initialize(settings_)) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "The render instance could not be made");
    if (renderInstance_) renderInstance_->Shutdown();
    renderInstance_.reset();
    return false;
  }
  rezInstance_ = titleFactory_ ? titleFactory_() : nullptr;
  if (!rezInstance_ || !rezInstance_->Initialize("instanceInternal", 0)) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "The title instance could not be made");
    rezInstance_.reset();
    renderInstance_->Shutdown();
    renderInstance_.reset();
    return false;
  }
  instanceReady_ = true;
  return true;
}

// The input buffers and the title's render scene go before the render instance they were made
// with.
void Render::TearDownInstances() {
  inputs_.clear();
  if (rezInstance_) {
    rezInstance_->DestroyRenderScene();
    rezInstance_->Shutdown();
  }
  rezInstance_.reset();
  scene_.reset();
  if (renderInstance_) renderInstance_->Shutdown();
  renderInstance_.reset();
  instanceReady_ = false;
}

void Render::MakeInputs(bool retina) {
  inputs_.clear();
  const std::shared_ptr<TimelineModel::IClip>& clip = currentJob_.clip;
  const std::shared_ptr<TimelineModel::IMedia> sceneMedia = clip->GetMedia(0);
  const std::shared_ptr<LibraryModel::IAsset> sceneAsset = sceneMedia ? sceneMedia->GetAsset() : nullptr;
  const std::shared_ptr<ISourceProvider> provider = Provider();
  // Media 0 is the scene itself, so input i is media i + 1, while the scene asset counts its
  // inputs from 0.
  for (int32_t i = 0; i + 1 < clip->GetMediaCount(); ++i) {
    const std::shared_ptr<TimelineModel::IMedia> media = clip->GetMedia(i + 1);
    if (!media) continue;
    Orsa::ImageSettings image = settings_.input;
    // Without a retina screen, inputs of 1080 lines or more are read at half size: 1920x1080
    // becomes 960x540, and 1280x720 stays as it is. A placeholder that is not a drop zone keeps
    // its full size.
    if (!retina && image.height >= 1080 && !(media->IsPlaceholder() && media->IsNotDropZone())) {
      image.width /= 2;
      image.height /= 2;
    }
    image = InputSettingsFor(image, settings_.render, rezInstance_->GetInputShape(media->GetSourceRefID()));
    InputData input;
    input.media = media;
    // One buffer serves the input for the whole job. A frame for which no new picture is requested
    // therefore shows the picture delivered last.
    input.buffer = renderInstance_->GetBuffer(Orsa::btInput, image, 1, 100, false);
    const std::shared_ptr<LibraryModel::IAsset> asset = media->GetAsset();
    if (asset && asset->GetAssetType() == LibraryModel::atPhoto) {
      input.isPhoto = true;
      input.pending = true;
    } else if (sceneAsset) {
      // The stretch of the job in which this input plays. Without a scene asset both times keep
      // their defaults, and an end value of 0 means no end in PrepareInputs.
      const double start = sceneAsset->GetInputStartPercent(i);
      input.offset = Time::FractionOf(endTime_, timecode_, start);
      input.end = Time::FractionOf(endTime_, timecode_, start + sceneAsset->GetInputDurationPercent(i));
    }
    const std::string key = media->GetSourceRefID();
    InputData& stored = inputs_[key] = std::move(input);
    if (stored.isPhoto) {
      // An input without a buffer or a provider is drawn without its picture; nothing waits for it.
      stored.pending = stored.buffer && provider &&
                       provider->SubmitRequest(media, Time(0, 600), stored.buffer, false, false, ppHigh,
                                               &RenderWorker::SourceCallback, this, timecode_);
    } else {
      if (media->GetCleanApertureWidth() > 1280 || media->GetCleanApertureHeight() > 1280) largeInput_ = true;
      ++videoInputCount_;
    }
  }
}

// Assumes that the frame can be drawn at once and falls back to waiting as soon as one input is
// still due. Videos are asked for a new picture only when their media time has moved past the last
// one.
void Render::PrepareInputs() {
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "Preparing inputs for time %lld", static_cast<long long>(currentTime_.value));
  renderState_ = rsRenderSample;
  // The limit decides whether requests ask to keep the session: two ordinary videos do, three do
  // not, and with one large video among them only a single video does.
  const int32_t maxOutstanding = largeInput_ ? 1 : 2;
  bool lastFrame = endTime_.value - timeStep_ < currentTime_.value;
  const std::shared_ptr<TimelineModel::IMedia> sceneMedia = currentJob_.clip->GetMedia(0);
  const Time sceneStart = sceneMedia ? sceneMedia->GetStartTime() : Time(0, timeScale_);
  const std::shared_ptr<ISourceProvider> provider = Provider();
  for (auto& [key, input] : inputs_) {
    if (input.isPhoto) {
      if (input.pending) {
        PI_Log(AREA_RMRENDER, LOG_DETAIL, "Switching to rsWaitingForInputs");
        renderState_ = rsWaitingForInputs;
      }
      continue;
    }
    TimelineModel::IMedia& media = *input.media;
    // Turns job time into media time. With scene start 0 and media start 600 the shift is -600; at
    // job time 90 with offset 30 and speed 1 that gives 90 - 30 + 600 = 660. Speed 0 holds the
    // picture at the media's start.
    const Time shift = sceneStart - media.GetStartTime();
    const double speed = media.GetSpeed();
    Time m;
    if (speed == 0.0) {
      m = media.GetStartTime();
    } else if (speed != 1.0) {
      m = Time::Multiply(currentTime_, timecode_, speed) - input.offset - shift;
    } else {
      m = (currentTime_ - input.offset) - shift;
    }
    if (m < Time(0, timeScale_)) m = Time(0, timeScale_);
    // Past its end a media holds its last frame: m stops moving, so no further request is made
    // once that frame has been delivered.
    if (m >= media.GetMaxDurationForTimecode(timecode_)) {
      m = media.GetLastFrameTime(timecode_);
      lastFrame = true;
    }
    if (input.end.value != 0 && input.end == currentTime_) lastFrame = true;
    if (input.lastRequested < m && currentTime_ >= input.offset && (input.end.value == 0 || currentTime_ <= input.end)) {
      if (!input.buffer || !provider) continue;
      // Set before the request is made, so a refused time is not asked for again; a later one is.
      input.lastRequested = m;
      input.pending = provider->SubmitRequest(input.media, m, input.buffer, videoInputCount_ <= maxOutstanding,
                                              lastFrame, ppHigh, &RenderWorker::SourceCallback, this, timecode_);
      if (!input.pending) {
        PI_Log(AREA_RMRENDER, LOG_WARNING, "A frame request was refused; the input is drawn empty");
        continue;
      }
      renderState_ = rsWaitingForInputs;
      PI_Log(AREA_RMRENDER, LOG_DETAIL, "Switching to rsWaitingForInputs");
    }
  }
}

namespace {

// An input whose frame could not be had shows nothing, never what its memory held before.
void ClearBuffer(Orsa::IBuffer& buffer) {
  Orsa::ImageSettings image;
  if (!buffer.GetImageSettings(image)) return;
  // Lock and Unlock stay paired even when no data came back; only the clearing is skipped then.
  // The size is pitch times height, so row padding is cleared too.
  const OrsaRender::LockedData locked = buffer.Lock(false);
  if (locked.data && locked.pitch > 0 && image.height > 0) {
    std::memset(locked.data, 0, static_cast<size_t>(locked.pitch) * static_cast<size_t>(image.height));
  }
  buffer.Unlock(false);
}

}  // namespace

// Answers are matched by buffer and pending mark, so one that belongs to an earlier job changes
// nothing. A failed source does not fail the job: its buffer is cleared and rendering goes on.
void Render::SourceArrived(const std::shared_ptr<Orsa::IBuffer>& buffer, ProviderJobResult result, Time delivered) {
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "...Source callback");
  bool ours = false;
  for (auto& [key, input] : inputs_) {
    if (!input.buffer || input.buffer != buffer || !input.pending) continue;
    ours = true;
    input.pending = false;
    // The delivered time replaces the requested one. If 100 was asked for and 120 came, a
    // following request for 110 is skipped and the picture is kept until the media time passes
    // 120.
    input.lastRequested = delivered;
  }
  if (!ours || !jobActive_) return;  // a late answer to a job that ended already
  if (result != pjSuccess) {
    PI_Log(AREA_RMRENDER, LOG_WARNING, "A source frame failed; its input is drawn empty");
    ClearBuffer(*buffer);
  }
  // The frame needs all its inputs, so the answer that clears the last pending mark is the one
  // that queues the step.
  for (const auto& [key, input] : inputs_) {
    if (input.pending) return;
  }
  if (renderState_ != rsWaitingForInputs) return;
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "All sources received, switching to rsRenderSample and calling worker function");
  renderState_ = rsRenderSample;
  QueueStep();
}

// Draws the frame at currentTime_, hands it to the movie session or the still image and moves the
// time on. A failure sets success_ to false and returns, and Step ends the job right after.
void Render::RenderFrame() {
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "Rendering Sample for %lld", static_cast<long long>(currentTime_.value));
  const std::shared_ptr<Orsa::ISample> sample = renderInstance_->CreateSample(scene_);
  if (!sample) {
    success_ = false;
    return;
  }
  sample->SetSampleNumber(static_cast<int32_t>(currentTime_.value & 0xffffffff));
  // Read back as the session and the still image take it: BGRA, top row first.
  Orsa::ImageSettings image = settings_.output;
  image.pixelFormat = Orsa::pfBGRA32;
  image.rowOrder = Orsa::roTopDown;
  image.preMultiplied = true;
  const std::shared_ptr<Orsa::IBuffer> out = renderInstance_->GetBuffer(Orsa::btOutput, image, 1, 100, false);
  if (!out) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "No output buffer for the frame");
    success_ = false;
    return;
  }
  sample->SetOutputBuffer(out);
  for (const auto& [key, input] : inputs_) {
    if (input.buffer) sample->SetInputBuffer(key, input.buffer);
  }
  if (rezInstance_->HaveResourceValuesChanged()) {
    rezInstance_->ResourceEnd();
    rezInstance_->ResourceBegin();
  }
  rezInstance_->SetOrsaSample(sample);
  rezInstance_->SetRenderTime(Seconds(currentTime_));
  rezInstance_->Process();
  const bool rendered = renderInstance_->RenderSample(scene_, sample);
  // Three outcomes: a frame that was not drawn becomes a clear one and the job goes on, a drawn
  // frame that cannot be read back fails the job, and otherwise the pixels are taken from the
  // output buffer.
  const bool readBack = rendered && renderInstance_->DoReadback(sample);
  if (rendered && !readBack) {
    PI_Log(AREA_RMRENDER, LOG_ERROR, "The frame could not be read back");
    success_ = false;
    return;
  }

  Orsa::ImageSettings format;
  out->GetImageSettings(format);
  // If the buffer reports no size, the requested settings describe the frame.
  if (format.width <= 0 || format.height <= 0) format = image;
  const size_t row = static_cast<size_t>(format.width) * 4;
  std::vector<uint8_t> packed;
  const uint8_t* pixels = nullptr;
  OrsaRender::LockedData locked;
  if (!rendered) {
    // Nothing was drawn (a scene without a target): a clear frame, never the pool's old memory.
    packed.assign(row * static_cast<size_t>(format.height), 0);
    pixels = packed.data();
  } else {
    locked = out->Lock(false);
    if (!locked.data) {
      out->Unlock(false);
      PI_Log(AREA_RMRENDER, LOG_ERROR, "The frame's pixels could not be had");
      success_ = false;
      return;
    }
    pixels = static_cast<const uint8_t*>(locked.data);
    // Both receivers are given no pitch and so need rows without padding. At width 1270 a row has
    // 5080 bytes; with a pitch of 5120 the rows are copied one by one, leaving out 40 bytes each.
    // With equal values the locked memory is used directly.
    if (static_cast<size_t>(locked.pitch) != row) {
      packed.resize(row * static_cast<size_t>(format.height));
      for (int32_t y = 0; y < format.height; ++y) {
        std::memcpy(packed.data() + row * static_cast<size_t>(y), pixels + static_cast<size_t>(locked.pitch) * y,
                    row);
      }
      pixels = packed.data();
    }
  }
  if (!currentJob_.stillFrame) {
    success_ = RenderSessionAddBuffer(pixels, currentTime_.value, timeStep_, currentTime_.timescale);
    currentTime_.value += timeStep_;
  } else {
    stillImage_ = PI_Media_CreateImageFromPixels(pixels, format.width, format.height);
    // One step past the end, so that Step sees the still-frame job as over after its single
    // picture.
    currentTime_.value = endTime_.value + timeStep_;
  }
  // Only now, because pixels may point straight into the locked memory until the session or the
  // image has taken them.
  if (rendered) out->Unlock(false);
  const double end = Seconds(endTime_);
  // Measured after the time has moved on: with end 600 and step 20, the frame at 280 leaves 300
  // and progress 0.5, and the last frame's 620 is clamped to 1.
  progress_ = end > 0 ? std::clamp(Seconds(currentTime_) / end, 0.0, 1.0) : 1.0;
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "Done with RenderSample, switching to rsPrepareInputs");
  renderState_ = rsPrepareInputs;
}

// Common end of every job, reached directly or once the session has closed. The provider is
// released first, the scene next, then the result is reported, and only after that does the job
// stop being active.
void Render::FinishJob() {
  if (const std::shared_ptr<ISourceProvider> provider = Provider()) provider->ReleaseAllMedia();
  if (instanceReady_) {
    inputs_.clear();
    try {
      if (rezInstance_) {
        rezInstance_->ResourceEnd();
        rezInstance_->DestroyRenderScene();
      }
    } catch (...) {
      PI_Log(AREA_RMRENDER, LOG_ERROR, "Closing the job's render scene has thrown an exception");
    }
    scene_.reset();
  }
  // A still-frame job is complete only with its image, a movie job only with its movie.
  if (currentJob_.stillFrame && !stillImage_) success_ = false;
  // A movie job that never had a session of its own to close, for example because its setup
  // failed, ends as an error here.
  if (!currentJob_.stillFrame && (!sessionEnded_ || RenderSessionHasFailed())) success_ = false;
  sessionEnded_ = false;
  RenderJob job;
  {
    RLock lock;
    // Moved out under the lock, so GetCurrentClip already returns null while the callback runs and
    // the callback is made without the lock.
    job = std::move(currentJob_);
    currentJob_ = RenderJob{};
  }
  if (job.callback && !cancelled_) {
    try {
      // The image pointer refers to a member that is emptied right after the call, so the callback
      // must copy what it wants to keep. It is null for movies and errors.
      job.callback(job.context, job.clip, success_ ? rjCompleted : rjError,
                   success_ && stillImage_ ? static_cast<void*>(&stillImage_) : nullptr);
    } catch (...) {
      PI_Log(AREA_RMRENDER, LOG_ERROR, "A render job's callback has thrown an exception");
    }
  }
  stillImage_ = {};
  job = RenderJob{};
  progress_ = 0.0;
  // Cleared after the callback has returned and the job's references are dropped, so whoever waits
  // for completion does not wake before that.
  jobActive_ = false;
  PI_Log(AREA_RMRENDER, LOG_DETAIL, "isCurrentJob=false");
  renderState_ = rsJobFinished;
  NotifyDone();
  QueueStep();
}

// Expects tightly packed rows of four bytes per pixel and returns an empty image for null pixels
// or a size of zero or less. The pixels are copied because the source is read-only; in a 2x1
// image, bytes 3 and 7 are set to 255.
Graphics::Image PI_Media_CreateImageFromPixels(const uint8_t* pixels, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0) return {};
  std::vector<uint8_t> copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 3; i < copy.size(); i += 4) copy[i] = 0xff;  // the alpha byte is skipped: opaque
  return Graphics::Image::FromPixels(width, height, copy.data(), static_cast<size_t>(width) * 4);
}

}  // namespace RenderModel
