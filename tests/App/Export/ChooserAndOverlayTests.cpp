// The destination chooser (rows by screen, edition and process type; the tap that opens the
// page; the user agent some sign-in pages need; the dismissal without a choice) and the error
// overlay (its labels from the error, its answer).
#include <any>
#include <cerrno>

#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/StyledWidgets.h"
#include "App/Shell/WebProviderTable.h"
#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Net/URL.h"
#include "Host/UI/UIPopoverController.h"
#include "Platform/Paths/PI_Paths.h"
#include "ProcessFixture.h"
#include "tests/Support/TestDeployment.h"

namespace ExportTest {
namespace {

using namespace Export;
using Foundation::UserDefaults;

// Expected texts are looked up by key like this, so a case checks that the right string was chosen
// and does not depend on the wording of one language.
std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// set. Display names and icons drop out here and need expectations of their own.
std::vector<std::string> Names(const std::vector<ExportProvider>& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.providerName);
  return names;
}

// The empty fourth argument is the filter by configured service. Left empty it drops no row, so
// the counts here are the full lists for each screen and edition.
TEST(DestinationChooserRows, ByScreenEditionAndProcessType) {
  // The portal adds two rows to each list that is shown: a phone's 5 movies and 3 projects become
  // 7 and 5, a tablet's 9 and 6 become 11 and 8. An import fills only the projects list and has no
  // "Other App", so a tablet with the portal gets 8 - 1 = 7 rows for media.
  struct Case {
    int type;
    bool phone, portal;
    size_t movies, projects;
  } cases[] = {
      {ExportProcessShareMovie, true, false, 5, 3},  {ExportProcessShareMovie, false, false, 9, 6},
      {ExportProcessShareMovie, true, true, 7, 5},   {ExportProcessShareMovie, false, true, 11, 8},
      {ExportProcessRender, true, false, 5, 3},      {ExportProcessLogin, false, false, 9, 6},
      {ExportProcessImportProject, true, false, 0, 2}, {ExportProcessImportMedia, false, true, 0, 7},
  };
  for (const auto& c : cases) {
    std::vector<ExportProvider> movies, projects;
    ExportImportViewController::providersForProcessType(c.type, c.phone, c.portal, {}, movies, projects);
    EXPECT_EQ(movies.size(), c.movies) << c.type << c.phone << c.portal;
    EXPECT_EQ(projects.size(), c.projects) << c.type << c.phone << c.portal;
  }
  std::vector<ExportProvider> movies, projects;
  ExportImportViewController::providersForProcessType(ExportProcessShareMovie, false, true, {}, movies, projects);
  // The order is part of the expectation: local destinations first, then the web services, with
  // the portal's two at the end. The index checks below rely on it; row 8, for one, is "OneDrive".
  EXPECT_EQ(Names(movies), (std::vector<std::string>{"file", "Other App", "Youtube", "Facebook", "Box", "Vimeo", "Dropbox",
                                                     "GoogleDrive", "OneDrive", "Brannoway", "Tovelund"}));
  EXPECT_EQ(movies[0].displayName, "Photos");
  EXPECT_EQ(movies[8].iconImageName, "exportIconSkyDrive");
  // The provider name "file" heads both lists, but with a different display name and icon in each:
  // the movies' row reads "Photos", the projects' row is the file share. Code that looks a row up
  // by provider name must therefore also know its section.
  EXPECT_EQ(projects[0], ExportProvider::providerWithDisplayName("EXPORT_FILESHARE", "file", "exportIconFileShare"));
  // The vectors still hold the 11 and 8 rows of the call before. Exactly five project rows
  // afterwards show that the method replaces what it is given and does not append to it.
  ExportImportViewController::providersForProcessType(ExportProcessImportProject, false, false, {}, movies, projects);
  EXPECT_EQ(Names(projects), (std::vector<std::string>{"file", "Box", "Dropbox", "GoogleDrive", "OneDrive"}));
}

// The chooser lists the local destinations and the web services the deployment configures: a
// service needs what it signs in with and a host; one that shares another's sign-in still needs
// its own host.
TEST(DestinationChooserRows, OnlyTheServicesTheDeploymentConfigures) {
  using Names_ = std::vector<std::string>;
  // The deployment is the JSON text that is put in force before the rows are asked for; the two
  // lists are the provider names expected from it, in order.
  struct Case {
    const char* what;
    std::string deployment;
    int type;
    bool phone, portal;
    Names_ movies, projects;
  };
  // In the mixed case "Box" has an id and a secret but no host, "Vimeo" a host but no id, and the
  // id of "Youtube" is empty, which counts as missing; only "Dropbox" has both and is listed. In
  // the last case "GoogleDrive" has only a host of its own and is listed through the id given
  // under "Youtube".
  const Case cases[] = {
      {"nothing configured", "{}", ExportProcessShareMovie, false, true, {"file", "Other App"}, {"file", "Other App"}},
      {"nothing configured, phone", "{}", ExportProcessShareMovie, true, false, {"file", "Other App"},
       {"file", "Other App"}},
      {"nothing configured, import", "{}", ExportProcessImportProject, false, false, {}, {"file"}},
      {"everything", kEveryServiceDeployment, ExportProcessShareMovie, false, true,
       {"file", "Other App", "Youtube", "Facebook", "Box", "Vimeo", "Dropbox", "GoogleDrive", "OneDrive", "Brannoway",
        "Tovelund"},
       {"file", "Other App", "Box", "Dropbox", "GoogleDrive", "OneDrive", "Brannoway", "Tovelund"}},
      {"a client id without a host, a host without a key", R"({"providers": {
          "Box": {"o2clientid": "box", "o2clientsecret": "s"}, "Vimeo": {"hostAPI": "https://api.vimeo.test"},
          "Dropbox": {"o2clientid": "db", "hostAPI": "https://api.drop.test"}, "Youtube": {"o2clientid": "",
          "hostAPI": "https://api.video.test"}}})",
       ExportProcessShareMovie, false, false, {"file", "Other App", "Dropbox"}, {"file", "Other App", "Dropbox"}},
      {"the drive on the video service's sign-in with its own host", R"({"providers": {
          "Youtube": {"o2clientid": "yt"}, "GoogleDrive": {"hostAPI": "https://drive.video.test"}}})",
       ExportProcessImportMedia, false, false, {}, {"file", "GoogleDrive"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the table is made, because the table is built from the standard
    // configuration as it is at that moment.
    TestSupport::UseDeployment(c.deployment);
    const auto table = Shell::MakeWebProviderTable(Foundation::DeploymentConfiguration::Standard());
    std::vector<ExportProvider> movies, projects;
    // The predicate is asked by provider name. With "{}" the local rows "file" and "Other App" are
    // still expected, so only web services may be lost to it.
    ExportImportViewController::providersForProcessType(
        c.type, c.phone, c.portal, [&](const std::string& name) { return Shell::IsWebProviderConfigured(table, name); },
        movies, projects);
    EXPECT_EQ(Names(movies), c.movies);
    EXPECT_EQ(Names(projects), c.projects);
  }
}

