// One app per user and data folder: a second start hands its files to the first and ends; a
// socket left by an app that ended does not stop the next one.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/SingleInstance.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;

namespace {

using UI::SingleInstance;

// A socket bound at `path` as an app binds its own; -1 when it cannot be. A start runs as a
// process of its own, which must not inherit it.
int BoundSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The second start: this program run again on the case, claiming the socket named in its
// environment with `urls`. Where the case sees its role, it ends: 0 when it got `expected`.
constexpr const char* kSecondStart = "second start";
constexpr const char* kSocketVariable = "TARNWICK_TEST_INSTANCE_SOCKET";

void BeTheSecondStartIfAsked(const std::vector<std::string>& urls, SingleInstance::Claim expected) {
  if (TestSupport::ChildRole() != kSecondStart) return;
  SingleInstance again(getenv(kSocketVariable));
  _exit(again.ClaimOrHandOver(urls) == expected ? 0 : 1);
}

pid_t StartSecondStart(const std::string& socketPath) {
  return TestSupport::StartCaseAsChild(kSecondStart, {std::string(kSocketVariable) + "=" + socketPath});
}

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirstAndEnds) {
  const std::vector<std::string> handed = {"file:///home/jo/clip%231.mp4", "file:///home/jo/caf%C3%A9.mov"};
  BeTheSecondStartIfAsked(handed, SingleInstance::Claim::HandedOver);
  const std::string path = TestSupport::MakeTempFolder("run") + "/app.socket";
  SingleInstance first(path);
  ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::vector<std::string>> received;
  first.SetHandler([&](const std::vector<std::string>& urls) { received.push_back(urls); });

  const pid_t second = StartSecondStart(path);
  ASSERT_GT(second, 0);
  // The first app's run loop serves the hand-over while the second waits for its answer.
  int status = 0;
  while (received.empty() && waitpid(second, &status, WNOHANG) == 0) Dispatch::RunLoop::Main().RunOnce(1.0);
  if (!received.empty()) {
    ASSERT_EQ(waitpid(second, &status, 0), second);
  }
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start was told to end";
  EXPECT_EQ(received, std::vector<std::vector<std::string>>{handed});
}

TEST(SingleInstance, OnlyFileURLsAreTakenAndAStaleSocketIsReplaced) {
  BeTheSecondStartIfAsked({"https://example.org/x", "file:///a.mov", "/etc/passwd", "javascript:1"},
                          SingleInstance::Claim::HandedOver);
  const std::string path = TestSupport::MakeTempFolder("run") + "/app.socket";
  // What a killed app leaves: the socket's file, with nobody listening.
  const int stale = BoundSocket(path);
  ASSERT_GE(stale, 0);
  close(stale);
  SingleInstance first(path);
  ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First) << "a stale socket is no running app";
  std::vector<std::string> received;
  bool told = false;
  first.SetHandler([&](const std::vector<std::string>& urls) {
    received = urls;
    told = true;
  });
  const pid_t second = StartSecondStart(path);
  ASSERT_GT(second, 0);
  int status = 0;
  while (!told && waitpid(second, &status, WNOHANG) == 0) Dispatch::RunLoop::Main().RunOnce(1.0);
  if (told) {
    ASSERT_EQ(waitpid(second, &status, 0), second);
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(received, std::vector<std::string>{"file:///a.mov"});
}

// An app killed a moment ago may still hold its socket while it goes: the start that connects
// then is dropped unanswered when the socket closes, and becomes the running app.
TEST(SingleInstance, AStartRightAfterAKillTakesThePlaceOfTheAppOnItsWayOut) {
  BeTheSecondStartIfAsked({"file:///a.mov"}, SingleInstance::Claim::First);
  const std::string path = TestSupport::MakeTempFolder("run") + "/app.socket";
  const int dying = BoundSocket(path);
  ASSERT_GE(dying, 0);
  ASSERT_EQ(listen(dying, 8), 0);

  const pid_t second = StartSecondStart(path);
  ASSERT_GT(second, 0);
  // Once the second start's connection waits, the old app ends without taking it.
  pollfd pending{dying, POLLIN, 0};
  ASSERT_EQ(poll(&pending, 1, 60000), 1) << "the second start never connected";
  close(dying);
  int status = 0;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second start runs as the app";
}

TEST(SingleInstance, TheSocketLivesInTheUsersRuntimeFolderPerDataFolder) {
  const std::string runtime = TestSupport::MakeTempFolder("runtime");
  chmod(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string path = SingleInstance::DefaultSocketPath("tarnwick");
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(runtime));
  EXPECT_TRUE(fs::path(path).filename().string().starts_with("tarnwick-")) << path;
  setenv("TARNWICK_HOME", TestSupport::MakeTempFolder("other home").c_str(), 1);
  EXPECT_NE(SingleInstance::DefaultSocketPath("tarnwick"), path) << "another data folder is another app";

  chmod(runtime.c_str(), 0755);  // a runtime folder others may enter is not used
  const std::string temporary = TestSupport::MakeTempFolder("tmp");
  setenv("TMPDIR", temporary.c_str(), 1);
  const std::string fallback = SingleInstance::DefaultSocketPath("tarnwick");
  EXPECT_EQ(fs::path(fallback).parent_path(), fs::path(temporary) / ("tarnwick-" + std::to_string(getuid())));
  EXPECT_EQ(fs::status(fs::path(fallback).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
