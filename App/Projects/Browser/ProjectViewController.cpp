// The project browser: its views, the rows and their cells, selection, the project actions, the
// gestures, the notes and the keyboard.
#include "App/Projects/Browser/ProjectViewController.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "App/Projects/Browser/ProjectBrowserImages.h"
#include "App/Projects/NamingController.h"
#include "App/Projects/SettingsController.h"
#include "App/Shell/BundleInfo.h"
#include "App/Shell/ExportProcessType.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/UIDoneAccessoryView.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UITouch.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Projects {

using Shell::KivGlobals;
using Shell::KivStyle;

namespace {

std::string L(std::string_view key) { return Foundation::LocalizedString(key); }

std::shared_ptr<TimelineModel::ITimelineManager> Manager() { return TimelineModel::GetTimelineManager(); }

// The scroll the keyboard made; one for the whole app.
double& KeyboardScroll() {
  // It is set when the keyboard covers the selected row and taken back when the keyboard hides.
  // Being static, it outlives any single page.
  static double amount = 0;
  return amount;
}

constexpr double kBarHeight = 44;
constexpr double kTabletTop = 64;

// A listed project whose database did not open: damaged (or no project at all), or held by
// another program. Such a project is shown and told as that, and nothing is written to it.
enum class Unopened { No, Damaged, Held };

// A null timeline, or one of another class, also counts as not unopened, so callers test for null
// themselves. A closed database without an error text is not reported either.
Unopened UnopenedState(const std::shared_ptr<TimelineModel::ITimeline>& timeline) {
  const auto concrete = std::dynamic_pointer_cast<TimelineModel::Timeline>(timeline);
  if (!concrete || concrete->IsDatabaseOpen() || concrete->GetOpenError().empty()) return Unopened::No;
  return concrete->WasHeldAtOpen() ? Unopened::Held : Unopened::Damaged;
}

// A name longer than a project's may be, which is refused before anything is written.
bool IsTooLongForAProject(const std::string& name) { return name.size() > TimelineModel::LongestProjectName(); }

std::string TooLongMessage() {
  return Foundation::FormatLocalised(L("PROJECT_NAME_TOO_LONG"), TimelineModel::LongestProjectName());
}

// A failed write's message, with what keeps writes into the projects' folder (or into Documents,
// while that one is not made yet) from happening, when something does: a full disk, a folder
// that cannot be written.
std::string WithWriteCause(const std::string& message) {
  // Returns the message unchanged when nothing blocks writing. WithProjectWriteCause relies on
  // that: it compares the texts to learn whether a cause was found.
  std::filesystem::path folder = PI_Paths_GetProjectsPath();
  int error = PI_Paths_FolderWriteError(folder.string());
  // The folder does not exist yet, so what counts is whether its parent lets it be made.
  if (error == ENOENT) {
    folder = folder.parent_path();
    error = PI_Paths_FolderWriteError(folder.string());
  }
  return error == 0 ? message : message + " " + PI_Paths_WriteFailureCause(error, folder.string());
}

// The same for a write into one project's file, which may be kept from happening by the file
// itself where its folder can be written: one that may only be read is named.
std::string WithProjectWriteCause(const std::string& message, const TimelineModel::ITimeline& timeline) {
  const std::string told = WithWriteCause(message);
  // A cause found in the folder is told alone; the file is looked at only when the folder can be
  // written.
  if (told != message) return told;
  const std::string path = timeline.GetPath();
  // The order of the tests matters: errno is meaningful only after access has failed, so it is
  // read last. A file that can be written, or one kept back by something other than being
  // read-only, adds nothing to the message.
  if (path.empty() || access(path.c_str(), W_OK) == 0 || PI_Paths_WriteCauseOf(errno) != PI_WriteCause::ReadOnly)
    return message;
  return message + " " + Foundation::FormatLocalised(L("PROJECT_CAUSE_READ_ONLY"), timeline.GetName(), path);
}

}  // namespace

ProjectViewController::ProjectViewController(bool phoneLayout)
    : phoneLayout_(phoneLayout), newDateFormatter_(kStoredDateFormat) {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ProjectViewController::initWithNibName");
}

ProjectViewController::~ProjectViewController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "ProjectViewController::dealloc"); }

std::shared_ptr<ProjectViewController> ProjectViewController::self() {
  return std::static_pointer_cast<ProjectViewController>(sharedController());
}

double ProjectViewController::keyboardScrollAmount() { return KeyboardScroll(); }

int ProjectViewController::timecodeDefault() const {
  // The setting holds a timecode mode as a number; the callers that make a project cast it back to
  // the mode.
  return int(Foundation::UserDefaults::Standard().GetInteger("KivDefaultTimecode2"));
}

// --- Views.

void ProjectViewController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().bounds());
  view->setBackgroundColor(KivStyle::getKivColor(3));
  view->setAccessibilityIdentifier("project-page");
  view->setAccessibilityLabel("#help-close-project");

  auto logo = std::make_shared<UI::UIImageView>();
  auto title = Shell::UIKivToolTitle::make(UI::Rect(), 26, 6);
  // A bundle without a name gets the built-in title.
  title->setText(Shell::MainBundleInfo().name.empty() ? std::string("Tarnwick") : Shell::MainBundleInfo().name);
  title->setTextAlignment(UI::NSTextAlignment::Center);
  title->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  logo->addSubview(title);
  logoImageView_ = logo;
  view->addSubview(logo);

  auto table = std::make_shared<UI::UITableView>();
  table->setBackgroundColor(std::nullopt);
  table->setSeparatorStyle(UI::UITableViewCellSeparatorStyle::None);
  table->setClipsToBounds(true);
  // The recognisers take every tap on a row; a tap on the notes being written must not reach the
  // table's own selection, which would open the project.
  table->setAllowsSelection(false);
  const ProjectCell::Layout layout = phoneLayout_ ? ProjectCell::Layout::Phone : ProjectCell::Layout::Tablet;
  // The factory captures the layout and not the page, so the table, which the page's view owns,
  // holds no reference back to the page.
  table->registerCellFactory(ProjectCell::kReuseIdentifier,
                             [layout](const std::string&) { return std::make_shared<ProjectCell>(layout); });
  tableView_ = table;
  view->addSubview(table);
  buildToolBars(view);
  buildLoginBar(view);
  // Over the tablet's bar, which spans the whole width.
  view->bringSubviewToFront(logo);
  setView(view);
}

