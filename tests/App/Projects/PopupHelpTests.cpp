// The popup help: which bubbles qualify, where bubbles and bars go on a synthetic anchor tree,
// the bubbles' views, and the taps of close and link bubbles on the virtual clock.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "App/Projects/HelpViewController.h"
#include "App/Projects/PopupHelpLayout.h"
#include "App/Projects/PopupHelpManager.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "ProjectsFixture.h"
#include "tests/App/Support/Golden.h"

namespace ProjectsTest {
namespace {

using Projects::PopupHelpItem;
using Projects::PopupHelpManager;
using Projects::PopupHelpRow;
using Shell::PopupHelpService;

std::shared_ptr<UI::UIView> Anchor(const std::string& name, const UI::Rect& frame) {
  auto view = std::make_shared<UI::UIView>(frame);
  view->setAccessibilityLabel(name);
  return view;
}

std::set<std::string> Shown(const PopupHelpManager& manager) {
  std::set<std::string> names;
  for (const auto& [name, item] : manager.popupItems())
    if (item->visible()) names.insert(name);
  return names;
}

// A root of the screen's size with anchors, as the root view controller's view would be.
class AnchorTree {
 public:
  std::shared_ptr<UI::UIView> root = std::make_shared<UI::UIView>(UI::Rect(0, 0, 1024, 768));
  std::shared_ptr<UI::UIView> add(const std::string& name, const UI::Rect& frame,
                                  const std::shared_ptr<UI::UIView>& parent = nullptr) {
    auto view = Anchor(name, frame);
    (parent ? parent : root)->addSubview(view);
    return view;
  }
};

TEST(PopupHelpTables, BothScreenClassesWithTheSecondProjectsButton) {
  const auto& phone = PopupHelpManager::bubbleTable(true);
  const auto& tablet = PopupHelpManager::bubbleTable(false);
  EXPECT_EQ(phone.size(), 7u);
  EXPECT_EQ(tablet.size(), 33u);
  for (const auto* table : {&phone, &tablet}) {
    const PopupHelpRow* first = nullptr;
    const PopupHelpRow* second = nullptr;
    for (const auto& row : *table) {
      if (std::string(row.name) == "#edit-projects") first = &row;
      if (std::string(row.name) == "#edit-projects2") second = &row;
    }
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->origin, second->origin);
    EXPECT_EQ(first->conditions, second->conditions);
    EXPECT_EQ(first->rect, second->rect);
  }
  // Links are pages below the configured base; without a base there are none.
  PopupHelpManager linked(tablet, "https://help.example/");
  EXPECT_EQ(linked.item("#helpsettings")->moreLink(), "https://help.example/helpsettings-ipad");
  EXPECT_EQ(linked.item("#trim-more")->moreLink(), "https://help.example/precision-trimmer-ipad");
  EXPECT_EQ(linked.item("#project-create")->moreLink(), "");
  PopupHelpManager unlinked(tablet, "");
  EXPECT_FALSE(unlinked.item("#helpsettings")->hasLink());
}

TEST_F(ProjectsFixture, ConditionsDecideWhichBubblesShow) {
  // Masks 1, 1|2 (enabled anchor), 5 (editor) and 9 (trimmer).
  const std::vector<PopupHelpRow> table = {
      {"#always", 4, 0x1, "", {-50, -15, 100, 30}},
      {"#enabled", 4, 0x1 | 0x2, "", {-50, -15, 100, 30}},
      {"#disabled", 4, 0x1 | 0x2, "", {-50, -15, 100, 30}},
      {"#plain", 4, 0x1 | 0x2, "", {-50, -15, 100, 30}},
      {"#editor", 4, 0x5, "", {-50, -15, 100, 30}},
      {"#trimmer", 4, 0x9, "", {-50, -15, 100, 30}},
  };
  AnchorTree tree;
  harness->show(tree.root);
  tree.add("#always", {10, 10, 50, 50});
  tree.add("#editor", {10, 100, 50, 50});
  tree.add("#trimmer", {10, 200, 50, 50});
  tree.add("#plain", {10, 300, 50, 50});
  auto enabled = std::make_shared<UI::UIButton>(UI::Rect(200, 10, 50, 50));
  enabled->setAccessibilityLabel("#enabled");
  tree.root->addSubview(enabled);
  auto disabled = std::make_shared<UI::UIButton>(UI::Rect(200, 100, 50, 50));
  disabled->setAccessibilityLabel("#disabled");
  disabled->setEnabled(false);
  tree.root->addSubview(disabled);

  PopupHelpManager manager(table, "");
  manager.setRootView(tree.root);
  struct Case {
    bool visible;
    uint64_t set;
    std::set<std::string> shown;
  };
  const std::set<std::string> base{"#always", "#enabled"};
  const Case cases[] = {
      {false, 0, {}},
      {true, 0, base},
      {true, 0x4, {"#always", "#enabled", "#editor"}},
      {true, 0x8, {"#always", "#enabled", "#trimmer"}},
      {true, 0x4 | 0x8, {"#always", "#enabled", "#editor", "#trimmer"}},
      // A screen that sets 0x2 itself satisfies it for every bubble.
      {true, 0x2, {"#always", "#enabled", "#disabled", "#plain"}},
      {true, 0x4 | 0x10000000, {}},
      {false, 0x4, {}},
  };
  for (const Case& c : cases) {
    manager.setHelpVisible(false);
    manager.clearCondition(~uint64_t(0));
    manager.setCondition(c.set);
    manager.setHelpVisible(c.visible);
    EXPECT_EQ(Shown(manager), c.shown) << "visible " << c.visible << " conditions " << c.set;
  }
  // The 0x2 case counts only when the anchor's control is enabled.
  manager.clearCondition(~uint64_t(0));
  manager.setHelpVisible(true);
  EXPECT_TRUE(manager.item("#enabled")->visible());
  EXPECT_FALSE(manager.item("#disabled")->visible());
  EXPECT_FALSE(manager.item("#plain")->visible()) << "a view without an enabled state is not enabled";
}

TEST_F(ProjectsFixture, ConditionChangesReEvaluateOnlyWhenTheyChangeSomething) {
  AnchorTree tree;
  harness->show(tree.root);
  tree.add("#edit-projects", {10, 10, 60, 40});
  tree.add("#trim-exit", {10, 100, 60, 40});
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "");
  manager.setRootView(tree.root);
  manager.setCondition(PopupHelpService::kConditionEditor);
  manager.setHelpVisible(true);
  EXPECT_EQ(Shown(manager), std::set<std::string>{"#edit-projects"});
  // The trimmer opens: editor bubbles give way to the trimmer's.
  manager.setCondition(PopupHelpService::kConditionPrecisionTrimmer);
  manager.clearCondition(PopupHelpService::kConditionEditor);
  EXPECT_EQ(Shown(manager), std::set<std::string>{"#trim-exit"});
  // Everything suppressed, then back.
  manager.setCondition(PopupHelpService::kConditionHideAll);
  EXPECT_TRUE(Shown(manager).empty());
  manager.clearCondition(PopupHelpService::kConditionHideAll);
  EXPECT_EQ(Shown(manager), std::set<std::string>{"#trim-exit"});
  // A bit already set, or the same switch, changes nothing: a moved anchor is not re-placed.
  const UI::Rect placed = manager.item("#trim-exit")->itemRect();
  tree.root->subviews()[1]->setFrame(UI::Rect(300, 300, 60, 40));
  manager.setCondition(PopupHelpService::kConditionPrecisionTrimmer);
  manager.setHelpVisible(true);
  EXPECT_EQ(manager.item("#trim-exit")->itemRect(), placed);
  // Re-placing follows the anchors collected at the last evaluation.
  manager.updateHelpViewPositions();
  EXPECT_EQ(manager.item("#trim-exit")->itemRect(), UI::Rect(300, 300, 60, 40));
}

