// Media as users bring it, made by the ffmpeg program at test time: the containers a user's
// movies come in, each track found by its own number and exported with its sound; and surround
// sound mixed down to stereo without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioMixer.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/CompositionExport.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using AV::Time;

namespace {

// The loudest sample and the root mean square of a track's sound, as stereo float at 44.1 kHz.
struct Level {
  // Largest absolute value, over both channels together.
  float peak = 0;
  double rms = 0;
  // Sample frames, each holding one left and one right sample.
  int64_t frames = 0;
};

// Decodes the whole track and gathers both figures in one pass. If no reader can be made it
// returns zeros, which fall below the lower bounds the callers check.
Level LevelOf(const AV::Asset& asset, const AV::AssetTrack& track) {
  Level level;
  auto reader = AV::AudioReader::Create(asset, track, {AV::SampleFormat::Float32, 44100, 2}, {});
  if (!reader) return level;
  double sum = 0;
  int64_t samples = 0;
  while (auto buffer = reader->CopyNextBuffer()) {
    for (float s : buffer->FloatSamples()) {
      level.peak = std::max(level.peak, std::fabs(s));
      // Summed in double, since adding many small squares in float would lose precision.
      sum += static_cast<double>(s) * s;
      ++samples;
    }
    level.frames += buffer->frameCount;
  }
  level.rms = samples > 0 ? std::sqrt(sum / static_cast<double>(samples)) : 0;
  return level;
}

// Input arguments for ffmpeg, generated by its own filters, so no media files are needed. The
// picture is named before the tone, and the MP4 and MOV cases expect track numbers 1 and 2 in that
// order.
const std::vector<std::string> kPicture = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30:duration=1"};
const std::vector<std::string> kTone = {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1"};

struct ContainerCase {
  const char* name;
  const char* file;
  std::vector<std::string> codecs;
  std::vector<int64_t> numbers;  // the track numbers stored projects keep; empty: any distinct ones
};

// GoogleTest finds this by its argument's type. Without it a failing case would be printed as raw
// bytes.
void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }

class ContainerWithSoundTest : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerWithSoundTest, FindsEveryTrackByItsOwnNumberAndExportsTheSound) {
  const std::string folder = TestSupport::MakeTempFolder("containers");
  const std::string path = folder + "/" + GetParam().file;
  // Order matters: ffmpeg applies options to the next file named, so the codecs must follow both
  // inputs and stand before the output path.
  std::vector<std::string> arguments = kPicture;
  arguments.insert(arguments.end(), kTone.begin(), kTone.end());
  arguments.insert(arguments.end(), GetParam().codecs.begin(), GetParam().codecs.end());
  arguments.push_back(path);
  std::string why;
  ASSERT_TRUE(RunFfmpeg(arguments, &why)) << why;

  AV::Error error;
  auto asset = AV::Asset::Open(path, &error);
  ASSERT_TRUE(asset) << error;
  const AV::AssetTrack* video = asset->FirstTrack(AV::MediaType::Video);
  const AV::AssetTrack* audio = asset->FirstTrack(AV::MediaType::Audio);
  ASSERT_TRUE(video && audio);
  std::set<int64_t> numbers;
  for (const AV::AssetTrack& track : asset->Tracks()) {
    // insert reports false when the number is already in the set, which is how a duplicate is
    // caught.
    EXPECT_TRUE(numbers.insert(track.trackID).second) << "two tracks numbered " << track.trackID;
    // Compares addresses: the lookup must return the asset's own entry, so the loop variable has
    // to be a reference.
    EXPECT_EQ(asset->TrackWithID(track.trackID), &track);
  }
  // MP4 and QuickTime cases must give exactly these numbers. The AVI and program stream cases only
  // need numbers that differ.
  if (!GetParam().numbers.empty()) {
    EXPECT_EQ((std::vector<int64_t>{video->trackID, audio->trackID}), GetParam().numbers);
  }

