// The app as a desktop program: files named on the command line whatever their names, what cannot
// be taken in told and logged, copies that are whole or absent after a kill or a full disk, and
// projects that do not open.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "App/Shell/LibraryAccess.h"
#include "App/Shell/OpenInProgressController.h"
#include "App/Shell/ShellScenes.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/AV/AssetWriter.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/Timer.h"
#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Music/MusicLibrary.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/SingleInstance.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIApplicationMain.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "ShellFixture.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

extern char** environ;

namespace fs = std::filesystem;

namespace ShellTest {
namespace {

// A movie writer killed part way: this case again, in a fresh process of this program, writes
// frames of the movie its environment names as an export does, then kills itself.
constexpr const char* kKilledWriter = "killed writer";
constexpr const char* kKilledWriterMovie = "TARNWICK_TEST_KILLED_WRITER";

void BeAKilledWriterIfAsked() {
  if (TestSupport::ChildRole() != kKilledWriter) return;
  auto writer = AV::AssetWriter::Create(getenv(kKilledWriterMovie), AV::FileType::MPEG4);
  AV::VideoEncoderSettings video;
  video.width = 64;
  video.height = 48;
  if (!writer || !writer->AddVideoInput(video) || !writer->StartWriting()) _exit(3);
  std::vector<uint8_t> pixels(64 * 48 * 4, 0x60);
  for (int i = 0; i < 30; ++i) writer->AppendVideoFrame(pixels.data(), 64, 48, 64 * 4, AV::Time(i * 20, 600));
  kill(getpid(), SIGKILL);  // frames written, the movie not finished
  _exit(4);
}

// Runs a killed writer of `movie`; answers its wait status.
int RunKilledWriter(const fs::path& movie) {
  return TestSupport::RunCaseAsChild(kKilledWriter, {std::string(kKilledWriterMovie) + "=" + movie.string()});
}

// The names of the partial files right in `folder`.
std::vector<std::string> PartialFilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (PI_Paths_IsPartialName(it->path().filename().string())) names.push_back(it->path().filename().string());
  return names;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A movie of six small frames at `path`; its bytes, empty when it could not be written.
std::string WriteSmallMovie(const fs::path& path) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 32;
  recipe.height = 32;
  recipe.frameCount = 6;
  if (!MediaFixtures::WriteClip(path.string(), recipe)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    // What a case turned on for itself, also when it failed part way.
    PI_Log_SetFileLogging(false);
    PI_Log_CloseFileForTesting();
    LibraryModel::GetAssetLibrary()->CloseLibrary();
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
    ASSERT_TRUE(waitForOpenIns());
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
  // The copy that is killed: this case again, killed after the first block it wrote.
  if (TestSupport::ChildRole() == "killed copy") {
    PI_Paths_SetCopyProgressHookForTesting([](int64_t) {
      kill(getpid(), SIGKILL);
      return 0;
    });
    globals().performOpenIn(url);
    AppTest::PumpUntil(*harness, [] { return false; }, 60);
    _exit(0);
  }
  const pid_t child = TestSupport::StartCaseAsChild("killed copy");
  ASSERT_GT(child, 0);
  const int status = TestSupport::WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_FALSE(fs::exists(Media("UserVideos") / "big.mov")) << "no partial movie under the movie's name";
  const auto left = PartialFilesIn(Media("UserVideos"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(".big.mov.", 0), 0u) << left[0];

  // The next start.
  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
  harness->runUntilIdle();
  EXPECT_TRUE(fs::is_empty(Media("UserVideos"))) << "the start removed what the kill left";
  ASSERT_TRUE(globals().performOpenIn(url));
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_EQ(fs::file_size(Media("UserVideos") / "big.mov"), uintmax_t{3} << 20);
  EXPECT_FALSE(fs::exists(Media("UserVideos") / "big 1.mov"));
}

// A large movie handed in is copied off the main thread: the main loop's timer keeps turning
// while the copy is under way, and the overlay shows the file and how far the copy is.
TEST_F(DesktopTest, ALargeFileHandedInIsCopiedWhileTheMainLoopGoesOn) {
  launch();
  Alerts();
  const fs::path source = fs::path(TestSupport::MakeTempFolder("outside")) / "large.mov";
  std::ofstream(source).close();
  constexpr uintmax_t kSize = uintmax_t{500} << 20;
  fs::resize_file(source, kSize);  // sparse: nothing to write here, all to read and copy
  std::atomic<int> ticks{0};
  auto timer = Dispatch::RunLoop::Main().ScheduleTimer(0.1, true, [&](Dispatch::Timer&) { ++ticks; });
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> onMain{false};
  std::atomic<float> shown{0};
  std::atomic<bool> heldWhileTheLoopTurned{false};
  std::atomic<int> blocks{0};
  PI_Paths_SetCopyProgressHookForTesting([&](int64_t) {
    if (std::this_thread::get_id() == mainThread) {
      onMain = true;
      return 0;
    }
    // The second block waits until the main loop has turned its timer three times and shows the
    // first block copied: a copy on the main thread could never see that.
    if (++blocks == 2) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!(ticks >= 3 && shown > 0) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      heldWhileTheLoopTurned = ticks >= 3 && shown > 0;
    }
    return 0;
  });
  ASSERT_TRUE(UI::UIApplication::shared().openURL(Foundation::FileURLForPath(source.string())));
  auto overlay = globals().openInProgress();
  ASSERT_TRUE(overlay) << "the copy's progress is shown";
  harness->runUntilIdle();
  EXPECT_TRUE(harness->viewWithAccessibilityIdentifier("openin-progress-overlay"));
  EXPECT_EQ(overlay->titleLabel()->text(), Foundation::LocalizedString("IMPORTING_MEDIA"));
  EXPECT_EQ(overlay->itemLabel()->text(), "large.mov");
  float held = 0;
  ASSERT_TRUE(AppTest::PumpUntil(*harness, [&] {
    if (auto now = globals().openInProgress()) shown = now->progressBar()->progress();
    if (blocks >= 2 && held == 0) held = shown;
    return globals().openInCopies().empty();
  }, 120));
  timer->Invalidate();
  PI_Paths_SetCopyProgressHookForTesting({});
  EXPECT_FALSE(onMain) << "never copied on the main thread";
  EXPECT_TRUE(heldWhileTheLoopTurned) << "the main loop went on while the copy was under way";
  EXPECT_GT(held, 0.0f);
  EXPECT_LT(held, 1.0f) << "the bar shows the copy part way";
  EXPECT_EQ(fs::file_size(Media("UserVideos") / "large.mov"), kSize);
  EXPECT_TRUE(PartialFilesIn(Media("UserVideos")).empty());
  EXPECT_EQ(taking->added, std::vector<std::string>{PI_Paths_FileURLForPath((Media("UserVideos") / "large.mov").string())});
  EXPECT_FALSE(globals().openInProgress()) << "the overlay goes with the last copy";
  harness->runUntilIdle();
  EXPECT_FALSE(harness->viewWithAccessibilityIdentifier("openin-progress-overlay"));
}

// Two files of one name handed in at once: the second copy does not take the name the first one
// is being copied to.
TEST_F(DesktopTest, FilesOfOneNameHandedInAtOnceGetTwoNames) {
  launch();
  Alerts();
  const fs::path first = fs::path(TestSupport::MakeTempFolder("first")) / "clip.mov";
  const fs::path second = fs::path(TestSupport::MakeTempFolder("second")) / "clip.mov";
  WriteFile(first, std::string(2 << 20, '1'));
  WriteFile(second, std::string(1 << 20, '2'));
  ASSERT_TRUE(globals().performOpenIn(Foundation::FileURLForPath(first.string())));
  ASSERT_TRUE(globals().performOpenIn(Foundation::FileURLForPath(second.string())));
  EXPECT_EQ(globals().openInCopies().size(), 2u);
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_EQ(fs::file_size(Media("UserVideos") / "clip.mov"), uintmax_t{2} << 20);
  EXPECT_EQ(fs::file_size(Media("UserVideos") / "clip 1.mov"), uintmax_t{1} << 20);
  EXPECT_EQ(taking->added.size(), 2u);
}

// What killed writers left under partial names goes at the next start, wherever they wrote: the
// movie of a share in Documents, a title's render in the caches folder. A writer that still runs
// (a second app on the same folders) keeps its file.
TEST_F(DesktopTest, AStartRemovesWhatKilledMovieWritersLeftAndNothingOfRunningOnes) {
  BeAKilledWriterIfAsked();
  launch();
  const fs::path documents = PI_Paths_GetDocumentsPath();
  const fs::path renders = fs::path(PI_Paths_GetCachesPath()) / "RenderFiles" / "Trip";
  fs::create_directories(renders);
  for (const fs::path& movie : {documents / "render.mp4", renders / "1.mp4"}) {
    SCOPED_TRACE(movie.string());
    const int status = RunKilledWriter(movie);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_FALSE(fs::exists(movie)) << "no movie under its name";
    ASSERT_EQ(PartialFilesIn(movie.parent_path()).size(), 1u);
  }
  int ready[2], hold[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(hold), 0);
  // A writer that still runs: a child that only waits (nothing but system calls after a fork),
  // its file named for it by this process.
  const pid_t running = fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    close(ready[0]);
    close(hold[1]);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    while (read(hold[0], &byte, 1) > 0) {}
    _exit(0);
  }
  close(ready[1]);
  close(hold[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  WriteFile(documents / (".other.mp4.partial-" + std::to_string(running) + "-1"), "frames");

  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});  // the next start
  harness->runUntilIdle();
  EXPECT_TRUE(PartialFilesIn(renders).empty());
  const auto left = PartialFilesIn(documents);
  ASSERT_EQ(left.size(), 1u) << "only the running writer's file is left";
  EXPECT_EQ(left[0].rfind(".other.mp4.partial-" + std::to_string(running) + "-", 0), 0u) << left[0];

