// The folder photo library: scanning, stable identifiers, pictures, saving and change notices.
#include "Host/Photos/PhotoLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <system_error>
#include <utility>

#include "Host/AV/Asset.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/FileWatch/FolderTreeWatcher.h"
#include "Host/Foundation/Digest.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/PartialFiles.h"
#include "Host/Foundation/StoredNames.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ExifMetadata.h"
#include "Host/Graphics/ImageCodec.h"

namespace fs = std::filesystem;

namespace Photos {

namespace {

// Gives media files under one folder lasting identifiers, kept in a JSON store, and answers
// queries from a snapshot of the last scan. Queries pass through Current, which scans when there
// is no snapshot or it was marked stale by a folder change or a new root. A scan loads the store
// once, matches files with known items, saves what changed and builds the next snapshot. mutex_
// guards the root, the items and the snapshot; observers have a mutex of their own. Saving a
// picture or movie puts a finished file in the folder, then rescans to learn its identifier.
constexpr const char* kPhotoExtensions[] = {"jpg", "jpeg", "png", "tif", "tiff", "gif", "bmp",
                                            "ico", "cur", "xbm", "webp", "heic", "heif"};
constexpr const char* kVideoExtensions[] = {"mov", "mp4", "m4v", "avi", "mpg", "mpeg", "3gp", "3gpp", "3g2", "3gpp2"};
// Enough of a photo file's head to hold its EXIF block.
constexpr size_t kExifHeadBytes = 256 * 1024;

// Below zero means no override, and GetAuthorizationStatus reports Authorized; otherwise this is
// an AuthorizationStatus held as an int. It is atomic because it is read and set without mutex_.
std::atomic<int> gAuthorizationOverride{-1};

std::string LowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  // extension() keeps the dot, which the lists above do not have: "a.JPG" gives ".JPG" and ends as
  // "jpg". A name without an extension gives "", which is in neither list.
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

struct FileFacts {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified = 0;  // nanoseconds
  double created = 0;    // seconds: the birth time where the file system keeps one, else the change time
};

// The same file, unchanged since its facts were taken.
bool SameFile(const FileFacts& a, const FileFacts& b) {
  // The creation time is left out on purpose of the comparison: the store does not hold it, so an
  // item just loaded has 0 there and would differ from its own file.
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified;
}

std::optional<FileFacts> StatFile(const std::string& path) {
  struct statx info {};
  // With flags of 0 statx follows a symbolic link, so the facts are those of the file it points
  // to.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return std::nullopt;
  FileFacts facts;
  // The major number fills the upper 32 bits and the minor the lower, so 8 and 1 give 0x800000001
  // and two devices cannot share a value.
  facts.device = (uint64_t(info.stx_dev_major) << 32) | info.stx_dev_minor;
  facts.inode = info.stx_ino;
  facts.size = info.stx_size;
  facts.modified = int64_t(info.stx_mtime.tv_sec) * 1000000000 + info.stx_mtime.tv_nsec;
  // The mask tells whether the file system supplied a birth time; without it the modification time
  // is used.
  const statx_timestamp& born = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
  facts.created = double(born.tv_sec) + born.tv_nsec / 1e9;
  return facts;
}

// A file's place in the folder `root`: its path below it; "" for a path outside it.
std::string PlaceIn(const std::string& path, const std::string& root) {
  // Works on the text of the paths alone, so it also serves for files that are gone. In "/p",
  // "/p/a/1.jpg" gives "a/1.jpg", while "/q/1.jpg" gives "../q/1.jpg" and therefore "".
  const fs::path relative = fs::path(path).lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return std::string();
  return relative.string();
}

std::string ContentDigestOfFile(const std::string& path) {
  return Foundation::HexString(Foundation::FileDigest(Foundation::DigestKind::SHA256, path));
}

// The first picture of a movie, upright, with its longer side at most `longSide` pixels.
Graphics::Image FirstFrame(const std::string& path, int longSide) {
  std::shared_ptr<const AV::Asset> movie = AV::Asset::Open(path);
  // An empty image stands for a movie that does not open, has no video track or yields no frame;
  // RequestThumbnail tests for it.
  if (!movie || !movie->FirstTrack(AV::MediaType::Video)) return {};
  AV::ImageGenerator generator(movie);
  generator.SetAppliesPreferredTrackTransform(true);
  generator.SetMaximumSize(longSide, longSide);
  std::shared_ptr<AV::VideoFrame> frame = generator.CopyImageAtTime(AV::Time(0, 600));
  return frame ? AV::ImageOfFrame(*frame) : Graphics::Image();
}

}  // namespace

bool IsPhotoExtension(const std::string& lowerExtension) {
  return std::find(std::begin(kPhotoExtensions), std::end(kPhotoExtensions), lowerExtension) !=
         std::end(kPhotoExtensions);
}

bool IsVideoExtension(const std::string& lowerExtension) {
  return std::find(std::begin(kVideoExtensions), std::end(kVideoExtensions), lowerExtension) !=
         std::end(kVideoExtensions);
}

// One file of the library with what was read from it, kept from scan to scan.
struct PhotoLibrary::Entry {
  PhotoAsset asset;
  FileFacts facts;
  std::string digest;  // the content's SHA-256 while the file has these facts; "" when not read yet
};

// Built whole by Scan and then shared as const, so a query can go on reading its snapshot after a
// later scan has put another in its place. Both identifier and path maps hold indexes into
// `assets`, which must not be reordered once they are filled.
struct PhotoLibrary::Snapshot {
  std::vector<PhotoAsset> assets;  // oldest first
  std::map<std::string, std::string> albums;  // title -> folder
  std::map<std::string, size_t> byIdentifier;
  std::map<std::string, size_t> byPath;
};

PhotoLibrary& PhotoLibrary::Shared() {
  // The lambda runs once, even when several threads make the first call together. A changed folder
  // setting therefore has no effect on a running library except through SetRoot.
  static PhotoLibrary library = [] {
    std::string root = Foundation::UserDefaults::Standard().GetString(kFolderSetting);
    if (root.empty()) root = DefaultFolder();
    return PhotoLibrary(root, fs::path(Foundation::DocumentsFolder()).parent_path().string() + "/PhotoLibrary.json");
  }();
  return library;
}

std::string PhotoLibrary::DefaultFolder() {
  const char* testHome = std::getenv("TARNWICK_HOME");
  // An empty variable counts as unset, otherwise the library would end up in "/Pictures".
  if (testHome && *testHome) return std::string(testHome) + "/Pictures";
  return Foundation::DesktopUserFolder("XDG_PICTURES_DIR", "Pictures");
}

PhotoLibrary::PhotoLibrary(std::string root, std::string identifierStore)
    : root_(std::move(root)), storePath_(std::move(identifierStore)) {}

PhotoLibrary::~PhotoLibrary() = default;

AuthorizationStatus PhotoLibrary::GetAuthorizationStatus() {
  int forced = gAuthorizationOverride.load();
  return forced < 0 ? AuthorizationStatus::Authorized : static_cast<AuthorizationStatus>(forced);
}

void PhotoLibrary::SetAuthorizationStatusForTesting(std::optional<AuthorizationStatus> status) {
  gAuthorizationOverride = status ? static_cast<int>(*status) : -1;
}

std::string PhotoLibrary::Root() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return root_;
}

