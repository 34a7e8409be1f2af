// The kinds of track a timeline holds.
#pragma once

#include <cstdint>

namespace TimelineModel {

enum TrackType : int32_t {
  ttPrimaryVideo = 0,     // contiguous clips with transitions between them
  ttBackgroundAudio = 1,  // clips placed freely at times
  ttVoiceOver = 2,
  ttVideo = 3,
  ttAudio = 4,
};

}  // namespace TimelineModel
