// The app as a desktop program: files named on the command line whatever their names, what cannot
// be taken in told and logged, copies that are whole or absent after a kill or a full disk, and
// projects that do not open.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "App/Shell/LibraryAccess.h"
#include "App/Shell/OpenInProgressController.h"
#include "App/Shell/ShellScenes.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "App/Wiring/Wiring.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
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

// Turns this app's run loop until `child` ends, its wait status in `status`. A child is reaped
// once, and the pump asks more than once a turn: the answer stays once it is yes.
bool PumpUntilChildEnds(UI::TestHarness& harness, pid_t child, int& status) {
  bool reaped = false;
  return AppTest::PumpUntil(harness, [&] { return reaped || (reaped = waitpid(child, &status, WNOHANG) == child); });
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

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A movie of six small frames with its sound (or the sound alone), as a file handed in.
bool WriteSmallMovie(const fs::path& path, bool withVideo = true, int frames = 6) {
  MediaFixtures::ClipRecipe recipe;
  recipe.width = 32;
  recipe.height = 32;
  recipe.frameCount = frames;
  recipe.withVideo = withVideo;
  return MediaFixtures::WriteClip(path.string(), recipe);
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
  ASSERT_TRUE(WriteSmallMovie(folder / "whole.mp4"));
  const std::string movie = ReadWhole(folder / "whole.mp4");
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

  // Taken in all the same: names of 239 to 255 bytes (one of two-byte letters), each under its own
  // name, the longest once more (a number added, its name shortened), and a line break.
  const std::string letter = "\xC3\xA9";
  std::string twoByte;
  while (twoByte.size() < 250) twoByte += letter;
  const std::string names[] = {std::string(235, 'a') + ".mp4", std::string(246, 'b') + ".mov", "c" + twoByte + ".mp4",
                               "c" + twoByte + ".mp4", "line\nbreak.mp4"};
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
    EXPECT_LE(copied.size(), size_t(NAME_MAX));
    if (copied == name) continue;  // its own name, whole
    EXPECT_EQ(&name, &names[3]) << "only a name taken already gets another";
    EXPECT_TRUE(stem.ends_with(" 1")) << copied;
    const std::string start = stem.substr(0, stem.size() - 2);
    EXPECT_EQ(name.compare(0, start.size(), start), 0) << "the start of its own name, shortened";
    EXPECT_NE(static_cast<unsigned char>(name[start.size()]) & 0xC0, 0x80) << "no letter cut in two";
  }
}

