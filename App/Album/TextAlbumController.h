// The album page that shows a list of `TextAlbumCell`s: the album's tabs, a tab's categories, the
// groups of a category (the themes for type 13), or the songs of a group. On song lists a double
// tap adds the song at the playhead and a long press drags it into the project.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Album/AlbumPageSupport.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UITableView.h"

namespace Album {

class TextAlbumController : public AlbumTablePage {
 public:
  static constexpr double kRowHeight = 55;
  static constexpr double kWarningHeight = 30;
  static constexpr double kFlyPhaseSeconds = 0.2;
  static constexpr int kUpdateTypeOnDrop = 15;

  // Group and song lists.
  TextAlbumController(LibraryModel::AssetType assetType, std::optional<std::string> category,
                      std::optional<std::string> groupOrThemeName, AlbumPageType pageType,
                      std::weak_ptr<AlbumProtocol> albumDelegate,
                      std::shared_ptr<LibraryModel::IAssetLibrary> library = LibraryModel::GetAssetLibrary());
  // Tab and category lists.
  TextAlbumController(std::vector<std::string> displayNames, std::vector<std::string> imageNames,
                      AlbumPageType pageType, std::weak_ptr<AlbumProtocol> albumDelegate,
                      std::shared_ptr<LibraryModel::IAssetLibrary> library = LibraryModel::GetAssetLibrary());

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int32_t getCategoryCount();
  std::string getCategoryNameForRow(int32_t row);

  // --- The table.
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  double heightForHeaderInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UIView> viewForHeaderInSection(UI::UITableView& tableView, int section) override;
  double heightForRowAtIndexPath(UI::UITableView&, UI::NSIndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  void didDeselectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;

  // --- Gestures and the warning header's buttons.
  void handleDoubleTap(UI::UIGestureRecognizer& gesture);
  void handleLongPress(UI::UIGestureRecognizer& gesture);

  LibraryModel::AssetType assetType() const { return assetType_; }
  const std::optional<std::string>& groupThemeName() const { return groupThemeName_; }
  AlbumPageType albumPageType() const { return albumPageType_; }
  const std::vector<std::string>& textArray() const { return textArray_; }
  const std::shared_ptr<TimelineModel::IClip>& dragClip() const { return dragClip_; }

 private:
  std::shared_ptr<LibraryModel::IAsset> songForRow(int row);
  bool showsWarning();
  std::optional<UI::NSIndexPath> rowAt(UI::UIGestureRecognizer& gesture) const;

  LibraryModel::AssetType assetType_ = LibraryModel::atUnknown;
  std::optional<std::string> categoryName_, groupThemeName_;
  AlbumPageType albumPageType_;
  std::weak_ptr<AlbumProtocol> albumDelegate_;
  std::shared_ptr<TimelineModel::IClip> dragClip_;
  std::vector<std::string> displayNames_, imageNames_, textArray_;
};

}  // namespace Album
