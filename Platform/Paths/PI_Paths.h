// The platform layer's file-system calls: folder roots, project files, stored URL tokens
// ("?{app}", "?{doc}"), unique names and wide strings.
// Texts are UTF-8; getters that fill a caller's buffer return false when the result does not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// What the project list needs of the timeline manager (it implements this).
class PI_TimelinePathReceiver {
 public:
  virtual ~PI_TimelinePathReceiver() = default;
  virtual void SetTimelinePath(const std::string& name, const std::string& path) = 0;
};

// What the render and voice-over path getters need of a timeline (the timeline implements this).
class PI_TimelineFiles {
 public:
  virtual ~PI_TimelineFiles() = default;
  virtual std::string GetTimelineName() const = 0;
  virtual int32_t GetNextRenderID() = 0;  // takes and advances the project's render number
};

// Calls up into the asset library, registered by the library when it is created.
struct PI_LibraryHooks {
  // Removes the asset stored for a file URL, if there is one.
  std::function<void(const std::string& fileURL)> removeAssetForURL;
  std::function<void()> reloadCategoriesAndGroups;
};
void PI_Paths_SetLibraryHooks(PI_LibraryHooks hooks);

// True when `name` can be one path component: not empty, no "/", not "." or "..", no NUL or
// control characters. Every call below that makes a path of a project, file or user name refuses
// (false, nothing touched) a name this refuses.
bool PI_Paths_IsValidName(const std::string& name);

// Sets the per-user sub-folder of Documents and caches; "" clears it. False (and unchanged) when
// the name is refused by PI_Paths_IsValidName.
bool PI_Paths_SetUserFolder(const std::string& name);
std::string PI_Paths_GetUserFolder();
// Tests only, between cases: forgets the folder roots cached for the stored-URL tokens and the
// user sub-folder, so the next call reads the current home.
void PI_Paths_ResetForTesting();

bool PI_Paths_GetDocumentsFolder(char* buffer, size_t capacity);
std::string PI_Paths_GetDocumentsPath();
std::string PI_Paths_GetCachesPath();
bool PI_Paths_GetContentFolder(char* buffer, size_t capacity);
bool PI_Paths_GetAppDataFolder(char* buffer, size_t capacity);
bool PI_Paths_GetDocumentFilePath(const std::string& folder, const std::string& file, char* buffer,
                                  size_t capacity, bool createFolder);
bool PI_Paths_GetCachesFilePath(const std::string& file, char* buffer, size_t capacity);
std::string PI_Paths_GetContentFilePath(const std::string& fileName);
std::string PI_Paths_GetContentTokenURL(const std::string& fileName);
bool PI_Paths_IsContentPath(const std::string& pathOrURL);

// Documents root / "Projects", where the project databases lie; nothing is created.
std::string PI_Paths_GetProjectsPath();
// Lists every file of Documents / "Projects" (which it creates) as a project, also one that is
// no whole project; not journals, not projects being made, not folders, and not hidden files or
// SQLite's "-wal" and "-shm" side files unless they are databases themselves.
bool PI_Paths_EnumerateProjects(PI_TimelinePathReceiver& manager);
// Whether an imported file (its file URL) is still used elsewhere and must stay.
using PI_KeepImportedFile = std::function<bool(const std::string& fileURL)>;
// The render folder and, with `withImported`, the project's imported media folders; a file that
// `keep` keeps stays, and so does the folder that holds it.
bool PI_Paths_DeleteProjectFiles(const std::string& projectName, bool withImported, const PI_KeepImportedFile& keep = {});
void PI_Paths_DeleteImportedFolder(const std::string& folderPath, const PI_KeepImportedFile& keep = {});
// Caches root / "RenderFiles" / project name (not created); "" for a refused name.
std::string PI_Paths_GetProjectRenderFolder(const std::string& projectName);
bool PI_Paths_MoveProjectRenderFiles(const std::string& oldName, const std::string& newName);
bool PI_Paths_CopyProjectRenderFiles(const std::string& sourceName, const std::string& copyName);
bool PI_Paths_GetNextRenderFilePath(const std::shared_ptr<PI_TimelineFiles>& timeline, char* buffer,
                                    size_t capacity);