// Sign-in controls belong to the services that sign in.
TEST(DestinationChooserRows, OnlyWebServicesSignIn) {
  // No deployment is chosen in this test: whether a service signs in is expected to follow from
  // which service it is, not from what a particular case configured.
  const auto table = Shell::MakeWebProviderTable(Foundation::DeploymentConfiguration::Standard());
  for (const char* name : {"Facebook", "Youtube", "Box", "Vimeo", "Dropbox", "GoogleDrive", "OneDrive", "Brannoway",
                           "Tovelund"})
    EXPECT_TRUE(Shell::WebProviderSignsIn(table, name)) << name;
  // The local destinations and names that are no web service, the empty one included, must simply
  // answer false.
  for (const char* name : {"file", "Other App", "AirDrop", ""}) EXPECT_FALSE(Shell::WebProviderSignsIn(table, name)) << name;
}

// Puts the full deployment in force in the constructor, before a chooser is presented, so that the
// services the cases tap are among its rows. A test that needs other rows sets its own deployment
// before it calls present().
class ChooserTest : public ProcessFixture {
 public:
  ChooserTest() { TestSupport::UseDeployment(kEveryServiceDeployment); }
  // Opens the popover from a small rectangle in the harness window and lets half a second pass, so
  // the presentation has run before the caller looks at it. Pass a null delegate to test a chooser
  // that nobody listens to.
  std::shared_ptr<ExportImportViewController> present(int type, const std::shared_ptr<ExportImportDelegate>& delegate) {
    auto view = harness->window();
    auto chooser = ExportImportViewController::presentPopoverFromRect(UI::Rect(100, 100, 40, 40), view, type, delegate);
    harness->advance(0.5);
    return chooser;
  }
  // Returns the first process page among the root controller's children, or null. Because the
  // first one wins, a page left over from an earlier case would be taken for the new one; each
  // case has to remove its own.
  std::shared_ptr<ExportProcessViewController> shownPage() const {
    const auto& root = Shell::KivGlobals::sharedGlobals().rootViewController();
    for (const auto& child : root->childViewControllers())
      if (auto found = std::dynamic_pointer_cast<ExportProcessViewController>(child)) return found;
    return nullptr;
  }
};

