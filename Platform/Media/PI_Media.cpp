// The media queue and the natural size of a movie's video.
#include "Platform/Media/PI_Media.h"

#include "Host/AV/Asset.h"
#include "Host/AV/Warning.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

const std::shared_ptr<Dispatch::SerialQueue>& PI_Media_GetQueue() {
  // Made once (a function-local static is thread-safe to initialise) and never destroyed, so
  // work queued late in the process does not race its end.
  static const auto* queue = new std::shared_ptr<Dispatch::SerialQueue>(
      std::make_shared<Dispatch::SerialQueue>("com.quindle.mediaQueue", Dispatch::Priority::Default));
  return *queue;
}

PI_VideoSize PI_Media_GetVideoNaturalSize(const std::string& url) {
  // The media framework opens only local regular files, so no URL can reach the network or hang
  // on a pipe.
  std::shared_ptr<const AV::Asset> asset = AV::Asset::Open(PI_Paths_LocalPathForURL(url));
  if (!asset) return {};
  std::vector<const AV::AssetTrack*> video = asset->TracksWithMediaType(AV::MediaType::Video);
  if (video.empty() || video.front()->naturalWidth <= 0 || video.front()->naturalHeight <= 0) return {};
  return PI_VideoSize{video.front()->naturalWidth, video.front()->naturalHeight};
}

void PI_Media_RegisterWarningLog() {
  AV::SetWarningHandler([](const std::string& text) { PI_Log(AREA_PI_MEDIA, LOG_WARNING, "%@", text); });
}
