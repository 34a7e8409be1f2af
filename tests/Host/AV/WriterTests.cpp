// The movie writer: encoder settings reach the file, and a movie that is not finished never
// stands at its path.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "Host/AV/AssetWriter.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace MediaFixtures;
namespace fs = std::filesystem;

namespace {

// A case that stops half-way never leaves the next one a full disk.
const TestSupport::ResetBeforeEachTest wholeDisk([] { AV::AssetWriter::SetDiskSpaceForTesting(std::nullopt); });

struct StreamFacts {
  int profile = 0;
  int level = 0;
  int64_t bitRate = 0;
  // Longest run of packets without a key frame: 9 when every tenth frame is one.
  int largestKeyGap = 0;
  int packets = 0;
  std::string container;
};

// Reads the file with libavformat directly, so the result does not depend on the project's own
// reader. A file that cannot be opened gives zeros, and the packet counts then fail.
StreamFacts ProbeVideo(const std::string& path) {
  StreamFacts facts;
  AVFormatContext* input = nullptr;
  // On failure libavformat frees the context itself, so there is nothing to close before
  // returning.
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return facts;
  avformat_find_stream_info(input, nullptr);
  // Copied into a string, so it outlives the context closed below. The name is a list the demuxer
  // uses for its whole family, the same for .mp4 and .mov.
  facts.container = input->iformat->name;
  int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index >= 0) {
    AVCodecParameters* par = input->streams[index]->codecpar;
    facts.profile = par->profile;
    facts.level = par->level;
    facts.bitRate = par->bit_rate;
    AVPacket* packet = av_packet_alloc();
    int sinceKey = 0;
    // Packets of all streams come interleaved, so those of the picture are picked out by index.
    while (av_read_frame(input, packet) >= 0) {
      if (packet->stream_index == index) {
        ++facts.packets;
        if (packet->flags & AV_PKT_FLAG_KEY) {
          sinceKey = 0;
        } else {
          // For key, plain, plain, key, plain the counter goes 0, 1, 2, 0, 1 and the largest gap
          // is 2.
          facts.largestKeyGap = std::max(facts.largestKeyGap, ++sinceKey);
        }
      }
      // Every packet read holds a reference that must be dropped, including those of other
      // streams, so this stands outside the test of the index.
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&input);
  return facts;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

struct ProfileCase {
  const char* name;
  AV::H264Profile profile;
  // Ten times the H.264 level, so 31 is level 3.1. Zero leaves the choice to the encoder, and the
  // level is then not checked.
  int level;
  int expectedProfile;
  int keyInterval;
};

class WriterProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(WriterProfileTest, WritesTheProfileLevelAndKeyFrameInterval) {
  const ProfileCase& c = GetParam();
  std::string path = TestSupport::MakeTempFolder("profile") + "/clip.mp4";
  ClipRecipe spec;
  spec.profile = c.profile;
  spec.level = c.level;
  spec.keyInterval = c.keyInterval;
  spec.withAudio = false;
  // Enough for several key frame intervals: at 12 there is room for key frames at 0, 12, 24 and
  // 36.
  spec.frameCount = 40;
  ASSERT_TRUE(WriteClip(path, spec));
  StreamFacts facts = ProbeVideo(path);
  EXPECT_EQ(facts.container, "mov,mp4,m4a,3gp,3g2,mj2");
  EXPECT_EQ(facts.profile, c.expectedProfile);
  if (c.level > 0) {
    EXPECT_EQ(facts.level, c.level);
  }
  EXPECT_EQ(facts.packets, 40);
  // Strictly less, because the key frame itself is not counted: an interval of 10 allows 9 others
  // between.
  EXPECT_LT(facts.largestKeyGap, c.keyInterval);
  // Plain colour frames need far less than the asked rate; it is a ceiling on average.
  EXPECT_GT(facts.bitRate, 0);
  // The bound comes to 1,152,000 bits a second.
  EXPECT_LT(facts.bitRate, 320 * 240 * 10 * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, WriterProfileTest,
    ::testing::Values(ProfileCase{"Baseline30", AV::H264Profile::Baseline, 30, FF_PROFILE_H264_CONSTRAINED_BASELINE, 10},
                      ProfileCase{"Main31", AV::H264Profile::Main, 31, FF_PROFILE_H264_MAIN, 5},
                      ProfileCase{"High41", AV::H264Profile::High, 41, FF_PROFILE_H264_HIGH, 10},
                      ProfileCase{"HighAutoLevel", AV::H264Profile::High, 0, FF_PROFILE_H264_HIGH, 12}),
    [](const auto& info) { return std::string(info.param.name); });

class WriterOutcomeTest : public ::testing::Test {
 protected:
  // Each test has a folder of its own, so whatever is found in it was left by that test.
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("outcome");
    path_ = folder_ + "/movie.mov";
  }
  // Returns a writer in the middle of a movie: inputs added, writing started, five pictures
  // appended at 0 to 80/600 and no sound. It uses EXPECT because ASSERT returns without a value
  // and so cannot stand in a function that returns one.
  std::unique_ptr<AV::AssetWriter> StartedWriter() {
    auto writer = AV::AssetWriter::Create(path_, AV::FileType::QuickTimeMovie);
    AV::VideoEncoderSettings video;
    video.width = 64;
    video.height = 48;
    EXPECT_TRUE(writer->AddVideoInput(video));
    EXPECT_TRUE(writer->AddAudioInput({}));
    EXPECT_TRUE(writer->StartWriting());
    ClipRecipe spec;
    spec.width = 64;
    spec.height = 48;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(writer->AppendVideoFrame(MakeFramePicture(spec, i), AV::Time(i * 20, 600)));
    return writer;
  }
  std::string folder_, path_;
};

TEST_F(WriterOutcomeTest, FinishedMovieAppearsOnlyWhenComplete) {
  auto writer = StartedWriter();
  EXPECT_FALSE(fs::exists(path_));  // still under its temporary name
  // Set up before FinishWriting, which is where the file is synced and takes its name.
  TestSupport::MoveStepRecorder steps;
  ASSERT_TRUE(writer->FinishWriting()) << writer->error();
  EXPECT_TRUE(steps.MovedIntoPlace(path_)) << "on disk before it takes its name";
  EXPECT_EQ(writer->status(), AV::WriterStatus::Completed);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"movie.mov"});
  EXPECT_EQ(ProbeVideo(path_).packets, 5);
}

