// The export pump: compositions into movies, decoded frames passed straight to the encoder where
// nothing is drawn over them, composed pictures elsewhere, with the mixed sound.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/CompositionExport.h"
#include "Host/AV/VideoReader.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

extern "C" {
#include <libavformat/avformat.h>
}

using namespace MediaFixtures;
using AV::Time;

namespace {

// Peak signal to noise over the colour channels of two pictures of one size, in dB.
double PSNR(const AV::VideoFrame& a, const AV::VideoFrame& b) {
  // The loops run over the size of a, so b must be at least as large.
  double sum = 0;
  int64_t n = 0;
  for (int y = 0; y < a.Height(); ++y) {
    const uint8_t* p = a.Row(y);
    const uint8_t* q = b.Row(y);
    for (int x = 0; x < a.Width() * 4; ++x) {
      // Pixels are four bytes wide and the fourth is not a colour channel, so bytes 3, 7, 11 and
      // so on stay out of both the sum and the count.
      if (x % 4 == 3) continue;
      double d = p[x] - q[x];
      sum += d * d;
      ++n;
    }
  }
  double mse = sum / static_cast<double>(n);
  // Equal pictures have no error and would divide by zero, so 99 stands in for infinity. The tests
  // ask for more than 35 dB, which is a mean squared error under about 20.6: an error of 20 gives
  // 10 * log10(65025 / 20) = 35.1.
  return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Decodes the whole video track in reading order. A movie that does not open gives an empty list,
// which the callers catch by asserting the size before they index into it.
std::vector<std::shared_ptr<AV::VideoFrame>> AllFrames(const std::string& path) {
  std::vector<std::shared_ptr<AV::VideoFrame>> frames;
  auto asset = AV::Asset::Open(path);
  if (!asset) return frames;
  auto reader = AV::VideoReader::Create(*asset, *asset->FirstTrack(AV::MediaType::Video), {}, {});
  while (auto frame = reader->CopyNextFrame()) frames.push_back(frame);
  return frames;
}

// Packets of the movie's video track: its stored frame count.
int StoredVideoFrames(const std::string& path) {
  // Counting packets needs no decoder, so the result is what the muxer stored and not what a
  // decoder makes of it. A movie that does not open gives -1, which can't be mistaken for a real
  // count.
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return -1;
  avformat_find_stream_info(input, nullptr);
  int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int count = 0;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(input, packet) >= 0) {
    if (packet->stream_index == index) ++count;
    // The packet struct is reused for the next read, so its payload has to be released first or
    // every round would leak one.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&input);
  return count;
}

// Every packet of the movie, track by track, as stored.
std::vector<std::vector<std::string>> PacketsByTrack(const std::string& path) {
  // The outer index is the stream index. Splitting by stream drops the order in which sound and
  // pictures were interleaved, so two movies compare equal when their tracks match even if the
  // packets were written in another order.
  std::vector<std::vector<std::string>> tracks;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return tracks;
  tracks.resize(input->nb_streams);
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(input, packet) >= 0) {
    // Time and payload go into one string, so a shifted timestamp shows up as well as a changed
    // byte. The explicit size matters because the payload is binary and may hold zero bytes.
    tracks[static_cast<size_t>(packet->stream_index)].push_back(
        std::to_string(packet->pts) + ":" + std::string(reinterpret_cast<const char*>(packet->data), packet->size));
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&input);
  return tracks;
}

// The source clip is written once and shared by the tests, which only read it. Their movies go
// into the same folder, so a new test needs file names of its own.
class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(TestSupport::MakeTempFolder("export"));
    ClipRecipe spec;
    spec.frameCount = 60;  // 2 s at 30 fps, 320 x 240, with the tone
    ASSERT_TRUE(WriteClip(*folder_ + "/clip.mp4", spec));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Clip() { return *folder_ + "/clip.mp4"; }
  // One frame is 20/600 s, that is 1/30 s, so frame numbers turn into exact rational times:
  // Frames(45) is 900/600, or 1.5 s.
  static Time Frames(int n) { return Time(n * 20, 600); }
  static int64_t TrackOf(AV::MediaType type) {
    // The ID is read from the clip itself, so segments do not depend on how the muxer numbers its
    // tracks. It is the source track's ID, unrelated to the composition track IDs 1, 2 and 3
    // chosen in the tests.
    auto asset = AV::Asset::Open(Clip());
    return asset->FirstTrack(type)->trackID;
  }
  // Source and target get the same length, so the clip plays at its own speed. Segment(type, 30,
  // 20, 30) takes source frames 30..59 and puts them at 20..49.
  static AV::CompositionTrackSegment Segment(AV::MediaType type, int sourceFrame, int targetFrame, int frames) {
    return {Clip(), TrackOf(type), {Frames(sourceFrame), Frames(frames)}, {Frames(targetFrame), Frames(frames)}};
  }
  static std::unique_ptr<AV::AssetWriter> MakeWriter(const std::string& path) {
    auto writer = AV::AssetWriter::Create(path, AV::FileType::MPEG4);
    AV::VideoEncoderSettings video;
    video.width = 320;
    video.height = 240;
    video.maxKeyFrameInterval = 10;
    EXPECT_TRUE(writer->AddVideoInput(video));
    // The sound input is added even for compositions without sound; the read-ahead test relies on
    // such a movie still ending up with one track.
    EXPECT_TRUE(writer->AddAudioInput({}));
    return writer;
  }
  // The tracks' layers over the frames, the first on top.
  static AV::VideoCompositionInstruction Instruction(int from, int frames, std::initializer_list<int64_t> tracks) {
    AV::VideoCompositionInstruction instruction;
    instruction.timeRange = {Frames(from), Frames(frames)};
    for (int64_t track : tracks) instruction.layerInstructions.emplace_back(track);
    return instruction;
  }
  static AV::VideoComposition RenderAt320x240() {
    AV::VideoComposition v;
    v.renderSize = {320, 240};
    // The frame duration equals the clip's, so each output time falls exactly on a source frame.
    // The instructions stay empty here, and some tests export it that way.
    v.frameDuration = Time(20, 600);
    return v;
  }