// Builds two full sets of buttons, one for the portrait or tablet bars and one for the phone's
// landscape bar. A turn of the screen then only shows, hides and places bars in
// viewWillLayoutSubviews. Code that changes a button's state therefore has to do it in both sets.
void ProjectViewController::buildToolBars(const std::shared_ptr<UI::UIView>& view) {
  // The page owns its views and the views own these actions; a strong pointer here would close a
  // circle and keep the page alive.
  std::weak_ptr<ProjectViewController> weak = self();
  struct ToolInfo {
    const char* title;
    const char* anchor;
    const char* identifier;
  };
  // The order must be that of the Tool enumeration: the index picks the row here and is cast to a
  // Tool in the action. The range tests further down also need rename, duplicate, share and delete
  // to stay next to each other.
  static const ToolInfo kTools[kToolCount] = {
      {"PROJECT_TOOL_NEW", "#project-create", "project-new"},
      {"PROJECT_TOOL_IMPORT", "#project-import", "project-import"},
      {"PROJECT_TOOL_RENAME", "#project-rename", "project-rename"},
      {"PROJECT_TOOL_DUPLICATE", "#project-duplicate", "project-duplicate"},
      {"PROJECT_TOOL_SHARE", "#project-export", "project-share"},
      {"PROJECT_TOOL_DELETE", "#project-delete", "project-delete"},
      {"PROJECT_TOOL_SETTINGS", "#helpsettings", "project-settings"},
  };
  // Portrait bars on a phone: making and settings at the top, the selected project's tools at the
  // bottom; one bar with every tool in landscape. On a tablet the first set is one bar at the top.
  auto topPortrait = std::make_shared<Shell::UIKivToolBackground>();
  auto bottomPortrait = std::make_shared<Shell::UIKivToolBackground>();
  auto topLandscape = std::make_shared<Shell::UIKivToolBackground>();
  topBarPortrait_ = topPortrait;
  bottomBarPortrait_ = bottomPortrait;
  topBarLandscape_ = topLandscape;
  for (const auto& bar : {topPortrait, bottomPortrait, topLandscape}) view->addSubview(bar);
  for (int set = 0; set < 2; ++set) {
    for (int tool = 0; tool < kToolCount; ++tool) {
      // The tool number is captured by value, as the loop moves on. The locked pointer keeps the
      // page alive until the handler returns, even if the handler replaces the page on screen.
      auto action = [weak, tool](UI::UIControl& control) {
        auto page = weak.lock();
        if (!page) return;
        switch (Tool(tool)) {
          case AddTool:
            page->pressedAdd();
            break;
          case ImportTool:
            page->pressedImport();
            break;
          case RenameTool:
            page->pressedRename();
            break;
          case DuplicateTool:
            page->pressedDuplicate();
            break;
          case ExportTool:
            page->pressedExport(control.sharedView());
            break;
          case DeleteTool:
            page->pressedDelete();
            break;
          case HelpSettingsTool:
            page->pressedHelpSettings();
            break;
          case kToolCount:
            break;
        }
      };
      // Only the first set anchors the popup help, so each bubble has one place.
      const std::string label = set == 0 ? kTools[tool].anchor : std::string();
      std::shared_ptr<Shell::UIKivToolButton> button =
          tool == HelpSettingsTool ? Shell::UIKivToolButton::buttonWithImageNamed(
                                         "helpsettingsButton", action, UI::UIControlEventTouchUpInside, label)
                                   : Shell::UIKivToolButton::buttonWithTitle(L(kTools[tool].title), label, action,
                                                                             UI::UIControlEventTouchUpInside);
      // The second set gets a "2" at the end, such as "project-new2", so identifiers stay unique
      // within the page.
      button->setAccessibilityIdentifier(std::string(kTools[tool].identifier) + (set == 0 ? "" : "2"));
      button->setTitleColor(KivStyle::getKivColor(8)->WithAlpha(0.3), UI::UIControlStateDisabled);
      // These four act on the selected project, and none is selected yet.
      // selectProjectAtTimelineIndex turns them on and off from then on.
      if (tool >= RenameTool && tool <= DeleteTool) button->setEnabled(false);
      buttons_[set][tool] = button;
      // Only the phone splits the first set over two bars. On a tablet the bottom bar stays empty,
      // and the layout hides it.
      const bool bottom = set == 0 && tool >= RenameTool && tool <= DeleteTool && phoneLayout_;
      (set == 1 ? topLandscape : bottom ? bottomPortrait : topPortrait)->addSubview(button);
    }
  }
  // Hiding it once is enough, because the tablet's branch of the layout never touches this bar.
  if (!phoneLayout_) topLandscape->setHidden(true);
}

void ProjectViewController::viewDidLoad() {
  auto& globals = KivGlobals::sharedGlobals();
  auto table = tableView();
  std::weak_ptr<ProjectViewController> weak = self();
  // Wraps a handler method in a closure that looks the page up when the gesture comes, so a
  // recogniser that outlives the page does nothing.
  auto on = [weak](void (ProjectViewController::*handler)(UI::UIGestureRecognizer&)) {
    return [weak, handler](UI::UIGestureRecognizer& recognizer) {
      if (auto page = weak.lock()) (page.get()->*handler)(recognizer);
    };
  };
  oneFingerTap_ = std::make_shared<UI::UITapGestureRecognizer>(on(&ProjectViewController::handleOneFingerTap));
  oneFingerDoubleTap_ = std::make_shared<UI::UITapGestureRecognizer>(on(&ProjectViewController::handleDoubleTap));
  oneFingerDoubleTap_->setNumberOfTapsRequired(2);
  auto longPress = std::make_shared<UI::UILongPressGestureRecognizer>(on(&ProjectViewController::handleLongPress));
  auto twoFingerTap = std::make_shared<UI::UITapGestureRecognizer>(on(&ProjectViewController::handleTwoFingerTap));
  twoFingerTap->setNumberOfTouchesRequired(2);
  // A single tap waits until a double tap is ruled out. Otherwise the first tap of a double tap
  // would already select or open the row.
  oneFingerTap_->requireGestureRecognizerToFail(oneFingerDoubleTap_);
  for (const std::shared_ptr<UI::UIGestureRecognizer>& recognizer :
       {std::shared_ptr<UI::UIGestureRecognizer>(oneFingerTap_),
        std::shared_ptr<UI::UIGestureRecognizer>(oneFingerDoubleTap_),
        std::shared_ptr<UI::UIGestureRecognizer>(longPress), std::shared_ptr<UI::UIGestureRecognizer>(twoFingerTap)})
    table->addGestureRecognizer(recognizer);

  ignoreEvents_ = false;
  // -1 stands for no selection throughout the page. Other values index the manager's list, and the
  // table row is one higher.
  selectedTimelineIndex_ = -1;
  // The folder is read anew with each page: projects copied in while the editor was up appear.
  Manager()->Refresh();
  activityIndicator_ = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::WhiteLarge);
  activityIndicator_->setHidesWhenStopped(true);
  // Inside the table it scrolls with the rows, and editCurrentProject can place it in the table's
  // own coordinates.
  table->addSubview(activityIndicator_);
  UI::EdgeInsets insets = table->contentInset();
  // The negative inset pulls the rows up, so that the blank row 0 lies partly above the table's
  // top edge.
  insets.top = globals.isSmallScreen ? -14 : -64;
  table->setContentInset(insets);
  // Set after the refresh, so the rows the table asks for come from the list as just read.
  table->setDataSource(self());
  table->setDelegate(self());
  observeNotifications();
}

// The observers are scoped: they last as long as the members that hold them, and viewWillDisappear
// ends them by resetting those members.
void ProjectViewController::observeNotifications() {
  auto& center = Foundation::NotificationCenter::Default();
  std::weak_ptr<ProjectViewController> weak = self();
  keyboardShowObserver_ = center.AddScopedObserver(
      UI::UIKeyboardWillShowNotification, nullptr, [weak](const Foundation::Notification& note) {
        auto page = weak.lock();
        // The pointer form of any_cast gives null for a note that carries something else, where
        // the other form would throw.
        const auto* info = std::any_cast<UI::UIKeyboardInfo>(&note.userInfo);
        if (page && info) page->keyboardWillShow(info->frameEnd);
      });
  keyboardHideObserver_ =
      center.AddScopedObserver(UI::UIKeyboardWillHideNotification, nullptr, [weak](const Foundation::Notification&) {
        if (auto page = weak.lock()) page->keyboardWillBeHidden();
      });
}

