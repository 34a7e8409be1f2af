// Folders and files of the platform layer: the Documents and caches roots with the user
// sub-folder, project files, render and voice-over paths, small file operations and unique names.
#include "Platform/Paths/PI_Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>

#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/TextSplit.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Log/PI_UnsetHook.h"

namespace fs = std::filesystem;

namespace {

struct SharedState {
  std::mutex mutex;
  std::string userFolder;
  PI_LibraryHooks hooks;
};

SharedState& State() {
  static SharedState state;
  return state;
}

PI_LibraryHooks CurrentHooks() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().hooks;
}

bool CopyToBuffer(const std::string& text, char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return false;
  if (text.size() >= capacity) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

void CreateFolder(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
}

// Documents or caches folder, then the user sub-folder when one is set.
std::string WithUserFolder(std::string root, bool create) {
  std::string user = PI_Paths_GetUserFolder();
  if (!user.empty()) root += "/" + user;
  if (create) CreateFolder(root);
  return root;
}

std::string DocumentsRoot(bool create) { return WithUserFolder(Foundation::DocumentsFolder(), create); }
std::string CachesRoot(bool create) { return WithUserFolder(Foundation::CachesFolder(), create); }

std::string RenderFolder(const std::string& projectName) {
  return CachesRoot(true) + "/RenderFiles/" + projectName;
}

// A relative folder of one or more valid components ("" is the root itself).
bool IsValidRelativeFolder(const std::string& folder) {
  if (folder.empty()) return true;
  for (const std::string& component : Foundation::SplitText(folder, "/")) {
    if (!PI_Paths_IsValidName(component)) return false;
  }
  return true;
}

bool ItemExists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool IsRealFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

// Copies a file or a folder tree; links are copied as links, never followed.
bool CopyItem(const std::string& from, const std::string& to) {
  std::error_code error;
  if (from.empty() || to.empty() || !ItemExists(from) || ItemExists(to)) return false;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) {
    std::error_code ignored;
    fs::remove_all(to, ignored);  // no half copy left behind
    return false;
  }
  return true;
}

}  // namespace

void PI_Paths_SetLibraryHooks(PI_LibraryHooks hooks) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().hooks = std::move(hooks);
}

bool PI_Paths_IsValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
    // C1 controls (U+0080 to U+009F) in their UTF-8 form.
    if (c == 0xC2 && i + 1 < name.size()) {
      unsigned char next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
  }
  return true;
}

bool PI_Paths_SetUserFolder(const std::string& name) {
  if (!name.empty() && !PI_Paths_IsValidName(name)) return false;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().userFolder = name;
  return true;
}

std::string PI_Paths_GetUserFolder() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().userFolder;
}

bool PI_Paths_GetDocumentsFolder(char* buffer, size_t capacity) {
  return CopyToBuffer(DocumentsRoot(true), buffer, capacity);
}

std::string PI_Paths_GetDocumentsPath() { return DocumentsRoot(true); }

std::string PI_Paths_GetCachesPath() { return CachesRoot(true); }

bool PI_Paths_GetContentFolder(char* buffer, size_t capacity) {
  return CopyToBuffer(Foundation::BundleContentFolder(), buffer, capacity);
}

bool PI_Paths_GetAppDataFolder(char* buffer, size_t capacity) {
  return CopyToBuffer(Foundation::CachesFolder() + "/AppData", buffer, capacity);
}

bool PI_Paths_GetDocumentFilePath(const std::string& folder, const std::string& file, char* buffer,
                                  size_t capacity, bool createFolder) {
  if (!IsValidRelativeFolder(folder) || !PI_Paths_IsValidName(file)) return false;
  std::string folderPath = DocumentsRoot(createFolder);
  if (!folder.empty()) folderPath += "/" + folder;
  if (createFolder) CreateFolder(folderPath);
  return CopyToBuffer(folderPath + "/" + file, buffer, capacity);
}

bool PI_Paths_GetCachesFilePath(const std::string& file, char* buffer, size_t capacity) {
  if (!PI_Paths_IsValidName(file)) return false;
  return CopyToBuffer(CachesRoot(true) + "/" + file, buffer, capacity);
}