void PhotoLibrary::SetRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = root;
  // Nothing is scanned here; the next query does it. The known items stay, and Scan matches them
  // by their place below the old root, so the same tree under a new root keeps its identifiers.
  stale_ = true;
}

void PhotoLibrary::Refresh() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Scans even when the snapshot is not marked stale. Adopt relies on that, since a file just
  // saved may be there before any change notice has arrived.
  snapshot_ = Scan();
  stale_ = false;
}

std::shared_ptr<const PhotoLibrary::Snapshot> PhotoLibrary::Current() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The scan runs with the mutex held, so callers that arrive meanwhile wait and then share its
  // result instead of scanning again.
  if (stale_ || !snapshot_) {
    snapshot_ = Scan();
    stale_ = false;
  }
  return snapshot_;
}

std::string PhotoLibrary::NewIdentifier() {
  static std::mutex randomMutex;
  static std::mt19937_64 random{std::random_device{}()};
  std::lock_guard<std::mutex> lock(randomMutex);
  uint64_t high = random(), low = random();
  char text[48];
  // Lays the random bits out as a version 4 UUID: the literal 4 is the version digit, and the mask
  // with 0x8000 sets the variant. A fourth group of 0xFFFF becomes 0x3FFF, then 0xBFFF, so that
  // group lies between 8000 and BFFF. The 36 characters and the end mark fit in the 48 bytes.
  std::snprintf(text, sizeof text, "%08X-%04X-4%03X-%04X-%012llX", unsigned(high >> 32), unsigned((high >> 16) & 0xFFFF),
                unsigned(high & 0xFFF), unsigned(((low >> 48) & 0x3FFF) | 0x8000),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return std::string(text) + "/L0/001";
}

void PhotoLibrary::LoadStore() {
  if (storeLoaded_) return;
  // Set before the file is read, so a missing or unreadable store is not tried again at each scan.
  // The library then starts with no known items, and the files it finds get new identifiers.
  storeLoaded_ = true;
  knownRoot_ = root_;
  std::ifstream in(storePath_);
  if (!in) return;
  nlohmann::json store = nlohmann::json::parse(in, nullptr, false);
  // With exceptions turned off, a parse error yields a discarded value. The object test must come
  // before the lookup, because [] with a key throws on other types; on an object it adds a null
  // for a missing "items", which then fails the array test.
  if (store.is_discarded() || !store.is_object() || !store["items"].is_array()) {
    std::fprintf(stderr, "PhotoLibrary: unreadable identifier store %s, starting a new one\n", storePath_.c_str());
    return;
  }
  // The items' paths lie in the folder the store was written for; a home copied or put back
  // elsewhere finds its items at the same places in its own folder.
  if (const std::string storedRoot = Foundation::GetStoredName(store, "root"); !storedRoot.empty()) knownRoot_ = storedRoot;
  for (const nlohmann::json& item : store["items"]) {
    if (!item.is_object()) continue;
    Entry entry;
    entry.asset.localIdentifier = item.value("id", "");
    entry.asset.path = Foundation::GetStoredName(item, "path");
    // Without an identifier or a path an item cannot be matched to a file. It is skipped, and the
    // next save, which writes byIdentifier_, drops it from the store.
    if (entry.asset.localIdentifier.empty() || entry.asset.path.empty()) continue;
    // A type of 2 reads as a movie; another number or a missing type reads as a picture.
    entry.asset.mediaType = item.value("type", 1) == 2 ? MediaType::Video : MediaType::Image;
    entry.asset.creationDate = item.value("date", 0.0);
    entry.asset.duration = item.value("duration", 0.0);
    entry.asset.exifOrientation = item.value("orientation", 1);
    entry.facts.device = item.value("dev", uint64_t(0));
    entry.facts.inode = item.value("ino", uint64_t(0));
    entry.facts.size = item.value("size", uint64_t(0));
    entry.facts.modified = item.value("mtime", int64_t(0));
    entry.digest = item.value("sha256", "");
    // Of two items with the same identifier the later one stays. The album is not in the store;
    // Scan works it out again from the file's folder.
    byIdentifier_[entry.asset.localIdentifier] = std::move(entry);
  }
}

// Needs the mutex held, as both Scan and SaveChanges do, because it walks byIdentifier_ and reads
// root_.
void PhotoLibrary::SaveStore() {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& [identifier, entry] : byIdentifier_) {
    nlohmann::json item = {{"id", identifier},
                           {"type", static_cast<int>(entry.asset.mediaType)},
                           {"date", entry.asset.creationDate},
                           {"duration", entry.asset.duration},
                           {"orientation", entry.asset.exifOrientation},
                           {"dev", entry.facts.device},
                           {"ino", entry.facts.inode},
                           {"size", entry.facts.size},
                           {"mtime", entry.facts.modified}};
    Foundation::PutStoredName(item, "path", entry.asset.path);
    if (!entry.digest.empty()) item["sha256"] = entry.digest;
    items.push_back(std::move(item));
  }
  nlohmann::json store = {{"items", std::move(items)}};
  Foundation::PutStoredName(store, "root", root_);
  std::error_code error;
  fs::create_directories(fs::path(storePath_).parent_path(), error);
  // Written under a partial name and moved over the old store, so a crash never leaves half a store.
  const std::string temporary = Foundation::PartialPathFor(storePath_);
  {
    std::ofstream out(temporary, std::ios::trunc);
    // By default dump throws on text that is not valid UTF-8. With `replace` it writes a
    // replacement character for the bad bytes and the save goes on.
    out << store.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Closing flushes the buffer, so a full disk may show up only here; the stream is tested after
    // it, before the old store is replaced.
    out.close();
    if (!out) {
      std::fprintf(stderr, "PhotoLibrary: cannot write %s\n", temporary.c_str());
      fs::remove(temporary, error);
      return;
    }
  }
  if (std::string why; !Foundation::MovePartialIntoPlace(temporary, storePath_, Foundation::Placing::Replace, &why)) {
    std::fprintf(stderr, "PhotoLibrary: cannot write %s: %s\n", storePath_.c_str(), why.c_str());
    fs::remove(temporary, error);
    return;
  }
  // Reached only when the new store is in place. The early returns above leave a set flag set, so
  // the next scan or SaveChanges tries again.
  storeDirty_ = false;
}

