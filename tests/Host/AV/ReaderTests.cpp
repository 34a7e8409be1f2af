// Writer-then-reader round trips: frames, times, colours and sound, exact positioning.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/VideoReader.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;

namespace {

// Writes a one-second clip to a new temporary folder for each test, opens it as an asset and reads
// it back, comparing what comes out with the formulas that made it: FrameColour for pictures and
// ToneSample for sound. The parameterised fixtures below derive from this one, so they get the
// same clip. Tests drain a reader until it returns null and then ask its status, because null
// alone does not tell a finished read from a cancelled one. Times are compared as exact fractions,
// while colours and samples get a tolerance for lossy coding.
class ReaderTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, which is why the tests use asset_
  // without checking it.
  void SetUp() override {
    path_ = TestSupport::MakeTempFolder("reader") + "/clip.mp4";
    ASSERT_TRUE(WriteClip(path_, spec_));
    AV::Error error;
    asset_ = AV::Asset::Open(path_, &error);
    ASSERT_TRUE(asset_) << error;
  }
  // Both accessors dereference the lookup directly, so the recipe has to produce a picture track
  // and a sound track.
  const AV::AssetTrack& Video() const { return *asset_->FirstTrack(AV::MediaType::Video); }
  const AV::AssetTrack& Audio() const { return *asset_->FirstTrack(AV::MediaType::Audio); }

  // Left at its defaults. The tests count on those being 320x240, 30 frames and 44100 Hz stereo,
  // so a changed default changes their numbers.
  ClipRecipe spec_;
  std::string path_;
  std::shared_ptr<const AV::Asset> asset_;
};

TEST_F(ReaderTest, ReadsEveryFrameWithItsTimeAndColour) {
  auto reader = AV::VideoReader::Create(*asset_, Video(), {}, {});
  ASSERT_TRUE(reader);
  int count = 0;
  while (auto frame = reader->CopyNextFrame()) {
    EXPECT_EQ(frame->Width(), 320);
    EXPECT_EQ(frame->Height(), 240);
    // Frame n stands at n * 20 / 600 s, a thirtieth of a second each: frame 3 is at 60/600, or 0.1
    // s.
    EXPECT_EQ(frame->presentationTime, AV::Time(count * 20, 600)) << "frame " << count;
    Colour centre = PixelAt(*frame, 160, 120);
    EXPECT_TRUE(Near(centre, FrameColour(count), 12))
        << "frame " << count << " reads " << centre.r << "," << centre.g << "," << centre.b;
    // Alpha is the fourth byte of each pixel. Folding all 76,800 of them into one flag reports a
    // bad frame once instead of once per pixel.
    bool opaque = true;
    for (int y = 0; y < frame->Height(); ++y) {
      for (int x = 0; x < frame->Width(); ++x) opaque = opaque && frame->Row(y)[x * 4 + 3] == 255;
    }
    EXPECT_TRUE(opaque) << "frame " << count;
    ++count;
  }
  EXPECT_EQ(count, 30);
  EXPECT_EQ(reader->status(), AV::ReaderStatus::Completed);
}

TEST_F(ReaderTest, ScalesFramesToTheRequestedSize) {
  // The clip is 4:3 and the request 16:9, so the reader has to give the exact size asked for
  // rather than keep the proportions.
  auto reader = AV::VideoReader::Create(*asset_, Video(), {160, 90}, {});
  ASSERT_TRUE(reader);
  auto frame = reader->CopyNextFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Width(), 160);
  EXPECT_EQ(frame->Height(), 90);
  // Rows may be padded, so the stride is at least 640 bytes, not exactly that.
  EXPECT_GE(frame->BytesPerRow(), 160 * 4);
  EXPECT_TRUE(Near(PixelAt(*frame, 80, 45), FrameColour(0), 12));
}

struct SeekCase {
  const char* name;
  AV::TimeRange range;
  int firstIndex;  // -1: no frame
  int frameCount;
};

// ReaderTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ReaderSeekTest : public ReaderTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(ReaderSeekTest, StartsAtTheFirstFrameAtOrAfterTheStart) {
  const SeekCase& c = GetParam();
  auto reader = AV::VideoReader::Create(*asset_, Video(), {}, c.range);
  ASSERT_TRUE(reader);
  int count = 0;
  while (auto frame = reader->CopyNextFrame()) {
    int expected = c.firstIndex + count;
    EXPECT_EQ(frame->presentationTime, AV::Time(expected * 20, 600));
    // The time could be right on the wrong picture, for example one decoded on the way from the
    // key frame. The colour tells which frame was really delivered.
    EXPECT_EQ(IndexOfColour(PixelAt(*frame, 160, 120)), expected);
    ++count;
  }
  EXPECT_EQ(count, c.frameCount);
  EXPECT_EQ(reader->status(), AV::ReaderStatus::Completed);
}

// As a duration this leaves the range open, so reading goes on to the last frame.
constexpr AV::Time kToEnd = AV::Time::Invalid();

// Start 210 lies between frame 10 (at 200) and frame 11 (at 220), so reading begins at 11 and
// leaves 19 frames. A range's end is excluded: 100 to 160 gives frames 5, 6 and 7, at 100, 120 and
// 140, and 340 to 360 gives frame 17 alone. 1/3 s equals 200/600, which is frame 10.
INSTANTIATE_TEST_SUITE_P(
    Seeks, ReaderSeekTest,
    ::testing::Values(SeekCase{"FromZero", {AV::Time(0, 600), kToEnd}, 0, 30},
                      SeekCase{"OnAKeyFrame", {AV::Time(200, 600), kToEnd}, 10, 20},
                      SeekCase{"BetweenKeyFrames", {AV::Time(260, 600), kToEnd}, 13, 17},
                      SeekCase{"BetweenFrames", {AV::Time(210, 600), kToEnd}, 11, 19},
                      SeekCase{"OtherTimescale", {AV::Time(1, 3), kToEnd}, 10, 20},
                      SeekCase{"OneFrameStep", {AV::Time(340, 600), AV::Time(20, 600)}, 17, 1},
                      SeekCase{"ThreeFrames", {AV::Time(100, 600), AV::Time(60, 600)}, 5, 3},
                      SeekCase{"LastFrame", {AV::Time(580, 600), kToEnd}, 29, 1},
                      SeekCase{"PastTheEnd", {AV::Time(700, 600), kToEnd}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns the largest distance from the ideal tone and adds the number of samples checked to
// `compared`. The time's value serves as a sample index, so the buffer's timescale must equal
// sampleRate.
double ToneError(const AV::AudioBuffer& buffer, int sampleRate, int64_t& compared) {
  double worst = 0;
  int64_t start = buffer.presentationTime.value;
  for (int64_t s = 0; s < buffer.frameCount; ++s) {
    for (int c = 0; c < buffer.channelCount; ++c) {
      // Samples are interleaved: frame 3 of channel 1 in stereo is at index 7. Int16 is divided by
      // 32768 to match the float range, so -16384 becomes -0.5.
      float value = buffer.format == AV::SampleFormat::Int16
                        ? buffer.Int16Samples()[static_cast<size_t>(s * buffer.channelCount + c)] / 32768.0f
                        : buffer.FloatSamples()[static_cast<size_t>(s * buffer.channelCount + c)];
      worst = std::max(worst, static_cast<double>(std::fabs(value - ToneSample(c, start + s, sampleRate))));
      ++compared;
    }
  }
  return worst;
}

struct AudioCase {
  const char* name;
  AV::SampleFormat format;
};

class AudioRoundTripTest : public ReaderTest, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioRoundTripTest, ReadsTheToneBackContiguously) {
  AV::AudioOutputSettings settings;
  settings.format = GetParam().format;
  auto reader = AV::AudioReader::Create(*asset_, Audio(), settings, {});
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->SampleRate(), 44100);
  EXPECT_EQ(reader->ChannelCount(), 2);
  int64_t next = 0, compared = 0;
  double worst = 0;
  while (auto buffer = reader->CopyNextBuffer()) {
    // `next` is the sum of all earlier buffers, so a gap or an overlap between two buffers shows
    // up here.
    EXPECT_EQ(buffer->presentationTime, AV::Time(next, 44100));
    EXPECT_EQ(buffer->format, GetParam().format);
    next += buffer->frameCount;
    // The encoder's first and last frames ramp; compare the settled middle.
    if (buffer->presentationTime.value > 4096 && next < 44100 - 4096) {
      worst = std::max(worst, ToneError(*buffer, 44100, compared));
    }
  }
  EXPECT_EQ(reader->status(), AV::ReaderStatus::Completed);
  EXPECT_NEAR(static_cast<double>(next), 44100, 1024);
  // Without this the error check would pass if no buffer fell in the window. The window holds
  // about 35,900 frames, or 71,800 samples over two channels.
  EXPECT_GT(compared, 40000);
  EXPECT_LT(worst, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioRoundTripTest,
                         ::testing::Values(AudioCase{"Int16", AV::SampleFormat::Int16},
                                           AudioCase{"Float", AV::SampleFormat::Float32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, AudioStartsAtTheExactSample) {
  AV::AudioOutputSettings settings;
  settings.format = AV::SampleFormat::Float32;
  // Half a second is sample 22050 and a tenth of a second is 4410 samples. Both ends must be cut
  // to the sample, wherever the coded blocks begin.
  AV::TimeRange range{AV::Time(1, 2), AV::Time(1, 10)};
  auto reader = AV::AudioReader::Create(*asset_, Audio(), settings, range);
  ASSERT_TRUE(reader);
  auto first = reader->CopyNextBuffer();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->presentationTime, AV::Time(22050, 44100));
  int64_t total = first->frameCount, compared = 0;
  double worst = ToneError(*first, 44100, compared);
  while (auto buffer = reader->CopyNextBuffer()) {
    total += buffer->frameCount;
    worst = std::max(worst, ToneError(*buffer, 44100, compared));
  }
  EXPECT_EQ(total, 4410);
  EXPECT_LT(worst, 0.05);
}

TEST_F(ReaderTest, ConvertsRateAndLayout) {
  AV::AudioOutputSettings settings;
  settings.format = AV::SampleFormat::Float32;
  settings.sampleRate = 48000;
  settings.channelCount = 1;
  auto reader = AV::AudioReader::Create(*asset_, Audio(), settings, {});
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->SampleRate(), 48000);
  int64_t total = 0;
  float peak = 0;
  while (auto buffer = reader->CopyNextBuffer()) {
    EXPECT_EQ(buffer->channelCount, 1);
    EXPECT_EQ(buffer->sampleRate, 48000);
    // Times count in the output rate, not the file's 44100.
    EXPECT_EQ(buffer->presentationTime, AV::Time(total, 48000));
    total += buffer->frameCount;
    for (float v : buffer->FloatSamples()) peak = std::max(peak, std::fabs(v));
  }
  // One second is 48000 samples after conversion. The margin covers a block of 1024 source
  // samples, about 1115 at this rate.
  EXPECT_NEAR(static_cast<double>(total), 48000, 1200);
  EXPECT_GT(peak, 0.3f);  // both tones mixed down, not silence
}

TEST_F(ReaderTest, CancelStopsReading) {
  auto reader = AV::VideoReader::Create(*asset_, Video(), {}, {});
  // One frame is taken first, so the cancel meets a reader already under way.
  ASSERT_TRUE(reader->CopyNextFrame());
  reader->Cancel();
  EXPECT_EQ(reader->status(), AV::ReaderStatus::Cancelled);
  EXPECT_FALSE(reader->CopyNextFrame());
}

TEST_F(ReaderTest, RefusesTracksOfTheWrongKind) {
  AV::Error error;
  EXPECT_FALSE(AV::VideoReader::Create(*asset_, Audio(), {}, {}, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::NoSuchTrack);
  EXPECT_FALSE(AV::AudioReader::Create(*asset_, Video(), {}, {}, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::NoSuchTrack);
}

}  // namespace
