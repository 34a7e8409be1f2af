// The metadata form's folder and file table: browsing the provider's tree one folder at a time,
// choosing the destination folder, picking the files to import, and making a new folder.
#include "App/Export/ExportMetadataViewController.h"

#include <glib.h>

#include <algorithm>

#include "App/Export/ExportImages.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ScreenPresenters.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Locale.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/TextSplit.h"

namespace Export {
namespace {

// Shows one folder of the provider at a time and turns taps on its rows into navigation or picks.
// Configuring the row, tapping a folder, going back and creating a folder all set currentFolder_
// and call refreshFileTable, whose callback rebuilds filteredFileObjects_. That list backs both
// the drawing of rows and the handling of taps, so row numbers are indexes into it and the table
// must be reloaded whenever it changes. Picked files gather in downloadFileObjects_, which a new
// listing leaves alone, so picks outlast a move to another folder. Provider answers arrive through
// callbacks that hold the form weakly and check that it still exists.
constexpr const char* kUserMediaId = "usermedia";
constexpr const char* kAddFolderIdentifier = "meta-add";

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// An index without a colour gives a clear one.
UI::Color C(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Clear()); }

// A name folded for ordering: case folded and diacritics dropped (decomposed, marks left out).
std::string NameKey(const std::string& name) {
  // The later GLib steps require valid UTF-8, so broken bytes in a name are replaced first.
  gchar* valid = g_utf8_make_valid(name.c_str(), gssize(name.size()));
  gchar* folded = g_utf8_casefold(valid, -1);
  gchar* decomposed = g_utf8_normalize(folded, -1, G_NORMALIZE_NFD);
  std::string key;
  // Decomposition splits an accented letter into its base letter and a combining mark, and the
  // marks are then skipped: "Écran" folds to "écran" and ends as the key "ecran". The test on p
  // covers a failed normalisation, which yields null and so an empty key.
  for (const gchar* p = decomposed; p && *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_ismark(c)) continue;
    char buffer[8];
    // g_unichar_to_utf8 writes no terminating zero and returns the byte count, which is why the
    // length is passed along.
    key.append(buffer, size_t(g_unichar_to_utf8(c, buffer)));
  }
  // Each GLib step returned a string of its own, so all three are freed.
  g_free(decomposed);
  g_free(folded);
  g_free(valid);
  return key;
}

// Keys are compared by the current locale's collation. Names that differ just in case or accents
// have equal keys, so neither is less and a stable sort keeps their given order.
bool NameLess(const std::string& a, const std::string& b) {
  const std::string ka = NameKey(a), kb = NameKey(b);
  const int order = g_utf8_collate(ka.c_str(), kb.c_str());
  return order < 0;
}

}  // namespace

void ExportMetadataViewController::configureFileTableRow(ExportFileTableCell& cell, int row) {
  // Later listings and taps reach the controls through this member, not through the cell passed
  // in.
  fileTableCell_ = std::static_pointer_cast<ExportFileTableCell>(cell.sharedView());
  auto table = cell.fileTable();
  table->registerCellFactory(ExportFileCell::kIdentifier, [](const std::string& id) {
    return std::make_shared<ExportFileCell>(UI::UITableViewCellStyle::Subtitle, id);
  });
  table->setRowHeight(kFileRowHeight);
  table->setAccessibilityIdentifier("meta-files");
  // The form serves this table as well as its own control table, so the shared callbacks have to
  // tell the two apart.
  table->setDataSource(self());
  table->setDelegate(self());
  auto back = cell.backFolderButton();
  auto add = cell.addFolderButton();
  back->setContentHorizontalAlignment(UI::UIControlContentHorizontalAlignment::Right);
  back->setAccessibilityIdentifier("meta-folder-back");
  add->setAccessibilityIdentifier("meta-folder-add");
  add->setTitle(L("Add Folder"), UI::UIControlStateNormal);
  for (UI::UIView* view : {static_cast<UI::UIView*>(back.get()), static_cast<UI::UIView*>(add.get()),
                           static_cast<UI::UIView*>(table.get())})
    view->setTag(row);
  cell.descLabel()->setText(selectDownload_ ? Foundation::FormatLocalised(L("SELECT_EXTENSION"), extensionsDescription_)
                                            : L("Select Destination Folder"));
  const bool folderSelect = cellArray_[size_t(row)] == "filetable-folderselect";
  add->setHidden(!folderSelect);
  // Hiding the button alone would still reserve its place. In a 320-point row, width 1 lets the
  // back button grow from 136 to 220 points.
  cell.setAddFolderButtonWidth(folderSelect ? 120 : 1);
  // Every configuring starts again at the root.
  currentFolder_ = std::make_shared<WebEngine::WEFileObject>();
  refreshFileTable();
}