  static std::string* folder_;
};
std::string* ExportTest::folder_ = nullptr;

TEST_F(ExportTest, OnePlainClipPassesEveryFrameThroughWithItsSound) {
  auto composition = std::make_shared<AV::Composition>();
  // Only 45 of the clip's 60 frames are used, so an export that ran on to the end of the source
  // would show in the counts.
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({Segment(AV::MediaType::Video, 0, 0, 45)});
  composition->AddMutableTrack(AV::MediaType::Audio, 2)->SetSegments({Segment(AV::MediaType::Audio, 0, 0, 45)});
  AV::VideoComposition v = RenderAt320x240();
  AV::VideoCompositionInstruction all;
  all.timeRange = {Frames(0), Frames(45)};
  all.layerInstructions.emplace_back(1);
  v.instructions = {all};

  std::string path = *folder_ + "/plain.mp4";
  auto writer = MakeWriter(path);
  AV::CompositionReader reader(composition, v, {});
  AV::CompositionExportCounts counts;
  AV::Error error;
  ASSERT_TRUE(AV::ExportComposition(reader, *writer, {}, &counts, &error)) << error;
  EXPECT_EQ(counts.passedThroughFrames, 45);
  EXPECT_EQ(counts.composedFrames, 0);
  // The writer keeps its own count, which has to agree with the pump's passed-through count.
  EXPECT_EQ(writer->UnconvertedVideoFrames(), 45);
  // Sample frames at 44100 Hz: 1.5 s gives 66150.
  EXPECT_EQ(counts.audioFrames, 44100 * 3 / 2);
  EXPECT_EQ(reader.status(), AV::ReaderStatus::Completed);

  auto asset = AV::Asset::Open(path, &error);
  ASSERT_TRUE(asset) << error;
  EXPECT_EQ(StoredVideoFrames(path), 45);
  const AV::AssetTrack* video = asset->FirstTrack(AV::MediaType::Video);
  ASSERT_TRUE(video);
  EXPECT_NEAR(video->timeRange.duration.Seconds(), 1.5, 1e-6);
  // The picture track has to be exact, but the movie's length also takes in the sound, so both are
  // allowed 0.03 s, a little less than one frame.
  EXPECT_NEAR(asset->Duration().Seconds(), 1.5, 0.03);
  const AV::AssetTrack* audio = asset->FirstTrack(AV::MediaType::Audio);
  ASSERT_TRUE(audio);
  EXPECT_NEAR(audio->timeRange.duration.Seconds(), 1.5, 0.03);

  auto source = AllFrames(Clip());
  auto exported = AllFrames(path);
  ASSERT_EQ(exported.size(), 45u);
  // First, middle and last frame. The colour at the centre tells which source frame a picture came
  // from, so a dropped or repeated frame shows as a wrong index, and the PSNR then compares the
  // whole picture with the source.
  for (int n : {0, 17, 44}) {
    EXPECT_EQ(exported[static_cast<size_t>(n)]->presentationTime.Seconds(), Frames(n).Seconds());
    EXPECT_EQ(IndexOfColour(PixelAt(*exported[static_cast<size_t>(n)], 160, 120)), n) << "frame " << n;
    EXPECT_GT(PSNR(*exported[static_cast<size_t>(n)], *source[static_cast<size_t>(n)]), 35) << "frame " << n;
  }
}

