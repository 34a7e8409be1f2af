// Text list pages: rows read from the library as the table asks (group and theme names kept in
// `textArray`), songs with their detail line and length, selection, fly-in, drag, sync warning.
#include "App/Album/TextAlbumController.h"

#include <span>

#include "App/Album/AlbumImages.h"
#include "App/Album/AlbumPageSupport.h"
#include "App/Album/AssetLabels.h"
#include "App/Album/TextAlbumCell.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/Foundation/Format.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Platform/Log/PI_Log.h"

namespace Album {
namespace {

using LibraryModel::AssetType;
using Shell::KivGlobals;

KivGlobals& globals() { return KivGlobals::sharedGlobals(); }

// The stated size is capped by the bytes really held: a size of 4096 with 1000 bytes decodes 1000.
// With no size or no bytes the result is an empty image, which showIcon tests for.
UI::UIImage DecodeIcon(int32_t size, const std::vector<uint8_t>& icon) {
  if (size <= 0 || icon.empty()) return {};
  return Graphics::DecodeImage(std::span<const uint8_t>(icon.data(), std::min<size_t>(icon.size(), size_t(size)))).image;
}

void LogUnreadable(bool collection) {
  if (collection) PI_Log(AREA_UIALBUM, LOG_ERROR, "Error getting collection data");
  else PI_Log(AREA_UIALBUM, LOG_ERROR, "Error getting group data");
}

}  // namespace

TextAlbumController::TextAlbumController(AssetType assetType, std::optional<std::string> category,
                                         std::optional<std::string> groupOrThemeName, AlbumPageType pageType,
                                         std::weak_ptr<AlbumProtocol> albumDelegate,
                                         std::shared_ptr<LibraryModel::IAssetLibrary> library)
    : AlbumTablePage(std::move(library)),
      assetType_(assetType),
      categoryName_(std::move(category)),
      groupThemeName_(std::move(groupOrThemeName)),
      albumPageType_(pageType),
      albumDelegate_(std::move(albumDelegate)) {
  // The audio category "Songs" opened without a group is read as the group of the same name. This
  // goes into every library call for its rows, and it also gives the page the background of an
  // opened group.
  if (assetType_ == LibraryModel::atAudio && categoryName_ == "Songs" && !groupThemeName_) groupThemeName_ = "Songs";
}

// The asset type stays atUnknown and the category and group stay empty, so this form suits only
// the page types whose rows come from displayNames_.
TextAlbumController::TextAlbumController(std::vector<std::string> displayNames, std::vector<std::string> imageNames,
                                         AlbumPageType pageType, std::weak_ptr<AlbumProtocol> albumDelegate,
                                         std::shared_ptr<LibraryModel::IAssetLibrary> library)
    : AlbumTablePage(std::move(library)),
      albumPageType_(pageType),
      albumDelegate_(std::move(albumDelegate)),
      displayNames_(std::move(displayNames)),
      imageNames_(std::move(imageNames)) {}

void TextAlbumController::loadView() {
  AlbumTablePage::loadView();
  // Registration needs table_, so it comes after the base loadView.
  table_->registerCellClass<TextAlbumCell>(TextAlbumCell::kReuseIdentifier);
}

void TextAlbumController::viewDidLoad() {
  table_->setSeparatorStyle(UI::UITableViewCellSeparatorStyle::SingleLine);
  table_->setSeparatorColor(UI::Color::Black());
  table_->setRowHeight(kRowHeight);
  // An opened group or theme gets colour 17, a list of groups 16, and the tab and category lists
  // 15. The group name is tested first, so it decides even on a group list.
  table_->setBackgroundColor(AlbumColor(groupThemeName_ ? 17 : albumPageType_ == apGroups ? 16 : 15));
  table_->setAccessibilityIdentifier("TextAlbum");
  attachTable();
  // The recognisers need a shared pointer of this very class for their member function targets,
  // hence the cast from sharedController().
  auto self = std::dynamic_pointer_cast<TextAlbumController>(sharedController());
  auto doubleTap = std::make_shared<UI::UITapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  doubleTap->setCancelsTouchesInView(true);
  doubleTap->addTarget(self, &TextAlbumController::handleDoubleTap);
  table_->addGestureRecognizer(doubleTap);
  auto longPress = std::make_shared<UI::UILongPressGestureRecognizer>();
  // The hold time is read once here; a later change of the global does not reach a page already
  // loaded.
  longPress->setMinimumPressDuration(globals().holdDurration);
  longPress->addTarget(self, &TextAlbumController::handleLongPress);
  table_->addGestureRecognizer(longPress);
}

void TextAlbumController::viewWillAppear(bool animated) {
  AlbumTablePage::viewWillAppear(animated);
  if (table_)
    for (const auto& path : table_->indexPathsForSelectedRows()) table_->deselectRowAtIndexPath(path, false);
}

void TextAlbumController::viewWillDisappear(bool animated) {
  // Letting go of the clip ends this page's part in a drag: handleLongPress ignores further
  // changes of the gesture while dragClip_ is null.
  dragClip_.reset();
  AlbumTablePage::viewWillDisappear(animated);
}

// --- The page protocol.

int32_t TextAlbumController::getCategoryCount() { return library_->GetCategoryCount(assetType_); }

std::string TextAlbumController::getCategoryNameForRow(int32_t row) { return library_->GetCategoryName(assetType_, row); }

// --- Rows.

int TextAlbumController::numberOfRowsInSection(UI::UITableView&, int) {
  // The row count also refreshes textArray_ on group lists, and didSelectRowAtIndexPath looks the
  // chosen name up there. Counting therefore has to come before any row can be chosen.
  switch (albumPageType_) {
    case apSongs:
      // A missing category or group is passed as an empty string. songForRow passes the same keys,
      // so that this count and its row numbers speak of the same list.
      return library_->GetAssetForGroupCount(assetType_, categoryName_.value_or(""), groupThemeName_.value_or(""));
    case apGroups: {
      // On a group list atUndefined stands for the themes, which the library keeps as collections;
      // other types read the groups of the category.
      const bool themes = assetType_ == LibraryModel::atUndefined;
      const int32_t n = themes ? library_->GetCollectionCount()
                               : library_->GetGroupCount(assetType_, categoryName_.value_or(""));
      if (n <= 0) return 0;
      std::vector<std::string> names;
      names.reserve(size_t(n));
      for (int32_t i = 0; i < n; ++i) {
        std::string name;
        const bool read = themes ? library_->GetCollectionData(i, &name, nullptr, nullptr)
                                 : library_->GetGroupData(assetType_, categoryName_.value_or(""), i, &name, nullptr,
                                                          nullptr, nullptr);
        if (!read) {
          // Keeps its place, so that rows and names stay aligned.
          LogUnreadable(themes);
          names.emplace_back();
          continue;
        }
        // The name is copied into the list before the library is told to free its data; in the
        // other order the list could receive an emptied string.
        names.push_back(name);
        if (themes) library_->FreeCollectionData(&name, nullptr, nullptr);
        else library_->FreeGroupData(&name, nullptr, nullptr);
      }
      // The list is built aside and swapped in whole, with one entry for each of the n rows,
      // failed reads included.
      textArray_ = std::move(names);
      return n;
    }
    case apTabs:
    case apCategories: return int(displayNames_.size());
    default: return 0;
  }
}

// Callers must check for null, as the library may have no asset for the row.
std::shared_ptr<LibraryModel::IAsset> TextAlbumController::songForRow(int row) {
  return library_->GetAssetForGroup(assetType_, categoryName_.value_or(""), groupThemeName_.value_or(""), row);
}

std::shared_ptr<UI::UITableViewCell> TextAlbumController::cellForRowAtIndexPath(UI::UITableView& tableView,
                                                                                UI::NSIndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<TextAlbumCell>(
      tableView.dequeueReusableCellWithIdentifier(TextAlbumCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<TextAlbumCell>(UI::UITableViewCellStyle::Subtitle, TextAlbumCell::kReuseIdentifier);
  // The position is exposed as text; the fourth row of the first section reads
  // "Section=0;Index=3".
  cell->setAccessibilityValue(
      Foundation::Format("Section=%ld;Index=%ld", long(indexPath.section), long(indexPath.row)));
  const int row = indexPath.row;
  // The disclosure mark is set even when there is no picture, since the row still opens a group.
  // ScaleAspectFill makes the cell's layout square the picture and shift the labels, and clipping
  // cuts off what spills over.
  auto showIcon = [&](int32_t size, const std::vector<uint8_t>& icon) {
    cell->setAccessoryType(UI::UITableViewCellAccessoryType::DisclosureIndicator);
    if (UI::UIImage image = DecodeIcon(size, icon)) {
      cell->imageView()->setImage(image);
      cell->imageView()->setContentMode(UI::ContentMode::ScaleAspectFill);
      cell->imageView()->setClipsToBounds(true);
    }
  };
  switch (albumPageType_) {
    case apSongs: {
      const auto asset = songForRow(row);
      // Without an asset the row is shown blank, so the table still gets a cell for each row it
      // counted.
      if (!asset) break;
      // Only titles of the app's own content are looked up as string keys; a title from elsewhere
      // is shown as it is.
      cell->textLabel()->setText(asset->GetAssetSource() == LibraryModel::asAppContent ? LocalizedName(asset->GetTitle())
                                                                                      : asset->GetTitle());
      const std::string& album = asset->GetValueForKey("Album");
      const std::string& artist = asset->GetValueForKey("Artist");
      // Album "Blue" and artist "Ann" give "Blue, Ann"; with one of them missing the other stands
      // alone without a comma, and with neither the line is empty.
      cell->detailTextLabel()->setText(!album.empty() && !artist.empty() ? album + ", " + artist
                                       : !album.empty()                  ? album
                                                                         : artist);
      const AssetLength length = AssetLengthFor(*asset);
      // A marked song shows its full length over the marked length in brackets, which takes the
      // two-line form of the label.
      if (length.isMarked) cell->setDurationLabelText(length.full + "\r\n[" + length.marked + "]", 2);
      else cell->setDurationLabelText(length.full, 1);
      // Cells are reused, so the frame is put back from the globally selected asset each time a
      // row is built. Assets are matched by ID, so two objects for the same asset still count as
      // one.
      const auto selected = globals().selectedAsset();
      if (selected && selected->GetAssetID() == asset->GetAssetID()) cell->setSelected(true);
      break;
    }
    case apGroups: {
      std::string name;
      int32_t iconSize = 0, items = 0;
      std::vector<uint8_t> icon;
      const bool themes = assetType_ == LibraryModel::atUndefined;
      const bool read = themes ? library_->GetCollectionData(row, &name, &iconSize, &icon)
                               : library_->GetGroupData(assetType_, categoryName_.value_or(""), row, &name, &iconSize,
                                                        &icon, &items);
      if (read && !name.empty()) {
        // Collection data carries no item count, so a theme needs a second query, while
        // GetGroupData has already filled items. For a group the name just read also replaces the
        // one in textArray_, so that a tap opens the group the row shows.
        if (themes) items = library_->GetAssetForCollectionCount(LibraryModel::atUndefined, name);
        else if (size_t(row) < textArray_.size()) textArray_[size_t(row)] = name;
        // Only the label is localised. textArray_ keeps the library's own name, because
        // selectGroupName receives it as the key.
        cell->textLabel()->setText(LocalizedName(name));
        cell->detailTextLabel()->setText(Foundation::Format("%d %s", items, AlbumString("ITEMS_LIBRARY")));
      } else {
        LogUnreadable(themes);
      }
      // The icon has to be decoded before the free calls below release its bytes. After a failed
      // read with size 0 and no bytes, this only sets the disclosure mark.
      showIcon(iconSize, icon);
      if (themes) library_->FreeCollectionData(&name, &iconSize, &icon);
      else library_->FreeGroupData(&name, &iconSize, &icon);
      break;
    }
    case apTabs:
    case apCategories:
      // Names and images are separate lists that may differ in length, so each is checked on its
      // own; a row past the end of the images simply has none.
      if (size_t(row) < displayNames_.size()) cell->textLabel()->setText(displayNames_[size_t(row)]);
      cell->detailTextLabel()->setText("");
      cell->setAccessoryType(UI::UITableViewCellAccessoryType::DisclosureIndicator);
      if (size_t(row) < imageNames_.size())
        cell->imageView()->setImage(
            AlbumImageNamed(imageNames_[size_t(row)]).WithRenderingMode(Graphics::RenderingMode::Template));
      // Centre mode keeps the image at its own size and out of the picture layout in
      // TextAlbumCell.
      cell->imageView()->setContentMode(UI::ContentMode::Center);
      break;
    default: break;
  }
  return cell;
}

// --- Choosing rows.

void TextAlbumController::didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) {
  auto editor = Editor::CurrentEditor();
  // Editing in the album ends before any choice is acted on, whatever the page type. The editor
  // may be null here and is tested again before its use below.
  EndAlbumEditing(editor.get());
  // The page holds the album only weakly; once the album is gone, taps on tabs, categories and
  // groups do nothing.
  auto album = albumDelegate_.lock();
  switch (albumPageType_) {
    case apTabs:
      if (album) album->selectTabIndex(indexPath.row);
      break;
    case apCategories:
      if (album) album->selectCategoryIndex(indexPath.row);
      break;
    case apGroups:
      if (album && size_t(indexPath.row) < textArray_.size()) album->selectGroupName(textArray_[size_t(indexPath.row)]);
      break;
    case apSongs: {
      const auto asset = songForRow(indexPath.row);
      if (!asset) break;
      const auto selected = globals().selectedAsset();
      // Tapping the song that is already selected changes nothing and does not switch the player
      // again.
      if (selected && selected->GetAssetID() == asset->GetAssetID()) break;
      if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(true);
      // The new asset is in the globals before the editor changes to the source player, so the
      // switch already finds it there.
      globals().setSelectedAsset(asset);
      if (editor) editor->switchToSourcePlayer();
      break;
    }
    default: break;
  }
}

void TextAlbumController::didDeselectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) {
  // Only the look of the row changes; the globally selected asset stays as it is. A row without a
  // cell at the moment needs no update.
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
}

std::optional<UI::NSIndexPath> TextAlbumController::rowAt(UI::UIGestureRecognizer& gesture) const {
  if (!table_) return std::nullopt;
  // The result is also empty when the point lies on no row, so both gesture handlers test it.
  return table_->indexPathForRowAtPoint(gesture.locationInView(table_.get()));
}

void TextAlbumController::handleDoubleTap(UI::UIGestureRecognizer& gesture) {
  if (albumPageType_ != apSongs) return;
  auto editor = Editor::CurrentEditor();
  EndAlbumEditing(editor.get());
  const auto path = rowAt(gesture);
  if (!path || !editor) return;
  const auto asset = songForRow(path->row);
  if (!asset) return;
  const auto root = editor->view();
  // The icon is added to the editor's root view so that it can leave the table, and the row's
  // rectangle has to be converted to that view's coordinates first.
  const UI::Rect r = table_->convertRectToView(table_->rectForRowAtIndexPath(*path), root.get());
  const double n = r.size.height;
  const UI::Rect story = editor->storyFrame();
  auto icon = std::make_shared<UI::UIImageView>(Shell::KivImage::imageNamed("audioicon"));
  icon->setContentMode(UI::ContentMode::ScaleAspectFill);
  icon->setClipsToBounds(true);
  // The icon is a square as high as the row, 55 by 55 for a row of 55, at the row's left end.
  icon->setFrame(UI::Rect(r.origin.x, r.origin.y, n, n));
  icon->setAccessibilityIdentifier("album-fly-in");
  root->addSubview(icon);
  // The callback holds the editor weakly, so a pending flight does not keep it alive, but it holds
  // the asset strongly so that it is still there to insert.
  std::weak_ptr<Editor::IEditorController> weakEditor = editor;
  // The first target is three quarters of the way across at the same height, the second the middle
  // of the story. From x = 20 with the middle at 420, the icon goes to 20 + 400 * 0.75 = 320, then
  // to 420.
  FlyIntoStory(icon, UI::Rect(r.origin.x + (story.MidX() - r.origin.x) * 0.75, r.origin.y, n, n),
               UI::Rect(story.MidX(), story.MidY(), n, n), kFlyPhaseSeconds, [weakEditor, asset] {
                 if (auto editor = weakEditor.lock()) editor->insertAssetAtPlayhead(asset);
               });
}

void TextAlbumController::handleLongPress(UI::UIGestureRecognizer& gesture) {
  if (albumPageType_ != apSongs) return;
  auto& g = globals();
  const auto state = gesture.state();
  // A drag starts only if neither this page nor any other holder of the global flag is dragging
  // already.
  if (state == UI::UIGestureRecognizerState::Began && !dragClip_ && !g.isDragging) {
    g.prepareToDrag();
    if (const auto path = rowAt(gesture)) {
      if (const auto asset = songForRow(path->row)) {
        // The row is selected without scrolling, so the list does not move under the finger.
        table_->selectRowAtIndexPath(*path, false, UI::UITableViewScrollPosition::None);
        dragClip_ = g.createClipForAsset(asset);
        g.dragSource = 0;
      }
    }
  }
  // Without a clip there is nothing to drag: the press hit no row, the row had no asset, or the
  // page has since disappeared.
  if (!dragClip_) return;
  // Every state is passed on, the last one included, so the clip may be dropped only after this
  // call. Dropping it then is what lets the next press start a new drag.
  g.dragClipWithGesture(dragClip_, gesture, nullptr);
  if (state == UI::UIGestureRecognizerState::Began) g.updateTypeOnDrop = kUpdateTypeOnDrop;
  if (state == UI::UIGestureRecognizerState::Ended || state == UI::UIGestureRecognizerState::Cancelled)
    dragClip_.reset();
}

// --- The sync warning of the audio lists.

bool TextAlbumController::showsWarning() {
  // The cheap tests of page and type come first, so the library and the photo authorisation are
  // asked only for audio group and song lists.
  return assetType_ == LibraryModel::atAudio && (albumPageType_ == apGroups || albumPageType_ == apSongs) &&
         library_->IsMajorDeviceChange() &&
         Photos::PhotoLibrary::GetAuthorizationStatus() == Photos::AuthorizationStatus::Authorized;
}

// Height and view both depend on showsWarning, so the table gets either 30 points with a header or
// 0 with none.
double TextAlbumController::heightForHeaderInSection(UI::UITableView&, int) { return showsWarning() ? kWarningHeight : 0; }

std::shared_ptr<UI::UIView> TextAlbumController::viewForHeaderInSection(UI::UITableView& tableView, int) {
  if (!showsWarning()) return nullptr;
  return syncWarningHeader(tableView.bounds().size.width, AlbumString("LIBRARY_IS_OUT_OF_SYNC"), true);
}

}  // namespace Album
