// The help web overlay over the desktop's browser (recorded here), and the credits page.
#include <string>
#include <vector>

#include "App/Projects/CreditsController.h"
#include "App/Projects/HelpViewController.h"
#include "App/Shell/BundleInfo.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "Host/Foundation/Desktop.h"
#include "ProjectsFixture.h"

namespace ProjectsTest {
namespace {

using Projects::CreditsController;
using Projects::HelpViewController;

// Stands in for the desktop's browser: each address the app hands out is added to opened, and
// opens is the answer it gets back, so no real browser is started.
class HelpOverlayTest : public ProjectsFixture {
 protected:
  HelpOverlayTest() {
    Foundation::SetDesktopOpener([this](const std::string& url) {
      opened.push_back(url);
      return opens;
    });
  }
  // The opener captures this, so it has to be replaced before the fixture goes; a later call would
  // otherwise reach a destroyed object.
  ~HelpOverlayTest() override { Foundation::SetDesktopOpener({}); }
  // Searches the root controller's children and returns null once the overlay has been removed.
  // The root controller must exist, so a page has to be shown first.
  std::shared_ptr<HelpViewController> shownHelp() {
    for (const auto& child : globals().rootViewController()->childViewControllers())
      if (auto help = std::dynamic_pointer_cast<HelpViewController>(child)) return help;
    return nullptr;
  }
  std::vector<std::string> opened;
  bool opens = true;
};

TEST_F(HelpOverlayTest, TheAddressStandsForTheTitleOnceTheFirstLoadHasEnded) {
  showProjectPage();
  HelpViewController::presentURL("https://forum.example/questions");
  auto help = shownHelp();
  ASSERT_TRUE(help);
  // Everything up to runUntilIdle is the state before the load is answered: dots for a title, a
  // running spinner and no address handed out.
  EXPECT_EQ(help->webTitle()->text(), "...");
  EXPECT_TRUE(help->activityIndicator()->isAnimating());
  EXPECT_TRUE(help->firstLoad());
  EXPECT_TRUE(opened.empty()) << "the platform answers a load on a later turn";
  harness->runUntilIdle();
  EXPECT_EQ(opened, std::vector<std::string>{"https://forum.example/questions"});
  EXPECT_FALSE(help->firstLoad());
  EXPECT_FALSE(help->activityIndicator()->isAnimating());
  EXPECT_EQ(help->webTitle()->text(), "https://forum.example/questions");
  EXPECT_FALSE(help->prevButton()->isEnabled()) << "the browser keeps the history";
  EXPECT_FALSE(help->nextButton()->isEnabled());
  // A reload loads the same page again and keeps the title.
  help->reload();
  harness->runUntilIdle();
  // The second entry shows that the reload went through the opener again and was not just answered
  // by the overlay.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(help->webTitle()->text(), "https://forum.example/questions");
}

TEST_F(HelpOverlayTest, AFailedFirstLoadKeepsTheSpinnerAndTheDots) {
  struct Case {
    std::string url;
    bool opens;
  };
  // Two ways to fail: the script address is refused before the opener is asked, although it would
  // have answered true, and the https address reaches the opener, which answers false. So opened
  // holds one entry after both rounds.
  for (const Case& c : {Case{"javascript:alert(1)", true}, Case{"https://forum.example/", false}}) {
    opens = c.opens;
    // The second round goes on with the page shown by the first.
    if (!globals().rootViewController()) showProjectPage();
    HelpViewController::presentURL(c.url);
    auto help = shownHelp();
    ASSERT_TRUE(help);
    harness->runUntilIdle();
    EXPECT_EQ(help->webTitle()->text(), "...") << c.url;
    EXPECT_TRUE(help->activityIndicator()->isAnimating()) << c.url;
    EXPECT_TRUE(help->firstLoad());
    // A failed load leaves the overlay up, so it is closed here and its fade waited for. Otherwise
    // shownHelp() could find the old overlay in the next round.
    help->donePressed();
    harness->advance(0.5);
    EXPECT_FALSE(shownHelp());
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://forum.example/"}) << "a script address never leaves the app";
}

TEST_F(HelpOverlayTest, DoneStopsTheLoadAndNoCallbackFollows) {
  showProjectPage();
  HelpViewController::presentURL("https://forum.example/");
  auto help = shownHelp();
  ASSERT_TRUE(help);
  // The web view and the overlay are held by the test, so both can still be examined after the
  // overlay has left the screen.
  auto web = help->webView();
  EXPECT_TRUE(web->isLoading());
  help->donePressed();
  // The load is stopped and the delegate cleared within donePressed(), before the fade begins, so
  // no answer can reach an overlay that is on its way out.
  EXPECT_FALSE(web->isLoading());
  EXPECT_FALSE(web->delegate());
  // The overlay is still a child after 0.15 seconds and gone after 0.65, so it is removed at the
  // end of the fade and not at the press.
  harness->advance(0.15);
  EXPECT_TRUE(shownHelp()) << "fading out";
  harness->advance(0.5);
  EXPECT_FALSE(shownHelp());
  EXPECT_TRUE(opened.empty()) << "the stopped load never reached the browser";
  EXPECT_EQ(help->webTitle()->text(), "...");
  EXPECT_TRUE(help->firstLoad());
}

TEST_F(HelpOverlayTest, UnconfiguredForumsAndTutorialsOpenNothing) {
  showProjectPage();
  HelpViewController::presentForums();
  HelpViewController::presentTutorials();
  harness->runUntilIdle();
  EXPECT_FALSE(shownHelp());
  EXPECT_TRUE(opened.empty());
}

TEST_F(ProjectsFixture, TheCreditsSectionsAndTheBuildNumber) {
  const Shell::BundleInfo saved = Shell::MainBundleInfo();
  Shell::BundleInfo info = saved;
  info.build = "1234";
  // Only the build is replaced, and this happens before the controller is made, so that its
  // version label shows "1234" in brackets.
  Shell::SetMainBundleInfoForTesting(info);
  auto credits = std::dynamic_pointer_cast<CreditsController>(
      globals().commonStoryboard()->instantiateViewControllerWithIdentifier("credits-overlay"));
  ASSERT_TRUE(credits);
  credits->view();
  EXPECT_EQ(credits->versionLabel()->text(), "(1234)");
  EXPECT_EQ(credits->titleLabel()->text(), "Credits");
  EXPECT_EQ(credits->backButton()->currentTitle(), "Back");
  EXPECT_EQ(credits->headerTitles(),
            (std::vector<std::string>{"Version 5.0 Core Team", "Version 5.0 Beta Testers", "Version 5.0 Special Thanks",
                                      "Previous Versions"}));
  auto table = credits->tableView();
  // Rows for each section in the order of the header titles, 57 in all. A name added to or taken
  // from the credits needs its count changed here.
  const int counts[] = {6, 15, 11, 25};
  ASSERT_EQ(credits->numberOfSectionsInTableView(*table), 4);
  for (int section = 0; section < 4; ++section) {
    EXPECT_EQ(credits->numberOfRowsInSection(*table, section), counts[section]);
    auto header = std::dynamic_pointer_cast<UI::UILabel>(credits->viewForHeaderInSection(*table, section));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), credits->headerTitles()[size_t(section)]);
    EXPECT_EQ(header->textAlignment(), UI::NSTextAlignment::Center);
    // A view has one superview at a time, so a label handed out twice would be taken from its
    // first place.
    EXPECT_NE(header, credits->viewForHeaderInSection(*table, section)) << "a new label each time";
  }
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the entry begins with this text.
  EXPECT_EQ(credits->sectionArrays()[2].back().rfind("Localisation by ", 0), 0u) << "the firm comes last";
  auto first = credits->cellForRowAtIndexPath(*table, UI::NSIndexPath::forRow(0, 0));
  EXPECT_EQ(first->reuseIdentifier(), CreditsController::kCellIdentifier);
  EXPECT_EQ(first->textLabel()->text(), credits->sectionArrays()[0][0]);
  EXPECT_EQ(first->backgroundColor(), Shell::KivStyle::getKivColor(44));
  Shell::SetMainBundleInfoForTesting(saved);
}

TEST_F(ProjectsFixture, TheCreditsComeInFromTheLeftAndLeaveToTheRight) {
  showProjectPage();
  auto parent = std::make_shared<UI::UIViewController>();
  // The parent is offset in the root view and 400 points wide. The credits have to fill its own
  // bounds from (0, 0), and the slide is one parent width, not one screen width.
  parent->view()->setFrame(UI::Rect(100, 50, 400, 700));
  rootView()->addSubview(parent->view());
  globals().rootViewController()->addChildViewController(parent);
  CreditsController::presentCreditsControllerInViewController(parent);
  ASSERT_EQ(parent->childViewControllers().size(), 1u);
  auto credits = std::dynamic_pointer_cast<CreditsController>(parent->childViewControllers()[0]);
  ASSERT_TRUE(credits);
  const auto& view = credits->view();
  EXPECT_EQ(view->superview(), parent->view());
  EXPECT_EQ(view->frame(), UI::Rect(0, 0, 400, 700)) << "the model value is the end of the slide";
  // Where the screen shows it: the presented centre, which starts one width to the left.
  auto shownX = [&] { return view->presentation().center.x - 200; };
  // The slide is sampled three times: at 0.01 seconds it has barely left -400 and is almost
  // transparent, at 0.16 it is under way, and at 0.36 it has ended.
  harness->advance(0.01);
  EXPECT_LT(shownX(), -300);
  EXPECT_LT(view->presentation().alpha, 0.1);
  harness->advance(0.15);
  EXPECT_GT(shownX(), -400);
  EXPECT_LT(shownX(), 0);
  harness->advance(0.2);
  EXPECT_EQ(shownX(), 0);
  EXPECT_EQ(view->presentation().alpha, 1);

  credits->backPressed();
  // The frame and alpha take their final values at the press while the shown position still has to
  // travel, so only shownX() tells how far the slide is.
  EXPECT_EQ(view->frame(), UI::Rect(400, 0, 400, 700)) << "one width to the right";
  EXPECT_EQ(view->alpha(), 0);
  harness->advance(0.15);
  EXPECT_GT(shownX(), 0);
  EXPECT_LT(shownX(), 400);
  EXPECT_EQ(view->superview(), parent->view()) << "still sliding";
  harness->advance(0.2);
  // The end of the slide has to undo both links, the view in its superview and the controller in
  // its parent.
  EXPECT_FALSE(view->superview());
  EXPECT_TRUE(parent->childViewControllers().empty());
}

}  // namespace
}  // namespace ProjectsTest
