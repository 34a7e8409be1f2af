// Benchmarks run without a display or a sound card: SDL's dummy drivers and surfaceless EGL,
// unless the environment names others.
#pragma once

#include <cstdlib>

namespace BenchSupport {

inline void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
}

}  // namespace BenchSupport
