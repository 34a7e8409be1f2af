// Shared pieces of the album's pages.
#include "App/Album/AlbumPageSupport.h"

#include "App/Album/AssetLabels.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/StyledWidgets.h"

namespace Album {

// Gives the album pages their colours, warning header, scrolling and flight animation, and a base
// class for pages that are one table. An index without a style colour falls back to black.
// AlbumTablePage makes its table in loadView; until then the scroll and update methods do nothing,
// and attachTable may not be called. Its warning header passes button taps back to the page, which
// calls the same free functions other pages can use.
UI::Color AlbumColor(int index) { return Shell::KivStyle::getKivColor(index).value_or(UI::Color::Black()); }

void EndAlbumEditing(Editor::IEditorController* editor) {
  if (!editor) return;
  editor->dismissTextEditing(true);
  if (Shell::KivGlobals::sharedGlobals().isPrecisionEditor) editor->hidePrecisionTrimmer();
}

std::shared_ptr<UI::UIView> MakeSyncWarningHeader(double width, const std::string& title, bool buttons,
                                                  std::function<void()> rebuild, std::function<void()> ignore) {
  auto header = std::make_shared<UI::UIView>(UI::Rect(0, 0, width, 30));
  UI::Color warning = AlbumColor(9);
  warning.alpha = 0.25;
  header->setBackgroundColor(warning);
  const UI::Rect b = header->bounds();
  // The label ends at width - 170, just before the Ignore button at width - 165. At width 320 the
  // label covers 10 to 150, Ignore 155 to 235 and Rebuild 236 to 316.
  auto label = Shell::UIKivToolLabel::make(UI::Rect(b.origin.x + 10, b.origin.y, b.size.width - 180, b.size.height),
                                           16, 7);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setText(title);
  label->setAccessibilityValue("Section=SyncWarning");
  header->addSubview(label);
  if (!buttons) return header;
  auto button = [&](const char* key, const char* accessLabel, std::function<void()> action, double x) {
    // The button's handler owns the action, because the callbacks passed in are gone once this
    // function returns.
    auto made = Shell::UIKivToolOverlayButton::buttonWithTitle(
        AlbumString(key), accessLabel, [action = std::move(action)](UI::UIControl&) { action(); },
        UI::UIControlEventTouchUpInside);
    made->setFrame(UI::Rect(x, 3, 80, 26));
    header->addSubview(made);
  };
  button("LIBRARY_OUT_OF_SYNC_REBUILD", "album-rebuild", std::move(rebuild), width - 84);
  button("LIBRARY_OUT_OF_SYNC_IGNORE", "album-ignore", std::move(ignore), width - 165);
  return header;
}

void RebuildLibraryFromDevice() { Shell::KivGlobals::sharedGlobals().checkAndUpdateFromDeviceShowingProgress(true, true); }

void IgnoreDeviceChange(LibraryModel::IAssetLibrary& library) {
  library.ClearDeviceChangeFlags();
  library.SaveDeviceCounts();
}

void ScrollTableToBottom(UI::UITableView& table, int maxRow) {
  const int sections = table.numberOfSections();
  if (sections < 1) return;
  const int rows = table.numberOfRowsInSection(sections - 1);
  // Only the last section counts: if it is empty, nothing scrolls even when earlier ones have
  // rows. With maxRow 99, 100 rows scroll and 101 don't.
  if (rows < 1 || rows - 1 > maxRow) return;
  table.scrollToRowAtIndexPath(UI::NSIndexPath::forRow(rows - 1, sections - 1), UI::UITableViewScrollPosition::Top,
                               true);
}

void FlyIntoStory(const std::shared_ptr<UI::UIView>& copy, UI::Rect middle, UI::Rect end, double phaseSeconds,
                  std::function<void()> landed) {
  UI::UIView::animateWithDuration(
      phaseSeconds, [copy, middle] { copy->setFrame(middle); },
      [copy, end, phaseSeconds, landed = std::move(landed)](bool) {
        UI::UIView::animateWithDuration(
            phaseSeconds,
            [copy, end] {
              copy->setFrame(end);
              copy->setAlpha(0);
            },
            [copy, landed](bool) {
              copy->removeFromSuperview();
              if (landed) landed();
            });
      });
}

// tableView() hands out shared ownership, so the table may outlive the page and must not keep
// calling it. The table is null if loadView never ran.
AlbumTablePage::~AlbumTablePage() {
  if (table_) {
    table_->setDelegate(nullptr);
    table_->setDataSource(nullptr);
  }
}

void AlbumTablePage::loadView() {
  table_ = std::make_shared<UI::UITableView>(UI::Rect(0, 0, 320, 480), UI::UITableViewStyle::Plain);
  setView(table_);
}

void AlbumTablePage::attachTable() {
  // The table is used unchecked here, so loadView must have run first.
  auto self = std::dynamic_pointer_cast<AlbumTablePage>(sharedController());
  table_->setDataSource(self);
  table_->setDelegate(self);
}

void AlbumTablePage::updateData() {
  if (table_) table_->reloadData();
}

double AlbumTablePage::getTopPosition() { return table_ ? table_->contentOffset().y : 0; }

void AlbumTablePage::setTopPosition(double position) {
  if (table_) table_->setContentOffset(UI::Point{0, position}, false);
}

void AlbumTablePage::scrollToBottom() {
  if (table_) ScrollTableToBottom(*table_);
}

void AlbumTablePage::handleRebuild() { RebuildLibraryFromDevice(); }

void AlbumTablePage::handleIgnore() {
  IgnoreDeviceChange(*library_);
  // Reloading makes the table ask for its rows and headers again, now that the flags are cleared.
  updateData();
}

std::shared_ptr<UI::UIView> AlbumTablePage::syncWarningHeader(double width, const std::string& title, bool buttons) {
  // The header's buttons hold these callbacks and can end up inside the page's own table. A strong
  // pointer would then keep the page alive in a cycle; with a weak one a tap after the page is
  // gone does nothing.
  std::weak_ptr<AlbumTablePage> weak = std::dynamic_pointer_cast<AlbumTablePage>(sharedController());
  return MakeSyncWarningHeader(
      width, title, buttons,
      [weak] {
        if (auto page = weak.lock()) page->handleRebuild();
      },
      [weak] {
        if (auto page = weak.lock()) page->handleIgnore();
      });
}

}  // namespace Album