std::string PI_Paths_GetContentFilePath(const std::string& fileName) {
  return Foundation::BundleContentFolder() + "/" + fileName;
}

bool PI_Paths_IsContentPath(const std::string& pathOrURL) {
  return pathOrURL.find("/Content/") != std::string::npos;
}

std::string PI_Paths_GetProjectsPath() { return DocumentsRoot(false) + "/Projects"; }

namespace {

// Whether the file itself (never a link's target) begins as every SQLite database does.
bool BeginsAsADatabase(const fs::path& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL, 16 bytes
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  char start[sizeof kHeader] = {};
  const ssize_t got = pread(file, start, sizeof start, 0);
  close(file);
  return got == static_cast<ssize_t>(sizeof start) && std::memcmp(start, kHeader, sizeof start) == 0;
}

// A hidden file (a desktop's folder settings, a file manager's store) or a side file SQLite keeps
// beside a database, unless it is a database itself: a project of such a name stays listed.
bool IsSomeoneElsesSideFile(const std::string& name, const fs::path& path) {
  const bool hidden = name.starts_with(".");
  const bool side = name.ends_with("-wal") || name.ends_with("-shm");
  return (hidden || side) && !BeginsAsADatabase(path);
}

}  // namespace

bool PI_Paths_EnumerateProjects(PI_TimelinePathReceiver& manager) {
  std::string folder = PI_Paths_GetProjectsPath();
  CreateFolder(folder);
  std::error_code error;
  bool anyEntry = false;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    anyEntry = true;
    std::string name = it->path().filename().string();
    if (name.ends_with("-journal")) continue;  // the database's journal, not a project
    // A project being made, and a folder, are no project. Any other file is listed under its
    // name, whole or not: one that does not open is shown as damaged, never left out unseen.
    std::error_code kindError;
    if (PI_Paths_IsPartialName(name) || !fs::is_regular_file(it->path(), kindError)) continue;
    if (IsSomeoneElsesSideFile(name, it->path())) continue;
    manager.SetTimelinePath(name, it->path().string());
  }
  return anyEntry;
}

bool PI_Paths_DeleteProjectFiles(const std::string& projectName, bool withImported, const PI_KeepImportedFile& keep) {
  // An empty name would make these the folders of every project.
  if (!PI_Paths_IsValidName(projectName)) return false;
  std::error_code error;
  fs::remove_all(RenderFolder(projectName), error);
  if (withImported) {
    std::string documents = DocumentsRoot(true);
    for (const char* kind : {"UserVideos", "UserPhotos", "UserAudio"}) {
      PI_Paths_DeleteImportedFolder(documents + "/" + kind + "/Imported/" + projectName, keep);
    }
    PI_LibraryHooks hooks = CurrentHooks();
    if (hooks.reloadCategoriesAndGroups) {
      hooks.reloadCategoriesAndGroups();
    } else {
      PI_Log_UnsetHook(AREA_PI_LIBRARY, "PI_Paths library hook reloadCategoriesAndGroups");
    }
  }
  return true;
}

void PI_Paths_DeleteImportedFolder(const std::string& folderPath, const PI_KeepImportedFile& keep) {
  if (folderPath.empty()) return;
  std::error_code error;
  bool kept = false;
  // A link in place of the folder goes alone: what it points to is not ours.
  if (IsRealFolder(folderPath)) {
    PI_LibraryHooks hooks = CurrentHooks();
    for (fs::directory_iterator it(folderPath, error), end; !error && it != end; it.increment(error)) {
      const fs::path entry = it->path();
      std::error_code removeError;
      if (IsRealFolder(entry)) {
        PI_Paths_DeleteImportedFolder(entry.string(), keep);
        if (fs::exists(fs::symlink_status(entry, removeError))) {
          kept = true;
          continue;
        }
      } else if (keep && keep(PI_Paths_FileURLForPath(entry.string()))) {
        kept = true;
        continue;
      } else {
        fs::remove(entry, removeError);  // a link is removed, not its target
      }
      if (hooks.removeAssetForURL) {
        hooks.removeAssetForURL(PI_Paths_FileURLForPath(entry.string()));
      } else {
        PI_Log_UnsetHook(AREA_PI_LIBRARY, "PI_Paths library hook removeAssetForURL");
      }
    }
  }
  if (!kept) fs::remove_all(folderPath, error);
}