void ProjectViewController::viewWillLayoutSubviews() {
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height;
  // A square page counts as portrait.
  const bool portrait = h >= w;
  tableLeftConstraint_ = portrait ? 4 : 40;
  auto table = tableView();
  auto topPortrait = topBarPortrait(), bottomPortrait = bottomBarPortrait(), topLandscape = topBarLandscape();
  auto logo = logoImageView();
  // Shares the width out equally among a bar's buttons. On a phone 320 wide, the three buttons at
  // the top get about 106.7 each and the four at the bottom 80 each.
  auto placeRow = [](const std::shared_ptr<UI::UIView>& bar, double width) {
    const auto& buttons = bar->subviews();
    if (buttons.empty()) return;
    const double step = width / double(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setFrame(UI::Rect(step * double(i), 0, step, kBarHeight));
  };
  if (phoneLayout_) {
    topPortrait->setHidden(!portrait);
    bottomPortrait->setHidden(!portrait);
    topLandscape->setHidden(portrait);
    logo->setHidden(portrait);
    if (portrait) {
      topPortrait->setFrame(UI::Rect(0, 0, w, kBarHeight));
      bottomPortrait->setFrame(UI::Rect(0, h - kBarHeight, w, kBarHeight));
      placeRow(topPortrait, w);
      placeRow(bottomPortrait, w);
      // The table fills what the two bars leave; in landscape there is only the upper bar to take
      // off.
      table->setFrame(UI::Rect(tableLeftConstraint_, kBarHeight, w - 2 * tableLeftConstraint_, h - 2 * kBarHeight));
    } else {
      const double logoWidth = 120;
      logo->setFrame(UI::Rect(0, 0, logoWidth, kBarHeight));
      topLandscape->setFrame(UI::Rect(logoWidth, 0, w - logoWidth, kBarHeight));
      placeRow(topLandscape, w - logoWidth);
      table->setFrame(UI::Rect(tableLeftConstraint_, kBarHeight, w - 2 * tableLeftConstraint_, h - kBarHeight));
    }
  } else {
    // One bar across the top: the logo at the left, the tools at the right.
    logo->setHidden(false);
    // The tools are set against the right edge. With seven buttons at 84 they take 588: on a page
    // 768 wide the first starts at x 174 and is 80 wide, with a gap of 4 to the next, and 164 is
    // left for the logo.
    const double buttonWidth = portrait ? 84 : 96;
    const auto& buttons = topPortrait->subviews();
    const double toolsWidth = buttonWidth * double(buttons.size());
    topPortrait->setFrame(UI::Rect(0, 0, w, kTabletTop));
    for (size_t i = 0; i < buttons.size(); ++i)
      buttons[i]->setFrame(
          UI::Rect(w - 8 - toolsWidth + buttonWidth * double(i) + 2, 10, buttonWidth - 4, kTabletTop - 20));
    logo->setFrame(UI::Rect(0, 0, w - toolsWidth - 16, kTabletTop));
    bottomPortrait->setHidden(true);
    bottomPortrait->setHidden(true);
    table->setFrame(UI::Rect(tableLeftConstraint_, kTabletTop, w - 2 * tableLeftConstraint_, h - kTabletTop));
  }
  // The title takes the logo's new bounds, so this follows the placing of the logo in the branches
  // above.
  for (const auto& title : logo->subviews()) title->setFrame(logo->bounds());
  layoutLoginBar(w);
  // A turn of the screen fills the rows again in its date styles.
  if (laidOutPortrait_ && *laidOutPortrait_ != portrait) reloadTable();
  // Stored after the comparison. It is empty until the first layout, so the first pass does not
  // reload the table.
  laidOutPortrait_ = portrait;
}

// Selects the current project, then starts the sign-in if one is needed. performLogin has to run
// before the test of isLogin_: help bubbles are shown here only when no sign-in is up, and
// otherwise after it has succeeded.
void ProjectViewController::viewDidAppear(bool animated) {
  auto& globals = KivGlobals::sharedGlobals();
  selectCurrentProject();
  globals.trackWithPage("ProjectManager");
  performLogin();
  if (!isLogin_) {
    std::weak_ptr<ProjectViewController> weak = self();
    // Runs a turn later, when the page may be gone or covered or the globals already taken down,
    // so these are tested again inside.
    Dispatch::MainQueue().Async([weak] {
      auto page = weak.lock();
      if (!page || !KivGlobals::exists() || !page->isViewVisible()) return;
      if (auto* help = KivGlobals::sharedGlobals().helpManager())
        help->setHelpVisible(Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
    });
  }
  // An archive opened while the editor was up waited for this page.
  if (!globals.projectToImport.empty()) importProjectFromURL(std::exchange(globals.projectToImport, std::string()));
}

void ProjectViewController::viewWillDisappear(bool animated) {
  keyboardShowObserver_.reset();
  keyboardHideObserver_.reset();
  libraryBuildObserver_.reset();
  // Also told when the window goes at the end, after the globals object.
  if (!KivGlobals::exists()) return;
  if (auto* help = KivGlobals::sharedGlobals().helpManager()) help->setHelpVisible(false);
}

// --- Rows.

int ProjectViewController::rowCount() const {
  // Row 0 is blank, the projects follow from row 1, then comes the create row, and fillers make up
  // the minimum. With 3 projects and a minimum of 5 there would be 7 rows: 0 blank, 1 to 3
  // projects, 4 the create row, 5 and 6 fillers.
  const int minimum = KivGlobals::sharedGlobals().isSmallScreen ? kPhoneMinimumRows : kTabletMinimumRows;
  return std::max(int(Manager()->GetTimelineCount()), minimum) + 2;
}

int ProjectViewController::createRow() const { return int(Manager()->GetTimelineCount()) + 1; }

int ProjectViewController::numberOfRowsInSection(UI::UITableView&, int) { return rowCount(); }

double ProjectViewController::heightForRowAtIndexPath(UI::UITableView&, UI::NSIndexPath) {
  return ProjectCell::rowHeight(phoneLayout_ ? ProjectCell::Layout::Phone : ProjectCell::Layout::Tablet);
}

std::shared_ptr<UI::UITableViewCell> ProjectViewController::cellForRowAtIndexPath(UI::UITableView& table,
                                                                                  UI::NSIndexPath indexPath) {
  // The cast gives null both for no cell and for a cell of another class; in either case one is
  // made here.
  auto cell =
      std::dynamic_pointer_cast<ProjectCell>(table.dequeueReusableCellWithIdentifier(ProjectCell::kReuseIdentifier));
  if (!cell)
    cell = std::make_shared<ProjectCell>(phoneLayout_ ? ProjectCell::Layout::Phone : ProjectCell::Layout::Tablet);
  // A cell from the table may still carry another row's look, such as the whole-row picture, so it
  // is reset before being filled.
  cell->prepareForReuse();
  const int count = Manager()->GetTimelineCount();
  const int row = indexPath.row;
  // The first project's block anchors the tip on what a project row does; with no project
  // there is none to explain.
  cell->projectBackground()->setAccessibilityLabel(row == 1 && count > 0 ? "#project-more" : "");
  if (row >= 1 && row <= count) {
    fillProjectCell(*cell, row - 1);
    // The labels number the projects from 1, like the rows: the project at index 0 is
    // "project-cell-1".
    cell->setAccessibilityLabel(Foundation::Format("project-cell-%ld", long(row)));
    return cell;
  }
  // The blank rows, the fillers and the create row show no project.
  for (const auto& label :
       {cell->projectNameLabel(), cell->createdValue(), cell->modifiedValue(), cell->durationValue(), cell->fpsValue()})
    label->setText("");
  cell->projectBackground()->setHidden(true);
  if (auto notes = cell->notesBackground()) notes->setHidden(true);
  if (auto notes = cell->notesView()) {
    notes->setText("");
    notes->setHidden(true);
  }
  cell->projectIcon()->setImage({});
  // The reset does not clear this label, so a reused cell would otherwise keep the number of the
  // project it showed.
  cell->setAccessibilityLabel("");
  if (row == count + 1) {
    cell->projectIcon()->setImage(BrowserImageNamed("projectPageCreateProjectButton"));
    // The reset sets the picture to fill its frame, which would enlarge and crop the button once
    // the icon takes the whole row. Centred, it keeps its size.
    cell->projectIcon()->setContentMode(UI::ContentMode::Center);
    cell->setPicturesWholeRow(true);
    cell->setAccessibilityLabel("project-create-project");
  }
  return cell;
}

std::string ProjectViewController::dateText(const std::string& stored, bool modified) const {
  // A missing or unreadable date gives an empty text, which fillProjectCell takes as the sign to
  // fall back.
  const auto date = newDateFormatter_.DateFromString(stored);
  if (!date) return {};
  using Style = Foundation::DateFormatter::Style;
  auto& globals = KivGlobals::sharedGlobals();
  const Style dateStyle = globals.isSmallScreen || globals.isPortrait ? Style::Short : Style::Medium;
  // Portrait drops the time of the modified date only. A large screen in landscape shows a medium
  // date with a short time for both dates; in portrait the created date is short with its time,
  // and the modified one is a short date alone.
  const Style timeStyle = modified && globals.isPortrait ? Style::None : Style::Short;
  // Made once per pair of styles: a formatter reads its locale's patterns when made.
  auto& shown = shownFormatters_[{int(dateStyle), int(timeStyle)}];
  // Looking the pair up has already put a null entry into the map; it is filled here on first use.
  if (!shown) {
    shown = std::make_unique<Foundation::DateFormatter>();
    shown->SetDateStyle(dateStyle);
    shown->SetTimeStyle(timeStyle);
  }
  return shown->StringFromDate(*date);
}

void ProjectViewController::fillProjectCell(ProjectCell& cell, int index) {
  auto manager = Manager();
  auto timeline = manager->OpenTimeline(index, 0);
  if (!timeline) return;  // the reset look only
  const std::string name = manager->GetTimelineName(index);
  cell.projectNameLabel()->setText(name);
  if (const Unopened unopened = UnopenedState(timeline); unopened != Unopened::No) {
    // Its name and what is the matter, no length, dates, notes or thumbnail.
    cell.createdValue()->setText(L(unopened == Unopened::Held ? "PROJECT_IN_USE_LABEL" : "PROJECT_DAMAGED_LABEL"));
    for (const auto& label : {cell.modifiedValue(), cell.durationValue(), cell.fpsValue()}) label->setText("");
    if (auto notes = cell.notesView()) notes->setText("");
    // This path also leaves the shown project empty, as the reset made it, so no thumbnail can
    // arrive in the cell later.
    cell.setNotesWritable(false);
    if (auto notes = cell.notesBackground()) notes->setHidden(true);
    cell.projectIcon()->setImage(BrowserImageNamed("projectPageEmptyThumbnail"));
    return;
  }
  cell.createdValue()->setText(dateText(timeline->GetProjectDate(), false));
  std::string modified = dateText(timeline->GetModDate(), true);
  // A project without a readable modification date shows its creation date, in the modified style.
  // With neither, the label is empty and not a phrase with a gap in it.
  if (modified.empty()) modified = dateText(timeline->GetProjectDate(), true);
  cell.modifiedValue()->setText(modified.empty() ? std::string()
                                                 : Foundation::FormatLocalised(L("LAST_MODIFIED_FMT"), modified));
  const TimelineModel::Timecode timecode = timeline->GetTimecode();
  cell.durationValue()->setText(TimelineModel::Time::ToTimecodeString(timeline->GetDuration(), timecode, true));
  cell.fpsValue()->setText(Foundation::FormatLocalised(L("FPS"), int(TimelineModel::Time::GetFrameRate(timecode))));
  if (auto notes = cell.notesView()) {
    const std::string text = timeline->GetNotes();
    notes->setText(text.empty() ? L("TAPNOTES") : text);
    notes->setDelegate(self());
    // Reused cells keep their accessory view, so it is made only when the notes have none.
    if (KivGlobals::sharedGlobals().isSmallScreen && !notes->inputAccessoryView())
      notes->setInputAccessoryView(Shell::UIDoneAccessoryView::createAccessoryViewForFirstResponder(notes));
    // The invitation text is set but hidden; ProjectCell::setSelected shows it once the row is
    // selected.
    notes->setHidden(text.empty());
  }
  // Must be set before the thumbnail is asked for, because the answer is put only into cells that
  // carry this name.
  cell.setShownProject(name);
  // The stored icon is used only if it has a size, can be read and decodes. Failing any of these,
  // the row falls through to the empty picture and a new thumbnail is requested.
  if (timeline->GetIconSize() > 0) {
    const std::vector<uint8_t> icon = timeline->GetIcon();
    if (!icon.empty()) {
      if (auto decoded = Graphics::DecodeImage(icon)) {
        cell.projectIcon()->setImage(decoded.image);
        return;
      }
    }
  }
  // The empty picture until the thumbnail is made.
  cell.projectIcon()->setImage(BrowserImageNamed("projectPageEmptyThumbnail"));
  requestThumbnail(std::static_pointer_cast<ProjectCell>(cell.sharedView()), index, name);
}

void ProjectViewController::requestThumbnail(const std::shared_ptr<ProjectCell>& cell, int index,
                                             const std::string& name) {
  const auto& service = KivGlobals::sharedGlobals().piconWaveformManager();
  // One request per project: a row shown again while its thumbnail is being made waits for it.
  if (!service || !iconsRequested_.insert(name).second) return;
  auto timeline = Manager()->OpenTimeline(index, 1);
  if (!timeline) {
    // Without this the name would stay marked as requested, and the project's thumbnail would not
    // be asked for again on this page.
    iconsRequested_.erase(name);
    return;
  }
  ++thumbnailRequests_;
  std::weak_ptr<ProjectViewController> weakPage = self();
  std::weak_ptr<ProjectCell> weakCell = cell;
  // The closure holds the timeline strongly, since it writes the icon into it, but the page and
  // the cell only weakly, since either may go while the picture is being made.
  service->requestPiconForTimeline(timeline, [weakPage, weakCell, timeline, name](int32_t, const UI::UIImage& image) {
    auto page = weakPage.lock();
    // Cleared even when no picture came, so that showing the row again can make another attempt.
    if (page) page->iconsRequested_.erase(name);
    if (!image) return;
    const std::vector<uint8_t> jpeg = Graphics::EncodeJPEG(image, kJPEGQuality);
    if (jpeg.empty()) return;
    timeline->SetIcon(int32_t(jpeg.size()), jpeg.data());
    // Views are changed on the main queue. The icon is read back from the project and not taken
    // from the image at hand, so the row shows what was stored and nothing if the storing did not
    // take.
    Dispatch::MainQueue().Async([weakPage, weakCell, timeline, name] {
      if (timeline->GetIconSize() <= 0) return;
      const std::vector<uint8_t> stored = timeline->GetIcon();
      const auto decoded = stored.empty() ? Graphics::DecodedImage{} : Graphics::DecodeImage(stored);
      if (!decoded) return;
      // Only into a cell that still shows that project: the asking cell may show another one by
      // now, and the project's row may have been given another cell.
      std::vector<std::shared_ptr<ProjectCell>> cells;
      // The asking cell may also be among the visible ones and be listed twice; setting the same
      // picture again changes nothing.
      if (auto cell = weakCell.lock()) cells.push_back(cell);
      if (auto page = weakPage.lock(); page && page->tableView())
        for (const auto& visible : page->tableView()->visibleCells())
          if (auto cell = std::dynamic_pointer_cast<ProjectCell>(visible)) cells.push_back(cell);
      for (const auto& cell : cells)
        if (cell->shownProject() == name) cell->projectIcon()->setImage(decoded.image);
    });
  });
}

void ProjectViewController::willDisplayCell(UI::UITableView&, UI::UITableViewCell& cell, UI::NSIndexPath) {
  cell.setBackgroundColor(UI::Color::Clear());
}

void ProjectViewController::didSelectRowAtIndexPath(UI::UITableView&, UI::NSIndexPath indexPath) {
  const int count = Manager()->GetTimelineCount();
  // The table's own selection is switched off in loadView. Should a selection still arrive here,
  // it opens a project only if that project is already the selected one.
  if (indexPath.row >= 1 && indexPath.row <= count && indexPath.row == selectedTimelineIndex_ + 1) editCurrentProject();
}

void ProjectViewController::reloadTable() {
  if (auto table = tableView()) table->reloadData();
}

// --- Selection and opening.

void ProjectViewController::selectProjectAtTimelineIndex(int index, bool doScroll) {
  // The one place where the selection changes: it ends writing, moves the table's highlight,
  // switches the tools that need a project and stores the index. -1 clears the selection.
  auto table = tableView();
  if (!table) return;
  // Notes being written belong to the project selected so far: they are stored first.
  if (isViewLoaded()) view()->endEditing(true);
  if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, true);
  // The middle is the laid-out table's: the page may not have been laid out yet when it appears.
  if (doScroll && index != -1 && isViewLoaded()) view()->layoutIfNeeded();
  if (index != -1) {
    table->selectRowAtIndexPath(UI::NSIndexPath::forRow(index + 1, 0), true,
                                doScroll ? UI::UITableViewScrollPosition::Middle : UI::UITableViewScrollPosition::None);
  }
  for (int set = 0; set < 2; ++set)
    for (Tool tool : {RenameTool, DuplicateTool, ExportTool, DeleteTool})
      if (auto button = toolButton(set, tool)) button->setEnabled(index != -1);
  // Changed last on purpose: ending the editing above runs textViewDidEndEditing, which stores the
  // text into the project at this index. Set earlier, it would put the notes into the newly
  // selected project.
  selectedTimelineIndex_ = index;
}

void ProjectViewController::selectCurrentProject() {
  selectProjectAtTimelineIndex(Manager()->GetTimelineIndex(KivGlobals::sharedGlobals().timeline()), true);
}

void ProjectViewController::editCurrentProject() {
  auto table = tableView();
  if (!table || selectedTimelineIndex_ == -1) return;
  const UI::Rect row = table->rectForRowAtIndexPath(UI::NSIndexPath::forRow(selectedTimelineIndex_ + 1, 0));
  // Both points are in the table's coordinates, so the indicator lies on the project's row
  // wherever the table is scrolled.
  activityIndicator_->setCenter(UI::Point{row.MidX(), row.MidY()});
  table->bringSubviewToFront(activityIndicator_);
  activityIndicator_->startAnimating();
  std::weak_ptr<ProjectViewController> weak = self();
  // Opening runs on the main loop and holds up drawing. The delay gives the indicator a chance to
  // appear first.
  Dispatch::RunLoop::Main().PerformAfterDelay(kOpenDelay, [weak] {
    if (auto page = weak.lock()) page->doEdit();
  });
}

void ProjectViewController::doEdit() {
  // Checked again because the sign-in or the selection may have changed during the delay. The page
  // must also listen again, as openRow leaves it deaf while an opening is on its way.
  if (!isValidLogin() || selectedTimelineIndex_ == -1) {
    activityIndicator_->stopAnimating();
    ignoreEvents_ = false;
    return;
  }
  auto& globals = KivGlobals::sharedGlobals();
  globals.trackWithPage("Project", "editProject");
  auto manager = Manager();
  auto timeline = manager->OpenTimeline(selectedTimelineIndex_, 2);
  // A file that is no project (or a damaged one) is told, and the page stays.
  const auto concrete = std::dynamic_pointer_cast<TimelineModel::Timeline>(timeline);
  // An empty text means the project opened. No timeline at all gives "-", so that it counts as a
  // failure too, and UnopenedState then leads to the general message.
  const std::string why = !timeline ? std::string("-") : concrete ? concrete->GetOpenError() : std::string();
  if (!why.empty()) {
    activityIndicator_->stopAnimating();
    // The page stays and answers again: the double tap that opened it set it deaf.
    ignoreEvents_ = false;
    const std::string name = manager->GetTimelineName(selectedTimelineIndex_);
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the project %@ could not be opened: %@", name, why);
    // The database's own words are for the log; the user is told what the matter is.
    const Unopened unopened = UnopenedState(timeline);
    const std::string message =
        unopened == Unopened::Damaged ? Foundation::FormatLocalised(L("PROJECT_DAMAGED"), name)
        : unopened == Unopened::Held  ? Foundation::FormatLocalised(L("PROJECT_IN_USE"), name)
                                      : Foundation::FormatLocalised(L("PROJECT_OPEN_FAILED"), name, why);
    showAlert(kAlertPlain, L("ERROR"), message, L("OK"));
    return;
  }
  // From here the indicator and the deaf state are left as they are, because the editor takes the
  // page's place.
  globals.setTimeline(timeline);
  globals.switchToEditor();
}

// --- Project actions.

void ProjectViewController::makeTemporaryTimelineCurrent() {
  // Puts an empty temporary project in the place of the current one, so the globals no longer hold
  // the project that is about to be renamed or deleted.
  KivGlobals::sharedGlobals().setTimeline(
      Manager()->CreateTemporaryTimeline(TimelineModel::Timecode(timecodeDefault())));
}

void ProjectViewController::pressedAdd() {
  if (!isValidLogin()) return;
  auto manager = Manager();
  const std::string base = L("MY PROJECT");
  std::string name = base;
  // Finds the first free name: if the base name and the base name with 1 are taken, the form
  // proposes the one with 2.
  for (int number = 1; manager->HasTimeline(name); ++number) name = Foundation::Format("%@ %d", base, number);
  // The identifier comes back with the answer and decides there what is done with the name.
  NamingController::presentWithDelegate(self(), L("CREATE NEW PROJECT"), "new", name);
}

void ProjectViewController::performNewProject(const std::string& name) {
  // Asked again, because the naming form was up since pressedAdd tested it and the sign-in may
  // have ended meanwhile.
  if (!isValidLogin()) return;
  // The length is counted in bytes, so a name with letters outside ASCII reaches the limit with
  // fewer characters.
  if (IsTooLongForAProject(name)) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the new project's name is too long (%d bytes)",
           int(name.size()));
    showAlert(kAlertPlain, L("ERROR"), TooLongMessage(), L("OK"));
    return;
  }
  auto& globals = KivGlobals::sharedGlobals();
  globals.trackWithPage("Project", "newProject");
  auto timeline = Manager()->CreateTimeline(name, TimelineModel::Timecode(timecodeDefault()));
  if (!timeline) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the new project %@ could not be made", name);
    showAlert(kAlertPlain, L("ERROR"), WithWriteCause(L("PROJECT_CREATE_FAILED")), L("OK"));
    return;
  }
  globals.setTimeline(timeline);
  globals.switchToEditor();
}

