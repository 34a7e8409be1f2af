// What the album's pages share: style colours, ending title editing before a gesture, the
// library's sync-warning header and its answers, the page protocol on a table, and the two-phase
// flight of a copy into the story area.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "App/Album/AlbumTypes.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Host/UI/UITableView.h"

namespace Editor {
class IEditorController;
}

namespace Album {

UI::Color AlbumColor(int index);

// Ends inline title editing and closes the precision trimmer; nothing without an editor.
void EndAlbumEditing(Editor::IEditorController* editor);

// The warning header (0, 0, width, 30): the title, and with `buttons` Rebuild and Ignore.
std::shared_ptr<UI::UIView> MakeSyncWarningHeader(double width, const std::string& title, bool buttons,
                                                  std::function<void()> rebuild, std::function<void()> ignore);
// Rebuild: the whole library again, with progress. Ignore: the change is taken as seen.
void RebuildLibraryFromDevice();
void IgnoreDeviceChange(LibraryModel::IAssetLibrary& library);

// Animated so that the last row of the last section is at the top; nothing without one, or when
// that row lies beyond `maxRow`.
void ScrollTableToBottom(UI::UITableView& table, int maxRow = 9999998);

// Moves `copy` to `middle` over one phase, then to `end` fading out over another, then removes it
// and calls `landed`.
void FlyIntoStory(const std::shared_ptr<UI::UIView>& copy, UI::Rect middle, UI::Rect end, double phaseSeconds,
                  std::function<void()> landed);

// A page that is a plain table reading the library: the page protocol, the release of the table's
// delegate, and the warning header's answers.
class AlbumTablePage : public AlbumPageController,
                       public UI::UITableViewDataSource,
                       public UI::UITableViewDelegate {
 public:
  explicit AlbumTablePage(std::shared_ptr<LibraryModel::IAssetLibrary> library) : library_(std::move(library)) {}
  ~AlbumTablePage() override;

  void loadView() override;

  void updateData() override;
  double getTopPosition() override;
  void setTopPosition(double position) override;
  void scrollToBottom() override;

  void handleRebuild();
  void handleIgnore();

  const std::shared_ptr<UI::UITableView>& tableView() const { return table_; }

 protected:
  // The table's data source and delegate become this page.
  void attachTable();
  std::shared_ptr<UI::UIView> syncWarningHeader(double width, const std::string& title, bool buttons);

  std::shared_ptr<LibraryModel::IAssetLibrary> library_;
  std::shared_ptr<UI::UITableView> table_;
};

}  // namespace Album