// Called with the mutex held.
std::shared_ptr<const PhotoLibrary::Snapshot> PhotoLibrary::Scan() {
  // Must come first: the matching below compares with byIdentifier_ and knownRoot_, which the
  // first call fills.
  LoadStore();
  auto snapshot = std::make_shared<Snapshot>();
  const fs::path root(root_);

  // What the walk finds: media files (symbolic links to folders are not followed, so loops end).
  struct Found {
    std::string path;
    std::string album;
    MediaType type;
    FileFacts facts;
  };
  std::vector<Found> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (it->is_directory(entryError)) {
      // Albums are the real folders directly under the root, empty ones included. Deeper folders
      // add no album of their own.
      if (it.depth() == 0 && !it->is_symlink(entryError)) {
        snapshot->albums[it->path().filename().string()] = it->path().string();
      }
      continue;
    }
    if (!it->is_regular_file(entryError)) continue;
    std::string extension = LowerExtension(it->path());
    bool photo = IsPhotoExtension(extension), video = IsVideoExtension(extension);
    if (!photo && !video) continue;
    std::optional<FileFacts> facts = StatFile(it->path().string());
    // The file may have gone between the listing and this call; it is then passed over.
    if (!facts) continue;
    fs::path relative = it->path().lexically_relative(root);
    // One path part means the file lies in the root itself and has no album. "trips/day1/a.jpg"
    // has three parts and belongs to "trips", the folder on top.
    std::string album = std::distance(relative.begin(), relative.end()) > 1 ? relative.begin()->string() : "";
    found.push_back({it->path().string(), album, photo ? MediaType::Image : MediaType::Video, *facts});
  }

  // Match what was found with what was known, by its place in the folder and its content: the
  // same place and file (changed in place or not), or a movie at the same place (its address is
  // its path), or the same place and bytes (a copy put in its place); else an item whose place is
  // empty now and whose bytes it has (renamed or moved within the library; an item whose bytes
  // were never read is the same file only, by device, inode, size and time); else a new item.
  std::map<std::string, std::string> knownByPlace;
  // Known items are measured from the root their paths were written for, found files from the
  // present one. With a known root "/a" and a present root "/b", "/a/x/1.jpg" and "/b/x/1.jpg"
  // both have the place "x/1.jpg" and match.
  for (const auto& [identifier, entry] : byIdentifier_) {
    if (const std::string place = PlaceIn(entry.asset.path, knownRoot_); !place.empty()) knownByPlace[place] = identifier;
  }
  std::set<std::string> foundPlaces;
  for (const Found& file : found) foundPlaces.insert(PlaceIn(file.path, root_));
  // Keyed by size because equal bytes need equal sizes: a found file is compared with the few
  // items of its own size, and most files need no reading at all.
  std::multimap<uint64_t, std::string> vacatedBySize;  // items whose place holds no file now
  for (const auto& [identifier, entry] : byIdentifier_) {
    if (!foundPlaces.contains(PlaceIn(entry.asset.path, knownRoot_))) vacatedBySize.emplace(entry.facts.size, identifier);
  }
  std::map<std::string, std::string> digests;  // of found files, read at most once
  auto digestOf = [&digests](const Found& file) -> const std::string& {
    auto read = digests.find(file.path);
    if (read == digests.end()) read = digests.emplace(file.path, ContentDigestOfFile(file.path)).first;
    return read->second;
  };
  auto sameBytes = [&digestOf](const Entry& entry, const Found& file) {
    // The order matters for speed: the file is read only when the item has a digest and the sizes
    // agree.
    return !entry.digest.empty() && entry.facts.size == file.facts.size && digestOf(file) == entry.digest;
  };

  std::map<std::string, Entry> next;
  bool changed = false;
  for (const Found& file : found) {
    // Points into byIdentifier_, which must stay untouched until the loop is over; the new state
    // gathers in `next` for that reason.
    const Entry* known = nullptr;
    bool provenSame = false;  // the bytes are the known item's
    auto atPlace = knownByPlace.find(PlaceIn(file.path, root_));
    if (atPlace != knownByPlace.end() && !next.contains(atPlace->second)) {
      const Entry& entry = byIdentifier_.at(atPlace->second);
      const bool sameInode = entry.facts.inode == file.facts.inode && entry.facts.device == file.facts.device;
      const bool movies = entry.asset.mediaType == MediaType::Video && file.type == MediaType::Video;
      // Here the bytes may have changed, so provenSame stays false and the checks further down
      // decide whether the digest and the metadata still hold.
      if (sameInode || movies) {
        known = &entry;
      } else if (sameBytes(entry, file)) {
        known = &entry;
        provenSame = true;
      }
    }
    if (!known) {
      const auto [first, last] = vacatedBySize.equal_range(file.facts.size);
      for (auto candidate = first; candidate != last && !known; ++candidate) {
        const Entry& entry = byIdentifier_.at(candidate->second);
        // One identifier goes to one file in a scan. If a.jpg is gone and b.jpg and c.jpg are new
        // files with its bytes, the one the walk met first takes its identifier, and the other
        // looks for a further match or becomes a new item.
        if (next.contains(candidate->second) || entry.asset.mediaType != file.type) continue;
        if (!entry.digest.empty()) {
          // Assigned afresh for each candidate with a digest, so a miss leaves it false and a
          // later match by file facts is not taken for proven bytes.
          provenSame = sameBytes(entry, file);
          if (provenSame) known = &entry;
        } else if (SameFile(entry.facts, file.facts)) {
          known = &entry;
        }
      }
    }
    Entry entry;
    const bool sameFile = known && SameFile(known->facts, file.facts);
    // Decides whether dates, orientation and duration can be kept without opening the file, and is
    // looser than sameFile. A movie replaced by a copy of equal size and time but another inode
    // keeps its metadata here, yet loses its digest above, as its bytes were not compared.
    const bool unchanged = known && known->asset.mediaType == file.type &&
                           (provenSame || (known->facts.size == file.facts.size && known->facts.modified == file.facts.modified));
    if (known) {
      entry = *known;
    } else {
      entry.asset.localIdentifier = NewIdentifier();
    }
    if (!provenSame && !sameFile) entry.digest.clear();  // of other bytes, or of bytes not read
    if (!unchanged) {
      entry.asset.mediaType = file.type;
      entry.asset.creationDate = file.facts.created;
      // The entry may be a copy of a known item, so the old orientation and duration are reset
      // before the new file is read; a movie that does not open keeps a duration of 0.
      entry.asset.exifOrientation = 1;
      entry.asset.duration = 0;
      if (file.type == MediaType::Image) {
        Graphics::ExifMetadata exif = Graphics::ReadExifMetadata(Foundation::ReadFileHead(file.path, kExifHeadBytes));
        entry.asset.exifOrientation = exif.orientation;
        if (exif.originalDate) {
          // The date the picture was taken wins over the file's own time, which stays when the
          // EXIF date is missing or cannot be read.
          if (std::optional<int64_t> seconds = Graphics::ExifDateToSeconds(*exif.originalDate)) {
            entry.asset.creationDate = double(*seconds);
          }
        }
      } else if (std::shared_ptr<const AV::Asset> movie = AV::Asset::Open(file.path)) {
        entry.asset.duration = movie->Duration().Seconds();
      }
      changed = true;
    }
    // A rename, or a copy with the same bytes, leaves the metadata alone but alters the path or
    // the file facts, and the store has to learn those too.
    if (entry.asset.path != file.path || !sameFile) changed = true;
    entry.asset.path = file.path;
    entry.asset.album = file.album;
    entry.facts = file.facts;
    next[entry.asset.localIdentifier] = std::move(entry);
  }
  // The loop notices new and altered files but not deleted ones. With three items known and one
  // file deleted, `next` holds two, and the sizes tell. A new root counts as well, since the store
  // records it.
  if (next.size() != byIdentifier_.size() || knownRoot_ != root_) changed = true;
  byIdentifier_ = std::move(next);
  // Moves on only after the matching, together with the paths, which now all lie under root_.
  knownRoot_ = root_;
  // storeDirty_ brings in digests that ContentDigest learned since the last save, even when no
  // file changed.
  if (changed || storeDirty_) SaveStore();

  for (const auto& [identifier, entry] : byIdentifier_) snapshot->assets.push_back(entry.asset);
  std::sort(snapshot->assets.begin(), snapshot->assets.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
    // Equal dates fall back to the path. The items come in the order of their random identifiers,
    // so without this rule the order of such assets would mean nothing to a user.
    if (a.creationDate != b.creationDate) return a.creationDate < b.creationDate;
    return a.path < b.path;
  });
  // The indexes are taken after the sort, since sorting moves the assets.
  for (size_t i = 0; i < snapshot->assets.size(); ++i) {
    snapshot->byIdentifier[snapshot->assets[i].localIdentifier] = i;
    snapshot->byPath[snapshot->assets[i].path] = i;
  }
  return snapshot;
}

