// The media album panel of the editor: the tab table and the position in it, the panel's bars and
// controls, one page at a time (faded or slid in), the scroll position of every page left, the
// one-second library poll (reloads, the busy indicator, device changes, media just added) and the
// camera.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Album/AlbumLayout.h"
#include "App/Album/AlbumNavigation.h"
#include "App/Album/AlbumTypes.h"
#include "App/Album/BreadcrumbsView.h"
#include "App/Editor/IAlbumController.h"
#include "App/Shell/ExportImportDelegate.h"
#include "App/Shell/ExportProcessType.h"
#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Host/Dispatch/Timer.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIImagePickerController.h"

namespace Album {

// Makes the page of a spec, the controller as its album delegate; empty when it cannot.
using AlbumPageFactory =
    std::function<std::shared_ptr<AlbumPageController>(const AlbumPageSpec& spec, std::weak_ptr<AlbumProtocol> album)>;
// Tests: pages of their own; none: the thumbnail and text pages.
void SetAlbumPageFactory(AlbumPageFactory factory);

class AlbumController : public Editor::IAlbumController,
                        public AlbumProtocol,
                        public Shell::ExportImportDelegate,
                        public UI::UIImagePickerControllerDelegate,
                        public UI::UIAlertViewDelegate {
 public:
  static constexpr double kPollSeconds = 1.0;
  static constexpr double kTransitionSeconds = 0.3;
  static constexpr int kImportProcessType = Shell::ExportProcessImportMedia;
  static constexpr double kCameraMaximumDuration = 7200;

  // The poll reads `library` (the process's unless told).
  explicit AlbumController(std::shared_ptr<LibraryModel::IAssetLibrary> library = LibraryModel::GetAssetLibrary());
  ~AlbumController() override;

  // --- The view controller.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The layout pass; it ends by reloading the page.
  void viewWillLayoutSubviews() override;

  // --- What the editor and other screens ask.
  void updateData() override;
  void updateTabButtons() override;
  void updateCategorySegments();
  void changeAlbumTabIndex(int tab, int category, std::optional<std::string> group);
  void changeAlbumForAsset(const std::shared_ptr<LibraryModel::IAsset>& asset);
  void checkForUpdates();
  void showActivity();
  void hideActivity();
  void enableLibraryRebuildNotification(bool enable);
  void pressedAlbumSwitch();

  // --- AlbumProtocol.
  void selectTabIndex(int row) override;
  void selectCategoryIndex(int row) override;
  void selectGroupName(const std::string& name) override;
  void backOneLevel() override;

  // --- The controls.
  void pressedTabButton(int tag);
  void pressedCategorySegment(long segment);
  void pressedBreadcrumb();
  void handleSwipeRight();
  void pressedImport();

  // --- ExportImportDelegate.
  void exportImportCancelled() override {}
  void exportImportCompleteWithError(const Shell::ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>& importedItems) override;

  // --- The camera.
  void showCamera();
  void hideCamera();
  void didFinishPickingMediaWithInfo(UI::UIImagePickerController& picker, const UI::UIImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(UI::UIImagePickerController& picker) override;

  // --- State, for the editor's layout and for tests.
  const AlbumNavigation& navigation() const { return navigation_; }
  const AlbumPosition& position() const { return position_; }
  int currentTabIndex() const { return position_.tab; }
  int currentCategoryIndex() const { return position_.category; }
  const std::optional<std::string>& currentGroupName() const { return position_.group; }
  bool categoriesInline() const { return navigation_.categoriesInline(); }
  const std::shared_ptr<AlbumPageController>& currentPageController() const { return currentPage_; }
  const std::map<std::string, float>& lastPositions() const { return lastPositions_; }
  bool isUpdating() const { return isUpdating_; }
  bool scrollToBottomOnChange() const { return scrollToBottomOnChange_; }
  const std::shared_ptr<Dispatch::Timer>& timer() const { return timer_; }
  const std::shared_ptr<UI::UIImagePickerController>& cameraUI() const { return cameraUI_; }
  const AlbumLayout& layout() const { return layout_; }
  const UI::Rect& fullRect() const { return fullRect_; }

  const std::shared_ptr<UI::UIView>& topBar() const { return topBar_; }
  const std::shared_ptr<UI::UIView>& tabBar() const { return tabBar_; }
  const std::shared_ptr<UI::UIView>& pageBackground() const { return pageBackground_; }
  const std::shared_ptr<UI::UIView>& pageParent() const { return pageParent_; }
  const std::shared_ptr<UI::UIView>& categoryBar() const { return categoryBar_; }
  const std::shared_ptr<Shell::UIKivToolButton>& projectsButton() const { return projectsButton_; }
  const std::shared_ptr<Shell::UIKivToolButton>& importButton() const { return importButton_; }
  const std::shared_ptr<BreadcrumbsView>& breadcrumbs() const { return breadcrumbs_; }
  const std::vector<std::shared_ptr<Shell::UIKivToolButton>>& tabButtons() const { return tabButtons_; }
  const std::shared_ptr<UI::UIButton>& recButton() const { return recButton_; }
  const std::shared_ptr<Shell::UIKivToolSegmentedControl>& categorySegmentControl() const { return segments_; }
  const std::shared_ptr<UI::UIActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }

 private:
  std::shared_ptr<AlbumController> self();
  void request(int tab, int category, std::optional<std::string> group, bool useTabMemory = true);
  void finishPageChange(const std::shared_ptr<AlbumPageController>& page,
                        const std::shared_ptr<AlbumPageController>& old, const AlbumPosition& from,
                        const AlbumPosition& to);
  void checkAddedAsset();
  std::shared_ptr<LibraryModel::IAsset> resolveAddedAsset(const std::string& url);
  // `cause`: why a capture that was not saved could not be written, in the user's words ("" when
  // it is not known).
  void savedCapture(bool saved, const std::string& libraryURL, const std::string& cause = "");
  void startTimer();
  void stopTimer();

  std::shared_ptr<LibraryModel::IAssetLibrary> library_;
  AlbumNavigation navigation_;
  AlbumPosition position_;
  std::shared_ptr<AlbumPageController> currentPage_;
  std::map<std::string, float> lastPositions_;
  bool isUpdating_ = false;
  bool scrollToBottomOnChange_ = false;
  // A major device change already answered with a reload, until the library clears it.
  bool majorChangeReloaded_ = false;
  // A camera capture waits for a camera-roll run that begins after its save.
  bool cameraRollRunPending_ = false;
  std::shared_ptr<Dispatch::Timer> timer_;
  std::shared_ptr<UI::UIImagePickerController> cameraUI_;
  std::shared_ptr<UI::UIActivityIndicatorView> pickerActivity_;

  std::shared_ptr<UI::UIView> albumView_, topBar_, tabBar_, pageBackground_, pageParent_, categoryBar_;
  std::shared_ptr<Shell::UIKivToolButton> projectsButton_, importButton_;
  std::shared_ptr<BreadcrumbsView> breadcrumbs_;
  std::vector<std::shared_ptr<Shell::UIKivToolButton>> tabButtons_;
  std::shared_ptr<UI::UIButton> recButton_;
  std::shared_ptr<Shell::UIKivToolSegmentedControl> segments_;
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator_;

  AlbumLayout layout_;
  UI::Rect fullRect_;
};

}  // namespace Album
