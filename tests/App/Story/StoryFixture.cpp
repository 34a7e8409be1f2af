// The story area's test fixture.
#include "tests/App/Story/StoryFixture.h"

#include <filesystem>
#include <fstream>

#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/RenderPipeline/IRender.h"
#include "Components/ObjectModels/TimelineModel/OpenMode.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Folders.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Support/TestHome.h"

namespace StoryTest {
namespace {

namespace fs = std::filesystem;

// Stored-path roots follow each case's own home.
const TestSupport::ResetBeforeEachTest resetPaths(PI_Paths_ResetForTesting);

}  // namespace

// Builds a 16-bit PCM wave file in memory. `values` holds the samples of all channels interleaved,
// so its size should be a multiple of `channels`. 100 values give 200 data bytes, a RIFF size of
// 236 and a file of 244 bytes.
std::vector<uint8_t> WaveBytes(const std::vector<int16_t>& values, int sampleRate, int channels) {
  const uint32_t data = uint32_t(values.size() * 2);
  std::vector<uint8_t> bytes;
  // The format is little-endian, so the low byte goes first whatever the host's own byte order.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    bytes.push_back(v & 0xFF);
    bytes.push_back(v >> 8);
  };
  auto text = [&](const char* t) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i]));
  };
  text("RIFF");
  // The RIFF size leaves out its own 8-byte chunk header: 4 for "WAVE", 24 for the format chunk
  // and 8 for the data header make 36.
  put32(36 + data);
  text("WAVE");
  text("fmt ");
  put32(16);
  put16(1);
  put16(uint16_t(channels));
  put32(uint32_t(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
  put32(uint32_t(sampleRate * channels * 2));
  put16(uint16_t(channels * 2));
  put16(16);
  text("data");
  put32(data);
  // The cast keeps the two's complement bits, so -1 is written as FF FF.
  for (int16_t v : values) put16(static_cast<uint16_t>(v));
  return bytes;
}

// Red is the lowest byte. Alpha is dropped and not divided out, so a translucent pixel gives its
// premultiplied components.
MediaFixtures::Colour ColourAt(const Graphics::Image& image, int x, int y) {
  const uint32_t pixel = image.PixelAt(x, y);
  return MediaFixtures::Colour{int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
}

std::vector<uint8_t> PictureBytes(int width, int height, const Graphics::Color& color) {
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{double(width), double(height)});
  context.SetFillColor(color);
  context.FillRect(Graphics::Rect(0, 0, width, height));
  return Graphics::EncodePNG(context.MakeImage());
}

// Style, globals and library are shared by the whole process, so each is reset or reopened before
// the case uses it. A given maker is installed before globals() is called at the end; an empty one
// leaves the factory as it was.
StoryFixture::StoryFixture(double scale, ServiceMaker maker, Foundation::UserInterfaceIdiom idiom, bool portrait) {
  Shell::KivStyle::resetForTesting();
  Shell::KivGlobals::resetForTesting();
  harness = std::make_unique<UI::TestHarness>(UI::TestHarness::Profile(idiom, portrait, scale));
  Wiring::RegisterStartHooks();
  Wiring::RegisterScenes();
  if (maker) Shell::SetPiconWaveformManagerFactory(std::move(maker));
  library = LibraryModel::AssetLibrary::Shared();
  library->CloseLibrary();
  EXPECT_TRUE(library->OpenLibrary(true));
  // The manager lists this case's own "Projects" folder.
  auto manager = TimelineModel::GetTimelineManager();
  manager->Refresh();
  // The second refresh makes the manager's list match the emptied folder.
  manager->DeleteAllTimelines();
  manager->Refresh();
  folder = TestSupport::MakeTempFolder("story-media");
  globals();
}

// Takes things down in order: background work ends first, then the timeline and globals go, then
// the main loop runs what they left behind. Only after that are the factory, style, scenes and
// library reset, and the harness goes last. The exists() check keeps the teardown from creating a
// globals object merely to destroy it.
StoryFixture::~StoryFixture() {
  if (Shell::KivGlobals::exists()) {
    // An empty block run with Sync on a serial queue returns once everything queued before it has
    // ended.
    if (auto real = service()) real->getPWQueue().Sync([] {});
    // The scene pictures asked of the offline renderer end within the case.
    if (auto render = globals().getRMRender()) {
      EXPECT_TRUE(render->WaitForCompletion());
    }
  }
  harness->runUntilIdle();
  // The service goes with the globals object; what it still posts runs now.
  timeline.reset();
  Shell::KivGlobals::resetForTesting();
  Dispatch::RunLoop::Main().RunUntilIdle();
  Shell::SetPiconWaveformManagerFactory({});
  Shell::KivStyle::resetForTesting();
  Shell::SceneRegistry::resetForTesting();
  library->CloseLibrary();
  harness.reset();
}

// Gives null when the case installed a service of another class, so callers test the result before
// they use it.
std::shared_ptr<Story::PiconWaveformManager> StoryFixture::service() const {
  return std::dynamic_pointer_cast<Story::PiconWaveformManager>(globals().piconWaveformManager());
}

testing::AssertionResult StoryFixture::waitUntil(const std::function<bool()>& done, double seconds) {
  return AppTest::PumpUntil(done, {}, seconds);
}

// The queue is drained first and the main queue second, so that results the worker posts to the
// main queue are delivered too. Work which those deliveries queue anew is not waited for.
void StoryFixture::drainService() {
  if (auto real = service()) real->getPWQueue().Sync([] {});
  runUntilIdle();
}

// Runs to idle first, so that pending layout and drawing are in the snapshot.
testing::AssertionResult StoryFixture::matchesGolden(UI::UIView& view, const std::string& name) {
  runUntilIdle();
  return AppTest::MatchesGolden(harness->snapshot(view), std::string(TARNWICK_STORY_GOLDEN_DIR) + "/" + name);
}

std::string StoryFixture::writeMovie(const std::string& name, const MediaFixtures::ClipRecipe& recipe) {
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(MediaFixtures::WriteClip(path, recipe)) << path;
  return path;
}

// Replaces a file of the same name. The stream closes as the function returns, so the bytes are
// written out before the caller gets the path.
std::string StoryFixture::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Returns the asset the library finds under the URL, which need not be the object made here. If
// the lookup fails, the case is marked failed and the new asset is returned, so callers need not
// test for null. An empty title becomes the file name, "a.mov" for "/media/a.mov".
AssetPtr StoryFixture::addAsset(const std::string& path, LibraryModel::AssetType type, const std::string& title,
                                LibraryModel::AssetSource source) {
  AssetPtr asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(path));
  asset->SetAssetType(type);
  asset->SetAssetSource(source);
  asset->SetTitle(title.empty() ? fs::path(path).filename().string() : title);
  EXPECT_TRUE(library->AddAsset(asset)) << path;
  AssetPtr stored = library->GetAssetForURL(asset->GetURL());
  EXPECT_TRUE(stored) << path;
  return stored ? stored : asset;
}

