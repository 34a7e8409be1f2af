// The render session: the movie it writes, one session at a time, and a movie that is not kept
// or lost a frame never left behind or attached to a clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/RenderSession.h"
#include "tests/Components/ObjectModels/RenderPipeline/MovieProbe.h"
#include "tests/Support/TestHome.h"

namespace {

using namespace RenderModel;

constexpr int kWidth = 64, kHeight = 48;

std::vector<uint8_t> Frame(uint8_t blue, uint8_t green, uint8_t red) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = blue;
    pixels[i + 1] = green;
    pixels[i + 2] = red;
    pixels[i + 3] = 255;
  }
  return pixels;
}

void CountCompletion(void* context) { ++*static_cast<int*>(context); }

class RenderSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = TestSupport::MakeTempFolder("session"); }
  void TearDown() override {
    // A test that failed half-way leaves no session open for the next one.
    if (RenderSessionIsOpen()) RenderSessionEnd(nullptr, false, nullptr, nullptr);
  }
  std::string folder_;
};

TEST_F(RenderSessionTest, WritesTheFramesAsAnH264HighMovieWithShortKeyIntervalsAndNoAudio) {
  const std::string path = folder_ + "/1.mp4";
  ASSERT_TRUE(RenderSessionStart(path, kWidth, kHeight, 600));
  const std::vector<uint8_t> red = Frame(0, 0, 255);
  for (int64_t value = 0; value <= 600; value += 20) {
    ASSERT_TRUE(RenderSessionAddBuffer(red.data(), value, 20, 600)) << value;
  }
  int completions = 0;
  RenderSessionEnd(nullptr, true, &CountCompletion, &completions);  // no clip: closed all the same
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(RenderSessionIsOpen());

  const ExportTest::MovieFacts movie = ExportTest::ProbeMovie(path);
  ASSERT_TRUE(movie.opened);
  EXPECT_EQ(movie.brand, "isom");
  EXPECT_EQ(movie.profile, FF_PROFILE_H264_HIGH);
  EXPECT_EQ(movie.width, kWidth);
  EXPECT_EQ(movie.height, kHeight);
  EXPECT_FALSE(movie.hasAudio);
  EXPECT_LE(movie.longestKeyFrameGap, 10);
  ASSERT_EQ(movie.frameTimes.size(), 31u);
  const double ticks = movie.videoTimeScale / 600.0;
  for (size_t i = 0; i < movie.frameTimes.size(); ++i) EXPECT_EQ(movie.frameTimes[i], int64_t(i * 20 * ticks)) << i;
}

TEST_F(RenderSessionTest, ASecondStartIsRefusedAndLeavesTheOpenSessionAlone) {
  const std::string path = folder_ + "/1.mp4";
  ASSERT_TRUE(RenderSessionStart(path, kWidth, kHeight));
  EXPECT_FALSE(RenderSessionStart(folder_ + "/2.mp4", kWidth, kHeight));
  const std::vector<uint8_t> green = Frame(0, 255, 0);
  EXPECT_TRUE(RenderSessionAddBuffer(green.data(), 0, 20, 600));
  EXPECT_TRUE(RenderSessionAddBuffer(green.data(), 20, 20, 600));
  RenderSessionEnd(nullptr, true, nullptr, nullptr);
  EXPECT_EQ(ExportTest::ProbeMovie(path).frameTimes.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/2.mp4"));
}

// A cancelled movie, one that lost a frame and one whose writer never started: none is left in
// the folder, and every later frame is refused once one was lost.
TEST_F(RenderSessionTest, AMovieNotKeptOrShortOfAFrameIsRemoved) {
  const std::vector<uint8_t> blue = Frame(255, 0, 0);
  struct Case {
    const char* what;
    bool keep;
    bool loseAFrame;
    int width;
  };
  const Case cases[] = {
      {"cancelled", false, false, kWidth},
      {"a frame lost", true, true, kWidth},
      {"an odd width the encoder refuses", true, false, kWidth + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_ + "/movie.mp4";
    const bool started = RenderSessionStart(path, c.width, kHeight);
    EXPECT_EQ(started, c.width == kWidth);
    if (started) {
      ASSERT_TRUE(RenderSessionAddBuffer(blue.data(), 0, 20, 600));
      if (c.loseAFrame) {
        EXPECT_FALSE(RenderSessionAddBuffer(nullptr, 20, 20, 600));
        EXPECT_FALSE(RenderSessionAddBuffer(blue.data(), 40, 20, 600));  // refused from now on
      }
    } else {
      EXPECT_FALSE(RenderSessionAddBuffer(blue.data(), 0, 20, 600));
    }
    int completions = 0;
    RenderSessionEnd(nullptr, c.keep, &CountCompletion, &completions);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(RenderSessionIsOpen());
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
  }
}

}  // namespace
