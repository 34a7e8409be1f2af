// Copies the platform's file facts into a timeline media item.
#include "Components/ObjectModels/MediaFacts/MediaFill.h"

#include <string>

#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/MediaFacts/PI_MediaFacts.h"

using namespace LibraryModel;
using TimelineModel::Time;

namespace {

// Reads the facts of one file and writes them into the media item, after sorting out the cases
// where there is no file to read. A rendered movie takes precedence over the asset's own file, and
// a still without one is filled from constants alone. The maximum duration is settled before the
// duration, which is derived from it when it is still zero. The timeline model reaches this code
// through the hook registered at the end.
bool IsHandled(AssetType type) {
  return type == atVideo || type == atPhoto || type == atAudio || type == atMontage || type == atTitle ||
         type == atPreset;
}

Time Infinite(int32_t timescale) { return Time(Time::kInfiniteValue, timescale); }

// The filling function leaves through here on each path, so its start line in the log is always
// paired with an end line.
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

  // A still can be shown for any length of time, so its maximum is infinite, and it counts as a
  // video stream although no track was read.
  if (still && !rendered) {
    media.SetMaxDuration(Infinite(scale));
    media.SetStreams(TimelineModel::kStreamVideo);
    return End(true);
  }
  // Only a rendered photo gets this far. It keeps the infinite maximum, because the file's
  // duration is not applied to photos below; a rendered title or montage takes the length of its
  // movie.
  if (type == atPhoto) media.SetMaxDuration(Infinite(scale));

  PI_MediaFileFacts file;
  std::string error;
  if (!PI_Media_ReadFileFacts(rendered ? renderedURL : asset->GetURL(), file, &error)) {
    PI_Log(AREA_PI_MEDIA, LOG_DETAIL, "PI_FillMediaFromDevice - unreadable: %@", error);
    // Only the rendered movie failed here, which says nothing about the asset's own file, so the
    // item is not marked missing.
    if (rendered) {
      media.SetRenderedURL("", false);
    } else {
      media.SetMissing(true);
    }
    media.Save();
    return End(false);
  }

  if (type != atPhoto) {
    media.SetMaxDuration(Time(file.durationValue, file.durationTimeScale));
    // Only a zero duration is filled in, so a length already chosen for the item survives. It uses
    // the maximum set just above.
    if (media.GetDuration() == Time(0, scale)) media.SetDuration(media.GetMaxDurationForTimecode(mode));
  }

  // In the file's track order, so the later track's time scale and data rate are the ones kept.
  int64_t streams = 0;
  for (const PI_MediaTrackFacts& track : file.tracks) {
    if (track.isVideo) {
      media.SetVideoTrackID(track.trackID);
      media.SetPresentationWidth(track.presentationWidth);
      media.SetPresentationHeight(track.presentationHeight);
      media.SetCleanApertureWidth(track.cleanApertureWidth);
      media.SetCleanApertureHeight(track.cleanApertureHeight);
      media.SetAssetTimeScale(track.timeScale);
      // A track without a frame rate keeps the frame duration it has.
      if (track.hasFrameDuration) media.SetFrameDuration(track.frameDuration);
      if (track.hasPixelAspect) {
        media.SetPixelAspectHorizontalSpacing(track.pixelAspect.horizontalSpacing);
        media.SetPixelAspectVerticalSpacing(track.pixelAspect.verticalSpacing);
      }
      const Graphics::AffineTransform& t = track.preferredTransform;
      media.SetPreferredTransform(TimelineModel::PreferredTransform{
          static_cast<float>(t.a), static_cast<float>(t.b), static_cast<float>(t.c), static_cast<float>(t.d),
          static_cast<float>(t.tx), static_cast<float>(t.ty)});
      media.SetEstimatedDataRate(track.estimatedDataRate);
      streams |= TimelineModel::kStreamVideo;
    } else {
      media.SetAudioTrackID(track.trackID);
      media.SetAssetTimeScale(track.timeScale);
      media.SetEstimatedDataRate(track.estimatedDataRate);
      streams |= TimelineModel::kStreamAudio;
    }
  }
  // A file with video and sound has both bits set; one without tracks ends with 0.
  media.SetStreams(streams);

  // The blank clip may be stretched to any length, so the file's maximum is replaced by infinity.
  // A duration still zero at this point takes the asset's.
  if (asset->GetTitle() == "BlankVideo.mov") {
    if (media.GetDuration() == Time(0, scale)) media.SetDuration(Time::FromSeconds(mode, asset->GetDuration()));
    media.SetMaxDuration(Infinite(scale));
  }
  return End(true);
}

// The cast of a null pointer gives null, so an empty media pointer is answered false as well.
bool PI_FillMediaFromDevice(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Timecode mode) {
  auto* concrete = dynamic_cast<TimelineModel::Media*>(media.get());
  return concrete ? PI_FillMediaFromDevice(*concrete, mode) : false;
}

void PI_Media_RegisterFillHook() {
  // The lambda selects the overload that takes a Media reference.
  TimelineModel::SetFillMediaHook(
      [](TimelineModel::Media& media, TimelineModel::Timecode mode) { return PI_FillMediaFromDevice(media, mode); });
}
