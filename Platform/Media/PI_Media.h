// The platform layer's media calls: the media work queue and facts read from movie files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Host/Dispatch/SerialQueue.h"

// The one serial queue of media work, labelled "com.quindle.mediaQueue", made on the first call
// (once, also when the first calls come from several threads at once) and kept until the end.
const std::shared_ptr<Dispatch::SerialQueue>& PI_Media_GetQueue();

struct PI_VideoSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PI_VideoSize&) const = default;
};

// The natural size of the first video track of the movie at `url` (a file URL or a path): its
// coded size, before any rotation it is shown with. (0, 0) when nothing opens there or the movie
// has no video track. Only local files are opened.
PI_VideoSize PI_Media_GetVideoNaturalSize(const std::string& url);

// Sends what the media framework works around (a source cut short played as far as it goes) to
// the log, as warnings of the media area. Once, at start.
void PI_Media_RegisterWarningLog();