std::vector<PhotoAsset> PhotoLibrary::FetchAssets(std::optional<MediaType> type) {
  std::shared_ptr<const Snapshot> snapshot = Current();
  std::vector<PhotoAsset> result;
  for (const PhotoAsset& asset : snapshot->assets) {
    if (!type || asset.mediaType == *type) result.push_back(asset);
  }
  return result;
}

std::vector<AssetCollection> PhotoLibrary::FetchCollections(CollectionType type, int32_t subtype) {
  std::vector<AssetCollection> result;
  if (type == CollectionType::SmartAlbum && subtype == kSubtypeUserLibrary) {
    result.push_back({kUserLibraryTitle, Root(), true});
    return result;
  }
  // Any other pairing of type and subtype yields an empty list, without a scan.
  if (type != CollectionType::Album || subtype != kSubtypeRegularAlbum) return result;
  std::shared_ptr<const Snapshot> snapshot = Current();
  for (const auto& [title, folder] : snapshot->albums) result.push_back({title, folder});
  return result;
}

std::vector<PhotoAsset> PhotoLibrary::FetchAssets(const AssetCollection& collection, std::optional<MediaType> type) {
  std::shared_ptr<const Snapshot> snapshot = Current();
  std::vector<PhotoAsset> result;
  for (const PhotoAsset& asset : snapshot->assets) {
    // The camera roll holds just the files lying directly in the root, the ones with an empty
    // album. Comparing titles is enough for the rest, because folders side by side cannot share a
    // name.
    const bool inCollection = collection.cameraRoll ? asset.album.empty() : asset.album == collection.localizedTitle;
    if (inCollection && (!type || asset.mediaType == *type)) result.push_back(asset);
  }
  return result;
}

