// The intake of single items: media extensions, signatures, user files and photo-library items.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_LibraryInternal.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/AV/Asset.h"
#include "Host/AV/ImageGenerator.h"
#include "Host/Foundation/Digest.h"
#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/UTF8.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ExifMetadata.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;
using namespace LibraryModel;

namespace {

// One row of the kind table: the asset type that goes with a set of extensions and the category
// under which PI_Library_AddUserFile files it. Extensions stand in lower case and without the dot,
// because KindOf compares them exactly with what LowerExtension returns.
struct MediaKind {
  AssetType type;
  const char* category;
  std::vector<std::string_view> extensions;
};

// Tested in this order.
const MediaKind kKinds[] = {
    {atPhoto, "Album", {"jpg", "jpeg", "png", "tif", "tiff", "gif", "bmp", "ico", "cur", "xbm"}},
    {atVideo, "Album", {"mov", "mp4", "m4v", "avi", "mpg", "mpeg", "3gp", "3gpp", "3g2", "3gpp2"}},
    {atAudio, "Playlist", {"mp3", "aac", "aaf", "caf", "m4a", "m4p", "aif", "aiff", "aifc", "wav"}},
};

// A photo's signature is the MD5 of the JPEG encoded at this quality, so another value here would
// give an unchanged picture a different signature.
constexpr double kIconQuality = 0.5;
// Between a signature and the digest of its file's content.
constexpr std::string_view kContentMark = "-sha256-";
// A SHA-256 digest has 32 bytes, written as two hex digits per byte.
constexpr size_t kContentDigestLength = 64;
// Bounds how much of a picture file is read to find its Exif date.
constexpr size_t kExifHeadBytes = 256 * 1024;

// The folders are cut off first, so that a dot in a folder name isn't taken for the extension:
// "/a.b/Clip.MP4" gives "mp4", "/a.b/clip" gives an empty string.
std::string LowerExtension(const std::string& pathOrURL) {
  std::string name = pathOrURL.substr(pathOrURL.find_last_of('/') == std::string::npos ? 0 : pathOrURL.find_last_of('/') + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  std::string extension = name.substr(dot + 1);
  // std::tolower is undefined for negative values, and the bytes of a non-ASCII name can be
  // negative as plain char, hence the cast to unsigned char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Judges by the name alone, without opening the file. The result points into the static table, so
// callers may keep it; it is null for an extension no row lists.
const MediaKind* KindOf(const std::string& pathOrURL) {
  std::string extension = LowerExtension(pathOrURL);
  for (const MediaKind& kind : kKinds) {
    if (std::find(kind.extensions.begin(), kind.extensions.end(), extension) != kind.extensions.end()) return &kind;
  }
  return nullptr;
}

void RememberBadMedia(const std::string& path) {
  Foundation::UserDefaults& defaults = Foundation::UserDefaults::Standard();
  Foundation::UserDefaults::StringList list = defaults.GetStringList("BadMediaList");
  // As the settings keep it: they hold only UTF-8, and a path is any bytes.
  const std::string entry = Foundation::ValidUTF8(path);
  // Compared in the converted form, since that is what the list holds. A raw path with bytes that
  // aren't UTF-8 would not match its own entry and would be added and counted again.
  if (std::find(list.begin(), list.end(), entry) != list.end()) return;
  list.push_back(entry);
  defaults.SetStringList("BadMediaList", list);
  PI_Library_BadMediaCount.fetch_add(1);
}

}  // namespace

std::string PI_Library_PathForURL(const std::string& url) {
  if (url.rfind("photoid:", 0) == 0) {
    std::string identifier = url.substr(std::string("photoid:").size());
    while (!identifier.empty() && identifier.front() == '/') identifier.erase(0, 1);
    std::optional<Photos::PhotoAsset> item = PI_Library_PhotoLibrary().AssetWithLocalIdentifier(identifier);
    return item ? item->path : std::string();
  }
  return PI_Paths_LocalPathForURL(url);
}

// Images are named by identifier, everything else by file URL. A file URL can therefore belong to
// a photo-library item too, which is why PI_Library_ContentDigest also looks items up by path.
std::string PI_Library_PhotoLibraryURL(const Photos::PhotoAsset& item) {
  return item.mediaType == Photos::MediaType::Image ? "photoid:///" + item.localIdentifier
                                                    : PI_Paths_FileURLForPath(item.path);
}

double PI_Library_FileCreationDate(const std::string& path) {
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return 0;
  // The returned mask is tested, not the requested one: statx succeeds even where the file system
  // records no birth time and then leaves that bit clear.
  const statx_timestamp& time = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
  // 12 s and 500000000 ns give 12.5.
  return double(time.tv_sec) + time.tv_nsec / 1e9;
}

bool PI_Library_IsMediaFile(const std::string& pathOrURL) { return KindOf(pathOrURL) != nullptr; }

// Values 4 to 7 turn by the same angles as 0 to 3, so 6 gives 90 just as 2 does. Anything outside
// 0 to 7 counts as not rotated.
int32_t PI_Library_RotationForOrientation(int32_t orientation) {
  static constexpr int32_t kRotations[] = {0, 180, 90, 270, 0, 180, 90, 270};
  return orientation >= 0 && orientation < 8 ? kRotations[orientation] : 0;
}

// Callers pass the encoded icon, not the picture file. Different files that shrink to the same
// icon share this value, and the content digest added to it tells them apart.
std::string PI_Library_PhotoSignature(const std::vector<uint8_t>& bytes) {
  return Foundation::MD5Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Joins the duration, then the figures of the video tracks, then those of the audio tracks. A part
// without tracks is left out, so a duration of 6000 at timescale 600 with no tracks gives just
// "6000-600". Of several tracks the count is written but only the first is described. The text is
// stored with assets, so a changed separator or number format gives an unchanged file a new
// signature.
std::string PI_Library_MediaSignatureOf(const AV::Time& duration, const std::vector<const AV::AssetTrack*>& videos,
                                        const std::vector<const AV::AssetTrack*>& audios) {
  std::string signature = Foundation::Format("%lld-%d", static_cast<long long>(duration.value), duration.timescale);
  if (!videos.empty()) {
    const AV::AssetTrack& v = *videos.front();
    const Graphics::AffineTransform& t = v.preferredTransform;
    // A track without a format name still fills its field, with "(null)".
    std::string format = v.formatName.empty() ? "(null)" : v.formatName;
    format.erase(std::remove(format.begin(), format.end(), '\''), format.end());
    signature += Foundation::Format("-%luv", static_cast<unsigned long>(videos.size()));
    // A sample length of 5000 followed by a transform that starts with 1 reads "-50001.000000-".
    signature += Foundation::Format("-%f-%lld", v.estimatedDataRate, static_cast<long long>(v.totalSampleDataLength));
    // No separator before the transform: the sample length runs into its first number.
    signature += Foundation::Format("%f-%f-%f-%f-%f-%f:%f-%f-%f", t.a, t.b, t.c, t.d, t.tx, t.ty,
                                    double(v.naturalWidth), double(v.naturalHeight), double(v.nominalFrameRate));
    signature += Foundation::Format("-%@", format);
  }
  if (!audios.empty()) {
    const AV::AssetTrack& a = *audios.front();
    signature += Foundation::Format("-%lua", static_cast<unsigned long>(audios.size()));
    signature += Foundation::Format("-%f-%lld", a.estimatedDataRate, static_cast<long long>(a.totalSampleDataLength));
  }
  return signature;
}

// Empty when the URL leads to no path or the file can't be opened as media.
std::string PI_Library_MediaSignature(const std::string& url) {
  std::string path = PI_Library_PathForURL(url);
  if (path.empty()) return std::string();
  std::shared_ptr<const AV::Asset> media = AV::Asset::Open(path);
  if (!media) return std::string();
  return PI_Library_MediaSignatureOf(media->Duration(), media->TracksWithMediaType(AV::MediaType::Video),
                                     media->TracksWithMediaType(AV::MediaType::Audio));
}

// PI_Library_SignedContent reads the digest back out of this form. Without a digest the signature
// stays unmarked, which is how PI_Library_SignOlderAssets later finds it.
std::string PI_Library_ContentSignature(const std::string& signature, const std::string& contentDigest) {
  if (contentDigest.empty()) return signature;
  return signature + std::string(kContentMark) + contentDigest;
}

std::string PI_Library_SignedContent(const std::string& signature) {
  // Searched from the end, because the digest is the last part of a signature.
  const size_t mark = signature.rfind(kContentMark);
  if (mark == std::string::npos) return std::string();
  const std::string digest = signature.substr(mark + kContentMark.size());
  const bool hex = std::all_of(digest.begin(), digest.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  // A tail of 63 digits, or one with a character that isn't hex, counts as no digest at all, so a
  // damaged signature can't prove anything.
  return digest.size() == kContentDigestLength && hex ? digest : std::string();
}

// A photo-library item, found by identifier or by path, has its digest supplied by the photo
// library; any other file is hashed here.
std::string PI_Library_ContentDigest(const std::string& url) {
  Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
  std::optional<Photos::PhotoAsset> item;
  if (url.rfind("photoid:", 0) == 0) {
    std::string identifier = url.substr(std::string("photoid:").size());
    while (!identifier.empty() && identifier.front() == '/') identifier.erase(0, 1);
    item = photos.AssetWithLocalIdentifier(identifier);
    // An identifier without an item leaves no path to fall back on.
    if (!item) return std::string();
  }
  const std::string path = item ? item->path : PI_Paths_LocalPathForURL(url);
  if (path.empty()) return std::string();
  // Videos of the photo library carry file URLs, so a plain path may still be one of its items.
  if (!item) item = photos.AssetWithPath(path);
  if (item) return photos.ContentDigest(*item);
  return Foundation::HexString(Foundation::FileDigest(Foundation::DigestKind::SHA256, path));
}

// The signature merely picks candidates; the digest decides. A candidate whose content differs is
// logged and passed over, and the first match is returned. Null means that nothing was proven.
std::shared_ptr<IAsset> PI_Library_ProvenAssetForSignature(IAssetLibrary& library, const std::string& signature) {
  const std::string content = PI_Library_SignedContent(signature);
  if (content.empty()) {
    if (!signature.empty())
      PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "No media can be proven to be that of signature %s: it names no content", signature);
    return nullptr;
  }
  for (const std::shared_ptr<IAsset>& candidate : library.GetAssetsForSignature(signature)) {
    if (PI_Library_ContentDigest(candidate->GetURL()) == content) return candidate;
    PI_Log(AREA_PI_LIBRARY, LOG_WARNING, "%s has the signature %s but not its content", candidate->GetURL(), signature);
  }
  return nullptr;
}

// Appends the content digest to signatures stored without one; the old text stays as the prefix.
// Signed assets no longer lack the mark, so a later call takes up only what is left.
void PI_Library_SignOlderAssets(IAssetLibrary& library) {
  AssetLibrary* store = PI_Library_Store(library);
  if (!store) return;
  for (const std::shared_ptr<IAsset>& asset : store->GetAssetsWhoseSignatureLacks(std::string(kContentMark))) {
    // Tested before each asset, so a stop waits for one digest at most and leaves finished assets
    // signed.
    if (PI_Library_StopRequested) return;
    const AssetType type = asset->GetAssetType();
    if (type != atPhoto && type != atVideo && type != atAudio) continue;
    const std::string digest = PI_Library_ContentDigest(asset->GetURL());
    if (digest.empty()) continue;  // its file is gone: the run removes it
    store->SetAssetSignature(asset->GetAssetID(), PI_Library_ContentSignature(asset->GetSignature(), digest));
  }
}

// Files a user's item by its place on disk: "/m/Trip/beach.mov" gets the title "beach" and the
// group "Trip" in "Album". Returns false for an unlisted extension, a URL the library already has,
// or a file that can't be used; true once the asset has been handed to AddAsset.
bool PI_Library_AddUserFile(IAssetLibrary& library, const std::string& fileURL) {
  std::string path = PI_Paths_LocalPathForURL(fileURL);
  // Where no local path comes out of the URL, the text itself is taken as a path.
  if (path.empty()) path = fileURL;
  fs::path file(path);
  std::string group = file.parent_path().filename().string();
  std::string title = file.stem().string();
  const MediaKind* kind = KindOf(path);
  // The tests on name and URL come before any file is opened or decoded.
  if (!kind) return false;
  if (library.HasAssetForURL(fileURL)) return false;
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, " - user item %@", fileURL);

  std::shared_ptr<IAsset> asset = library.CreateAsset();
  asset->SetURL(fileURL);
  asset->SetAssetType(kind->type);
  asset->SetAssetSource(asUserFile);
  asset->SetTitle(title);
  std::string category = kind->category;
  AssetLibrary* store = PI_Library_Store(library);

  if (kind->type == atVideo || kind->type == atAudio) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (!fs::is_regular_file(path, error)) return false;
    std::shared_ptr<const AV::Asset> media = AV::Asset::Open(path);
    if (!media) {
      PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_Library_AddUserFile: unusable media file %s", path);
      RememberBadMedia(path);
      return false;
    }
    AssetType type = kind->type;
    // A video extension may hold sound alone. Type and category change together, before the group
    // is added, so an .mp4 with no video track is filed as audio under "Playlist".
    if (type == atVideo && media->TracksWithMediaType(AV::MediaType::Video).empty()) {
      type = atAudio;
      category = "Playlist";
      asset->SetAssetType(type);
    }
    asset->SetCreationDate(PI_Library_FileCreationDate(path));
    if (media->Duration().IsValid()) asset->SetDuration(media->Duration().Seconds());
    if (type == atVideo) {
      AV::ImageGenerator generator(media);
      // Applies the track's own rotation to the frame, so the icon is upright.
      generator.SetAppliesPreferredTrackTransform(true);
      std::shared_ptr<AV::VideoFrame> frame = generator.CopyImageAtTime(AV::Time(0, 600));
      Graphics::Image icon = frame ? PI_Library_ScaleToIconSize(AV::ImageOfFrame(*frame)) : Graphics::Image();
      std::vector<uint8_t> jpeg = icon ? Graphics::EncodeJPEG(icon, kIconQuality) : std::vector<uint8_t>();
      // A video that yields no frame is still added, but without an icon and without a group entry
      // from here.
      if (!jpeg.empty()) {
        asset->SetIcon(static_cast<int32_t>(jpeg.size()), jpeg.data());
        if (store) store->AddGroup(atVideo, category, group, static_cast<int32_t>(jpeg.size()), jpeg.data());
      }
    } else if (store) {
      store->AddGroup(type, category, group, 0, nullptr);
    }
    asset->SetSignature(PI_Library_ContentSignature(PI_Library_MediaSignature(fileURL), PI_Library_ContentDigest(fileURL)));
  } else {
    Graphics::DecodeOptions options;
    options.upright = true;
    // The decoded picture should be no smaller than the icon it is scaled to below.
    options.minimumLongSide = PI_Library_IconSize;
    Graphics::DecodedImage picture = Graphics::LoadImageFile(path, options);
    if (!picture) {
      PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_Library_AddUserFile: cannot decode %s (%s)", path, picture.error);
      return false;
    }
    std::vector<uint8_t> jpeg = Graphics::EncodeJPEG(PI_Library_ScaleToIconSize(picture.image), kIconQuality);
    if (jpeg.empty()) return false;
    asset->SetIcon(static_cast<int32_t>(jpeg.size()), jpeg.data());
    // The file's date is the fallback. The Exif original date replaces it only when it is present
    // and can be parsed.
    double created = PI_Library_FileCreationDate(path);
    Graphics::ExifMetadata exif = Graphics::ReadExifMetadata(Foundation::ReadFileHead(path, kExifHeadBytes));
    if (exif.originalDate) {
      if (std::optional<int64_t> seconds = Graphics::ExifDateToSeconds(*exif.originalDate)) created = double(*seconds);
    }
    asset->SetCreationDate(created);
    asset->SetSignature(PI_Library_ContentSignature(PI_Library_PhotoSignature(jpeg), PI_Library_ContentDigest(fileURL)));
    if (store) store->AddGroup(atPhoto, "Album", group, static_cast<int32_t>(jpeg.size()), jpeg.data());
  }
  asset->SetEnumerateFlag(PI_LIBRARY_SOURCE_USER_FILES);
  // Uses the category as corrected above, so sound in a video container is keyed under "Playlist".
  asset->SetValueForKey(category, group, false);
  library.AddAsset(asset);
  return true;
}

// Takes one of three ways. A category other than "Library" and "CameraRoll" just ties its key to
// the item's URL; a URL already in the library only counts as progress; a new one becomes a full
// asset with icon and signature. During a run, the group's icon is then refreshed.
void AddAssetToLibrary(IAssetLibrary& library, const Photos::PhotoAsset& item, const std::string& category,
                       const std::string& group) {
  std::string url = PI_Library_PhotoLibraryURL(item);
  PI_Log(AREA_PI_LIBRARY, LOG_DETAIL, "    Adding asset %@", url);
  AssetType type = item.mediaType == Photos::MediaType::Image ? atPhoto : atVideo;
  AssetLibrary* store = PI_Library_Store(library);
  if (category != "Library" && category != "CameraRoll") {
    if (store) store->AddKeyForAssetURL(url, type, category, group);
    PI_Library_AdvanceProgressCount();
  } else if (library.HasAssetForURL(url)) {
    PI_Library_AdvanceProgressCount();
  } else {
    Graphics::Image thumbnail = PI_Library_PhotoLibrary().RequestThumbnail(item, 200, 200);
    std::vector<uint8_t> jpeg = thumbnail ? Graphics::EncodeJPEG(thumbnail, kIconQuality) : std::vector<uint8_t>();
    // The icon is needed for the asset and, for photos, for the signature, so an item without one
    // is left out before an asset is created.
    if (jpeg.empty()) {
      PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "AddAssetToLibrary: no picture for %s, skipped", item.path);
      return;
    }
    std::shared_ptr<IAsset> asset = library.CreateAsset();
    asset->SetURL(url);
    asset->SetTitle(item.localIdentifier);
    asset->SetAssetSource(asDeviceLibrary);
    if (type == atVideo) asset->SetDuration(item.duration);
    asset->SetValueForKey(category, group, false);
    // A camera-roll item is listed under "Album" as well, which is the category the group step
    // below uses for it.
    if (category == "CameraRoll") asset->SetValueForKey("Album", group, false);
    asset->SetAssetType(type);
    asset->SetRotation(PI_Library_RotationForOrientation(
        static_cast<int32_t>(Graphics::OrientationFromExif(item.exifOrientation))));
    asset->SetIcon(static_cast<int32_t>(jpeg.size()), jpeg.data());
    // Photos are signed by their icon, videos by their track figures. The video's URL is a file
    // URL, so PI_Library_MediaSignature can resolve it to a path.
    asset->SetSignature(PI_Library_ContentSignature(
        type == atPhoto ? PI_Library_PhotoSignature(jpeg) : PI_Library_MediaSignature(url),
        PI_Library_PhotoLibrary().ContentDigest(item)));
    asset->SetCreationDate(item.creationDate);
    asset->SetEnumerateFlag(category == "CameraRoll" ? PI_LIBRARY_SOURCE_CAMERA_ROLL : PI_Library_CurrentPhotoSource());
    if (library.AddAsset(asset)) {
      PI_Library_AdvanceProgressCount();
    } else {
      PI_Log(AREA_PI_LIBRARY, LOG_WARNING, " - FAILED TO ADD: %s (%s)", url, item.localIdentifier);
    }
    PI_Library_PhotoLibrary().SaveChanges();
  }
  // The group's icon, from its first asset of the type, while a run goes on.
  if (PI_Library_Running && store && !group.empty()) {
    std::string groupCategory = category == "CameraRoll" ? "Album" : category;
    // Looked up after the item was handled, so the first asset of a new group can be the one just
    // added.
    std::shared_ptr<IAsset> first = library.GetAssetForGroup(type, groupCategory, group, 0);
    IconBytes icon = first ? first->GetIcon() : nullptr;
    store->AddGroup(type, groupCategory, group, icon ? static_cast<int32_t>(icon->size()) : 0,
                    icon ? icon->data() : nullptr);
  }
}

