// The project browser (scene "project-page" of "ProjectUI_iPhone" and "ProjectUI_iPad"): the start
// screen. It lists the timeline manager's projects in its name order, selects, opens, creates,
// renames, duplicates and deletes them, keeps a note per project, imports and shares archives,
// opens the settings, and takes over archives handed in from outside. It keeps no list of its
// own: every row and action addresses a project by its index and reads it anew. In the portal
// edition every action first passes the login gate and a login bar shows who is signed in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "App/Projects/Browser/ProjectCell.h"
#include "App/Projects/NamingControllerDelegate.h"
#include "App/Shell/ExportImportDelegate.h"
#include "App/Shell/ProjectArchiveImport.h"
#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/DateFormatter.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UITableView.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UITextView.h"
#include "Host/UI/UIViewController.h"

namespace WebEngine {
class WEProvider;
}

namespace Projects {

class ProjectViewController : public UI::UIViewController,
                              public Shell::ProjectArchiveImport,
                              public UI::UITableViewDataSource,
                              public UI::UITableViewDelegate,
                              public NamingControllerDelegate,
                              public Shell::ExportImportDelegate,
                              public UI::UIAlertViewDelegate,
                              public UI::UITextViewDelegate {
 public:
  static constexpr const char* kStoredDateFormat = "yyyy'-'MM'-'dd' 'HH':'mm':'ss' 'Z";
  static constexpr int kPhoneMinimumRows = 7;
  static constexpr int kTabletMinimumRows = 8;
  static constexpr double kJPEGQuality = 0.8;
  static constexpr double kOpenDelay = 0.1;
  static constexpr double kLoginFadeSeconds = 0.5;
  // The alerts' tags.
  static constexpr int kAlertPlain = 0, kAlertDelete = 1, kAlertLogin = 2;
  // The user folder the app shows while nobody is signed in to the portal: always empty.
  static constexpr const char* kSignedOutFolder = "SignedOut";

  // The storyboard's layout: phone or tablet.
  explicit ProjectViewController(bool phoneLayout);
  ~ProjectViewController() override;

  // --- Operations.
  void importProjectFromURL(const std::string& url) override;
  void reloadTable();
  void selectProjectAtTimelineIndex(int index, bool doScroll);
  void selectCurrentProject();
  void editCurrentProject();
  void doEdit();
  void performNewProject(const std::string& name);
  void deleteCurrentProject();
  void pressedAdd();
  void pressedImport();
  void pressedRename();
  void pressedDuplicate();
  void pressedExport(const std::shared_ptr<UI::UIView>& button);
  void pressedDelete();
  void pressedHelpSettings();
  void handleOneFingerTap(UI::UIGestureRecognizer& recognizer);
  void handleDoubleTap(UI::UIGestureRecognizer& recognizer);
  void handleLongPress(UI::UIGestureRecognizer& recognizer);
  void handleTwoFingerTap(UI::UIGestureRecognizer& recognizer);

  // --- The portal login.
  bool isValidLogin();
  void performLogin();
  void rebuildComplete();
  void updateLoginViews(const std::shared_ptr<WebEngine::WEProvider>& provider);
  void pressedLogout();
  // The user's folder name for a signed-in portal account: the portal's name and the account's
  // stable id as one file name; "" when the account has no id.
  static std::string userFolderForProvider(const WebEngine::WEProvider& provider);
  static std::string userFolderFor(const std::string& providerName, const std::string& userId);

  // --- State.
  int selectedTimelineIndex() const { return selectedTimelineIndex_; }
  int previousSelectedIndex() const { return previousSelectedIndex_; }
  bool ignoreEvents() const { return ignoreEvents_; }
  bool isLogin() const { return isLogin_; }
  // The rows of the table for this many projects: max(count, minimum) + 2.
  int rowCount() const;
  int createRow() const;
  // Thumbnail requests made so far (each project's once).
  int thumbnailRequestCount() const { return thumbnailRequests_; }
  // The scroll the keyboard made, to be undone when it goes; one for the whole app.
  static double keyboardScrollAmount();

  // --- Views.
  std::shared_ptr<UI::UITableView> tableView() const { return tableView_.lock(); }
  double tableLeftConstraint() const { return tableLeftConstraint_; }
  std::shared_ptr<UI::UIView> topBarPortrait() const { return topBarPortrait_.lock(); }
  std::shared_ptr<UI::UIView> bottomBarPortrait() const { return bottomBarPortrait_.lock(); }
  std::shared_ptr<UI::UIView> topBarLandscape() const { return topBarLandscape_.lock(); }
  std::shared_ptr<UI::UIImageView> logoImageView() const { return logoImageView_.lock(); }
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
  std::shared_ptr<Shell::UIKivProjectHeader> loginHeaderView() const { return loginHeaderView_.lock(); }
  std::shared_ptr<UI::UIImageView> loginIconImageView() const { return loginIconImageView_.lock(); }
  std::shared_ptr<Shell::UIKivToolLabel> loginLabel() const { return loginLabel_.lock(); }
  std::shared_ptr<Shell::UIKivToolButton> logoutButton() const { return logoutButton_.lock(); }
  enum Tool { AddTool, ImportTool, RenameTool, DuplicateTool, ExportTool, DeleteTool, HelpSettingsTool, kToolCount };
  // The tool buttons of the first (bar 0) and the second (bar 1) set.
  std::shared_ptr<Shell::UIKivToolButton> toolButton(int bar, Tool tool) const { return buttons_[bar][tool].lock(); }
  // The alert raised last by the browser, while it is up.
  std::shared_ptr<UI::UIAlertView> currentAlert() const { return alert_.lock(); }

  // --- View controller.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // --- Table.
  int numberOfRowsInSection(UI::UITableView& tableView, int section) override;
  std::shared_ptr<UI::UITableViewCell> cellForRowAtIndexPath(UI::UITableView& tableView,
                                                             UI::NSIndexPath indexPath) override;
  double heightForRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;
  void willDisplayCell(UI::UITableView& tableView, UI::UITableViewCell& cell, UI::NSIndexPath indexPath) override;
  void didSelectRowAtIndexPath(UI::UITableView& tableView, UI::NSIndexPath indexPath) override;

  // --- Naming, export and import, alerts, notes, keyboard.
  void namingControllerDidCompleteWithName(const std::string& name, const std::string& identifier) override;
  void namingControllerDidCancelWithIdentifier(const std::string& identifier) override;
  void exportImportCancelled() override;
  void exportImportCompleteWithError(const Shell::ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>& importedItems) override;
  void exportImportLogin(const std::shared_ptr<WebEngine::WEProvider>& provider) override;
  void exportImportLogout(const std::shared_ptr<WebEngine::WEProvider>& provider) override;
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override;
  bool textViewShouldBeginEditing(UI::UITextView& textView) override;
  void textViewDidEndEditing(UI::UITextView& textView) override;
  void keyboardWillShow(const UI::Rect& keyboardEndFrame);
  void keyboardWillBeHidden();

 private:
  std::shared_ptr<ProjectViewController> self();
  void buildToolBars(const std::shared_ptr<UI::UIView>& view);
  void buildLoginBar(const std::shared_ptr<UI::UIView>& view);
  void layoutLoginBar(double width);
  void fillProjectCell(ProjectCell& cell, int index);
  void requestThumbnail(const std::shared_ptr<ProjectCell>& cell, int index, const std::string& name);
  std::string dateText(const std::string& stored, bool modified) const;
  void makeTemporaryTimelineCurrent();
  void renameSelectedProject(const std::string& name);
  // The naming overlay of a duplicate closes: its copy is kept, under that name when it is free,
  // or removed; the selection and the list may have changed since it opened.
  void keepCopyBeingNamed(const std::string& name);
  void discardCopyBeingNamed();
  void showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancel,
                 const std::vector<std::string>& others = {});
  // The row under a gesture in that state that may act: none while events are ignored, when the
  // gate refuses or without a row there.
  std::optional<int> gestureRow(UI::UIGestureRecognizer& recognizer, UI::UIGestureRecognizerState state);
  // A double or two-finger tap: opens a project row; the create row starts a new one if asked.
  void openRow(int row, bool createRowAdds);
  void observeNotifications();
  // Portal: the folder switch around a sign-in and a sign-out.
  void switchUserFolder(const std::string& folder);
  int timecodeDefault() const;