  // The movie exported as one clip keeps its sound.
  const Time length(540, 600);
  // 0.9 s, a little less than the one second of media, so neither track runs out inside the range.
  const AV::TimeRange range{Time(0, 600), length};
  auto composition = std::make_shared<AV::Composition>();
  // The 1 and 2 passed to AddMutableTrack number the composition's tracks. The file's own numbers
  // go into the segments, and the same range twice places the material at its original time and
  // speed.
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{path, video->trackID, range, range}});
  composition->AddMutableTrack(AV::MediaType::Audio, 2)->SetSegments({{path, audio->trackID, range, range}});
  AV::VideoComposition v;
  v.renderSize = {160, 120};
  v.frameDuration = Time(20, 600);
  const std::string exported = folder + "/exported.mp4";
  auto writer = AV::AssetWriter::Create(exported, AV::FileType::MPEG4);
  ASSERT_TRUE(writer);
  AV::VideoEncoderSettings settings;
  settings.width = 160;
  settings.height = 120;
  // Both inputs are added before the export. The test itself neither starts nor finishes the
  // writer; ExportComposition takes it from here to a movie that can be opened.
  ASSERT_TRUE(writer->AddVideoInput(settings));
  ASSERT_TRUE(writer->AddAudioInput({}));
  AV::CompositionReader reader(composition, v, {});
  ASSERT_TRUE(AV::ExportComposition(reader, *writer, {}, nullptr, &error)) << error;
  auto movie = AV::Asset::Open(exported, &error);
  ASSERT_TRUE(movie) << error;
  ASSERT_TRUE(movie->FirstTrack(AV::MediaType::Audio));
  const Level level = LevelOf(*movie, *movie->FirstTrack(AV::MediaType::Audio));
  // A mono tone at 1/8 of full scale, on each side at -3 dB: 0.0625 root mean square.
  EXPECT_NEAR(level.rms, 0.0625, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerWithSoundTest,
    ::testing::Values(
        ContainerCase{"MPEG4", "clip.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}, {1, 2}},
        ContainerCase{"QuickTime", "clip.mov", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}, {1, 2}},
        ContainerCase{"AVIWithPCM", "clip.avi", {"-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le"}, {}},
        ContainerCase{"MPEGProgramStream", "clip.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DownmixCase {
  const char* name;
  const char* layout;
  std::string channels;  // aevalsrc expressions, one per channel
  // The same bounds apply to the reader's output and to the mixer's. The lower one catches sound
  // turned down too far, the upper one sound that goes past full scale.
  float minimumPeak, maximumPeak;
};

void PrintTo(const DownmixCase& c, std::ostream* os) { *os << c.name; }

class DownmixTest : public ::testing::TestWithParam<DownmixCase> {};

TEST_P(DownmixTest, MixesToStereoWithoutClipping) {
  const std::string path = TestSupport::MakeTempFolder("downmix") + "/sound.wav";
  std::string why;
  // The source is at 48000 Hz while LevelOf asks for 44100, so the reader's path converts the rate
  // as well as the layout.
  ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i",
                         "aevalsrc=exprs=" + GetParam().channels + ":channel_layout=" + GetParam().layout +
                             ":sample_rate=48000:duration=0.5",
                         "-c:a", "pcm_s16le", path},
                        &why))
      << why;
  AV::Error error;
  auto asset = AV::Asset::Open(path, &error);
  ASSERT_TRUE(asset) << error;
  const AV::AssetTrack* track = asset->FirstTrack(AV::MediaType::Audio);
  ASSERT_TRUE(track);

  // As the readers give it, and as the mixer of the player and the export plays it.
  const Level read = LevelOf(*asset, *track);
  EXPECT_GE(read.peak, GetParam().minimumPeak);
  EXPECT_LE(read.peak, GetParam().maximumPeak);

  auto composition = std::make_shared<AV::Composition>();
  // 300/600 is the whole half second of the file.
  const AV::TimeRange range{Time(0, 600), Time(300, 600)};
  composition->AddMutableTrack(AV::MediaType::Audio, 1)->SetSegments({{path, track->trackID, range, range}});
  AV::AudioMixer mixer(composition, {});
  // Length counts frames and the output is stereo, so the buffer needs two floats for each; Read
  // is given the frame count.
  std::vector<float> mixed(static_cast<size_t>(mixer.Length()) * 2);
  ASSERT_TRUE(mixer.Read(mixed.data(), static_cast<int>(mixer.Length()), &error)) << error;
  float peak = 0;
  for (float s : mixed) peak = std::max(peak, std::fabs(s));
  EXPECT_GE(peak, GetParam().minimumPeak);
  EXPECT_LE(peak, GetParam().maximumPeak);
}

// With the usual weights of 1 for a front and 0.707 each for centre and surround, full scale
// surround would sum to about 2.41 on each side, so it must be scaled down to stay within 1.
// Stereo passes through at 0.5. Mono goes to each side at -3 dB: 0.5 * 0.707 is about 0.354,
// inside 0.34 to 0.36.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DownmixTest,
    ::testing::Values(
        // Every channel of a 5.1 sound at full scale, in phase: the loudest a downmix can get.
        DownmixCase{"FullScaleSurround", "5.1", "0.999*sin(2*PI*440*t)|0.999*sin(2*PI*440*t)|0.999*sin(2*PI*440*t)|"
                                                "0.999*sin(2*PI*440*t)|0.999*sin(2*PI*440*t)|0.999*sin(2*PI*440*t)",
                    0.95f, 1.0f},
        DownmixCase{"Stereo", "stereo", "0.5*sin(2*PI*440*t)|0.5*sin(2*PI*660*t)", 0.49f, 0.51f},
        DownmixCase{"Mono", "mono", "0.5*sin(2*PI*440*t)", 0.34f, 0.36f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
