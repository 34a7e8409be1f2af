// The platform calls through which the preview player gets something to play and shows photos:
// the playback composition of the timeline, one media item, a blank stretch, an item straight
// from a file URL, the release of an item and the loading of a media item's picture. The real
// entries answer unless a test puts others in their place.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Components/ObjectModels/RenderPipeline/CompositionEntries.h"

namespace Editor {

struct PlaybackEntries {
  std::function<void(const std::shared_ptr<TimelineModel::ITimeline>& timeline, TimelineModel::Time start,
                     TimelineModel::Time duration, bool mute, PI_PlaybackCompletion completion)>
      createComposition;
  std::function<void(const std::shared_ptr<TimelineModel::IMedia>& media, PI_PlaybackCompletion completion,
                     int timecode)>
      createSingleMedia;
  std::function<void(TimelineModel::Time duration, PI_PlaybackCompletion completion, int timecode)> createBlank;
  // An item of the file at the URL with its sound; it fails when the file does not play.
  std::function<std::shared_ptr<AV::PlayerItem>(const std::string& url)> itemForURL;
  std::function<void(const std::shared_ptr<AV::PlayerItem>& item)> release;
  std::function<void(const std::shared_ptr<TimelineModel::IMedia>& media, PI_LoadImageCompletion completion)>
      loadImage;

  // The platform layer's own entries.
  static PlaybackEntries Platform();
};

// The entries players use; tests set their own (empty: the platform's again).
const PlaybackEntries& GetPlaybackEntries();
void SetPlaybackEntries(std::optional<PlaybackEntries> entries);

}  // namespace Editor
