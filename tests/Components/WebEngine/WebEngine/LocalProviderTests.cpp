// The "file" provider (browsing, new folders, copies, saving to the photo library, ids outside
// the Documents folder), the "Other App" hand-off with a fake presenter, and the shared download
// procedure's progress timer and cancellation on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Components/WebEngine/WebEngine/WEProviderFile.h"
#include "Components/WebEngine/WebEngine/WEProviderOtherApp.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Foundation/Locale.h"
#include "Host/Photos/PhotoLibrary.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

namespace fs = std::filesystem;
using namespace WebEngine;
using namespace WebEngineTests;

namespace {

// A file that can't be opened reads as an empty string, just like an empty file. Tests that need
// to know a file is absent ask fs::exists instead.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Gives each test a new root with one folder and one movie of 2048 bytes. The helpers expect the
// file provider to call back before its method returns, so they run no loop and check the callback
// straight away.
class FileProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary folder may be reached through a symbolic link. Resolving it here lets the
    // tests compare ids as plain strings with root_ plus a name.
    root_ = fs::weakly_canonical(TestSupport::MakeTempFolder("Documents")).string();
    // The function reads root_ through this fixture, so it is good only while the fixture lives.
    // It is set before the facade is made so that the provider finds the test's folder from the
    // start.
    WEProviderFile::SetRootFolderForTesting([this] { return root_; });
    fs::create_directories(root_ + "/Projects");
    std::ofstream(root_ + "/movie.mp4", std::ios::binary) << std::string(2048, 'v');
    facade_ = WEProvider::initWithProviderName("file", {});
    facade_->authenticateWithDelegate(std::make_shared<FakeWebView>());
  }
  std::shared_ptr<WEFileObject> Load(const std::string& id, WEErrorRef* error) {
    auto object = std::make_shared<WEFileObject>();
    object->objectId = id;
    bool called = false;
    facade_->loadFileObject(object, [&](WEErrorRef e) {
      called = true;
      *error = e;
    });
    EXPECT_TRUE(called);
    return object;
  }
  WEErrorRef Download(const std::string& source, const std::string& target) {
    auto object = std::make_shared<WEFileObject>();
    object->objectId = source;
    WEErrorRef result;
    int calls = 0;
    facade_->queueDownloadWithFileObject(object, target, nullptr, [&](WEErrorRef e) {
      ++calls;
      result = e;
    });
    // Checked because a null result alone could also mean that the completion didn't run.
    EXPECT_EQ(calls, 1);
    return result;
  }
  std::string root_;
  std::shared_ptr<WEProvider> facade_;
};

}  // namespace

TEST_F(FileProvider, TheRootListsItsFoldersAndFilesWithSizes) {
  WEErrorRef error;
  auto root = Load("", &error);
  ASSERT_EQ(error, nullptr);
  EXPECT_EQ(root->objectId, root_);
  EXPECT_EQ(root->parentId, "");
  EXPECT_EQ(root->type, WEFileObjectTypeFolder);
  EXPECT_TRUE(root->isFullInfoLoaded);
  ASSERT_EQ(root->children.size(), 2u);
  // A directory is listed in no fixed order, so the children are looked up by name and not by
  // index.
  std::map<std::string, std::shared_ptr<WEFileObject>> byName;
  for (const auto& child : root->children) byName[child->name] = child;
  EXPECT_EQ(byName.at("Projects")->type, WEFileObjectTypeFolder);
  EXPECT_EQ(byName.at("movie.mp4")->type, WEFileObjectTypeFile);
  EXPECT_EQ(byName.at("movie.mp4")->size, 2048u);
  EXPECT_EQ(byName.at("movie.mp4")->sizeString, Foundation::ByteCountString(2048));
  EXPECT_EQ(byName.at("movie.mp4")->objectId, root_ + "/movie.mp4");
  EXPECT_EQ(byName.at("movie.mp4")->parentId, root_);

  auto file = Load(root_ + "/movie.mp4", &error);
  ASSERT_NE(error, nullptr);  // a file lists no entries
  auto missing = Load(root_ + "/gone", &error);
  ASSERT_NE(error, nullptr);
}

