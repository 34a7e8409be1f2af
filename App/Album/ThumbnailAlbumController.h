// The album page that shows library assets as a grid: a plain table of `ThumbnailRow`s. Four
// kinds, fixed at creation: a group's assets, a theme's content by kind, a type's library groups
// ("Library" category), and every video or photo with the library's sync warning.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "App/Album/AlbumPageSupport.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Host/UI/UITableView.h"

namespace Album {

class ThumbnailAlbumController : public AlbumTablePage {
 public:
  static constexpr double kThemeHeaderHeight = 25;
  static constexpr double kHeaderHeight = 30;

  // `groupOrTheme` is the theme for type 13, the group otherwise. The library is the process's
  // unless told.
  ThumbnailAlbumController(LibraryModel::AssetType assetType, std::optional<std::string> category,
                           std::optional<std::string> groupOrTheme, std::weak_ptr<AlbumProtocol> albumDelegate,
                           std::shared_ptr<LibraryModel::IAssetLibrary> library = LibraryModel::GetAssetLibrary());

  void viewDidLoad() override;

  LibraryModel::AssetType getAssetTypeForSection(int section);

  // --- The table.
  int numberOfSectionsInTableView(UI::UITableView& tableView) override;
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  std::string titleForHeaderInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UIView> viewForHeaderInSection(UI::UITableView& tableView, int section) override;
  double heightForHeaderInSection(UI::UITableView& tableView, int section) override;
  double heightForRowAtIndexPath(UI::UITableView&, UI::NSIndexPath) override { return rowHeight_; }

  LibraryModel::AssetType assetType() const { return assetType_; }
  int32_t iconWidth() const { return iconWidth_; }
  int32_t iconHeight() const { return iconHeight_; }
  int32_t rowHeight() const { return rowHeight_; }
  int32_t thumbsPerRow() const { return thumbsPerRow_; }
  const std::string& cellID() const { return cellID_; }
  bool isThemePage() const { return assetType_ == LibraryModel::atUndefined && themeName_.has_value(); }
  bool isGroupPage() const { return !isThemePage() && groupName_.has_value(); }

 private:
  bool isGroupedLibraryPage() const;
  bool isAllAssetsPage() const;
  void computeGeometry();
  int32_t sectionAssetCount(int section);

  LibraryModel::AssetType assetType_;
  std::optional<std::string> categoryName_, groupName_, themeName_;
  std::weak_ptr<AlbumProtocol> albumDelegate_;
  int32_t iconWidth_ = 0, iconHeight_ = 0, rowHeight_ = 0, thumbsPerRow_ = 0;
  std::string cellID_;
};

}  // namespace Album
