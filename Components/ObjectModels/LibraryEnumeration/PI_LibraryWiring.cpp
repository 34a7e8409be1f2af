// The enumeration's registration: hooks of the asset library, photo-library pictures for the media
// bridge and the conversion of older photo-library URLs; the libraries the steps read.
#include <mutex>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Host/Foundation/TextSplit.h"
#include "Host/Music/MusicLibrary.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Platform/Paths/PI_Paths.h"

namespace {

// Decides which photo and music library the steps read, and connects the enumeration to the asset
// library and the media code through callbacks. A pointer set here takes precedence over the
// platform's shared library, and null returns to the shared one. The callbacks ask for the photo
// library each time they run, so a change made after registration takes effect as well.
std::atomic<Photos::PhotoLibrary*> gPhotoLibrary{nullptr};
std::atomic<Music::MusicLibrary*> gMusicLibrary{nullptr};

// The "id" parameter of an older photo-library URL ("assets-library://asset/asset.JPG?id=X&ext=JPG").
std::string IdentifierOfAssetURL(const std::string& url) {
  // In the example the text after "?" splits into "id=X" and "ext=JPG", and the first gives "X". A
  // URL without a query or without an "id" gives "".
  size_t query = url.find('?');
  if (query == std::string::npos) return std::string();
  for (const std::string& pair : Foundation::SplitText(std::string_view(url).substr(query + 1), "&")) {
    if (pair.starts_with("id=")) return pair.substr(3);
  }
  return std::string();
}

}  // namespace

Photos::PhotoLibrary& PI_Library_PhotoLibrary() {
  // Read once into a local, so the test and the use see the same pointer even if another thread
  // sets a new one in between.
  Photos::PhotoLibrary* library = gPhotoLibrary;
  return library ? *library : Photos::PhotoLibrary::Shared();
}

// Only the pointer is kept: the caller still owns the library and must keep it alive while it is
// set.
void PI_Library_SetPhotoLibrary(Photos::PhotoLibrary* library) { gPhotoLibrary = library; }

Music::MusicLibrary& PI_Library_MusicLibrary() {
  Music::MusicLibrary* library = gMusicLibrary;
  return library ? *library : Music::MusicLibrary::Shared();
}

void PI_Library_SetMusicLibrary(Music::MusicLibrary* library) { gMusicLibrary = library; }

// Installs the hooks on the library given and the three photo callbacks for the whole process.
void PI_Library_RegisterEnumeration(LibraryModel::AssetLibrary& library) {
  library.SetEnumerationHooks({
      .startDeviceCount = [](LibraryModel::IAssetLibrary& target) { PI_Library_StartDeviceCount(target); },
      .startEnumeration = [](LibraryModel::IAssetLibrary& target,
                             int32_t mask) { return PI_Library_StartEnumeration(target, mask); },
      .stopEnumeration = [] { PI_Library_StopEnumeration(); },
      .isIncompleteRun = [] { return PI_Library_IncompleteRun.load(); },
      .setProgress = [](int32_t count, int32_t total) { PI_Library_SetProgressCounts(count, total); },
      .loadIconPNG = [](const std::string& path, std::vector<uint8_t>& png) { return PI_Library_LoadIconPNG(path, png); },
  });
  PI_Media_SetPhotoLibraryImageSource([](const std::string& localIdentifier) {
    Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
    std::optional<Photos::PhotoAsset> item = photos.AssetWithLocalIdentifier(localIdentifier);
    // An identifier the photo library does not know gives an empty image; the file source below
    // answers "" in that case.
    return item ? photos.RequestFullImage(*item) : Graphics::Image();
  });
  PI_Media_SetPhotoLibraryFileSource([](const std::string& localIdentifier) {
    std::optional<Photos::PhotoAsset> item = PI_Library_PhotoLibrary().AssetWithLocalIdentifier(localIdentifier);
    return item ? item->path : std::string();
  });
  PI_Library_SetPhotoIDLookup([](const std::string& assetURL) {
    std::string identifier = IdentifierOfAssetURL(assetURL);
    if (identifier.empty()) return std::string();
    Photos::PhotoLibrary& photos = PI_Library_PhotoLibrary();
    if (photos.AssetWithLocalIdentifier(identifier)) return "photoid:///" + identifier;
    // The older URLs carry the identifier without its "/L0/001" part.
    if (photos.AssetWithLocalIdentifier(identifier + "/L0/001")) return "photoid:///" + identifier + "/L0/001";
    return std::string();
  });
}