void ProjectViewController::pressedRename() {
  if (!isValidLogin() || selectedTimelineIndex_ == -1) return;
  makeTemporaryTimelineCurrent();
  NamingController::presentWithDelegate(self(), L("RENAME PROJECT"), "rename",
                                        Manager()->GetTimelineName(selectedTimelineIndex_));
}

void ProjectViewController::renameSelectedProject(const std::string& name) {
  auto manager = Manager();
  // An unchanged or taken name leaves the project as it is.
  if (selectedTimelineIndex_ == -1 || manager->HasTimeline(name)) return;
  if (IsTooLongForAProject(name)) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the new name is too long (%d bytes)", int(name.size()));
    showAlert(kAlertPlain, L("ERROR"), TooLongMessage(), L("OK"));
    return;
  }
  KivGlobals::sharedGlobals().trackWithPage("Project", "renameProject");
  // Read before the renaming, so the project can still be found under it if the renaming fails.
  const std::string oldName = manager->GetTimelineName(selectedTimelineIndex_);
  auto timeline = manager->OpenTimeline(selectedTimelineIndex_, 0);
  // Zero is success. No timeline or any other result leaves the old name in force, and the
  // selection below goes back to it.
  const bool renamed = timeline && manager->RenameTimeline(timeline, name) == 0;
  reloadTable();
  // The list is in name order: the renamed project may have moved.
  selectProjectAtTimelineIndex(manager->GetTimelineIndexForName(renamed ? name : oldName), true);
}

