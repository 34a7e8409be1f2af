// The preview player on real media made at test time, the platform's playback entries and the
// real render model, headless: a three-clip project plays and its exact seeks show the asked
// frame; a title is drawn live in the render view; a project just imported from an archive opens
// on its title; a truncated movie fails cleanly.
#include <filesystem>
#include <mutex>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"

#include "Components/ObjectModels/MediaFacts/MediaFill.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Components/REZEngine/REZAdapter/TitleSceneReader.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Support/PumpUntil.h"
#include "tests/App/Support/SettlePlayer.h"
#include "tests/App/Support/ShellReset.h"
#include "tests/App/Editor/PlayerFixture.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/App/Support/Golden.h"
#include "tests/Support/TestHome.h"

namespace EditorTest {
namespace {

using namespace Editor;
using namespace MediaFixtures;

class RealMediaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  }
  void SetUp() override {
    AppTest::ResetShell();
    harness = std::make_unique<UI::TestHarness>();
    // What the app registers at start for media and titles.
    PI_Media_RegisterFillHook();
    TimelineModel::SetTitleSceneReaderHook(REZAdapter::CreateTitleSceneReader);
    folder = TestSupport::MakeTempFolder("media");
  }
  void TearDown() override {
    if (controller) {
      controller->view()->removeFromSuperview();
      controller.reset();
    }
    Dispatch::RunLoop::Main().RunUntilIdle();
    TimelineModel::SetFillMediaHook({});
    TimelineModel::SetTitleSceneReaderHook({});
    AppTest::ResetShell();
  }
  Shell::KivGlobals& globals() { return Shell::KivGlobals::sharedGlobals(); }

  void MakeController() {
    controller = std::make_shared<PlayerController>(delegate, true);
    controller->view()->setFrame(UI::Rect(0, 0, 320, 180));
    controller->viewWillLayoutSubviews();
  }
  void Settle() {
    AppTest::SettlePlayer(*controller);
    harness->runUntilIdle();
  }
  // Until the state is one of the idle ones with an item in place (or failed).
  void WaitUntilIdleWithItem() {
    ASSERT_TRUE(AppTest::PumpUntil([&] {
      return controller->playerItem() && controller->playerItem()->Status() != AV::PlayerItemStatus::Unknown &&
             controller->playerState() == PlayerStateIdle;
    }));
    Settle();
  }
  void WaitForSeeks() {
    ASSERT_TRUE(AppTest::PumpUntil([&] {
      return !controller->isSeeking() &&
             (!controller->isObserveSeeking() || controller->followSeekCount() == controller->followSeekStartCount());
    }));
    harness->advance(0.05);
    Settle();
  }
  // The frame index whose colour the picture shows at the point (-1 for none).
  int IndexAt(UI::UIView& view, int x, int y) {
    const Graphics::Image image = harness->snapshot(view);
    if (!image) {
      ADD_FAILURE() << "the snapshot is empty: nothing was drawn";
      return -1;
    }
    const uint8_t* p = image.Data() + y * image.Stride() + x * 4;
    return IndexOfColour(Colour{p[0], p[1], p[2]});
  }
  // The pixels brighter than near black: a title's letters on its black ground.
  static int LitPixels(const Graphics::Image& image) {
    int lit = 0;
    for (int y = 0; y < image.PixelHeight(); ++y)
      for (int x = 0; x < image.PixelWidth(); ++x) lit += (image.PixelAt(x, y) & 0xFFFFFF) > 0x202020;
    return lit;
  }
  std::shared_ptr<LibraryModel::Asset> Movie(const std::string& path, double seconds) {
    return MakeAsset(LibraryModel::atVideo, PI_Paths_FileURLForPath(path), seconds);
  }

  std::unique_ptr<UI::TestHarness> harness;
  std::string folder;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<PlayerController> controller;
};

