// Recording from a synthetic source into CAF, levels, metering only, deletion; the tone player and
// the audio session.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/AudioRecorder.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

namespace {

// Samples the test pushes by hand, as a microphone would deliver them.
class SyntheticSource final : public AV::AudioSampleSource {
 public:
  // The recorder takes ownership of the source, so the test gets its raw pointer through `self`.
  // That pointer is good only while the recorder keeps the source alive.
  explicit SyntheticSource(SyntheticSource** self) { *self = this; }
  // Ignores the requested rate and channel count: Push makes mono at 44100 Hz whatever was asked
  // for.
  bool Start(int, int, Deliver deliver, AV::Error*) override {
    deliver_ = std::move(deliver);
    return true;
  }
  // Samples pushed after this reach nobody.
  void Stop() override { deliver_ = nullptr; }
  // A 1 kHz sine at `amplitude` of full scale.
  void Push(int frames, double amplitude) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    // n_ runs on from one push to the next, so the sine continues without a jump in phase.
    for (int i = 0; i < frames; ++i, ++n_) {
      samples[static_cast<size_t>(i)] =
          static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 1000 * n_ / 44100.0)));
    }
    // Delivers blocks of at most 1024 frames: 66,150 frames go out as 64 full blocks and a last
    // one of 614.
    for (int at = 0; at < frames; at += 1024) {
      if (deliver_) deliver_(samples.data() + at, std::min(1024, frames - at));
    }
  }

 private:
  Deliver deliver_;
  int64_t n_ = 0;
};

TEST(AudioRecorderTest, WritesLinearPCMMono44kInCAFThatReadsBack) {
  std::string path = TestSupport::MakeTempFolder("recorder") + "/voice-1.caf";
  SyntheticSource* source = nullptr;
  AV::AudioRecorder recorder(path, {}, std::make_unique<SyntheticSource>(&source));
  // Empty means the handler has not run, which differs from a run that reported false.
  std::optional<bool> finished;
  recorder.SetFinishedHandler([&](bool ok) { finished = ok; });
  AV::Error error;
  ASSERT_TRUE(recorder.Record(&error)) << error;
  // Time here is counted in samples, not on a clock: 66,150 frames at 44100 Hz make 1.5 s at once.
  source->Push(44100 + 22050, 0.5);
  EXPECT_NEAR(recorder.CurrentTime(), 1.5, 1e-9);
  recorder.UpdateMeters();
  // Half of full scale is about -6.02 dB at the peak. A sine's root mean square is its peak over
  // the square root of two, hence about -9.03 dB for the average below.
  EXPECT_NEAR(recorder.PeakPowerForChannel(0), 20 * std::log10(0.5), 0.1);
  EXPECT_NEAR(recorder.AveragePowerForChannel(0), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);
  recorder.UpdateMeters();  // nothing new since: silence
  EXPECT_EQ(recorder.AveragePowerForChannel(0), -160.0f);
  // Has to exist before Stop, since that is when the take is completed and moved to its name.
  TestSupport::MoveStepRecorder steps;
  recorder.Stop();
  // The handler's result is looked at only after the main run loop has drained.
  Dispatch::RunLoop::Main().RunUntilIdle();
  ASSERT_TRUE(finished.has_value());
  EXPECT_TRUE(*finished);
  EXPECT_TRUE(steps.MovedIntoPlace(path)) << "on disk before it takes its name";

  auto asset = AV::Asset::Open(path, &error);
  ASSERT_TRUE(asset) << error;
  EXPECT_EQ(asset->FormatName(), "caf");
  const AV::AssetTrack* track = asset->FirstTrack(AV::MediaType::Audio);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->codecName, "pcm_s16le");
  EXPECT_EQ(track->sampleRate, 44100);
  EXPECT_EQ(track->channelCount, 1);
  EXPECT_NEAR(asset->Duration().Seconds(), 1.5, 0.01);
  auto reader = AV::AudioReader::Create(*asset, *track, {}, {});
  int64_t frames = 0;
  while (auto buffer = reader->CopyNextBuffer()) frames += buffer->frameCount;
  // PCM has no coding blocks to pad, so the count must match exactly.
  EXPECT_EQ(frames, 44100 + 22050);

  EXPECT_TRUE(recorder.DeleteRecording());
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Lowers the process's file size limit while it lives, so writes past it fail as on a full disk.
class FileSizeLimit {
 public:
  // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored the
  // write fails with an error instead. Only the soft limit is lowered, so the destructor can raise
  // it again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // The limit goes back first, so the signal stays ignored for as long as the low limit holds.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
  bool set_ = false;
};