// A file whose name tells no type is judged by its bytes, handed in at start as on the command
// line and to the running app: a movie and a sound without an extension are taken in as a movie
// and a sound, under their names with their containers' extensions; an archive that cannot be
// imported (empty, no archive, a device, a pipe) goes to the import, which names it and the cause,
// and the hand-in neither waits on it nor copies anything of it.
TEST_F(DesktopTest, AFileOfNoTypeIsJudgedByItsBytesAtStartAndWhileRunning) {
  auto assets = LibraryModel::GetAssetLibrary();
  ASSERT_TRUE(assets->OpenLibrary(true));
  globals().setLibraryForTesting(Shell::MakeLibraryAccess(assets));
  const fs::path folder = TestSupport::MakeTempFolder("no type");
  ASSERT_TRUE(WriteSmallMovie(folder / "holiday"));
  ASSERT_TRUE(
      MediaFixtures::RunFfmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-f", "wav", (folder / "tune").string()}));
  WriteFile(folder / "notes", "things to film\n");
  WriteFile(folder / "empty.rado", "");
  ASSERT_EQ(mkfifo((folder / "pipe.rado").c_str(), 0644), 0);
  const std::vector<std::string> archives = {(folder / "notes").string(), (folder / "empty.rado").string(),
                                             (folder / "pipe.rado").string(), "/dev/zero"};
  std::vector<std::string> paths = {(folder / "holiday").string(), (folder / "tune").string()};
  paths.insert(paths.end(), archives.begin(), archives.end());
  const std::vector<std::string> urls = UI::FileURLsOfArguments(paths);
  ASSERT_EQ(urls.size(), paths.size());
  std::vector<std::string> archiveURLs(urls.begin() + 2, urls.end());

  struct Round {
    const char* when;
    std::string movie, sound;  // the copies' names
  };
  for (const Round& round :
       {Round{"at start", "holiday.mp4", "tune.wav"}, Round{"while running", "holiday 1.mp4", "tune 1.wav"}}) {
    SCOPED_TRACE(round.when);
    if (!delegate) {
      // As the program starts: the files are handed over once the app has launched, before its
      // run loop turns.
      delegate = std::make_shared<Shell::KivAppDelegate>(library);
      delegate->setWindow(harness->window());
      UI::UIApplication::shared().setDelegate(delegate);
      delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
    }
    for (const std::string& url : urls) UI::UIApplication::shared().openURL(url);
    ASSERT_TRUE(waitForOpenIns());
    EXPECT_EQ(Alerts(), std::vector<std::string>(2, Foundation::LocalizedString("NEW_ASSET_DESCRIPTION")));
    for (const fs::path& copy : {Media("UserVideos") / round.movie, Media("UserAudio") / round.sound}) {
      EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
      EXPECT_TRUE(assets->HasAssetForURL(PI_Paths_FileURLForPath(copy.string()))) << copy;
    }
    auto page = std::dynamic_pointer_cast<ProjectPageDouble>(globals().projectManager());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->importedURLs, archiveURLs) << "what is no media goes to the import";
    page->importedURLs.clear();
    EXPECT_EQ(assets->GetAssetCount(LibraryModel::atUndefined), round.movie == "holiday.mp4" ? 2 : 4);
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
  moves.OnStep([&](const TestSupport::MoveStepRecorder::Step& step) {
    if (step.first != "sync folder" || fs::path(step.second) != Media("UserVideos")) return;
    PI_EnumerateUserFolder(*assets, PI_Paths_GetDocumentsPath(), false);
    ++looks;
  });
  launch();
  Alerts();
  const fs::path folder = TestSupport::MakeTempFolder("first start");
  ASSERT_TRUE(WriteSmallMovie(folder / "whole.mp4"));
  const std::string movie = ReadWhole(folder / "whole.mp4");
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
    const bool ended = PumpUntilChildEnds(*harness, second, status);
    if (!ended) kill(second, SIGKILL);
    ASSERT_TRUE(ended) << "the second start ran as another app";
    EXPECT_EQ(TestSupport::ExitCodeOf(status), 0);
    EXPECT_EQ(handed.size(), size_t(start)) << "the file was handed to this app";
    logLine("after hand-over " + std::to_string(start));
  }
  PI_Log_CloseFileForTesting();
  const std::string text = ReadWhole(fs::path(Foundation::CachesFolder()) / "DebugLog.txt");
  EXPECT_EQ(text, expected) << "every line there, and no hole";
  EXPECT_EQ(handed, (std::vector<std::string>(2, Foundation::FileURLForPath(movie.string()))));
}

