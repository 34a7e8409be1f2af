// The pages the album controller makes.
#include "App/Album/AlbumPages.h"

#include "App/Album/TextAlbumController.h"
#include "App/Album/ThumbnailAlbumController.h"

namespace Album {

// Picks the controller class for a resolved page spec and hands over the fields that kind uses.
// Category text and name lists share TextAlbumController through two constructors: one reads the
// library by asset type, category and group, the other takes ready names and images. The album is
// passed weakly, the library as shared.
std::shared_ptr<AlbumPageController> MakeAlbumPage(const AlbumPageSpec& spec, std::weak_ptr<AlbumProtocol> album,
                                                   std::shared_ptr<LibraryModel::IAssetLibrary> library) {
  switch (spec.kind) {
    case AlbumPageSpec::Kind::Thumbnails:
      return std::make_shared<ThumbnailAlbumController>(spec.assetType, spec.category, spec.group, std::move(album),
                                                        std::move(library));
    case AlbumPageSpec::Kind::CategoryText:
      return std::make_shared<TextAlbumController>(spec.assetType, spec.category, spec.group, spec.pageType,
                                                   std::move(album), std::move(library));
    case AlbumPageSpec::Kind::NameList:
      return std::make_shared<TextAlbumController>(spec.names, spec.images, spec.pageType, std::move(album),
                                                   std::move(library));
  }
  // Reached only if kind holds a value outside the three cases.
  return nullptr;
}

}  // namespace Album
