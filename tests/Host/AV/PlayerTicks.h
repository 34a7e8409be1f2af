// Playback on the virtual clock one tick at a time: each tick's picture reaches the frame sink
// (which counts it and posts to the main queue to wake it) before the next tick comes.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "Host/AV/Player.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"

namespace MediaFixtures {

// Plays from where the player stands until it pauses at the end (at most `maxTicks` ticks);
// `shown` answers how many pictures the sink has had.
inline void PlayToTheEndTickByTick(AV::Player& player, const std::function<size_t()>& shown, int maxTicks = 400) {
  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  player.Play();
  for (int ticks = 0; ticks < maxTicks && player.Rate() != 0; ++ticks) {
    loop.RunUntilIdle();
    const double wait = loop.TimeUntilNextEvent();
    ASSERT_LT(wait, Dispatch::kForever);
    const size_t count = shown();
    const int64_t dropped = player.FramesDropped();
    loop.RunFor(wait + 1e-6);  // up to and through the next tick
    loop.RunUntil([&] { return shown() > count || player.FramesDropped() > dropped; });
  }
}

}  // namespace MediaFixtures