bool PI_Paths_MoveProjectRenderFiles(const std::string& oldName, const std::string& newName) {
  if (!PI_Paths_IsValidName(oldName) || !PI_Paths_IsValidName(newName)) return false;
  return PI_Paths_MoveFile(RenderFolder(oldName), RenderFolder(newName));
}

bool PI_Paths_CopyProjectRenderFiles(const std::string& sourceName, const std::string& copyName) {
  if (!PI_Paths_IsValidName(sourceName) || !PI_Paths_IsValidName(copyName)) return false;
  return CopyItem(RenderFolder(sourceName), RenderFolder(copyName));
}

bool PI_Paths_GetNextRenderFilePath(const std::shared_ptr<PI_TimelineFiles>& timeline, char* buffer,
                                    size_t capacity) {
  if (!timeline) return false;
  std::string name = timeline->GetTimelineName();
  if (!PI_Paths_IsValidName(name)) return false;
  std::string folder = RenderFolder(name);
  CreateFolder(folder);
  return CopyToBuffer(Foundation::Format("%@/%d.mp4", folder, timeline->GetNextRenderID()), buffer, capacity);
}

namespace {

// One after the highest N of the "voice-N.caf" files in the folder; 1 when there is none.
int32_t NextTakeNumber(const std::string& folder) {
  int32_t highest = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view kPrefix = "voice-", kSuffix = ".caf";
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.rfind(kPrefix, 0) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
      continue;
    }
    const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
          return c >= '0' && c <= '9';
        })) {
      continue;
    }
    highest = std::max(highest, int32_t(std::stol(digits)));
  }
  return highest + 1;
}

}  // namespace

bool PI_Paths_GetNextVoiceFilePath(const std::shared_ptr<PI_TimelineFiles>& timeline, char* buffer,
                                   size_t capacity) {
  if (!timeline) return false;
  std::string name = timeline->GetTimelineName();
  if (!PI_Paths_IsValidName(name)) return false;
  std::string folder = DocumentsRoot(true) + "/UserAudio/" + name;
  CreateFolder(folder);
  // Numbered in the project's own folder, from 1: a new take never writes over a kept one (also
  // one that another project of the same name left there), and renders take no numbers from it.
  return CopyToBuffer(Foundation::Format("%@/voice-%d.caf", folder, NextTakeNumber(folder)), buffer, capacity);
}

bool PI_Paths_GetMonitorFilePath(char* buffer, size_t capacity) {
  return CopyToBuffer(CachesRoot(true) + "/monitor.caf", buffer, capacity);
}

void PI_Paths_RemoveOldLibraryFiles(const std::string& currentFileName) {
  std::error_code error;
  for (fs::directory_iterator it(CachesRoot(false), error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.find("asset_library") == std::string::npos || name == currentFileName) continue;
    PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "Removing old library file %@", name);
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
  }
}

bool PI_Paths_FileExists(const std::string& pathOrURL) {
  if (pathOrURL.empty()) return false;
  std::error_code error;
  if (fs::exists(pathOrURL, error)) return true;
  std::string path = PI_Paths_PathForFileURL(pathOrURL);
  return !path.empty() && fs::exists(path, error);
}

std::string PI_Paths_PathInsideFolder(const std::string& path, const std::string& folder) {
  if (path.empty() || path.front() != '/' || folder.empty()) return "";
  std::error_code error;
  const fs::path realFolder = fs::canonical(folder, error);
  if (error || !fs::is_directory(realFolder, error)) return "";
  fs::path real = fs::weakly_canonical(path, error);
  if (error) return "";
  if (real.filename().empty()) real = real.parent_path();  // a trailing "/"
  const auto [folderStep, pathStep] = std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
  if (folderStep != realFolder.end() || pathStep == real.end()) return "";
  return real.string();
}

bool PI_Paths_RemoveFile(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  return fs::remove_all(path, error) > 0 && !error;
}

bool PI_Paths_MoveFile(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || !ItemExists(from) || ItemExists(to)) return false;
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return true;
  if (error != std::errc::cross_device_link) return false;
  // Documents and caches may lie on different file systems.
  if (!CopyItem(from, to)) return false;
  fs::remove_all(from, error);
  return true;
}

