// Theme rows written straight into the library database.
#include "tests/App/Album/PageFixture.h"

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/ImageCodec.h"
#include "Platform/Paths/PI_Paths.h"

namespace AlbumTest {

std::vector<uint8_t> IconBytes() {
  // One flat colour at scale 1 is enough here: the tests need bytes that decode, not a particular
  // picture.
  Graphics::Context context = Graphics::Context::ForImage(Graphics::Size{32, 24}, 1);
  context.SetFillColor(Graphics::Color{0.2, 0.5, 0.8, 1});
  context.FillRect(Graphics::Rect(0, 0, 32, 24));
  return Graphics::EncodeJPEG(context.MakeImage(), 0.8);
}

// Being void lets this function use the ASSERT macros, but a failed one returns from here alone:
// the calling test runs on with the theme missing or half written.
void WriteTheme(const std::string& theme, const std::vector<AssetPtr>& assets) {
  char path[4096];
  ASSERT_TRUE(PI_Paths_GetCachesFilePath(LibraryModel::AssetLibrary::kFileName, path, sizeof path));
  SQLite::Database db;
  ASSERT_TRUE(db.Open(path, SQLite::OpenMode::ReadWrite));
  ASSERT_TRUE(db.Execute("INSERT INTO Collections VALUES (?, NULL);", theme));
  // Items are stored by token URL and asset type, not by ID; an empty list leaves a theme without
  // items.
  for (const AssetPtr& asset : assets)
    ASSERT_TRUE(db.Execute("INSERT INTO CollectionAssets VALUES (?, ?, ?);", theme,
                           PI_Paths_FullToTokenURL(asset->GetURL()), int(asset->GetAssetType())));
}

}  // namespace AlbumTest
