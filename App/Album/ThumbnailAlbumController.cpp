// Thumbnail pages: geometry per screen, sections and rows read from the library at the moment the
// table asks, a row's assets read as one page of the group or type, and the section headers.
#include "App/Album/ThumbnailAlbumController.h"

#include <cmath>

#include "App/Album/AlbumPageSupport.h"
#include "App/Album/AssetLabels.h"
#include "App/Album/ThumbnailRow.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/Foundation/Format.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIApplication.h"

namespace Album {
namespace {

using LibraryModel::AssetType;

// Section numbers are positions within this category's groups, so the count, the group data and
// the row reads must all pass the same category.
constexpr const char* kLibraryCategory = "Library";
// The order here is the section order of a theme page.
constexpr AssetType kThemeKinds[] = {LibraryModel::atMontage, LibraryModel::atTitle, LibraryModel::atAudio};

// Pages of these types title each section with a group's name; titleForHeaderInSection leaves the
// remaining library pages to the sync warning.
bool IsLibraryGrouped(AssetType type) {
  return type == LibraryModel::atVTransition || type == LibraryModel::atMontage || type == LibraryModel::atTitle;
}

// Only full authorization counts; any other status makes the header show the no-access text.
bool MayReadPhotos() {
  return Photos::PhotoLibrary::GetAuthorizationStatus() == Photos::AuthorizationStatus::Authorized;
}

}  // namespace

// The page kind is settled here for good: no later method changes the type, category, group or
// theme.
ThumbnailAlbumController::ThumbnailAlbumController(AssetType assetType, std::optional<std::string> category,
                                                   std::optional<std::string> groupOrTheme,
                                                   std::weak_ptr<AlbumProtocol> albumDelegate,
                                                   std::shared_ptr<LibraryModel::IAssetLibrary> library)
    : AlbumTablePage(std::move(library)),
      assetType_(assetType),
      categoryName_(std::move(category)),
      albumDelegate_(std::move(albumDelegate)) {
  // The same argument fills exactly one of two fields, and isThemePage() and isGroupPage() test
  // which one holds a value. With nullopt both stay empty and the page shows the library by type.
  if (assetType_ == LibraryModel::atUndefined) themeName_ = std::move(groupOrTheme);
  else groupName_ = std::move(groupOrTheme);
  // This call is needed for the icon size and the cell identifier. Row height and thumbnails per
  // row are then zeroed, and stay 0 until numberOfRowsInSection measures the table.
  computeGeometry();
  thumbsPerRow_ = rowHeight_ = 0;
}

void ThumbnailAlbumController::viewDidLoad() {
  table_->setBackgroundColor(AlbumColor(17));
  table_->setSeparatorStyle(UI::UITableViewCellSeparatorStyle::None);
  table_->setAccessibilityIdentifier("ThumbnailAlbum");
  attachTable();
}

// Theme is tested first, then group, then type, so a montage page opened for one group is a group
// page and not a grouped library page.
bool ThumbnailAlbumController::isGroupedLibraryPage() const {
  return !isThemePage() && !isGroupPage() && IsLibraryGrouped(assetType_);
}

bool ThumbnailAlbumController::isAllAssetsPage() const {
  return !isThemePage() && !isGroupPage() && !IsLibraryGrouped(assetType_);
}

// --- The page protocol.

// --- Geometry and sections.

void ThumbnailAlbumController::computeGeometry() {
  // The type alone decides the icon size, so an undefined type gets large icons even when no theme
  // name was given.
  const bool theme = assetType_ == LibraryModel::atUndefined;
  iconWidth_ = int32_t(theme ? Shell::KivStyle::getAlbumLargeWidth() : Shell::KivStyle::getAlbumItemWidth());
  iconHeight_ = int32_t(theme ? Shell::KivStyle::getAlbumLargeHeight() : Shell::KivStyle::getAlbumItemHeight());
  const double spacing = Shell::KivStyle::getAlbumSpacing();
  // Each thumbnail is given the spacing on both sides, with a floor of 2 per side. ThumbnailRow
  // puts only one spacing between neighbours, so the icons counted here fit with room left over.
  const double pitch = spacing < 2 ? 4 : 2 * spacing;
  const double width = table_ ? table_->bounds().size.width : 0;
  // The division rounds down: a 320 wide table with 100 wide icons and spacing 5 gives 320 / 110,
  // so 2 per row. Without a table, or with one narrower than a single slot, the result is 0, which
  // numberOfRowsInSection must handle.
  thumbsPerRow_ = int32_t(width / (pitch + iconWidth_));
  rowHeight_ = int32_t(pitch + iconHeight_);
  // The table reloads when its row height is set: only a new height is handed to it.
  if (table_ && table_->rowHeight() != rowHeight_) table_->setRowHeight(rowHeight_);
  const int orientation = int(UI::UIApplication::shared().statusBarOrientation());
  // A ThumbnailRow fixes its number of views when built, so the count is part of the reuse
  // identifier; after a rotation, rows with the old count are not dequeued. Orientation 1, type 13
  // and 3 per row give "ThumbRow1133".
  cellID_ = Foundation::Format("ThumbRow%ld%d%d", long(orientation), int(assetType_), thumbsPerRow_);
}

// Finds the kind behind a section by counting just the kinds that have assets in the theme. It
// returns atUndefined for a section past the last one and on pages without a theme.
AssetType ThumbnailAlbumController::getAssetTypeForSection(int section) {
  if (!themeName_) return LibraryModel::atUndefined;
  int present = 0;
  for (AssetType kind : kThemeKinds) {
    if (library_->GetAssetForCollectionCount(kind, *themeName_) == 0) continue;
    // With no montages, 5 titles and 2 audio assets, section 0 is atTitle and section 1 is
    // atAudio, because the skipped montage never advances the counter.
    if (present++ == section) return kind;
  }
  return LibraryModel::atUndefined;
}

// The answer must agree with getAssetTypeForSection and sectionAssetCount, which interpret the
// section numbers handed out here. A theme without assets has no sections at all.
int ThumbnailAlbumController::numberOfSectionsInTableView(UI::UITableView&) {
  if (isThemePage()) {
    int present = 0;
    for (AssetType kind : kThemeKinds)
      if (library_->GetAssetForCollectionCount(kind, *themeName_) != 0) ++present;
    return present;
  }
  if (isGroupPage()) return 1;
  // Videos and photos form one section and are never asked for groups; sectionAssetCount makes the
  // same exception.
  if (assetType_ == LibraryModel::atVideo || assetType_ == LibraryModel::atPhoto) return 1;
  const int32_t groups = library_->GetGroupCount(assetType_, kLibraryCategory);
  // A type without groups still gets one section, which sectionAssetCount fills with the total for
  // the type.
  return groups == 0 ? 1 : groups;
}

// Counts the assets of one section, testing the page kinds in the same order as
// numberOfSectionsInTableView.
int32_t ThumbnailAlbumController::sectionAssetCount(int section) {
  if (isThemePage()) {
    const AssetType kind = getAssetTypeForSection(section);
    return kind == LibraryModel::atUndefined ? 0 : library_->GetAssetForCollectionCount(kind, *themeName_);
  }
  if (isGroupPage()) return library_->GetAssetForGroupCount(assetType_, categoryName_.value_or(""), *groupName_);
  if (assetType_ != LibraryModel::atVideo && assetType_ != LibraryModel::atPhoto &&
      library_->GetGroupCount(assetType_, kLibraryCategory) > 0) {
    int32_t items = 0;
    std::string name;
    // The null arguments stand for outputs that are not wanted. A failed read counts as an empty
    // section and returns before FreeGroupData, which runs only after a successful read.
    if (!library_->GetGroupData(assetType_, kLibraryCategory, section, &name, nullptr, nullptr, &items)) return 0;
    library_->FreeGroupData(&name, nullptr, nullptr);
    return items;
  }
  return library_->GetAssetCount(assetType_);
}

int ThumbnailAlbumController::numberOfRowsInSection(UI::UITableView&, int section) {
  // The table may have changed width since the last call, and the row count depends on how many
  // thumbnails fit now.
  computeGeometry();
  const int32_t count = sectionAssetCount(section);
  // Before the table has a usable width this avoids dividing by zero, while a section with assets
  // still reports one row.
  if (thumbsPerRow_ <= 0) return count > 0 ? 1 : 0;
  // Rounds up so that a partly filled last row is counted: 10 assets at 4 per row give 13 / 4, so
  // 3 rows.
  return (count + thumbsPerRow_ - 1) / thumbsPerRow_;
}

std::shared_ptr<UI::UITableViewCell> ThumbnailAlbumController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                                     UI::NSIndexPath indexPath) {
  std::shared_ptr<ThumbnailRow> row =
      std::dynamic_pointer_cast<ThumbnailRow>(tableView.dequeueReusableCellWithIdentifier(cellID_));
  // A reused row still holds the assets of its previous position. Clearing it first keeps them
  // from showing in slots that a short page never reaches.
  if (row) {
    row->clearAssets();
  } else {
    row = std::make_shared<ThumbnailRow>(UI::UITableViewCellStyle::Default, cellID_, assetType_, thumbsPerRow_,
                                         iconWidth_, iconHeight_, isThemePage());
  }
  // The row's own count is used for the page size and the slots, so the reads always match the
  // views the row really has.
  const int32_t perRow = row->iconsPerRow();
  // At 4 per row, row 2 starts at asset 8 of its section.
  const int32_t first = indexPath.row * perRow;
  int placed = 0;
  // A page ends at its first empty answer: a finished query stepped again would start over.
  bool ended = false;
  // The empty answer is handed to the slot as well, which hides that view.
  auto place = [&](int32_t slot, std::shared_ptr<LibraryModel::IAsset> asset) {
    if (!asset) ended = true;
    else ++placed;
    row->setAssetForIndex(slot, std::move(asset));
  };
  // The first call opens a page of perRow assets starting at `first`; the following ones name no
  // group and continue that page. No other group walk may therefore start before this loop is
  // done.
  auto groupWalk = [&](const std::string& category, const std::string& group) {
    for (int32_t i = 0; i < perRow && !ended; ++i)
      place(i, i == 0 ? library_->GetAssetForGroupCached(assetType_, category, group, first, perRow,
                                                         LibraryModel::kReadWithoutKeyValues)
                      : library_->GetNextAssetForGroupCached(LibraryModel::kReadWithoutKeyValues));
  };
  // A row built without slots skips the queries and is returned empty.
  if (perRow > 0) {
    if (isThemePage()) {
      const AssetType kind = getAssetTypeForSection(indexPath.section);
      // Each theme asset is read by its own index, so there is no running query that could start
      // over, and the loop may go on past an empty answer to the remaining slots.
      for (int32_t i = 0; i < perRow; ++i)
        place(i, kind == LibraryModel::atUndefined ? nullptr
                                                   : library_->GetAssetForCollection(kind, *themeName_, first + i));
    } else if (isGroupPage()) {
      groupWalk(categoryName_.value_or(""), *groupName_);
    } else if (isGroupedLibraryPage() && library_->GetGroupCount(assetType_, kLibraryCategory) > 0) {
      std::string name;
      if (library_->GetGroupData(assetType_, kLibraryCategory, indexPath.section, &name, nullptr, nullptr, nullptr)) {
        // The name is copied before FreeGroupData gives the original back, because the walk below
        // still needs it.
        const std::string group = name;
        library_->FreeGroupData(&name, nullptr, nullptr);
        groupWalk(kLibraryCategory, group);
      }
    } else {
      for (int32_t i = 0; i < perRow && !ended; ++i)
        place(i, i == 0 ? library_->GetFirstAssetInRange(assetType_, first, perRow, LibraryModel::kReadWithoutKeyValues)
                        : library_->GetNextAssetInRange(assetType_, LibraryModel::kReadWithoutKeyValues));
    }
  }
  row->setAccessibilityLabel("Row");
  // AssetCount reports the slots actually filled: the last row of 10 assets at 4 per row reads
  // "Section=0;Index=2;AssetCount=2;".
  row->setAccessibilityValue(
      Foundation::Format("Section=%ld;Index=%ld;AssetCount=%d;", long(indexPath.section), long(indexPath.row), placed));
  return row;
}