bool PI_Paths_CopyFile(const std::string& from, const std::string& to) { return CopyItem(from, to); }

namespace {

// The first free path of the numbered names made from the last component of `path`. A file
// name's text after its last "." is its extension and stays at the end; a project name has none,
// and digits right after a "." in it belong to the name ("v1.2"), not to the count.
bool UniquePath(const std::string& path, bool hasExtension, const std::string& sideSuffix, char* buffer,
                size_t capacity) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  bool hasFolder = slash != std::string::npos;
  std::string folder = hasFolder ? trimmed.substr(0, slash) : std::string();
  std::string last = hasFolder ? trimmed.substr(slash + 1) : trimmed;
  size_t dot = hasExtension ? last.rfind('.') : std::string::npos;
  std::string base = dot == std::string::npos ? last : last.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : last.substr(dot + 1);

  size_t keep = base.find_last_not_of("0123456789 ");
  keep = keep == std::string::npos ? 0 : keep + 1;  // a name of digits and blanks strips to ""
  if (!hasExtension && keep > 0 && base[keep - 1] == '.') {
    while (keep < base.size() && base[keep] != ' ') ++keep;
  }
  std::string run = base.substr(keep);
  base.resize(keep);
  int64_t number = 0;
  size_t at = run.find_first_not_of(' ');
  for (; at != std::string::npos && at < run.size() && run[at] >= '0' && run[at] <= '9'; ++at) {
    number = std::min<int64_t>(number * 10 + (run[at] - '0'), std::numeric_limits<int32_t>::max());
  }

  const size_t longest = PI_Paths_LongestFileName(hasFolder ? folder : ".", sideSuffix);
  const size_t extensionRoom = extension.empty() ? 0 : extension.size() + 1;
  std::string candidate;
  for (int64_t n = number + 1;; ++n) {
    // Without a base the number alone is the name, never one with a leading blank.
    std::string name = base.empty()
                           ? std::to_string(n)
                           : Foundation::NumberedName(base, n, longest > extensionRoom ? longest - extensionRoom : 0);
    if (!extension.empty()) name += "." + extension;
    candidate = hasFolder ? folder + "/" + name : name;
    if (!ItemExists(candidate)) break;
  }
  if (candidate.empty()) return false;
  return CopyToBuffer(candidate, buffer, capacity);
}

}  // namespace

bool PI_Paths_GetUniqueFilePath(const std::string& path, char* buffer, size_t capacity) {
  return UniquePath(path, true, "", buffer, capacity);
}

bool PI_Paths_GetUniqueProjectPath(const std::string& path, char* buffer, size_t capacity) {
  return UniquePath(path, false, "-journal", buffer, capacity);
}

bool PI_Paths_GetLastPathComponent(const std::string& path, char* buffer, size_t capacity) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  size_t slash = trimmed.rfind('/');
  std::string last = (slash == std::string::npos || trimmed == "/") ? trimmed : trimmed.substr(slash + 1);
  if (last.empty()) return false;
  return CopyToBuffer(last, buffer, capacity);
}

namespace {

struct PhotoIDLookup {
  std::mutex mutex;
  std::function<std::string(const std::string&)> lookup;
};
PhotoIDLookup& GetPhotoIDLookup() {
  static PhotoIDLookup lookup;
  return lookup;
}

}  // namespace

void PI_Library_SetPhotoIDLookup(std::function<std::string(const std::string& assetURL)> lookup) {
  std::lock_guard<std::mutex> lock(GetPhotoIDLookup().mutex);
  GetPhotoIDLookup().lookup = std::move(lookup);
}

std::string PI_Library_AssetURLToPhotoID(const std::string& assetURL) {
  std::function<std::string(const std::string&)> lookup;
  {
    std::lock_guard<std::mutex> lock(GetPhotoIDLookup().mutex);
    lookup = GetPhotoIDLookup().lookup;
  }
  return lookup ? lookup(assetURL) : std::string();
}

std::string PI_Paths_GetProjectRenderFolder(const std::string& projectName) {
  if (!PI_Paths_IsValidName(projectName)) return std::string();
  return RenderFolder(projectName);
}