std::optional<PhotoAsset> PhotoLibrary::AssetWithLocalIdentifier(const std::string& localIdentifier) {
  std::shared_ptr<const Snapshot> snapshot = Current();
  auto found = snapshot->byIdentifier.find(localIdentifier);
  if (found == snapshot->byIdentifier.end()) return std::nullopt;
  // Returned as a copy, so it stays usable after a later scan, though its path may be out of date
  // by then.
  return snapshot->assets[found->second];
}

std::optional<PhotoAsset> PhotoLibrary::AssetWithPath(const std::string& path) {
  std::shared_ptr<const Snapshot> snapshot = Current();
  auto found = snapshot->byPath.find(path);
  if (found == snapshot->byPath.end()) return std::nullopt;
  return snapshot->assets[found->second];
}

Graphics::Image PhotoLibrary::RequestThumbnail(const PhotoAsset& asset, int width, int height) {
  // For a thumbnail of 120 by 80 the decoder is given 120 as the least long side, and ScaledToFill
  // makes the final size.
  int longSide = std::max(width, height);
  Graphics::Image picture;
  if (asset.mediaType == MediaType::Video) {
    picture = FirstFrame(asset.path, 0);
  } else {
    Graphics::DecodeOptions options;
    options.upright = true;
    options.minimumLongSide = longSide;
    Graphics::DecodedImage decoded = Graphics::LoadImageFile(asset.path, options);
    if (!decoded) std::fprintf(stderr, "PhotoLibrary: cannot decode %s: %s\n", asset.path.c_str(), decoded.error.c_str());
    picture = decoded.image;
  }
  return picture ? picture.ScaledToFill(width, height) : Graphics::Image();
}