  bool phoneLayout_;
  int selectedTimelineIndex_ = -1;
  int previousSelectedIndex_ = -1;
  // The copy the duplicate's naming overlay is up for, and the project it was made from.
  std::shared_ptr<TimelineModel::ITimeline> copyBeingNamed_;
  std::string copySourceName_;
  Foundation::DateFormatter newDateFormatter_;
  mutable std::map<std::pair<int, int>, std::unique_ptr<Foundation::DateFormatter>> shownFormatters_;
  std::shared_ptr<UI::UIActivityIndicatorView> activityIndicator_;
  bool ignoreEvents_ = false;
  bool isLogin_ = false;
  bool libraryBuildSeen_ = false;

  std::weak_ptr<UI::UITableView> tableView_;
  double tableLeftConstraint_ = 4;
  std::weak_ptr<UI::UIView> topBarPortrait_, bottomBarPortrait_, topBarLandscape_;
  std::weak_ptr<UI::UIImageView> logoImageView_;
  std::weak_ptr<Shell::UIKivProjectHeader> loginHeaderView_;
  std::weak_ptr<UI::UIImageView> loginIconImageView_;
  std::weak_ptr<Shell::UIKivToolLabel> loginLabel_;
  std::weak_ptr<Shell::UIKivToolButton> logoutButton_;
  std::weak_ptr<Shell::UIKivToolButton> buttons_[2][kToolCount];
  std::shared_ptr<UI::UITapGestureRecognizer> oneFingerTap_;
  std::shared_ptr<UI::UITapGestureRecognizer> oneFingerDoubleTap_;
  std::weak_ptr<UI::UIAlertView> alert_;
  Foundation::ScopedObserver keyboardShowObserver_, keyboardHideObserver_, libraryBuildObserver_;
  std::optional<bool> laidOutPortrait_;
  std::set<std::string> iconsRequested_;
  int thumbnailRequests_ = 0;
};

}  // namespace Projects
