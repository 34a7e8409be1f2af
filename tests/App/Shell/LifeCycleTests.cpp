// The delegate's life cycle with fakes of the library, the player and the check operations.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/PartialFiles.h"
#include "Host/Foundation/TypeIdentifiers.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Paths/PI_Paths.h"
#include "ShellFixture.h"
#include "tests/Support/MoveSteps.h"

namespace ShellTest {
namespace {

namespace fs = std::filesystem;
using Photos::AuthorizationStatus;

// Drives the app delegate through launch, activation, background, memory warnings, focus changes,
// opened URLs and termination, and checks what reached the fakes and in which order. The fake
// library keeps its own call list, the fake operations note each check with its
// started-by-delegate byte, and a shared log puts entries from different sources in one sequence.
// A case usually calls launch() first, but the settings and leftover-file cases prepare the disk
// before it, because the start is what reacts to them. Polls and alerts are looked at after
// harness->advance or runUntilIdle.
class LifeCycle : public ShellFixture {};

TEST_F(LifeCycle, LaunchOpensTheLibraryShowsTheProjectPageAndChecksOnceAccessIsDecided) {
  launch();
  EXPECT_EQ(library->calls, (std::vector<std::string>{"open"}));
  // The "open" above is kept in the library's own list, so its order against these two entries is
  // not tested. What is pinned here is that "memory" is logged before the check begins.
  EXPECT_EQ(log, (std::vector<std::string>{"memory", "check"}));
  // There is one entry per check, so a single true also says that exactly one check ran.
  EXPECT_EQ(operations->startedByDelegate, std::vector<bool>{true});
  ASSERT_TRUE(delegate->window());
  EXPECT_EQ(delegate->window()->backgroundColor(), Shell::KivStyle::getKivColor(5));
  EXPECT_EQ(delegate->window()->rootViewController().get(), globals().rootViewController().get());
  ASSERT_TRUE(globals().projectManager());
  EXPECT_EQ(globals().projectManager()->view()->superview(), globals().rootViewController()->view());
  EXPECT_TRUE(globals().helpManager());
}

// Neither launch nor becoming active may start a check while access is undecided. Denied counts as
// decided just as a grant would, so the poll then starts the check.
TEST_F(LifeCycle, NoLibraryWorkUntilPhotoAccessIsDecidedThenOneCheckFromThePoll) {
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(AuthorizationStatus::NotDetermined);
  launch();
  EXPECT_EQ(operations->checks, 0);
  delegate->applicationDidBecomeActive(UI::UIApplication::shared());
  harness->advance(1.0);  // four polls, still undecided
  EXPECT_EQ(operations->checks, 0);
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(AuthorizationStatus::Denied);
  // The last poll was at 1.0 s and the next is due at 1.25 s. This step ends at 1.2 s, too early,
  // and the following 0.1 s reaches 1.3 s, just past it.
  harness->advance(0.2);
  EXPECT_EQ(operations->checks, 0) << "the next poll is 0.25 s after the last one";
  harness->advance(0.1);
  EXPECT_EQ(operations->checks, 1);
  EXPECT_EQ(operations->startedByDelegate, std::vector<bool>{true});
  // Two more seconds would hold eight polls, so a poll left running would show as extra checks.
  harness->advance(2.0);
  EXPECT_EQ(operations->checks, 1) << "the poll stops once access is decided";
}

TEST_F(LifeCycle, TheStartedByDelegateByteIsSetOnlyByLaunchPhotoChangesAndThePoll) {
  launch();
  auto& center = Foundation::NotificationCenter::Default();
  // Nothing runs the queue between these posts and the expectation, so the observers have to start
  // their checks while Post is still running.
  center.Post(Shell::kAssetsLibraryChangedNotification);
  center.Post(Shell::kDocumentsFolderContentsDidChangeNotification);
  delegate->applicationDidBecomeActive(UI::UIApplication::shared());
  // launch, photo change: set; documents change, become active: left as the fake cleared it.
  EXPECT_EQ(operations->startedByDelegate, (std::vector<bool>{true, true, false, false}));

  // Four checks have run by now. The delegate itself holds back on a photo change and on becoming
  // active, so the count stays at 4, while the documents change still reaches the operations and
  // makes it 5.
  library->enumerating = true;
  center.Post(Shell::kAssetsLibraryChangedNotification);
  delegate->applicationDidBecomeActive(UI::UIApplication::shared());
  EXPECT_EQ(operations->checks, 4) << "nothing starts while the library enumerates";
  center.Post(Shell::kDocumentsFolderContentsDidChangeNotification);
  EXPECT_EQ(operations->checks, 5) << "the documents change leaves the refusal to the check";
}

TEST_F(LifeCycle, BackgroundStopsARunningEnumerationAndOnlyThenClearsAnInterruptedRebuild) {
  launch();
  struct Case {
    bool enumerating, rebuild;
    std::vector<std::string> calls;
  };
  // An interrupted rebuild alone asks for nothing, as the second row shows. "clear" needs both
  // flags and must come after "stop", so the enumeration has ended before its rebuild is cleared.
  for (const Case& c : {Case{false, false, {}}, Case{false, true, {}}, Case{true, false, {"stop"}},
                        Case{true, true, {"stop", "clear"}}}) {
    // launch() has already recorded "open", and each row adds its own calls, so the list starts
    // empty every time.
    library->calls.clear();
    library->enumerating = c.enumerating;
    globals().hasStartedRebuild = c.rebuild;
    delegate->applicationDidEnterBackground(UI::UIApplication::shared());
    EXPECT_EQ(library->calls, c.calls) << c.enumerating << c.rebuild;
  }
}

TEST_F(LifeCycle, MemoryWarningStepsInOrderAndThePlayerOnlyWhenOneIsHandedOut) {
  launch();
  // launch() logged "memory" and "check", which would otherwise stand in front of the entries
  // expected here.
  log.clear();
  EXPECT_EQ(globals().piconWaveformManager(), piconService) << "the globals object holds the service its maker made";
  // The purges are compared with this starting value, so one made during the launch does not upset
  // the case.
  const int purges = piconService->purges;
  // This warning goes in through the application and so tests the forwarding too; the second one
  // below calls the delegate directly.
  UI::UIApplication::shared().receiveMemoryWarning();
  EXPECT_EQ(log, (std::vector<std::string>{"memory", "track MEMORY WARNING", "player free", "memory"}));
  EXPECT_EQ(piconService->purges, purges + 1);

  // Without a player just the "player free" step drops out. Both "memory" entries and the purge of
  // the picon service stay.
  renderModel->handOutPlayer = false;
  log.clear();
  delegate->applicationDidReceiveMemoryWarning(UI::UIApplication::shared());
  EXPECT_EQ(log, (std::vector<std::string>{"memory", "track MEMORY WARNING", "memory"}));
  EXPECT_EQ(piconService->purges, purges + 2);
}

TEST_F(LifeCycle, FocusChangesResignAndReactivateThePlayer) {
  launch();
  auto& app = UI::UIApplication::shared();
  app.setHostFocused(false);
  harness->runUntilIdle();
  EXPECT_TRUE(renderModel->player->suspended);
  app.setHostFocused(true);
  harness->runUntilIdle();
  EXPECT_FALSE(renderModel->player->suspended);
}

TEST_F(LifeCycle, OpenURLAnswers) {
  launch();
  auto& app = UI::UIApplication::shared();
  struct Case {
    bool portal;
    std::string url;
    bool answer;
    bool handedToOpenIn;
  };
  // Without a portal the answer is true for the file URL and false for the web address. With one,
  // the archive, the movie and the unknown extension are accepted but not handed to open-in, while
  // the text file and the sign-in address are refused.
  for (const Case& c : {
           Case{false, "https://example.org/a.rado", false, false},
           Case{false, "file:///tmp/a.rado", true, true},
           Case{true, "file:///tmp/a.rado", true, false},
           Case{true, "file:///tmp/b.mov", true, false},
           Case{true, "file:///tmp/c.unknownext", true, false},
           Case{true, "file:///tmp/d.txt", false, false},
           Case{true, "tarnwick3box://auth_token_received", false, false},
       }) {
    // These three are left over from the row before, so each row sets or clears them before it
    // opens its URL.
    operations->portal = c.portal;
    operations->openedIn.clear();
    globals().delayedOpenURL.clear();
    EXPECT_EQ(delegate->openURL(app, c.url, ""), c.answer) << c.url;
    EXPECT_EQ(operations->openedIn.size(), c.handedToOpenIn ? 1u : 0u) << c.url;
    // With a portal the URL is kept in delayedOpenURL even where the answer is false, as for
    // d.txt.
    if (c.portal) {
      EXPECT_EQ(globals().delayedOpenURL, c.url);
    }
  }
}

// Both a plain path and a file URL are accepted, and the case of the extension does not matter. An
// unknown or absent extension gives nullopt, not a general type.
TEST_F(LifeCycle, MIMETypeForFileName) {
  EXPECT_EQ(Shell::MIMETypeForFileName("/home/u/My Trip.rado"), std::string(Foundation::kProjectArchiveMIMEType));
  EXPECT_EQ(Shell::MIMETypeForFileName("file:///a/B.RADO"), std::string(Foundation::kProjectArchiveMIMEType));
  EXPECT_EQ(Shell::MIMETypeForFileName("clip.zzqx"), std::nullopt);
  EXPECT_EQ(Shell::MIMETypeForFileName("no-extension"), std::nullopt);
  const auto movie = Shell::MIMETypeForFileName("clip.mov");
  ASSERT_TRUE(movie);
  // Only part of the type is compared, so "video/quicktime" passes without the test fixing the
  // exact name.
  EXPECT_NE(movie->find("video"), std::string::npos);
}

TEST_F(LifeCycle, TerminateClosesTheLibraryAndStopsWatchingPhotoChangesOnly) {
  launch();
  delegate->applicationWillTerminate(UI::UIApplication::shared());
  EXPECT_EQ(library->calls, (std::vector<std::string>{"open", "close"}));
  // The count is taken after termination, so the two posts are judged by what they add: nothing
  // for photos, one check for documents.
  const int checks = operations->checks;
  Foundation::NotificationCenter::Default().Post(Shell::kAssetsLibraryChangedNotification);
  EXPECT_EQ(operations->checks, checks);
  Foundation::NotificationCenter::Default().Post(Shell::kDocumentsFolderContentsDidChangeNotification);
  EXPECT_EQ(operations->checks, checks + 1);
}

// Settings that cannot be read at all when the app starts: kept aside by the settings store.
struct UnreadableSettings {
  // The text stops in the middle of a key, so it is not valid JSON. The stream is a temporary that
  // closes at the end of its statement, so the file is complete before the reset makes the store
  // read it.
  UnreadableSettings() {
    fs::create_directories(Foundation::ConfigFolder());
    std::ofstream(Foundation::ConfigFolder() + "/UserDefaults.json") << "{\"version\": 1, \"values\": {\"showPop";
    Foundation::UserDefaults::ResetStandardForTesting();
  }
};

// Base classes are built in the order they are named, so the broken file is in place before the
// ShellFixture constructor runs. The other way round, the fixture could load the settings first.
class UnreadableSettingsStart : private UnreadableSettings, public ShellFixture {};

TEST_F(UnreadableSettingsStart, TheUserIsToldOnceThatTheSettingsWereResetAndWhereTheOldFileIs) {
  const std::string kept = Foundation::ConfigFolder() + "/UserDefaults.json.corrupt";
  ASSERT_TRUE(fs::exists(kept));
  launch();
  harness->runUntilIdle();
  EXPECT_EQ(ShownAlerts(*harness->window()),
            std::vector<std::string>{Foundation::FormatLocalised(Foundation::LocalizedString("SETTINGS_RESET"), kept)});
  DismissAlerts(*harness->window());
  // A second start without a new reset of the store: the alert belongs to the one loss of the
  // settings, not to each launch.
  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
  harness->runUntilIdle();
  EXPECT_TRUE(ShownAlerts(*harness->window()).empty()) << "told once";
}

// The alert names the file that really holds the old settings: the next free name where
// ".corrupt" is taken, or the settings' own file when it could not be moved aside, saying so.
TEST_F(LifeCycle, TheSettingsResetAlertNamesTheFileThatHoldsTheOldSettings) {
  const std::string path = Foundation::ConfigFolder() + "/UserDefaults.json";
  const std::string garbage = "{\"version\": 1, \"values\": {\"showPop";
  // A folder takes the first name, which shows that anything standing there counts as taken, not
  // just an older settings file. The next name is then ".corrupt-2".
  fs::create_directories(path + ".corrupt");
  std::ofstream(path) << garbage;
  Foundation::UserDefaults::ResetStandardForTesting();
  launch();
  harness->runUntilIdle();
  EXPECT_EQ(ShownAlerts(*harness->window()), std::vector<std::string>{Foundation::FormatLocalised(
                                                 Foundation::LocalizedString("SETTINGS_RESET"), path + ".corrupt-2")});
  DismissAlerts(*harness->window());

  // The first half moved the broken file away, so it is written again. With rename failing, it
  // must stay under its own name, and the alert then gives the system's reason and that path.
  std::ofstream(path) << garbage;
  TestSupport::MoveStepRecorder steps;
  steps.Fail("rename", EACCES);
  Foundation::UserDefaults::ResetStandardForTesting();
  delegate->didFinishLaunchingWithOptions(UI::UIApplication::shared(), {});
  harness->runUntilIdle();
  EXPECT_EQ(ShownAlerts(*harness->window()),
            std::vector<std::string>{Foundation::FormatLocalised(
                Foundation::LocalizedString("SETTINGS_RESET_NOT_KEPT_ASIDE"), std::strerror(EACCES), path)});
  DismissAlerts(*harness->window());
  // Changing a setting would normally save the store over this path. The old bytes are read back
  // afterwards to prove that they survive, since no other copy of them exists.
  globals().setSetting("defaultFitMode", Foundation::UserDefaults::Value(int64_t{1}));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), garbage)
      << "a changed setting does not take the old file's place";
}

