// The portal edition: the login gate, the sign-in through the process page with a fake portal,
// the user's own folder, the login bar and "Log Out".
#include <filesystem>
#include <fstream>

#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportProcessType.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Projects/NamingController.h"
#include "App/Shell/FirstTimeProgressController.h"
#include "App/Shell/KivStyle.h"
#include "BrowserFixture.h"
#include "Components/WebEngine/WebEngine/WEError.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIAlertView.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/TestHome.h"

namespace BrowserTest {
namespace {

using namespace WebEngine;
using Projects::ProjectViewController;
// Runs the portal edition's sign-in against a fake service inside the process. The Portal fixture
// turns the edition on and registers two services whose fakes share one Account, so a test steers
// the answers by changing that account. A typical test shows the browser, posts the end of the
// library build, signs in on the page that appears, and then checks the user folder, the project
// list and the login bar. The registrations are static, so the fixture's destructor takes them
// back after closing pages that are still open.
std::string L(const char* key) { return Foundation::LocalizedString(key); }

// What the fake portal answers.
struct Account {
  // The id, not the login or the name, goes into the folder name: 4711 at Brannoway gives
  // Brannoway-4711.
  std::string login = "lena", name = "Lena Berg", id = "4711";
  bool refuses = false;
};

// Calls each completion before its method returns, so no network or thread is involved. The
// account is read at the time of the call, so changes made after the fake was created still count.
class FakePortal : public WEProviderProtocol {
 public:
  FakePortal(std::string name, std::shared_ptr<Account> account)
      : name_(std::move(name)), account_(std::move(account)) {}
  std::string getProviderName() override { return name_; }
  WEProviderType getProviderType() override { return WEProviderTypePortal; }
  WEAuthType getAuthType() override { return WEAuthTypeLogin; }
  // Fills the user object it was given and then reports success with a null error.
  void fillUser(const std::shared_ptr<WEUser>& user, Completion completion) override {
    user->userLogin = account_->login;
    user->userName = account_->name;
    user->userId = account_->id;
    completion(nullptr);
  }
  // The typed name and password are ignored; only the account's refuses flag decides between
  // success and a 401 error.
  void loginWithUserLogin(const std::string&, const std::string&, const std::optional<std::string>&,
                          Completion completion) override {
    completion(account_->refuses ? WEError::errorWithCode(401) : nullptr);
  }
  std::vector<std::string> getMetadataKeys() override { return {}; }
  std::optional<std::vector<std::string>> getMetadataValuesForKey(const std::string&) override { return std::nullopt; }
  WEMetadataValue getMetadataDefaultValueForKey(const std::string&) override { return std::string(); }
  std::optional<std::vector<std::string>> getMetadataDisplayNamesForKey(const std::string&) override {
    return std::nullopt;
  }