void ProjectViewController::pressedDuplicate() {
  if (!isValidLogin() || selectedTimelineIndex_ == -1) return;
  previousSelectedIndex_ = selectedTimelineIndex_;
  auto manager = Manager();
  auto timeline = manager->OpenTimeline(selectedTimelineIndex_, 0);
  // The result is the copy's index in the list, negative when no copy was made.
  const int copy = timeline ? manager->DuplicateTimeline(timeline) : -1;
  if (copy < 0) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the project could not be duplicated");
    showAlert(kAlertPlain, L("ERROR"), WithWriteCause(L("PROJECT_DUPLICATE_FAILED")), L("OK"));
    return;
  }
  // The table must know the new row before it can be selected.
  reloadTable();
  selectProjectAtTimelineIndex(copy, true);
  // The overlay answers for this copy, whatever is selected when it closes (an archive handed
  // in meanwhile is selected when it comes in).
  copyBeingNamed_ = manager->OpenTimeline(copy, 0);
  // Kept as a name and not as an index: the list is in name order, so the copy or a rename can
  // shift the original's place.
  copySourceName_ = timeline->GetName();
  makeTemporaryTimelineCurrent();
  // The copy already exists while its name is being asked for. Completing leads to
  // keepCopyBeingNamed, cancelling to discardCopyBeingNamed.
  NamingController::presentWithDelegate(self(), L("DUPLICATE_PROJECT"), "duplicate", manager->GetTimelineName(copy));
}

