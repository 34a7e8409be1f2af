// The album's real pages for a page spec: thumbnail grids and text lists.
#pragma once

#include <memory>

#include "App/Album/AlbumTypes.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"

namespace Album {

std::shared_ptr<AlbumPageController> MakeAlbumPage(const AlbumPageSpec& spec, std::weak_ptr<AlbumProtocol> album,
                                                   std::shared_ptr<LibraryModel::IAssetLibrary> library);

}  // namespace Album