TEST_F(ProjectsFixture, TheNineBrowserBubblesOfATabletAndNoEditorOnes) {
  AnchorTree tree;
  harness->show(tree.root);
  const char* const browser[] = {"#help-close-project", "#project-more",      "#project-create",
                                 "#project-import",     "#project-rename",    "#project-duplicate",
                                 "#project-export",     "#project-delete",    "#helpsettings"};
  double y = 20;
  for (const char* name : browser) {
    tree.add(name, {600, y, 80, 40});
    y += 60;
  }
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "https://help.example/");
  manager.setRootView(tree.root);
  manager.setHelpVisible(true);
  EXPECT_EQ(Shown(manager), std::set<std::string>(std::begin(browser), std::end(browser)));
  for (const auto& [name, item] : manager.popupItems()) {
    if (!item->visible()) continue;
    EXPECT_EQ(item->popupBackground()->tag(), PopupHelpItem::kTag) << name;
    EXPECT_EQ(item->popupTextBackground()->tag(), PopupHelpItem::kTag) << name;
    EXPECT_EQ(item->popupBackground()->superview(), tree.root) << name;
    if (item->popupArrow()) {
      EXPECT_EQ(item->popupArrow()->tag(), PopupHelpItem::kTag) << name;
    }
    if (item->hasLink()) {
      EXPECT_EQ(item->popupMoreBackground()->tag(), PopupHelpItem::kTag) << name;
    }
    EXPECT_EQ(item->popupTextLabel()->text(), Foundation::LocalizedString(name));
    EXPECT_EQ(item->popupTextLabel()->numberOfLines(), 6);
  }
  EXPECT_TRUE(manager.item("#helpsettings")->popupMoreBackground()) << "a link strip";
  EXPECT_FALSE(manager.item("#project-create")->popupMoreBackground());
  manager.setHelpVisible(false);
  EXPECT_TRUE(Shown(manager).empty());
  harness->advance(0.5);
  EXPECT_EQ(tree.root->subviews().size(), 9u) << "the bubbles' views are gone after their fade";
}

