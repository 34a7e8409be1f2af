// Media for tests without files: player items of black pictures of a length, ready as soon as a
// player checks them; items whose file is missing, which fail; library assets of a kind.
#pragma once

#include <memory>
#include <string>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Host/AV/Player.h"

namespace AppTest {

std::shared_ptr<AV::PlayerItem> BlankItem(double seconds);
std::shared_ptr<AV::PlayerItem> FailingItem();
std::shared_ptr<LibraryModel::Asset> MakeAsset(LibraryModel::AssetType type, const std::string& url, double seconds);

}  // namespace AppTest
