// Turns the main run loop in real time until a condition holds, for work that runs on threads of
// its own (the archive engine's queue, the movie writer, a local server).
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "Host/UI/TestHarness.h"

namespace AppTest {

// False when `seconds` passed first.
inline bool PumpUntil(UI::TestHarness& harness, const std::function<bool()>& done, double seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    harness.advance(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  harness.runUntilIdle();
  return true;
}

}  // namespace AppTest