TEST_F(ProjectsFixture, AnAnchorCountsByItsOwnHiddenFlagOnly) {
  AnchorTree tree;
  harness->show(tree.root);
  auto container = std::make_shared<UI::UIView>(UI::Rect(100, 100, 300, 300));
  container->setHidden(true);
  tree.root->addSubview(container);
  tree.add("#project-create", {50, 50, 80, 40}, container);
  auto hidden = tree.add("#project-delete", {50, 150, 80, 40});
  hidden->setHidden(true);
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "");
  manager.setRootView(tree.root);
  manager.setHelpVisible(true);
  EXPECT_EQ(Shown(manager), std::set<std::string>{"#project-create"});
  // Its anchor rectangle is in root coordinates: the container's origin is added.
  EXPECT_EQ(manager.item("#project-create")->itemRect(), UI::Rect(150, 150, 80, 40));
  // No root view, no bubbles.
  PopupHelpManager rootless(PopupHelpManager::bubbleTable(false), "");
  rootless.setHelpVisible(true);
  EXPECT_TRUE(Shown(rootless).empty());
}

TEST_F(ProjectsFixture, ABubbleIsSizedToItsTextAtItsRowsPlaceWithItsBar) {
  using Projects::HelpBubbleSide;
  struct Case {
    const char* name;
    HelpBubbleSide side;
    // The bubble's frame for its size at its row's place, by the anchor.
    std::function<UI::Rect(UI::Size)> frame;
  };
  // Anchor A = (400, 300, 100, 40): min x 400, mid x 450, max x 500; min y 300, mid 320, max 340.
  const Case cases[] = {
      // Origin 3, (-180, -15, 160, 30): left of A, 20 points off, centred on A's middle.
      {"#project-create", HelpBubbleSide::Left, [](UI::Size s) { return UI::Rect(380 - s.width, 320 - s.height / 2, s.width, s.height); }},
      // Origin 5, (20, -15, 220, 30): right of A, 20 points off.
      {"#edit-projects", HelpBubbleSide::Right, [](UI::Size s) { return UI::Rect(520, 320 - s.height / 2, s.width, s.height); }},
      // Origin 1, (-20, -60, 120, 30): above A, 30 points off; A's middle as far in as in the row.
      {"#edit-split", HelpBubbleSide::Above,
       [](UI::Size s) { return UI::Rect(450 - s.width / 6, 270 - s.height, s.width, s.height); }},
      // Origin 7, (-150, 20, 160, 30): below A, 20 points off.
      {"#project-import", HelpBubbleSide::Below,
       [](UI::Size s) { return UI::Rect(450 - s.width * 150 / 160, 360, s.width, s.height); }},
  };
  // An area too large to be a control, (100, 300, 800, 110): a bubble lies on it, 40 points in
  // from its left edge (origin 3, (40, -30, 340, 60)), centred on its middle; on a control it
  // would hide what it explains.
  const UI::Rect area(100, 300, 800, 110);
  const Case onArea{"#edit-storyboard", HelpBubbleSide::Over,
                    [](UI::Size s) { return UI::Rect(140, 355 - s.height / 2, s.width, s.height); }};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(onArea);
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    const UI::Rect a = &c == &all.back() ? area : UI::Rect(400, 300, 100, 40);
    AnchorTree tree;
    harness->show(tree.root);
    auto anchor = tree.add(c.name, a);
    PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "");
    manager.setRootView(tree.root);
    manager.setCondition(PopupHelpService::kConditionEditor);
    manager.setHelpVisible(true);
    auto item = manager.item(c.name);
    ASSERT_TRUE(item->visible());
    const UI::Size size = item->fittedSize();
    const UI::Rect bubble = item->popupBackground()->frame();
    EXPECT_EQ(bubble, c.frame(size));
    EXPECT_EQ(Projects::HelpBubbleSideOf(bubble, a), c.side);
    // The text fits its label whole, and the bubble is no larger than the text needs.
    const UI::Rect label = item->popupTextLabel()->frame();
    const UI::Size text = item->popupTextLabel()->sizeThatFits(UI::Size{label.size.width, 0});
    EXPECT_LE(text.width, label.size.width);
    EXPECT_LE(text.height, label.size.height);
    EXPECT_LE(label.size.height - text.height, 12) << "a bubble of one line of text is one line high";
    EXPECT_EQ(item->popupTextBackground()->frame(), UI::Rect(0, 0, bubble.size.width, bubble.size.height));
    ASSERT_EQ(bool(item->popupArrow()), c.side != HelpBubbleSide::Over);
    if (item->popupArrow()) {
      EXPECT_EQ(item->popupArrow()->frame(), *Projects::HelpBarRect(bubble, a));
      // The bar runs from the anchor's edge to the bubble's.
      const UI::Rect bar = item->popupArrow()->frame();
      EXPECT_TRUE(bar.Inset(-1, -1).Intersects(bubble));
      EXPECT_TRUE(bar.Inset(-1, -1).Intersects(a));
      // The bar, then the bubble, in front.
      const auto& subviews = tree.root->subviews();
      EXPECT_EQ(subviews.back(), item->popupBackground());
      EXPECT_EQ(subviews[subviews.size() - 2], item->popupArrow());
    }
    // Re-placed after the anchor moved away, an overlapping bubble keeps no bar.
    anchor->setFrame(UI::Rect(0, 0, 10, 10));
    manager.updateHelpViewPositions();
    EXPECT_EQ(bool(item->popupArrow()), c.side != HelpBubbleSide::Over);
    tree.root->removeFromSuperview();
  }
}