// Lists every entry, including one under a temporary name. The order is unspecified, which does
// not matter for the folders here, expected to hold one file at most.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST(AudioRecorderTest, AFailedWriteLeavesNoFileAtTheTakesPath) {
  std::string folder = TestSupport::MakeTempFolder("recorder");
  std::string path = folder + "/voice-2.caf";
  SyntheticSource* source = nullptr;
  AV::AudioRecorder recorder(path, {}, std::make_unique<SyntheticSource>(&source));
  std::optional<bool> finished;
  std::vector<AV::Error> errors;
  recorder.SetFinishedHandler([&](bool ok) { finished = ok; });
  recorder.SetEncodeErrorHandler([&](const AV::Error& e) { errors.push_back(e); });
  AV::Error error;
  // Outcomes are kept in variables and asserted after the block, because the limit covers the
  // whole process, including any test output written to a file.
  bool recorded = false, limited = false;
  bool existedWhileRecording = true;
  {
    FileSizeLimit limit(48 * 1024);  // about half a second of the take
    limited = limit.Set();
    recorded = recorder.Record(&error);
    if (recorded) {
      existedWhileRecording = std::filesystem::exists(path);
      // Two seconds of 16-bit mono are 176,400 bytes, far past the limit of 49,152.
      source->Push(44100 * 2, 0.5);
      recorder.Stop();
    }
  }
  ASSERT_TRUE(limited);
  ASSERT_TRUE(recorded) << error;
  EXPECT_FALSE(existedWhileRecording);  // the take is written under another name
  Dispatch::RunLoop::Main().RunUntilIdle();
  ASSERT_TRUE(finished.has_value());
  EXPECT_FALSE(*finished);
  // Many blocks follow the one that failed, yet the error is reported once.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, AV::ErrorCode::WriteFailed);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(FilesIn(folder).empty());  // no partial file under any name

  // A good take in the same folder stands at its path alone.
  std::string good = folder + "/voice-3.caf";
  // Constructing the second source points `source` at it, so the pushes below go to the new
  // recorder.
  AV::AudioRecorder second(good, {}, std::make_unique<SyntheticSource>(&source));
  // Without the reset, the first take's result would stand in for a handler that never ran.
  finished.reset();
  second.SetFinishedHandler([&](bool ok) { finished = ok; });
  ASSERT_TRUE(second.Record(&error)) << error;
  source->Push(44100, 0.5);
  second.Stop();
  Dispatch::RunLoop::Main().RunUntilIdle();
  ASSERT_TRUE(finished.has_value());
  EXPECT_TRUE(*finished);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"voice-3.caf"});
}

TEST(AudioRecorderTest, MeteringOnlyWritesNoFile) {
  std::string path = TestSupport::MakeTempFolder("recorder") + "/monitor.caf";
  SyntheticSource* source = nullptr;
  AV::AudioRecorderSettings settings;
  settings.meteringOnly = true;
  AV::AudioRecorder recorder(path, settings, std::make_unique<SyntheticSource>(&source));
  ASSERT_TRUE(recorder.Record());
  source->Push(4410, 0.1);
  recorder.UpdateMeters();
  // A tenth of full scale is -20 dB, so the meters work although nothing is written.
  EXPECT_NEAR(recorder.PeakPowerForChannel(0), -20, 0.1);
  recorder.Stop();
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(path));
  // The folder is checked as well as the path, since a take is written under another name first.
  EXPECT_TRUE(FilesIn(std::filesystem::path(path).parent_path()).empty());
}

TEST(AudioRecorderTest, AnUnwritablePathIsAnError) {
  SyntheticSource* source = nullptr;
  AV::AudioRecorder recorder("/nonexistent-folder/voice.caf", {}, std::make_unique<SyntheticSource>(&source));
  AV::Error error;
  // The constructor accepts the path; the error comes only when recording is started.
  EXPECT_FALSE(recorder.Record(&error));
  EXPECT_EQ(error.code, AV::ErrorCode::WriteFailed);
  EXPECT_FALSE(recorder.IsRecording());
}

TEST(AudioPlayerTest, PlaysTheToneFromTheStartEachTime) {
  std::string path = TestSupport::MakeTempFolder("tone") + "/tone.mp4";
  MediaFixtures::ClipRecipe spec;
  spec.withVideo = false;
  // The sound's length follows the frame count even without a picture: 6 frames of 1/30 s.
  spec.frameCount = 6;  // 0.2 s
  ASSERT_TRUE(MediaFixtures::WriteClip(path, spec));
  AV::Error error;
  auto player = AV::AudioPlayer::Open(path, &error);
  ASSERT_TRUE(player) << error;
  EXPECT_NEAR(player->Duration(), 0.2, 0.03);
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  // Played again without a stop between, which still counts as a second play.
  player->Play();
  EXPECT_EQ(player->PlayCount(), 2);
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(AV::AudioPlayer::Open("/nonexistent/tone.aif"));
}

TEST(AudioSessionTest, SettersSucceed) {
  // The session is shared by the process, so what is set here outlives the test.
  AV::AudioSession& session = AV::AudioSession::Shared();
  EXPECT_TRUE(session.SetCategory("PlayAndRecord", 4));
  EXPECT_TRUE(session.SetMode("Measurement"));
  EXPECT_TRUE(session.SetActive(true));
  EXPECT_EQ(session.Category(), "PlayAndRecord");
  EXPECT_EQ(session.Options(), 4u);
}

}  // namespace
