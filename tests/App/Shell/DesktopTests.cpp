// The app as a desktop program: files named on the command line whatever their names, what cannot
// be taken in told and logged, copies that are whole or absent after a kill or a full disk, and
// projects that do not open.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "App/Shell/LibraryAccess.h"
#include "App/Shell/ShellScenes.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Music/MusicLibrary.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIApplicationMain.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "ShellFixture.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;

namespace ShellTest {
namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The messages of the alerts on screen, oldest first.
std::vector<std::string> ShownAlerts(UI::UIWindow& window) {
  std::vector<std::string> messages;
  for (const auto& view : window.subviews())
    if (auto alert = std::dynamic_pointer_cast<UI::UIAlertView>(view); alert && alert->isVisible())
      messages.push_back(alert->message());
  return messages;
}

class DesktopTest : public ShellFixture {
 protected:
  DesktopTest() : ShellFixture(Tablet()) {
    taking->assets = 1;
    taking->takesFiles = true;
    globals().setLibraryForTesting(taking);
    globals().setOperationsForTesting(std::make_unique<Shell::KivGlobalsOperations>());
    PI_SystemLog_SetSink([this](std::string_view line) { logged.emplace_back(line); });
  }
  ~DesktopTest() override {
    PI_SystemLog_SetSink({});
    PI_Paths_SetCopyProgressHookForTesting({});
  }
  bool Logged(std::string_view part) const {
    for (const auto& line : logged)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Alerts() {
    harness->runUntilIdle();
    auto shown = ShownAlerts(*harness->window());
    DismissAlerts(*harness->window());
    return shown;
  }
  static fs::path Media(const char* kind) { return fs::path(PI_Paths_GetDocumentsPath()) / kind; }

  // Takes in whatever it is given, and records it.
  std::shared_ptr<AppTest::ScriptedLibraryAccess> taking = std::make_shared<AppTest::ScriptedLibraryAccess>();
  std::vector<std::string> logged;
};

// Names as the desktop hands them over (escaped file URLs), each taken in under its own name,
// cleaned of blanks and apostrophes only.
TEST_F(DesktopTest, FilesFromTheCommandLineKeepTheirNames) {
  launch();
  const fs::path folder = TestSupport::MakeTempFolder("command line");
  const struct {
    const char* name;
    const char* kind;
    const char* takenAs;
  } cases[] = {
      {"my clip.mp4", "UserVideos", "myclip.mp4"},   {"Mum's clip.mov", "UserVideos", "Mumsclip.mov"},
      {"clip#1.mp4", "UserVideos", "clip#1.mp4"},    {"really?.mp4", "UserVideos", "really?.mp4"},
      {"100%.mp4", "UserVideos", "100%.mp4"},        {"a%20b.mov", "UserVideos", "a%20b.mov"},
      {"café au lait.mov", "UserVideos", "caféaulait.mov"}, {"Überall #2 ?.m4a", "UserAudio", "Überall#2?.m4a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / c.name, "media");
    const auto urls = UI::FileURLsOfArguments({(folder / c.name).string(), "--not-a-file"});
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_TRUE(UI::UIApplication::shared().openURL(urls[0])) << urls[0];
    const fs::path target = Media(c.kind) / c.takenAs;
    EXPECT_TRUE(fs::exists(target));
    ASSERT_FALSE(taking->added.empty());
    EXPECT_EQ(taking->added.back(), PI_Paths_FileURLForPath(target.string()));
    EXPECT_TRUE(fs::exists(folder / c.name)) << "a file from elsewhere stays where it is";
    Alerts();
  }
  EXPECT_EQ(taking->added.size(), std::size(cases));
}

TEST_F(DesktopTest, PhotosFromOutsideAreToldAndArchivesGoToTheProjectPage) {
  launch();
  const fs::path folder = TestSupport::MakeTempFolder("outside");
  WriteFile(folder / "holiday #1.jpg", "\xFF\xD8\xFF");
  WriteFile(folder / "trip.rado", "archive");
  Alerts();

  EXPECT_FALSE(UI::UIApplication::shared().openURL(Foundation::FileURLForPath((folder / "holiday #1.jpg").string())));
  EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::FormatLocalised(
                          Foundation::LocalizedString("OPEN_IN_REFUSED_KIND"), "holiday #1.jpg")});
  EXPECT_TRUE(Logged("holiday #1.jpg")) << "logged at the level the app writes";
  EXPECT_TRUE(taking->added.empty());

