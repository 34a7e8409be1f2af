// The photo library over a folder (the user's pictures folder unless the "photoLibraryFolder"
// setting names another): photos and videos anywhere below it, albums as its sub-folders, each
// item with a local identifier that survives restarts, renames and moves within the library and
// its file being replaced by the same bytes (a backup put back, a copied home): an item is known
// by its place in the folder and its content, never by its inode alone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Host/Graphics/Image.h"

namespace FileWatch {
class FolderTreeWatcher;
}

namespace Photos {

enum class MediaType { Image = 1, Video = 2 };

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Collection kinds and subtypes, in the numbering the enumeration asks for.
enum class CollectionType { Album = 1, SmartAlbum = 2 };
constexpr int32_t kSubtypeRegularAlbum = 2;
// The smart album a device calls its camera roll: here the items at the top of the folder, in
// no album, where pictures taken and movies saved by the app go.
constexpr int32_t kSubtypeUserLibrary = 209;
constexpr const char* kUserLibraryTitle = "Camera Roll";

struct PhotoAsset {
  std::string localIdentifier;
  MediaType mediaType = MediaType::Image;
  std::string path;           // absolute path of the file
  double creationDate = 0;    // seconds since 1970: EXIF "DateTimeOriginal", else the file's date
  double duration = 0;        // seconds; 0 for photos
  int exifOrientation = 1;    // 1 to 8
  std::string album;          // the album (top sub-folder) holding it; "" at the top of the library
};

struct AssetCollection {
  std::string localizedTitle;  // the album folder's name
  std::string folder;          // its absolute path
  bool cameraRoll = false;     // the items in no album
};

// The picture file extensions the library holds, in lower case, and the movie ones.
bool IsPhotoExtension(const std::string& lowerExtension);
bool IsVideoExtension(const std::string& lowerExtension);

class PhotoLibrary {
 public:
  static constexpr const char* kFolderSetting = "photoLibraryFolder";

  // The library of the app, over the folder of the setting or the user's pictures folder, its
  // identifiers kept in the app's data folder.
  static PhotoLibrary& Shared();
  // The user's pictures folder: XDG_PICTURES_DIR, else ~/Pictures (TARNWICK_HOME/Pictures in tests).
  static std::string DefaultFolder();

  // A library over `root`, its identifiers kept in the file `identifierStore`.
  PhotoLibrary(std::string root, std::string identifierStore);
  ~PhotoLibrary();
  PhotoLibrary(const PhotoLibrary&) = delete;
  PhotoLibrary& operator=(const PhotoLibrary&) = delete;

  // Access is always granted here; tests can make it answer another state.
  static AuthorizationStatus GetAuthorizationStatus();
  static void SetAuthorizationStatusForTesting(std::optional<AuthorizationStatus> status);

  std::string Root() const;
  // Points the library at another folder (the setting changed); the next read scans it.
  void SetRoot(const std::string& root);

  // Scans the folder again now. Reads scan on their own the first time and after a change notice.
  void Refresh();

  // Every asset of a type (all types without one), oldest first.
  std::vector<PhotoAsset> FetchAssets(std::optional<MediaType> type = std::nullopt);
  // The collections of a kind and subtype: the regular albums (the sub-folders) and the camera
  // roll (the top of the folder); no other kind exists in a folder library.
  std::vector<AssetCollection> FetchCollections(CollectionType type, int32_t subtype);
  std::vector<PhotoAsset> FetchAssets(const AssetCollection& collection, std::optional<MediaType> type);
  std::optional<PhotoAsset> AssetWithLocalIdentifier(const std::string& localIdentifier);
  std::optional<PhotoAsset> AssetWithPath(const std::string& path);

  // The SHA-256 of the item's file as lower-case hexadecimal digits, kept with the item for as
  // long as its file is unchanged; "" when the file cannot be read. It is what proves a file at
  // a new path, or with a new inode, to be the item it was.
  std::string ContentDigest(const PhotoAsset& asset);
  // Writes what was learnt since the last scan (the content digests) to the identifier store.
  void SaveChanges();

  // A picture that covers `width` x `height` pixels with the aspect kept (photos upright, videos
  // their first frame); empty when the file cannot be decoded.
  Graphics::Image RequestThumbnail(const PhotoAsset& asset, int width, int height);
  // The whole picture of a photo, upright; empty for videos and undecodable files.
  Graphics::Image RequestFullImage(const PhotoAsset& asset);

  // As SaveVideoFile below, for a movie whose file name does not tell its type (a file still
  // under its partial name): `extension` (".mp4", ".mov") does.
  std::optional<std::string> SaveVideoFileOfType(const std::string& moviePath, const std::string& extension,
                                                 const std::string& album = "");
  // Saves into the library (the album's folder, created when missing; the top without one) and
  // answers the new item's identifier; nothing when it cannot be written, the system's error in
  // `systemError` (optional). A photo is written under a partial name until it is whole.
  std::optional<std::string> SaveImage(const Graphics::Image& image, const std::string& album = "",
                                       int* systemError = nullptr);
  std::optional<std::string> SaveVideoFile(const std::string& moviePath, const std::string& album = "");
  // Removes the partial copies that SaveVideoFile and SaveImage left at the top of the folder when
  // they were cut short, and nothing else: the folder is the user's (the home folder itself when
  // the desktop's pictures folder is switched off). Answers how many went.
  int RemoveLeftCopies();

  // Change notices: watching runs on the main run loop over the whole folder tree (new albums and
  // finished copies too); observers are told there once per turn.
  int AddChangeObserver(std::function<void()> observer);
  void RemoveChangeObserver(int token);
  void StartWatching();  // main thread
  void StopWatching();

 private:
  struct Entry;
  struct Snapshot;
  std::shared_ptr<const Snapshot> Current();
  std::shared_ptr<const Snapshot> Scan();
  void LoadStore();
  void SaveStore();
  std::string NewIdentifier();
  void OnFolderChange();
  std::optional<std::string> Adopt(const std::string& path);

  mutable std::mutex mutex_;
  std::string root_;
  std::string knownRoot_;  // the folder the known items' paths lie in (the store's, after a move)
  const std::string storePath_;
  bool storeLoaded_ = false;
  bool storeDirty_ = false;
  std::map<std::string, Entry> byIdentifier_;  // every file ever seen that still exists
  std::shared_ptr<const Snapshot> snapshot_;
  bool stale_ = true;

  std::mutex observersMutex_;
  std::map<int, std::function<void()>> observers_;
  int nextToken_ = 1;
  std::unique_ptr<FileWatch::FolderTreeWatcher> watcher_;
};

}  // namespace Photos
