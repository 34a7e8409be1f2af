// Files that become visible under their own name only when they are whole: the partial names, the
// start's clean-up of what a kill left, the move into place without replacing and the whole copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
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

// The own name of a folder's mark: no file of the folder's own has it, since a name that a writer
// is given never starts with a dot.
constexpr const char* kFolderMark = ".placed-with";
// What a mark holds at most: one path.
constexpr size_t kFolderMarkBytes = 4096;

bool IsFolderMark(const std::string& name) {
  return name.rfind(std::string(".") + kFolderMark + ".", 0) == 0 && Foundation::IsPartialName(name);
}

// Whether the path that the mark at `mark` names is there: nothing when the mark cannot be read.
std::optional<bool> AwaitedIsThere(const fs::path& mark) {
  const std::vector<uint8_t> bytes = Foundation::ReadFileHead(mark.string(), kFolderMarkBytes + 1);
  if (bytes.empty() || bytes.size() > kFolderMarkBytes || std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
    return std::nullopt;
  // A relative path starts from the folder that holds the marked one, so that it holds wherever
  // the home has moved.
  const fs::path named(std::string(bytes.begin(), bytes.end()));
  const fs::path awaited = named.is_absolute() ? named : mark.parent_path().parent_path() / named;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(awaited, error);
  if (error && status.type() != fs::file_type::not_found) return std::nullopt;
  return fs::exists(status);
}

// Removes the left partial files in `folder` and, below `depth`, in its folders (links are not
// followed), and an import's media folders left under partial names; an imported media folder
// that held only such files goes too, and a marked folder whose writer is gone and whose awaited
// path never came.
int RemoveLeftPartialFilesIn(const fs::path& folder, int depth, Foundation::PartialNames names) {
  int removed = 0;
  std::vector<fs::path> folders;
  std::error_code error;
  bool unplaced = false;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    const fs::file_status status = it->symlink_status(entryError);
    if (entryError) continue;
    if (fs::is_regular_file(status) && IsFolderMark(it->path().filename().string())) {
      if (!Foundation::IsLeftPartialFile(it->path().string(), names)) continue;
      // What the folder waited for is there (or the mark says nothing): only the mark goes.
      if (AwaitedIsThere(it->path()).value_or(true)) {
        if (fs::remove(it->path(), entryError)) ++removed;
        continue;
      }
      unplaced = true;
      break;
    }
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
  if (unplaced) {
    // Its writer went before what the folder belongs to took its place: nothing else has it.
    if (fs::remove_all(folder, error) != static_cast<std::uintmax_t>(-1) && !error) {
      PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "removed %@, left by a write that did not finish", folder.string());
      return removed + 1;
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

bool PI_Paths_MarkFolderUntilPlaced(const std::string& folder, const std::string& awaited, std::string* reason) {
  const fs::path parent = fs::path(folder).parent_path();
  const fs::path relative = fs::path(awaited).lexically_relative(parent);
  const std::string text = relative.empty() ? awaited : relative.string();
  const std::string mark = PI_Paths_PartialPathFor((fs::path(folder) / kFolderMark).string());
  const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  int failure = fd < 0 ? errno : 0;
  if (failure == 0 && !WriteAll(fd, text.data(), text.size())) failure = errno;
  // On disk before the folder moves: a power cut must not leave the folder without its mark.
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (fd >= 0 && close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  if (fd >= 0) unlink(mark.c_str());
  Report(reason, SystemReason(failure));
  errno = failure;
  return false;
}

void PI_Paths_DropFolderMarks(const std::string& folder) {
  std::error_code error;
  std::vector<fs::path> marks;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsFolderMark(it->path().filename().string())) marks.push_back(it->path());
  }
  for (const fs::path& mark : marks) fs::remove(mark, error);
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