  close(hold[1]);
  int status = 0;
  ASSERT_EQ(waitpid(running, &status, 0), running);
  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
  harness->runUntilIdle();
  EXPECT_TRUE(PartialFilesIn(documents).empty()) << "gone once its writer has ended";
}

TEST_F(DesktopTest, ACopyThatFindsTheDiskFullTellsTheDisksReason) {
  launch();
  Alerts();
  const fs::path source = fs::path(TestSupport::MakeTempFolder("outside")) / "long.mp4";
  WriteFile(source, std::string(2 << 20, 'm'));
  PI_Paths_SetCopyProgressHookForTesting([](int64_t) { return ENOSPC; });
  EXPECT_TRUE(globals().performOpenIn(Foundation::FileURLForPath(source.string()))) << "taken, then told";
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_TRUE(Logged("No space left on device"));
  EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::FormatLocalised(
                          Foundation::LocalizedString("OPEN_IN_COPY_FAILED"), "long.mp4", "No space left on device.")});
  EXPECT_TRUE(fs::is_empty(Media("UserVideos"))) << "nothing of the copy is left";
  EXPECT_TRUE(taking->added.empty());
  EXPECT_TRUE(fs::exists(source));
}

// A copy that finds the disk really full tells it in the user's words, naming the folder.
TEST_F(DesktopTest, ACopyOnAFullDiskNamesTheFolderWhoseDiskIsFull) {
  const fs::path source = fs::path(TestSupport::MakeTempFolder("outside")) / "clip.mov";
  WriteFile(source, std::string(1 << 20, 'm'));
  fs::create_directories(Media("UserVideos"));
  const int result = TestSupport::RunOnFullDisk(getenv("TARNWICK_HOME"), [&] {
    launch();
    Alerts();
    globals().performOpenIn(Foundation::FileURLForPath(source.string()));
    if (!waitForOpenIns()) return 1;
    const std::string told = Foundation::FormatLocalised(Foundation::LocalizedString("OPEN_IN_COPY_FAILED"), "clip.mov",
                                                         PI_Paths_WriteFailureCause(ENOSPC, Media("UserVideos")));
    if (Alerts() != std::vector<std::string>{told}) return 2;
    return fs::is_empty(Media("UserVideos")) ? 0 : 3;
  });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check that failed";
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

// Files named on the command line that cannot be taken in are refused, each with a message that
// names it and says why. A line break in a name, or a name too long for the copy's partial name,
// is no reason: the copy is made under a name that can be written, its extension kept.
TEST_F(DesktopTest, FilesThatCannotBeTakenInAreToldByNameAndCause) {
  auto assets = LibraryModel::GetAssetLibrary();
  ASSERT_TRUE(assets->OpenLibrary(true));
  globals().setLibraryForTesting(Shell::MakeLibraryAccess(assets));
  launch();
  Alerts();
  const fs::path folder = TestSupport::MakeTempFolder("handed in");
  const std::string movie = WriteSmallMovie(folder / "whole.mp4");
  ASSERT_FALSE(movie.empty());
  WriteFile(folder / "empty.mp4", "");
  WriteFile(folder / "notes.mp4", "things to film\n");
  WriteFile(folder / "no index.mp4", movie.substr(0, movie.size() / 2));  // its index comes last
  fs::create_directories(folder / "Holiday");
  fs::create_directories(folder / "trip.mov");
  enum Named { kByName, kByPath };  // where nothing or a folder is, the path says what was looked at
  enum Told { kAtOnce, kAfterTheCopy };
  const struct {
    const char* name;
    const char* key;
    Named named;
    Told told;
  } refused[] = {
      {"empty.mp4", "OPEN_IN_EMPTY", kByName, kAtOnce},
      {"notes.mp4", "OPEN_IN_NOT_MEDIA", kByName, kAfterTheCopy},
      {"no index.mp4", "OPEN_IN_DAMAGED", kByName, kAfterTheCopy},
      {"missing.mov", "OPEN_IN_NOT_FOUND", kByPath, kAtOnce},
      {"Holiday", "OPEN_IN_FOLDER", kByPath, kAtOnce},
      {"trip.mov", "OPEN_IN_FOLDER", kByPath, kAtOnce},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / c.name;
    const auto urls = UI::FileURLsOfArguments({path.string()});
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(UI::UIApplication::shared().openURL(urls[0]), c.told == kAfterTheCopy);
    ASSERT_TRUE(waitForOpenIns());
    EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::FormatLocalised(
                            Foundation::LocalizedString(c.key), c.named == kByPath ? path.string() : c.name)});
    EXPECT_TRUE(Logged(c.name));
  }
  auto page = std::dynamic_pointer_cast<ProjectPageDouble>(globals().projectManager());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->importedURLs.empty()) << "a folder is no archive";
  EXPECT_EQ(assets->GetAssetCount(LibraryModel::atUndefined), 0);
  EXPECT_TRUE(!fs::exists(Media("UserVideos")) || fs::is_empty(Media("UserVideos"))) << "no copy is left of them";

  // Taken in all the same: names of 239 to 255 bytes (one of two-byte letters) and a line break.
  const std::string letter = "\xC3\xA9";
  std::string twoByte;
  while (twoByte.size() < 250) twoByte += letter;
  const std::string names[] = {std::string(235, 'a') + ".mp4", std::string(246, 'b') + ".mov", "c" + twoByte + ".mp4",
                               "line\nbreak.mp4"};
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    WriteFile(folder / name, movie);
    const auto urls = UI::FileURLsOfArguments({(folder / name).string()});
    ASSERT_EQ(urls.size(), 1u);
    ASSERT_TRUE(UI::UIApplication::shared().openURL(urls[0]));
    ASSERT_TRUE(waitForOpenIns());
    EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::LocalizedString("NEW_ASSET_DESCRIPTION")});
    const fs::path copy = PI_Paths_PathForFileURL(globals().addedAsset);
    ASSERT_TRUE(assets->HasAssetForURL(globals().addedAsset)) << copy;
    const std::string copied = copy.filename().string();
    EXPECT_EQ(fs::file_size(copy), movie.size());
    EXPECT_EQ(copy.extension(), fs::path(name).extension());
    EXPECT_LE(fs::path(PI_Paths_PartialPathFor(copy.string())).filename().string().size(), size_t(NAME_MAX))
        << "its partial name can be written";
    const std::string stem = copy.stem().string();
    EXPECT_TRUE(PI_Paths_IsValidName(copied)) << copied;
    if (name.find('\n') != std::string::npos) {
      EXPECT_EQ(copied, "linebreak.mp4");
      continue;
    }
    EXPECT_LT(copied.size(), name.size()) << "shortened";
    EXPECT_EQ(name.compare(0, stem.size(), stem), 0) << "the start of its own name";
    EXPECT_NE(static_cast<unsigned char>(name[stem.size()]) & 0xC0, 0x80) << "no letter cut in two";
  }
}

