// How a picture fills the frame; the media keeps it, the playback layer and picture views apply it.
#pragma once

#include <cstdint>

namespace TimelineModel {

enum FitMode : int32_t {
  fmAspectFit = 0,        // the whole picture inside the frame, aspect kept
  fmAspectFill = 1,       // the frame filled, aspect kept, the picture cut
  fmStretchToFill = 2,    // the picture stretched to the frame
  fmAspectFillFocus = 3,  // filled, aspect kept, aligned to a focus; the default of new clips
};

}  // namespace TimelineModel