// Returns at once; the work and `done` run on the media queue. The strings are copied into the
// request but the library is held by plain pointer, so it must live until the request has run. An
// empty URL queues nothing and `done` isn't called.
void PI_Library_AddAssetForURL(IAssetLibrary& library, const std::string& category, const std::string& group,
                               const std::string& url, std::function<void(bool found)> done) {
  if (url.empty()) return;
  IAssetLibrary* target = &library;
  // The request carries its own category and group: it neither reads nor changes the run's, and
  // a failure leaves the library's enumerating flag to the run that owns it.
  PI_Media_GetQueue()->Async([target, category, group, url, done = std::move(done)] {
    Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
    // Refreshed before the lookup, so that it works on the photo library's current items.
    photos.Refresh();
    std::optional<Photos::PhotoAsset> item;
    if (url.rfind("photoid:", 0) == 0) {
      std::string identifier = url.substr(std::string("photoid:").size());
      while (!identifier.empty() && identifier.front() == '/') identifier.erase(0, 1);
      item = photos.AssetWithLocalIdentifier(identifier);
    } else {
      item = photos.AssetWithPath(PI_Paths_LocalPathForURL(url));
    }
    if (item) {
      AddAssetToLibrary(*target, *item, category, group);
    } else {
      PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "Error getting asset");
    }
    // Tells whether the photo library has the item, not whether it was added: an item skipped for
    // want of a picture still reports true.
    if (done) done(item.has_value());
  });
}