// A text file and a damaged movie handed in at the first start, while the library is being built:
// each is told once, by its name and why, and the build's end counts neither as media it could
// not import. The build is made to look at the user's folders each time a copy takes its name
// there; a copy of a file the library cannot read never does.
TEST_F(DesktopTest, AFileRefusedAtTheFirstStartIsToldOnceByNameAndCause) {
  auto assets = LibraryModel::GetAssetLibrary();
  ASSERT_TRUE(assets->OpenLibrary(true));
  globals().setLibraryForTesting(Shell::MakeLibraryAccess(assets));
  TestSupport::MoveStepRecorder moves;
  std::atomic<int> looks{0};
  moves.OnEachStep([&](const TestSupport::MoveStepRecorder::Step& step) {
    if (step.first != "sync folder" || fs::path(step.second) != Media("UserVideos")) return;
    PI_EnumerateUserFolder(*assets, PI_Paths_GetDocumentsPath(), false);
    ++looks;
  });
  launch();
  Alerts();
  const fs::path folder = TestSupport::MakeTempFolder("first start");
  const std::string movie = WriteSmallMovie(folder / "whole.mp4");
  ASSERT_FALSE(movie.empty());
  WriteFile(folder / "notes.mp4", "things to film\n");
  WriteFile(folder / "cut short.mp4", movie.substr(0, movie.size() / 2));
  const struct {
    const char* name;
    const char* key;
  } refused[] = {{"notes.mp4", "OPEN_IN_NOT_MEDIA"}, {"cut short.mp4", "OPEN_IN_DAMAGED"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const auto urls = UI::FileURLsOfArguments({(folder / c.name).string()});
    ASSERT_EQ(urls.size(), 1u);
    UI::UIApplication::shared().openURL(urls[0]);
    ASSERT_TRUE(waitForOpenIns());
    EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::FormatLocalised(Foundation::LocalizedString(c.key), c.name)});
    EXPECT_TRUE(fs::exists(folder / c.name)) << "the file handed in stays where it was";
  }
  // A whole movie is copied in, and the build sees it there.
  const auto urls = UI::FileURLsOfArguments({(folder / "whole.mp4").string()});
  ASSERT_TRUE(UI::UIApplication::shared().openURL(urls[0]));
  ASSERT_TRUE(waitForOpenIns());
  EXPECT_EQ(Alerts(), std::vector<std::string>{Foundation::LocalizedString("NEW_ASSET_DESCRIPTION")});
  EXPECT_EQ(looks, 1) << "the build looked once a copy lay there";
  // The end of the library's build: nothing more to tell.
  globals().checkAndWarnBadMedia();
  EXPECT_EQ(Alerts(), std::vector<std::string>{});
  EXPECT_TRUE(Foundation::UserDefaults::Standard().GetStringList("BadMediaList").empty());
}