TEST_F(FileProvider, IdsOutsideTheDocumentsFolderAreRefused) {
  std::string outside = TestSupport::MakeTempFolder("Elsewhere");
  std::ofstream(outside + "/secret.rado") << "x";
  // The link's own path lies inside the root while its target doesn't. Comparing the text of the
  // path isn't enough to refuse it; the link has to be resolved first.
  fs::create_directory_symlink(outside, root_ + "/link");
  for (const std::string& id : {outside, root_ + "/../Elsewhere", root_ + "/link", std::string("/etc")}) {
    WEErrorRef error;
    Load(id, &error);
    ASSERT_NE(error, nullptr) << id;
    EXPECT_EQ(error->code, WEErrorInvalidParameter) << id;
    WEErrorRef copy = Download(outside + "/secret.rado", root_ + "/stolen.rado");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(fs::exists(root_ + "/stolen.rado"));
  }
  auto folder = std::make_shared<WEFileObject>();
  folder->parentId = root_;
  // The unwanted part can also sit in the name: joined to a valid parent this would create a
  // folder beside the root, which the last check looks for.
  folder->name = "../escape";
  WEErrorRef error;
  facade_->createFolder(folder, [&](WEErrorRef e) { error = e; });
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(fs::exists(fs::path(root_).parent_path() / "escape"));
}

TEST_F(FileProvider, ANewFolderComesBackLoadedAndEmpty) {
  auto folder = std::make_shared<WEFileObject>();
  folder->parentId = root_;
  folder->name = "New Folder";
  // Starts as an error so that the null below can only come from the callback.
  WEErrorRef error = Net::MakeError("pending", 1);
  facade_->createFolder(folder, [&](WEErrorRef e) { error = e; });
  ASSERT_EQ(error, nullptr);
  EXPECT_TRUE(fs::is_directory(root_ + "/New Folder"));
  EXPECT_EQ(folder->objectId, root_ + "/New Folder");
  EXPECT_EQ(folder->type, WEFileObjectTypeFolder);
  EXPECT_TRUE(folder->children.empty());
  EXPECT_TRUE(folder->isFullInfoLoaded);
}

TEST_F(FileProvider, ACopyReplacesTheTargetAndTheSameFileCopiesNothing) {
  std::string target = TestSupport::MakeTempFolder("Import") + "/movie.mp4";
  std::ofstream(target) << "older content";
  EXPECT_EQ(Download(root_ + "/movie.mp4", target), nullptr);
  EXPECT_EQ(Read(target), std::string(2048, 'v'));
  // The same file as source and target: it stays as it is.
  EXPECT_EQ(Download(root_ + "/movie.mp4", root_ + "/movie.mp4"), nullptr);
  EXPECT_EQ(Read(root_ + "/movie.mp4"), std::string(2048, 'v'));
  // A failed copy leaves the existing target alone.
  std::ofstream(target) << "kept";
  EXPECT_NE(Download(root_ + "/no-such.mp4", target), nullptr);
  EXPECT_EQ(Read(target), "kept");
}

TEST_F(FileProvider, AnUploadSavesTheMovieToThePhotoLibraryAQuarterSecondLater) {
  std::string pictures = TestSupport::MakeTempFolder("Pictures");
  Photos::PhotoLibrary::Shared().SetRoot(pictures);
  // Time on this clock moves when RunFor is called, so the quarter second is tested exactly and
  // without waiting.
  Dispatch::VirtualClock clock;
  struct Case {
    std::string path;
    bool saved;
  } cases[] = {{root_ + "/movie.mp4", true}, {root_ + "/missing.mp4", false}};
  for (const auto& test : cases) {
    int calls = 0;
    WEErrorRef result = Net::MakeError("pending", 1);
    auto upload = facade_->queueUploadWithFilePath(test.path, {{WEMetadataFileName, std::string("movie.mp4")}}, nullptr,
                                                   [&](const std::optional<WEResult>&, WEErrorRef e) {
                                                     ++calls;
                                                     result = e;
                                                   });
    // The size is read when the upload is queued; a missing file gives 0 and its error arrives
    // later through the completion.
    EXPECT_EQ(upload->fileSize, test.saved ? 2048u : 0u);
    Dispatch::RunLoop::Main().RunFor(0.24);
    EXPECT_EQ(calls, 0);
    // Together the two steps make 0.26 seconds, just past the 0.25 limit that 0.24 had not
    // reached. The missing file keeps the same delay before it fails.
    Dispatch::RunLoop::Main().RunFor(0.02);
    ASSERT_EQ(calls, 1) << test.path;
    EXPECT_EQ(result == nullptr, test.saved) << test.path;
    // The address is set in both cases, so it can't be used to tell whether the movie was saved.
    EXPECT_EQ(upload->uploadUrl, "last-asset://latest");
  }
  Photos::PhotoLibrary::Shared().Refresh();
  // One video after two uploads: the missing file left no entry behind.
  EXPECT_EQ(Photos::PhotoLibrary::Shared().FetchAssets(Photos::MediaType::Video).size(), 1u);
}