// A start that hands its files to the running app (this process) writes nothing and changes no
// setting, with the debug-log flags or without: the running app's settings file stays the same
// file, byte for byte, and the flags do not reach it.
TEST_F(DesktopTest, StartsThatHandTheirFilesOverLeaveTheRunningAppsSettingsAlone) {
  const std::string runtime = TestSupport::MakeTempFolder("runtime");
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  auto& defaults = Foundation::UserDefaults::Standard();
  defaults.SetBool(Shell::kDebugLogSetting, true);
  defaults.SetDouble("defaultPhotoDuration", 6.0);
  ASSERT_TRUE(defaults.Synchronize());
  const std::string path = defaults.Path();
  const std::string bytes = ReadWhole(path);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  const auto namesInConfig = [] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Foundation::ConfigFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto names = namesInConfig();
  UI::SingleInstance app(UI::SingleInstance::DefaultSocketPath("tarnwick"));
  ASSERT_EQ(app.ClaimOrHandOver({}), UI::SingleInstance::Claim::First);
  size_t handed = 0;
  app.SetHandler([&](const std::vector<std::string>& urls) { handed += urls.size(); });
  const fs::path movie = fs::path(TestSupport::MakeTempFolder("outside")) / "clip.mov";
  WriteFile(movie, "media");

  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{}, {"--debug-log"}, {"--no-debug-log"}, {"--no-debug-log", "--debug-log"}}) {
    SCOPED_TRACE(flags.empty() ? std::string("no flag") : flags.front());
    std::vector<std::string> words = {TARNWICK_APP_PROGRAM};
    words.insert(words.end(), flags.begin(), flags.end());
    words.push_back(movie.string());
    std::vector<char*> arguments;
    for (auto& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t second = -1;
    ASSERT_EQ(posix_spawn(&second, arguments[0], nullptr, nullptr, arguments.data(), environ), 0);
    int status = 0;
    const bool ended = PumpUntilChildEnds(*harness, second, status);
    if (!ended) kill(second, SIGKILL);
    ASSERT_TRUE(ended) << "the second start ran as another app";
    EXPECT_EQ(TestSupport::ExitCodeOf(status), 0);
    EXPECT_EQ(ReadWhole(path), bytes);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not one written anew";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(namesInConfig(), names) << "nothing else written beside it";
    EXPECT_TRUE(Foundation::UserDefaults(path).GetBool(Shell::kDebugLogSetting));
  }
  EXPECT_EQ(handed, 4u);
  EXPECT_TRUE(defaults.GetBool(Shell::kDebugLogSetting));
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
    store = home + "/ids.json";
    photos = std::make_unique<Photos::PhotoLibrary>(pictures, store);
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
  static void WriteMedia(const std::string& path, bool withVideo, int frames = 6) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WriteSmallMovie(path, withVideo, frames));
  }
  static int Count(LibraryModel::AssetType type) { return LibraryModel::GetAssetLibrary()->GetAssetCount(type); }
  // The app stopped, and started again over new photo and music libraries of the same folders.
  void Restart() {
    delegate->applicationWillTerminate(UI::UIApplication::shared());
    ASSERT_TRUE(WaitForStop(60));
    auto newPhotos = std::make_unique<Photos::PhotoLibrary>(pictures, store);
    auto newSongs = std::make_unique<Music::MusicLibrary>(music);
    PI_Library_SetPhotoLibrary(newPhotos.get());
    PI_Library_SetMusicLibrary(newSongs.get());
    photos = std::move(newPhotos);
    songs = std::move(newSongs);
    Start();
  }
  // A project of one clip of each file's library asset, written and closed.
  static void MakeProject(const std::string& name, const std::vector<std::string>& urls) {
    auto manager = TimelineModel::GetTimelineManager();
    manager->Refresh();
    auto timeline = manager->CreateTimeline(name, TimelineModel::tc30);
    ASSERT_TRUE(timeline);
    auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    for (const std::string& url : urls) {
      auto asset = LibraryModel::GetAssetLibrary()->GetAssetForURL(url);
      ASSERT_TRUE(asset) << url;
      auto clip = track->CreateClipWithDuration(asset, TimelineModel::Time(6, 30));
      ASSERT_TRUE(clip && track->InsertClip(clip, nullptr)) << url;
    }
    ASSERT_TRUE(manager->CloseTimeline(timeline));
  }
  // The files the project's clips play on its next open; "missing" for a clip that has none. A
  // project held open elsewhere stays open.
  static std::vector<std::string> ClipFiles(const std::string& name, bool close = true) {
    auto manager = TimelineModel::GetTimelineManager();
    auto timeline = manager->OpenTimeline(manager->GetTimelineIndexForName(name), 2);
    std::vector<std::string> files;
    if (!timeline) return files;
    auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    for (int32_t c = 0; track && c < track->GetClipCount(); ++c) {
      auto clip = track->GetClip(c);
      auto media = clip->GetMedia(0);
      const std::string file = PI_Library_PathForURL(media->GetAsset()->GetURL());
      files.push_back(media->IsMissing() || PI_Library_PathForURL(clip->GetAssetURL()) != file ? "missing" : file);
    }
    if (close) manager->CloseTimeline(timeline);
    return files;
  }

  std::string pictures, music, store;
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

