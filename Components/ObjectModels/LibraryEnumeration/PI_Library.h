// The library enumeration: one run brings the asset library up to date with the built-in content,
// the user's files, the music library and the photo library, step after step on the library
// queue; the device count tells the asset library when a run is due. Also the intake of single
// items and their signatures.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Host/AV/AssetTrack.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/Graphics/Image.h"
#include "Host/Photos/PhotoLibrary.h"

namespace LibraryModel {
class AssetLibrary;
}
namespace REZAdapter {
class IIMGInstance;
}

// Source bits of a run (0 selects every source).
constexpr int32_t PI_LIBRARY_SOURCE_PHOTOS = 0x01;
constexpr int32_t PI_LIBRARY_SOURCE_MUSIC = 0x02;
constexpr int32_t PI_LIBRARY_SOURCE_CAMERA_ROLL = 0x04;
constexpr int32_t PI_LIBRARY_SOURCE_USER_FILES = 0x08;
constexpr int32_t PI_LIBRARY_SOURCE_CONTENT = 0x10;

// The run's flags: plain values that any thread may read.
extern std::atomic<int32_t> PI_Library_SourceMask;
extern std::atomic<bool> PI_Library_Running;
extern std::atomic<bool> PI_Library_StopRequested;
// Set as the process exits: the photo step, which a stop lets finish, then ends at its next photo.
extern std::atomic<bool> PI_Library_Exiting;
extern std::atomic<bool> PI_Library_IncompleteRun;
extern std::atomic<bool> PI_Library_AccessGranted;  // written by the app shell before a device check
extern std::atomic<int32_t> PI_Library_BadMediaCount;
extern std::atomic<int32_t> PI_Library_IconSize;

// The progress the first-time screen shows. The texts are copied under a lock, so a reader on
// another thread always gets whole texts.
struct PI_LibraryProgress {
  std::string key;       // at most 18 characters
  std::string category;  // at most 1023 bytes
  int32_t count = 0;
  int32_t total = 0;
};
PI_LibraryProgress PI_Library_GetProgress();
void PI_Library_SetProgress(const std::string& key, const std::string& category, int32_t count, int32_t total);
void PI_Library_SetProgressCategory(const std::string& category);  // a longer name is cut to fit
void PI_Library_SetProgressCounts(int32_t count, int32_t total);
void PI_Library_AdvanceProgressCount();
void PI_Library_AddProgressTotal(int32_t items);

// ---- The run ----

bool PI_Library_StartEnumeration(LibraryModel::IAssetLibrary& library, int32_t mask);
void PI_Library_StopEnumeration();
// True when no run is going on at return; waits at most `seconds` on the process clock.
bool WaitForStop(double seconds);
void PI_Library_CompleteEnumeration(LibraryModel::IAssetLibrary& library);
std::shared_ptr<Dispatch::SerialQueue> PI_Library_GetQueue();
bool PI_Library_StepContent(LibraryModel::IAssetLibrary& library);
bool PI_Library_StepUserFiles(LibraryModel::IAssetLibrary& library);
// The content step: the blank video, the transitions, the scenes and the sound effects of the bundle.
void PI_Library_EnumerateContentAssets(LibraryModel::IAssetLibrary& library);
// One folder of scene files (one sub-folder per group), read through `title`. A scene that cannot
// be read, or has no duration, is logged and left out.
void PI_Library_EnumerateContentTitleFolder(LibraryModel::IAssetLibrary& library, REZAdapter::IIMGInstance& title,
                                            const std::string& folder, LibraryModel::AssetType type,
                                            const std::string& category);
void PI_Library_EnumerateContentAudioFolder(LibraryModel::IAssetLibrary& library, const std::string& folder,
                                            LibraryModel::AssetType type, const std::string& category);
// Test hook: the bundle folder the content step reads ("" for the app's own).
void PI_Library_SetBundleFolderForTesting(const std::string& folder);
void PI_Library_EnumerateUserAssets(LibraryModel::IAssetLibrary& library);
void PI_EnumerateUserFolder(LibraryModel::IAssetLibrary& library, const std::string& folder, bool inSubFolder);
void PI_Library_EnumerateSongs(LibraryModel::IAssetLibrary& library);
void PI_Library_EnumeratePlaylists(LibraryModel::IAssetLibrary& library);
void PI_Library_EnumeratePHPhotoLibrary(LibraryModel::IAssetLibrary& library);

// The name of the group or song being read, kept in "rebuildGroup" so that the next start skips it.
std::string PI_Library_RebuildGroup();

// ---- Device count ----