Graphics::Image PhotoLibrary::RequestFullImage(const PhotoAsset& asset) {
  if (asset.mediaType != MediaType::Image) return {};
  Graphics::DecodeOptions options;
  options.upright = true;
  return Graphics::LoadImageFile(asset.path, options).image;
}

std::string PhotoLibrary::ContentDigest(const PhotoAsset& asset) {
  // The facts are taken before and after the reading. If they differ, the digest may mix old and
  // new bytes and must not be remembered.
  const std::optional<FileFacts> before = StatFile(asset.path);
  if (!before) return std::string();
  // Call it with mutex_ held and drop the pointer before unlocking, because a scan replaces
  // byIdentifier_. That is why the item is looked up again after the long read. The path test
  // turns away an asset fetched before its file was moved.
  auto entryOf = [this, &asset]() -> Entry* {
    auto found = byIdentifier_.find(asset.localIdentifier);
    return found != byIdentifier_.end() && found->second.asset.path == asset.path ? &found->second : nullptr;
  };
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const Entry* entry = entryOf(); entry && !entry->digest.empty() && SameFile(entry->facts, *before))
      return entry->digest;
  }
  // Read without the lock: a large movie takes a while.
  std::string digest = ContentDigestOfFile(asset.path);
  const std::optional<FileFacts> after = StatFile(asset.path);
  if (digest.empty() || !after || !SameFile(*before, *after)) return digest;  // changed while read: not kept
  std::lock_guard<std::mutex> lock(mutex_);
  // The item may still carry facts from an older scan. A digest stored beside them would describe
  // other bytes, so it is kept only when the facts equal those just taken.
  if (Entry* entry = entryOf(); entry && SameFile(entry->facts, *after) && entry->digest != digest) {
    entry->digest = digest;
    // The store is not written here; the next scan or SaveChanges does it, so many digests can
    // share one write.
    storeDirty_ = true;
  }
  return digest;
}

