// Pictures at lists of exact times, one callback each on the generator's thread, upright and fitted.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Host/AV/FrameGenerator.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;

namespace {

struct Result {
  AV::Time requested, actual;
  std::shared_ptr<AV::VideoFrame> image;
  AV::Error error;
  std::thread::id thread;
};

// Collects the callbacks of one run and waits until all have come.
struct Collector {
  std::mutex mutex;
  std::condition_variable done;
  std::vector<Result> results;

  // The handler holds a bare pointer to the collector, which must therefore outlive the last
  // callback. The tests wait for the full number of results before they read them without the
  // lock.
  AV::FrameGenerator::Handler Handler() {
    return [this](const AV::Time& requested, std::shared_ptr<AV::VideoFrame> image, const AV::Time& actual,
                  const AV::Error& error) {
      std::lock_guard lock(mutex);
      results.push_back(Result{requested, actual, std::move(image), error, std::this_thread::get_id()});
      // Notifying under the lock keeps the waiter from returning, and the collector from being
      // destroyed, while the condition variable is still in use.
      done.notify_all();
    };
  }
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex);
    // The predicate also covers results that came before the wait began, and the timeout turns a
    // lost callback into a failed test instead of a hang.
    return done.wait_for(lock, std::chrono::seconds(60), [&] { return results.size() >= count; });
  }
};

class FrameGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("framegenerator");
    spec_.frameCount = 60;
    spec_.orientationMark = true;
    ASSERT_TRUE(WriteClip(folder_ + "/clip.mp4", spec_));
  }
  ClipRecipe spec_;
  std::string folder_;
};

TEST_F(FrameGeneratorTest, OneCallbackPerTimeInOrderWithTheExactFrame) {
  AV::FrameGenerator generator(AV::Asset::Open(folder_ + "/clip.mp4"));
  generator.SetMaximumSize(120, 80);
  Collector collector;
  // Sorted, then a step back (which seeks), then a time past the end (the last frame).
  std::vector<int> frames = {0, 7, 8, 31, 45, 12, 59};
  std::vector<AV::Time> times;
  // Five ticks past the frame's start: frame 7 is asked for at 145/600, and the actual time must
  // come back as 140/600.
  for (int f : frames) times.emplace_back(f * 20 + 5, 600);
  times.emplace_back(100000, 600);
  generator.GenerateImagesAsynchronously(times, collector.Handler());
  ASSERT_TRUE(collector.WaitFor(times.size()));
  // The wait is satisfied by this many or more, so the exact count is checked separately.
  ASSERT_EQ(collector.results.size(), times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    const Result& r = collector.results[i];
    int expected = i < frames.size() ? frames[i] : 59;
    EXPECT_EQ(r.requested, times[i]);
    ASSERT_TRUE(r.image) << r.error;
    EXPECT_EQ(r.actual, AV::Time(expected * 20, 600));
    // The height is the tighter limit: 80 / 240 is 1/3, and 320 / 3 = 106.67 rounds to 107.
    EXPECT_EQ(r.image->Width(), 107);  // 320 x 240 fitted into 120 x 80
    EXPECT_EQ(r.image->Height(), 80);
    EXPECT_EQ(IndexOfColour(PixelAt(*r.image, 80, 60)), expected);
    EXPECT_NE(r.thread, std::this_thread::get_id());
  }
  // Forward decoding: frames 0 to 46, then again from the key frame before 12 (frame 10) on.
  EXPECT_LE(generator.DecodedFrames(), 47 + 50 + 2);
}

TEST_F(FrameGeneratorTest, TurnedRecordingsComeUpright) {
  // The transform maps (x, y) to (240 - y, x), a quarter turn that makes the picture 240 x 320.
  // Fitted into 160 x 160 it is halved to 120 x 160.
  ASSERT_TRUE(Remux(folder_ + "/clip.mp4", folder_ + "/turned.mp4", Graphics::AffineTransform{0, 1, -1, 0, 240, 0},
                    std::nullopt));
  AV::FrameGenerator generator(AV::Asset::Open(folder_ + "/turned.mp4"));
  generator.SetAppliesPreferredTrackTransform(true);
  generator.SetMaximumSize(160, 160);
  Collector collector;
  generator.GenerateImagesAsynchronously({AV::Time(100, 600)}, collector.Handler());
  ASSERT_TRUE(collector.WaitFor(1));
  const Result& r = collector.results[0];
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.image->Width(), 120);
  EXPECT_EQ(r.image->Height(), 160);
  // The stored top-left mark is seen at the top right.
  EXPECT_TRUE(Near(PixelAt(*r.image, 90, 40), Colour{255, 255, 255}, 16));
  // Pixel (30, 120) is stored pixel (240, 180), away from the mark, and 100/600 s is the start of
  // frame 5.
  EXPECT_EQ(IndexOfColour(PixelAt(*r.image, 30, 120)), 5);
}

TEST_F(FrameGeneratorTest, ErrorsComeThroughTheCallback) {
  ClipRecipe soundOnly;
  soundOnly.withVideo = false;
  ASSERT_TRUE(WriteClip(folder_ + "/sound.mp4", soundOnly));
  AV::FrameGenerator generator(AV::Asset::Open(folder_ + "/sound.mp4"));
  Collector collector;
  // One good time and one invalid time: an error for the first must not keep the second from
  // getting its own callback.
  generator.GenerateImagesAsynchronously({AV::Time(0, 600), AV::Time::Invalid()}, collector.Handler());
  ASSERT_TRUE(collector.WaitFor(2));
  EXPECT_EQ(collector.results[0].error.code, AV::ErrorCode::NoSuchTrack);
  EXPECT_FALSE(collector.results[1].image);
}

}  // namespace
