// Files that become visible under their own name only when they are whole: the partial names, the
// start's clean-up of what a kill left, the move into place without replacing and the whole copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <functional>
#include <system_error>
#include <vector>

#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartialSuffix = ".partial";
constexpr std::string_view kJournalSuffix = "-journal";
constexpr size_t kCopyBlockBytes = 1 << 20;

std::mutex gHookMutex;
std::function<int(int64_t)> gCopyHook;

void Report(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
}

std::string SystemReason(int error) { return std::strerror(error); }

// Writes all of `size` bytes, going on after short writes.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::string PI_Paths_PartialPathFor(const std::string& path) {
  const fs::path file(path);
  return (file.parent_path() / ("." + file.filename().string() + std::string(kPartialSuffix))).string();
}

bool PI_Paths_IsPartialName(const std::string& name) {
  std::string_view stem = name;
  if (stem.ends_with(kJournalSuffix)) stem.remove_suffix(kJournalSuffix.size());
  return stem.size() > 1 + kPartialSuffix.size() && stem.front() == '.' && stem.ends_with(kPartialSuffix);
}

int PI_Paths_RemovePartialFiles(const std::string& folder) {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code entryError;
    if (!PI_Paths_IsPartialName(name) || it->is_directory(entryError)) continue;
    if (fs::remove(it->path(), entryError)) {
      ++removed;
      PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "removed %@, left by a write that did not finish", it->path().string());
    }
  }
  return removed;
}

bool PI_Paths_MovePartialIntoPlace(const std::string& from, const std::string& to, std::string* reason) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  const int renameError = errno;
  if (renameError != EINVAL && renameError != ENOSYS) {
    Report(reason, SystemReason(renameError));
    return false;
  }
  // A file system without the no-replace rename: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  Report(reason, SystemReason(errno));
  return false;
}

bool PI_Paths_CopyFileWhole(const std::string& from, const std::string& to, std::string* reason) {
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    Report(reason, SystemReason(errno));
    return false;
  }
  const std::string partial = PI_Paths_PartialPathFor(to);
  unlink(partial.c_str());  // a leftover of an earlier try
  const int target = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (target < 0) {
    Report(reason, SystemReason(errno));
    close(source);
    return false;
  }
  std::function<int(int64_t)> hook;
  {
    std::lock_guard<std::mutex> lock(gHookMutex);
    hook = gCopyHook;
  }
  std::vector<char> block(kCopyBlockBytes);
  int64_t copied = 0;
  int failure = 0;
  for (;;) {
    const ssize_t got = read(source, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failure = errno;
      break;
    }
    if (got == 0) break;
    if (!WriteAll(target, block.data(), static_cast<size_t>(got))) {
      failure = errno;
      break;
    }
    copied += got;
    if (hook && (failure = hook(copied)) != 0) break;
  }
  // A full disk may only show when the data reaches it.
  if (failure == 0 && fsync(target) != 0) failure = errno;
  if (close(target) != 0 && failure == 0) failure = errno;
  close(source);
  if (failure == 0 && PI_Paths_MovePartialIntoPlace(partial, to, reason)) return true;
  if (failure != 0) Report(reason, SystemReason(failure));
  unlink(partial.c_str());
  return false;
}

void PI_Paths_SetCopyProgressHookForTesting(std::function<int(int64_t copiedBytes)> hook) {
  std::lock_guard<std::mutex> lock(gHookMutex);
  gCopyHook = std::move(hook);
}
