// The music library over a folder (the user's music folder unless the "musicLibraryFolder"
// setting names another): songs and music videos with their tags and artwork, read through
// TagLib, and playlists from the .m3u files in it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Graphics/Image.h"

namespace Music {

// Media type bits of an item, as the enumeration tests them.
constexpr int32_t kMediaTypeMusic = 0x0001;
constexpr int32_t kMediaTypeMovie = 0x0100;
constexpr int32_t kMediaTypeTVShow = 0x0200;

struct MediaItem {
  uint64_t persistentID = 0;
  int32_t mediaType = kMediaTypeMusic;
  std::string path;  // absolute path of the file
  std::string title;  // the title tag, else the file name without its extension
  std::string artist, albumTitle, genre, composer;  // "" when the file has none
  int32_t beatsPerMinute = 0;    // 0: none
  int32_t albumTrackNumber = 0;  // 0: none
  double playbackDuration = 0;   // seconds; 0 when unknown
  bool hasArtwork = false;
};

struct Playlist {
  std::string name;              // the .m3u file's name without its extension
  std::vector<MediaItem> items;  // the entries that name a file of the library, in list order
  int32_t missingEntries = 0;    // entries naming nothing the library holds
};

bool IsAudioExtension(const std::string& lowerExtension);

class MusicLibrary {
 public:
  static constexpr const char* kFolderSetting = "musicLibraryFolder";

  static MusicLibrary& Shared();
  // The user's music folder: XDG_MUSIC_DIR, else ~/Music (TARNWICK_HOME/Music in tests).
  static std::string DefaultFolder();

  explicit MusicLibrary(std::string root);
  MusicLibrary(const MusicLibrary&) = delete;
  MusicLibrary& operator=(const MusicLibrary&) = delete;

  std::string Root() const;
  void SetRoot(const std::string& root);

  // Every item, by path. Files are read again only when their size or date changed.
  std::vector<MediaItem> Items();
  std::vector<Playlist> Playlists();
  // The item's embedded cover scaled to cover `width` x `height` pixels; empty when it has none
  // or the picture cannot be decoded.
  Graphics::Image Artwork(const MediaItem& item, int width, int height);

 private:
  struct Cached {
    uint64_t size = 0;
    int64_t modified = 0;
    MediaItem item;
  };
  std::vector<std::string> ListFiles(const std::string& root, bool playlists);

  mutable std::mutex mutex_;
  std::string root_;
  std::map<std::string, Cached> cache_;
};

}  // namespace Music