TEST_F(ChooserTest, ATapOpensThePageForTheProviderWithTheSectionsType) {
  makeProject("Chooser", 1);
  // The section tapped decides the type, not the type the chooser was opened with: opened for
  // ExportProcessRender, a tap on "Youtube" in section 0 gives ExportProcessShareMovie, and opened
  // for ExportProcessLogin, "Box" in section 1 gives ExportProcessShareProject. An import keeps
  // its own type; it lists no movies, so its only rows are in section 0.
  struct Case {
    int opened;
    int section;
    const char* provider;
    int expected;
  } cases[] = {{ExportProcessRender, 0, "Youtube", ExportProcessShareMovie},
               {ExportProcessLogin, 1, "Box", ExportProcessShareProject},
               {ExportProcessShareMovie, 1, "file", ExportProcessShareProject},
               {ExportProcessImportMedia, 0, "Box", ExportProcessImportMedia}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    auto chooser = present(c.opened, recorder);
    ASSERT_TRUE(chooser);
    auto grid = chooser->collectionView();
    EXPECT_EQ(chooser->titleLabel()->text(), L(c.opened == ExportProcessImportMedia ? "IMPORT_MEDIA" : "SHARE"));
    // The row is searched by name because its index depends on screen and deployment. Starting at
    // -1 makes a missing provider fail at the assertion below and not tap some other row.
    int item = -1;
    for (int i = 0; i < grid->numberOfItemsInSection(c.section); ++i)
      if (chooser->providerAt(UI::NSIndexPath::forItem(i, c.section))->providerName == c.provider) item = i;
    ASSERT_GE(item, 0);
    // The cell is asked of the chooser itself and not of the grid, so it does not matter whether
    // the row is scrolled into view.
    auto cell = std::dynamic_pointer_cast<ProviderCell>(
        chooser->cellForItemAtIndexPath(*grid, UI::NSIndexPath::forItem(item, c.section)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->providerName, c.provider);
    EXPECT_TRUE(cell->providerIcon()->image()) << "the chooser's own pictures";
    chooser->didSelectItemAtIndexPath(*grid, UI::NSIndexPath::forItem(item, c.section));
    harness->advance(0.1);
    auto opened = shownPage();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->providerName(), c.provider);
    EXPECT_EQ(opened->processType(), c.expected);
    EXPECT_EQ(opened->delegate(), recorder);
    EXPECT_EQ(opened->popupView(), harness->window());
    // Let it go without running the process on.
    Shell::KivStyle::dismissOverlayViewController(opened, false);
    // Lets the dismissal finish, so that shownPage() in the next round cannot find this round's
    // page.
    harness->runUntilIdle();
  }
}

