// The start wiring: every upward hook and every factory and presenter between the screens is set
// after it, and a hook called while unset is logged at error level instead of failing silently.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/SettingsPresenter.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Components/ObjectModels/TimelineModel/TimelineHooks.h"
#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Log/PI_UnsetHook.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using LibraryModel::AssetLibrary;

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A bundle of our own, before any stored-path call fixes the "?{app}" root.
    std::string bundle = TestSupport::MakeTempFolder("bundle") + "/Tarnwick.app";
    fs::create_directories(bundle + "/Content");
    setenv("TARNWICK_BUNDLE", bundle.c_str(), 1);
    UnsetEveryHook();
    PI_Log_ResetUnsetHooksForTesting();
    PI_SystemLog_SetSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.emplace_back(line);
    });
    library_ = AssetLibrary::Shared();
    ASSERT_TRUE(library_->OpenLibrary(false));
  }
  void TearDown() override {
    library_->CloseLibrary();
    UnsetEveryHook();
    PI_SystemLog_SetSink({});
  }

  static void UnsetEveryHook() {
    TimelineModel::SetFillMediaHook({});
    TimelineModel::SetAssetLibraryAccess(nullptr);
    TimelineModel::SetTitleSceneReaderHook({});
    PI_Paths_SetLibraryHooks({});
    PI_Media_SetPhotoLibraryImageSource(nullptr);
    PI_Media_SetPhotoLibraryFileSource(nullptr);
    AssetLibrary::Shared()->SetEnumerationHooks({});
  }

  // The error lines that name an unset hook containing `name`.
  int UnsetReports(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) {
      n += line.find(",LOG_ERROR] ") != std::string::npos && line.find("called while unset") != std::string::npos &&
           line.find(name) != std::string::npos;
    }
    return n;
  }

  // The error lines that contain `text`.
  int ErrorLines(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_)
      n += line.find(",LOG_ERROR] ") != std::string::npos && line.find(text) != std::string::npos;
    return n;
  }

  // Calls through every hook once: the fill hook, the asset library access, the title scene
  // reader, the path hooks (a project's imported clip, which the library knows, is deleted) and
  // the photo library's pictures. True when the library no longer has the clip.
  bool CallEveryHook() {
    auto photo = std::make_shared<LibraryModel::Asset>();
    photo->SetAssetType(LibraryModel::atPhoto);
    photo->SetURL("file:///photo.jpg");
    TimelineModel::Media media(photo, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
    filled_ = TimelineModel::FillMediaFromDevice(media, TimelineModel::Timecode(3));
    access_ = TimelineModel::GetAssetLibraryAccess() != nullptr;
    reader_ = TimelineModel::GetTitleSceneReader() != nullptr;

    const std::string folder = Foundation::DocumentsFolder() + "/UserVideos/Imported/Trip";
    fs::create_directories(folder);
    std::ofstream(folder + "/clip.mov") << "x";
    const std::string url = PI_Paths_FileURLForPath(folder + "/clip.mov");
    if (!library_->HasAssetForURL(url)) {
      std::shared_ptr<LibraryModel::IAsset> clip = library_->CreateAsset();
      clip->SetURL(url);
      clip->SetAssetType(LibraryModel::atVideo);
      EXPECT_TRUE(library_->AddAsset(clip));
    }
    EXPECT_TRUE(PI_Paths_DeleteProjectFiles("Trip", true));

    auto delivered = std::make_shared<int>(0);
    PI_Media_LoadImage(
        std::make_shared<TimelineModel::Media>(PhotoIDAsset(), std::weak_ptr<TimelineModel::TimelineArchive>(), false),
        [delivered](const auto&, const Graphics::Image&) { ++*delivered; });
    PI_Media_GetQueue()->Sync([] {});
    EXPECT_EQ(*delivered, 1);
    return !library_->HasAssetForURL(url);
  }

  static std::shared_ptr<LibraryModel::Asset> PhotoIDAsset() {
    auto asset = std::make_shared<LibraryModel::Asset>();
    asset->SetAssetType(LibraryModel::atPhoto);
    asset->SetURL("photoid:///ABC-1");
    return asset;
  }

  std::shared_ptr<AssetLibrary> library_;
  bool filled_ = false;
  bool access_ = false;
  bool reader_ = false;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(WiringTest, UnsetHooksAreLoggedOnceEach) {
  EXPECT_FALSE(CallEveryHook()) << "no path hook removed the clip's asset";
  EXPECT_FALSE(CallEveryHook());
  EXPECT_FALSE(filled_);
  EXPECT_FALSE(access_);
  EXPECT_FALSE(reader_);
  for (const char* hook : {"fill media hook", "asset library access", "title scene reader hook",
                           "removeAssetForURL", "reloadCategoriesAndGroups", "photo library"}) {
    EXPECT_EQ(UnsetReports(hook), 1) << hook;
  }
}

TEST_F(WiringTest, StartWiringSetsEveryHookItHasAProviderFor) {
  Wiring::RegisterStartHooks();
  Wiring::RegisterStartHooks();  // a second call changes nothing
  EXPECT_TRUE(CallEveryHook()) << "the library's path hook removed the clip's asset";
  EXPECT_TRUE(filled_);
  EXPECT_TRUE(access_);
  EXPECT_TRUE(reader_);
  for (const char* hook : {"fill media hook", "asset library access", "title scene reader hook", "removeAssetForURL",
                           "reloadCategoriesAndGroups", "photo library"}) {
    EXPECT_EQ(UnsetReports(hook), 0) << hook;
  }
}

// Every factory of the editor and every presenter of another screen family's overlays, by name:
// none is set before the start wiring and all are after it; one left out is reported, and the
// editor gets nothing in its place.
TEST_F(WiringTest, EveryFactoryAndPresenterBetweenTheScreensIsSetAtStart) {
  const std::vector<std::string> factories = {
      "story area",  "media album", "precision trimmer", "audio mixer",       "drop-zone chooser",
      "trimmer bar", "jog wheel",   "quick guide",       "action indicator",  "transform overlay",
      "voice-over marker", "clip inspector", "title bar"};
  const std::vector<std::string> presenters = {"naming overlay", "export chooser", "export process page",
                                               "error overlay"};
  Shell::ResetShellForTesting();
  Editor::ResetEditorFactoriesForTesting();
  EXPECT_EQ(Editor::UnregisteredEditorFactories(), factories);
  EXPECT_EQ(Shell::UnregisteredScreenPresenters(), presenters);
  EXPECT_EQ(Wiring::ReportUnregisteredScreens(), int(factories.size() + presenters.size()));
  for (const auto& names : {factories, presenters})
    for (const std::string& name : names) EXPECT_EQ(ErrorLines("the " + name + " is not registered"), 1) << name;

  Wiring::RegisterStartHooks();
  Wiring::RegisterScenes();
  EXPECT_EQ(Editor::UnregisteredEditorFactories(), std::vector<std::string>());
  EXPECT_EQ(Shell::UnregisteredScreenPresenters(), std::vector<std::string>());
  EXPECT_EQ(ErrorLines("is not registered"), int(factories.size() + presenters.size())) << "none more at start";

  Editor::SetTrimmerFactory({});
  Shell::SetNamingPresenter({});
  EXPECT_EQ(Wiring::ReportUnregisteredScreens(), 2);
  EXPECT_FALSE(Editor::MakeTrimmer());
  EXPECT_FALSE(Shell::PresentNaming(nullptr, "", "new", ""));
  EXPECT_EQ(ErrorLines("trimmer bar"), 3) << "reported before, at the second report and when asked for";
  EXPECT_EQ(ErrorLines("naming overlay"), 3);
  Editor::ResetEditorFactoriesForTesting();
  Shell::ResetShellForTesting();
}

TEST(SceneWiring, TheOverlaysAndPopoversOfTheProjectScreensAndTheShellsHooks) {
  Shell::SceneRegistry::resetForTesting();
  Wiring::RegisterScenes();
  for (const char* scene : {"naming-overlay", "settings-popover", "help-overlay", "credits-overlay"})
    EXPECT_TRUE(Shell::SceneRegistry::hasScene("CommonUI", scene)) << scene;
  EXPECT_TRUE(Shell::SceneRegistry::hasScene("ProjectUI_iPad", "project-page"));
  // The settings can be opened from the shell's screens.
  Shell::SetSettingsPresenter({});
  EXPECT_FALSE(Shell::PresentSettings(UI::Rect(), nullptr));
  Wiring::RegisterScenes();
  Shell::SceneRegistry::resetForTesting();
  Shell::SetPopupHelpFactory({});
  Shell::SetSettingsPresenter({});
}

}  // namespace
