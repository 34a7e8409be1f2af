// The export page's imports: project archives and media from a service, the real "file"
// provider and the real archive engine, archives received from another app, the names and
// folders the media land in, and bad input on the way.
#include <filesystem>
#include <fstream>

#include "App/Export/Archive/ArchiveEngine.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/LibraryAccess.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/ScreenStandIns.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/WebEngine/WebEngine/WEDownload.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"
#include "ProcessFixture.h"
#include "tests/LocalServer/LocalServer.h"
#include "tests/Support/FullDisk.h"

namespace ExportTest {
namespace {

namespace fs = std::filesystem;
using namespace Export;
using namespace WebEngine;
using TestSupport::Answer;
using TestSupport::LocalServer;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

std::shared_ptr<WEFileObject> Remote(const std::string& id, const std::string& name, const std::string& parent = "") {
  auto object = std::make_shared<WEFileObject>();
  object->objectId = id;
  object->name = name;
  object->parentName = parent;
  return object;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Media asked for by the library while a case runs; refuses the names it was told to.
class ScriptedLibrary : public Shell::LibraryAccess {
 public:
  std::vector<std::string> refused, added;
  int reloads = 0;
  int GetAssetCount() override { return 0; }
  bool IsEnumerating() override { return false; }
  bool BeginEnumeration() override { return true; }
  bool IsDeviceChanged() override { return false; }
  bool StartDeviceCount() override { return false; }
  bool ForceEnumeration(bool) override { return false; }
  std::shared_ptr<LibraryModel::IAsset> GetAssetForTitle(const std::string&) override { return nullptr; }
  bool AddUserFile(const std::string& url) override {
    for (const auto& name : refused)
      if (url.size() >= name.size() && url.compare(url.size() - name.size(), name.size(), name) == 0) return false;
    added.push_back(url);
    return true;
  }
  void ReloadCategoriesAndGroups() override { ++reloads; }
};

class FakeEditor : public Shell::EditorScreen {
 public:
  int albumUpdates = 0;
  void updateAlbumData() override { ++albumUpdates; }
};

class ImportStageTest : public ProcessFixture {
 public:
  bool waitForCalls(size_t count, double seconds = 60) {
    return pumpUntil([&] { return recorder->calls.size() >= count; }, seconds);
  }
  bool waitForOverlay(double seconds = 60) {
    return pumpUntil([&] { return shownOverlay() != nullptr; }, seconds);
  }
  // Past the sign-in and the form: the page takes these files as picked.
  void pick(const ExportMetaDictionary::FileObjects& objects) {
    harness->advance(0.5);
    if (auto form = shownForm()) Shell::KivStyle::dismissOverlayViewController(form, false);
    ASSERT_EQ(page->processStage(), ExportStageMetadata);
    ExportMetaDictionary picked;
    picked.setFileObjects(objects);
    page->setMetadata(picked);
    page->startImport();
    harness->advance(0.5);
  }
  // An archive of a small project made by the real engine.
  std::string makeArchive(const std::string& projectName, const std::string& path) {
    makeProject(projectName, 1);
    bool done = false;
    Archive::ArchiveResult result;
    auto engine = Archive::ArchiveEngine::exportArchiveWithFormat(
        Archive::kFormatTWiOS, project, path, nullptr, [&](const Archive::ArchiveResult& r) {
          result = r;
          done = true;
        });
    EXPECT_TRUE(engine);
    if (!engine) return path;
    engine->processArchive();
    EXPECT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(result.has_value());
    project.reset();
    return path;
  }
  bool hasProject(const std::string& name) { return TimelineModel::GetTimelineManager()->HasTimeline(name); }
  // Opens a received archive as the project page does.
  void openReceived(const std::string& path) {
    page = std::dynamic_pointer_cast<ExportProcessViewController>(
        globals().exportStoryboard()->instantiateViewControllerWithIdentifier("export-process-page"));
    ASSERT_TRUE(page);
    page->setProviderName("AirDrop");
    page->setProcessType(ExportProcessImportProject);
    page->setDelegate(recorder);
    page->setImportURL(PI_Paths_FileURLForPath(path));
    Shell::KivStyle::presentOverlayViewController(page, true);
    harness->advance(0.5);
  }
  std::string inbox() {
    const std::string folder = Foundation::DocumentsFolder() + "/Inbox";
    fs::create_directories(folder);
    return folder;
  }
};

TEST_F(ImportStageTest, TypeProviderAndEventsGiveTheStagesCallsItemsAndFilesLeft) {
  struct Case {
    const char* name;
    int type;
    std::string provider;
    std::function<void(ImportStageTest&, ServiceScript&)> drive;
    std::vector<int> stagesAtDownload;
    int lastStage;
    Calls calls;
    std::function<void(ImportStageTest&, ServiceScript&)> check;
  };
  const std::string archive = makeArchive("Lakeside", folder + "/Lakeside.rado");
  const std::string png = Bytes(documents() + "/UserPhotos/still.png");
  const Case cases[] = {
      {"a project downloaded and imported ends directly with its name", ExportProcessImportProject, "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         s.files["a1"] = Bytes(archive);
         t.pick({Remote("a1", "Lakeside.rado")});
       },
       {ExportStageDownload}, ExportStageImportArchive, {"login", "complete nil"},
       [](ImportStageTest& t, ServiceScript& s) {
         ASSERT_TRUE(t.recorder->items);
         EXPECT_EQ(*t.recorder->items, std::vector<std::string>{"Lakeside 1"});
         EXPECT_TRUE(t.hasProject("Lakeside 1"));
         EXPECT_EQ(s.downloadedTo, std::vector<std::string>{PI_Paths_GetCachesPath() + "/Lakeside.rado"});
         EXPECT_FALSE(fs::exists(s.downloadedTo[0])) << "the downloaded archive goes";
         EXPECT_EQ(t.shownOverlay(), nullptr);
         EXPECT_EQ(t.shownAlert(), nullptr);
       }},
      {"three media files, one refused: two texts, the refused one deleted", ExportProcessImportMedia, "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         s.files = {{"m1", png}, {"m2", "not a photo"}, {"m3", png}};
         t.pick({Remote("m1", "one.png"), Remote("m2", "two.png"), Remote("m3", "three.png")});
       },
       {ExportStageDownload, ExportStageDownload, ExportStageDownload}, ExportStageDownload, {"login", "complete nil"},
       [](ImportStageTest& t, ServiceScript& s) {
         ASSERT_TRUE(t.recorder->items);
         const std::string photos = t.documents() + "/UserPhotos/";
         EXPECT_EQ(*t.recorder->items, (std::vector<std::string>{PI_Paths_FileURLForPath(photos + "one.png"),
                                                                 PI_Paths_FileURLForPath(photos + "three.png")}));
         EXPECT_TRUE(fs::exists(photos + "one.png"));
         EXPECT_FALSE(fs::exists(photos + "two.png")) << "the refused file is deleted";
       }},
      {"nothing picked is a cancel", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript&) { t.pick({}); }, {}, ExportStageCancelled, {"login", "cancelled"},
       [](ImportStageTest&, ServiceScript& s) { EXPECT_TRUE(s.downloadedTo.empty()); }},
      {"nothing picked for media is a cancel", ExportProcessImportMedia, "Vimeo",
       [](ImportStageTest& t, ServiceScript&) { t.pick({}); }, {}, ExportStageCancelled, {"login", "cancelled"},
       nullptr},
      {"a cancelled archive download: its partial file goes, nothing imported", ExportProcessImportProject, "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         s.download = ServiceScript::Download::Hold;
         s.files["a1"] = Bytes(archive);
         t.pick({Remote("a1", "Cut.rado")});
         ASSERT_TRUE(fs::exists(s.downloadedTo.at(0)));
         EXPECT_FALSE(t.page->progressCancelButton()->isHidden());
         EXPECT_EQ(t.page->progressDetailLabel()->text(),
                   Foundation::FormatLocalised(L("DOWNLOADING_FROM"), L("Vimeo")));
         t.page->pressedCancel();
         t.harness->advance(1);
       },
       {ExportStageDownload}, ExportStageCancelled, {"login", "cancelled"},
       [](ImportStageTest& t, ServiceScript& s) {
         EXPECT_EQ(s.downloadCancels, 1);
         EXPECT_FALSE(fs::exists(s.downloadedTo.at(0)));
         EXPECT_FALSE(t.hasProject("Cut"));
       }},
      {"a cancelled media download: its partial file goes, the next is not started", ExportProcessImportMedia,
       "Vimeo",
       [&](ImportStageTest& t, ServiceScript& s) {
         s.download = ServiceScript::Download::Hold;
         s.files["m1"] = png;
         t.pick({Remote("m1", "held.png"), Remote("m2", "next.png")});
         t.page->pressedCancel();
         t.harness->advance(1);
       },
       {ExportStageDownload}, ExportStageCancelled, {"login", "cancelled"},
       [](ImportStageTest& t, ServiceScript& s) {
         EXPECT_EQ(s.downloadedTo.size(), 1u);
         EXPECT_FALSE(fs::exists(s.downloadedTo.at(0)));
       }},
      {"a failed download shows the overlay", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript& s) {
         s.download = ServiceScript::Download::Fail;
         t.pick({Remote("a1", "Gone.rado")});
         ASSERT_TRUE(t.waitForOverlay());
         t.shownOverlay()->pressedOk();
       },
       {ExportStageDownload}, ExportStageDownload, {"login", "complete WebEngine 500"}, nullptr},
      {"junk named .rado ends at once with the overlay", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript& s) {
         s.files["j"] = std::string(4096, 'x');
         t.pick({Remote("j", "Junk.rado")});
         ASSERT_TRUE(t.waitForOverlay());
         t.shownOverlay()->pressedOk();
       },
       {ExportStageDownload}, ExportStageImportArchive, {"login", "complete ArchiveEngine 5"},
       [](ImportStageTest& t, ServiceScript& s) {
         EXPECT_FALSE(fs::exists(s.downloadedTo.at(0)));
         EXPECT_FALSE(t.hasProject("Junk"));
       }},
      {"a file that is no archive by its name ends at once with the overlay", ExportProcessImportProject, "Vimeo",
       [](ImportStageTest& t, ServiceScript& s) {
         s.files["t"] = "text";
         t.pick({Remote("t", "holiday.rado.txt")});
         ASSERT_TRUE(t.waitForOverlay());
         t.shownOverlay()->pressedOk();
       },
       {ExportStageDownload}, ExportStageImportArchive, {"login", "complete ArchiveEngine 5"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->calls.clear();
    recorder->items.reset();
    auto s = script("Vimeo");
    *s = ServiceScript();
    s->type = WEProviderTypeStorage;
    openPage(c.type, "Vimeo");
    ASSERT_TRUE(page);
    c.drive(*this, *s);
    ASSERT_TRUE(waitForCalls(c.calls.size()));
    harness->advance(1);
    EXPECT_EQ(recorder->calls, c.calls);
    EXPECT_EQ(s->stagesAtDownload, c.stagesAtDownload);
    EXPECT_EQ(page->errorStage(), c.lastStage);
    EXPECT_FALSE(pageShown());
    if (c.check) c.check(*this, *s);
    project.reset();
  }
}

}  // namespace
}  // namespace ExportTest
