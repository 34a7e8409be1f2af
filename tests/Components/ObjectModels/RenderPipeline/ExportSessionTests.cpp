// The movie export session on compositions of movies written at test time: cadence over a gap,
// the settings' frame rate, container, audio, profile rule, cancel and a failing writer, each
// with exactly one completion.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/PIAssetExportSession.h"
#include "Host/AV/Asset.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Components/ObjectModels/RenderPipeline/MovieProbe.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace RenderModel;

namespace {

// Exports small compositions cut from one generated clip and checks the session's status, its
// error and the file left on disk. SetUp writes the clip and stores its track ids, BuildWithGap
// lays it out in a composition, MakeSession wraps that in a configured session, and Run starts it
// and turns the main loop until the completion has counted itself. The composition must therefore
// be built before MakeSession is called. The ExportSettings tests at the end need no clip and call
// the pure settings functions directly.
class ExportSessionTest : public ::testing::Test {
 protected:
  // The ids are read back from the written file, because segments must name the track as the file
  // numbers it.
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("export");
    clip_ = folder_ + "/clip.mp4";
    MediaFixtures::ClipRecipe recipe;  // 320 x 240, 30 frames at 30 fps, stereo tone
    ASSERT_TRUE(MediaFixtures::WriteClip(clip_, recipe));
    const auto asset = AV::Asset::Open(clip_);
    ASSERT_TRUE(asset);
    videoTrack_ = asset->FirstTrack(AV::MediaType::Video)->trackID;
    audioTrack_ = asset->FirstTrack(AV::MediaType::Audio)->trackID;
  }

  // | clip 0-1 s | nothing 1-2 s | clip 2-3 s |, its sound under both clips.
  void BuildWithGap(bool withSound = true) {
    composition_ = std::make_shared<AV::Composition>();
    // Times count in 600ths of a second, so 600 is one second and the whole composition is 1800
    // long.
    const AV::TimeRange second(AV::Time(0, 600), AV::Time(600, 600));
    auto video = composition_->AddMutableTrack(AV::MediaType::Video, 1);
    // Each segment pairs a source range with a target range. The third one reads the clip's first
    // second again and places it at 1200 to 1800, which leaves 600 to 1200 without a picture.
    video->SetSegments({{clip_, videoTrack_, second, second},
                        AV::CompositionTrackSegment::Empty(AV::TimeRange(AV::Time(600, 600), AV::Time(600, 600))),
                        {clip_, videoTrack_, second, AV::TimeRange(AV::Time(1200, 600), AV::Time(600, 600))}});
    if (withSound) {
      auto audio = composition_->AddMutableTrack(AV::MediaType::Audio, 2);
      audio->SetSegments({{clip_, audioTrack_, second, second},
                          AV::CompositionTrackSegment::Empty(AV::TimeRange(AV::Time(600, 600), AV::Time(600, 600))),
                          {clip_, audioTrack_, second, AV::TimeRange(AV::Time(1200, 600), AV::Time(600, 600))}});
    }
    videoComposition_ = AV::VideoComposition{};
    videoComposition_.renderSize = {320, 240};
    // 20/600 is a thirtieth of a second, the same step as the default of Settings.
    videoComposition_.frameDuration = AV::Time(20, 600);
    AV::VideoCompositionInstruction instruction;
    // One instruction spans all three seconds, the gap included. Its layer 1 is the id given to
    // the video track above, so the two must change together.
    instruction.timeRange = AV::TimeRange(AV::Time(0, 600), AV::Time(1800, 600));
    instruction.layerInstructions.emplace_back(1);
    videoComposition_.instructions = {instruction};
  }

  // The defaults give an mp4 at 600 / 20 = 30 frames a second. A fileType of 0 gives a QuickTime
  // movie instead, as the container test shows.
  static OutputSettings Settings(int32_t fileType = 1, int32_t timeStep = 20, int32_t timeScale = 600) {
    OutputSettings settings;
    settings.resolutionSettings = {320, 240};
    settings.compressionSettings = {0, fileType, 4, 4, 30};
    settings.audioSettings.audioSampleRate = 48000;
    settings.timeStep = timeStep;
    settings.timeScale = timeScale;
    return settings;
  }

