// The media album's records and protocols: the tab and category records of the tab table, the
// kinds of album page, what a page asks of the album controller (`AlbumProtocol`) and what the
// controller asks of its page (`AlbumPageProtocol`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"
#include "Host/UI/UIViewController.h"

namespace Album {

enum AlbumPageType : int32_t {
  apTabs = 0,        // text list of the album's tabs
  apCategories = 1,  // text list of one tab's categories
  apGroups = 2,      // text list of the groups of one category
  apSongs = 3,       // text list of audio assets
  apThumbnails = 4,  // thumbnail grid of a category or of one group of it
};

// One category of a tab.
struct CatInfo {
  std::optional<std::string> categoryName;  // the library's category key; none lists every asset of the kind
  std::string displayName;                  // localised when the table is built
  std::string imageName;
  AlbumPageType albumPageType = apThumbnails;

  static CatInfo catInfoWithName(std::optional<std::string> name, std::string displayName, std::string imageName,
                                 AlbumPageType pageType);
};

// One tab: a media kind and its categories, with where the user last left it.
struct TabInfo {
  static constexpr int32_t kNoCategoryRemembered = -99;

  LibraryModel::AssetType assetType = LibraryModel::atUndefined;
  std::string displayName;
  std::string buttonImage;  // also the button's accessibility label
  std::vector<CatInfo> catInfoArray;
  int32_t lastCategoryIndex = kNoCategoryRemembered;
  std::optional<std::string> lastGroupName;
  double lastTopPosition = 0;

  static TabInfo tabInfoWithAssetType(LibraryModel::AssetType type, std::string displayName, std::string buttonImage,
                                      std::vector<CatInfo> categories);
};

// The album's six tabs, their titles looked up in the app's strings now.
std::vector<TabInfo> MakeTabTable();

// What a page asks of the album controller.
class AlbumProtocol {
 public:
  virtual ~AlbumProtocol() = default;
  virtual void selectTabIndex(int row) = 0;
  virtual void selectCategoryIndex(int row) = 0;
  virtual void selectGroupName(const std::string& name) = 0;
  virtual void backOneLevel() = 0;
};

// What the controller asks of the page it shows.
class AlbumPageProtocol {
 public:
  virtual ~AlbumPageProtocol() = default;
  virtual void updateData() = 0;
  virtual double getTopPosition() = 0;
  virtual void setTopPosition(double position) = 0;
  virtual void scrollToBottom() = 0;
};

// An album page: a view controller that answers the page protocol.
class AlbumPageController : public UI::UIViewController, public AlbumPageProtocol {};

// Which page to make and with what.
struct AlbumPageSpec {
  enum class Kind {
    Thumbnails,    // a thumbnail page of (asset type, category, group or theme)
    CategoryText,  // a text page of (asset type, category, group) of `pageType`
    NameList,      // a text list of tabs or categories (`names`, `images`)
  };
  Kind kind = Kind::Thumbnails;
  LibraryModel::AssetType assetType = LibraryModel::atUndefined;
  std::optional<std::string> category;
  std::optional<std::string> group;
  AlbumPageType pageType = apThumbnails;
  std::vector<std::string> names;
  std::vector<std::string> images;

  bool operator==(const AlbumPageSpec&) const = default;
};

}  // namespace Album