void PhotoLibrary::SaveChanges() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (storeDirty_) SaveStore();
}

// Must be called without mutex_, which Refresh locks itself. The path has to be spelled as the
// walk spells it, the root joined with the parts below; a file the scan did not take up gives
// nullopt.
std::optional<std::string> PhotoLibrary::Adopt(const std::string& path) {
  Refresh();
  std::optional<PhotoAsset> asset = AssetWithPath(path);
  if (!asset) return std::nullopt;
  return asset->localIdentifier;
}

namespace {

// RemoveLeftCopies recognises unfinished files by these stems, so a changed stem leaves partial
// files of the old name lying.
constexpr const char* kMovieStem = "VID";
constexpr const char* kPhotoStem = "IMG";

// A free file name in `folder` made of `stem`, a number and `extension`.
std::string FreePath(const fs::path& folder, const std::string& stem, const std::string& extension) {
  std::error_code error;
  for (int number = 1;; ++number) {
    char name[64];
    // Gives "IMG_0001", "IMG_0002" and so on; four digits are the least width, so 10000 simply
    // takes five. The name is looked up but not reserved.
    std::snprintf(name, sizeof name, "%s_%04d", stem.c_str(), number);
    fs::path candidate = folder / (std::string(name) + extension);
    if (!fs::exists(candidate, error)) return candidate.string();
  }
}

}  // namespace

std::optional<std::string> PhotoLibrary::SaveImage(const Graphics::Image& image, const std::string& album,
                                                   int* systemError) {
  std::vector<uint8_t> jpeg = Graphics::EncodeJPEG(image, 0.9);
  if (jpeg.empty()) {
    // No system call has failed at this point, so EINVAL stands for a picture that could not be
    // encoded.
    if (systemError) *systemError = EINVAL;
    return std::nullopt;
  }
  fs::path folder = album.empty() ? fs::path(Root()) : fs::path(Root()) / album;
  std::error_code error;
  // The error is not looked at, as a missing folder makes the fopen below fail and is reported
  // from there.
  fs::create_directories(folder, error);
  const std::string path = FreePath(folder, kPhotoStem, ".JPG");
  // Written under a partial name, checked once closed, and moved into place when whole and on
  // disk: a kill or a full disk leaves no photo cut short in the library (a start removes the
  // partial file a kill left).
  const std::string partial = Foundation::PartialPathFor(path);
  int failure = 0;
  // The "x" makes fopen fail when the partial name already exists, instead of cutting that file
  // short.
  if (std::FILE* out = std::fopen(partial.c_str(), "wbx")) {
    // A short write may leave errno at 0, which would read as success here, so EIO takes its
    // place.
    if (std::fwrite(jpeg.data(), 1, jpeg.size(), out) != jpeg.size()) failure = errno ? errno : EIO;
    // fclose writes out what is still buffered and can fail on its own. An earlier write error is
    // kept, being the first cause.
    if (std::fclose(out) != 0 && failure == 0) failure = errno;
  } else {
    failure = errno;
  }
  if (failure == 0 && !Foundation::MovePartialIntoPlace(partial, path, Foundation::Placing::NeverReplace))
    failure = errno;
  if (failure != 0) {
    ::unlink(partial.c_str());
    // Written only on failure. After a success, or when Adopt finds nothing, it keeps the caller's
    // value.
    if (systemError) *systemError = failure;
    return std::nullopt;
  }
  return Adopt(path);
}