// `file` is a path below the content folder, such as "Folder/scene", and the part before the first
// slash is the folder to enumerate. The whole folder is read, and only when the URL is not in the
// library yet, so a second scene from it is normally found at once.
AssetPtr StoryFixture::bundleScene(const std::string& file, LibraryModel::AssetType type) {
  const std::string content = Foundation::BundleContentFolder();
  const std::string folder = file.substr(0, file.find('/'));
  const std::string url = PI_Paths_FileURLForPath(content + "/" + file);
  if (!library->GetAssetForURL(url)) {
    const auto reader = REZAdapter::CreateREZInstance();
    reader->Initialize("instanceInternal", 0);
    PI_Library_EnumerateContentTitleFolder(*library, *reader, content + "/" + folder, type, folder);
    reader->Shutdown();
  }
  AssetPtr asset = library->GetAssetForURL(url);
  EXPECT_TRUE(asset) << file;
  return asset;
}

// The globals object gets the project only when there is one. On failure the expectation fails and
// null is returned.
TimelinePtr StoryFixture::makeProject(const std::string& name, TimelineModel::Timecode mode) {
  const auto manager = TimelineModel::GetTimelineManager();
  timeline = manager->CreateTimeline(name, mode);
  if (!timeline) {
    // Nothing can be made in a Documents folder that cannot be written (the child of a case on a
    // read-only folder): the project is the one of that name that the case's parent made.
    manager->Refresh();
    // A negative index means that no project has that name.
    const int32_t index = manager->GetTimelineIndexForName(name);
    if (index >= 0) timeline = manager->OpenTimeline(index, TimelineModel::omEdit);
  }
  EXPECT_TRUE(timeline);
  if (timeline) globals().setTimeline(timeline);
  return timeline;
}

// `start` counts only on tracks other than the primary one, where clips are inserted by time. A
// duration of zero or less leaves the length to CreateClip. Each failed step marks the case
// failed, and a null clip is returned if there is no project, track or clip; a refused insertion
// still returns the clip.
ClipPtr StoryFixture::addClip(const AssetPtr& asset, TimelineModel::TrackType trackType, TimelineModel::Time start,
                              TimelineModel::Time duration) {
  if (!timeline) return nullptr;
  const auto track = timeline->GetTrackOfType(trackType, 0);
  EXPECT_TRUE(track);
  if (!track) return nullptr;
  ClipPtr clip = duration.value > 0 ? track->CreateClipWithDuration(asset, duration) : track->CreateClip(asset);
  EXPECT_TRUE(clip);
  if (!clip) return nullptr;
  const bool inserted = trackType == TimelineModel::ttPrimaryVideo ? track->InsertClip(clip, nullptr)
                                                                    : track->InsertClipAtTime(clip, start);
  EXPECT_TRUE(inserted);
  return clip;
}

}  // namespace StoryTest
