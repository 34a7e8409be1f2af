// The thumbnail side of the service: video frames and filmstrips through one cached frame
// generator, photos' stored icons, and the choice of a project's picture.
#include <span>

#include "App/Shell/ShellViews.h"
#include "App/Story/PiconWaveformManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/AV/Asset.h"
#include "Host/AV/FrameGenerator.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Story {

// The generator of one URL. A generator replaced while frames asked of it are outstanding is
// kept until the last of them has come back; `outstanding` is guarded by the service's lock.
struct PiconWaveformManager::CachedGenerator {
  std::string url;
  int64_t outstanding = 0;
  bool retired = false;
  std::unique_ptr<AV::FrameGenerator> generator;  // last: goes first, while the rest is whole
};

std::shared_ptr<PiconWaveformManager::CachedGenerator> PiconWaveformManager::generatorFor(const PiconRequest& request,
                                                                                         AV::Error& error) {
  if (iconGenerator_ && iconGenerator_->url == request.assetURL) return iconGenerator_;
  std::shared_ptr<const AV::Asset> asset = AV::Asset::Open(PI_Paths_LocalPathForURL(request.assetURL), &error);
  if (!asset) return nullptr;
  bool timelineIcon = false;
  {
    // A joining request may set it on the main thread.
    std::lock_guard lock(dataLock_);
    timelineIcon = request.isTimelineIcon;
  }
  auto made = std::make_shared<CachedGenerator>();
  made->url = request.assetURL;
  made->generator = std::make_unique<AV::FrameGenerator>(asset);
  const int side = longestDimension_ * (timelineIcon ? 2 : 1);
  made->generator->SetMaximumSize(side, side);
  // Times are exact in our generator; recordings stored turned come out upright.
  made->generator->SetAppliesPreferredTrackTransform(true);
  if (iconGenerator_) {
    std::lock_guard lock(dataLock_);
    if (iconGenerator_->outstanding > 0) {
      iconGenerator_->retired = true;
      retiredGenerators_.push_back(iconGenerator_);
    }
  }
  iconGenerator_ = made;
  return made;
}

void PiconWaveformManager::renderVideoPiconForMedia(const std::shared_ptr<PiconRequest>& request) {
  if (waitForPlayer(request)) return;
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderVideoPiconForMedia - start (%@)", request->requestKey);
  const std::vector<AV::Time> times = timesToRender(request);
  if (times.empty()) {
    failRequest(request);
    return;
  }
  // The strip ends at the last time of the list made now, whatever a joining request asks later.
  const AV::Time lastTime = times.back();
  AV::Error error;
  std::shared_ptr<CachedGenerator> holder = generatorFor(*request, error);
  if (!holder) {
    for (const AV::Time& time : times) frameGenerated(request, time, lastTime, UI::UIImage(), error);
    return;
  }
  {
    std::lock_guard lock(dataLock_);
    holder->outstanding += int64_t(times.size());
  }
  CachedGenerator* generator = holder.get();
  // The service queue is free while the generator works; each frame comes back on its thread.
  holder->generator->GenerateImagesAsynchronously(
      times, [this, request, lastTime, generator](const AV::Time& requestedTime, std::shared_ptr<AV::VideoFrame> frame,
                                                  const AV::Time&, const AV::Error& error) {
        const UI::UIImage image = frame ? AV::ImageOfFrame(*frame) : UI::UIImage();
        frameGenerated(request, requestedTime, lastTime, image, error);
        std::lock_guard lock(dataLock_);
        if (--generator->outstanding > 0 || !generator->retired || shuttingDown_) return;
        // Released on the service queue, where no frame of it is being delivered.
        getPWQueue().Async([this, generator] {
          std::erase_if(retiredGenerators_, [generator](const auto& held) { return held.get() == generator; });
        });
      });
}