void PI_Library_StartDeviceCount(LibraryModel::IAssetLibrary& library);
// Adds to `count` over the folder's tree: 1 per entry (counting mode) or the UTF-16 length of
// each media file's name (user mode). Symbolic links to folders are not followed.
enum class PI_FingerprintMode { Counting, User };
void PI_Library_FingerprintFolder(const std::string& folder, int32_t& count, PI_FingerprintMode mode);

// ---- Images ----

bool PI_Library_LoadIconPNG(const std::string& path, std::vector<uint8_t>& png);
Graphics::Image PI_Library_ScaleImage(const Graphics::Image& image, double width, double height);
// A user file's icon size: the longer side at PI_Library_IconSize, the aspect kept.
Graphics::Image PI_Library_ScaleToIconSize(const Graphics::Image& image);

// ---- Intake ----

std::string PI_Library_PhotoSignature(const std::vector<uint8_t>& bytes);
std::string PI_Library_MediaSignature(const std::string& url);
// The signature text of a movie's facts: its duration and its first video and audio tracks.
std::string PI_Library_MediaSignatureOf(const AV::Time& duration, const std::vector<const AV::AssetTrack*>& videos,
                                        const std::vector<const AV::AssetTrack*>& audios);
// A signature that names its file's content as well: `signature` followed by the content's
// SHA-256, so that no other content can match it; `signature` as it is for an empty digest.
std::string PI_Library_ContentSignature(const std::string& signature, const std::string& contentDigest);
// The content digest a signature names; "" for a signature that names none (an older one).
std::string PI_Library_SignedContent(const std::string& signature);
// The SHA-256 (hexadecimal) of a library URL's file on this device, the photo library's kept one
// for its items; "" when there is no such file or it cannot be read.
std::string PI_Library_ContentDigest(const std::string& url);
// The library's asset of `signature` whose file holds, now, the content the signature names: the
// only asset a clip whose own file is gone may take. Empty for a signature that names no content.
std::shared_ptr<LibraryModel::IAsset> PI_Library_ProvenAssetForSignature(LibraryModel::IAssetLibrary& library,
                                                                         const std::string& signature);
// Gives the assets an older intake signed without their content the signature with it (their
// files read once); stops when the run is asked to stop.
void PI_Library_SignOlderAssets(LibraryModel::IAssetLibrary& library);
bool PI_Library_IsMediaFile(const std::string& pathOrURL);
bool PI_Library_AddUserFile(LibraryModel::IAssetLibrary& library, const std::string& fileURL);
// Rotation in degrees of an orientation code (0 to 7).
int32_t PI_Library_RotationForOrientation(int32_t orientation);
// The URL the library files a photo-library item under: "photoid:///<identifier>" for a photo,
// the file URL of a video.
std::string PI_Library_PhotoLibraryURL(const Photos::PhotoAsset& item);
// The file of a library URL on this device: a file URL's path, or a photo-library item's file;
// "" when there is none.
std::string PI_Library_PathForURL(const std::string& url);
// Files a photo-library item under a category and a group (camera captures and saved movies).
void AddAssetToLibrary(LibraryModel::IAssetLibrary& library, const Photos::PhotoAsset& item,
                       const std::string& category, const std::string& group);
// Adds the photo-library item of `url` (a "photoid:" URL or the file URL of a library video) on
// the media queue. The request has its own category and group and leaves the run's state alone.
// `done` (optional) runs when it has finished, with whether the item was found.
void PI_Library_AddAssetForURL(LibraryModel::IAssetLibrary& library, const std::string& category,
                               const std::string& group, const std::string& url,
                               std::function<void(bool found)> done = {});

// ---- Wiring ----

// The photo and music libraries the enumeration reads (the shared ones unless a test sets others).
Photos::PhotoLibrary& PI_Library_PhotoLibrary();
void PI_Library_SetPhotoLibrary(Photos::PhotoLibrary* library);  // null: the shared one
namespace Music {
class MusicLibrary;
}
Music::MusicLibrary& PI_Library_MusicLibrary();
void PI_Library_SetMusicLibrary(Music::MusicLibrary* library);

// Registers the enumeration with the asset library (its enumeration hooks), the photo library's
// pictures with the media bridge ("photoid:" URLs) and the conversion of older photo-library URLs.
void PI_Library_RegisterEnumeration(LibraryModel::AssetLibrary& library);

// Test hook: called on the library queue before each item of the songs and photo steps with the
// step's name ("songs", "photos") and the item's index, and as ("count", 0) when a device count
// starts (also the one that records the end of a first build).
void PI_Library_SetItemObserverForTesting(std::function<void(const char* step, int32_t index)> observer);