 private:
  std::string name_;
  // Shared with the fixture and the registered makers, not a copy.
  std::shared_ptr<Account> account_;
};

class Portal : public BrowserFixture {
 protected:
  Portal() {
    // Set in the constructor so that the edition is in force before a test shows the browser.
    operations->portal = true;
    // Supplies the app's name and key for whichever service asks. The source is static and
    // outlives the fixture, so the destructor sets it back to null.
    Export::ExportProcessViewController::SetAppDictionarySource([](const std::string&) {
      return WEAppDictionary{{WEKeyAppName, std::string("Tarnwick")},
                             {WEKeyCustomSharedKey, std::string("throwaway-key")}};
    });
    // Two services let the tests tell the last used one, Tovelund, from the one offered when none
    // was used, Brannoway.
    for (const char* name : {"Brannoway", "Tovelund"})
      WEProvider::registerProvider(name,
                                   [account = account](const std::shared_ptr<WEProvider>&, const std::string& given) {
                                     // The maker holds its own shared pointer to the account and
                                     // passes on the name it was asked for, so one maker serves
                                     // both services.
                                     return std::make_unique<FakePortal>(given, account);
                                   });
  }
  // Running until idle first lets pending pages appear so they can be closed; the second run lets
  // the closing finish. Only then are the source and the registry reset, so that no page is still
  // at work with them.
  ~Portal() override {
    harness->runUntilIdle();
    if (auto overlay = shown<Export::ErrorViewController>()) overlay->pressedOk();
    if (auto form = signInPage()) Shell::KivStyle::dismissOverlayViewController(form, false);
    harness->runUntilIdle();
    Export::ExportProcessViewController::SetAppDictionarySource(nullptr);
    WEProvider::resetRegistryForTesting();
  }
  std::shared_ptr<Export::ExportProcessViewController> signInPage() const {
    return shown<Export::ExportProcessViewController>();
  }
  // Shows the browser, lets the first library build end, and waits for the sign-in page.
  std::shared_ptr<Export::ExportProcessViewController> showUntilSignIn() {
    showBrowser();
    // The test posts the notification itself, in place of a real library build, to release the
    // waiting sign-in.
    Foundation::NotificationCenter::Default().Post(Shell::kLibraryBuildCompleteNotification);
    harness->advance(0.6);
    return signInPage();
  }
  // Types the user's name and password into the page and lets the sign-in end.
  void signIn(const std::shared_ptr<Export::ExportProcessViewController>& form) {
    // A null form ends the helper here, before the fields are touched.
    ASSERT_TRUE(form);
    form->userLoginUserID()->setText("lena");
    form->userLoginPassword()->setText("secret");
    form->pressedUserLogin();
    harness->advance(1.5);
  }
  // The default initializer runs before the constructor's body, which already hands this pointer
  // to the makers.
  std::shared_ptr<Account> account = std::make_shared<Account>();
};

// Uses the plain fixture, so the portal flag is not set. isValidLogin() is then true although
// nobody signed in, while isLogin(), which tells whether a sign-in is under way, stays false.
TEST_F(BrowserFixture, OutsideThePortalEditionEveryActionPassesAndNoBarShows) {
  showBrowser();
  EXPECT_TRUE(page()->isValidLogin());
  EXPECT_FALSE(page()->isLogin());
  EXPECT_FALSE(shown<Export::ExportProcessViewController>());
  // The parts have different classes; casting them to UIView gives the list one element type.
  for (const auto& part : {std::static_pointer_cast<UI::UIView>(page()->loginLabel()),
                           std::static_pointer_cast<UI::UIView>(page()->logoutButton()),
                           std::static_pointer_cast<UI::UIView>(page()->loginIconImageView())})
    EXPECT_TRUE(part->isHidden());
}

TEST_F(Portal, TheSignInWaitsForTheFirstLibraryBuildThenOpensTheLastUsedService) {
  // Stored before the browser is shown, because the sign-in page picks its service from this
  // setting.
  Foundation::UserDefaults::Standard().SetString(Export::ExportProcessViewController::kLoginProviderNameKey,
                                                 "Tovelund");
  showBrowser();
  EXPECT_FALSE(signInPage()) << "an empty library: the sign-in waits";
  EXPECT_FALSE(page()->isValidLogin()) << "and the actions with it";
  // With the gate closed, adding a project must not bring up the naming page.
  page()->pressedAdd();
  harness->advance(0.5);
  EXPECT_FALSE(naming());
  Foundation::NotificationCenter::Default().Post(Shell::kLibraryBuildCompleteNotification);
  harness->advance(0.6);
  auto form = signInPage();
  ASSERT_TRUE(form) << "shown without any user action";
  EXPECT_EQ(form->providerName(), "Tovelund");
  EXPECT_EQ(form->processType(), Export::ExportProcessLogin);
  EXPECT_TRUE(form->showLoginSwitch());
  // The page and the globals must hold the same provider object, so that a sign-in on the page
  // counts for the whole app.
  EXPECT_EQ(form->webProvider(), globals().loginProvider);
  EXPECT_TRUE(page()->isLogin());
  // Asks for a second sign-in while the first page is open; the count below must still be 1.
  page()->performLogin();
  harness->advance(0.5);
  int pages = 0;
  // The cast gives null for other kinds of controller, so only process pages add 1.
  for (const auto& child : globals().rootViewController()->childViewControllers())
    pages += std::dynamic_pointer_cast<Export::ExportProcessViewController>(child) != nullptr;
  EXPECT_EQ(pages, 1) << "one sign-in at a time";
}

TEST_F(Portal, ASignInMovesToTheUsersOwnFolderAndFillsTheBar) {
  // A project the user made before, in the folder keyed on the portal and the account's id.
  ASSERT_TRUE(PI_Paths_SetUserFolder("Brannoway-4711"));
  // The manager has to read the new folder before projects are made in it.
  manager()->Refresh();
  makeProjects({"Lena's trip"});
  // Leaves the user's folder again, so "Shared" is made outside it. The names checked after the
  // sign-in must then hold "Lena's trip" alone.
  ASSERT_TRUE(PI_Paths_SetUserFolder(""));
  manager()->Refresh();
  makeProjects({"Shared"});
  const std::string archive = TestSupport::MakeTempFolder("received") + "/received.rado";
  std::ofstream(archive) << "archive";
  const std::string waiting = PI_Paths_FileURLForPath(archive);
  // Set before anyone is signed in, so the archive has to wait for the sign-in.
  globals().delayedOpenURL = waiting;

  auto form = showUntilSignIn();
  EXPECT_EQ(form->providerName(), "Brannoway") << "the first service when none was used";
  signIn(form);
  // Gives the sign-in page time to go and the import page time to take its place.
  harness->advance(1);
  EXPECT_FALSE(page()->isLogin());
  // The archive opened while nobody was signed in is taken now.
  auto received = signInPage();
  ASSERT_TRUE(received);
  // The import uses the same page class as the sign-in, so signInPage() finds it too; the provider
  // name tells the two apart.
  EXPECT_EQ(received->providerName(), "AirDrop");
  EXPECT_EQ(received->importURL(), waiting);
  // Emptied once taken, so a later sign-in does not import the same archive again.
  EXPECT_EQ(globals().delayedOpenURL, "");
  ASSERT_TRUE(globals().loginProvider && globals().loginProvider->isAuthenticated());
  EXPECT_EQ(PI_Paths_GetUserFolder(), "Brannoway-4711");
  EXPECT_EQ(names(), std::vector<std::string>{"Lena's trip"});
  // One project, yet ten rows: the table's row count is not the number of projects.
  EXPECT_EQ(table()->numberOfRowsInSection(0), 10) << "reloaded";
  EXPECT_EQ(operations->deviceChecks, 1) << "the library brought up to date";
  // The bar shows the login, "lena", and not the full name, "Lena Berg".
  EXPECT_EQ(page()->loginLabel()->text(), "lena");
  for (const auto& part : {std::static_pointer_cast<UI::UIView>(page()->loginLabel()),
                           std::static_pointer_cast<UI::UIView>(page()->logoutButton()),
                           std::static_pointer_cast<UI::UIView>(page()->loginIconImageView()),
                           std::static_pointer_cast<UI::UIView>(page()->loginHeaderView())}) {
    EXPECT_FALSE(part->isHidden());
    // An alpha of 1 shows that the bar is fully faded in and not merely unhidden.
    EXPECT_EQ(part->alpha(), 1);
  }
  EXPECT_TRUE(page()->isValidLogin());
  page()->pressedAdd();
  harness->advance(0.5);
  EXPECT_TRUE(naming()) << "the actions pass the gate now";
}

// Needs no fixture, since userFolderFor is static and works from its two strings alone.
TEST(PortalFolders, TheUsersFolderIsThePortalAndTheAccountIdAsOneName) {
  struct Case {
    const char* portal;
    const char* id;
    const char* folder;
  };
  // Only the 4711 rows state the exact folder. "a single name" is a description and is not
  // compared: for an id with slashes the test asks only for one valid name that starts with the
  // portal. An empty id must give an empty folder.
  const Case cases[] = {
      {"Brannoway", "4711", "Brannoway-4711"},
      {"Tovelund", "4711", "Tovelund-4711"},
      {"Brannoway", "../../etc", "a single name"},
      {"Brannoway", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string folder = ProjectViewController::userFolderFor(c.portal, c.id);
    if (std::string(c.folder).empty()) {
      EXPECT_EQ(folder, "");
      continue;
    }
    EXPECT_EQ(folder.find('/'), std::string::npos) << folder;
    // rfind with position 0 can match only at the start, so this checks that the folder begins
    // with the portal's name.
    EXPECT_EQ(folder.rfind(c.portal, 0), 0u) << folder;
    EXPECT_TRUE(PI_Paths_IsValidName(folder)) << folder;
    if (std::string(c.id) == "4711") {
      EXPECT_EQ(folder, c.folder);
    }
  }
  // Equal ids at two portals belong to different users and must not share a folder.
  EXPECT_NE(ProjectViewController::userFolderFor("Brannoway", "1"),
            ProjectViewController::userFolderFor("Tovelund", "1"));
}

TEST_F(Portal, AnAccountWithoutAnIdIsRefusedAndTheSignInComesBack) {
  // The fake still reports a successful sign-in, so the refusal has to come from the app when it
  // finds no id to build a folder from.
  account->id = "";
  auto form = showUntilSignIn();
  signIn(form);
  harness->advance(1);
  EXPECT_FALSE(globals().loginProvider && globals().loginProvider->isAuthenticated());
  EXPECT_EQ(PI_Paths_GetUserFolder(), "") << "no shared folder for accounts without a key";
  auto alert = page()->currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), L("LOGIN_ERROR_TITLE"));
  // The test plays the alert's part: it reports button 0 to the page, then dismisses the alert
  // without animation. The same two steps follow in the next test.
  page()->clickedButtonAtIndex(*alert, 0);
  alert->dismissWithClickedButtonIndex(0, false);
  harness->advance(1);
  EXPECT_TRUE(signInPage()) << "the sign-in page again";
}

TEST_F(Portal, ACancelledOrFailedSignInAlertsThenSignsInAgain) {
  struct Case {
    const char* what;
    bool cancel;
    const char* title;
  };
  const Case cases[] = {{"cancelled", true, "LOGIN_REQUIRED_TITLE"}, {"refused", false, "LOGIN_ERROR_TITLE"}};
  auto form = showUntilSignIn();
  // Each pass ends with a new sign-in page, which the next pass uses, so the second case also
  // shows that the page works after a cancelled sign-in.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(form);
    if (c.cancel) {
      form->pressedCancel();
    } else {
      // The failure is handed straight to the browser page as if the process had ended with it, so
      // the form is dismissed here by hand.
      page()->exportImportCompleteWithError(Export::MakeExportError("WebEngine", 401), std::nullopt);
      Shell::KivStyle::dismissOverlayViewController(form, false);
    }
    harness->advance(1);
    auto alert = page()->currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), L(c.title));
    // The page tells its alerts apart by tag; this one makes the button press lead to a new
    // sign-in.
    EXPECT_EQ(alert->tag(), ProjectViewController::kAlertLogin);
    EXPECT_FALSE(page()->isLogin());
    page()->clickedButtonAtIndex(*alert, 0);
    alert->dismissWithClickedButtonIndex(0, false);
    harness->advance(1);
    form = signInPage();
    EXPECT_TRUE(form) << "the sign-in page again";
    EXPECT_TRUE(page()->isLogin());
  }
}