void PiconWaveformManager::renderPhotoPiconForMedia(const std::shared_ptr<PiconRequest>& request) {
  if (waitForPlayer(request)) return;
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderPhotoPiconForMedia - start (%@)", request->requestKey);
  const auto& asset = request->asset;
  LibraryModel::IconBytes icon = asset && asset->GetIconSize() != 0 ? asset->GetIcon() : nullptr;
  UI::UIImage image = icon ? Graphics::DecodeImage(std::span<const uint8_t>(*icon)).image : UI::UIImage();
  if (image && request->turns != 0) {
    // Turned as the clip shows the photo: new bytes of the turned picture.
    image = image.Turned(request->turns);
    auto result = std::make_shared<PiconWaveformResult>();
    result->data = std::make_shared<const std::vector<uint8_t>>(Graphics::EncodeJPEG(image, 0.8));
    finishRequest(request, result, image);
  } else if (image) {
    // The icon the library already holds, unchanged.
    auto result = std::make_shared<PiconWaveformResult>();
    result->data = icon;
    PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - calling completion blocks");
    finishRequest(request, result, image);
    PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, " - finished calling completion blocks");
  } else {
    failRequest(request);
  }
  PI_Log(AREA_UIPICONMANAGER, LOG_DETAIL, "renderPhotoPiconForMedia - finished");
}

int32_t PiconWaveformManager::requestTimelineFrame(const std::string& url,
                                                   const std::shared_ptr<LibraryModel::IAsset>& asset,
                                                   TimelineModel::Time time, const Shell::PiconCompletion& completion) {
  isTimelineRequest_ = true;
  bool hasResult = false;
  const int32_t requestID = requestPiconForMedia(url, asset, time, &hasResult, completion);
  isTimelineRequest_ = false;
  return requestID;
}

int32_t PiconWaveformManager::requestPiconForTimeline(const std::shared_ptr<TimelineModel::ITimeline>& timeline,
                                                      Shell::PiconCompletion completion) {
  using namespace TimelineModel;
  PI_Log(AREA_UIPICONMANAGER, LOG_WARNING, "requestPiconForTimeline - start");
  int32_t requestID = 0;
  {
    std::lock_guard lock(dataLock_);
    requestID = requestID_++;
  }
  auto answer = [&](const UI::UIImage& image) {
    Dispatch::MainQueue().Async([completion, requestID, image] {
      if (completion) completion(requestID, image);
    });
  };
  const std::shared_ptr<ITrack> track = timeline ? timeline->GetTrackOfType(ttPrimaryVideo, 0) : nullptr;
  const int32_t count = track ? track->GetClipCount() : 0;
  // The first usable video or rendered clip; else the first usable still or scene not rendered.
  std::shared_ptr<IClip> chosen, remembered;
  for (int32_t i = 0; i < count && !chosen; ++i) {
    std::shared_ptr<IClip> clip = track->GetClip(i);
    std::shared_ptr<IMedia> media = clip ? clip->GetMedia(0) : nullptr;
    if (!media || media->IsMissing() || clip->GetAssetType() == LibraryModel::atVTransition) continue;
    std::shared_ptr<LibraryModel::IAsset> asset = clip->GetAsset();
    if (asset && asset->GetTitle() == "BlankVideo.mov" && count != 1) continue;
    if (!clip->HasInfiniteDuration() || clip->HasRenderedURL()) {
      chosen = clip;
    } else if (!remembered) {
      remembered = clip;
    }
  }
  if (!chosen) chosen = remembered;
  if (chosen) {
    // The project's own frame rate: its times are in its timescale.
    const Timecode mode = timeline->GetTimecode();
    const std::shared_ptr<IMedia> media = chosen->GetMedia(0);
    // The middle of the part of the source the clip uses, cut to a frame.
    const Time iconTime = media->GetStartTime() +
                          Time::FractionOf(Time::Multiply(media->GetDuration(), mode, media->GetSpeed()), mode, 0.5);
    if (!chosen->HasInfiniteDuration()) {
      requestID = requestTimelineFrame(chosen->GetAssetURL(), chosen->GetAsset(), iconTime, completion);
    } else if (chosen->HasRenderedURL()) {
      const Time time =
          chosen->GetAssetType() == LibraryModel::atPhoto ? Time(0, Time::GetTimeScale(mode)) : iconTime;
      requestID = requestTimelineFrame(media->GetRenderedURL(), media->GetAsset(), time, completion);
    } else if (chosen->IsREZScene() && chosen->GetAsset()) {
      LibraryModel::IconBytes icon = chosen->GetAsset()->GetIcon();
      answer(icon ? Graphics::DecodeImage(std::span<const uint8_t>(*icon)).image : UI::UIImage());
    } else {
      chosen.reset();
    }
  }
  if (!chosen) answer(Shell::KivImage::imageNamed("BlankVideoIcon"));
  PI_Log(AREA_UIPICONMANAGER, LOG_WARNING, "requestPiconForTimeline - end");
  return requestID;
}

}  // namespace Story
