// Picture loading by URL kind, on the queues the callers expect.
#include "Components/ObjectModels/MediaFacts/MediaImage.h"

#include <cctype>
#include <filesystem>
#include <mutex>

#include "Host/Dispatch/MainQueue.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Log/PI_UnsetHook.h"
#include "Platform/Media/PI_Media.h"
#include "Platform/Paths/PI_Paths.h"

namespace {

// Loads the picture behind a media item in a way chosen by the scheme of its asset's URL, and can
// tell whether a photo's file is damaged. The two callbacks into the photo library are shared
// between threads: they are copied under the mutex and called after it is released, so a slow load
// does not hold up a setter. The completion runs on the media queue for "photoid" URLs, on the
// main queue for file and assets-library URLs, and directly in the call when there is no scheme.
struct PhotoLibrary {
  std::mutex mutex;
  PI_PhotoLibraryImageSource source;
  PI_PhotoLibraryFileSource files;
};

// Built on first use, which the language makes thread-safe, so a source can be set at any point of
// the start-up.
PhotoLibrary& GetPhotoLibrary() {
  static PhotoLibrary library;
  return library;
}

// The scheme of a URL text ("" when the text is no URL: no "scheme:" in front).
std::string SchemeOf(const std::string& url) {
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return std::string();
  for (size_t i = 0; i < colon; ++i) {
    // The character functions are undefined for negative values, which a plain char can hold for
    // non-ASCII text.
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return std::string();
  }
  std::string scheme = url.substr(0, colon);
  // In lower case, so "FILE:" and "file:" compare equal for the callers.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

// The path of a URL: what follows "scheme://authority", or "scheme:" when there is none.
std::string PathOf(const std::string& url, const std::string& scheme) {
  std::string rest = url.substr(scheme.size() + 1);
  if (rest.rfind("//", 0) == 0) {
    size_t slash = rest.find('/', 2);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  size_t end = rest.find_first_of("?#");
  return end == std::string::npos ? rest : rest.substr(0, end);
}

// "photoid:///<id>": the identifier is the path without its first character.
std::string PhotoIdentifierOf(const std::string& url, const std::string& scheme) {
  std::string path = PathOf(url, scheme);
  return path.empty() ? path : path.substr(1);
}

}  // namespace

void PI_Media_SetPhotoLibraryImageSource(PI_PhotoLibraryImageSource source) {
  std::lock_guard<std::mutex> lock(GetPhotoLibrary().mutex);
  GetPhotoLibrary().source = std::move(source);
}

void PI_Media_SetPhotoLibraryFileSource(PI_PhotoLibraryFileSource source) {
  std::lock_guard<std::mutex> lock(GetPhotoLibrary().mutex);
  GetPhotoLibrary().files = std::move(source);
}

// Answers only for a photo whose file exists and cannot be decoded. A file that is not there, an
// unknown identifier or another asset type gives nothing. The picture is decoded on the calling
// thread, which takes as long as loading it.
std::optional<PI_DamagedPhoto> PI_Media_FindDamagedPhoto(const std::shared_ptr<TimelineModel::IMedia>& media) {
  std::shared_ptr<LibraryModel::IAsset> asset = media ? media->GetAsset() : nullptr;
  if (!asset || asset->GetAssetType() != LibraryModel::atPhoto) return std::nullopt;
  const std::string url = asset->GetURL();
  const std::string scheme = SchemeOf(url);
  std::string path;
  if (scheme == "photoid") {
    const std::string identifier = PhotoIdentifierOf(url, scheme);
    PI_PhotoLibraryFileSource files;
    {
      std::lock_guard<std::mutex> lock(GetPhotoLibrary().mutex);
      files = GetPhotoLibrary().files;
    }
    if (!files) PI_Log_UnsetHook(AREA_PI_MEDIA, "photo library source of files");
    if (files && !identifier.empty()) path = files(identifier);
  } else if (scheme == "file") {
    path = PI_Paths_PathForFileURL(url);
  }
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  Graphics::DecodeOptions options;
  // The same option as in LoadImageFromFileURL, so both decode the file in the same way.
  options.upright = true;
  const Graphics::DecodedImage decoded = Graphics::LoadImageFile(path, options);
  if (decoded) return std::nullopt;
  return PI_DamagedPhoto{path, decoded.error};
}

void LoadImageFromFileURL(const std::string& url, const std::shared_ptr<TimelineModel::IMedia>& media,
                          PI_LoadImageCompletion completion) {
  // Only file URLs name files here; the path of any other URL is not a local file.
  std::string path = PI_Paths_PathForFileURL(url);
  Graphics::Image picture;
  if (!path.empty()) {
    Graphics::DecodeOptions options;
    options.upright = true;
    picture = Graphics::LoadImageFile(path, options).image;
  }
  // A failure is logged, and the completion still runs, with an empty picture.
  if (!picture) PI_Log(AREA_RMSOURCE, LOG_ERROR, "LoadImageFromFileURL: Could not load image for %s", url);
  Dispatch::MainQueue().Async([media, picture, completion = std::move(completion)] { completion(media, picture); });
}

void LoadImageFromAssetURL(const std::string& url, const std::shared_ptr<TimelineModel::IMedia>& media,
                           PI_LoadImageCompletion completion) {
  // There is no assets library on this platform: every such asset has gone away.
  PI_Log(AREA_PI_MEDIA, LOG_ERROR, "Error in LoadImageFromAssetURL %@ - %@", url, "no assets library on this system");
  Dispatch::MainQueue().Async([media, completion = std::move(completion)] { completion(media, Graphics::Image()); });
}

void PI_Media_LoadImage(const std::shared_ptr<TimelineModel::IMedia>& media, PI_LoadImageCompletion completion) {
  if (!completion) return;
  std::shared_ptr<LibraryModel::IAsset> asset = media ? media->GetAsset() : nullptr;
  std::string url = asset ? asset->GetURL() : std::string();
  std::string scheme = SchemeOf(url);
  // Covers a null media item and one without an asset as well, since both leave the URL empty. The
  // completion has then run before this function returns.
  if (scheme.empty()) {
    completion(media, Graphics::Image());
    return;
  }
  if (scheme == "photoid") {
    std::string identifier = PhotoIdentifierOf(url, scheme);
    PI_Media_GetQueue()->Async([media, identifier, completion = std::move(completion)] {
      PI_PhotoLibraryImageSource source;
      {
        std::lock_guard<std::mutex> lock(GetPhotoLibrary().mutex);
        // Fetched when the block runs, not when it is queued, so a source set in the meantime is
        // used.
        source = GetPhotoLibrary().source;
      }
      if (!source) PI_Log_UnsetHook(AREA_PI_MEDIA, "photo library source of pictures");
      completion(media, source && !identifier.empty() ? source(identifier) : Graphics::Image());
    });
    return;
  }
  // Matches "assets-library:" URLs. The other schemes go to the file loader, where a URL that
  // names no file ends with an empty picture.
  if (url.find("library:") == std::string::npos) {
    // The lambda is mutable because it moves the completion out of its own capture.
    PI_Media_GetQueue()->Async(
        [url, media, completion = std::move(completion)]() mutable { LoadImageFromFileURL(url, media, std::move(completion)); });
    return;
  }
  LoadImageFromAssetURL(url, media, std::move(completion));
}
