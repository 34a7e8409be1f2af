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
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;

namespace {

using UI::SingleInstance;

// A socket bound at `path` as an app binds its own; -1 when it cannot be.
int BoundSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirstAndEnds) {
  const std::string path = TestSupport::MakeTempFolder("run") + "/app.socket";
  SingleInstance first(path);
  ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::vector<std::string>> received;
  first.SetHandler([&](const std::vector<std::string>& urls) { received.push_back(urls); });

  const std::vector<std::string> handed = {"file:///home/jo/clip%231.mp4", "file:///home/jo/caf%C3%A9.mov"};
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    SingleInstance again(path);
    _exit(again.ClaimOrHandOver(handed) == SingleInstance::Claim::HandedOver ? 0 : 1);
  }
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
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    SingleInstance again(path);
    _exit(again.ClaimOrHandOver({"https://example.org/x", "file:///a.mov", "/etc/passwd", "javascript:1"}) ==
                  SingleInstance::Claim::HandedOver
              ? 0
              : 1);
  }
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
  const std::string path = TestSupport::MakeTempFolder("run") + "/app.socket";
  const int dying = BoundSocket(path);
  ASSERT_GE(dying, 0);
  ASSERT_EQ(listen(dying, 8), 0);

  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    close(dying);  // the old app's socket is its own
    SingleInstance again(path);
    _exit(again.ClaimOrHandOver({"file:///a.mov"}) == SingleInstance::Claim::First ? 0 : 1);
  }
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
