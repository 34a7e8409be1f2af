// Helpers of the network tests: pumping the main run loop until a completion arrived.
#pragma once

#include <functional>

#include "Host/Dispatch/RunLoop.h"

namespace NetTests {

// Turns the main run loop until `done` (bounded in real time).
inline bool Pump(const std::function<bool()>& done, double seconds = 10) {
  return Dispatch::RunLoop::Main().RunUntil(done, seconds);
}

}  // namespace NetTests
