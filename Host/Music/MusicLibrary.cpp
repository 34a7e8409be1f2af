// The folder music library: tags and artwork through TagLib, playlists from .m3u files.
#include "Host/Music/MusicLibrary.h"

#include <sys/stat.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Host/Foundation/Folders.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"

namespace fs = std::filesystem;

namespace Music {

namespace {

// Items walks the folder through ListFiles, which picks files by extension, and turns each into a
// MediaItem with ReadItem or takes it from the cache. Playlists builds on Items and resolves the
// lines of each list file against the paths found there; Artwork goes back to the file for its
// picture. The mutex guards the root and the cache and isn't recursive, so code holding it must
// not call Root, SetRoot or Items.
constexpr const char* kAudioExtensions[] = {"mp3", "aac", "aaf", "caf", "m4a", "m4p", "aif", "aiff",
                                            "aifc", "wav", "flac", "ogg", "opus"};
constexpr const char* kVideoExtensions[] = {"mp4", "m4v", "mov"};

// "Song.MP3" gives "mp3", and a name without an extension gives "". The extension tables are in
// lower case, so lookups depend on this form. The cast to unsigned char is needed because tolower
// is undefined for negative values.
std::string LowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool IsVideoExtension(const std::string& extension) {
  return std::find(std::begin(kVideoExtensions), std::end(kVideoExtensions), extension) != std::end(kVideoExtensions);
}

// The exclusive-or comes before the multiplication, which wraps modulo 2^64. ReadItem uses the
// result as the persistent ID, so changing the constants or the order would give every item a new
// one.
uint64_t HashOf(const std::string& text) {
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string Text(const TagLib::String& text) { return text.to8Bit(true); }

int32_t Number(const TagLib::PropertyMap& properties, const char* key) {
  auto found = properties.find(key);
  if (found == properties.end() || found->second.isEmpty()) return 0;
  // atoi stops at the first character that isn't a digit, so "128.5" gives 128 and "fast" gives 0.
  // Negative numbers are raised to 0, which stands for none.
  return std::max(0, std::atoi(found->second.front().to8Bit(true).c_str()));
}

std::string FirstText(const TagLib::PropertyMap& properties, const char* key) {
  auto found = properties.find(key);
  if (found == properties.end() || found->second.isEmpty()) return std::string();
  return Text(found->second.front());
}

// The embedded cover's encoded bytes, whatever the container.
std::vector<uint8_t> CoverBytes(const std::string& path) {
  std::string extension = LowerExtension(path);
  // The bytes are copied out because the frames and pictures belong to a file object that ends
  // with its branch.
  auto copy = [](const TagLib::ByteVector& data) {
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(data.data()),
                                reinterpret_cast<const uint8_t*>(data.data()) + data.size());
  };
  if (extension == "mp3") {
    // The false skips the audio properties, as only the tag is needed here.
    TagLib::MPEG::File file(path.c_str(), false);
    if (file.isValid() && file.ID3v2Tag()) {
      const TagLib::ID3v2::FrameList& frames = file.ID3v2Tag()->frameListMap()["APIC"];
      if (!frames.isEmpty()) {
        // The frame map holds pointers to the base class, and the picture is reachable only
        // through the derived one. Just the first frame is tried.
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frames.front())) {
          return copy(picture->picture());
        }
      }
    }
  } else if (extension == "m4a" || extension == "m4p" || extension == "aac" || IsVideoExtension(extension)) {
    TagLib::MP4::File file(path.c_str(), false);
    if (file.isValid() && file.tag() && file.tag()->contains("covr")) {
      TagLib::MP4::CoverArtList covers = file.tag()->item("covr").toCoverArtList();
      if (!covers.isEmpty()) return copy(covers.front().data());
    }
  } else if (extension == "flac") {
    TagLib::FLAC::File file(path.c_str(), false);
    if (file.isValid() && !file.pictureList().isEmpty()) return copy(file.pictureList().front()->data());
  }
  // Reached by containers without a branch above, such as ogg, as well as by files without a
  // picture.
  return {};
}

MediaItem ReadItem(const std::string& path) {
  MediaItem item;
  item.path = path;
  item.persistentID = HashOf(path);
  item.mediaType = IsVideoExtension(LowerExtension(path)) ? kMediaTypeMovie : kMediaTypeMusic;
  // Set before the tags are read, so "01 Intro.mp3" is titled "01 Intro" when its title tag is
  // empty or TagLib can't open it. Such a file still becomes an item.
  item.title = fs::path(path).stem().string();
  TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
  if (!file.isNull()) {
    if (TagLib::Tag* tag = file.tag()) {
      if (!tag->title().isEmpty()) item.title = Text(tag->title());
      item.artist = Text(tag->artist());
      item.albumTitle = Text(tag->album());
      item.genre = Text(tag->genre());
      item.albumTrackNumber = static_cast<int32_t>(tag->track());
      // The general tag has no accessors for composer or tempo, so these come from the property
      // map.
      TagLib::PropertyMap properties = file.file()->properties();
      item.composer = FirstText(properties, "COMPOSER");
      item.beatsPerMinute = Number(properties, "BPM");
    }
    if (TagLib::AudioProperties* audio = file.audioProperties()) {
      // Dividing by 1000.0 keeps the fraction: 215500 ms becomes 215.5 s.
      item.playbackDuration = audio->lengthInMilliseconds() / 1000.0;
    }
  }
  // Opens the file a second time and keeps only whether a cover exists; Artwork reads the bytes
  // again when asked.
  item.hasArtwork = !CoverBytes(path).empty();
  return item;
}

}  // namespace

