// The songs and playlists steps: the music library's items into the asset library, filed by
// album and artist, and each playlist as a group of "Playlist".
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/AV/Asset.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/Foundation/Format.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Music/MusicLibrary.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_LibraryInternal.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

using namespace LibraryModel;

namespace {

// Makes an asset for each readable music item the library does not hold yet, then has the
// playlists step attach group keys to those assets by their file URL, so songs have to be
// committed before playlists are read. Both steps run as blocks on the library queue, and the
// second ends by starting the photo step. The asset library is passed into the blocks as a plain
// pointer and must outlive them. The title of the item in hand is kept as the rebuild group while
// it is read, which lets a later run pass over the item an earlier one stopped in.
constexpr int kArtworkPixels = 75;

// The kind of a video item, as its "Album" group.
std::string VideoKind(int32_t mediaType) {
  // Later tests win when several bits are set: 0x600 gives "Podcasts" and 0x1200 gives "iTunes U".
  // A video with none of the three bits, such as 0x800, stays in "Movies".
  std::string kind = "Movies";
  if (mediaType & 0x200) kind = "TV Shows";
  if (mediaType & 0x400) kind = "Podcasts";
  if (mediaType & 0x1000) kind = "iTunes U";
  return kind;
}

// An item without artwork gets no icon at all. The frame at time zero is the fallback for an item
// that reports artwork the music library then does not deliver. An empty result means no icon, and
// the caller tests for it.
std::vector<uint8_t> VideoIcon(const Music::MediaItem& item, const std::shared_ptr<const AV::Asset>& media) {
  if (!item.hasArtwork) return {};
  Graphics::Image artwork = PI_Library_MusicLibrary().Artwork(item, kArtworkPixels, kArtworkPixels);
  if (artwork) return Graphics::EncodeJPEG(artwork, 0.5);
  AV::ImageGenerator generator(media);
  // Applies the track's own rotation, so a movie recorded in portrait gives an upright picture.
  generator.SetAppliesPreferredTrackTransform(true);
  std::shared_ptr<AV::VideoFrame> frame = generator.CopyImageAtTime(AV::Time(0, 600));
  if (!frame) return {};
  Graphics::Image picture =
      AV::ImageOfFrame(*frame);
  return Graphics::EncodeJPEG(PI_Library_ScaleToIconSize(picture), 0.5);
}

void SongsStep(IAssetLibrary& library) {
  std::vector<Music::MediaItem> items = PI_Library_MusicLibrary().Items();
  PI_Library_SetProgress("PROGRESS_MUSIC", "", 0, static_cast<int32_t>(items.size()));
  AssetLibrary* store = PI_Library_Store(library);
  // Read once before the loop, because the loop overwrites the stored name with each title it
  // starts on.
  std::string rebuild = PI_Library_RebuildGroup();
  for (size_t index = 0; index < items.size(); ++index) {
    PI_Library_NotifyItem("songs", static_cast<int32_t>(index));
    if (PI_Library_StopRequested) break;
    const Music::MediaItem& item = items[index];
    if (item.path.empty()) continue;
    std::string url = PI_Paths_FileURLForPath(item.path);
    if (library.HasAssetForURL(url)) continue;  // now recorded as seen
    if (PI_Library_IsRebuildGroup(rebuild, item.title)) continue;  // the item during which a run stopped
    // Stored before any of the item's data is read: if the run ends inside this item, the name is
    // still there for the next run's test above.
    PI_Library_StoreRebuildGroup(item.title);
    PI_Library_SetProgressCategory(item.title);  // the song being read, as a group's name in the photo step

    std::shared_ptr<IAsset> asset = library.CreateAsset();
    asset->SetURL(url);
    asset->SetAssetSource(asDeviceLibrary);
    // Any bit from 0x100 to 0x8000 makes the item a video: 0x200 does, while 0x4 leaves it audio.
    bool video = (item.mediaType & 0xff00) != 0;
    std::shared_ptr<const AV::Asset> media;
    if (video) {
      // Opened before the asset is filled, so a movie that cannot be read is left out; the same
      // object later serves VideoIcon.
      media = AV::Asset::Open(item.path);
      if (!media) continue;
      asset->SetAssetType(atVideo);
    } else {
      asset->SetAssetType(atAudio);
      asset->SetValueForKey("AudioType", Foundation::Format("%d", item.mediaType), false);
    }
    asset->SetTitle(item.title);
    if (item.playbackDuration > 0) asset->SetDuration(item.playbackDuration);
    if (video) {
      std::vector<uint8_t> icon = VideoIcon(item, media);
      if (!icon.empty()) asset->SetIcon(static_cast<int32_t>(icon.size()), icon.data());
      std::string kind = VideoKind(item.mediaType);
      if (store) {
        store->AddCategory(atVideo, "Library");
        store->AddCategory(atVideo, "Album");
        // An empty vector may still return a non-null data pointer, so "no icon" is passed
        // explicitly as null with size 0.
        const void* bytes = icon.empty() ? nullptr : icon.data();
        store->AddGroup(atVideo, "Library", "Videos", static_cast<int32_t>(icon.size()), bytes);
        store->AddGroup(atVideo, "Album", kind, static_cast<int32_t>(icon.size()), bytes);
      }
      asset->SetValueForKey("Library", "Videos", false);
      asset->SetValueForKey("Album", kind, false);
    } else {
      asset->SetValueForKey("Songs", "Songs", false);
      // Holds pointers to the item's own strings, which stay valid because items is not changed
      // during the loop.
      const std::pair<const char*, const std::string*> texts[] = {
          {"Album", &item.albumTitle}, {"Artist", &item.artist}, {"Genre", &item.genre}, {"Composer", &item.composer}};
      for (const auto& [key, value] : texts) {
        // An empty tag writes no key, so no nameless album or artist arises; the store's groups
        // below follow the same rule.
        if (!value->empty()) asset->SetValueForKey(key, *value, false);
      }
      if (item.beatsPerMinute > 0) asset->SetValueForKey("Bpm", Foundation::Format("%d", item.beatsPerMinute), false);
      if (item.albumTrackNumber > 0)
        asset->SetValueForKey("Track", Foundation::Format("%d", item.albumTrackNumber), false);
      if (store) {
        if (!item.albumTitle.empty()) {
          store->AddCategory(atAudio, "Album");
          store->AddGroup(atAudio, "Album", item.albumTitle, 0, nullptr);
        }
        if (!item.artist.empty()) {
          store->AddCategory(atAudio, "Artist");
          store->AddGroup(atAudio, "Artist", item.artist, 0, nullptr);
        }
      }
    }
    // Tested again because reading the item can take a while. The asset is not in the library yet,
    // so leaving here simply drops it.
    if (PI_Library_StopRequested) break;
    asset->SetSignature(PI_Library_ContentSignature(PI_Library_MediaSignature(url), PI_Library_ContentDigest(url)));
    asset->SetEnumerateFlag(PI_LIBRARY_SOURCE_MUSIC);
    if (library.AddAsset(asset)) {
      PI_Library_AdvanceProgressCount();
    } else {
      PI_Log(AREA_PI_LIBRARY, LOG_WARNING, " - FAILED TO ADD AUDIO: %s", url);
    }
  }
  // Also reached after a stop, so a run that leaves the loop in order does not make the next one
  // skip a song.
  PI_Library_StoreRebuildGroup("");
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, " - finished with songs");
  library.CommitEnumerationBatch();
  PI_Library_EnumeratePlaylists(library);
}

