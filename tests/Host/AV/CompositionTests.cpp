// Compositions end to end: time arithmetic, tracks and segments, composed pictures (dissolves,
// speed, held frames), mixed sound (volume ramps, time stretch) and the export reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Host/AV/AudioMix.h"
#include "Host/AV/AudioMixer.h"
#include "Host/AV/Composition.h"
#include "Host/AV/CompositionReader.h"
#include "Host/AV/VideoComposition.h"
#include "Host/AV/VideoCompositor.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using AV::Time;
using AV::TimeRange;

namespace {

// The first tests check plain values, such as times, track IDs and volume ramps, and write no
// media. The CompositionTest fixture then writes one two-second clip that its tests share; each
// test builds a Composition of segments over it and drives a VideoCompositor, an AudioMixer or a
// CompositionReader. Every frame of the clip has a colour that stands for its index, so one pixel
// of a composed picture tells which source frame was shown. Most times are counted in 600ths of a
// second, where a frame at 30 fps lasts 20 ticks.
TEST(TimeArithmeticTest, SumsDifferencesMultiplesAndIntersections) {
  EXPECT_EQ(AV::Add(Time(1, 2), Time(1, 3)), Time(5, 6));
  // One second in 600ths plus one second in 30ths must stay in 600ths, or later sums would lose
  // the finer ticks.
  EXPECT_EQ(AV::Add(Time(600, 600), Time(30, 30)).timescale, 600);
  EXPECT_EQ(AV::Subtract(Time(1, 1), Time(20, 600)), Time(580, 600));
  // One invalid operand makes the whole sum invalid; it is not taken as zero.
  EXPECT_FALSE(AV::Add(Time(1, 600), Time::Invalid()).IsValid());
  EXPECT_EQ(AV::Multiply(Time(600, 600), 0.5), Time(300, 600));
  // Half of 7 ticks is 3.5, a tie, which goes up to 4.
  EXPECT_EQ(AV::Multiply(Time(7, 600), 0.5), Time(4, 600));  // nearest tick
  struct Case {
    TimeRange a, b, expected;
  };
  // A partial overlap, a range inside the other, and two that do not meet. The last gives a range
  // of zero length at the later start, 900, so callers test the duration for emptiness.
  const Case cases[] = {
      {{Time(0, 600), Time(600, 600)}, {Time(300, 600), Time(600, 600)}, {Time(300, 600), Time(300, 600)}},
      {{Time(0, 600), Time(600, 600)}, {Time(100, 600), Time(100, 600)}, {Time(100, 600), Time(100, 600)}},
      {{Time(0, 600), Time(600, 600)}, {Time(900, 600), Time(60, 600)}, {Time(900, 600), Time(0, 600)}},
  };
  for (const Case& c : cases) {
    TimeRange r = AV::Intersection(c.a, c.b);
    EXPECT_EQ(r.start, c.expected.start);
    EXPECT_EQ(r.duration, c.expected.duration);
  }
}

TEST(CompositionModelTest, TrackIDsRemovalAndDuration) {
  AV::Composition composition;
  auto v1 = composition.AddMutableTrack(AV::MediaType::Video, 1);
  auto v2 = composition.AddMutableTrack(AV::MediaType::Video, 1);  // taken: the next free one
  auto a5 = composition.AddMutableTrack(AV::MediaType::Audio, 5);
  EXPECT_EQ(v1->TrackID(), 1);
  EXPECT_EQ(v2->TrackID(), 2);
  EXPECT_EQ(a5->TrackID(), 5);
  EXPECT_EQ(composition.TracksWithMediaType(AV::MediaType::Video).size(), 2u);
  // An empty segment still takes up time: it alone makes this track 1200 ticks long, which is the
  // composition's duration once the sound track is gone.
  v1->SetSegments({AV::CompositionTrackSegment::Empty({Time(0, 600), Time(1200, 600)})});
  a5->SetSegments({{"/x.mov", 2, {Time(0, 600), Time(600, 600)}, {Time(600, 600), Time(1800, 600)}}});
  // The duration is the latest end of any track: the sound starts at 600 and lasts 1800, so it
  // ends at 2400, past the video's 1200.
  EXPECT_EQ(composition.Duration(), Time(2400, 600));
  EXPECT_EQ(a5->GetTimeRange().End(), Time(2400, 600));
  composition.RemoveTrack(a5);
  EXPECT_EQ(composition.TrackWithID(5), nullptr);
  EXPECT_EQ(composition.Duration(), Time(1200, 600));
  // A third as fast: a second of target plays a third of a second of source.
  const auto& s = AV::CompositionTrackSegment{"/x.mov", 1, {Time(0, 600), Time(600, 600)}, {Time(0, 600), Time(1800, 600)}};
  // 600 target ticks times 600/1800 gives source tick 200.
  EXPECT_EQ(s.SourceTime(Time(600, 600)), Time(200, 600));
}

TEST(AudioMixModelTest, RampsInterpolateAndOverlapsAreRefused) {
  AV::AudioMixInputParameters p(1);
  p.SetVolumeAtTime(0, Time(0, 600));
  ASSERT_TRUE(p.SetVolumeRamp(0, 1, {Time(0, 600), Time(600, 600)}));
  ASSERT_TRUE(p.SetVolumeRamp(1, 1, {Time(600, 600), Time(1200, 600)}));  // touching is fine
  AV::Error error;
  // Starts at 1500, inside the ramp that runs from 600 to 1800, so it is refused.
  EXPECT_FALSE(p.SetVolumeRamp(1, 0, {Time(1500, 600), Time(600, 600)}, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::InvalidArgument);
  // 150 of 600 ticks into a ramp from 0 to 1 is 0.25.
  EXPECT_NEAR(p.VolumeAt(Time(150, 600)), 0.25, 1e-6);
  EXPECT_NEAR(p.VolumeAt(Time(300, 600)), 0.5, 1e-6);
  EXPECT_NEAR(p.VolumeAt(Time(1000, 600)), 1.0, 1e-6);
  // Also shows that the refused ramp left nothing behind: it would have ended at 2100 with volume
  // 0.
  EXPECT_NEAR(p.VolumeAt(Time(5000, 600)), 1.0, 1e-6);  // the last ramp's end value holds
}

// The clip is made once for the whole suite because encoding it is the slow part. Tests only read
// it; one that changed it would affect those that run after it.
class CompositionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Owned by the suite and freed in TearDownTestSuite. Clip() dereferences it, so neither it nor
    // the helpers built on it may be called outside that span.
    folder_ = new std::string(TestSupport::MakeTempFolder("composition"));
    ClipRecipe spec;
    spec.frameCount = 60;  // 2 s at 30 fps
    ASSERT_TRUE(WriteClip(*folder_ + "/clip.mp4", spec));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Clip() { return *folder_ + "/clip.mp4"; }
  // Frame n starts at n * 20 ticks: Frames(45) is 900/600, or 1.5 s.
  static Time Frames(int n) { return Time(n * 20, 600); }
  // Maps a stretch of the clip onto a stretch of the composition; unequal durations change the
  // speed. `trackID` is the track inside the clip's file, not the composition track that holds the
  // segment.
  static AV::CompositionTrackSegment Segment(Time sourceStart, Time sourceDuration, Time targetStart,
                                             Time targetDuration, int64_t trackID = 1) {
    return {Clip(), trackID, {sourceStart, sourceDuration}, {targetStart, targetDuration}};
  }
  // The clip's first second on track 1 and its second second on track 2, both from 0 to 1 s.
  static std::shared_ptr<AV::Composition> MainAndOverlay() {
    auto composition = std::make_shared<AV::Composition>();
    auto main = composition->AddMutableTrack(AV::MediaType::Video, 1);
    auto overlay = composition->AddMutableTrack(AV::MediaType::Video, 2);
    main->SetSegments({Segment(Time(0, 600), Time(600, 600), Time(0, 600), Time(600, 600), VideoID())});
    // The source starts one second in, so at frame n the main track shows clip frame n and the
    // overlay shows 30 + n. The two can therefore be told apart by colour.
    overlay->SetSegments({Segment(Time(600, 600), Time(600, 600), Time(0, 600), Time(600, 600), VideoID())});
    return composition;
  }
  // Leaves the instructions empty; a test that needs layers, opacity or transforms fills them in.
  static AV::VideoComposition RenderAt(int width, int height) {
    AV::VideoComposition v;
    v.renderSize = {static_cast<double>(width), static_cast<double>(height)};
    v.frameDuration = Time(20, 600);
    return v;
  }
  static int IndexAt(AV::VideoCompositor& compositor, Time t) {
    auto frame = compositor.Compose(t);
    // Looks at the centre of a 320 by 240 picture, so it suits only that render size. -2 stands
    // for no picture, a value no frame index can have.
    return frame ? IndexOfColour(PixelAt(*frame, 160, 120)) : -2;
  }
  // The video track of the clip (track 1) and its sound (track 2).
  static int64_t AudioID() {
    auto asset = AV::Asset::Open(Clip());
    // The result of Open is used unchecked: the clip must exist and have sound. The ID is copied
    // out while `asset` still keeps the track alive.
    return asset->FirstTrack(AV::MediaType::Audio)->trackID;
  }
  static int64_t VideoID() {
    auto asset = AV::Asset::Open(Clip());
    return asset->FirstTrack(AV::MediaType::Video)->trackID;
  }

  static std::string* folder_;
};
std::string* CompositionTest::folder_ = nullptr;

TEST_F(CompositionTest, CrossDissolveBlendsHalfAndHalfAtMidTransition) {
  auto composition = std::make_shared<AV::Composition>();
  auto a = composition->AddMutableTrack(AV::MediaType::Video, 1);
  auto b = composition->AddMutableTrack(AV::MediaType::Video, 2);
  a->SetSegments({Segment(Time(0, 600), Time(1200, 600), Time(0, 600), Time(1200, 600), VideoID())});
  // The empty piece holds the second clip back by one second, so the two tracks overlap from 600
  // to 1200, the range of the dissolve.
  b->SetSegments({AV::CompositionTrackSegment::Empty({Time(0, 600), Time(600, 600)}),
                  Segment(Time(0, 600), Time(1200, 600), Time(600, 600), Time(1200, 600), VideoID())});
  AV::VideoComposition v = RenderAt(320, 240);
  AV::VideoCompositionInstruction only;
  only.timeRange = {Time(0, 600), Time(600, 600)};
  only.layerInstructions.emplace_back(1);
  AV::VideoCompositionInstruction dissolve;
  dissolve.timeRange = {Time(600, 600), Time(600, 600)};
  dissolve.layerInstructions.emplace_back(1);
  // Within an instruction the first layer lies on top. Only A fades, from 1 to 0, over B at full
  // opacity; were B added first, it would hide A throughout.
  dissolve.layerInstructions.back().SetOpacityRamp(1, 0, dissolve.timeRange);
  dissolve.layerInstructions.emplace_back(2);
  AV::VideoCompositionInstruction after;
  after.timeRange = {Time(1200, 600), Time(600, 600)};
  after.layerInstructions.emplace_back(2);
  v.instructions = {only, dissolve, after};
  AV::VideoCompositor compositor(composition, v);

  EXPECT_EQ(IndexAt(compositor, Frames(10)), 10);
  EXPECT_EQ(IndexAt(compositor, Frames(70)), 40);  // B alone, 40 frames into its clip
  // Frame 45 is tick 900, the middle of the ramp from 600 to 1200, so A has opacity 0.5. A shows
  // its frame 45, and B, which began at 600, shows (900 - 600) / 20 = 15.
  auto mid = compositor.Compose(Frames(45));
  ASSERT_TRUE(mid);
  Colour got = PixelAt(*mid, 160, 120);
  Colour ca = FrameColour(45), cb = FrameColour(15);
  Colour expected{(ca.b + cb.b) / 2, (ca.g + cb.g) / 2, (ca.r + cb.r) / 2};
  // The tolerance leaves room for what coding, colour conversion and rounding do to the values.
  EXPECT_TRUE(Near(got, expected, 10)) << got.r << "," << got.g << "," << got.b << " vs " << expected.r << ","
                                       << expected.g << "," << expected.b;
}

TEST_F(CompositionTest, DoubleSpeedShowsEveryOtherFrameAndAHeldTailRepeatsTheLast) {
  auto composition = std::make_shared<AV::Composition>();
  auto track = composition->AddMutableTrack(AV::MediaType::Video, 1);
  // 2 s of source over 1 s, then the frame at the source's end held for 1 s.
  track->SetSegments({Segment(Time(0, 600), Time(1200, 600), Time(0, 600), Time(600, 600), VideoID()),
                      Segment(Time(1200, 600), Time(1, 600), Time(600, 600), Time(600, 600), VideoID())});
  AV::VideoComposition v = RenderAt(320, 240);
  AV::VideoCompositionInstruction all;
  all.timeRange = {Time(0, 600), Time(1200, 600)};
  all.layerInstructions.emplace_back(1);
  v.instructions = {all};
  AV::VideoCompositor compositor(composition, v);
  // Output frame n lies at tick 20n, which is source tick 40n, or clip frame 2n; the last one, 29,
  // shows 58.
  for (int n = 0; n < 30; ++n) EXPECT_EQ(IndexAt(compositor, Frames(n)), 2 * n) << "output frame " << n;
  // The held segment is one tick of source starting at 1200, where the clip has already ended. The
  // last frame, which starts at 1180, has to stand in for it.
  for (int n = 30; n < 60; n += 7) EXPECT_EQ(IndexAt(compositor, Frames(n)), 59) << "output frame " << n;
}

TEST_F(CompositionTest, LayersArePlacedByTheirTransformsAndLaterInstructionsDrawOnTop) {
  auto composition = MainAndOverlay();
  AV::VideoComposition v = RenderAt(640, 480);
  AV::VideoCompositionInstruction first, second;
  // Both instructions cover the same time, so only their order in the list decides which is drawn
  // on top.
  first.timeRange = second.timeRange = {Time(0, 600), Time(600, 600)};
  first.layerInstructions.emplace_back(1);
  first.layerInstructions.back().SetTransformAtTime({2, 0, 0, 2, 0, 0}, Time(0, 600));  // fills the frame
  second.layerInstructions.emplace_back(2);
  // A quarter turn, placed in the bottom-right quarter: x' = -y + 640, y' = x + 240.
  second.layerInstructions.back().SetTransformAtTime({0, 1, -1, 0, 640, 240}, Time(0, 600));
  v.instructions = {first, second};
  AV::VideoCompositor compositor(composition, v);
  auto frame = compositor.Compose(Frames(3));
  ASSERT_TRUE(frame);
  EXPECT_EQ(IndexOfColour(PixelAt(*frame, 100, 100)), 3);
  // Undoing the turn takes (560, 400) to x = 160, y = 80 of the overlay, which shows frame 30 + 3.
  // The point (100, 100) lies outside the overlay and shows the main track's frame 3.
  EXPECT_EQ(IndexOfColour(PixelAt(*frame, 560, 400)), 33);
}

// The rows of a picture are shared among threads: the bytes are those of one thread alone, for a
// faded, scaled layer under a turned, faded one.
TEST_F(CompositionTest, PicturesComposedOnSeveralThreadsMatchOneThreadByteForByte) {
  auto composition = MainAndOverlay();
  AV::VideoComposition v = RenderAt(640, 480);
  AV::VideoCompositionInstruction first, second;
  first.timeRange = second.timeRange = {Time(0, 600), Time(600, 600)};
  first.layerInstructions.emplace_back(1);
  first.layerInstructions.back().SetTransformAtTime({1.7, 0, 0, 1.7, 30, 25}, Time(0, 600));
  first.layerInstructions.back().SetOpacityRamp(1, 0.2f, first.timeRange);
  second.layerInstructions.emplace_back(2);
  // A pure rotation, as 0.36 + 0.64 = 1. With the uneven scale above, it makes the pictures depend
  // on positions between source pixels, where a difference in how rows are worked out would show.
  second.layerInstructions.back().SetTransformAtTime({0.6, 0.8, -0.8, 0.6, 420, 60}, Time(0, 600));
  second.layerInstructions.back().SetOpacityRamp(0.9f, 0.4f, second.timeRange);
  v.instructions = {first, second};
  AV::VideoCompositor threaded(composition, v);
  AV::VideoCompositor alone(composition, v);
  // Only this compositor is held to one thread; the other keeps its default, so the two differ in
  // nothing else.
  alone.SetRowThreads(1);
  for (int n : {0, 7, 20}) {
    auto a = threaded.Compose(Frames(n));
    auto b = alone.Compose(Frames(n));
    ASSERT_TRUE(a && b);
    for (int y = 0; y < 480; ++y) {
      // Four bytes a pixel, compared row by row, so bytes between the rows, if there are any, do
      // not count. The first difference stops the test, which names the frame and row.
      ASSERT_EQ(std::memcmp(a->Row(y), b->Row(y), 640 * 4), 0) << "frame " << n << ", row " << y;
    }
  }
}

// Root mean square of one channel of interleaved stereo, from `centre - halfWidth` up to but not
// including `centre + halfWidth`, in sample frames. There is no range check: the window must lie
// inside the sound and `halfWidth` must be above zero, or the sum is divided by zero.
double Rms(const std::vector<float>& stereo, int64_t centre, int halfWidth, int channel) {
  double sum = 0;
  int n = 0;
  for (int64_t i = centre - halfWidth; i < centre + halfWidth; ++i) {
    float v = stereo[static_cast<size_t>(i) * 2 + static_cast<size_t>(channel)];
    sum += v * v;
    ++n;
  }
  return std::sqrt(sum / n);
}

// Upward zero crossings a second of the left channel, over a window.
double Frequency(const std::vector<float>& stereo, int64_t from, int64_t count) {
  int crossings = 0;
  for (int64_t i = from + 1; i < from + count; ++i) {
    // Counting only the way up gives one crossing for each period of a plain tone; counting both
    // ways would double the result.
    if (stereo[static_cast<size_t>(i - 1) * 2] < 0 && stereo[static_cast<size_t>(i) * 2] >= 0) ++crossings;
  }
  // At 440 Hz a window of 22050 samples, half a second, holds about 220 crossings, and 220 * 44100
  // / 22050 = 440. One crossing more or less moves the result by 2 Hz.
  return crossings * 44100.0 / static_cast<double>(count);
}

// Mixes the whole composition in a single read. Length() counts sample frames, so the stereo
// buffer needs twice as many floats. A failed read is reported as a test failure, but the buffer
// is still returned.
std::vector<float> MixAll(std::shared_ptr<const AV::Composition> composition, AV::AudioMix mix) {
  AV::AudioMixer mixer(std::move(composition), std::move(mix));
  std::vector<float> out(static_cast<size_t>(mixer.Length()) * 2);
  AV::Error error;
  EXPECT_TRUE(mixer.Read(out.data(), static_cast<int>(mixer.Length()), &error)) << error;
  return out;
}

TEST_F(CompositionTest, VolumeRampsScaleTheMixAtAQuarterHalfAndThreeQuarters) {
  auto composition = std::make_shared<AV::Composition>();
  auto track = composition->AddMutableTrack(AV::MediaType::Audio, 3);
  track->SetSegments({Segment(Time(0, 600), Time(1200, 600), Time(0, 600), Time(1200, 600), AudioID())});
  // The same sound without a ramp is the reference: dividing by its level removes the loudness of
  // the source from the result.
  std::vector<float> plain = MixAll(composition, {});
  AV::AudioMix mix;
  // Must be the composition track's ID, 3, for the ramp to reach that track; the ID inside the
  // clip's file plays no part here.
  mix.inputParameters.emplace_back(3);
  mix.inputParameters.back().SetVolumeAtTime(0, Time(0, 600));
  ASSERT_TRUE(mix.inputParameters.back().SetVolumeRamp(0, 1, {Time(0, 600), Time(1200, 600)}));
  std::vector<float> ramped = MixAll(composition, mix);
  ASSERT_EQ(plain.size(), 2u * 88200u);
  for (double share : {0.25, 0.5, 0.75}) {
    // The ramp runs over the whole two seconds, so the volume at a given share of the length
    // equals that share: at 0.25 the window is centred on sample 22050. The volume moves by only
    // 0.005 within the 440 samples measured.
    int64_t at = static_cast<int64_t>(share * 88200);
    double ratio = Rms(ramped, at, 220, 0) / Rms(plain, at, 220, 0);
    EXPECT_NEAR(ratio, share, 0.02) << "at " << share;
  }
}

TEST_F(CompositionTest, DoubleSpeedSoundKeepsItsPitchOrPlaysHigherByTheMixSetting) {
  auto composition = std::make_shared<AV::Composition>();
  auto track = composition->AddMutableTrack(AV::MediaType::Audio, 3);
  track->SetSegments({Segment(Time(0, 600), Time(1200, 600), Time(0, 600), Time(600, 600), AudioID())});
  struct Case {
    AV::PitchAlgorithm pitch;
    double hertz;
  };
  // The clip's tone is 440 Hz. Played in half the time it stays there with TimePitch and doubles
  // to 880 with Varispeed.
  for (const Case& c : {Case{AV::PitchAlgorithm::TimePitch, 440}, Case{AV::PitchAlgorithm::Varispeed, 880}}) {
    AV::AudioMix mix;
    mix.inputParameters.emplace_back(3);
    mix.inputParameters.back().SetPitchAlgorithm(c.pitch);
    std::vector<float> out = MixAll(composition, mix);
    ASSERT_EQ(out.size(), 2u * 44100u);
    // Starts 8000 samples in, so that whatever the stretching does at the very beginning is not
    // measured.
    EXPECT_NEAR(Frequency(out, 8000, 22050), c.hertz, 15);
    EXPECT_GT(Rms(out, 30000, 2000, 0), 0.2);  // sound right to the end of the target
  }
}

TEST_F(CompositionTest, ReaderPullsEveryFrameAndTheWholeSoundInOrder) {
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({Segment(Time(0, 600), Time(600, 600), Time(0, 600), Time(600, 600), VideoID())});
  composition->AddMutableTrack(AV::MediaType::Audio, 2)
      ->SetSegments({Segment(Time(0, 600), Time(600, 600), Time(0, 600), Time(600, 600), AudioID())});
  AV::VideoComposition v = RenderAt(320, 240);
  AV::VideoCompositionInstruction all;
  all.timeRange = {Time(0, 600), Time(600, 600)};
  all.layerInstructions.emplace_back(1);
  v.instructions = {all};
  AV::CompositionReader reader(composition, v, {});
  reader.StartReading();
  int frames = 0;
  // The picture is drained completely before any sound is asked for, so the reader must not need
  // the two to be pulled in turn.
  while (auto frame = reader.CopyNextVideoFrame()) {
    EXPECT_EQ(frame->presentationTime, Frames(frames));
    EXPECT_EQ(IndexOfColour(PixelAt(*frame, 10, 10)), frames);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(reader.status(), AV::ReaderStatus::Reading);  // the sound is still to come
  int64_t samples = 0;
  while (auto buffer = reader.CopyNextAudioBuffer()) {
    // Each buffer has to start where the samples counted so far end, so a gap or an overlap
    // between buffers fails here.
    EXPECT_EQ(buffer->presentationTime, Time(samples, 44100));
    samples += buffer->frameCount;
  }
  EXPECT_EQ(samples, 44100);
  // Completed comes only once both picture and sound have run out.
  EXPECT_EQ(reader.status(), AV::ReaderStatus::Completed);
}

TEST_F(CompositionTest, PassThroughOnlyForOneUntouchedLayerOfTheRenderSize) {
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({Segment(Time(0, 600), Time(600, 600), Time(0, 600), Time(600, 600), VideoID())});
  AV::VideoComposition v = RenderAt(320, 240);
  AV::VideoCompositionInstruction all;
  all.timeRange = {Time(0, 600), Time(600, 600)};
  all.layerInstructions.emplace_back(1);
  // Before tick 300 the ramp's first value, 1, holds, so those frames count as untouched; from
  // there on the layer fades.
  all.layerInstructions.back().SetOpacityRamp(1, 0, {Time(300, 600), Time(300, 600)});
  v.instructions = {all};
  AV::CompositionReader reader(composition, v, {});
  reader.StartReading();
  int passed = 0, composed = 0;
  for (;;) {
    Time time;
    // Pass-through is tried first. When it gives nothing it must not use up the frame, because the
    // next call has to deliver that same frame composed.
    if (reader.CopyNextPassThroughFrame(&time)) {
      EXPECT_LE(time, Time(300, 600));  // the ramp starts at full opacity
      ++passed;
    } else if (auto frame = reader.CopyNextVideoFrame()) {
      EXPECT_GT(frame->presentationTime, Time(300, 600));
      ++composed;
    } else {
      break;
    }
  }
  // Frames 0 to 15 start at ticks 0 to 300 and pass; frames 16 to 29 are composed. The two counts
  // add up to the 30 frames of the second, so none is lost or given twice when the reader changes
  // over.
  EXPECT_EQ(passed, 16);
  EXPECT_EQ(composed, 14);
}

TEST_F(CompositionTest, ReaderFailsOnAMissingFileAndStopsWhenCancelled) {
  auto broken = std::make_shared<AV::Composition>();
  broken->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({{*folder_ + "/missing.mp4", 1, {Time(0, 600), Time(600, 600)}, {Time(0, 600), Time(600, 600)}}});
  AV::CompositionReader failing(broken, RenderAt(64, 48), {});
  failing.StartReading();
  // The missing file shows at the first pull, as a null frame; status and error are what tell this
  // apart from a normal end.
  EXPECT_EQ(failing.CopyNextVideoFrame(), nullptr);
  EXPECT_EQ(failing.status(), AV::ReaderStatus::Failed);
  EXPECT_EQ(failing.error().code, AV::ErrorCode::FileNotFound);

  auto good = std::make_shared<AV::Composition>();
  good->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({Segment(Time(0, 600), Time(600, 600), Time(0, 600), Time(600, 600), VideoID())});
  // No instructions are given, and a frame is still expected below: the video track is shown
  // without them.
  AV::CompositionReader reader(good, RenderAt(64, 48), {});
  reader.StartReading();
  EXPECT_TRUE(reader.CopyNextVideoFrame());
  reader.CancelReading();
  // 29 frames are still unread, yet none may come after the cancel, and the status must say
  // Cancelled, not Completed.
  EXPECT_EQ(reader.CopyNextVideoFrame(), nullptr);
  EXPECT_EQ(reader.status(), AV::ReaderStatus::Cancelled);
}

}  // namespace
