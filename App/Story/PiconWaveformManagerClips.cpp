// The pictures of clips as they now are: a medium's frame turned as the clip's media is turned,
// and titles, montages and presets not rendered yet drawn from their scenes, with their inputs,
// by the offline renderer.
#include <map>
#include <optional>

#include "App/Shell/KivGlobals.h"
#include "App/Story/PiconWaveformManager.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Digest.h"
#include "Host/Foundation/Format.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using TimelineModel::IClip;
using TimelineModel::Time;

// The scene frames handed to the renderer, by token. The renderer's callback finds its request
// here; a job the renderer dropped without an answer (everything cancelled under it) is taken
// out when its picture is asked for again.
struct SceneJob {
  std::weak_ptr<PiconWaveformManager> service;
  std::shared_ptr<PiconRequest> request;
};

struct SceneJobs {
  std::mutex mutex;
  std::map<uintptr_t, SceneJob> jobs;
  uintptr_t next = 1;
};

SceneJobs& Jobs() {
  static auto* jobs = new SceneJobs();
  return *jobs;
}

uintptr_t AddJob(std::weak_ptr<PiconWaveformManager> service, std::shared_ptr<PiconRequest> request) {
  SceneJobs& all = Jobs();
  std::lock_guard lock(all.mutex);
  const uintptr_t token = all.next++;
  all.jobs[token] = SceneJob{std::move(service), std::move(request)};
  return token;
}

std::optional<SceneJob> TakeJob(uintptr_t token) {
  SceneJobs& all = Jobs();
  std::lock_guard lock(all.mutex);
  const auto found = all.jobs.find(token);
  if (found == all.jobs.end()) return std::nullopt;
  SceneJob job = std::move(found->second);
  all.jobs.erase(found);
  return job;
}

// Everything a scene frame shows besides its time: the scene text, and each medium of the clip
// as it is drawn.
std::string SceneSignature(IClip& clip) {
  std::string signature = clip.GetIMGXML();
  for (int32_t i = 0; i < clip.GetMediaCount(); ++i) {
    const auto media = clip.GetMedia(i);
    if (!media) continue;
    const auto asset = media->GetAsset();
    signature += Foundation::Format("|%@ %lld/%d %lld %d %d %d %f", asset ? asset->GetURL() : std::string(),
                                    static_cast<long long>(media->GetStartTime().value), media->GetStartTime().timescale,
                                    static_cast<long long>(media->GetDuration().value), media->GetRotation(),
                                    int(media->GetFitMode()), media->IsNotDropZone() ? 1 : 0, media->GetSpeed());
  }
  return signature;
}

int32_t QuarterTurns(int32_t rotation) { return ((rotation % 4) + 4) % 4; }

// A clip with nothing to draw: the completion hears so after the call has returned.
void AnswerNothing(const Shell::PiconCompletion& completion) {
  Dispatch::MainQueue().Async([completion] {
    if (completion) completion(0, UI::UIImage());
  });
}

// The scene's frame that stands for the clip: at its "IconPercent" (the middle without one) for
// titles and montages, at its start for presets.
Time IconFrameTime(const IClip& clip, const TimelineModel::IMedia& scene) {
  if (clip.GetAssetType() == LibraryModel::atPreset) return scene.GetStartTime();
  const auto asset = clip.GetAsset();
  double fraction = asset ? std::atof(asset->GetValueForKey("IconPercent").c_str()) : 0;
  if (fraction == 0) fraction = 0.5;
  const auto mode = TimelineModel::Timecode(Shell::KivGlobals::sharedGlobals().timeCode());
  return scene.GetStartTime() + Time::FractionOf(scene.GetDuration(), mode, fraction);
}

}  // namespace

int32_t PiconWaveformManager::requestPiconForClip(const std::shared_ptr<IClip>& clip, bool* hasResult,
                                                  Shell::PiconCompletion completion) {
  if (hasResult) *hasResult = false;
  if (!clip) {
    AnswerNothing(completion);
    return 0;
  }
  if (clip->IsREZScene() && !clip->HasRenderedURL()) return requestScenePicture(clip, hasResult, std::move(completion));
  const auto media = clip->GetDisplayMedia();
  const auto asset = media ? media->GetAsset() : nullptr;
  const LibraryModel::AssetType kind = asset ? asset->GetAssetType() : LibraryModel::atUnknown;
  if (!asset || media->IsMissing() || kind == LibraryModel::atAudio) {
    AnswerNothing(completion);
    return 0;
  }
  if (clip->IsREZScene()) {
    // Rendered: a frame of its movie, which shows every edit made before the render.
    return requestPiconForMedia(media->GetRenderedURL(), asset, IconFrameTime(*clip, *media), hasResult,
                                std::move(completion));
  }
  const std::string url = asset->GetURL();
  const Time time = media->GetStartTime();
  const int32_t turns = QuarterTurns(media->GetRotation());
  if (turns == 0) return requestPiconForMedia(url, asset, time, hasResult, std::move(completion));
  const PiconRequestType type = kind == LibraryModel::atPhoto ? prPhotoIcon : prVideoFrame;
  return requestPicture(url, asset, type, AV::Time(time.value, time.timescale), Foundation::Format("turned %d", turns),
                        [turns](PiconRequest& request) { request.turns = turns; }, hasResult, std::move(completion));
}

