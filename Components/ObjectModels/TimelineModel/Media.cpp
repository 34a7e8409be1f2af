// The media item of a clip: stored fields, device facts and the rendered-movie bookkeeping.
#include "Components/ObjectModels/TimelineModel/Media.h"

#include <iostream>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/ObjectModels/TimelineModel/RenderFolder.h"
#include "Components/ObjectModels/TimelineModel/TimelineArchive.h"
#include "Platform/Log/PI_Log.h"

namespace TimelineModel {

using namespace LibraryModel;

namespace {

// How many live media name each rendered URL, so that a render file still named by another media
// (two media share the photo movie after CopyTo) is not deleted under it; a change is one look-up
// however many media there are. The lock also guards each media's rendered URL and pending flag,
// which the playback layer sets from its media queue.
struct LiveMedia {
  std::mutex mutex;
  std::unordered_map<std::string, int32_t> named;

  void Name(const std::string& url) {
    if (!url.empty()) ++named[url];
  }
  // Whether another media still names it.
  bool Unname(const std::string& url) {
    if (url.empty()) return false;
    const auto at = named.find(url);
    if (at == named.end()) return false;
    if (--at->second > 0) return true;
    named.erase(at);
    return false;
  }
};

LiveMedia& GetLiveMedia() {
  static LiveMedia live;
  return live;
}

// Photos and scenes have no natural end.
bool IsInfiniteAssetType(AssetType type) {
  return type == atPhoto || type == atMontage || type == atTitle || type == atPreset;
}

}  // namespace

Media::Media(std::shared_ptr<IAsset> asset, std::weak_ptr<TimelineArchive> archive, bool fill)
    : asset_(std::move(asset)), archive_(std::move(archive)) {
  if (archive_.expired()) PI_Log(AREA_TIMELINE, LOG_ERROR, "Media created without a project database");
  if (!asset_) PI_Log(AREA_TIMELINE, LOG_ERROR, "Media created without an asset");
  if (fill) {
    Fill();
    if (asset_) signature_ = asset_->GetSignature();
  }
}

Media::~Media() {
  LiveMedia& live = GetLiveMedia();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.Unname(renderedURL_);
}

bool Media::IsNotDropZone() const {
  return !asset_ || asset_->GetURL().find("-Assets/DropZone") == std::string::npos;
}

bool Media::HasInfiniteDuration() const { return asset_ && IsInfiniteAssetType(asset_->GetAssetType()); }

bool Media::HasRenderedURL() const {
  std::lock_guard<std::mutex> lock(GetLiveMedia().mutex);
  return !renderedURL_.empty();
}

std::string Media::GetRenderedURL() const {
  std::lock_guard<std::mutex> lock(GetLiveMedia().mutex);
  return renderedURL_;
}

void Media::SetAsset(std::shared_ptr<IAsset> asset) {
  if (!asset) return;
  if (asset_ && asset->GetURL() == asset_->GetURL()) return;
  asset_ = std::move(asset);
  {
    // The old movie belongs to the old source; it is left on disk, not deleted.
    LiveMedia& live = GetLiveMedia();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.Unname(renderedURL_);
    renderedURL_.clear();
  }
  Fill();
  signature_ = asset_->GetSignature();
}

void Media::SetStartTime(Time start) {
  if (start.value < 0) std::cerr << "<0\n";
  startTime_ = start;
}

void Media::SetDuration(Time duration) {
  duration_ = duration;
  if (facts_.maxDuration.value == 0) facts_.maxDuration = duration;
}

void Media::SetFitMode(FitMode mode, bool dropRender) {
  if (mode == fitMode_) return;
  fitMode_ = mode;
  if (dropRender && HasRenderedURL()) SetRenderedURL("", false);
}

bool Media::Save() {
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  return archive ? archive->UpdateMedia(*this) : false;
}

Time Media::GetMaxDurationForTimecode(Timecode mode) const {
  return Time::TruncateToStep(Time::Rescale(facts_.maxDuration, Time::GetTimeScale(mode)), Time::GetTimeStep(mode));
}

Time Media::GetLastFrameTime(Timecode mode) const {
  return GetMaxDurationForTimecode(mode) - Time(Time::GetTimeStep(mode), Time::GetTimeScale(mode));
}

double Media::GetDisplayAspectRatio() const {
  // Audio and unfilled or missing media have no picture size: no ratio rather than NaN or infinity.
  if (facts_.cleanApertureHeight == 0 || facts_.pixelAspectVerticalSpacing == 0) return 0.0;
  // The clean-aperture size is stored with the pixel aspect applied: the picture as shown.
  const double ratio = static_cast<double>(facts_.cleanApertureWidth) / facts_.cleanApertureHeight;
  const bool quarterTurned = facts_.preferredTransform.b == 1.0f || facts_.preferredTransform.b == -1.0f;
  if (!quarterTurned) return ratio;
  return ratio == 0.0 ? 0.0 : 1.0 / ratio;
}

int32_t Media::GetRotationDegrees() const {
  const int32_t quarter = rotation_ * 90;
  if (facts_.preferredTransform.a < 0) return -(quarter + 180);
  if (facts_.preferredTransform.b > 0) return -(quarter + 90);
  if (facts_.preferredTransform.b < 0) return -(quarter - 90);
  return -(quarter + (asset_ ? asset_->GetRotation() : 0));
}

bool Media::IsRenderPending() const {
  std::lock_guard<std::mutex> lock(GetLiveMedia().mutex);
  return renderPending_;
}

void Media::SetRenderPending() {
  std::lock_guard<std::mutex> lock(GetLiveMedia().mutex);
  renderPending_ = true;
}

void Media::ClearRenderPending() {
  std::lock_guard<std::mutex> lock(GetLiveMedia().mutex);
  renderPending_ = false;
}

void Media::CopyTo(IMedia* target) const {
  if (!target) return;
  target->SetAsset(asset_);
  target->SetStartTime(startTime_);
  target->SetDuration(duration_);
  target->SetFitMode(fitMode_, false);
  target->SetVolume(volume_);
  target->SetFadeInDuration(fadeInDuration_);
  target->SetFadeOutDuration(fadeOutDuration_);
  target->SetSpeed(speed_);
  target->SetRotation(rotation_);
  target->SetSignature(signature_);

  if (Media* media = dynamic_cast<Media*>(target)) {
    media->facts_ = facts_;
    // Both media then share the photo movie; the file stays while either names it.
    if (asset_ && asset_->GetAssetType() == atPhoto) media->SetRenderedURL(GetRenderedURL(), false);
  }
  target->SetMissing(missing_);
}

void Media::SetRenderedURL(const std::string& url, bool refill) {
  std::string old;
  bool stillNamed = false;
  {
    LiveMedia& live = GetLiveMedia();
    std::lock_guard<std::mutex> lock(live.mutex);
    if (url == renderedURL_) return;
    renderPending_ = false;
    old = std::move(renderedURL_);
    renderedURL_ = url;
    stillNamed = live.Unname(old);
    live.Name(renderedURL_);
  }
  if (!old.empty()) {
    PI_Log(AREA_TIMELINE, LOG_DETAIL, "Removing render file for media id=%d (index=%ld), %s\n", mediaID_, mediaIndex_,
           old);
    std::shared_ptr<TimelineArchive> archive = archive_.lock();
    if (!stillNamed && archive) RemoveProjectRenderFile(archive->GetName(), old);
  }
  if (refill) Fill();
}

std::shared_ptr<Media> Media::Clone() const {
  auto copy = std::make_shared<Media>(asset_, archive_, false);
  copy->placeholder_ = placeholder_;
  copy->startTime_ = startTime_;
  copy->duration_ = duration_;
  copy->fitMode_ = fitMode_;
  copy->volume_ = volume_;
  copy->fadeInDuration_ = fadeInDuration_;
  copy->fadeOutDuration_ = fadeOutDuration_;
  copy->speed_ = speed_;
  copy->rotation_ = rotation_;
  copy->sourceRefID_ = sourceRefID_;
  {
    LiveMedia& live = GetLiveMedia();
    std::lock_guard<std::mutex> lock(live.mutex);
    copy->renderedURL_ = renderedURL_;
    live.Name(copy->renderedURL_);
  }
  copy->signature_ = signature_;
  copy->facts_ = facts_;
  copy->missing_ = missing_;
  return copy;
}

Timecode Media::GetProjectTimecode() const {
  std::shared_ptr<TimelineArchive> archive = archive_.lock();
  return archive ? archive->GetTimecode() : kDefaultTimecode;
}

void Media::Fill() { FillMediaFromDevice(*this, GetProjectTimecode()); }

}  // namespace TimelineModel
