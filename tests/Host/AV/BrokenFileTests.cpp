// Broken, hostile and non-local inputs: a clear error or a reading that ends, never a crash or a
// hang; and nothing but plain local files is ever opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Host/AV/Asset.h"
#include "Host/AV/AudioReader.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/AV/VideoReader.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
namespace fs = std::filesystem;

namespace {

// Each parameterized case writes two good clips, reads their bytes back and hands both to the
// case's `make`, which writes a damaged copy beside them. That copy goes through BeginsAsMedia,
// then Open, and if it opens, ReadToTheEnd runs a reader over its video and audio tracks. The
// remaining tests damage nothing: they give Open paths that are not plain local files, or ask
// ExtensionForContents about files whose names carry no extension. Every test works in a temporary
// folder it asks for itself, so no file is passed from one test to another.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A path that cannot be opened gives an empty string and no error, because the stream iterator
  // then equals the end iterator at once.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file, so a caller can open it right after the call. Zero bytes inside `bytes` are written like
  // any other.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every reader on the file must end by itself.
void ReadToTheEnd(const std::shared_ptr<const AV::Asset>& asset) {
  // Turns a reader that keeps delivering for ever into a failed expectation. It counts deliveries,
  // so it cannot interrupt a single call that blocks.
  constexpr int kMaxSteps = 10000;
  for (const AV::AssetTrack& track : asset->Tracks()) {
    if (track.mediaType == AV::MediaType::Video) {
      auto reader = AV::VideoReader::Create(*asset, track, {64, 48}, {});
      // No reader at all is an accepted outcome for a damaged track; the remaining tracks are
      // still tried.
      if (!reader) continue;
      int steps = 0;
      while (reader->CopyNextFrame() && ++steps < kMaxSteps) {
      }
      EXPECT_LT(steps, kMaxSteps);
      // Completed and Failed are both fine here. Ending while still Reading is not, since a caller
      // could not tell the end from a pause.
      EXPECT_NE(reader->status(), AV::ReaderStatus::Reading);
      if (reader->status() == AV::ReaderStatus::Failed) {
        EXPECT_FALSE(reader->error().description.empty());
      }
      AV::ImageGenerator generator(asset);
      // The result is ignored on purpose: with damaged data a picture at half a second may or may
      // not exist, and the call only has to return.
      generator.CopyImageAtTime(AV::Time(1, 2));
    } else if (track.mediaType == AV::MediaType::Audio) {
      auto reader = AV::AudioReader::Create(*asset, track, {}, {});
      if (!reader) continue;
      int steps = 0;
      while (reader->CopyNextBuffer() && ++steps < kMaxSteps) {
      }
      EXPECT_LT(steps, kMaxSteps);
      EXPECT_NE(reader->status(), AV::ReaderStatus::Reading);
    }
  }
}

struct BrokenCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Makes the broken file at `path` from a good movie's bytes.
  std::function<void(const std::string& path, const std::string& good, const std::string& goodFastStart)> make;
  // False does not mean the file must open: either outcome passes, and a refusal then still needs
  // a proper error.
  bool mustFailToOpen;
  bool beginsAsMedia;  // a movie's own start is left: damaged, not something else
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {
};

TEST_P(BrokenFileTest, GivesAClearErrorOrEndsReading) {
  std::string folder = TestSupport::MakeTempFolder("broken");
  ClipRecipe spec;
  ASSERT_TRUE(WriteClip(folder + "/good.mp4", spec));
  // The second clip differs only in this flag and becomes `goodFastStart`, the source for the
  // cases that damage the index or the data behind it.
  spec.optimizeForNetwork = true;
  ASSERT_TRUE(WriteClip(folder + "/fast.mp4", spec));
  std::string path = folder + "/broken.mp4";
  GetParam().make(path, ReadAll(folder + "/good.mp4"), ReadAll(folder + "/fast.mp4"));

  // A control: without it, a BeginsAsMedia that answers false to everything would pass the cases
  // that expect false.
  EXPECT_TRUE(AV::Asset::BeginsAsMedia(folder + "/good.mp4"));
  EXPECT_EQ(AV::Asset::BeginsAsMedia(path), GetParam().beginsAsMedia);
  AV::Error error;
  auto asset = AV::Asset::Open(path, &error);
  if (GetParam().mustFailToOpen) {
    EXPECT_FALSE(asset);
  }
  if (!asset) {
    EXPECT_NE(error.code, AV::ErrorCode::None);
    EXPECT_FALSE(error.description.empty());
    return;
  }
  ReadToTheEnd(asset);
}

// The standard fixes the sequence of mt19937 for a given seed, so a failing case can be repeated
// with the same bytes. Each byte is the low eight bits of one output.
std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The cases that expect `beginsAsMedia` leave the front of a good clip as it was, down to 32 bytes
// in MovieHeaderThenGarbage. Those that expect false hold nothing of a clip.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"Empty", [](auto& p, auto&, auto&) { WriteAll(p, ""); }, true, false},
        BrokenCase{"RandomBytes", [](auto& p, auto&, auto&) { WriteAll(p, Garbage(65536, 7)); }, false, false},
        BrokenCase{"Text",
                   [](auto& p, auto&, auto&) {
                     std::string text;
                     for (int i = 0; i < 200; ++i) text += "this is not a movie\n";
                     WriteAll(p, text);
                   },
                   true, false},
        BrokenCase{"TruncatedBeforeIndex", [](auto& p, auto& good, auto&) { WriteAll(p, good.substr(0, good.size() / 2)); },
                   true, true},
        BrokenCase{"IndexCutShort", [](auto& p, auto&, auto& fast) { WriteAll(p, fast.substr(0, 600)); }, true, true},
        BrokenCase{"TruncatedData", [](auto& p, auto&, auto& fast) { WriteAll(p, fast.substr(0, fast.size() / 2)); },
                   false, true},
        BrokenCase{"GarbageInData",
                   [](auto& p, auto&, auto& fast) {
                     std::string bytes = fast;
                     std::string noise = Garbage(bytes.size() / 3, 11);
                     // Overwrites in place, so the file keeps its length and the bytes behind the
                     // noise keep their offsets. For 90000 bytes the noise is 30000 long and its
                     // first half lands on 45000 to 59999.
                     bytes.replace(bytes.size() / 2, noise.size() / 2, noise.substr(0, noise.size() / 2));
                     WriteAll(p, bytes);
                   },
                   false, true},
        BrokenCase{"GarbageInIndex",
                   [](auto& p, auto&, auto& fast) {
                     std::string bytes = fast;
                     std::string noise = Garbage(400, 13);
                     // Replaces bytes 200 to 599 by as many others, so everything from byte 600 on
                     // stays where the index said it was.
                     bytes.replace(200, noise.size(), noise);
                     WriteAll(p, bytes);
                   },
                   false, true},
        BrokenCase{"MovieHeaderThenGarbage",
                   [](auto& p, auto&, auto& fast) { WriteAll(p, fast.substr(0, 32) + Garbage(100000, 17)); }, false,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// A path with nothing behind it is FileNotFound; something that exists but is no regular file,
// here a folder and a pipe, is NotReadable.
TEST(BrokenFileTest, RefusesWhatIsNotARegularFile) {
  std::string folder = TestSupport::MakeTempFolder("special");
  AV::Error error;
  EXPECT_FALSE(AV::Asset::Open(folder + "/missing.mp4", &error));
  EXPECT_EQ(error.code, AV::ErrorCode::FileNotFound);
  EXPECT_FALSE(AV::Asset::Open(folder, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::NotReadable);
  // A pipe with no writer would block an open forever.
  std::string fifo = folder + "/pipe.mp4";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(AV::Asset::Open(fifo, &error));
  EXPECT_EQ(error.code, AV::ErrorCode::NotReadable);
}

TEST(LocalFilesOnlyTest, OpensNothingButPlainLocalFiles) {
  std::string folder = TestSupport::MakeTempFolder("local");
  ClipRecipe spec;
  ASSERT_TRUE(WriteClip(folder + "/clip.mp4", spec));
  std::string clip = folder + "/clip.mp4";

  // Playlists and lists that would make the library open other files or URLs.
  WriteAll(folder + "/list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + clip + "\n#EXT-X-ENDLIST\n");
  WriteAll(folder + "/list.ffconcat", "ffconcat version 1.0\nfile '" + clip + "'\n");
  WriteAll(folder + "/remote.m3u8", "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:9/clip.ts\n#EXT-X-ENDLIST\n");

  // The file:, concat: and subfile targets and the two local lists all lead to the good clip, so a
  // refusal is due to how it is reached and not to what it holds.
  for (const std::string& target :
       {std::string("http://127.0.0.1:9/clip.mp4"), "file://" + clip, "file:" + clip, "concat:" + clip + "|" + clip,
        "subfile,,start,0,end,0,,:" + clip, std::string("relative/clip.mp4"), folder + "/list.m3u8",
        folder + "/list.ffconcat", folder + "/remote.m3u8"}) {
    AV::Error error;
    EXPECT_FALSE(AV::Asset::Open(target, &error)) << target;
    // Two codes are allowed because a list is itself a plain local file: it can be refused for its
    // contents, while a URL can be refused for its form.
    EXPECT_TRUE(error.code == AV::ErrorCode::NotLocalFile || error.code == AV::ErrorCode::NotReadable)
        << target << ": " << error;
  }

  // A colon in a local file name is only a name.
  fs::copy_file(clip, folder + "/http:clip.mp4");
  AV::Error error;
  EXPECT_TRUE(AV::Asset::Open(folder + "/http:clip.mp4", &error)) << error;
}

// A file is named by its bytes alone, whatever its own name: each container the app takes gets
// its usual extension, and what begins as no media gets none.
TEST(ExtensionForContentsTest, EachContainerIsToldItsExtensionByItsBytes) {
  const std::string folder = TestSupport::MakeTempFolder("by bytes");
  ClipRecipe movie;
  movie.frameCount = 3;
  ASSERT_TRUE(WriteClip(folder + "/a", movie));
  ClipRecipe quickTime = movie;
  quickTime.fileType = AV::FileType::QuickTimeMovie;
  ASSERT_TRUE(WriteClip(folder + "/b", quickTime));
  struct Case {
    const char* name;
    std::vector<std::string> make;  // ffmpeg's arguments before the file, none for a file made above
    std::string extension;
  };
  // The one-letter names give no hint of the container. They also leave ffmpeg nothing to choose a
  // format by, hence the explicit -f in each row.
  const Case cases[] = {
      {"a", {}, "mp4"},
      {"b", {}, "mov"},
      {"c", {"-f", "lavfi", "-i", "sine=duration=1", "-f", "wav"}, "wav"},
      {"d", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", "-f", "mp3"}, "mp3"},
      {"e", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", "-f", "ipod"}, "m4a"},
      {"f", {"-f", "lavfi", "-i", "sine=duration=1", "-f", "aiff"}, "aiff"},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    if (!c.make.empty()) {
      // The rows are const, so the arguments are copied before the output path is added; ffmpeg
      // takes it last, after the options that apply to it.
      std::vector<std::string> arguments = c.make;
      arguments.push_back(path);
      std::string why;
      ASSERT_TRUE(RunFfmpeg(arguments, &why)) << why;
    }
    EXPECT_EQ(AV::Asset::ExtensionForContents(path), c.extension) << c.extension;
  }
  WriteAll(folder + "/notes", "this is not a movie\n");
  EXPECT_EQ(AV::Asset::ExtensionForContents(folder + "/notes"), "");
  // A missing file gives the same empty answer as a text file, so a caller cannot tell the two
  // apart by this call.
  EXPECT_EQ(AV::Asset::ExtensionForContents(folder + "/missing"), "");
}

}  // namespace