TEST_F(ChooserTest, SomeSignInPagesGetAPhoneBrowsersUserAgentAndAnyOtherTapRemovesOnlyTheStoredOne) {
  auto& defaults = UserDefaults::Standard();
  const char* key = ExportProcessViewController::kUserAgentKey;
  // A stored value hides a registered default under the same key. Reading the phone's agent after
  // "Vimeo", the first case, therefore also shows that this text no longer stands in the way.
  defaults.SetString(key, "stored agent");
  // The flag marks the providers after which the agent is read back. The order matters: "Box"
  // comes between two that register, and "Youtube" comes last, so the expectation after the loop
  // is read when the latest tap was one that registers nothing.
  struct Case {
    const char* provider;
    bool registered;
  } cases[] = {{"Vimeo", true}, {"Box", false}, {"Dropbox", true}, {"Facebook", true}, {"Youtube", false}};
  // Scripted services sign in at once, so each page is ended here and not by a real request.
  for (const auto& c : cases) script(c.provider);
  for (const auto& c : cases) {
    auto chooser = present(ExportProcessShareMovie, nullptr);
    auto grid = chooser->collectionView();
    for (int i = 0; i < grid->numberOfItemsInSection(0); ++i) {
      if (chooser->providerAt(UI::NSIndexPath::forItem(i, 0))->providerName == c.provider)
        chooser->didSelectItemAtIndexPath(*grid, UI::NSIndexPath::forItem(i, 0));
    }
    harness->advance(0.1);
    auto opened = shownPage();
    ASSERT_TRUE(opened) << c.provider;
    // Cancelling may leave the page up, so it is dismissed outright below if it is still found;
    // otherwise the next round would pick it up as its own.
    opened->pressedCancel();
    harness->runUntilIdle();
    if (shownPage()) Shell::KivStyle::dismissOverlayViewController(opened, false);
    harness->runUntilIdle();
    if (c.registered) {
      EXPECT_EQ(defaults.GetString(key), ExportImportViewController::kMobileUserAgent) << c.provider;
    }
  }
  // The registered value stays in force after "Box" and "Youtube": only the stored one went.
  EXPECT_EQ(defaults.GetString(key), ExportImportViewController::kMobileUserAgent);
}

TEST_F(ChooserTest, ClosingWithoutAChoiceTellsTheDelegateAndWithoutOneNothing) {
  for (bool withDelegate : {true, false}) {
    // The recorder is shared by both rounds. Without this the "cancelled" of the first would still
    // be there when the second, which gives the chooser no delegate, expects an empty list.
    recorder->calls.clear();
    auto chooser = present(ExportProcessShareMovie, withDelegate ? recorder : nullptr);
    ASSERT_TRUE(chooser);
    chooser->pressedDone();
    harness->advance(1);
    EXPECT_EQ(shownPage(), nullptr);
    EXPECT_EQ(recorder->calls, withDelegate ? Calls{"cancelled"} : Calls{});
  }
}

TEST_F(ChooserTest, TheDoneButtonAndTheSizeFollowTheScreen) {
  auto chooser = present(ExportProcessImportProject, nullptr);
  EXPECT_TRUE(chooser->doneButton()->isHidden()) << "a tablet's popover closes by a touch outside";
  EXPECT_EQ(chooser->preferredContentSize().width, 520);
  // An import has no movie rows, and the empty list must not show up as a section of its own.
  EXPECT_EQ(chooser->collectionView()->numberOfSections(), 1);
  EXPECT_EQ(chooser->titleLabel()->text(), L("IMPORT_PROJECT"));
  chooser->pressedDone();
  harness->advance(1);
}

