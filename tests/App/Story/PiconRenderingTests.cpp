// The service's renderers on movies and sounds made at test time: exact, upright frames of the
// thumbnail size, strips, waveform bytes, failures that end their requests, and the choice of a
// project's picture on real projects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "App/Shell/ShellViews.h"
#include "App/Story/PiconWaveformManager.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Host/Foundation/Folders.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {
namespace {

namespace fs = std::filesystem;
using MediaFixtures::ClipRecipe;
using MediaFixtures::IndexOfColour;
using TimelineModel::Time;

// Filled in by a request's completion, so it has to outlive that request. calls separates the two
// ways of having no image: 0 means that no answer has come yet, 1 with an empty image means that
// the request ended in failure.
struct Picture {
  int calls = 0;
  int32_t id = 0;
  UI::UIImage image;
};

// The waveform counterpart of Picture: after a failure calls has gone up while data is still null,
// which is what the tests of silent and damaged sounds look for.
struct Sound {
  int calls = 0;
  Shell::WaveformBytes data;
  double rate = 0;
};

class RenderingFixture : public StoryFixture {
 public:
  explicit RenderingFixture(double scale = 1) : StoryFixture(scale) {}

  // A 2-second movie of numbered frames at 30 fps.
  std::string numberedMovie(const std::string& name, bool withAudio = true, bool mark = false) {
    // Frames last 20 ticks of a 600 timescale, so 60 of them make 1,200 ticks or 2 seconds. The
    // tests write a frame's time as its number times 20 and read the number back from the frame's
    // colour with IndexOfColour.
    ClipRecipe recipe;
    recipe.frameCount = 60;
    recipe.withAudio = withAudio;
    recipe.orientationMark = mark;
    return writeMovie(name, recipe);
  }
  // Returns the id of the request and leaves the answer to the completion, which holds picture by
  // reference. The hasResult flag is dropped here, so a test that needs it has to call the service
  // itself. Without an asset the URL is treated as a movie, as the prVideoFrame key in the frame
  // test shows.
  int32_t ask(const std::string& path, Time time, Picture& picture, AssetPtr asset = nullptr) {
    bool hasResult = false;
    return service()->requestPiconForMedia(PI_Paths_FileURLForPath(path), asset, time, &hasResult,
                                           [&picture](int32_t id, const UI::UIImage& image) {
                                             ++picture.calls;
                                             picture.id = id;
                                             picture.image = image;
                                           });
  }
  // Succeeds as soon as the completion has run, with or without an image. Failed requests pass it
  // too, so callers check the image separately.
  testing::AssertionResult wait(const Picture& picture) {
    return waitUntil([&] { return picture.calls > 0; });
  }
  // Waits before it returns because the completion writes into the local sound. The caller
  // therefore gets a finished result, with null data if the render failed.
  Sound waveform(const std::string& path) {
    Sound sound;
    service()->requestWaveformForMedia(PI_Paths_FileURLForPath(path), nullptr,
                                       [&sound](int32_t, const Shell::WaveformBytes& data, double rate) {
                                         ++sound.calls;
                                         sound.data = data;
                                         sound.rate = rate;
                                       });
    EXPECT_TRUE(waitUntil([&] { return sound.calls > 0; }));
    return sound;
  }
};

// --- Frames.

struct FrameCase {
  // width and height are the size expected of the thumbnail as it is seen, so they change places
  // when turned is set: 80 by 60 becomes 60 by 80.
  const char* name;
  double scale;
  bool turned;
  int width, height;
};

// The scale has to reach the base constructor, before any test body runs. GetParam can be called
// that early because GoogleTest keeps the parameter in static storage and sets it before it
// creates the fixture.
class FrameTest : public RenderingFixture, public ::testing::WithParamInterface<FrameCase> {
 public:
  FrameTest() : RenderingFixture(GetParam().scale) {}
};

TEST_P(FrameTest, TheExactFrameUprightInTheThumbnailSize) {
  const FrameCase& c = GetParam();
  std::string path = numberedMovie("clip.mp4", true, true);
  if (c.turned) {
    // The matrix takes a stored point (x, y) to (240 - y, x), a quarter turn. The 240 shifts the
    // turned picture back to positive coordinates. The stored top left corner (0, 0) lands at
    // (240, 0), so the mark should be seen at the top right.
    ASSERT_TRUE(MediaFixtures::Remux(path, folder + "/turned.mp4", Graphics::AffineTransform{0, 1, -1, 0, 240, 0},
                                     std::nullopt));
    path = folder + "/turned.mp4";
  }
  Picture picture;
  // Tick 345 lies inside frame 17, which covers ticks 340 to 359. Asking a little after the
  // frame's start shows that the time is rounded down to the frame on screen, and a nearby key
  // frame would show another number.
  const int32_t id = ask(path, Time(17 * 20 + 5, 600), picture);
  ASSERT_TRUE(wait(picture));
  ASSERT_TRUE(picture.image);
  EXPECT_EQ(picture.id, id);
  EXPECT_EQ(picture.image.PixelWidth(), c.width);
  EXPECT_EQ(picture.image.PixelHeight(), c.height);
  // The frame's colour in the part away from the mark (top left as stored).
  EXPECT_EQ(IndexOfColour(ColourAt(picture.image, c.width * 3 / 4, c.height * 3 / 4)), 17);
  // The mark is looked for in the middle of the quarter where the turn puts it: at (45, 20) in the
  // 60 by 80 picture, at (20, 15) in the 80 by 60 one. A renderer that ignored the movie's
  // transform would miss it.
  const MediaFixtures::Colour mark = c.turned ? ColourAt(picture.image, c.width * 3 / 4, c.height / 4)
                                              : ColourAt(picture.image, c.width / 4, c.height / 4);
  // The tolerance of 24 leaves room for the changes that lossy video coding and scaling make to
  // pure white.
  EXPECT_TRUE(MediaFixtures::Near(mark, MediaFixtures::Colour{255, 255, 255}, 24)) << "the mark is where it is seen";
  // The pool keeps the frame as JPEG.
  const std::string key = Story::PiconRequest::KeyFor(PI_Paths_FileURLForPath(path), Story::prVideoFrame,
                                                      AV::Time(17 * 20 + 5, 600));
  EXPECT_TRUE(service()->isPooled(key));
  EXPECT_EQ(service()->pendingCount(), 0u);
}

// Doubling the scale does not double the thumbnail: its longer side goes from 80 to 120, in either
// orientation.
INSTANTIATE_TEST_SUITE_P(Frames, FrameTest,
                         ::testing::Values(FrameCase{"Scale1", 1, false, 80, 60}, FrameCase{"Scale2", 2, false, 120, 90},
                                           FrameCase{"TurnedScale1", 1, true, 60, 80},
                                           FrameCase{"TurnedScale2", 2, true, 90, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

using Rendering = RenderingFixture;

TEST_F(Rendering, AFilmstripCallsEveryWaitingCompletionOncePerTime) {
  const std::string path = numberedMovie("clip.mp4");
  // The strip needs a video asset; the service refuses a strip that comes without one and returns
  // 0.
  const AssetPtr asset = addAsset(path, LibraryModel::atVideo);
  std::vector<AV::Time> times;
  for (int frame : {2, 11, 23, 40, 57}) times.emplace_back(frame * 20, 600);
  std::vector<std::pair<std::string, int>> calls;
  // Makes a completion that logs its owner with the frame asked for, next to the frame really
  // drawn, or -1 without a picture. For tick 220 the owner "a" gives "a11", and a correct picture
  // pairs it with 11. The owner's name is captured by value because the argument is gone by the
  // time the completion runs.
  auto completion = [&calls](const std::string& who) {
    return [&calls, who](int32_t, const AV::Time& time, const UI::UIImage& image) {
      calls.emplace_back(who + std::to_string(time.value / 20), image ? IndexOfColour(ColourAt(image, 40, 30)) : -1);
    };
  };
  const int32_t first = service()->requestPiconsForMedia(asset->GetURL(), asset, times, completion("a"));
  // Same URL and same times while the first strip is still pending, so this one joins it and gets
  // its id.
  const int32_t second = service()->requestPiconsForMedia(asset->GetURL(), asset, times, completion("b"));
  EXPECT_EQ(second, first);
  // Five times for two completions make ten calls.
  ASSERT_TRUE(waitUntil([&] { return calls.size() == 10; }));
  // The order matters as well as the content: both completions get one frame, in the order they
  // were asked, before the next frame is delivered.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"a2", 2}, {"b2", 2}, {"a11", 11}, {"b11", 11},
                                                             {"a23", 23}, {"b23", 23}, {"a40", 40}, {"b40", 40},
                                                             {"a57", 57}, {"b57", 57}}));
  EXPECT_EQ(service()->pendingCount(), 0u) << "the strip ends with its fifth frame";
}

TEST_F(Rendering, EqualTickCountsOfOtherTimescalesAreOtherFrames) {
  const std::string path = numberedMovie("clip.mp4");
  Picture at600, at2997;
  // 300 ticks of 600 are 0.5 s, frame 15 at 30 fps. 300 ticks of 2,997 are about 0.1 s, frame 3.
  // If the key held the tick count alone, the second request would be given the first one's
  // picture.
  ask(path, Time(300, 600), at600);
  ask(path, Time(300, 2997), at2997);
  ASSERT_TRUE(wait(at600) && wait(at2997));
  EXPECT_EQ(IndexOfColour(ColourAt(at600.image, 60, 45)), 15);
  EXPECT_EQ(IndexOfColour(ColourAt(at2997.image, 60, 45)), 3);
  EXPECT_EQ(service()->poolCount(), 2u);
}

TEST_F(Rendering, EveryFailedRenderEndsItsRequestAndALaterOneRendersAgain) {
  // An unreadable movie first: the request ends without a picture and nothing is kept.
  const std::string path = writeFile("later.mp4", std::vector<uint8_t>(4096, 0x5A));
  Picture broken;
  ask(path, Time(100, 600), broken);
  ASSERT_TRUE(wait(broken));
  EXPECT_FALSE(broken.image);
  EXPECT_EQ(service()->poolCount(), 0u);
  EXPECT_EQ(service()->pendingCount(), 0u);
  // Once the file is whole, the same request renders.
  ClipRecipe recipe;
  recipe.frameCount = 60;
  // Writes over the same path so that URL, time and key stay the same. Had the failure been
  // pooled, or a broken generator kept, the next request could not give frame 5 (tick 100 divided
  // by 20).
  ASSERT_TRUE(MediaFixtures::WriteClip(path, recipe));
  Picture mended;
  ask(path, Time(100, 600), mended);
  ASSERT_TRUE(wait(mended));
  ASSERT_TRUE(mended.image);
  EXPECT_EQ(IndexOfColour(ColourAt(mended.image, 40, 30)), 5);

  // A movie cut short, its index whole: a frame past the cut cannot be made.
  ClipRecipe fastStart;
  fastStart.frameCount = 60;
  // Puts the movie's index ahead of the samples. Keeping the first third of the bytes then leaves
  // a file that opens and reports its full length but lacks its later samples.
  fastStart.optimizeForNetwork = true;
  std::ifstream whole(writeMovie("whole.mp4", fastStart), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  const std::string cut = writeFile("cut.mp4", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 3));
  Picture truncated;
  // Frame 59, the last one, is listed in the index, but its samples lie beyond the cut.
  ask(cut, Time(59 * 20, 600), truncated);
  ASSERT_TRUE(wait(truncated));
  EXPECT_FALSE(truncated.image);
  EXPECT_EQ(service()->pendingCount(), 0u);
  Picture beforeTheCut;
  // Frame 2 lies well before the cut. It is asked of the same URL right after the failure, so that
  // a generator left in a failed state would show up here.
  ask(cut, Time(2 * 20, 600), beforeTheCut);
  ASSERT_TRUE(wait(beforeTheCut));
  ASSERT_TRUE(beforeTheCut.image) << "the generator starts afresh after a failure";
  EXPECT_EQ(IndexOfColour(ColourAt(beforeTheCut.image, 40, 30)), 2);

  // A photo without a stored icon.
  auto photo = library->CreateAsset();
  photo->SetAssetType(LibraryModel::atPhoto);
  photo->SetURL("file:///nowhere/photo.jpg");
  Picture noIcon;
  // Starts as true so that the check for false proves that the service wrote to it.
  bool hasResult = true;
  service()->requestPiconForMedia(photo->GetURL(), photo, Time(), &hasResult, [&noIcon](int32_t, const UI::UIImage& image) {
    ++noIcon.calls;
    noIcon.image = image;
  });
  EXPECT_FALSE(hasResult);
  ASSERT_TRUE(wait(noIcon));
  EXPECT_FALSE(noIcon.image);

  // A movie without sound, then its waveform once more: both end, neither is kept.
  const std::string silent = numberedMovie("silent.mp4", false);
  // The second round would be answered from the pool if the first failure had been stored as a
  // result. Both rounds have to end with one call and null data.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Sound sound = waveform(silent);
    EXPECT_EQ(sound.calls, 1);
    EXPECT_FALSE(sound.data);
  }
  EXPECT_EQ(service()->pendingCount(), 0u);
  // The two are frame 5 of the mended movie and frame 2 of the cut one. The broken file, the
  // truncated frame, the photo and the silent movie add nothing.
  EXPECT_EQ(service()->poolCount(), 2u) << "only the frames that were made";
}