// --- Headers.

std::string ThumbnailAlbumController::titleForHeaderInSection(UI::UITableView&, int section) {
  // An empty title means no header: heightForHeaderInSection and viewForHeaderInSection both
  // decide by it.
  if (isGroupPage()) return {};
  if (isThemePage()) {
    switch (getAssetTypeForSection(section)) {
      case LibraryModel::atMontage: return AlbumString("THEME_HEADER_MONTAGE");
      case LibraryModel::atTitle: return AlbumString("THEME_HEADER_TITLES");
      case LibraryModel::atAudio: return AlbumString("THEME_HEADER_MUSIC");
      default: return {};
    }
  }
  if (isGroupedLibraryPage()) {
    std::string name;
    if (!library_->GetGroupData(assetType_, kLibraryCategory, section, &name, nullptr, nullptr, nullptr)) return {};
    // Copied before the release, as in the row reads, since LocalizedName is called afterwards.
    const std::string key = name;
    library_->FreeGroupData(&name, nullptr, nullptr);
    return key.empty() ? std::string() : LocalizedName(key);
  }
  // From here on the header is a warning, shown only when the device's content has changed. With
  // photo access it appears for a major change alone; without access any change brings up the
  // no-access text.
  if (!library_->IsDeviceChanged()) return {};
  if (MayReadPhotos()) return library_->IsMajorDeviceChange() ? AlbumString("LIBRARY_IS_OUT_OF_SYNC") : std::string();
  return AlbumString("LIBRARY_NOACCESS");
}