namespace {

// The desktop's chooser as a test drives it.
class FakePresenter : public WEOpenInPresenter {
 public:
  // What presentOpenInMenu reports back: false stands for a menu that could not be shown.
  bool answer = true;
  std::vector<std::string> shown;
  // Kept so that the test can send the menu's events itself, in the order and at the times it
  // chooses.
  std::shared_ptr<WEOpenInEvents> events;
  bool presentOpenInMenu(const std::string& path, const std::any& rect, const std::any& view, const std::shared_ptr<WEOpenInEvents>& e) override {
    shown.push_back(path);
    events = e;
    return answer;
  }
};

// The completion writes into this object through its pointer, so a HandOff must stay in place
// until its upload can no longer call back.
struct HandOff {
  int calls = 0;
  WEErrorRef error;
  std::shared_ptr<WEUpload> start(const std::shared_ptr<WEProvider>& facade) {
    return facade->queueUploadWithFilePath("/tmp/render.mp4", {}, nullptr, [this](const std::optional<WEResult>&, WEErrorRef e) {
      ++calls;
      error = e;
    });
  }
};

}  // namespace

TEST(WEProviderOtherApp, AChoiceCompletesOnceAndADismissalGives8HalfASecondLater) {
  Dispatch::VirtualClock clock;
  auto presenter = std::make_shared<FakePresenter>();
  WEProviderOtherApp::SetPresenter(presenter);
  auto facade = WEProvider::initWithProviderName("Other App", {{WEKeyOtherAppRect, std::string("rect")}});

  HandOff chosen;
  chosen.start(facade);
  ASSERT_EQ(presenter->shown, std::vector<std::string>{"/tmp/render.mp4"});
  presenter->events->menuDismissed();  // the platform tells the dismissal first
  Dispatch::RunLoop::Main().RunFor(0.1);
  // Comes 0.1 seconds after the dismissal, inside its half second, and must call off the pending
  // cancellation. The full second that follows passes without a completion.
  presenter->events->willBeginSendingToApplication("player");
  Dispatch::RunLoop::Main().RunFor(1.0);
  EXPECT_EQ(chosen.calls, 0);
  presenter->events->didEndSendingToApplication("player");
  EXPECT_EQ(chosen.calls, 1);
  EXPECT_EQ(chosen.error, nullptr);
  Dispatch::RunLoop::Main().RunFor(1.0);
  EXPECT_EQ(chosen.calls, 1);

  HandOff dismissed;  // a second hand-off starts from idle
  dismissed.start(facade);
  EXPECT_EQ(presenter->shown.size(), 2u);
  presenter->events->menuDismissed();
  // The dismissal counts as a cancel after 0.5 seconds: nothing at 0.49, code 8 by 0.51. The delay
  // leaves time for a choice that is reported after the dismissal, as in the first hand-off.
  Dispatch::RunLoop::Main().RunFor(0.49);
  EXPECT_EQ(dismissed.calls, 0);
  Dispatch::RunLoop::Main().RunFor(0.02);
  ASSERT_EQ(dismissed.calls, 1);
  EXPECT_EQ(dismissed.error->code, 8);
  // An event that comes after the completion is ignored, so the caller isn't called twice.
  presenter->events->didEndSendingToApplication("late");
  EXPECT_EQ(dismissed.calls, 1);

  presenter->answer = false;  // no program takes the file: the menu never shows
  HandOff nothing;
  nothing.start(facade);
  Dispatch::RunLoop::Main().RunFor(0.6);
  ASSERT_EQ(nothing.calls, 1);
  EXPECT_EQ(nothing.error->code, 8);
}