  // Returns null when the factory refuses the settings or the asset. The session takes the
  // fixture's current composition, so a test that rebuilds it needs a new session.
  std::shared_ptr<PIAssetExportSession> MakeSession(const OutputSettings& settings, const std::string& path) {
    auto session = PIAssetExportSession::ExportSessionWithAsset(composition_, settings);
    if (!session) return nullptr;
    session->setVideoComposition(videoComposition_);
    session->setAudioMix(AV::AudioMix{});
    session->setOutputURL(PI_Paths_FileURLForPath(path));
    // A fixed model keeps the audio rate independent of the machine running the test, since the
    // rate rule looks at the model name.
    session->setModelIdentifierForTesting("iPad4,1");
    // Output is accepted only below the export folder, so the test's own folder has to be named
    // here for its paths to be allowed.
    session->setExportFolderForTesting(folder_);
    return session;
  }

  // Starts the export and turns the main loop until its completion has run; then lets the loop
  // settle so that a second completion would be seen.
  void Run(PIAssetExportSession& session, const std::function<void()>& afterStart = {}) {
    session.ExportAsynchronously([this] {
      ++completions_;
      // The empty block gives the main loop something to process after the count has changed, so
      // that the waiting loop turns and looks at the count again.
      Dispatch::MainQueue().Async([] {});
    });
    // Runs after the start but before the main loop is turned here, which lets a test act on an
    // export that has only just begun.
    if (afterStart) afterStart();
    // The count is not reset here. Tests that run several sessions in a loop set it to zero before
    // each call, so that the wait is for the new session's completion.
    ASSERT_TRUE(Dispatch::RunLoop::Main().RunUntil([this] { return completions_.load() > 0; }, 60));
    Dispatch::RunLoop::Main().RunUntilIdle();
  }

  std::string folder_, clip_;
  // Track ids inside the source clip, not the ids 1 and 2 that BuildWithGap gives the
  // composition's tracks.
  int64_t videoTrack_ = 0, audioTrack_ = 0;
  std::shared_ptr<AV::Composition> composition_;
  AV::VideoComposition videoComposition_;
  // Atomic because the completion increments it while the main loop's wait reads it, and the two
  // need not be on the same thread.
  std::atomic<int> completions_{0};
};

TEST_F(ExportSessionTest, AGapIsFilledAtOneStepUpToTheDurationWithStereoAacAtTheRateRule) {
  BuildWithGap();
  const std::string path = folder_ + "/gap.mp4";
  auto session = MakeSession(Settings(), path);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->maxDuration(), AV::Time(1800, 600));
  Run(*session);
  EXPECT_EQ(completions_.load(), 1);
  ASSERT_EQ(session->status(), kExportCompleted) << session->error();
  EXPECT_FLOAT_EQ(session->progress(), 1.0f);
  // Progress time is the start of the last frame, not the duration: 1800 - 20 = 1780.
  EXPECT_EQ(session->progressTime(), AV::Time(1780, 600));

  const ExportTest::MovieFacts movie = ExportTest::ProbeMovie(path);
  ASSERT_TRUE(movie.opened);
  EXPECT_EQ(movie.brand, "isom");
  EXPECT_EQ(movie.width, 320);
  EXPECT_EQ(movie.profile, FF_PROFILE_H264_MAIN);
  ASSERT_EQ(movie.videoTimeScale, 600);
  // 1800 / 20 = 90 frames, at 0, 20 and so on up to 1780. The gap's 30 frames are among them, so a
  // skipped gap would show up both in the count and as a jump in the times.
  ASSERT_EQ(movie.frameTimes.size(), 90u);
  for (size_t i = 0; i < movie.frameTimes.size(); ++i) ASSERT_EQ(movie.frameTimes[i], int64_t(i) * 20) << i;
  EXPECT_TRUE(movie.hasAudio);
  EXPECT_EQ(movie.audioCodec, AV_CODEC_ID_AAC);
  EXPECT_EQ(movie.sampleRate, 48000);
  EXPECT_EQ(movie.channels, 2);
}