// A movie renamed in the pictures folder while the app runs, another moved to an album while it
// is stopped: the library takes each in under its new name, and the project of both plays them
// from there on its next open.
TEST_F(FollowingTest, MoviesRenamedWhileRunningOrStoppedArePlayedByTheirProjects) {
  Wiring::RegisterStartHooks();
  WriteMedia(pictures + "/clip2.mp4", true, 6);
  WriteMedia(pictures + "/clip3.mp4", true, 8);
  Start();
  MakeProject("Renames", {PI_Paths_FileURLForPath(pictures + "/clip2.mp4"), PI_Paths_FileURLForPath(pictures + "/clip3.mp4")});
  ASSERT_EQ(ClipFiles("Renames"), (std::vector<std::string>{pictures + "/clip2.mp4", pictures + "/clip3.mp4"}));

  // Renamed while the project is open in the editor, read before the rename.
  auto manager = TimelineModel::GetTimelineManager();
  auto editing = manager->OpenTimeline(manager->GetTimelineIndexForName("Renames"), 2);
  ASSERT_TRUE(editing);
  fs::rename(pictures + "/clip2.mp4", pictures + "/holiday.mp4");
  Settle();
  EXPECT_TRUE(LibraryModel::GetAssetLibrary()->HasAssetForURL(PI_Paths_FileURLForPath(pictures + "/holiday.mp4")));
  EXPECT_FALSE(LibraryModel::GetAssetLibrary()->HasAssetForURL(PI_Paths_FileURLForPath(pictures + "/clip2.mp4")));
  EXPECT_EQ(ClipFiles("Renames", false), (std::vector<std::string>{pictures + "/holiday.mp4", pictures + "/clip3.mp4"}));
  manager->CloseTimeline(editing);
  editing.reset();
  EXPECT_EQ(ClipFiles("Renames"), (std::vector<std::string>{pictures + "/holiday.mp4", pictures + "/clip3.mp4"}));

  delegate->applicationWillTerminate(UI::UIApplication::shared());
  fs::create_directories(pictures + "/Trip");
  fs::rename(pictures + "/clip3.mp4", pictures + "/Trip/beach.mp4");
  Restart();
  EXPECT_EQ(ClipFiles("Renames"), (std::vector<std::string>{pictures + "/holiday.mp4", pictures + "/Trip/beach.mp4"}));
}

// A home whose pictures were put back from a backup (each file an identical copy: a new inode)
// while the app was stopped: the photo a project uses and the photo the album adds are the same
// photos, with their files.
TEST_F(FollowingTest, PicturesPutBackWithTheSameBytesStayTheSamePhotos) {
  Wiring::RegisterStartHooks();
  WritePhoto(pictures + "/Trip/beach.jpg");
  WritePhoto(pictures + "/sea.jpg");
  Start();
  const std::string beach = "photoid:///" + photos->AssetWithPath(pictures + "/Trip/beach.jpg")->localIdentifier;
  const std::string sea = "photoid:///" + photos->AssetWithPath(pictures + "/sea.jpg")->localIdentifier;
  MakeProject("Restored", {beach});

  delegate->applicationWillTerminate(UI::UIApplication::shared());
  for (const std::string& path : {pictures + "/Trip/beach.jpg", pictures + "/sea.jpg"}) {
    fs::copy_file(path, path + ".restored");
    fs::rename(path + ".restored", path);
  }
  Restart();
  EXPECT_EQ(ClipFiles("Restored"), std::vector<std::string>{pictures + "/Trip/beach.jpg"}) << "the project's photo";
  const std::shared_ptr<LibraryModel::IAsset> added = LibraryModel::GetAssetLibrary()->GetAssetForURL(sea);
  ASSERT_TRUE(added) << "the album still offers the photo";
  EXPECT_EQ(PI_Library_PathForURL(added->GetURL()), pictures + "/sea.jpg") << "and adds it with its file";
  EXPECT_EQ(Count(LibraryModel::atPhoto), 2);
}