TEST_F(WriterOutcomeTest, AMovieWhoseDataCannotReachTheDiskFailsAndLeavesNothing) {
  auto writer = StartedWriter();
  TestSupport::MoveStepRecorder steps;
  // Makes the sync step fail with EIO. The movie must then fail too, and the system's text for
  // that error must reach the caller.
  steps.Fail("sync", EIO);
  EXPECT_FALSE(writer->FinishWriting());
  EXPECT_EQ(writer->status(), AV::WriterStatus::Failed);
  EXPECT_NE(writer->error().description.find("Input/output error"), std::string::npos) << writer->error();
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(WriterOutcomeTest, CancelledFailedAndAbandonedMoviesLeaveNothing) {
  {
    auto writer = StartedWriter();
    writer->CancelWriting();
    EXPECT_EQ(writer->status(), AV::WriterStatus::Cancelled);
    // Finishing after a cancel is refused and does not bring the movie back.
    EXPECT_FALSE(writer->FinishWriting());
  }
  EXPECT_TRUE(FolderEntries(folder_).empty());
  {
    auto writer = StartedWriter();
    // A picture out of time order fails the movie.
    ClipRecipe spec;
    spec.width = 64;
    spec.height = 48;
    // StartedWriter's last picture was at 80/600, so 40/600 goes back in time.
    EXPECT_FALSE(writer->AppendVideoFrame(MakeFramePicture(spec, 0), AV::Time(40, 600)));
    EXPECT_EQ(writer->status(), AV::WriterStatus::Failed);
    EXPECT_EQ(writer->error().code, AV::ErrorCode::InvalidArgument);
    EXPECT_FALSE(writer->FinishWriting());
    // Checked while the writer is still alive: the failure itself removes the file, not the
    // destructor.
    EXPECT_TRUE(FolderEntries(folder_).empty());
  }
  { auto writer = StartedWriter(); }  // dropped unfinished
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(WriterOutcomeTest, ADiskThatFillsUpFailsTheMovieWithTheDisksErrorAndLeavesNothing) {
  // Room for far less than the movie.
  AV::AssetWriter::SetDiskSpaceForTesting(256);
  // The start and all five appends are still expected to succeed with 256 bytes of room; the test
  // looks for the error at FinishWriting.
  auto writer = StartedWriter();
  const bool finished = writer->FinishWriting();
  // The setting is static and would reach other writers, so it is lifted before anything is
  // checked.
  AV::AssetWriter::SetDiskSpaceForTesting(std::nullopt);
  EXPECT_FALSE(finished);
  EXPECT_EQ(writer->status(), AV::WriterStatus::Failed);
  EXPECT_EQ(writer->error().code, AV::ErrorCode::WriteFailed);
  EXPECT_NE(writer->error().description.find("No space left on device"), std::string::npos) << writer->error();
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(WriterOutcomeTest, FailureLeavesAnOlderFileAtThePathAlone) {
  { std::ofstream(path_) << "older"; }
  {
    auto writer = StartedWriter();
    writer->CancelWriting();
  }
  std::ifstream in(path_);
  std::string text;
  in >> text;
  // Until a movie is finished it is written beside the path, so a cancel has no reason to touch
  // what stands there.
  EXPECT_EQ(text, "older");
  EXPECT_EQ(FolderEntries(folder_).size(), 1u);
}

TEST_F(WriterOutcomeTest, RefusesBadTargetsAndSettings) {
  AV::Error error;
  // Create itself refuses a folder that does not exist, and below a relative path, each with its
  // own error code.
  EXPECT_FALSE(AV::AssetWriter::Create(folder_ + "/missing/movie.mp4", AV::FileType::MPEG4, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::WriteFailed);
  EXPECT_FALSE(AV::AssetWriter::Create("relative.mp4", AV::FileType::MPEG4, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::NotLocalFile);

  auto writer = AV::AssetWriter::Create(path_, AV::FileType::MPEG4);
  AV::VideoEncoderSettings odd;
  // H.264 in the common 4:2:0 layout stores colour at half width and height, which needs even
  // sizes.
  odd.width = 65;
  odd.height = 48;
  EXPECT_FALSE(writer->AddVideoInput(odd));
  EXPECT_EQ(writer->error().code, AV::ErrorCode::InvalidArgument);
  // A refused input leaves the writer unable to start.
  EXPECT_FALSE(writer->StartWriting());
  // Destroyed before the folder is checked, so the check covers what the destructor leaves behind
  // too.
  writer.reset();
  EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(WriterOutcomeTest, ScalesPicturesOfAnotherSize) {
  auto writer = AV::AssetWriter::Create(path_, AV::FileType::QuickTimeMovie);
  AV::VideoEncoderSettings video;
  video.width = 64;
  video.height = 48;
  ASSERT_TRUE(writer->AddVideoInput(video));
  ASSERT_TRUE(writer->StartWriting());
  ClipRecipe big;
  big.width = 320;
  big.height = 240;
  // A 320x240 picture goes to a 64x48 input and must be accepted, not refused for its size.
  ASSERT_TRUE(writer->AppendVideoFrame(MakeFramePicture(big, 3), AV::Time(0, 600)));
  ASSERT_TRUE(writer->FinishWriting());
  EXPECT_EQ(ProbeVideo(path_).packets, 1);
}

}  // namespace