// Only the process that runs as the app writes the debug log: two starts of the program that
// hand a file to the running app (this process) leave its lines alone, and its next lines follow
// them with nothing between.
TEST_F(DesktopTest, StartsThatHandTheirFilesOverLeaveTheRunningAppsLogAlone) {
  const std::string runtime = TestSupport::MakeTempFolder("runtime");
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  Foundation::UserDefaults::Standard().SetBool(Shell::kDebugLogSetting, true);  // for the starts too
  ASSERT_TRUE(Foundation::UserDefaults::Standard().Synchronize());
  PI_Log_SetFileLogging(true);
  std::string expected;
  const auto logLine = [&expected](const std::string& text) {
    PI_Log(AREA_UIAPP, LOG_INFO, "%@", text);
    expected += "[AREA_UIAPP,LOG_INFO] " + text + "\r\n";
  };
  logLine("the app runs");
  logLine("a second line");
  UI::SingleInstance app(UI::SingleInstance::DefaultSocketPath("tarnwick"));
  ASSERT_EQ(app.ClaimOrHandOver({}), UI::SingleInstance::Claim::First);
  std::vector<std::string> handed;
  app.SetHandler([&](const std::vector<std::string>& urls) { handed.insert(handed.end(), urls.begin(), urls.end()); });
  const fs::path movie = fs::path(TestSupport::MakeTempFolder("outside")) / "clip.mov";
  WriteFile(movie, "media");

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    std::string program = TARNWICK_APP_PROGRAM, file = movie.string();
    char* arguments[] = {program.data(), file.data(), nullptr};
    pid_t second = -1;
    ASSERT_EQ(posix_spawn(&second, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    // This app's run loop takes the hand-over while the start waits for its answer. A start that
    // ran as a second app would not end by itself.
    int status = 0;
    const bool ended = AppTest::PumpUntil(*harness, [&] { return waitpid(second, &status, WNOHANG) == second; });
    if (!ended) kill(second, SIGKILL);
    ASSERT_TRUE(ended) << "the second start ran as another app";
    EXPECT_EQ(TestSupport::ExitCodeOf(status), 0);
    EXPECT_EQ(handed.size(), size_t(start)) << "the file was handed to this app";
    logLine("after hand-over " + std::to_string(start));
  }
  PI_Log_CloseFileForTesting();
  std::ifstream in(fs::path(Foundation::CachesFolder()) / "DebugLog.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, expected) << "every line there, and no hole";
  EXPECT_EQ(handed, (std::vector<std::string>(2, Foundation::FileURLForPath(movie.string()))));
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
