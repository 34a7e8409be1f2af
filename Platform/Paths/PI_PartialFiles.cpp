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

#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/PartialFiles.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

namespace {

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

std::string PI_Paths_PartialPathFor(const std::string& path) { return Foundation::PartialPathFor(path); }

size_t PI_Paths_LongestFileName(const std::string& folder, const std::string& sideSuffix) {
  return Foundation::LongestFileName(folder, sideSuffix);
}

bool PI_Paths_IsPartialName(const std::string& name) { return Foundation::IsPartialName(name); }

namespace {

// Removes the left partial files in `folder` and, below `depth`, in its folders (links are not
// followed), and an import's media folders left under partial names; an imported media folder
// that held only such files goes too.
int RemoveLeftPartialFilesIn(const fs::path& folder, int depth, Foundation::PartialNames names) {
  int removed = 0;
  std::vector<fs::path> folders;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    const fs::file_status status = it->symlink_status(entryError);
    if (entryError) continue;
    if (fs::is_directory(status)) {
      // An import's media folder, written under a partial name, goes whole once its writer is
      // gone; a live writer's is left as it is.
      if (folder.filename() == "Imported" && Foundation::IsPartialName(it->path().filename().string())) {
        if (Foundation::IsLeftPartialFile(it->path().string(), names) &&
            fs::remove_all(it->path(), entryError) != static_cast<std::uintmax_t>(-1) && !entryError) {
          ++removed;
          PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "removed %@, left by a write that did not finish", it->path().string());
        }
        continue;
      }
      if (depth > 0) folders.push_back(it->path());
      continue;
    }
    const std::string path = it->path().string();
    if (!Foundation::IsLeftPartialFile(path, names)) continue;
    if (fs::remove(it->path(), entryError)) {
      ++removed;
      PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "removed %@, left by a write that did not finish", path);
    }
  }
  for (const fs::path& inner : folders) {
    const int innerRemoved = RemoveLeftPartialFilesIn(inner, depth - 1, names);
    removed += innerRemoved;
    // An import cut short leaves its folder of the project's own media; nothing else was in it.
    if (innerRemoved > 0 && folder.filename() == "Imported" && fs::is_empty(inner, error) && !error)
      fs::remove(inner, error);
  }
  return removed;
}

// Documents and the caches hold only what the app wrote: there the older names, which carry no
// mark of the app's, are its own too.
Foundation::PartialNames NamesIn(const std::string& folder) {
  for (const std::string& own : {Foundation::DocumentsFolder(), Foundation::CachesFolder()}) {
    std::error_code error;
    if (fs::equivalent(folder, own, error) || !PI_Paths_PathInsideFolder(folder, own).empty())
      return Foundation::PartialNames::OwnAndOlder;
  }
  return Foundation::PartialNames::Own;
}

}  // namespace

int PI_Paths_RemovePartialFiles(const std::string& folder) { return RemoveLeftPartialFilesIn(folder, 0, NamesIn(folder)); }

int PI_Paths_RemoveLeftPartialFiles() {
  // Deep enough for a portal user's imported media: Documents/<portal>/UserVideos/Imported/<name>.
  constexpr int kDepth = 6;
  const auto older = Foundation::PartialNames::OwnAndOlder;
  // The settings' folder and the one beside Documents (the photo library's store) never held the
  // older names: only the app's own go there.
  const auto own = Foundation::PartialNames::Own;
  return RemoveLeftPartialFilesIn(PI_Paths_GetDocumentsPath(), kDepth, older) +
         RemoveLeftPartialFilesIn(PI_Paths_GetCachesPath(), kDepth, older) +
         RemoveLeftPartialFilesIn(Foundation::ConfigFolder(), 0, own) +
         RemoveLeftPartialFilesIn(fs::path(Foundation::DocumentsFolder()).parent_path(), 0, own);
}

bool PI_Paths_MovePartialIntoPlace(const std::string& from, const std::string& to, std::string* reason) {
  return Foundation::MovePartialIntoPlace(from, to, Foundation::Placing::NeverReplace, reason);
}

bool PI_Paths_CopyFileWhole(const std::string& from, const std::string& to, std::string* reason,
                            const std::function<void(int64_t copiedBytes)>& progress) {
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
    if (progress) progress(copied);
  }
  // A full disk may only show when the data reaches it, which the move into place waits for.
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