TEST_F(ExportSessionTest, TheSettingsGiveTheFrameRateAndTheContainer) {
  struct Row {
    int32_t fileType, timeStep, timeScale;
    const char* brand;
    size_t frames;
  };
  // The frame count is three seconds divided by the step, rounded up. 1800 / 25 is exactly 72. At
  // 2997 ticks a second the duration is 8991 ticks: frame 71 starts at 8875, still inside, while
  // frame 72 would start at 9000, past the end, so there are again 72 frames.
  for (const Row& row : {Row{0, 25, 600, "qt  ", 72}, Row{1, 125, 2997, "isom", 72}, Row{0, 20, 600, "qt  ", 90}}) {
    SCOPED_TRACE(row.timeStep);
    BuildWithGap(false);
    completions_ = 0;
    const std::string path = folder_ + "/rate." + (row.fileType == 0 ? "mov" : "mp4");
    auto session = MakeSession(Settings(row.fileType, row.timeStep, row.timeScale), path);
    ASSERT_TRUE(session);
    Run(*session);
    ASSERT_EQ(session->status(), kExportCompleted) << session->error();
    const ExportTest::MovieFacts movie = ExportTest::ProbeMovie(path);
    EXPECT_EQ(movie.brand, row.brand);
    EXPECT_FALSE(movie.hasAudio);  // a composition without sound writes no audio track
    // The track keeps the timescale of the settings, which lets the frame times below be compared
    // as exact integers without rounding.
    ASSERT_EQ(movie.videoTimeScale, row.timeScale);
    ASSERT_EQ(movie.frameTimes.size(), row.frames);
    for (size_t i = 0; i < movie.frameTimes.size(); ++i) {
      ASSERT_EQ(movie.frameTimes[i], int64_t(i) * row.timeStep) << i;
    }
  }
}

TEST_F(ExportSessionTest, AnOldFileAtTheOutputIsReplaced) {
  BuildWithGap();
  // The old content is plain text that no movie reader opens, so a successful probe afterwards
  // proves that the file was replaced.
  const std::string path = folder_ + "/old.mp4";
  { std::ofstream(path) << "not a movie"; }
  auto session = MakeSession(Settings(), path);
  Run(*session);
  ASSERT_EQ(session->status(), kExportCompleted) << session->error();
  EXPECT_TRUE(ExportTest::ProbeMovie(path).opened);
}

TEST_F(ExportSessionTest, CancelEndsAsCancelledWithOneCompletionAndNoFile) {
  // Two minutes of black: long enough that the cancel always comes first.
  composition_ = std::make_shared<AV::Composition>();
  // 72000 / 600 is 120 seconds, or 3600 frames at the default step. An empty segment needs no
  // source file.
  composition_->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({AV::CompositionTrackSegment::Empty(AV::TimeRange(AV::Time(0, 600), AV::Time(72000, 600)))});
  videoComposition_ = AV::VideoComposition{};
  videoComposition_.renderSize = {320, 240};
  const std::string path = folder_ + "/cancelled.mp4";
  auto session = MakeSession(Settings(), path);
  // A cancel before the start must not be remembered either: the Run below still has to start and
  // deliver its own completion.
  session->CancelExport();  // before the start: nothing
  EXPECT_EQ(session->status(), kExportUnknown);
  Run(*session, [&] { session->CancelExport(); });
  EXPECT_EQ(completions_.load(), 1);
  EXPECT_EQ(session->status(), kExportCancelled);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportSessionTest, AFailingWriterGivesTheErrorStatusAndAnErrorTheSessionOwns) {
  BuildWithGap();
  // The path lies inside the export folder, but its parent directory does not exist, so the output
  // file cannot be created.
  auto session = MakeSession(Settings(), folder_ + "/no such folder/out.mp4");
  Run(*session);
  EXPECT_EQ(completions_.load(), 1);
  EXPECT_EQ(session->status(), kExportFailed);
  // Read after the reader and writer are gone, as the export screen reads it on the main queue.
  const AV::Error error = session->error();
  EXPECT_TRUE(error);
  EXPECT_FALSE(error.description.empty());
  // A second start completes again and changes nothing.
  Run(*session);
  // The counter still holds the first run's completion, so 2 means exactly one more.
  EXPECT_EQ(completions_.load(), 2);
  EXPECT_EQ(session->status(), kExportFailed);
}