TEST_F(ExportTest, ACrossDissolveIsComposedAndTheClipsAroundItPassThrough) {
  // A: source frames 0..29 at 0..29; B: source frames 30..59 at 20..49; the dissolve over 20..29.
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({Segment(AV::MediaType::Video, 0, 0, 30)});
  // The empty segment fills the 20 frames before B, so that B's own segment begins at timeline
  // frame 20.
  composition->AddMutableTrack(AV::MediaType::Video, 2)
      ->SetSegments({AV::CompositionTrackSegment::Empty({Frames(0), Frames(20)}),
                     Segment(AV::MediaType::Video, 30, 20, 30)});
  composition->AddMutableTrack(AV::MediaType::Audio, 3)->SetSegments({Segment(AV::MediaType::Audio, 0, 0, 50)});
  AV::VideoComposition v = RenderAt320x240();
  AV::VideoCompositionInstruction before, dissolve, after;
  before.timeRange = {Frames(0), Frames(20)};
  before.layerInstructions.emplace_back(1);
  dissolve.timeRange = {Frames(20), Frames(10)};
  dissolve.layerInstructions.emplace_back(1);
  // The ramp has to be set while A's layer is still the last one, before B's is added. A is on top
  // and fades out, while B below keeps full opacity, so the two always add up to a full picture.
  dissolve.layerInstructions.back().SetOpacityRamp(1, 0, dissolve.timeRange);
  dissolve.layerInstructions.emplace_back(2);
  after.timeRange = {Frames(30), Frames(20)};
  after.layerInstructions.emplace_back(2);
  // The three ranges join without gap or overlap: 0..19, 20..29 and 30..49.
  v.instructions = {before, dissolve, after};

  std::string path = *folder_ + "/dissolve.mp4";
  auto writer = MakeWriter(path);
  AV::CompositionReader reader(composition, v, {});
  AV::CompositionExportCounts counts;
  AV::Error error;
  ASSERT_TRUE(AV::ExportComposition(reader, *writer, {}, &counts, &error)) << error;
  // 20 frames before the dissolve and 20 after it have a single plain layer and pass through; the
  // 10 with two layers are composed.
  EXPECT_EQ(counts.passedThroughFrames, 40);
  EXPECT_EQ(counts.composedFrames, 10);
  EXPECT_EQ(StoredVideoFrames(path), 50);

  auto exported = AllFrames(path);
  ASSERT_EQ(exported.size(), 50u);
  for (int n : {0, 19, 30, 49}) {
    // B shows source frame 30 at timeline frame 20, so from there on the source is ten ahead: 30
    // shows 40 and 49 shows 59.
    int expected = n < 20 ? n : n + 10;
    EXPECT_EQ(IndexOfColour(PixelAt(*exported[static_cast<size_t>(n)], 160, 120)), expected) << "frame " << n;
  }
  // Half of each at the middle of the dissolve.
  Colour got = PixelAt(*exported[25], 160, 120), a = FrameColour(25), b = FrameColour(35);
  // Frame 25 is five frames into a ramp of ten, so A's opacity is 0.5. A shows its source frame 25
  // there and B shows 25 + 10 = 35. The tolerance of 12 leaves room for lossy encoding.
  Colour expected{(a.b + b.b) / 2, (a.g + b.g) / 2, (a.r + b.r) / 2};
  EXPECT_TRUE(Near(got, expected, 12)) << got.r << "," << got.g << "," << got.b;

  // Every picture composed gives the same movie in frame count and timing.
  std::string composedPath = *folder_ + "/dissolve-composed.mp4";
  auto composedWriter = MakeWriter(composedPath);
  AV::CompositionReader again(composition, v, {});
  AV::CompositionExportOptions options;
  options.passThrough = false;
  ASSERT_TRUE(AV::ExportComposition(again, *composedWriter, options, &counts, &error)) << error;
  // The same counts object still held 40 and 10 from the first run, so this also checks that an
  // export sets the counts anew and does not add to them.
  EXPECT_EQ(counts.passedThroughFrames, 0);
  EXPECT_EQ(counts.composedFrames, 50);
  auto composed = AllFrames(composedPath);
  ASSERT_EQ(composed.size(), 50u);
  // Frame 10 lies before the dissolve: it was passed through in one movie and composed in the
  // other, and the two ways must look alike.
  EXPECT_GT(PSNR(*composed[10], *exported[10]), 35);
}