void ProjectViewController::keepCopyBeingNamed(const std::string& name) {
  // Taking the pointer out clears it, so a second answer finds nothing to act on.
  auto copy = std::exchange(copyBeingNamed_, nullptr);
  if (!copy) return;
  auto manager = Manager();
  // A taken or unchanged name keeps the copy under the name it was given.
  if (name != copy->GetName() && !manager->HasTimeline(name))
    KivGlobals::sharedGlobals().trackWithPage("Project", "renameProject");
  // Called whatever the name is, since this is what turns the copy into a kept project. The index
  // it returns may differ from the earlier one, as a new name can move the copy in the list.
  const int kept = manager->KeepDuplicate(copy, name);
  reloadTable();
  if (kept < 0) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the copy could not be kept as %@", name);
    // The copy is not there to select, so the selection returns to the project it was made from.
    selectProjectAtTimelineIndex(manager->GetTimelineIndexForName(copySourceName_), true);
    showAlert(kAlertPlain, L("ERROR"), WithWriteCause(L("PROJECT_DUPLICATE_FAILED")), L("OK"));
    return;
  }
  selectProjectAtTimelineIndex(kept, true);
  // A name too long to be a project's leaves the copy under the name it was given, as the user is told.
  if (IsTooLongForAProject(name))
    showAlert(kAlertPlain, L("ERROR"),
              Foundation::FormatLocalised(L("COPY_NAME_TOO_LONG"), TimelineModel::LongestProjectName(),
                                          manager->GetTimelineName(kept)),
              L("OK"));
}

// Undoes the duplicate after a cancel. The temporary project is made current before the copy is
// deleted, and the list is reloaded before the original is looked up by name.
void ProjectViewController::discardCopyBeingNamed() {
  auto copy = std::exchange(copyBeingNamed_, nullptr);
  if (!copy || !isValidLogin()) return;
  makeTemporaryTimelineCurrent();
  KivGlobals::sharedGlobals().trackWithPage("Project", "deleteProject");
  auto manager = Manager();
  manager->DeleteTimeline(copy);
  reloadTable();
  // The project that was copied, where the list has it now.
  selectProjectAtTimelineIndex(manager->GetTimelineIndexForName(copySourceName_), true);
}

void ProjectViewController::pressedDelete() {
  if (!isValidLogin() || selectedTimelineIndex_ == -1) return;
  // Only asks. Deleting happens in clickedButtonAtIndex, where button 0 is the "NO" given as the
  // cancel button and button 1 is "YES".
  showAlert(kAlertDelete, L("DELETE TITLE"), L("DELETE DESCRIPTION"), L("NO"), {L("YES")});
  // Ends any writing, which stores the notes, even if the answer turns out to be no.
  view()->endEditing(true);
}

void ProjectViewController::deleteCurrentProject() {
  // Tested again, as the alert was up since the button was pressed.
  if (!isValidLogin() || selectedTimelineIndex_ == -1) return;
  makeTemporaryTimelineCurrent();
  KivGlobals::sharedGlobals().trackWithPage("Project", "deleteProject");
  auto manager = Manager();
  if (auto timeline = manager->OpenTimeline(selectedTimelineIndex_, 0)) manager->DeleteTimeline(timeline);
  reloadTable();
  // The stored index now points at another project or past the end of the list. Clearing it also
  // disables the tools that need a project.
  selectProjectAtTimelineIndex(-1, false);
}