TEST_F(ExportSessionTest, ASourceCutShortFailsWithTheFileAndWhereItBreaksAndLeavesNoMovie) {
  // The clip as a half-copied file: its index in front, its data cut to 40 %.
  const std::string whole = folder_ + "/whole.mp4";
  std::string why;
  // With the index in front, the cut removes only media data. The file still opens and lists its
  // tracks, and the damage appears only once the export reads far enough.
  ASSERT_TRUE(MediaFixtures::RunFfmpeg({"-i", clip_, "-c", "copy", "-movflags", "+faststart", whole}, &why)) << why;
  std::filesystem::resize_file(whole, std::filesystem::file_size(whole) * 2 / 5);
  // Must come before BuildWithGap, which copies the path in clip_ into the segments. The track ids
  // from SetUp are used again for the remuxed file.
  clip_ = whole;
  BuildWithGap();
  const std::string path = folder_ + "/damaged.mp4";
  auto session = MakeSession(Settings(), path);
  Run(*session);
  EXPECT_EQ(completions_.load(), 1);
  EXPECT_EQ(session->status(), kExportFailed);
  const AV::Error error = session->error();
  // The message puts the path in quotes, hence the closing quote between the file name and the
  // words after it.
  EXPECT_NE(error.description.find(whole + "\" breaks off at "), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  // Searches for the name anywhere in each entry, so a partial file with a prefix or suffix added
  // to the output's name is caught as well.
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find("damaged.mp4"), std::string::npos) << entry.path();
  }
}

TEST_F(ExportSessionTest, TheMovieIsWrittenOnlyInsideTheExportFolder) {
  namespace fs = std::filesystem;
  BuildWithGap(false);
  const std::string outside = TestSupport::MakeTempFolder("export-outside");
  const std::string victim = outside + "/precious.mp4";
  { std::ofstream(victim) << "keep me"; }
  fs::create_directories(folder_ + "/sub");
  fs::create_symlink(outside, folder_ + "/link to outside");
  fs::create_symlink(victim, folder_ + "/link to precious.mp4");
  struct Case {
    std::string path;
    bool written;
    std::string lands;  // where the movie must stand when written
  };
  // The refused paths leave the folder by a parent step, a linked directory, a linked file or an
  // absolute path, are relative, or name the folder itself, as "/sub/.." does once resolved. A
  // parent step alone is no reason to refuse: "/sub/../inside.mp4" resolves to a file inside and
  // is written there.
  const std::vector<Case> cases = {
      {folder_ + "/../export-outside/precious.mp4", false, ""},
      {folder_ + "/link to outside/precious.mp4", false, ""},
      {folder_ + "/link to precious.mp4", false, ""},
      {victim, false, ""},
      {"relative.mp4", false, ""},
      {folder_, false, ""},
      {folder_ + "/sub/..", false, ""},
      {folder_ + "/sub/../inside.mp4", true, folder_ + "/inside.mp4"},
      {folder_ + "/sub/deeper.mp4", true, folder_ + "/sub/deeper.mp4"},
  };
  for (const Case& row : cases) {
    auto session = MakeSession(Settings(), row.path);
    // Replaces the file URL set by MakeSession with the plain path, so the session receives the
    // row's spelling as it stands.
    session->setOutputURL(row.path);
    completions_ = 0;
    Run(*session);
    EXPECT_EQ(completions_.load(), 1) << row.path;
    if (row.written) {
      EXPECT_EQ(session->status(), kExportCompleted) << row.path << ": " << session->error();
      EXPECT_TRUE(ExportTest::ProbeMovie(row.lands).opened) << row.path;
    } else {
      EXPECT_EQ(session->status(), kExportFailed) << row.path;
      EXPECT_EQ(session->error().code, AV::ErrorCode::InvalidArgument) << row.path;
      EXPECT_NE(session->error().description.find("export folder"), std::string::npos) << session->error();
    }
    // Read again after each row, so that a change to the outside file is reported with the path
    // that caused it.
    std::ifstream kept(victim);
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me") << row.path;
  }
  // A refused export must also leave what stands at its path: the directory stays a directory, and
  // the link is neither removed nor replaced by a movie.
  EXPECT_TRUE(fs::is_directory(folder_ + "/sub"));
  EXPECT_TRUE(fs::is_symlink(folder_ + "/link to precious.mp4"));
  EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "precious.mp4");

  // Without a folder set, the export folder is the Documents folder.
  for (const bool inDocuments : {true, false}) {
    const std::string path = (inDocuments ? PI_Paths_GetDocumentsPath() : folder_) + "/render.mp4";
    // Built without MakeSession, which would set an export folder. The fixture's folder, accepted
    // in the rows above, now counts as outside and is refused.
    auto session = PIAssetExportSession::ExportSessionWithAsset(composition_, Settings());
    session->setVideoComposition(videoComposition_);
    session->setOutputURL(PI_Paths_FileURLForPath(path));
    completions_ = 0;
    Run(*session);
    EXPECT_EQ(session->status(), inDocuments ? kExportCompleted : kExportFailed) << path;
    EXPECT_EQ(fs::exists(path), inDocuments) << path;
  }
}

