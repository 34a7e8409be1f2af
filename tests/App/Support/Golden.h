// The golden-picture check of every screen's test: a snapshot against a PNG kept with the tests,
// under one rule for all of them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Host/Graphics/Image.h"

namespace AppTest {

// The rule: a pixel differs when one of its channels is off by more than kGoldenChannelTolerance,
// and a picture matches while no more than kGoldenBadPixels of its pixels differ. The software GL
// driver draws the same picture every time; the slack is for a few anti-aliased edge pixels of
// another build of it, far less than a wrong colour or a view out of place.
inline constexpr int kGoldenChannelTolerance = 2;
inline constexpr int kGoldenBadPixels = 20;

// Success when `image` matches the PNG at `path` under that rule; with TARNWICK_UPDATE_GOLDEN=1
// the picture is written there instead. An empty snapshot (nothing could be drawn) fails, unless
// the run declares that it has no GL (TARNWICK_TESTS_NO_GL=1, which CI never sets): then the
// case is marked skipped.
testing::AssertionResult MatchesGolden(const Graphics::Image& image, const std::string& path);

// True when the run declares that it has no GL (TARNWICK_TESTS_NO_GL=1).
bool RunDeclaresNoGL();

}  // namespace AppTest
