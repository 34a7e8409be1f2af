// The full disk: a tmpfs in a private mount namespace (a user namespace too when not root) of a
// child process, mounted before the child runs any thread and filled when the case asks.
#include "tests/Support/FullDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Support/ChildCase.h"

namespace TestSupport {
namespace {

constexpr const char* kFullDiskRole = "full-disk";
constexpr const char* kFullDiskVariable = "TARNWICK_TEST_FULL_DISK";  // "<bytes>:<folder>"
constexpr const char* kReadOnlyRole = "read-only-folder";
constexpr const char* kReadOnlyVariable = "TARNWICK_TEST_READ_ONLY";  // the folder
constexpr const char* kFillerName = ".filler";  // the file that takes every block

bool WriteText(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

bool OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return WriteText("/proc/self/setgroups", "deny") && WriteText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
         WriteText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// Mounts of this process's own, which no other process sees.
bool OwnMounts() { return OwnMountNamespace() && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0; }

bool MountDisk(const std::string& folder, size_t bytes) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!OwnMounts()) return false;
  const std::string options = "size=" + std::to_string(bytes);
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// The folder mounted over itself, then made read-only: a mount of its own can be.
bool MountReadOnly(const std::string& folder) {
  return OwnMounts() && mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
         mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The child's answer, its output flushed first: it ends without running the rest of the case.
[[noreturn]] void EndChild(int result) {
  std::fflush(nullptr);
  _exit(result);
}

// Every block taken: the next write of any size finds no room.
bool Fill(const std::string& folder) {
  const std::string filler = folder + "/" + kFillerName;
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<char> block(1 << 16, 0);
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
  return true;
}

}  // namespace

void PrepareFullDiskChild() {
  if (ChildRole() == kReadOnlyRole) {
    const char* folder = getenv(kReadOnlyVariable);
    if (!folder || !MountReadOnly(folder)) _exit(kNoFullDisk);
    return;
  }
  if (ChildRole() != kFullDiskRole) return;
  const char* value = getenv(kFullDiskVariable);
  const std::string text = value ? value : "";
  const size_t colon = text.find(':');
  if (colon == std::string::npos) _exit(kNoFullDisk);
  if (!MountDisk(text.substr(colon + 1), std::strtoull(text.c_str(), nullptr, 10))) _exit(kNoFullDisk);
}

bool MakeRoomOnFullDisk(const std::string& folder) {
  std::error_code error;
  return ChildRole() == kFullDiskRole && std::filesystem::remove(folder + "/" + kFillerName, error);
}

int RunOnFullDisk(const std::string& folder, const std::function<int()>& check, size_t bytes) {
  if (ChildRole() == kFullDiskRole) EndChild(Fill(folder) ? check() : kNoFullDisk);
  const std::string disk = std::string(kFullDiskVariable) + "=" + std::to_string(bytes) + ":" + folder;
  return ExitCodeOf(RunCaseAsChild(kFullDiskRole, {disk}));
}

int RunOnReadOnlyFolder(const std::string& folder, const std::function<int()>& check) {
  if (ChildRole() == kReadOnlyRole) EndChild(check());
  return ExitCodeOf(RunCaseAsChild(kReadOnlyRole, {std::string(kReadOnlyVariable) + "=" + folder}));
}

}  // namespace TestSupport