// Documents / "UserAudio" / project name / "voice-N.caf" (the folder created), N one after the
// highest take number in that folder, so a project's first take is "voice-1.caf".
bool PI_Paths_GetNextVoiceFilePath(const std::shared_ptr<PI_TimelineFiles>& timeline, char* buffer,
                                   size_t capacity);
bool PI_Paths_GetMonitorFilePath(char* buffer, size_t capacity);
void PI_Paths_RemoveOldLibraryFiles(const std::string& currentFileName);

bool PI_Paths_FileExists(const std::string& pathOrURL);
// The absolute `path` with its links and ".." resolved when it then lies below `folder` (an
// existing folder, resolved the same way); "" for a path outside it, the folder itself, a
// relative path or a folder that does not exist. For writes that must stay in one folder.
std::string PI_Paths_PathInsideFolder(const std::string& path, const std::string& folder);
bool PI_Paths_RemoveFile(const std::string& path);
bool PI_Paths_MoveFile(const std::string& from, const std::string& to);
bool PI_Paths_CopyFile(const std::string& from, const std::string& to);
// Files written under a partial name until they are whole: hidden in their folder, marked as the
// app's and tagged with the machine, the boot and the process that writes them (a new name on
// every call; see Foundation::PartialPathFor), never listed as projects and never taken for media.
// A kill mid-write leaves only a partial file, which the next start removes.
std::string PI_Paths_PartialPathFor(const std::string& path);
// How long a name may be: the longest file name, in bytes, that `folder` takes, less the
// `sideSuffix` of a file made beside it (see Foundation::LongestFileName). Every name within it can
// be written under its partial name and moved into place, and have its side file.
size_t PI_Paths_LongestFileName(const std::string& folder, const std::string& sideSuffix = "");
// Also true for a partial database's journal and for the older ".<name>.partial-<process>-<n>"
// and ".<name>.partial".
bool PI_Paths_IsPartialName(const std::string& name);
// Removes what interrupted writes left under partial names right in `folder`; answers how many.
// Only a writer that is gone leaves a file: one of a process that still runs stays, and so does
// one of another machine or pid namespace until it has not changed for a day. The older names,
// which carry no mark of the app's, go only in Documents and the caches folder.
int PI_Paths_RemovePartialFiles(const std::string& folder);
// The start's clean-up: the same anywhere in Documents and the caches folder (open-in copies,
// imports, archives, movies, renders), and right in the settings' folder and the folder of the
// photo library's store, where only the app's own names go; an imported media folder that held
// only such files goes with them, and so does a folder whose mark names a path that never came
// (PI_Paths_MarkFolderUntilPlaced). Answers how many files went.
int PI_Paths_RemoveLeftPartialFiles();
// A folder that takes its place before what it belongs to (an import's media folders, just before
// their project) carries a mark naming that path, written under a partial name of the writer's,
// until the writer drops it. A start that finds the mark of a writer that is gone removes the
// folder whole when the path named is not there, or only the mark when it is. False, with errno
// and `reason` (optional), when the mark cannot be written.
bool PI_Paths_MarkFolderUntilPlaced(const std::string& folder, const std::string& awaited,
                                    std::string* reason = nullptr);
// Drops the marks of `folder`: what it waited for is in place.
void PI_Paths_DropFolderMarks(const std::string& folder);
// Moves the whole file `from` to `to`, which must not exist yet (it is never replaced): the file
// reaches the disk before it takes its name, and the name reaches it after.
bool PI_Paths_MovePartialIntoPlace(const std::string& from, const std::string& to, std::string* reason = nullptr);
// Copies `from` to `to` under the partial name and moves the copy into place once it is whole and
// on disk. On failure neither name is left and `reason` (optional) holds the system's reason.
// `progress` (optional) hears the bytes copied so far after each block, on the copying thread.
bool PI_Paths_CopyFileWhole(const std::string& from, const std::string& to, std::string* reason = nullptr,
                            const std::function<void(int64_t copiedBytes)>& progress = {});