bool IsAudioExtension(const std::string& lowerExtension) {
  return std::find(std::begin(kAudioExtensions), std::end(kAudioExtensions), lowerExtension) !=
         std::end(kAudioExtensions);
}

MusicLibrary& MusicLibrary::Shared() {
  // The setting is read once, on the first call. After that only SetRoot changes the folder of
  // this instance.
  static MusicLibrary library([] {
    std::string root = Foundation::UserDefaults::Standard().GetString(kFolderSetting);
    return root.empty() ? DefaultFolder() : root;
  }());
  return library;
}

std::string MusicLibrary::DefaultFolder() {
  const char* testHome = std::getenv("TARNWICK_HOME");
  if (testHome && *testHome) return std::string(testHome) + "/Music";
  return Foundation::DesktopUserFolder("XDG_MUSIC_DIR", "Music");
}

MusicLibrary::MusicLibrary(std::string root) : root_(std::move(root)) {}

std::string MusicLibrary::Root() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return root_;
}

void MusicLibrary::SetRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = root;
  cache_.clear();
}

std::vector<std::string> MusicLibrary::ListFiles(const std::string& root, bool playlists) {
  std::vector<std::string> files;
  std::error_code error;
  // Symbolic links to folders are not followed, so a link loop ends the walk.
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    // Kept apart from `error`, which is the loop's condition: an entry that can't be examined is
    // skipped without ending the walk.
    std::error_code entryError;
    if (!it->is_regular_file(entryError)) continue;
    std::string extension = LowerExtension(it->path());
    bool wanted = playlists ? extension == "m3u" : (IsAudioExtension(extension) || IsVideoExtension(extension));
    if (wanted) files.push_back(it->path().string());
  }
  // Directory order is unspecified, so sorting makes the result repeatable. The order is by bytes,
  // with "B.mp3" before "a.mp3".
  std::sort(files.begin(), files.end());
  return files;
}

// The lock is held for the whole scan, so a second caller waits and then finds the cache filled.
std::vector<MediaItem> MusicLibrary::Items() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<MediaItem> items;
  std::map<std::string, Cached> next;
  for (const std::string& path : ListFiles(root_, false)) {
    struct stat info {};
    // A file can vanish between the walk and this call; it is then left out.
    if (::stat(path.c_str(), &info) != 0) continue;
    // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005. The cast makes the
    // multiplication 64 bits wide.
    int64_t modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    auto cached = cache_.find(path);
    Cached entry;
    if (cached != cache_.end() && cached->second.size == uint64_t(info.st_size) && cached->second.modified == modified) {
      entry = cached->second;
    } else {
      entry = {uint64_t(info.st_size), modified, ReadItem(path)};
    }
    items.push_back(entry.item);
    // The entry is moved from here, so its item has to be copied to the result first.
    next[path] = std::move(entry);
  }
  // `next` holds only the files met in this scan, which drops deleted ones from the cache.
  cache_ = std::move(next);
  return items;
}

std::vector<Playlist> MusicLibrary::Playlists() {
  // Items and Root each take the lock themselves, so this method must not hold it.
  std::vector<MediaItem> items = Items();
  // The map points into `items`, which must stay unchanged while the lists are read.
  std::map<std::string, const MediaItem*> byPath;
  for (const MediaItem& item : items) byPath[item.path] = &item;
  std::vector<Playlist> playlists;
  for (const std::string& listPath : ListFiles(Root(), true)) {
    Playlist playlist;
    playlist.name = fs::path(listPath).stem().string();
    std::ifstream in(listPath);
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (line.empty() || line.front() == '#') continue;
      if (line.rfind("file://", 0) == 0) line = line.substr(7);
      fs::path entry = fs::path(line).is_absolute() ? fs::path(line) : fs::path(listPath).parent_path() / line;
      // Normalizing works on the text alone. For "/music/lists/x.m3u" the line "../a.mp3" becomes
      // "/music/lists/../a.mp3" and then "/music/a.mp3", which must equal an item's path exactly.
      auto found = byPath.find(entry.lexically_normal().string());
      if (found == byPath.end()) {
        ++playlist.missingEntries;
        continue;
      }
      // Copied, since `items` ends with this call. A file listed twice appears twice.
      playlist.items.push_back(*found->second);
    }
    playlists.push_back(std::move(playlist));
  }
  return playlists;
}

Graphics::Image MusicLibrary::Artwork(const MediaItem& item, int width, int height) {
  // Saves opening a file already known to have no cover. The flag dates from the scan, so the
  // bytes can still turn out empty below.
  if (!item.hasArtwork) return {};
  std::vector<uint8_t> bytes = CoverBytes(item.path);
  Graphics::DecodeOptions options;
  options.upright = true;
  options.minimumLongSide = std::max(width, height);
  Graphics::DecodedImage picture = Graphics::DecodeImage(bytes, options);
  return picture ? picture.image.ScaledToFill(width, height) : Graphics::Image();
}

}  // namespace Music