// As tall as its sections' rows (five to a row on a tablet) under the title, on an opaque ground.
TEST_F(ChooserTest, TheHeightFollowsTheRowsListed) {
  // Worked sums: five import rows fit one line, so 42 + 184 + 8 = 234. Sharing with every service
  // lists 9 movies and 6 projects, two lines each, so 42 + 2 * 294 + 8 = 638. With "{}" each
  // section has two rows on one line, so 42 + 2 * 184 + 8 = 418.
  struct Case {
    int type;
    const char* deployment;
    double height;
  };
  // A section: its header (64), insets (4 and 12), its rows (104) and the spaces between (6).
  const Case cases[] = {
      {ExportProcessImportProject, kEveryServiceDeployment, 42 + (64 + 4 + 104 + 12) + 8},
      {ExportProcessShareMovie, kEveryServiceDeployment, 42 + 2 * (64 + 4 + 2 * 104 + 6 + 12) + 8},
      {ExportProcessShareMovie, "{}", 42 + 2 * (64 + 4 + 104 + 12) + 8},
      {ExportProcessImportMedia, "{}", 42 + (64 + 4 + 104 + 12) + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // Replaces the deployment the fixture's constructor chose; it has to be in force before
    // present(), as the height follows from the rows it allows.
    TestSupport::UseDeployment(c.deployment);
    auto chooser = present(c.type, nullptr);
    ASSERT_TRUE(chooser);
    // The preferred size is only a request to the popover. The view's bounds are checked as well,
    // to see that the popover granted it.
    EXPECT_EQ(chooser->preferredContentSize(), (UI::Size{520, c.height}));
    EXPECT_EQ(chooser->view()->bounds().size, (UI::Size{520, c.height}));
    EXPECT_TRUE(std::dynamic_pointer_cast<Shell::UIKivPopBackground>(chooser->view())) << "the popovers' own ground";
    EXPECT_TRUE(harness->window()->bounds().Contains(Shell::KivStyle::systemPopover()->popoverFrame()));
    chooser->pressedDone();
    harness->advance(1);
  }
}

// --- The error overlay.

class OverlayTest : public ProcessFixture {
 public:
  std::shared_ptr<ErrorViewController> show(const ExportErrorRef& error,
                                            const std::shared_ptr<ErrorViewControllerDelegateProtocol>& delegate) {
    auto overlay = ErrorViewController::presentError(error, delegate);
    harness->advance(0.5);
    return overlay;
  }
};

// Counts the answers instead of setting a flag, so that a second answer from a repeated press
// shows.
struct Answered : ErrorViewControllerDelegateProtocol {
  int count = 0;
  void completedError() override { ++count; }
};

TEST_F(OverlayTest, TheLabelsComeFromTheError) {
  // The failing address can be absent or hold a value of any type. A parsed URL is shown with its
  // port, 443 for https, a text is shown as it stands, and a number leaves the label empty. The
  // media framework's unknown error replaces the description with a general one but keeps the
  // reason and recovery it came with.
  struct Case {
    const char* name;
    int64_t code;
    std::string description, reason, recovery;
    std::any url;
    std::string shownDescription, shownURL;
  } cases[] = {
      {"only a description", 5, "It failed", "", "", {}, "It failed", ""},
      {"a URL as a URL", 404, "Not there", "Gone", "Try another", *Net::URL::Parse("https://up.example.org/files?id=3"),
       "Not there", "https://up.example.org:443/files?id=3"},
      {"a URL as a text", 404, "Not there", "", "", std::string("https://up.example.org/x"), "Not there",
       "https://up.example.org/x"},
      {"a number", 404, "Not there", "", "", 17, "Not there", ""},
      {"the media framework's unknown error", kMediaUnknownErrorCode, "Something", "The disk is full", "Free some space",
       {}, L("EXPORT_ERROR_MEDIA"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = std::make_shared<ExportError>();
    error->domain = "test";
    error->code = c.code;
    // Empty fields are left out of the dictionary, so these cases cover a missing key, for which
    // the label must be empty, and not a key with an empty text.
    if (!c.description.empty()) error->userInfo[Net::kLocalizedDescriptionKey] = c.description;
    if (!c.reason.empty()) error->userInfo[Net::kLocalizedFailureReasonKey] = c.reason;
    if (!c.recovery.empty()) error->userInfo[Net::kLocalizedRecoverySuggestionKey] = c.recovery;
    if (c.url.has_value()) error->userInfo[Net::kFailingURLKey] = c.url;
    auto answered = std::make_shared<Answered>();
    auto overlay = show(error, answered);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->titleLabel()->text(), globals().localizedWithModel("ERROR"));
    EXPECT_EQ(overlay->descriptionLabel()->text(), c.shownDescription);
    EXPECT_EQ(overlay->reasonLabel()->text(), c.reason);
    EXPECT_EQ(overlay->recoveryLabel()->text(), c.recovery);
    EXPECT_EQ(overlay->urlLabel()->text(), c.shownURL);
    overlay->pressedOk();
    // The second press comes before any time has passed, while the overlay may still be on its way
    // out. The delegate must hear of it once all the same.
    overlay->pressedOk();
    harness->advance(1);
    EXPECT_EQ(answered->count, 1);
    EXPECT_EQ(shownOverlay(), nullptr);
  }
  // Without a delegate "OK" only removes the overlay.
  auto overlay = show(MakeExportError("test", 1, "x"), nullptr);
  overlay->pressedOk();
  harness->advance(1);
  EXPECT_EQ(shownOverlay(), nullptr);
}

// A movie that could not be written is told by its cause: a damaged source as damaged, a folder
// that is full or cannot be written as that, named, a name too long for a file as that; anything else as the media framework's error,
// which the page gives its general recovery.
TEST_F(OverlayTest, AMovieThatCouldNotBeWrittenIsToldByItsCause) {
  const std::string documents = PI_Paths_GetDocumentsPath();
  const std::string caches = PI_Paths_GetCachesPath();
  // The folder named in the recovery comes from the error's own path: the read-only case names
  // "RenderFiles" under the caches although the documents folder is what the conversion is given.
  // The system's error number picks the wording; EINVAL is no trouble with the folder, so that
  // case falls back to the media error without a recovery.
  struct Case {
    const char* name;
    AV::Error error;
    std::string description, recovery;
  } cases[] = {
      {"a movie cut short",
       {AV::ErrorCode::Damaged, "\"/m/clip.mp4\" breaks off at 1.00 s"},
       L("EXPORT_ERROR_MEDIA"),
       L("EXPORT_RECOVER_DAMAGED")},
      {"a full disk",
       {AV::ErrorCode::WriteFailed, "cannot write", ENOSPC, documents + "/.render.mp4"},
       L("EXPORT_ERROR_WRITE"),
       PI_Paths_WriteFailureCause(ENOSPC, documents)},
      {"a read-only folder",
       {AV::ErrorCode::WriteFailed, "cannot create", EACCES, caches + "/RenderFiles/1.mp4"},
       L("EXPORT_ERROR_WRITE"),
       PI_Paths_WriteFailureCause(EACCES, caches + "/RenderFiles")},
      {"a muxer's own refusal",
       {AV::ErrorCode::WriteFailed, "cannot start the movie", EINVAL, documents + "/.r.mp4"},
       L("EXPORT_ERROR_MEDIA"),
       ""},
      {"an encoder that failed", {AV::ErrorCode::EncodeFailed, "cannot encode"}, L("EXPORT_ERROR_MEDIA"), ""},
      {"a name too long for a file",
       {AV::ErrorCode::WriteFailed, "cannot create", ENAMETOOLONG, documents + "/.long.mp4.partial"},
       L("EXPORT_ERROR_WRITE"),
       Foundation::FormatLocalised(L("EXPORT_NAME_TOO_LONG"), ".long.mp4.partial", documents)},
      {"a movie whose sound does not decode",
       {AV::ErrorCode::Damaged, "\"/m/clip.mp4\" cannot be decoded: its sound data is damaged"},
       L("EXPORT_ERROR_MEDIA"),
       L("EXPORT_RECOVER_DAMAGED")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto overlay = show(ExportErrorFromMovie(c.error, documents), nullptr);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->descriptionLabel()->text(), c.description);
    EXPECT_EQ(overlay->recoveryLabel()->text(), c.recovery);
    // Only a damaged source has its reason checked: there the error's own description is shown
    // word for word, since it says which file is meant.
    if (c.error.code == AV::ErrorCode::Damaged) {
      EXPECT_EQ(overlay->reasonLabel()->text(), c.error.description) << "the reason names the file";
    }
    overlay->pressedOk();
    harness->advance(1);
  }
}

}  // namespace
}  // namespace ExportTest