TEST_F(Portal, AServiceThatCannotBeMadeShowsTheErrorOverlay) {
  // No service is registered under "Nowhere", so no provider can be made for it.
  Foundation::UserDefaults::Standard().SetString(Export::ExportProcessViewController::kLoginProviderNameKey, "Nowhere");
  showUntilSignIn();
  EXPECT_FALSE(signInPage());
  auto overlay = shown<Export::ErrorViewController>();
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(globals().loginProvider);
  // The failed attempt must not leave the page believing that a sign-in is still under way.
  EXPECT_FALSE(page()->isLogin());
  overlay->pressedOk();
  harness->advance(1);
}

TEST_F(Portal, LoggingOutEmptiesTheListFadesTheBarAndSignsInAnew) {
  ASSERT_TRUE(PI_Paths_SetUserFolder("Brannoway-4711"));
  manager()->Refresh();
  makeProjects({"Lena's trip"});
  ASSERT_TRUE(PI_Paths_SetUserFolder(""));
  manager()->Refresh();
  signIn(showUntilSignIn());
  harness->advance(1);
  ASSERT_EQ(names(), std::vector<std::string>{"Lena's trip"});
  // Selects a project so that logging out has a selection and an open timeline to clear.
  page()->selectProjectAtTimelineIndex(0, false);
  page()->pressedLogout();
  // The provider stays in the globals but is no longer authenticated. This and the next checks run
  // before the clock moves, so the projects must be gone at once, not after the fade.
  EXPECT_FALSE(globals().loginProvider->isAuthenticated());
  EXPECT_TRUE(names().empty()) << "the next user sees none of the previous one's projects";
  EXPECT_EQ(page()->selectedTimelineIndex(), -1);
  EXPECT_TRUE(globals().timeline()->GetName().empty());
  // Times add up from the press: at 0.25 s the button is still fading, at 0.75 s the bar is
  // hidden, and at 1.35 s the new sign-in page is up.
  harness->advance(0.25);
  EXPECT_FALSE(page()->logoutButton()->isHidden()) << "fading";
  harness->advance(0.5);
  EXPECT_TRUE(page()->logoutButton()->isHidden());
  EXPECT_TRUE(page()->loginLabel()->isHidden());
  harness->advance(0.6);
  EXPECT_TRUE(signInPage()) << "a new sign-in";
  // User folders lie side by side, so the user's folder is looked up next to the current documents
  // folder.
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(PI_Paths_GetDocumentsPath()).parent_path() / "Brannoway-4711"))
      << "the user's folder stays for the next sign-in";
}

}  // namespace
}  // namespace BrowserTest
