// The project browser's portal login: the gate every action passes, the sign-in through the export
// process page, the switch to the signed-in user's folder and the login bar with its "Log Out".
#include <utility>

#include "App/Export/Archive/ArchiveFiles.h"
#include "App/Projects/Browser/ProjectViewController.h"
#include "App/Shell/ExportError.h"
#include "App/Shell/ExportProcessType.h"
#include "App/Shell/FirstTimeProgressController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/ShellViews.h"
#include "App/Shell/WebProviderTable.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/WebEngine/WebEngine/WEError.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEUser.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Projects {

using Shell::KivGlobals;

namespace {

// Gates the browser's actions behind a portal sign-in and keeps the user folder in step with who
// is signed in. isValidLogin either lets an action through or starts performLogin, which puts up
// the export process page with this controller as its delegate. A sign-in comes back through
// exportImportLogin, which swaps the timeline, the folder and the table; pressedLogout does the
// reverse into an empty folder and then runs the gate again. The methods share KivGlobals'
// loginProvider, the isLogin_ flag and the library-build flags.
std::string L(std::string_view key) { return Foundation::LocalizedString(key); }

// Exact, case-sensitive match. The two login callbacks use it to ignore providers that are not
// portals, so signing in to one of those leaves the user folder alone.
bool IsPortal(const std::string& name) { return name == "Brannoway" || name == "Tovelund"; }

// A provider alone is not enough: performLogin stores one before the user has authenticated.
bool SignedIn(const KivGlobals& globals) { return globals.loginProvider && globals.loginProvider->isAuthenticated(); }

}  // namespace

// Joins both parts with a dash: provider "Portal" and id "42" give "Portal-42", which then goes
// through SafeFileName. The result is "" if either part is missing, and exportImportLogin relies
// on that to refuse the sign-in.
std::string ProjectViewController::userFolderFor(const std::string& providerName, const std::string& userId) {
  // Keyed on the account's stable id, never on a display name two accounts may share.
  if (providerName.empty() || userId.empty()) return {};
  return Archive::SafeFileName(providerName + "-" + userId, "");
}

std::string ProjectViewController::userFolderForProvider(const WebEngine::WEProvider& provider) {
  const auto user = provider.currentUser();
  // A provider without a current user gives the same "" as an account without an id.
  return user ? userFolderFor(provider.providerName(), user->userId) : std::string();
}

// Returns true outside the portal edition or when signed in. On false the caller must drop its
// action: the sign-in is started, but the action is not remembered or resumed afterwards.
bool ProjectViewController::isValidLogin() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.operations().isBrannoway() || SignedIn(globals)) return true;
  performLogin();
  return false;
}

// Can be called repeatedly: it does nothing while isLogin_ is set, only refreshes the bar when
// already signed in, and otherwise waits for the library or opens the page. On a first start with
// 0 assets it registers the observer and returns; rebuildComplete then calls it again and it
// passes, even if the count is still 0.
void ProjectViewController::performLogin() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.operations().isBrannoway() || isLogin_) return;
  if (SignedIn(globals)) {
    updateLoginViews(globals.loginProvider);
    return;
  }
  // A first start waits for the library to be built; once it was, the sign-in no longer waits
  // (a user may well have no media at all).
  if (!libraryBuildSeen_ &&
      (globals.hasStartedRebuild || LibraryModel::GetAssetLibrary()->GetAssetCount(LibraryModel::atUndefined) == 0)) {
    // Registers once, however many gated actions arrive during the wait.
    if (!libraryBuildObserver_) {
      std::weak_ptr<ProjectViewController> weak = self();
      libraryBuildObserver_ = Foundation::NotificationCenter::Default().AddScopedObserver(
          Shell::kLibraryBuildCompleteNotification, nullptr, [weak](const Foundation::Notification&) {
            if (auto page = weak.lock()) page->rebuildComplete();
          });
    }
    return;
  }
  std::string name =
      Foundation::UserDefaults::Standard().GetString(Shell::kLoginProviderNameKey);
  if (name.empty()) name = "Brannoway";
  WebEngine::WEErrorRef error;
  auto provider = WebEngine::WEProvider::initWithProviderName(
      name, Shell::AppDictionaryForProvider(name, UI::Rect(), view()), &error);
  // Stored before the check below, so the failure branch has to clear it again.
  globals.loginProvider = provider;
  if (error || !provider || !provider->isInitialized()) {
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: no sign-in provider %@ could be made", name);
    globals.loginProvider.reset();
    // A failure without an error object is reported as "not initialized", so the user still gets a
    // message.
    Shell::PresentExportError(
        Shell::ExportErrorFromNet(error ? error : WebEngine::WEError::errorWithCode(WebEngine::WEErrorNotInitialized)));
    return;
  }
  if (auto* help = globals.helpManager()) help->setHelpVisible(false);
  Shell::ExportProcessRun run;
  run.providerName = name;
  run.webProvider = provider;
  run.processType = Shell::ExportProcessLogin;
  run.delegate = self();
  run.showLoginSwitch = true;
  auto page = Shell::MakeExportProcessPage(run);
  if (!page) return;
  // Set only once a page exists. If it were set earlier, a failed page creation would leave the
  // guard at the top blocking later attempts.
  isLogin_ = true;
  Shell::KivStyle::presentOverlayViewController(page, true);
}