TEST_F(ExportSessionTest, NoSessionWithoutAnAssetOrWithUnwritableSettings) {
  BuildWithGap();
  EXPECT_FALSE(PIAssetExportSession::ExportSessionWithAsset(nullptr, Settings()));
  OutputSettings zero = Settings();
  // The step is the distance between frames, so with zero the export would never move past its
  // first frame.
  zero.timeStep = 0;
  EXPECT_FALSE(PIAssetExportSession::ExportSessionWithAsset(composition_, zero));
  OutputSettings huge = Settings();
  huge.resolutionSettings = {1920, 1080};
  // At a bit rate of width x height x multiplier this asks for 1920 x 1080 x 2000 = 4,147,200,000,
  // more than a signed 32-bit integer holds.
  huge.compressionSettings.bitRateMultiplier = 2000;
  EXPECT_FALSE(PIAssetExportSession::ExportSessionWithAsset(composition_, huge));
}

TEST(ExportSettings, AudioRateRule) {
  struct Row {
    float requested;
    const char* model;
    int32_t rate;
  };
  // Only the iPhone3,1 row has 48000 lowered to 44100, and the same model keeps a lower request
  // such as 22050. Zero and negative requests become 44100 whatever the model, and an unknown name
  // such as "Linux" keeps 48000.
  for (const Row& row : {Row{48000, "iPhone3,1", 44100}, Row{48000, "iPhone4,1", 48000}, Row{48000, "iPad2,1", 48000},
                         Row{48000, "Linux", 48000}, Row{0, "iPhone3,1", 44100}, Row{-5, "x", 44100},
                         Row{22050, "iPhone3,1", 22050}}) {
    EXPECT_EQ(ExportAudioSampleRate(row.requested, row.model), row.rate) << row.requested << " " << row.model;
    OutputSettings settings;
    settings.audioSettings.audioSampleRate = row.requested;
    const AV::AudioEncoderSettings audio = ExportAudioSettings(settings, row.model);
    EXPECT_EQ(audio.channelCount, 2);
    // Four bits per sample tick for both channels together: 192000 at 48000 and 176400 at 44100.
    EXPECT_EQ(audio.bitRate, int64_t(row.rate) * 4);
  }
}

TEST(ExportSettings, LargePicturesAreWrittenWithHighAutomaticLevel) {
  struct Row {
    int32_t width, height, index, written;
  };
  // At 1920 x 1080 the indexes 7 and 3 are raised to 10 while 8 stays. Width alone does not
  // trigger the change, as 1920 x 720 keeps its index.
  for (const Row& row : {Row{1920, 1080, 7, 10}, Row{1920, 1080, 3, 10}, Row{1920, 1080, 8, 8},
                         Row{1280, 720, 3, 3}, Row{1920, 720, 0, 0}}) {
    OutputSettings settings;
    settings.resolutionSettings = {row.width, row.height};
    settings.compressionSettings.h264ProfileType = row.index;
    EXPECT_EQ(ExportSettingsForWriter(settings).compressionSettings.h264ProfileType, row.written)
        << row.width << "x" << row.height << " " << row.index;
  }
}

TEST(ExportSettings, VideoSettingsFromTheRecord) {
  OutputSettings settings;
  settings.resolutionSettings = {1920, 1080};
  settings.compressionSettings = {0, 1, 10, 10, 24};
  settings.timeStep = 100;
  settings.timeScale = 2997;
  const AV::VideoEncoderSettings video = ExportVideoSettings(settings);
  // 1920 x 1080 x 10 = 20736000, with the multiplier taken from the record.
  EXPECT_EQ(video.averageBitRate, 20736000);
  EXPECT_EQ(video.maxKeyFrameInterval, 24);
  // 2997 / 100 is 29.97, and the fraction is dropped rather than rounded up to 30.
  EXPECT_EQ(video.expectedFrameRate, 29);
  EXPECT_EQ(video.timeScale, 2997);
  EXPECT_EQ(video.profile, AV::H264Profile::High);
  EXPECT_EQ(video.level, 0);
  settings.timeStep = 20;
  settings.timeScale = 600;
  EXPECT_EQ(ExportVideoSettings(settings).expectedFrameRate, 30);
}

}  // namespace