double ThumbnailAlbumController::heightForHeaderInSection(UI::UITableView& tableView, int section) {
  if (titleForHeaderInSection(tableView, section).empty()) return 0;
  // The condition covers both tests before the `?`. Theme and group titles get 25, the sync
  // warning 30; group pages have already left with 0 because their title is empty.
  return isThemePage() || IsLibraryGrouped(assetType_) ? kThemeHeaderHeight : kHeaderHeight;
}

// Returns no view exactly where the height is 0 because of an empty title, so the two answers stay
// in step.
std::shared_ptr<UI::UIView> ThumbnailAlbumController::viewForHeaderInSection(UI::UITableView& tableView,
                                                                             int section) {
  const std::string title = titleForHeaderInSection(tableView, section);
  if (title.empty()) return nullptr;
  const double height = heightForHeaderInSection(tableView, section);
  const double width = tableView.bounds().size.width;
  auto header = std::make_shared<UI::UIView>(UI::Rect(0, 0, width, height));
  const UI::Rect b = header->bounds();
  if (isThemePage() || isGroupedLibraryPage()) {
    header->setBackgroundColor(UI::Color{0, 0, 0, 0.4});
    auto label = Shell::UIKivToolLabel::make(UI::Rect(b.origin.x + 10, b.origin.y, b.size.width - 20, b.size.height),
                                             16, 7);
    label->setText(title);
    label->setAccessibilityValue("Section=" + std::to_string(section));
    header->addSubview(label);
    return header;
  }
  if (!library_->IsDeviceChanged()) return nullptr;
  return syncWarningHeader(width, title, MayReadPhotos());
}

}  // namespace Album