TEST_F(RealMediaTest, AThreeClipProjectPlaysAndItsSeeksShowTheAskedFrame) {
  // One movie of 60 frames, each of its own colour, with a tone; three clips of 20 frames from
  // it, one after the other: the project's frame n shows the movie's frame n.
  ClipRecipe recipe;
  recipe.frameCount = 60;
  ASSERT_TRUE(WriteClip(folder + "/frames.mp4", recipe));
  auto timeline = globals().timeline();
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  for (int k = 0; k < 3; ++k) {
    auto clip = track->CreateClip(Movie(folder + "/frames.mp4", 2.0));
    ASSERT_NE(clip, nullptr);
    clip->SetMediaStartAndDuration(Time(k * 400, 600), Time(400, 600));
    ASSERT_TRUE(track->InsertClip(clip, nullptr));
  }
  timeline->SetDuration(track->GetDuration());
  ASSERT_EQ(timeline->GetDuration(), Time(1200, 600));

  MakeController();
  harness->window()->addSubview(controller->view());
  WaitUntilIdleWithItem();
  WaitForSeeks();
  ASSERT_EQ(controller->playerItem()->Status(), AV::PlayerItemStatus::ReadyToPlay);
  EXPECT_FALSE(controller->playerItem()->GetComposition()->TracksWithMediaType(AV::MediaType::Audio).empty())
      << "with the movie's sound";
  EXPECT_EQ(controller->viewType(), PlayerViewMovie);
  EXPECT_EQ(IndexAt(*controller->playerView(), 160, 90), 0);

  for (int frame : {5, 27, 44, 59, 20, 39}) {
    SCOPED_TRACE(frame);
    controller->seek(Time(frame * 20, 600), false, false);
    WaitForSeeks();
    EXPECT_EQ(IndexAt(*controller->playerView(), 160, 90), frame);
  }
  // The playhead of the app moves the player there too.
  globals().setCurrentTime(Time(33 * 20, 600), nullptr);
  Settle();
  WaitForSeeks();
  EXPECT_EQ(IndexAt(*controller->playerView(), 160, 90), 33);

  // It plays: the current time moves frame by frame.
  controller->seek(Time(0, 600), false, false);
  WaitForSeeks();
  controller->play();
  for (int step = 0; step < 30; ++step) {
    harness->advance(1.0 / 60);
    Settle();
  }
  controller->pause();
  Settle();
  EXPECT_NEAR(double(globals().currentTime().value), 300, 20);
  EXPECT_EQ(globals().currentTime().value % 20, 0);
}

TEST_F(RealMediaTest, ATruncatedMovieFailsCleanly) {
  ClipRecipe recipe;
  ASSERT_TRUE(WriteClip(folder + "/whole.mp4", recipe));
  std::filesystem::copy_file(folder + "/whole.mp4", folder + "/cut.mp4");
  std::filesystem::resize_file(folder + "/cut.mp4", std::filesystem::file_size(folder + "/cut.mp4") / 2);
  std::vector<std::string> lines;
  std::mutex mutex;
  PI_SystemLog_SetSink([&](std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.emplace_back(line);
  });
  MakeController();
  globals().setSelectedAsset(Movie(folder + "/cut.mp4", 1.0));
  controller->switchToAsset();
  Settle();
  EXPECT_TRUE(AppTest::PumpUntil([&] {
    return controller->playerItem() && controller->playerItem()->Status() == AV::PlayerItemStatus::Failed &&
           controller->playerState() == PlayerStateIdle;
  }));
  PI_SystemLog_SetSink(nullptr);
  EXPECT_FALSE(globals().isComposing);
  EXPECT_FALSE(controller->activityIndicator()->isAnimating());
  bool logged = false;
  for (const std::string& line : lines) logged |= line.find("AVPlayerStatus failed, error=") != std::string::npos;
  EXPECT_TRUE(logged);
  controller->play();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle) << "nothing to play";
  // The whole movie plays afterwards.
  globals().setSelectedAsset(Movie(folder + "/whole.mp4", 1.0));
  controller->switchToAsset();
  Settle();
  WaitUntilIdleWithItem();
  EXPECT_EQ(controller->playerItem()->Status(), AV::PlayerItemStatus::ReadyToPlay);
}

TEST_F(RealMediaTest, ATitleIsDrawnLiveInTheRenderView) {
  const std::string path = Foundation::BundleContentFolder() + "/Titles/Standard Titles/01 - Centered.ixl";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  auto title = MakeAsset(LibraryModel::atTitle, PI_Paths_FileURLForPath(path), 4.0);
  auto track = globals().timeline()->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto clip = track->CreateClip(title);
  ASSERT_NE(clip, nullptr);
  ASSERT_FALSE(clip->GetIMGXML().empty());

  MakeController();
  ASSERT_TRUE(globals().getRMPlayer()->IsInitialized()) << "on the render view's layer";
  harness->window()->addSubview(controller->view());
  controller->viewWillLayoutSubviews();
  Settle();
  controller->switchToMedia(clip->GetMedia(0), 1.0);
  Settle();
  WaitUntilIdleWithItem();
  ASSERT_EQ(controller->viewType(), PlayerViewRender);
  // The middle of the title, where its text stands still.
  controller->seek(Time(1200, 600), false, false);
  WaitForSeeks();
  auto& view = *controller->compView();
  ASSERT_TRUE(AppTest::PumpUntil([&] { return !view.isHidden() && view.shownFrameCount() > 0; }));
  globals().getRMPlayer()->WaitForSceneReady();
  // The render-model player's busy indicator goes once its pass has ended.
  ASSERT_TRUE(AppTest::PumpUntil([&] { return !controller->activityIndicator()->isAnimating(); }));
  Settle();
  const Graphics::Image image = harness->snapshot(*controller->view());
  ASSERT_TRUE(image);
  // Something other than black is drawn: the title's letters.
  EXPECT_GT(LitPixels(image), 50);
  EXPECT_TRUE(AppTest::MatchesGolden(image, TARNWICK_EDITOR_GOLDEN_DIR "/title-in-render-view.png"));
}