  auto page = std::dynamic_pointer_cast<ProjectPageDouble>(globals().projectManager());
  ASSERT_TRUE(page);
  const std::string archive = Foundation::FileURLForPath((folder / "trip.rado").string());
  EXPECT_TRUE(UI::UIApplication::shared().openURL(archive));
  EXPECT_EQ(page->importedURLs, std::vector<std::string>{archive}) << "handed to the project page's import";
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(fs::exists(folder / "trip.rado"));
}

// The copy is made under a partial name: a kill in the middle leaves that only, the next start
// removes it, and the next open of the file gets the plain name.
TEST_F(DesktopTest, AKilledCopyLeavesNoPartialMovieAndTheNextOpenGetsThePlainName) {
  launch();
  const fs::path source = fs::path(TestSupport::MakeTempFolder("outside")) / "big.mov";
  WriteFile(source, std::string(3 << 20, 'm'));
  const std::string url = Foundation::FileURLForPath(source.string());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PI_Paths_SetCopyProgressHookForTesting([](int64_t) {
      kill(getpid(), SIGKILL);
      return 0;
    });
    globals().performOpenIn(url);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_FALSE(fs::exists(Media("UserVideos") / "big.mov")) << "no partial movie under the movie's name";
  EXPECT_TRUE(fs::exists(Media("UserVideos") / ".big.mov.partial"));

  // The next start.
  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
  harness->runUntilIdle();
  EXPECT_TRUE(fs::is_empty(Media("UserVideos"))) << "the start removed what the kill left";
  ASSERT_TRUE(globals().performOpenIn(url));
  EXPECT_EQ(fs::file_size(Media("UserVideos") / "big.mov"), uintmax_t{3} << 20);
  EXPECT_FALSE(fs::exists(Media("UserVideos") / "big 1.mov"));
}

TEST_F(DesktopTest, ACopyThatFindsTheDiskFullTellsTheDisksReason) {
  launch();
  Alerts();
  const fs::path source = fs::path(TestSupport::MakeTempFolder("outside")) / "long.mp4";
  WriteFile(source, std::string(2 << 20, 'm'));
  PI_Paths_SetCopyProgressHookForTesting([](int64_t) { return ENOSPC; });
  EXPECT_FALSE(globals().performOpenIn(Foundation::FileURLForPath(source.string())));
  EXPECT_TRUE(Logged("No space left on device"));
  EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::FormatLocalised(
                          Foundation::LocalizedString("OPEN_IN_COPY_FAILED"), "No space left on device")});
  EXPECT_TRUE(fs::is_empty(Media("UserVideos"))) << "nothing of the copy is left";
  EXPECT_TRUE(taking->added.empty());
  EXPECT_TRUE(fs::exists(source));
}

// A start with the whole home on a full disk: the user is told that storage is full, and no
// library build starts on a library that cannot be written.
TEST_F(DesktopTest, AStartOnAFullDiskTellsTheUserAndBuildsNothing) {
  const int result = TestSupport::RunOnFullDisk(getenv("TARNWICK_HOME"), [&] {
    globals().setLibraryForTesting(Shell::MakeLibraryAccess(LibraryModel::GetAssetLibrary()));
    delegate = std::make_shared<Shell::KivAppDelegate>();
    delegate->setWindow(harness->window());
    UI::UIApplication::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
    delegate->applicationDidBecomeActive(UI::UIApplication::shared());
    harness->runUntilIdle();
    const auto shown = ShownAlerts(*harness->window());
    const std::string told = Foundation::FormatLocalised(Foundation::LocalizedString("LIBRARY_CANNOT_BE_MADE"),
                                                         "No space left on device");
    if (shown != std::vector<std::string>{told}) return 1;
    if (globals().hasStartedRebuild || LibraryModel::GetAssetLibrary()->IsEnumerating()) return 2;
    return Logged("No space left on device") ? 0 : 3;
  });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check that failed";
}

