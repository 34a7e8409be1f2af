// Media facts read through the host media framework.
#include "Platform/MediaFacts/PI_MediaFacts.h"

#include "Host/AV/Asset.h"
#include "Platform/Paths/PI_Paths.h"

// Opens the local file behind the URL, then makes one pass over its tracks, copying the first
// video and the first audio track into plain values. The result is cleared before the open, so a
// failed read leaves empty facts rather than those of an earlier call; `error` is written only on
// failure.
bool PI_Media_ReadFileFacts(const std::string& url, PI_MediaFileFacts& facts, std::string* error) {
  facts = PI_MediaFileFacts();
  AV::Error openError;
  std::shared_ptr<const AV::Asset> file = AV::Asset::Open(PI_Paths_LocalPathForURL(url), &openError);
  if (!file) {
    if (error) *error = openError.description;
    return false;
  }
  AV::Time duration = file->Duration();
  facts.durationValue = duration.value;
  facts.durationTimeScale = duration.timescale;

  bool haveVideo = false, haveAudio = false;
  for (const AV::AssetTrack& track : file->Tracks()) {
    // Later video tracks match neither branch and are skipped, as are tracks of other media types.
    if (track.mediaType == AV::MediaType::Video && !haveVideo) {
      PI_MediaTrackFacts video;
      video.isVideo = true;
      video.trackID = track.trackID;
      video.timeScale = track.naturalTimeScale;
      video.estimatedDataRate = static_cast<int64_t>(track.estimatedDataRate);
      video.presentationWidth = static_cast<int32_t>(track.PresentationWidth());
      video.presentationHeight = static_cast<int32_t>(track.PresentationHeight());
      video.cleanApertureWidth = video.presentationWidth;
      video.cleanApertureHeight = video.presentationHeight;
      // No division by zero for a track without a frame rate.
      if (track.nominalFrameRate > 0) {
        video.hasFrameDuration = true;
        // The cast drops the fraction: a time scale of 600 at 29.97 frames per second gives 20.02,
        // stored as 20.
        video.frameDuration = static_cast<int32_t>(static_cast<float>(track.naturalTimeScale) / track.nominalFrameRate);
      }
      video.hasPixelAspect = track.hasPixelAspect;
      video.pixelAspect = track.pixelAspect;
      video.preferredTransform = track.preferredTransform;
      facts.tracks.push_back(video);
      haveVideo = true;
    } else if (track.mediaType == AV::MediaType::Audio && !haveAudio) {
      PI_MediaTrackFacts audio;
      audio.trackID = track.trackID;
      audio.timeScale = track.naturalTimeScale;
      audio.estimatedDataRate = static_cast<int64_t>(track.estimatedDataRate);
      // Appended in file order, so audio can come before video: tell entries apart by isVideo, not
      // by index.
      facts.tracks.push_back(audio);
      haveAudio = true;
    }
  }
  // Also true when no video or audio track was found; `tracks` is then empty.
  return true;
}