void PlaylistsStep(IAssetLibrary& library) {
  PI_Library_SetProgress("PROGRESS_PLAYLISTS", "", 0, 0);
  AssetLibrary* store = PI_Library_Store(library);
  if (store) store->AddCategory(atAudio, "Playlist");
  for (const Music::Playlist& playlist : PI_Library_MusicLibrary().Playlists()) {
    if (store) store->AddGroup(atAudio, "Playlist", playlist.name, 0, nullptr);
    // The total grows with each playlist and counts entries, not songs: lists of 10 and 5 items
    // add 15, even if they share songs.
    PI_Library_AddProgressTotal(static_cast<int32_t>(playlist.items.size()));
    for (const Music::MediaItem& item : playlist.items) {
      if (store) store->AddKeyForAssetURL(PI_Paths_FileURLForPath(item.path), atAudio, "Playlist", playlist.name);
      PI_Library_AdvanceProgressCount();
    }
  }
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, " - finished with playlists");
  library.CommitEnumerationBatch();
  PI_Library_EnumeratePHPhotoLibrary(library);
}

}  // namespace

// Without the music source the playlists are passed over too, and the photo step starts directly
// on the calling thread.
void PI_Library_EnumerateSongs(IAssetLibrary& library) {
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumerateSongs");
  IAssetLibrary* target = &library;
  if (PI_Library_IsSelected(PI_LIBRARY_SOURCE_MUSIC)) {
    PI_Library_Queue([target] { SongsStep(*target); });
  } else {
    PI_Library_EnumeratePHPhotoLibrary(library);
  }
}

void PI_Library_EnumeratePlaylists(IAssetLibrary& library) {
  PI_Log(AREA_PI_LIBRARY, LOG_INFO, "PI_Library_EnumeratePlaylists");
  IAssetLibrary* target = &library;
  PI_Library_Queue([target] { PlaylistsStep(*target); });
}