TEST_F(ExportTest, ACancelOrAMissingSourceLeavesNoMovie) {
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({Segment(AV::MediaType::Video, 0, 0, 30)});
  AV::VideoComposition v = RenderAt320x240();
  std::string path = *folder_ + "/cancelled.mp4";
  {
    // The inner scope ends the writer and reader before the file is looked for, so the check
    // covers what is left once both are gone.
    auto writer = MakeWriter(path);
    AV::CompositionReader reader(composition, v, {});
    AV::CompositionExportOptions options;
    int calls = 0;
    options.progress = [&](double done) {
      EXPECT_GT(done, 0);
      // Returning false cancels: the first four calls let the export go on and the fifth stops it,
      // well before the 30 frames are done.
      return ++calls < 5;
    };
    AV::Error error;
    EXPECT_FALSE(AV::ExportComposition(reader, *writer, options, nullptr, &error));
    EXPECT_EQ(error.code, AV::ErrorCode::Cancelled);
    EXPECT_EQ(reader.status(), AV::ReaderStatus::Cancelled);
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  auto missing = std::make_shared<AV::Composition>();
  missing->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({{*folder_ + "/gone.mp4", 1, {Frames(0), Frames(10)}, {Frames(0), Frames(10)}}});
  // This writer uses the same path and is still alive at the last check, so the failed export
  // itself must leave no file behind.
  auto writer = MakeWriter(path);
  AV::CompositionReader reader(missing, v, {});
  AV::Error error;
  EXPECT_FALSE(AV::ExportComposition(reader, *writer, {}, nullptr, &error));
  EXPECT_NE(error.code, AV::ErrorCode::None);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportTest, SoundEncodedBesideThePicturesGivesTheSameMovie) {
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({Segment(AV::MediaType::Video, 0, 0, 60)});
  composition->AddMutableTrack(AV::MediaType::Audio, 2)->SetSegments({Segment(AV::MediaType::Audio, 0, 0, 60)});
  AV::VideoComposition v = RenderAt320x240();
  AV::AudioMix mix;
  AV::AudioMixInputParameters fade(2);
  // The 2 given to fade is the composition's sound track, not the clip's. The sound rises from
  // silence over the first second, so the mixer has real work to do in both runs.
  fade.SetVolumeRamp(0, 1, {Frames(0), Frames(30)});
  mix.inputParameters = {fade};

  std::vector<std::vector<std::vector<std::string>>> movies;
  for (bool beside : {true, false}) {
    std::string path = *folder_ + (beside ? "/beside.mp4" : "/alternating.mp4");
    auto writer = MakeWriter(path);
    AV::CompositionReader reader(composition, v, mix);
    AV::CompositionExportOptions options;
    options.soundOnItsOwnThread = beside;
    AV::CompositionExportCounts counts;
    AV::Error error;
    ASSERT_TRUE(AV::ExportComposition(reader, *writer, options, &counts, &error)) << error;
    EXPECT_EQ(counts.passedThroughFrames, 60);
    EXPECT_EQ(counts.audioFrames, 44100 * 2);
    // The first entry is the movie with sound on its own thread, the second the one without.
    movies.push_back(PacketsByTrack(path));
  }
  ASSERT_EQ(movies[0].size(), 2u);
  ASSERT_EQ(movies[1].size(), 2u);
  for (size_t track = 0; track < 2; ++track) {
    // Two empty tracks would compare equal, so the packets have to be there for the next check to
    // mean anything.
    EXPECT_FALSE(movies[0][track].empty());
    EXPECT_TRUE(movies[0][track] == movies[1][track]) << "track " << track << " differs";
  }
}

TEST_F(ExportTest, PicturesReadAheadAndHiddenLayersLeftUndecodedGiveTheSameMovie) {
  // A dissolve from A into B, then B under an opaque clip C that fills the picture, whose own
  // file under it is gone: what C hides is never read.
  auto composition = std::make_shared<AV::Composition>();
  // Track 1 plays source frames 0..19, then points at the absent file for 20..39. Any attempt to
  // read that part would fail the export.
  composition->AddMutableTrack(AV::MediaType::Video, 1)
      ->SetSegments({Segment(AV::MediaType::Video, 0, 0, 20),
                     {*folder_ + "/gone.mp4", 1, {Frames(0), Frames(20)}, {Frames(20), Frames(20)}}});
  composition->AddMutableTrack(AV::MediaType::Video, 2)
      ->SetSegments({AV::CompositionTrackSegment::Empty({Frames(0), Frames(10)}),
                     Segment(AV::MediaType::Video, 40, 10, 10),
                     Segment(AV::MediaType::Video, 5, 20, 20)});
  AV::VideoComposition v = RenderAt320x240();
  // The order of the IDs decides what is hidden: {1, 2} puts the fading A over B, while {2, 1}
  // puts C on top of the absent file.
  v.instructions = {Instruction(0, 10, {1}), Instruction(10, 10, {1, 2}), Instruction(20, 20, {2, 1})};
  v.instructions[1].layerInstructions.front().SetOpacityRamp(1, 0, v.instructions[1].timeRange);

  std::vector<std::vector<std::vector<std::string>>> movies;
  for (bool ahead : {true, false}) {
    for (bool passThrough : {true, false}) {
      std::string path = *folder_ + "/ahead-" + std::to_string(ahead) + std::to_string(passThrough) + ".mp4";
      auto writer = MakeWriter(path);
      AV::CompositionReader reader(composition, v, {});
      AV::CompositionExportOptions options;
      options.picturesAhead = ahead;
      options.passThrough = passThrough;
      AV::CompositionExportCounts counts;
      AV::Error error;
      ASSERT_TRUE(AV::ExportComposition(reader, *writer, options, &counts, &error)) << error;
      // Only frames 0..9 have a single layer. Frames 20..39 are composed although C covers
      // everything, because a second layer is still listed: 10 + 20 = 30.
      EXPECT_EQ(counts.passedThroughFrames, passThrough ? 10 : 0);
      EXPECT_EQ(counts.composedFrames, passThrough ? 30 : 40);
      EXPECT_GE(counts.decodeSeconds, 0);
      EXPECT_GT(counts.encodeSeconds, 0);
      // Just the two pass-through movies are kept, the one read ahead first, so the comparison at
      // the end differs in reading ahead alone.
      if (passThrough) movies.push_back(PacketsByTrack(path));
      if (!ahead || !passThrough) continue;
      auto exported = AllFrames(path);
      ASSERT_EQ(exported.size(), 40u);
      for (int n : {0, 25, 39}) {
        // Frame 25 shows source frame 10 and frame 39 shows 24.
        const int expected = n < 20 ? n : n - 15;  // C shows its source frames 5.. from frame 20 on
        EXPECT_EQ(IndexOfColour(PixelAt(*exported[static_cast<size_t>(n)], 160, 120)), expected) << "frame " << n;
      }
    }
  }
  ASSERT_EQ(movies.size(), 2u);
  ASSERT_EQ(movies[0].size(), 1u);
  EXPECT_TRUE(movies[0][0] == movies[1][0]) << "reading ahead changed the movie";
}

TEST_F(ExportTest, SoundThatFailsPartWayLeavesNoMovieEitherWay) {
  // The pictures read well throughout; the sound after 0.5 s comes from a file that is gone.
  auto composition = std::make_shared<AV::Composition>();
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({Segment(AV::MediaType::Video, 0, 0, 60)});
  // 15 frames of good sound are 0.5 s; the remaining 45 frames point at the absent file.
  composition->AddMutableTrack(AV::MediaType::Audio, 2)
      ->SetSegments({Segment(AV::MediaType::Audio, 0, 0, 15),
                     {*folder_ + "/gone.m4a", 2, {Frames(0), Frames(45)}, {Frames(15), Frames(45)}}});
  for (bool beside : {true, false}) {
    std::string path = *folder_ + "/half-sound.mp4";
    auto writer = MakeWriter(path);
    AV::CompositionReader reader(composition, RenderAt320x240(), {});
    AV::CompositionExportOptions options;
    options.soundOnItsOwnThread = beside;
    int calls = 0;
    // This is true on every call, so progress only counts and the failure can't come from a
    // cancel.
    options.progress = [&](double) { return ++calls > 0; };
    AV::Error error;
    EXPECT_FALSE(AV::ExportComposition(reader, *writer, options, nullptr, &error)) << "beside " << beside;
    EXPECT_NE(error.code, AV::ErrorCode::None);
    EXPECT_EQ(reader.status(), AV::ReaderStatus::Failed);
    // The pictures stopped with the sound, a second after it at most (the sound may have read a
    // packet or two past 0.5 s when it finds the file gone), long before the end at 60.
    EXPECT_LE(calls, 50) << "beside " << beside;
    // Both rounds write to the same path, so this also shows that the second round starts without
    // a leftover file.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

}  // namespace