// The observer is dropped because one build notification is enough. The flag must be set before
// performLogin runs, or an empty library would send it back to waiting.
void ProjectViewController::rebuildComplete() {
  libraryBuildObserver_.reset();
  libraryBuildSeen_ = true;
  performLogin();
}

// The order matters: the library is closed before the folder changes and opened after it, with the
// timeline manager refreshed in between. Both callers first make a temporary timeline current, so
// no project of the old folder stays current across the switch.
void ProjectViewController::switchUserFolder(const std::string& folder) {
  auto library = LibraryModel::GetAssetLibrary();
  library->CloseLibrary();
  if (!PI_Paths_SetUserFolder(folder)) PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: user folder refused");
  TimelineModel::GetTimelineManager()->Refresh();
  library->OpenLibrary(false);
}

void ProjectViewController::exportImportLogin(const std::shared_ptr<WebEngine::WEProvider>& provider) {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.operations().isBrannoway() || !provider || !IsPortal(provider->providerName())) return;
  const std::string folder = userFolderForProvider(*provider);
  if (folder.empty()) {
    // No stable key for the user's folder: the sign-in is refused, and the page's end asks again.
    PI_Log(AREA_UIPROJECTS, LOG_ERROR, "ProjectViewController: sign-in refused, the account has no id");
    provider->resetAuthentication();
    // Cleared only if it is this very provider; another one stored meanwhile is kept.
    if (globals.loginProvider == provider) globals.loginProvider.reset();
    return;
  }
  globals.loginProvider = provider;
  updateLoginViews(provider);
  // The previous project may belong to the folder being left.
  globals.setTimeline(TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(
      TimelineModel::Timecode(Foundation::UserDefaults::Standard().GetInteger("KivDefaultTimecode2"))));
  switchUserFolder(folder);
  reloadTable();
  // -1 means no row is selected, so there is nothing to select again after the reload.
  if (selectedTimelineIndex_ != -1) selectCurrentProject();
  globals.operations().checkAndUpdateFromDeviceShowingProgress(true, false);
}

// Ignored while isLogin_ is set, so the provider that performLogin installed for the running
// sign-in stays in place.
void ProjectViewController::exportImportLogout(const std::shared_ptr<WebEngine::WEProvider>& provider) {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.operations().isBrannoway() || isLogin_ || !provider || !IsPortal(provider->providerName())) return;
  globals.loginProvider.reset();
}

// The header exists on tablets only and is added first, so it lies behind the icon, label and
// button. All parts start hidden until updateLoginViews fades them in.
void ProjectViewController::buildLoginBar(const std::shared_ptr<UI::UIView>& view) {
  if (!phoneLayout_) {
    auto header = std::make_shared<Shell::UIKivProjectHeader>();
    header->setHidden(true);
    loginHeaderView_ = header;
    view->addSubview(header);
  }
  auto icon = std::make_shared<UI::UIImageView>();
  icon->setContentMode(UI::ContentMode::ScaleAspectFit);
  auto label = std::make_shared<Shell::UIKivToolLabel>();
  // Weak, because the button's handler would otherwise hold the page whose view holds the button.
  std::weak_ptr<ProjectViewController> weak = self();
  auto logout = Shell::UIKivToolButton::buttonWithTitle(
      L("Log Out"), "project-logout",
      [weak](UI::UIControl&) {
        if (auto page = weak.lock()) page->pressedLogout();
      },
      UI::UIControlEventTouchUpInside);
  loginIconImageView_ = icon;
  loginLabel_ = label;
  logoutButton_ = logout;
  for (const std::shared_ptr<UI::UIView>& part :
       {std::shared_ptr<UI::UIView>(icon), std::shared_ptr<UI::UIView>(label), std::shared_ptr<UI::UIView>(logout)}) {
    part->setHidden(true);
    view->addSubview(part);
  }
}

