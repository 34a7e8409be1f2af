// Media facts read through the host media framework.
#include "Platform/MediaFacts/PI_MediaFacts.h"

#include <string>

#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Host/AV/Asset.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

using namespace LibraryModel;
using TimelineModel::Time;

namespace {

bool IsHandled(AssetType type) {
  return type == atVideo || type == atPhoto || type == atAudio || type == atMontage || type == atTitle ||
         type == atPreset;
}

Time Infinite(int32_t timescale) { return Time(Time::kInfiniteValue, timescale); }

bool End(bool result) {
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_FillMediaFromDevice - end");
  return result;
}

}  // namespace

bool PI_FillMediaFromDevice(TimelineModel::Media& media, TimelineModel::Timecode mode) {
  PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_FillMediaFromDevice - start");
  int32_t scale = Time::GetTimeScale(mode);
  std::shared_ptr<IAsset> asset = media.GetAsset();
  if (!asset || !IsHandled(asset->GetAssetType())) return End(false);
  AssetType type = asset->GetAssetType();
  std::string renderedURL = media.GetRenderedURL();
  bool rendered = !renderedURL.empty();
  bool still = type == atPhoto || type == atMontage || type == atTitle || type == atPreset;

  if (still && !rendered) {
    media.SetMaxDuration(Infinite(scale));
    media.SetStreams(TimelineModel::kStreamVideo);
    return End(true);
  }
  if (type == atPhoto) media.SetMaxDuration(Infinite(scale));

  AV::Error error;
  std::shared_ptr<const AV::Asset> file = AV::Asset::Open(PI_Paths_LocalPathForURL(rendered ? renderedURL : asset->GetURL()), &error);
  if (!file) {
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_FillMediaFromDevice - unreadable: %@", error.description);
    if (rendered) {
      media.SetRenderedURL("", false);
    } else {
      media.SetMissing(true);
    }
    media.Save();
    return End(false);
  }

  if (type != atPhoto) {
    AV::Time duration = file->Duration();
    media.SetMaxDuration(Time(duration.value, duration.timescale));
    if (media.GetDuration() == Time(0, scale)) media.SetDuration(media.GetMaxDurationForTimecode(mode));
  }

  int64_t streams = 0;
  for (const AV::AssetTrack& track : file->Tracks()) {
    if (track.mediaType == AV::MediaType::Video && !(streams & TimelineModel::kStreamVideo)) {
      media.SetVideoTrackID(track.trackID);
      // Our reader knows no clean aperture apart from the picture: both sizes are the same.
      int32_t width = static_cast<int32_t>(track.PresentationWidth());
      int32_t height = static_cast<int32_t>(track.PresentationHeight());
      media.SetPresentationWidth(width);
      media.SetPresentationHeight(height);
      media.SetCleanApertureWidth(width);
      media.SetCleanApertureHeight(height);
      media.SetAssetTimeScale(track.naturalTimeScale);
      // A track without a frame rate keeps the frame duration it has (no division by zero).
      if (track.nominalFrameRate > 0) {
        media.SetFrameDuration(static_cast<int32_t>(static_cast<float>(track.naturalTimeScale) / track.nominalFrameRate));
      }
      if (track.hasPixelAspect) {
        media.SetPixelAspectHorizontalSpacing(track.pixelAspect.horizontalSpacing);
        media.SetPixelAspectVerticalSpacing(track.pixelAspect.verticalSpacing);
      }
      const Graphics::AffineTransform& t = track.preferredTransform;
      media.SetPreferredTransform(TimelineModel::PreferredTransform{
          static_cast<float>(t.a), static_cast<float>(t.b), static_cast<float>(t.c), static_cast<float>(t.d),
          static_cast<float>(t.tx), static_cast<float>(t.ty)});
      media.SetEstimatedDataRate(static_cast<int64_t>(track.estimatedDataRate));
      streams |= TimelineModel::kStreamVideo;
    } else if (track.mediaType == AV::MediaType::Audio && !(streams & TimelineModel::kStreamAudio)) {
      media.SetAudioTrackID(track.trackID);
      media.SetAssetTimeScale(track.naturalTimeScale);
      media.SetEstimatedDataRate(static_cast<int64_t>(track.estimatedDataRate));
      streams |= TimelineModel::kStreamAudio;
    }
  }
  media.SetStreams(streams);

  if (asset->GetTitle() == "BlankVideo.mov") {
    if (media.GetDuration() == Time(0, scale)) media.SetDuration(Time::FromSeconds(mode, asset->GetDuration()));
    media.SetMaxDuration(Infinite(scale));
  }
  return End(true);
}

bool PI_FillMediaFromDevice(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Timecode mode) {
  auto* concrete = dynamic_cast<TimelineModel::Media*>(media.get());
  return concrete ? PI_FillMediaFromDevice(*concrete, mode) : false;
}

void PI_Media_RegisterFillHook() {
  TimelineModel::SetFillMediaHook(
      [](TimelineModel::Media& media, TimelineModel::Timecode mode) { return PI_FillMediaFromDevice(media, mode); });
}