void ExportMetadataViewController::refreshFileTable() {
  // The upload button stays off until the newest listing answers, because selectedFolderId_ still
  // names the former folder until then.
  if (auto upload = uploadButton()) upload->setEnabled(false);
  if (auto cell = fileTableCell()) cell->activityIndicator()->startAnimating();
  if (!provider_ || !currentFolder_) return;
  // Each request takes a new number and the callback compares it with the latest. If folder A asks
  // as 5 and folder B as 6, A's late answer is dropped and leaves rows, indicator and button to
  // B's.
  const uint64_t generation = ++listingGeneration_;
  auto folder = currentFolder_;
  std::weak_ptr<ExportMetadataViewController> weak = self();
  // The callback holds the folder itself because the provider's results are read from its
  // children, and currentFolder_ may point elsewhere by then.
  provider_->loadFileObject(folder, [weak, generation, folder](WebEngine::WEErrorRef) {
    auto form = weak.lock();
    // A listing that a newer one replaced (another folder, the rows reloaded) tells nothing.
    if (!form || generation != form->listingGeneration_) return;
    // A failed listing shows what the provider left in the folder, as a finished one does.
    form->selectedFolderId_ = folder->objectId;
    const std::vector<std::string> extensions = Foundation::SplitText(form->extensions_, ",");
    form->filteredFileObjects_.clear();
    for (const auto& child : folder->children) {
      if (!child) continue;
      // The flag lives on the shared object, so it is reset before this form's extension rule is
      // applied.
      child->showDisabled = false;
      if (child->type == WebEngine::WEFileObjectTypeFolder) {
        form->filteredFileObjects_.push_back(child);
      } else if (child->type == WebEngine::WEFileObjectTypeFile) {
        // A file that fails the extension check stays in the list but is dimmed and ignores taps.
        // With no extensions set, no file is disabled here.
        if (!form->extensions_.empty()) child->showDisabled = !fileNameHasExtension(child->name, extensions);
        form->filteredFileObjects_.push_back(child);
      }
    }
    // Just this provider's entries are sorted; for others the order of the children stands.
    if (form->provider_->providerName() == "Brannoway") {
      std::stable_sort(form->filteredFileObjects_.begin(), form->filteredFileObjects_.end(),
                       [](const FileObjectPtr& a, const FileObjectPtr& b) {
                         // The user media entry goes before everything else, and names decide when
                         // both or neither are that entry. Folders and files are mixed: "b",
                         // usermedia, "Á" becomes usermedia, "Á", "b".
                         const bool aFirst = a->objectId == kUserMediaId, bFirst = b->objectId == kUserMediaId;
                         if (aFirst != bFirst) return aFirst;
                         return NameLess(a->name, b->name);
                       });
    }
    if (auto cell = form->fileTableCell()) {
      cell->fileTable()->reloadData();
      cell->activityIndicator()->stopAnimating();
      const auto type = form->provider_->getType();
      if (type == WebEngine::WEProviderTypeStorage || type == WebEngine::WEProviderTypePortal) {
        // An empty parentId marks the root, where there is nothing to go back to. The button's
        // title is the name of the open folder, not of its parent.
        cell->backFolderButton()->setHidden(folder->parentId.empty());
        cell->backFolderButton()->setTitle(folder->name, UI::UIControlStateNormal);
      }
    }
    if (auto upload = form->uploadButton()) upload->setEnabled(true);
  });
}

// Picks are matched by id, so a file is still recognised when a later listing brings a different
// object for it. The stored pointer is returned, not the one passed in, and tappedFileRow relies
// on that to find it in the list for erasing.
ExportMetadataViewController::FileObjectPtr ExportMetadataViewController::getFileObjectInList(
    const WebEngine::WEFileObject& object) const {
  for (const auto& picked : downloadFileObjects_)
    if (picked->objectId == object.objectId) return picked;
  return nullptr;
}

