// How far opening a project goes: the timeline manager picks the mode, the timeline passes it to
// its project database. The numbers are the ones callers pass as signed 32-bit open modes.
#pragma once

#include <cstdint>

namespace TimelineModel {

enum OpenMode : int32_t {
  omRowOnly = 0,  // the project row only: list cells, rename, delete, duplicate
  omPreview = 1,  // the row and the first kPreviewClipLimit clips
  omEdit = 2,     // the whole project, then its times, transition marks and duration brought up to date
};

// The clips a preview opening loads.
constexpr int32_t kPreviewClipLimit = 5;

}  // namespace TimelineModel