int32_t PiconWaveformManager::requestScenePicture(const std::shared_ptr<IClip>& clip, bool* hasResult,
                                                  Shell::PiconCompletion completion) {
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const auto render = globals.getRMRender();
  const auto timeline = globals.timeline();
  const auto scene = clip->GetMedia(0);
  const auto asset = clip->GetAsset();
  if (!render || !timeline || !scene || !asset) {
    AnswerNothing(completion);
    return 0;
  }
  const Time time = IconFrameTime(*clip, *scene);
  const AV::Time at(time.value, time.timescale);
  const std::string extra = "scene " + Foundation::MD5Hex(SceneSignature(*clip));
  const std::string url = asset->GetURL();
  // A job the renderer dropped never answers: its request ends now and the picture is made again.
  if (!render->IsRendering()) {
    std::shared_ptr<PiconRequest> dropped;
    {
      std::lock_guard lock(dataLock_);
      const auto found = requests_.find(PiconRequest::KeyFor(url, prScene, at, extra));
      if (found != requests_.end() && found->second->renderToken != 0) {
        dropped = found->second;
        requests_.erase(found);
      }
    }
    if (dropped) {
      PI_Log(AREA_UIPICONMANAGER, LOG_WARNING, "a scene picture's render was dropped; it is made again");
      TakeJob(dropped->renderToken);
      failRequest(dropped);
    }
  }
  return requestPicture(url, asset, prScene, at, extra,
                        [&](PiconRequest& request) {
                          // The renderer works on a copy, so later edits never reach a frame in hand.
                          request.clip = clip->Clone();
                          request.timeline = timeline;
                          request.render = render;
                        },
                        hasResult, std::move(completion));
}

void PiconWaveformManager::renderScenePiconForClip(const std::shared_ptr<PiconRequest>& request) {
  if (waitForPlayer(request)) return;
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderScenePiconForClip - start (%@)", request->requestKey);
  const std::shared_ptr<RenderModel::IRender> render = request->render.lock();
  if (!render || !request->clip || !request->timeline) {
    failRequest(request);
    return;
  }
  // The frame at the thumbnail size, 16:9, both sides even as the renderer needs them.
  const int32_t width = longestDimension_ & ~1;
  const int32_t height = (width * 9 / 16 + 1) & ~1;
  const uintptr_t token = AddJob(weak_from_this(), request);
  const Time time(request->time.value, int32_t(request->time.timescale));
  if (!render->RenderClipFrame(request->clip, time, request->timeline, &SceneFrameRendered,
                               reinterpret_cast<void*>(token), width, height, 1.0)) {
    TakeJob(token);
    failRequest(request);
    return;
  }
  std::lock_guard lock(dataLock_);
  request->renderToken = token;
}

void PiconWaveformManager::SceneFrameRendered(void* context, std::shared_ptr<IClip>, RenderModel::RenderJobResult result,
                                              void* image) {
  std::optional<SceneJob> job = TakeJob(reinterpret_cast<uintptr_t>(context));
  if (!job) return;
  const std::shared_ptr<PiconWaveformManager> service = job->service.lock();
  std::shared_ptr<PiconRequest> request = std::move(job->request);
  job.reset();
  // The request holds the clip's copy and its project: they are let go on the main queue, never
  // inside the renderer's step.
  const auto release = [&request] { Dispatch::MainQueue().Async([held = std::move(request)] {}); };
  if (!service) return release();
  const auto* frame = static_cast<const Graphics::Image*>(image);
  if (result != RenderModel::rjCompleted || !frame || !*frame) {
    PI_Log(AREA_UIPICONMANAGER, LOG_WARNING, "a scene picture could not be drawn (%@)", request->requestKey);
    service->failRequest(request);
    return release();
  }
  // The renderer's image lives only for this call: the picture keeps pixels of its own.
  const UI::UIImage picture = Graphics::Image::FromPixels(frame->PixelWidth(), frame->PixelHeight(), frame->Data(),
                                                          frame->Stride());
  auto made = std::make_shared<PiconWaveformResult>();
  made->data = std::make_shared<const std::vector<uint8_t>>(Graphics::EncodeJPEG(picture, 0.8));
  if (!picture || made->data->empty()) {
    service->failRequest(request);
    return release();
  }
  service->finishRequest(request, made, picture);
  release();
}

}  // namespace Story