std::shared_ptr<UI::UITableViewCell> ExportMetadataViewController::fileCellForRow(UI::UITableView& table, int row) {
  if (row < 0 || size_t(row) >= filteredFileObjects_.size()) return nullptr;
  auto cell = std::dynamic_pointer_cast<ExportFileCell>(table.dequeueReusableCellWithIdentifier(ExportFileCell::kIdentifier));
  if (!cell) return nullptr;
  const FileObjectPtr object = filteredFileObjects_[size_t(row)];
  // The id must be set before the thumbnail is asked for, since the callback uses it to tell
  // whether the cell still shows this object.
  cell->fileObjectId = object->objectId;
  cell->setBackgroundColor(C(44));
  cell->contentView()->setBackgroundColor(C(44));
  cell->setTintColor(C(45));
  const auto& text = cell->textLabel();
  const auto& detail = cell->detailTextLabel();
  text->setTextColor(C(45));
  detail->setTextColor(C(45));
  // For the user media entry the name is a localisation key; other names are shown as they come.
  text->setText(object->objectId == kUserMediaId ? L(object->name) : object->name);
  detail->setText(std::string());
  cell->setAccessibilityLabel(text->text());
  const auto& image = cell->imageView();
  // A recycled cell may carry a picture, the dimming of a disabled file or a folder's tint. All
  // are reset here because the branches below set just what their own kind of row needs.
  image->setImage(UI::UIImage());
  image->setAlpha(1);
  image->setTintColor(std::nullopt);
  if (object->type == WebEngine::WEFileObjectTypeFile) {
    detail->setText(object->subTitle.empty() ? object->sizeString : object->subTitle);
    auto thumbnail = std::make_shared<WebEngine::WEFileThumbnail>();
    thumbnail->size = 1;
    std::weak_ptr<ExportFileCell> weakCell = cell;
    const std::string asked = object->objectId;
    // The callback owns the thumbnail, so it can read the image the provider puts there, but holds
    // the cell weakly so that a slow download doesn't keep it alive.
    provider_->loadThumbnail(thumbnail, object, [weakCell, thumbnail, asked](WebEngine::WEErrorRef error) {
      auto shown = weakCell.lock();
      // A cell that shows another object by now keeps its own picture.
      if (error || !thumbnail->image || !shown || shown->fileObjectId != asked) return;
      shown->imageView()->setImage(thumbnail->image);
      shown->imageView()->setContentMode(UI::ContentMode::ScaleAspectFit);
      shown->imageView()->setClipsToBounds(true);
      shown->setNeedsLayout();
    });
    // While a destination folder is being chosen, files serve as orientation only, so they are all
    // dimmed.
    if (!selectDownload_ || object->showDisabled) {
      text->setTextColor(C(43));
      detail->setTextColor(C(43));
      image->setAlpha(0.25);
    }
    cell->setSelectionStyle(UI::UITableViewCellSelectionStyle::None);
    // The checkmark is worked out from the picks each time, so it returns when a row scrolls back
    // or its folder is opened again.
    cell->setAccessoryType(selectDownload_ && getFileObjectInList(*object) ? UI::UITableViewCellAccessoryType::Checkmark
                                                                         : UI::UITableViewCellAccessoryType::None);
  } else {
    image->setImage(ExportImageNamed("folder"));
    image->setContentMode(UI::ContentMode::Center);
    image->setTintColor(C(45));
    image->setClipsToBounds(true);
    cell->setAccessoryType(UI::UITableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(selectDownload_ ? UI::UITableViewCellSelectionStyle::None
                                            : UI::UITableViewCellSelectionStyle::Blue);
  }
  return cell;
}

std::optional<UI::NSIndexPath> ExportMetadataViewController::willSelectRowAtIndexPath(UI::UITableView&,
                                                                                     UI::NSIndexPath indexPath) {
  return indexPath;
}

void ExportMetadataViewController::didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) {
  // Taps in the form's own table arrive here too, and their row numbers mean nothing in the file
  // list.
  if (&tableView == controlTable().get()) return;
  tableView.deselectRowAtIndexPath(indexPath, false);
  tappedFileRow(indexPath.row);
}