// What the user sees decides: "Hide these tips" shows only beside tips; an anchor under a view
// drawn over it with a background of its own is nothing to point at (one under a clear view is);
// and a bubble whose row puts it on a control goes beside it, pointing at it, not over it.
TEST_F(ProjectsFixture, TipsShowForWhatTheUserSeesAndNeverHideTheControlTheyExplain) {
  AnchorTree tree;
  harness->show(tree.root);
  tree.add("#help-close-project", {0, 0, 1024, 768});
  auto create = tree.add("#project-create", {600, 300, 80, 40});
  create->setHidden(true);
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "");
  manager.setRootView(tree.root);
  manager.setHelpVisible(true);
  EXPECT_TRUE(Shown(manager).empty()) << "no tip to hide";
  create->setHidden(false);
  manager.updateHelpViews();
  EXPECT_EQ(Shown(manager), (std::set<std::string>{"#help-close-project", "#project-create"}));

  auto clear = std::make_shared<UI::UIView>(UI::Rect(500, 250, 300, 200));
  clear->setBackgroundColor(UI::Color::Clear());
  tree.root->addSubview(clear);
  manager.updateHelpViews();
  EXPECT_EQ(Shown(manager), (std::set<std::string>{"#help-close-project", "#project-create"})) << "seen through";
  auto panel = std::make_shared<UI::UIView>(UI::Rect(500, 250, 300, 200));
  panel->setBackgroundColor(UI::Color::Black());
  tree.root->addSubview(panel);
  manager.updateHelpViews();
  EXPECT_TRUE(Shown(manager).empty()) << "the control is out of sight, and with it the last tip";
  panel->removeFromSuperview();
  clear->removeFromSuperview();

  // Origin 3, (40, -30, 340, 60) puts "#edit-storyboard" over its anchor: on a button it goes beside.
  auto button = tree.add("#edit-storyboard", {400, 500, 100, 40});
  manager.setCondition(PopupHelpService::kConditionEditor);
  manager.updateHelpViews();
  auto item = manager.item("#edit-storyboard");
  ASSERT_TRUE(item->visible());
  const UI::Rect bubble = item->popupBackground()->frame();
  EXPECT_FALSE(bubble.Intersects(button->frame()));
  ASSERT_TRUE(item->popupArrow());
  EXPECT_TRUE(item->popupArrow()->frame().Inset(-1, -1).Intersects(button->frame()));
  tree.root->removeFromSuperview();
}