void ProjectViewController::layoutLoginBar(double width) {
  auto icon = loginIconImageView();
  auto label = loginLabel();
  auto logout = logoutButton();
  if (!icon || !label || !logout) return;
  // The height also decides the orientation on a phone. At 320 x 480 the bar starts at 480 - 44 -
  // 36 = 400, above the bottom bar; at 480 x 320 no bottom bar is deducted and it starts at 284.
  const double height = view()->bounds().size.height;
  // Under the top bar on a tablet; over the portrait bottom bar (or the bottom edge) on a phone.
  const double y = phoneLayout_ ? height - (height >= width ? 44.0 : 0.0) - 36 : 70;
  const double left = phoneLayout_ ? 8 : 48;
  const double right = phoneLayout_ ? width - 8 : width - 48;
  if (auto header = loginHeaderView()) header->setFrame(UI::Rect(left - 8, y - 2, right - left + 16, 36));
  icon->setFrame(UI::Rect(left, y, 32, 32));
  logout->setFrame(UI::Rect(right - 100, y, 100, 32));
  // 148 is 40 for the icon and its gap, 100 for the button and 8 before it. On a phone 320 wide
  // the label runs from 48 to 204 and the button starts at 212.
  label->setFrame(UI::Rect(left + 40, y, right - left - 148, 32));
}

void ProjectViewController::updateLoginViews(const std::shared_ptr<WebEngine::WEProvider>& provider) {
  // The bar's parts are used unchecked below, so the view must be loaded first.
  if (!isViewLoaded() || !provider) return;
  auto icon = loginIconImageView();
  auto label = loginLabel();
  auto logout = logoutButton();
  icon->setImage(Shell::KivImage::imageNoCache("exportIcon" + provider->providerName()));
  std::string shown;
  // The login name is preferred; the user name stands in when it is empty, and without a user the
  // label is blank.
  if (const auto user = provider->currentUser()) shown = !user->userLogin.empty() ? user->userLogin : user->userName;
  label->setText(shown);
  logout->setTitle(L("Log Out"), UI::UIControlStateNormal);
  std::vector<std::shared_ptr<UI::UIView>> parts = {icon, label, logout};
  if (auto header = loginHeaderView()) parts.push_back(header);
  // Shown at alpha 0 first, since a view that is still hidden would not be seen fading in.
  for (const auto& part : parts) {
    part->setHidden(false);
    part->setAlpha(0);
  }
  UI::UIView::animateWithDuration(kLoginFadeSeconds, [parts] {
    for (const auto& part : parts) part->setAlpha(1);
  });
}

void ProjectViewController::pressedLogout() {
  auto& globals = KivGlobals::sharedGlobals();
  // The provider object stays in the globals, but SignedIn also asks for authentication, so the
  // gate now counts the user as signed out.
  if (globals.loginProvider) globals.loginProvider->resetAuthentication();
  // The next user must not see the previous one's projects: an empty folder until the next sign-in.
  globals.setTimeline(TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(
      TimelineModel::Timecode(Foundation::UserDefaults::Standard().GetInteger("KivDefaultTimecode2"))));
  switchUserFolder(kSignedOutFolder);
  reloadTable();
  // Clears the selection, as the old index addressed a project of the folder just left.
  selectProjectAtTimelineIndex(-1, false);
  std::vector<std::shared_ptr<UI::UIView>> parts = {loginIconImageView(), loginLabel(), logoutButton()};
  if (auto header = loginHeaderView()) parts.push_back(header);
  std::weak_ptr<ProjectViewController> weak = self();
  UI::UIView::animateWithDuration(
      kLoginFadeSeconds,
      [parts] {
        for (const auto& part : parts) part->setAlpha(0);
      },
      [parts, weak](bool) {
        // Hidden only after the fade has ended. The gate runs last and, with nobody signed in,
        // asks for the next sign-in.
        for (const auto& part : parts) part->setHidden(true);
        if (auto page = weak.lock()) page->isValidLogin();
      });
}

}  // namespace Projects
