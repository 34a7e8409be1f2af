// Where a drag of a clip or an asset began: the globals object's `dragSource` and each clip
// tile's own.
#pragma once

#include <cstdint>

namespace Shell {

enum DragSource : int32_t {
  DragSourceAlbum = 0,
  DragSourceStoryboard = 1,
  DragSourceTimeline = 2,
};

}  // namespace Shell