TEST_F(Rendering, AReaderThatFailsIsLoggedAndEndsTheRequest) {
  std::vector<std::string> lines;
  std::mutex mutex;
  // The sink can be called from the thread that renders, so the mutex guards lines both here and
  // where the test reads them.
  PI_SystemLog_SetSink([&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  // A sound whose coded samples are overwritten with noise from half way in.
  ClipRecipe recipe;
  recipe.withVideo = false;
  recipe.frameCount = 300;
  // With the index in front, the second half of the file is sample data. The noise then spoils the
  // sound while the file can still be opened, so the failure comes in the middle of reading.
  recipe.optimizeForNetwork = true;
  std::ifstream in(writeMovie("sound.m4a", recipe), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A linear congruential generator with a fixed seed writes the same noise on each run. The byte
  // is taken from bit 16 upwards because the lowest bits of such a generator repeat after short
  // periods.
  uint32_t noise = 12345;
  for (size_t i = bytes.size() / 2; i < bytes.size(); ++i) {
    noise = noise * 1103515245 + 12345;
    bytes[i] = static_cast<uint8_t>(noise >> 16);
  }
  const std::string broken = writeFile("broken.m4a", bytes);
  const Sound sound = waveform(broken);
  // The sink refers to locals of this test, so it is taken out before they go, and before a
  // failing check could be logged into it.
  PI_SystemLog_SetSink({});
  EXPECT_FALSE(sound.data);
  EXPECT_EQ(service()->pendingCount(), 0u);
  std::lock_guard lock(mutex);
  bool logged = false;
  for (const std::string& line : lines) logged |= line.find("**** Asset reader failure ****: STATUS=3") != std::string::npos;
  EXPECT_TRUE(logged);
}

// --- Waveforms.

struct WaveCase {
  // bytes follows from the length: 60 samples a second with two bytes each, so 10 seconds give
  // 1,200. value is called with the position in the interleaved stream, where in stereo the even
  // positions are left and the odd ones right.
  const char* name;
  int rate, channels;
  double seconds;
  std::function<int16_t(int64_t position)> value;  // over the interleaved stream
  size_t bytes;
  std::vector<std::tuple<int, int, int>> samples;  // sample, negative peak, positive peak
};

class WaveformTest : public RenderingFixture, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveformTest, PeakBytes) {
  const WaveCase& c = GetParam();
  // One value per channel and frame: 44,100 mono values for a second, 88,200 in stereo.
  std::vector<int16_t> values(size_t(c.rate * c.seconds) * size_t(c.channels));
  for (size_t i = 0; i < values.size(); ++i) values[i] = c.value(int64_t(i));
  const Sound sound = waveform(writeFile("sound.wav", WaveBytes(values, c.rate, c.channels)));
  ASSERT_TRUE(sound.data);
  EXPECT_EQ(sound.rate, 60.0);
  EXPECT_EQ(sound.data->size(), c.bytes);
  for (const auto& [sample, negative, positive] : c.samples) {
    // Stops the test before the reads below could run past the end of the bytes.
    ASSERT_LT(size_t(2 * sample + 1), sound.data->size());
    // A sample is a pair of bytes, negative peak first, both as magnitudes. The expected numbers
    // agree with the magnitude divided by 128, rounded down and capped at 255: 16384 gives 128,
    // 8192 gives 64, 32767 gives 255, and -32768 would give 256 and is capped.
    EXPECT_EQ((*sound.data)[2 * sample], negative) << "sample " << sample;
    EXPECT_EQ((*sound.data)[2 * sample + 1], positive) << "sample " << sample;
  }
}

// FullScale changes sign at value 22050, the start of sample 30, so sample 5 is positive and 45
// negative; sample 59, the last, is expected empty although the stream is still at full scale
// there. In ValuesFrom1000To2000 the ramp repeats every 700 values, so the 735 of a sample hold a
// whole one. Values 36 apart miss its top by about 50 at most, and anything from 1920 to 2047
// gives 15.
INSTANTIATE_TEST_SUITE_P(
    Waveforms, WaveformTest,
    ::testing::Values(
        // 735 values a sample, every 36th examined from the start of each (after its first stride):
        // sample 0 reads 0, 36, 72 ... 720, sample 1 starts at 735 + 36.
        WaveCase{"TenSecondsMono44k", 44100, 1, 10,
                 [](int64_t p) -> int16_t {
                   // Position 36 is one stride into sample 0, so it is examined and gives the
                   // positive peak of 255.
                   if (p == 36) return 32767;
                   // Neither may show: 37 falls between two strides, and 735 is the very start of
                   // sample 1, which is skipped.
                   if (p == 37 || p == 735) return -32768;
                   // 735 + 36, the first position that counts for sample 1, gives its negative
                   // peak of 255.
                   if (p == 771) return -32768;
                   return 0;
                 },
                 1200, {{0, 0, 255}, {1, 255, 0}, {2, 0, 0}, {599, 0, 0}}},
        WaveCase{"FullScale", 44100, 1, 1, [](int64_t p) -> int16_t { return p < 22050 ? 32767 : -32768; }, 120,
                 {{5, 0, 255}, {45, 255, 0}, {59, 0, 0}}},
        WaveCase{"ValuesFrom1000To2000", 44100, 1, 1,
                 [](int64_t p) -> int16_t { return int16_t(1000 + (p % 700) * 1000 / 699); },
                 120, {{0, 0, 15}, {30, 0, 15}, {58, 0, 15}}},
        WaveCase{"Silence", 44100, 1, 2, [](int64_t) -> int16_t { return 0; }, 240, {{0, 0, 0}, {60, 0, 0}}},
        // Both channels count: 1,470 values a sample, stride 73; the right channel holds the peak.
        WaveCase{"StereoChannelsTogether", 44100, 2, 1,
                 [](int64_t p) -> int16_t { return p % 2 == 1 ? 16384 : 0; }, 120, {{0, 0, 128}, {30, 0, 128}}},
        // 20 values a sample or fewer: stride 1.
        WaveCase{"FewValuesEachExamined", 1200, 1, 1,
                 [](int64_t p) -> int16_t { return p == 3 ? -16384 : p == 27 ? 8192 : 0; }, 120,
                 {{0, 128, 0}, {1, 0, 64}, {2, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Project pictures.

class ProjectPicture : public RenderingFixture {
 public:
  ProjectPicture() : RenderingFixture(2) {}
  // Asks for the project's picture and waits for it. beforeReturn tells whether the completion ran
  // inside the request call: returnedYet turns true just after that call, so a completion that
  // finds it false came early. The wait keeps the captured locals alive until the answer is in.
  Picture askFor(const TimelinePtr& project, int32_t* returned = nullptr, bool* beforeReturn = nullptr) {
    Picture picture;
    bool returnedYet = false;
    const int32_t id = service()->requestPiconForTimeline(project, [&](int32_t got, const UI::UIImage& image) {
      ++picture.calls;
      picture.id = got;
      picture.image = image;
      if (beforeReturn) *beforeReturn = !returnedYet;
    });
    returnedYet = true;
    if (returned) *returned = id;
    EXPECT_TRUE(wait(picture));
    return picture;
  }
  // The built-in blank clip, known to the project picture by its title. The title is given once
  // the clip is made, so that the model's own handling of the blank clip's length stays out.
  ClipPtr addBlankClip() {
    const AssetPtr asset = addAsset(Foundation::BundleFolder() + "/BlankVideo.mov", LibraryModel::atVideo, "Blank",
                                    LibraryModel::asAppContent);
    const ClipPtr clip = addClip(asset);
    asset->SetTitle("BlankVideo.mov");
    return clip;
  }
};

TEST_F(ProjectPicture, TheMiddleFrameOfTheFirstUsableVideoAtTwiceTheSize) {
  makeProject("Trip");
  const ClipPtr missing = addClip(addAsset(numberedMovie("gone.mp4"), LibraryModel::atVideo));
  // The first clip is a readable movie that is merely flagged as missing, so it is the flag that
  // makes the service pass over it.
  missing->GetMedia(0)->SetMissing(true);
  const AssetPtr video = addAsset(numberedMovie("clip.mp4"), LibraryModel::atVideo);
  const ClipPtr used = addClip(video);
  // The clip uses frames 10 to 50 of its source: the middle is frame 30.
  used->GetMedia(0)->SetStartTime(Time(200, 600));
  used->GetMedia(0)->SetDuration(Time(800, 600));
  int32_t returned = 0;
  const Picture picture = askFor(timeline, &returned);
  ASSERT_TRUE(picture.image);
  EXPECT_EQ(picture.id, returned);
  // At scale 2 a tile's longer side is 120, and a project picture gets twice that.
  EXPECT_EQ(picture.image.PixelWidth(), 240);
  EXPECT_EQ(picture.image.PixelHeight(), 180);
  EXPECT_EQ(IndexOfColour(ColourAt(picture.image, 120, 90)), 30);

  // A tile's frame of the same movie comes from the generator made for the project picture.
  Picture tile;
  ask(folder + "/clip.mp4", Time(100, 600), tile, video);
  ASSERT_TRUE(wait(tile));
  EXPECT_EQ(tile.image.PixelWidth(), 240) << "the cached generator keeps its size";
}

TEST_F(ProjectPicture, TheBlankClipOnlyWhenItIsTheOnlyClip) {
  makeProject("Blank");
  addBlankClip();
  Picture picture = askFor(timeline);
  ASSERT_TRUE(picture.image);
  // The blank movie is black, which tells it from the numbered colours and from a missing picture.
  EXPECT_TRUE(MediaFixtures::Near(ColourAt(picture.image, 20, 20), MediaFixtures::Colour{0, 0, 0}, 8));

  addClip(addAsset(numberedMovie("clip.mp4"), LibraryModel::atVideo));
  picture = askFor(timeline);
  ASSERT_TRUE(picture.image);
  // The added clip is used whole, so its middle is tick 600 of 1,200, again frame 30.
  EXPECT_EQ(IndexOfColour(ColourAt(picture.image, 120, 90)), 30) << "the blank clip is skipped";
}

TEST_F(ProjectPicture, AnUnrenderedTitleGivesItsStoredIconAfterTheCallReturns) {
  makeProject("Title");
  const std::string scene = "<?xml version=\"1.0\"?><rezDocument version=\"1.2\"/>";
  const AssetPtr title =
      addAsset(writeFile("Opening.ixl", std::vector<uint8_t>(scene.begin(), scene.end())), LibraryModel::atTitle, "Opening");
  const std::vector<uint8_t> icon = PictureBytes(32, 18, Graphics::Color{1, 0, 0, 1});
  title->SetIcon(int32_t(icon.size()), icon.data());
  // The title gets its place and a length of 2,400 ticks, 4 seconds, explicitly.
  addClip(title, TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600));
  int32_t returned = 0;
  // Starts as true, so the check below passes only if the completion ran and found the call
  // already returned.
  bool beforeReturn = true;
  const Picture picture = askFor(timeline, &returned, &beforeReturn);
  EXPECT_FALSE(beforeReturn);
  EXPECT_EQ(picture.id, returned);
  ASSERT_TRUE(picture.image);
  // The stored icon comes back at its own 32 by 18, without being scaled to the project picture's
  // size.
  EXPECT_EQ(picture.image.PixelWidth(), 32);
  EXPECT_TRUE(MediaFixtures::Near(ColourAt(picture.image, 5, 5), MediaFixtures::Colour{0, 0, 255}, 4));
}

TEST_F(ProjectPicture, RenderedPhotosAskForTheFirstMovieAtTimeZero) {
  makeProject("Photos");
  std::string firstMovie;
  for (const char* name : {"a.png", "b.png"}) {
    const bool first = firstMovie.empty();
    const AssetPtr photo = addAsset(writeFile(name, PictureBytes(40, 30, Graphics::Color{0, 1, 0, 1})),
                                    LibraryModel::atPhoto);
    // Three colours tell the sources apart: the photo files are green, the first icon is red and
    // the second blue.
    const std::vector<uint8_t> icon = PictureBytes(16, 12, first ? Graphics::Color{1, 0, 0, 1} : Graphics::Color{0, 0, 1, 1});
    photo->SetIcon(int32_t(icon.size()), icon.data());
    const ClipPtr clip = addClip(photo, TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600));
    // The rendered movie is set on the concrete Media class, so the clip's media is cast to it
    // first. The assertion guards the call that follows.
    auto* media = dynamic_cast<TimelineModel::Media*>(clip->GetMedia(0).get());
    ASSERT_TRUE(media);
    const std::string movie = PI_Paths_FileURLForPath(numberedMovie(std::string(name) + ".mp4"));
    media->SetRenderedURL(movie, false);
    ASSERT_TRUE(clip->HasRenderedURL());
    if (first) firstMovie = movie;
  }
  const Picture picture = askFor(timeline);
  // Asked under the first movie at time 0; a photo's picture is its stored icon.
  EXPECT_TRUE(service()->isPooled(Story::PiconRequest::KeyFor(firstMovie, Story::prPhotoIcon, AV::Time(0, 600))));
  ASSERT_TRUE(picture.image);
  // This is the first icon's red: Colour lists its channels in the opposite order to
  // Graphics::Color, so {1, 0, 0, 1} is seen as {0, 0, 255}.
  EXPECT_TRUE(MediaFixtures::Near(ColourAt(picture.image, 8, 6), MediaFixtures::Colour{0, 0, 255}, 4));
}

TEST_F(ProjectPicture, NothingUsableGivesTheBlankIcon) {
  const UI::UIImage blank = Shell::KivImage::imageNamed("BlankVideoIcon");
  ASSERT_TRUE(blank) << "the bundle's blank icon";
  makeProject("Nothing");
  // Neither clip can supply a picture: the photo has no rendered movie and the video is flagged as
  // missing.
  addClip(addAsset(writeFile("still.png", PictureBytes(40, 30, Graphics::Color{0, 1, 0, 1})), LibraryModel::atPhoto),
          TimelineModel::ttPrimaryVideo, Time(), Time(2400, 600));
  const ClipPtr missing = addClip(addAsset(numberedMovie("gone.mp4"), LibraryModel::atVideo));
  missing->GetMedia(0)->SetMissing(true);
  Picture picture = askFor(timeline);
  // The blank icon is recognised by its size, compared with the image loaded straight from the
  // bundle.
  EXPECT_EQ(picture.image.PixelWidth(), blank.PixelWidth());
  EXPECT_EQ(picture.image.PixelHeight(), blank.PixelHeight());

  makeProject("Empty");
  picture = askFor(timeline);
  EXPECT_EQ(picture.image.PixelWidth(), blank.PixelWidth());
  // A null project is a valid request and ends in the same blank icon as an empty one.
  picture = askFor(nullptr);
  EXPECT_EQ(picture.image.PixelWidth(), blank.PixelWidth());
}

}  // namespace
}  // namespace StoryTest