std::optional<std::string> PhotoLibrary::SaveVideoFile(const std::string& moviePath, const std::string& album) {
  return SaveVideoFileOfType(moviePath, fs::path(moviePath).extension().string(), album);
}

std::optional<std::string> PhotoLibrary::SaveVideoFileOfType(const std::string& moviePath, const std::string& extension,
                                                             const std::string& album) {
  // The extension comes with its dot. A stem is put before it because a path of ".mov" alone
  // counts as a name without an extension; "movie.mov" gives "mov". An extension passed as "mov"
  // makes "moviemov" and is refused.
  if (!IsVideoExtension(LowerExtension("movie" + extension))) return std::nullopt;
  fs::path folder = album.empty() ? fs::path(Root()) : fs::path(Root()) / album;
  std::error_code error;
  fs::create_directories(folder, error);
  std::string path = FreePath(folder, kMovieStem, extension);
  // Copied under a partial name and moved into place when whole and on disk: a kill or a full disk
  // leaves no movie cut short in the library (a start removes the partial file a kill left).
  const std::string partial = Foundation::PartialPathFor(path);
  // Sets `error` anew, so a folder that could not be made shows up as a failed copy.
  fs::copy_file(moviePath, partial, error);
  if (error || !Foundation::MovePartialIntoPlace(partial, path, Foundation::Placing::Replace)) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return std::nullopt;
  }
  return Adopt(path);
}

int PhotoLibrary::RemoveLeftCopies() {
  int removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(Root(), error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    const std::string name = it->path().filename().string();
    // Both tests must pass, the ".VID_" or ".IMG_" start and IsLeftPartialFile, so hidden files of
    // other names stay untouched.
    const bool ours =
        name.starts_with(std::string(".") + kMovieStem + "_") || name.starts_with(std::string(".") + kPhotoStem + "_");
    if (!ours || !Foundation::IsLeftPartialFile(path)) continue;
    std::error_code removeError;
    // Links and folders are left alone, and a file that has already gone makes remove return false
    // and is not counted.
    if (it->is_symlink(removeError) || it->is_directory(removeError) || !fs::remove(it->path(), removeError)) continue;
    std::fprintf(stderr, "PhotoLibrary: removed %s, left by a copy that did not finish\n", path.c_str());
    ++removed;
  }
  return removed;
}

int PhotoLibrary::AddChangeObserver(std::function<void()> observer) {
  std::lock_guard<std::mutex> lock(observersMutex_);
  observers_[nextToken_] = std::move(observer);
  // The counter only moves forward, so the token of a removed observer is not handed out again.
  return nextToken_++;
}

void PhotoLibrary::RemoveChangeObserver(int token) {
  std::lock_guard<std::mutex> lock(observersMutex_);
  observers_.erase(token);
}

void PhotoLibrary::StartWatching() {
  // The callback holds `this`, so the library must stay alive and in place while watching. The
  // folder is fixed by this call; after SetRoot, call it again to watch the new one.
  watcher_ = std::make_unique<FileWatch::FolderTreeWatcher>(Root(), [this] { OnFolderChange(); });
}

void PhotoLibrary::StopWatching() { watcher_.reset(); }

void PhotoLibrary::OnFolderChange() {
  {
    // Marked stale before the observers run, so one that fetches assets gets a fresh scan. The
    // lock ends with this block, as such a fetch takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    stale_ = true;
  }
  std::vector<std::function<void()>> observers;
  {
    std::lock_guard<std::mutex> lock(observersMutex_);
    // The observers are copied and called without the lock, so one of them may add or remove
    // observers. An observer removed after this copy can still be called once more.
    for (const auto& [token, observer] : observers_) observers.push_back(observer);
  }
  for (const auto& observer : observers) observer();
}

}  // namespace Photos