// The start removes what ended writers left: in Documents, beside the settings and among the
// pictures (a movie copied into the library); another program's look-alikes there stay.
TEST_F(LifeCycle, LaunchRemovesWhatEndedWritersLeftAndNothingOfAnyoneElses) {
  auto& photos = Photos::PhotoLibrary::Shared();
  // The photo library is shared by the whole process, so its root is remembered here and put back
  // before the expectations.
  const std::string previousRoot = photos.Root();
  const std::string pictures = std::string(getenv("TARNWICK_HOME")) + "/Pictures";
  fs::create_directories(pictures);
  photos.SetRoot(pictures);
  const std::string documents = PI_Paths_GetDocumentsPath() + "/UserVideos";
  fs::create_directories(documents);
  fs::create_directories(Foundation::ConfigFolder());
  // As a process of an earlier boot of this machine names them: their writer is gone.
  Foundation::SetWriterPlaceForTesting(Foundation::WriterPlace{"", "00000001", "", ""});
  // The names must be made while the other writer place is in force, as they are meant to belong
  // to a writer that has ended. The place is reset straight after, so the launch runs as the
  // present process.
  const std::vector<std::string> left = {Foundation::PartialPathFor(documents + "/clip.mov"),
                                         Foundation::PartialPathFor(Foundation::ConfigFolder() + "/UserDefaults.json"),
                                         Foundation::PartialPathFor(pictures + "/VID_0001.mp4")};
  Foundation::SetWriterPlaceForTesting(std::nullopt);
  for (const std::string& path : left) {
    std::ofstream(path) << "part";
    // A time one billion seconds after the start of 1970 makes the files old, so they cannot pass
    // for something being written now.
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000000000))));
  }
  // These names contain "partial" but do not come from PartialPathFor. They guard against a
  // clean-up that goes by a loose match on the name.
  const std::vector<std::string> theirs = {pictures + "/.notes.txt.partial", pictures + "/.backup.partial-journal",
                                           Foundation::ConfigFolder() + "/.notes.txt.partial"};
  for (const std::string& path : theirs) std::ofstream(path) << "theirs";

  launch();
  photos.SetRoot(previousRoot);
  for (const std::string& path : left) EXPECT_FALSE(fs::exists(path)) << path;
  for (const std::string& path : theirs) EXPECT_TRUE(fs::exists(path)) << path;
}

}  // namespace
}  // namespace ShellTest