// The library follows the photo and music folders: files added while the app runs reach it
// through the folder watcher, files added while it is stopped through the device count at start.
class FollowingTest : public DesktopTest {
 protected:
  FollowingTest() {
    const std::string home = getenv("TARNWICK_HOME");
    pictures = home + "/Pictures";
    music = home + "/Music";
    fs::create_directories(pictures);
    fs::create_directories(music);
    photos = std::make_unique<Photos::PhotoLibrary>(pictures, home + "/ids.json");
    songs = std::make_unique<Music::MusicLibrary>(music);
    PI_Library_SetPhotoLibrary(photos.get());
    PI_Library_SetMusicLibrary(songs.get());
    PI_Library_SetBundleFolderForTesting(TestSupport::MakeTempFolder("bundle"));
    PI_Library_RegisterEnumeration(*LibraryModel::AssetLibrary::Shared());
    globals().setLibraryForTesting(Shell::MakeLibraryAccess(LibraryModel::GetAssetLibrary()));
  }
  ~FollowingTest() override {
    if (delegate) delegate->applicationWillTerminate(UI::UIApplication::shared());
    WaitForStop(60);
    PI_Library_SetPhotoLibrary(nullptr);
    PI_Library_SetMusicLibrary(nullptr);
    PI_Library_SetBundleFolderForTesting("");
  }
  void Start() {
    delegate = std::make_shared<Shell::KivAppDelegate>();
    delegate->setWindow(harness->window());
    UI::UIApplication::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
    delegate->applicationDidBecomeActive(UI::UIApplication::shared());
    Settle();
  }
  // Runs the loop until the folders' change is taken in and every run it started has ended.
  void Settle() {
    for (int turn = 0; turn < 8; ++turn) {
      harness->advance(Shell::kMediaFoldersSettleSeconds + 0.5);
      ASSERT_TRUE(WaitForStop(60));
    }
  }
  static void WritePhoto(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{48, 32});
    context.SetFillColor(Graphics::Color{0.2, 0.5, 0.8, 1});
    context.FillRect(Graphics::Rect(0, 0, 48, 32));
    const std::vector<uint8_t> jpeg = Graphics::EncodeJPEG(context.MakeImage(), 0.8);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  }
  static void WriteMedia(const std::string& path, bool withVideo) {
    MediaFixtures::ClipRecipe recipe;
    recipe.width = 32;
    recipe.height = 32;
    recipe.frameCount = 6;
    recipe.withVideo = withVideo;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(MediaFixtures::WriteClip(path, recipe));
  }
  static int Count(LibraryModel::AssetType type) { return LibraryModel::GetAssetLibrary()->GetAssetCount(type); }

  std::string pictures, music;
  std::unique_ptr<Photos::PhotoLibrary> photos;
  std::unique_ptr<Music::MusicLibrary> songs;
};

TEST_F(FollowingTest, FilesAddedWhileRunningOrStoppedReachTheLibrary) {
  for (const char* name : {"one.jpg", "two.jpg", "Trip/three.jpg"}) WritePhoto(pictures + "/" + name);
  WriteMedia(music + "/a.m4a", false);
  WriteMedia(music + "/b.m4a", false);
  Start();
  ASSERT_EQ(Count(LibraryModel::atPhoto), 3) << "the first build";
  ASSERT_EQ(Count(LibraryModel::atAudio), 2);
  const int videos = Count(LibraryModel::atVideo);  // the content's blank video

  // While it runs: a photo in a new album and a movie, then a song.
  WritePhoto(pictures + "/Garden/rose.jpg");
  WriteMedia(pictures + "/Trip/waves.mp4", true);
  Settle();
  EXPECT_EQ(Count(LibraryModel::atPhoto), 4);
  EXPECT_EQ(Count(LibraryModel::atVideo), videos + 1);
  WriteMedia(music + "/Later/c.m4a", false);
  Settle();
  EXPECT_EQ(Count(LibraryModel::atAudio), 3);

  // While it is stopped.
  delegate->applicationWillTerminate(UI::UIApplication::shared());
  WritePhoto(pictures + "/Garden/tulip.jpg");
  WriteMedia(music + "/d.m4a", false);
  Start();
  EXPECT_EQ(Count(LibraryModel::atPhoto), 5);
  EXPECT_EQ(Count(LibraryModel::atAudio), 4);
  EXPECT_TRUE(LibraryModel::GetAssetLibrary()->HasAssetForURL(PI_Paths_FileURLForPath(music + "/d.m4a")));
}

}  // namespace
}  // namespace ShellTest