void ProjectViewController::pressedExport(const std::shared_ptr<UI::UIView>& button) {
  if (!isValidLogin() || selectedTimelineIndex_ == -1) return;
  auto manager = Manager();
  auto timeline = manager->OpenTimeline(selectedTimelineIndex_, 0);
  if (!timeline) return;
  // Tested before the project is opened for the export and made current, so an empty one leaves
  // the current project unchanged.
  if (timeline->GetDuration().value == 0) {
    showAlert(kAlertPlain, L("CANTSHARE"), L("EMPTYSTORY"), L("OK"));
    return;
  }
  auto editing = manager->OpenTimeline(selectedTimelineIndex_, 2);
  if (!editing) return;
  KivGlobals::sharedGlobals().setTimeline(editing);
  // A call without a button is anchored at the first set's share button.
  auto anchor = button ? button : std::static_pointer_cast<UI::UIView>(toolButton(0, ExportTool));
  // The frame is in the coordinates of the button's parent, so the parent has to go with it.
  Shell::PresentExportChooser(anchor->frame(), anchor->superview(), Shell::ExportProcessShareMovie, {});
}

void ProjectViewController::pressedImport() {
  if (!isValidLogin()) return;
  auto button = toolButton(0, ImportTool);
  // The page is the delegate here, so that exportImportCompleteWithError can reload the list and
  // select what came in; the share call above passes none.
  Shell::PresentExportChooser(button->frame(), button->superview(), Shell::ExportProcessImportProject, self());
}

void ProjectViewController::pressedHelpSettings() {
  // The popover has to point at a button that is on screen: the second set's on a phone in
  // landscape, the first set's otherwise.
  auto button = toolButton(phoneLayout_ && !KivGlobals::sharedGlobals().isPortrait ? 1 : 0, HelpSettingsTool);
  const UI::Rect rect = button->convertRectToView(button->bounds(), view().get());
  std::weak_ptr<ProjectViewController> weak = self();
  SettingsController::presentSettingsControllerFromRect(rect, view(), [weak] {
    auto page = weak.lock();
    if (!page) return;
    // Read when the settings report back, as the user may have just changed it; the settings
    // buttons of both sets then show it as their selected state.
    const bool help = Foundation::UserDefaults::Standard().GetBool("showPopupHelp");
    for (int set = 0; set < 2; ++set)
      if (auto settings = page->toolButton(set, HelpSettingsTool)) settings->setSelected(help);
  });
}

void ProjectViewController::importProjectFromURL(const std::string& url) {
  Shell::ExportProcessRun run;
  run.providerName = "AirDrop";
  run.processType = Shell::ExportProcessImportProject;
  // The outcome arrives in exportImportCompleteWithError, the same way as for an import started
  // with the toolbar button.
  run.delegate = self();
  run.importURL = url;
  auto page = Shell::MakeExportProcessPage(run);
  if (!page) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "project archive %@ not imported: no import screen", url);
    return;
  }
  KivStyle::presentOverlayViewController(page, true);
}

// --- Naming, export and import, alerts.

void ProjectViewController::namingControllerDidCompleteWithName(const std::string& name,
                                                                const std::string& identifier) {
  // The identifiers are those given to presentWithDelegate; an unknown one does nothing.
  if (identifier == "new") {
    performNewProject(name);
  } else if (identifier == "rename") {
    renameSelectedProject(name);
  } else if (identifier == "duplicate") {
    keepCopyBeingNamed(name);
  }
}

void ProjectViewController::namingControllerDidCancelWithIdentifier(const std::string& identifier) {
  // Only the duplicate has something to undo. For a new project or a rename nothing is written
  // until the form is completed.
  if (identifier == "duplicate") discardCopyBeingNamed();
}