// Two-line texts get two-line bubbles; a row narrower than its text wraps it rather than cuts it.
TEST_F(ProjectsFixture, LongTextsWrapIntoTallerBubbles) {
  AnchorTree tree;
  harness->show(tree.root);
  tree.add("#project-import", {442, 10, 92, 44});
  tree.add("#edit-album", {0, 100, 44, 320});
  tree.add("#project-create", {346, 10, 92, 44});
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "");
  manager.setRootView(tree.root);
  manager.setCondition(PopupHelpService::kConditionEditor);
  manager.setHelpVisible(true);
  const double line = manager.item("#project-create")->fittedSize().height;
  EXPECT_GT(manager.item("#project-import")->fittedSize().height, line) << "\"Import a project archive.\" on two lines";
  EXPECT_GT(manager.item("#edit-album")->fittedSize().height, 2 * line - 12) << "three lines";
  for (const char* name : {"#project-import", "#edit-album", "#project-create"}) {
    auto item = manager.item(name);
    const UI::Rect label = item->popupTextLabel()->frame();
    const UI::Size text = item->popupTextLabel()->sizeThatFits(UI::Size{label.size.width, 0});
    EXPECT_LE(text.height, label.size.height) << name << ": every line shows";
  }
}

TEST_F(ProjectsFixture, ALinkStripTakesTheBubblesRightEnd) {
  AnchorTree tree;
  tree.root->setBackgroundColor(Shell::KivStyle::getKivColor(3));
  harness->show(tree.root);
  tree.add("#helpsettings", {800, 20, 100, 40})->setBackgroundColor(Shell::KivStyle::getKivColor(1));
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "https://help.example/");
  manager.setRootView(tree.root);
  manager.setHelpVisible(true);
  auto item = manager.item("#helpsettings");
  ASSERT_TRUE(item->visible());
  // Origin 7 at (850, 60), (-170, 270, 180, 30): below, 270 points off, the bar 170/180 of the
  // way along.
  const UI::Size s = item->fittedSize();
  const UI::Rect b = item->popupBackground()->frame();
  EXPECT_EQ(b, UI::Rect(850 - s.width * 170 / 180, 330, s.width, s.height));
  EXPECT_EQ(item->popupMoreBackground()->frame(), UI::Rect(s.width - 28, 0, 28, s.height));
  EXPECT_EQ(item->popupMoreImageView()->frame(), UI::Rect(2, 2, 26, s.height - 4));
  EXPECT_EQ(item->popupTextBackground()->frame(), UI::Rect(0, 0, s.width - 29, s.height));
  EXPECT_EQ(item->popupArrow()->frame(), UI::Rect(849, 58, 3, 272));
  EXPECT_TRUE(item->popupMoreImageView()->image());
  harness->advance(0.5);
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_PROJECTS_GOLDEN_DIR "/bubble-with-link.png"));
}