// A project taken in from an archive opens on its title. Right after the import, the title's
// first frame is drawn while the playback item still loads (the new media make the item the
// slower one); the item is held here until that frame is there, as it comes then.
TEST_F(RealMediaTest, AProjectJustImportedFromAnArchiveOpensOnItsTitle) {
  Wiring::RegisterStartHooks();
  auto library = LibraryModel::AssetLibrary::Shared();
  library->CloseLibrary();
  ASSERT_TRUE(library->OpenLibrary(true));
  auto manager = TimelineModel::GetTimelineManager();
  manager->DeleteAllTimelines();
  manager->Refresh();

  // "Opening": a title of four seconds, packed into an archive and taken in as "Opening 1".
  const std::string path = Foundation::BundleContentFolder() + "/Titles/Standard Titles/01 - Centered.ixl";
  auto made = manager->CreateTimeline("Opening", TimelineModel::tc30);
  ASSERT_TRUE(made);
  auto track = made->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  auto clip = track->CreateClip(MakeAsset(LibraryModel::atTitle, PI_Paths_FileURLForPath(path), 4.0));
  ASSERT_TRUE(clip && track->InsertClip(clip, nullptr));
  made->SetDuration(track->GetDuration());
  const std::string archive = folder + "/Opening.rado";
  auto run = [](const std::shared_ptr<Archive::ArchiveEngine>& engine, std::optional<bool>& ok) {
    engine->processArchive();
    ASSERT_TRUE(AppTest::PumpUntil([&] { return ok.has_value(); }));
    Archive::ArchiveEngine::getQueue().Sync([] {});
    Dispatch::RunLoop::Main().RunUntilIdle();
  };
  std::optional<bool> exported, imported;
  run(Archive::ArchiveEngine::exportArchiveWithFormat(
          Archive::kFormatTWiOS, made, archive, [](int32_t, const std::string&, float) {},
          [&](const Archive::ArchiveResult& error) { exported = !error; }),
      exported);
  ASSERT_TRUE(exported.value_or(false));
  auto engine = Archive::ArchiveEngine::importArchiveWithFilePath(
      archive, [](int32_t, const std::string&, float) {}, [&](const Archive::ArchiveResult& error) { imported = !error; });
  run(engine, imported);
  ASSERT_TRUE(imported.value_or(false));
  ASSERT_EQ(engine->importProjectName(), "Opening 1");
  manager->Refresh();
  auto timeline = manager->OpenTimeline(manager->GetTimelineIndexForName("Opening 1"), 2);
  ASSERT_TRUE(timeline);
  ASSERT_TRUE(timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->GetClip(0)->IsREZScene());
  globals().setTimeline(timeline);
  globals().setCurrentTime(Time(0, 600), nullptr);

  // The platform's entries, with the playback composition held back.
  Editor::PlaybackEntries entries = Editor::PlaybackEntries::Platform();
  std::function<void()> held;
  const auto build = entries.createComposition;
  entries.createComposition = [&held, build](const std::shared_ptr<TimelineModel::ITimeline>& timeline, Time start,
                                             Time duration, bool mute, PI_PlaybackCompletion completion) {
    held = [=] { build(timeline, start, duration, mute, completion); };
  };
  Editor::SetPlaybackEntries(entries);

  MakeController();
  harness->window()->addSubview(controller->view());
  controller->viewWillLayoutSubviews();
  Settle();
  auto player = globals().getRMPlayer();
  ASSERT_TRUE(player->IsInitialized());
  // The title's first frame is drawn while the item loads.
  ASSERT_TRUE(AppTest::PumpUntil([&] {
    return held && player->GetProcessState() == RenderModel::psNotRunning && player->IsSceneReady() &&
           player->GetLoadedClip();
  }));
  Settle();
  EXPECT_EQ(controller->playerState(), PlayerStateLoading);
  EXPECT_TRUE(controller->compView()->isHidden());

  held();
  WaitUntilIdleWithItem();
  WaitForSeeks();
  ASSERT_TRUE(AppTest::PumpUntil([&] { return player->GetProcessState() == RenderModel::psNotRunning; }));
  Settle();
  Editor::SetPlaybackEntries(std::nullopt);
  EXPECT_EQ(controller->viewType(), PlayerViewRender);
  ASSERT_FALSE(controller->compView()->isHidden()) << "the placeholder of the title's blank stretch shows";
  const Graphics::Image image = harness->snapshot(*controller->view());
  ASSERT_TRUE(image);
  EXPECT_GT(LitPixels(image), 50) << "the title's letters";
  EXPECT_TRUE(AppTest::MatchesGolden(image, TARNWICK_EDITOR_GOLDEN_DIR "/imported-title-at-start.png"));
}

}  // namespace
}  // namespace EditorTest