// Tests: called after each block written by PI_Paths_CopyFileWhole with the bytes copied so far;
// an answer other than 0 fails the copy with that system error (a full disk, say).
void PI_Paths_SetCopyProgressHookForTesting(std::function<int(int64_t copiedBytes)> hook);
// The kind of cause a failed write's error is: a disk without room, a folder that may not be
// written, or another.
enum class PI_WriteCause { Full, ReadOnly, Other };
PI_WriteCause PI_Paths_WriteCauseOf(int error);
// What kept a write into `folder` from happening, in the words the user is told: its disk is full,
// or the folder cannot be written, both naming the folder; a name too long, with the longest the
// folder takes; another error in the system's words.
std::string PI_Paths_WriteFailureCause(int error, const std::string& folder);
// The error a write into `folder` would meet now, found without writing: EACCES or EROFS when it
// may not be written, ENOSPC when its disk has no room left, ENOENT when it is missing; 0 when a
// write can go ahead.
int PI_Paths_FolderWriteError(const std::string& folder);
// The whole file as UTF-8 text; false (and a log line) when it cannot be read.
bool PI_Paths_StringFromFileURL(const std::string& fileURL, std::string& text);

std::string PI_Paths_FullToTokenURL(const std::string& url);
std::string PI_Paths_TokenToFull(const char* storedURL);  // null logs and gives ""
inline std::string PI_Paths_TokenToFull(const std::string& storedURL) {
  return PI_Paths_TokenToFull(storedURL.c_str());
}
// The Documents prefix followed by what comes after the first "/Documents/"; unchanged without one.
std::string PI_Paths_RerootDocumentsURL(const std::string& url);
std::string PI_Paths_AddPercentEscapes(const std::string& text);
// The first free "<name> <n>.<extension>" beside `path`, numbered on from the name's own number,
// within the folder's limit on a name: the end of the name gives way to the number.
bool PI_Paths_GetUniqueFilePath(const std::string& path, char* buffer, size_t capacity);
// The same for a project's database path: the whole last component is the project's name, so a
// "." in it is part of the name ("Trip v1.2" gives "Trip v1.2 1"), and the name leaves room for
// the database's journal (PI_Paths_LongestFileName with "-journal").
bool PI_Paths_GetUniqueProjectPath(const std::string& path, char* buffer, size_t capacity);
bool PI_Paths_GetLastPathComponent(const std::string& path, char* buffer, size_t capacity);

// File URLs and paths: the one helper pair every module uses ("file://" + path, no escapes).
std::string PI_Paths_FileURLForPath(const std::string& path);
// "" when not a file URL; %XX escapes of URLs made elsewhere are decoded unless only the
// undecoded path names an existing item.
std::string PI_Paths_PathForFileURL(const std::string& url);
// The local path a stored URL names: a file URL's path or a plain absolute path; "" for other
// schemes, which name nothing the media framework may open.
std::string PI_Paths_LocalPathForURL(const std::string& url);

// The "photoid:" URL of a photo-library item for an "assets-library:" URL; "" when the photo
// library knows none (or none has been registered).
std::string PI_Library_AssetURLToPhotoID(const std::string& assetURL);
// Registered by the library enumeration: asks the photo library for the item of an older URL.
void PI_Library_SetPhotoIDLookup(std::function<std::string(const std::string& assetURL)> lookup);

std::u32string PI_Strings_UTF8ToWString(const std::string& text);
std::string PI_Strings_WStringToUTF8(const std::u32string& text);

// The least number of frame steps a clip keeps when it is trimmed or split.
constexpr int32_t PI_Timeline_GetMinimumClipFrames() { return 5; }