TEST_F(ProjectsFixture, TheRootLayoutLeavesTheBubblesAlone) {
  showProjectPage();
  auto* help = globals().helpManager();
  ASSERT_TRUE(dynamic_cast<PopupHelpManager*>(help)) << "the real manager, made with the root view controller";
  EXPECT_EQ(help->rootView(), rootView());
  harness->runUntilIdle();
  EXPECT_TRUE(help->helpVisible()) << "the project page shows popup help once it has appeared";
  auto* manager = static_cast<PopupHelpManager*>(help);
  auto settings = manager->item("#helpsettings");
  ASSERT_TRUE(settings->visible()) << "the page's settings button anchors its bubble";
  const UI::Rect bubble = settings->popupBackground()->frame();
  rootView()->setNeedsLayout();
  harness->runUntilIdle();
  EXPECT_EQ(settings->popupBackground()->frame(), bubble);
  EXPECT_EQ(settings->popupBackground()->superview(), rootView());
}

TEST_F(ProjectsFixture, ACloseBubbleSwitchesHelpOffForGood) {
  showProjectPage();
  harness->runUntilIdle();
  auto* manager = static_cast<PopupHelpManager*>(globals().helpManager());
  auto close = manager->item("#help-close-project");
  ASSERT_TRUE(close->visible());
  EXPECT_EQ(close->popupTextBackground()->backgroundColor(), Shell::KivStyle::getKivColor(53));
  harness->advance(0.5);
  harness->tap(harness->centerOf(*close->popupSubBackground()));
  harness->runUntilIdle();
  EXPECT_FALSE(manager->helpVisible());
  EXPECT_FALSE(close->visible());
  // Saved at once: a store read from the file says so.
  Foundation::UserDefaults reread(Foundation::UserDefaults::Standard().Path());
  ASSERT_TRUE(reread.Get("showPopupHelp"));
  EXPECT_FALSE(reread.GetBool("showPopupHelp"));
}

TEST_F(ProjectsFixture, ALinkShowsTheSpinnerThenTheHelpPageAndLosesTheSpinner) {
  std::vector<std::string> opened;
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  showProjectPage();
  AnchorTree tree;
  rootView()->addSubview(tree.root);
  tree.add("#project-export", {700, 100, 100, 40});
  PopupHelpManager manager(PopupHelpManager::bubbleTable(false), "https://help.example/");
  manager.setRootView(rootView());
  manager.setHelpVisible(true);
  auto item = manager.item("#project-export");
  ASSERT_TRUE(item->visible());
  harness->advance(0.5);
  harness->tap(harness->centerOf(*item->popupSubBackground()));
  const double tapped = harness->now();  // the tap is recognised as the finger lifts
  ASSERT_TRUE(item->activity());
  EXPECT_TRUE(item->activity()->isAnimating()) << "at once";
  auto helpShown = [&] {
    for (const auto& child : globals().rootViewController()->childViewControllers())
      if (auto help = std::dynamic_pointer_cast<Projects::HelpViewController>(child)) return help;
    return std::shared_ptr<Projects::HelpViewController>();
  };
  harness->advance(0.49);
  EXPECT_FALSE(helpShown());
  harness->advance(0.02);
  auto help = helpShown();
  ASSERT_TRUE(help) << "0.5 s after the tap";
  EXPECT_EQ(help->helpURL(), "https://help.example/share-ipad");
  EXPECT_TRUE(item->activity());
  harness->advance(1.5 - (harness->now() - tapped) - 0.01);
  EXPECT_TRUE(item->activity());
  harness->advance(0.02);
  EXPECT_FALSE(item->activity()) << "gone 1.5 s after the tap";
  EXPECT_EQ(opened, std::vector<std::string>{"https://help.example/share-ipad"});
  Foundation::SetDesktopOpener({});
}

}  // namespace
}  // namespace ProjectsTest
