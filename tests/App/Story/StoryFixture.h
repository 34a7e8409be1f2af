// The story area under test: a headless screen of a chosen scale, a fresh globals object with the
// thumbnail service its maker makes, the start hooks, an empty media library and projects, and
// media files made in the case's own home.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/KivGlobals.h"
#include "App/Story/PiconWaveformManager.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/UI/TestHarness.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/Host/AV/MediaFixtures.h"

namespace StoryTest {

using AssetPtr = std::shared_ptr<LibraryModel::IAsset>;
using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
using TimelinePtr = std::shared_ptr<TimelineModel::ITimeline>;
using ServiceMaker = std::function<std::shared_ptr<Shell::IPiconWaveformManager>()>;

// 16-bit PCM in a WAV file: `values` interleaved over `channels`.
std::vector<uint8_t> WaveBytes(const std::vector<int16_t>& values, int sampleRate, int channels);
// A picture's pixel as a fixture colour.
MediaFixtures::Colour ColourAt(const Graphics::Image& image, int x, int y);
// A small PNG of one colour.
std::vector<uint8_t> PictureBytes(int width, int height, const Graphics::Color& color);

class StoryFixture : public ::testing::Test {
 public:
  // No maker: the real service.
  explicit StoryFixture(double scale = 1, ServiceMaker maker = {},
                        Foundation::UserInterfaceIdiom idiom = Foundation::UserInterfaceIdiom::Tablet,
                        bool portrait = false);
  ~StoryFixture() override;

  Shell::KivGlobals& globals() const { return Shell::KivGlobals::sharedGlobals(); }
  // The real service, when the globals object holds one.
  std::shared_ptr<Story::PiconWaveformManager> service() const;
  void runUntilIdle() { harness->runUntilIdle(); }
  // Turns the main queue until `done` (at most `seconds` of real time): for the work of the
  // service's queue and the frame generator's thread.
  testing::AssertionResult waitUntil(const std::function<bool()>& done, double seconds = AppTest::kHungWaitSeconds);
  // Waits until the service's queue has run what was queued so far, then runs the main queue.
  void drainService();
  // The shown view's snapshot against the story's golden PNG `name`.
  testing::AssertionResult matchesGolden(UI::UIView& view, const std::string& name);

  // --- Media in this case's folder.
  std::string writeMovie(const std::string& name, const MediaFixtures::ClipRecipe& recipe);
  std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
  // An asset of the library for the file, stored (it has an id).
  AssetPtr addAsset(const std::string& path, LibraryModel::AssetType type, const std::string& title = {},
                    LibraryModel::AssetSource source = LibraryModel::asUserFile);
  // The bundle's own asset of the scene file (below "Content"), as the library's enumeration of
  // the bundle makes it: its inputs are the scene's drop zones.
  AssetPtr bundleScene(const std::string& file, LibraryModel::AssetType type);

  // --- Projects. The new project becomes the globals object's timeline; where none can be made (the
  // child of a case on a read-only folder), the project of that name that the parent made.
  TimelinePtr makeProject(const std::string& name, TimelineModel::Timecode mode = TimelineModel::tc30);
  // A clip for the asset at the end of the primary video track, or at `start` on a track of
  // another type.
  // A duration of 0: the clip's own.
  ClipPtr addClip(const AssetPtr& asset, TimelineModel::TrackType track = TimelineModel::ttPrimaryVideo,
                  TimelineModel::Time start = TimelineModel::Time(), TimelineModel::Time duration = TimelineModel::Time());

  std::unique_ptr<UI::TestHarness> harness;
  std::shared_ptr<LibraryModel::AssetLibrary> library;
  TimelinePtr timeline;
  std::string folder;
};

}  // namespace StoryTest
