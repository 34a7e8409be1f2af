// A project's frame-rate mode: it fixes the timescale of the project's times and their frame step.
#pragma once

#include <cstdint>

namespace TimelineModel {

// Any number outside 0..8 is accepted and behaves as 30 frames per second at 600.
enum Timecode : int32_t {
  tc24 = 0,
  tc25 = 1,
  tc30a = 2,
  tc30 = 3,
  tc50 = 4,
  tc60 = 5,
  tc2398 = 6,
  tc2997 = 7,
  tc5994 = 8,
};

// New projects, and a timeline before its database is read.
constexpr Timecode kDefaultTimecode = tc30;

}  // namespace TimelineModel