void ExportMetadataViewController::tappedFileRow(int row) {
  if (row < 0 || size_t(row) >= filteredFileObjects_.size()) return;
  // The pointer is copied because a refresh replaces the list and would otherwise take the object
  // away during this call.
  const FileObjectPtr object = filteredFileObjects_[size_t(row)];
  if (object->type == WebEngine::WEFileObjectTypeFolder) {
    currentFolder_ = object;
    refreshFileTable();
    return;
  }
  // This matches the dimming in fileCellForRow: a file that looks disabled doesn't react.
  if (object->type != WebEngine::WEFileObjectTypeFile || object->showDisabled || !selectDownload_) return;
  if (processType_ == ExportProcessImportProject) {
    // When the free space isn't known the check is skipped; a file exactly as large as the space
    // passes.
    if (deviceFreeSpace_ && object->size > *deviceFreeSpace_) {
      showSpaceAlert(object->size);
      return;
    }
    // A project import takes a single file, so the tap replaces the picks and finishes the form as
    // Done would.
    downloadFileObjects_ = {object};
    pressedDone();
    return;
  }
  if (processType_ != ExportProcessImportMedia) return;
  auto cell = fileTableCell();
  // The visible row is changed in place instead of reloading the table. It is null when the row is
  // off screen, and then the pick alone is recorded.
  auto shown = cell ? cell->fileTable()->cellForRowAtIndexPath(UI::NSIndexPath::forRow(row, 0)) : nullptr;
  if (auto picked = getFileObjectInList(*object)) {
    downloadFileObjects_.erase(std::find(downloadFileObjects_.begin(), downloadFileObjects_.end(), picked));
    if (shown) shown->setAccessoryType(UI::UITableViewCellAccessoryType::None);
    return;
  }
  // The new file counts together with those already picked: 300 MB on top of 500 MB with 700 MB
  // free makes 800 MB, so the alert shows and the picks stay as they were.
  uint64_t total = object->size;
  for (const auto& picked : downloadFileObjects_) total += picked->size;
  if (deviceFreeSpace_ && total > *deviceFreeSpace_) {
    showSpaceAlert(total);
    return;
  }
  downloadFileObjects_.push_back(object);
  if (shown) shown->setAccessoryType(UI::UITableViewCellAccessoryType::Checkmark);
}

void ExportMetadataViewController::showSpaceAlert(uint64_t needed) {
  // The formatter is given a signed count, so larger values are held at INT64_MAX instead of
  // turning negative.
  auto bytes = [](uint64_t count) { return Foundation::ByteCountString(int64_t(std::min<uint64_t>(count, INT64_MAX))); };
  const std::string message = Foundation::FormatLocalised(
      Shell::KivGlobals::sharedGlobals().localizedWithModel("SPACEMULTI_MESSAGE"), bytes(needed),
      bytes(deviceFreeSpace_.value_or(0)));
  // Tag 0 means that dismissing the alert leads to nothing further; the form reacts to tag 1.
  showAlert(L("SPACE_TITLE"), message, 0);
}

void ExportMetadataViewController::pressedFolderBack() {
  if (!currentFolder_) return;
  // Just the parent's id is known here, so the back button's title and visibility depend on what
  // loading leaves in this object. From a folder without a parent the id is empty, as it is for
  // the root.
  auto parent = std::make_shared<WebEngine::WEFileObject>();
  parent->type = WebEngine::WEFileObjectTypeFolder;
  parent->objectId = currentFolder_->parentId;
  currentFolder_ = parent;
  refreshFileTable();
}

void ExportMetadataViewController::pressedAddFolder() {
  // The answer comes back through the two namingController methods below.
  Shell::PresentNaming(self(), L("Add Folder"), kAddFolderIdentifier, L("New Folder"));
}

void ExportMetadataViewController::namingControllerDidCompleteWithName(const std::string& name, const std::string&) {
  if (!provider_ || !currentFolder_) return;
  auto folder = std::make_shared<WebEngine::WEFileObject>();
  folder->type = WebEngine::WEFileObjectTypeFolder;
  folder->name = name;
  // The new folder goes into whichever folder is open when the name is confirmed.
  folder->parentId = currentFolder_->objectId;
  folder->parentName = currentFolder_->name;
  if (auto cell = fileTableCell()) cell->activityIndicator()->startAnimating();
  std::weak_ptr<ExportMetadataViewController> weak = self();
  provider_->createFolder(folder, [weak, folder](WebEngine::WEErrorRef error) {
    auto form = weak.lock();
    if (!form) return;
    // The indicator stops for success and failure alike; on success the refresh below starts it
    // again.
    if (auto cell = form->fileTableCell()) cell->activityIndicator()->stopAnimating();
    if (error) {
      const std::string reason = error->localizedDescription();
      form->showAlert(L("Add Folder"), Foundation::FormatLocalised(L("ADDFOLDER_FAILED"), folder->name, reason), 0);
      return;
    }
    // The new folder is opened at once and becomes the selected one when its listing arrives. Its
    // id isn't set here, so the listing relies on the provider writing it into this same object.
    // After a failure the form stays in the folder it was in.
    form->currentFolder_ = folder;
    form->refreshFileTable();
  });
}

// Asking for a name changed nothing in the form, so there is nothing to undo.
void ExportMetadataViewController::namingControllerDidCancelWithIdentifier(const std::string&) {}

}  // namespace Export