void ProjectViewController::exportImportCompleteWithError(
    const Shell::ExportErrorRef& error, const std::optional<std::vector<std::string>>& importedItems) {
  // Sign-in and import report to the same delegate, and this flag tells them apart. It is cleared
  // first, so a later import result is not mistaken for a sign-in.
  if (isLogin_) {
    isLogin_ = false;
    auto& globals = KivGlobals::sharedGlobals();
    if (!error && globals.loginProvider && globals.loginProvider->isAuthenticated()) {
      if (auto* help = globals.helpManager())
        help->setHelpVisible(Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
      // The stored address is emptied before it is opened, so it is opened only once.
      if (!globals.delayedOpenURL.empty()) globals.performOpenIn(std::exchange(globals.delayedOpenURL, std::string()));
    } else {
      // Dismissing this alert starts the sign-in again, by way of its tag in clickedButtonAtIndex,
      // so the page cannot be used until one succeeds.
      showAlert(kAlertLogin, L("LOGIN_ERROR_TITLE"), L("LOGIN_REQUIRED_MSG"), L("Ok"));
    }
    return;
  }
  if (!importedItems || importedItems->empty()) return;  // the page has told any error
  reloadTable();
  // Only the first of several imported projects is selected, after the reload has given it a row.
  selectProjectAtTimelineIndex(Manager()->GetTimelineIndexForName(importedItems->front()), true);
}

void ProjectViewController::exportImportCancelled() {
  if (isLogin_) {
    isLogin_ = false;
    showAlert(kAlertLogin, L("LOGIN_REQUIRED_TITLE"), L("LOGIN_REQUIRED_MSG"), L("Ok"));
    return;
  }
  KivGlobals::sharedGlobals().loginProvider.reset();
}

void ProjectViewController::showAlert(int tag, const std::string& title, const std::string& message,
                                      const std::string& cancel, const std::vector<std::string>& others) {
  // The cancel button is index 0 and the others follow from 1 in the order given; the tag tells
  // clickedButtonAtIndex which question was answered.
  auto alert = std::make_shared<UI::UIAlertView>(title, message, self(), cancel);
  for (const auto& other : others) alert->addButtonWithTitle(other);
  alert->setTag(tag);
  alert_ = alert;
  alert->show();
}

void ProjectViewController::clickedButtonAtIndex(UI::UIAlertView& alert, int index) {
  if (alert.tag() == kAlertDelete && index == 1) deleteCurrentProject();
  if (alert.tag() == kAlertLogin) {
    // A turn later: the alert is down before the sign-in page comes up.
    std::weak_ptr<ProjectViewController> weak = self();
    Dispatch::MainQueue().Async([weak] {
      if (auto page = weak.lock()) page->performLogin();
    });
  }
}

// --- Gestures.

std::optional<int> ProjectViewController::gestureRow(UI::UIGestureRecognizer& recognizer,
                                                     UI::UIGestureRecognizerState state) {
  // The common gate for the gestures: it lets through one state of the recogniser, and only while
  // the page listens and the sign-in holds. A point outside the rows gives none as well, so the
  // handlers only deal with a real row.
  if (recognizer.state() != state || ignoreEvents_ || !isValidLogin()) return std::nullopt;
  auto table = tableView();
  if (!table) return std::nullopt;
  const auto path = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
  if (!path) return std::nullopt;
  return path->row;
}

void ProjectViewController::openRow(int row, bool createRowAdds) {
  // Further gestures are ignored from here. When a project is opened the flag stays set, and
  // doEdit clears it if the opening fails; the other paths clear it before returning.
  ignoreEvents_ = true;
  const int count = Manager()->GetTimelineCount();
  if (row >= 1 && row <= count) {
    selectProjectAtTimelineIndex(row - 1, false);
    editCurrentProject();
    return;  // the editor replaces the page
  }
  // A double tap on the create row makes a project, but a two-finger tap passes false and does
  // nothing there.
  if (createRowAdds && row == count + 1) pressedAdd();
  ignoreEvents_ = false;
}

void ProjectViewController::handleOneFingerTap(UI::UIGestureRecognizer& recognizer) {
  const auto row = gestureRow(recognizer, UI::UIGestureRecognizerState::Ended);
  if (!row) return;
  const int count = Manager()->GetTimelineCount();
  if (*row >= 1 && *row <= count && selectedTimelineIndex_ != -1 && *row == selectedTimelineIndex_ + 1) {
    // A tap on the selected row's notes writes them; anywhere else on that row opens it.
    auto table = tableView();
    auto cell = std::dynamic_pointer_cast<ProjectCell>(table->cellForRowAtIndexPath(UI::NSIndexPath::forRow(*row, 0)));
    auto notes = cell ? cell->notesView() : nullptr;
    // ProjectNotesView lets touches pass through to the row, so the notes never start editing by
    // themselves. The tap's place is therefore tested here, in the notes' own coordinates, and
    // writing is begun by hand.
    if (notes && !notes->isHidden() && notes->isUserInteractionEnabled() &&
        notes->pointInside(recognizer.locationInView(notes.get()), nullptr)) {
      notes->becomeFirstResponder();
      return;
    }
  }
  // A tap anywhere else ends the writing, which stores the notes before the selection can change
  // or the project opens.
  view()->endEditing(true);
  if (*row >= 1 && *row <= count) {
    // With index 2 selected, a tap on row 3 opens that project, while a tap on row 4 only selects
    // index 3.
    if (selectedTimelineIndex_ != -1 && *row == selectedTimelineIndex_ + 1) {
      editCurrentProject();
    } else {
      selectProjectAtTimelineIndex(*row - 1, false);
    }
  } else if (*row == count + 1) {
    pressedAdd();
  }
}

void ProjectViewController::handleDoubleTap(UI::UIGestureRecognizer& recognizer) {
  if (const auto row = gestureRow(recognizer, UI::UIGestureRecognizerState::Ended)) openRow(*row, true);
}

void ProjectViewController::handleTwoFingerTap(UI::UIGestureRecognizer& recognizer) {
  if (const auto row = gestureRow(recognizer, UI::UIGestureRecognizerState::Ended)) openRow(*row, false);
}

void ProjectViewController::handleLongPress(UI::UIGestureRecognizer& recognizer) {
  // Acts as soon as the press is recognised, with the finger still down; the taps act when they
  // end.
  const auto row = gestureRow(recognizer, UI::UIGestureRecognizerState::Began);
  if (!row) return;
  // Set while the press is handled, so other gestures are ignored until the rename form has been
  // asked for.
  ignoreEvents_ = true;
  if (*row >= 1 && *row <= int(Manager()->GetTimelineCount())) {
    selectProjectAtTimelineIndex(*row - 1, false);
    pressedRename();
  }
  ignoreEvents_ = false;
}

// --- Notes.

bool ProjectViewController::textViewShouldBeginEditing(UI::UITextView& textView) {
  // A project whose file does not open cannot store notes: they are not written at all.
  if (selectedTimelineIndex_ != -1 && UnopenedState(Manager()->OpenTimeline(selectedTimelineIndex_, 0)) != Unopened::No)
    return false;
  // The invitation is not a note, so it is taken out before writing starts; textViewDidEndEditing
  // puts it back if nothing is typed.
  if (textView.text() == L("TAPNOTES")) textView.setText("");
  return true;
}

void ProjectViewController::textViewDidEndEditing(UI::UITextView& textView) {
  const std::string text = textView.text();
  if (text.empty()) {
    // The stored notes stay as they were.
    textView.setText(L("TAPNOTES"));
    return;
  }
  // The text goes to the project selected at this moment, which is why
  // selectProjectAtTimelineIndex ends the editing before it changes the index.
  if (selectedTimelineIndex_ == -1) return;
  auto timeline = Manager()->OpenTimeline(selectedTimelineIndex_, 0);
  if (!timeline) return;
  if (const Unopened unopened = UnopenedState(timeline); unopened != Unopened::No) {
    // Nothing is written to a file that does not open: the field is emptied again, and told.
    textView.setText("");
    const std::string why = Foundation::FormatLocalised(
        L(unopened == Unopened::Held ? "PROJECT_IN_USE" : "PROJECT_DAMAGED"), timeline->GetName());
    showAlert(kAlertPlain, L("ERROR"), L("NOTES_NOT_SAVED") + " " + why, L("OK"));
    return;
  }
  if (timeline->SetNotes(text)) return;
  // Not stored: the field shows what is, and the user is told.
  const std::string stored = timeline->GetNotes();
  textView.setText(stored.empty() ? L("TAPNOTES") : stored);
  PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: the notes of %@ could not be stored", timeline->GetName());
  // The message adds a cause when one can be found, first in the projects' folder and then in the
  // project's own file.
  showAlert(kAlertPlain, L("ERROR"), WithProjectWriteCause(L("NOTES_NOT_SAVED"), *timeline), L("OK"));
}

// --- Keyboard.

void ProjectViewController::keyboardWillShow(const UI::Rect& keyboardEndFrame) {
  // Forget any earlier scroll first, so that if this keyboard covers nothing, hiding it moves
  // nothing back.
  KeyboardScroll() = 0;
  auto table = tableView();
  // A keyboard without an area (the desktop's real keys) covers nothing.
  if (!table || selectedTimelineIndex_ == -1 || keyboardEndFrame.size.height <= 0 || keyboardEndFrame.size.width <= 0)
    return;
  const bool portrait = KivGlobals::sharedGlobals().isPortrait;
  const double extent = portrait ? keyboardEndFrame.size.height : keyboardEndFrame.size.width;
  // The row numbered like the selected index: the one just above the selected project's row.
  const UI::Rect frame = table->rectForRowAtIndexPath(UI::NSIndexPath::forRow(selectedTimelineIndex_, 0));
  const double top = table->contentInset().top;
  // With an inset of -64, an offset of 64 and a row at 600 that is 120 high, this gives 600 + 64 -
  // 0 + 120 = 784. In a view 1024 high under a keyboard of 264 the visible part ends at 760, so
  // the table scrolls by 24.
  const double bottom = frame.origin.y - top - (table->contentOffset().y + top) + frame.size.height;
  const UI::Rect viewFrame = view()->frame();
  const double visibleBottom = viewFrame.origin.y + viewFrame.size.height - extent;
  if (bottom > visibleBottom) {
    // The amount is kept, so that keyboardWillBeHidden can take back exactly what was added here.
    KeyboardScroll() = bottom - visibleBottom;
    UI::Point offset = table->contentOffset();
    offset.y += KeyboardScroll();
    table->setContentOffset(offset, true);
  }
}

void ProjectViewController::keyboardWillBeHidden() {
  // Nothing was scrolled for this keyboard, so the place the user scrolled to is left alone.
  if (KeyboardScroll() <= 0) return;
  if (auto table = tableView()) {
    UI::Point offset = table->contentOffset();
    offset.y -= KeyboardScroll();
    table->setContentOffset(offset, true);
  }
  // Cleared after use, so a second hide note does not move the table again.
  KeyboardScroll() = 0;
}

}  // namespace Projects