// File names that are not UTF-8 (Latin-1, a broken sequence, a lone continuation byte) as a photo,
// an album folder, a movie, a song, a user's movie, a damaged movie and a file handed in: the app
// starts, takes each in, and every store it writes reads back, at this start and at the next (a
// fresh process reading the files): the photo library's store (the same items), the settings (the
// damaged movies remembered once each) and the media library.
TEST_F(FollowingTest, NamesThatAreNotUTF8NeverStopTheAppAndEveryStoreReadsBack) {
  Wiring::RegisterStartHooks();
  const std::string names[] = {"caf\xE9", "broken\xC3\x28", "lone\x80"};
  const std::string userVideos = PI_Paths_GetDocumentsPath() + "/UserVideos";
  const std::string expected = std::string(getenv("TARNWICK_HOME")) + "/expected.txt";
  // What the first start took in: one line per photo (its path, then its identifier) or file URL.
  auto check = [&](const std::string& when) {
    SCOPED_TRACE(when);
    auto library = LibraryModel::GetAssetLibrary();
    std::ifstream lines(expected);
    int checked = 0;
    for (std::string line; std::getline(lines, line); ++checked) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) {
        EXPECT_TRUE(library->HasAssetForURL(line)) << line;
        continue;
      }
      const std::optional<Photos::PhotoAsset> photo = photos->AssetWithPath(line.substr(0, tab));
      ASSERT_TRUE(photo) << line;
      EXPECT_EQ(photo->localIdentifier, line.substr(tab + 1)) << line << ": the same photo";
      EXPECT_TRUE(library->HasAssetForURL("photoid:///" + photo->localIdentifier)) << line;
    }
    EXPECT_EQ(checked, 18);
    ASSERT_TRUE(Foundation::UserDefaults::Standard().Synchronize());
    for (const std::string& file : {store, Foundation::UserDefaults::Standard().Path()}) {
      std::ifstream in(file);
      EXPECT_TRUE(nlohmann::json::accept(in)) << file << " reads back";
    }
    EXPECT_EQ(Foundation::UserDefaults::Standard().GetStringList("BadMediaList").size(), std::size(names))
        << "each damaged movie remembered once";
  };
  if (TestSupport::ChildRole() == "next start") {
    // A new movie of the user's own: the start's run reads the user's folders again, the damaged
    // movies too.
    WriteMedia(userVideos + "/Mine/later.mov", true, 30);
    Start();
    EXPECT_TRUE(LibraryModel::GetAssetLibrary()->HasAssetForURL(PI_Paths_FileURLForPath(userVideos + "/Mine/later.mov")));
    check("the next start");
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }

  const fs::path outside = TestSupport::MakeTempFolder("outside");
  std::vector<std::string> photoPaths, fileURLs;
  int frames = 6;
  for (const std::string& name : names) {
    for (const std::string& path : {pictures + "/" + name + ".jpg", pictures + "/" + name + "/in album.jpg"}) {
      WritePhoto(path);
      photoPaths.push_back(path);
    }
    for (const auto& [path, video] : {std::pair{pictures + "/" + name + ".mp4", true}, std::pair{music + "/" + name + ".m4a", false},
                                      std::pair{userVideos + "/Mine/" + name + ".mov", true}}) {
      WriteMedia(path, video, ++frames);
      fileURLs.push_back(PI_Paths_FileURLForPath(path));
    }
    WriteFile(userVideos + "/Mine/bad " + name + ".mov", "not a movie");
    WriteMedia((outside / ("handed" + name + ".mov")).string(), true, ++frames);
  }
  Start();
  for (const std::string& name : names) {
    EXPECT_TRUE(UI::UIApplication::shared().openURL(Foundation::FileURLForPath((outside / ("handed" + name + ".mov")).string())));
    ASSERT_TRUE(waitForOpenIns());
    fileURLs.push_back(PI_Paths_FileURLForPath(userVideos + "/handed" + name + ".mov"));
  }
  Settle();
  {
    std::ofstream lines(expected);
    for (const std::string& path : photoPaths) {
      ASSERT_TRUE(photos->AssetWithPath(path)) << path;
      lines << path << '\t' << photos->AssetWithPath(path)->localIdentifier << '\n';
    }
    for (const std::string& url : fileURLs) lines << url << '\n';
  }
  check("the first start");
  delegate->applicationWillTerminate(UI::UIApplication::shared());
  ASSERT_TRUE(WaitForStop(60));
  EXPECT_EQ(TestSupport::ExitCodeOf(TestSupport::RunCaseAsChild("next start")), 0);
}

}  // namespace
}  // namespace ShellTest