TEST(WEDownload, ProgressComesOnTheQuarterSecondTimerAndACancelEndsOnceWith8) {
  TestSupport::LocalServer server;
  // Registers a fake provider under this name, so the test exercises the shared download code
  // against its own server. It must come before initWithProviderName looks the name up.
  RegisterFake("Dropbox", WEProviderTypeStorage, WEAuthTypeNone, server.baseURL());
  TestSupport::Answer slow;
  // The sizes are chosen for the progress value: 1000 of 4000 bytes is 0.25, which a float holds
  // exactly and which can be compared without a tolerance.
  slow.pieces = {std::string(1000, 'a'), std::string(3000, 'b')};
  slow.gate = std::make_shared<TestSupport::PieceGate>();
  server.script("GET", "/content/f1", {slow});
  server.script("GET", "/content/f2", {slow});
  server.script("GET", "/content/missing", {TestSupport::Answer::Text("gone", 404)});
  auto facade = WEProvider::initWithProviderName("Dropbox", {});
  std::string folder = TestSupport::MakeTempFolder("downloads");
  Dispatch::VirtualClock clock;

  std::vector<float> progress;
  int calls = 0;
  WEErrorRef result = Net::MakeError("pending", 1);
  auto object = std::make_shared<WEFileObject>();
  object->objectId = "f1";
  auto download = facade->queueDownloadWithFileObject(object, folder + "/f1.bin", [&](float f) { progress.push_back(f); },
                                                      [&](WEErrorRef e) {
                                                        ++calls;
                                                        result = e;
                                                      });
  // Lets the first piece through; the second waits for the next release, which holds the download
  // at a quarter.
  slow.gate->release();
  ASSERT_TRUE(server.waitForRequests("/content/f1", 1));
  // Wait (bounded, real time) until the first piece is in the file, then let the timer read it.
  for (int i = 0; i < 2000 && download->downloadFetcher && download->downloadFetcher->downloadedLength() < 1000; ++i) {
    Dispatch::RunLoop::Main().RunOnce(0);
    Net::WaitForTransfers(0.005);
  }
  Dispatch::RunLoop::Main().RunFor(0.25);
  Dispatch::RunLoop::Main().RunFor(0.25);  // unchanged: not passed on again
  ASSERT_EQ(progress, std::vector<float>{0.25f});
  slow.gate->release();
  ASSERT_TRUE(Pump([&] { return calls == 1; }));
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(Read(folder + "/f1.bin"), std::string(1000, 'a') + std::string(3000, 'b'));
  // The timer has to be dropped with the completion, or it would go on firing for a download that
  // is over.
  EXPECT_EQ(download->progressTimer, nullptr);

  // Cancelled while running: one completion with 8, no timer, no partial file.
  auto gate = std::make_shared<TestSupport::PieceGate>();
  slow.gate = gate;
  server.script("GET", "/content/f2", {slow});
  object->objectId = "f2";
  int cancelCalls = 0;
  WEErrorRef cancelResult;
  auto cancelled = facade->queueDownloadWithFileObject(object, folder + "/f2.bin", nullptr, [&](WEErrorRef e) {
    ++cancelCalls;
    cancelResult = e;
  });
  ASSERT_TRUE(server.waitForRequests("/content/f2", 1));
  facade->cancelDownload(cancelled);
  // Opens the gate for both pieces after the cancel, so that data still on its way could now show
  // up as a second completion or a leftover file.
  gate->release(2);
  Dispatch::RunLoop::Main().RunFor(1.0);
  Net::WaitForTransfers(10);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(cancelCalls, 1);
  ASSERT_NE(cancelResult, nullptr);
  EXPECT_EQ(cancelResult->code, 8);
  EXPECT_FALSE(fs::exists(folder + "/f2.bin"));

  // A failed answer: the service's status as the code, no file left.
  object->objectId = "missing";
  WEErrorRef failed;
  facade->queueDownloadWithFileObject(object, folder + "/missing.bin", nullptr, [&](WEErrorRef e) { failed = e; });
  ASSERT_TRUE(Pump([&] { return failed != nullptr; }));
  EXPECT_EQ(failed->code, 404);
  // The message is a fixed text; the body "gone" isn't passed on to the caller.
  EXPECT_EQ(failed->localizedDescription(), "An error was returned by the Server");
  EXPECT_FALSE(fs::exists(folder + "/missing.bin"));
}
