// The screens' golden check itself, on a copy of a golden picture in the case's own folder: an
// empty snapshot fails where the run has GL, and the one tolerance rule holds at its edges.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/Graphics/ImageCodec.h"
#include "tests/App/Support/Golden.h"
#include "tests/Support/TestHome.h"

namespace ShellTest {
namespace {

class GoldenCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("TARNWICK_UPDATE_GOLDEN");
    unsetenv("TARNWICK_TESTS_NO_GL");
    path = TestSupport::MakeTempFolder("golden") + "/widgets.png";
    std::filesystem::copy_file(TARNWICK_SHELL_GOLDEN_DIR "/widgets-by-state.png", path);
    const Graphics::DecodedImage decoded = Graphics::LoadImageFile(path);
    ASSERT_TRUE(decoded) << decoded.error;
    golden = decoded.image;
  }
  // The golden picture with the blue channel of its first `count` pixels moved by `by`.
  Graphics::Image changed(int count, int by) const {
    const int width = golden.PixelWidth(), height = golden.PixelHeight();
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
      std::copy_n(golden.Data() + y * golden.Stride(), width * 4, pixels.begin() + size_t(y) * width * 4);
    for (int i = 0; i < count; ++i) {
      uint8_t& blue = pixels[size_t(i) * 4];
      blue = blue >= by ? uint8_t(blue - by) : uint8_t(blue + by);
    }
    return Graphics::Image::FromPixels(width, height, pixels.data(), size_t(width) * 4);
  }
  std::string path;
  Graphics::Image golden;
};

TEST_F(GoldenCheck, AnEmptySnapshotFailsWhereTheRunHasGL) {
  const testing::AssertionResult result = AppTest::MatchesGolden(Graphics::Image(), path);
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("empty"), std::string::npos) << result.message();
}

TEST_F(GoldenCheck, APictureMatchesWhileAtMostTheBudgetOfItsPixelsDiffersByMoreThanTheTolerance) {
  using AppTest::kGoldenBadPixels;
  using AppTest::kGoldenChannelTolerance;
  struct Case {
    int pixels, by;
    bool matches;
  };
  const Case cases[] = {
      {0, 0, true},
      {1000, kGoldenChannelTolerance, true},
      {kGoldenBadPixels, 200, true},
      {kGoldenBadPixels + 1, kGoldenChannelTolerance + 1, false},
      {1000, kGoldenChannelTolerance + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels) + " pixels by " + std::to_string(c.by));
    EXPECT_EQ(bool(AppTest::MatchesGolden(changed(c.pixels, c.by), path)), c.matches);
  }
  EXPECT_FALSE(AppTest::MatchesGolden(golden.Resized(golden.PixelWidth() - 1, golden.PixelHeight()), path));
  EXPECT_FALSE(AppTest::MatchesGolden(golden, path + ".missing"));
}

}  // namespace
}  // namespace ShellTest
