// Popovers (the arrow and box for each direction, outside taps, repositioning, a golden picture),
// alerts' button indices and the edit menu's actions through the responder chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/Context.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIMenuController.h"
#include "Host/UI/UIPopoverController.h"
#include "Host/UI/UIViewController.h"

using UI::Point;
using UI::Rect;
using UI::Size;

namespace {

// The folder's macro must expand to a string, set by the build.
std::string Golden(const std::string& name) { return std::string(TARNWICK_UI_GOLDEN_DIR) + "/" + name + ".png"; }

class PopoverJournal : public UI::UIPopoverControllerDelegate {
 public:
  std::vector<std::string> calls;
  bool allowDismiss = true;
  // Must be set before the window changes size, since the reposition call hands it straight to the
  // popover.
  Rect moveTo;
  bool popoverControllerShouldDismissPopover(UI::UIPopoverController&) override {
    calls.push_back("shouldDismiss");
    return allowDismiss;
  }
  void popoverControllerDidDismissPopover(UI::UIPopoverController&) override { calls.push_back("didDismiss"); }
  // The rect is passed in and out: what is written here becomes the new anchor. The view is left
  // alone, so the rect still counts in the old anchor view's coordinates.
  void willRepositionPopoverToRect(UI::UIPopoverController&, Rect& rect, std::shared_ptr<UI::UIView>&) override {
    calls.push_back("reposition");
    rect = moveTo;
  }
};

// The size is the content's alone. The popover's frame is larger by the arrow's height, on the
// side where the arrow sits.
std::shared_ptr<UI::UIPopoverController> MakePopover(Size size) {
  auto content = std::make_shared<UI::UIViewController>();
  content->view()->setBackgroundColor(UI::Color{0.9, 0.95, 1, 1});
  content->setPreferredContentSize(size);
  return std::make_shared<UI::UIPopoverController>(content);
}

// A popover's anchor: a view filling a 1024 x 768 window.
class PopoverInAWindow : public ::testing::Test {
 protected:
  // Both members below are already built when this body runs, since their initialisers come before
  // it.
  PopoverInAWindow() { harness.show(anchorView); }
  UI::TestHarness harness;
  std::shared_ptr<UI::UIView> anchorView = std::make_shared<UI::UIView>(Rect(0, 0, 1024, 768));
};

}  // namespace

TEST_F(PopoverInAWindow, ArrowAndFrameForEachDirection) {
  const double h = UI::UIPopoverController::kArrowHeight;
  struct Case {
    uint32_t permitted;
    Rect anchor;
    // The direction is where the arrow points, so the box lies on the opposite side of the anchor:
    // Up means a box below it, Left a box to its right.
    UI::UIPopoverArrowDirection direction;
    Rect frame;
    Point tip;
  };
  // In the first case the anchor's middle is x 520 and its bottom y 120, so a box 200 wide starts
  // at 420 and the tip is at (520, 120). In the last the middle is x 20, which would start the box
  // at -80; it is held at 10, and the tip moves to 31, still within the anchor's 0 to 40.
  const Case cases[] = {
      {UI::UIPopoverArrowDirectionAny, Rect(500, 100, 40, 20), UI::UIPopoverArrowDirectionUp,
       Rect(520 - 100, 120, 200, 150 + h), {520, 120}},
      {UI::UIPopoverArrowDirectionAny, Rect(500, 700, 40, 20), UI::UIPopoverArrowDirectionDown,
       Rect(420, 700 - 150 - h, 200, 150 + h), {520, 700}},
      {UI::UIPopoverArrowDirectionLeft, Rect(100, 300, 20, 40), UI::UIPopoverArrowDirectionLeft,
       Rect(120, 320 - 75, 200 + h, 150), {120, 320}},
      {UI::UIPopoverArrowDirectionRight, Rect(900, 300, 20, 40), UI::UIPopoverArrowDirectionRight,
       Rect(900 - 200 - h, 245, 200 + h, 150), {900, 320}},
      // Near the left edge the box stays in the window; the arrow still points at the anchor.
      {UI::UIPopoverArrowDirectionUp, Rect(0, 100, 40, 20), UI::UIPopoverArrowDirectionUp,
       Rect(10, 120, 200, 150 + h), {10 + 8 + 13, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    auto popover = MakePopover({200, 150});
    popover->presentPopoverFromRect(c.anchor, anchorView, c.permitted, false);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), c.direction);
    EXPECT_EQ(popover->popoverFrame(), c.frame);
    EXPECT_EQ(popover->arrowPoint(), c.tip);
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
  }
}

// Wherever the anchor lies (in a corner, at an edge, past the window) and whatever the permitted
// arrows and the content's size, the box lies inside the window's margin, the arrow's tip on the
// box's edge. A permitted side with room is taken; else another side with room keeps the box
// whole; only a box that fits on no side is cut.
TEST_F(PopoverInAWindow, TheBoxStaysInsideTheWindowFromEveryAnchor) {
  const double m = UI::UIPopoverController::kWindowMargin, h = UI::UIPopoverController::kArrowHeight;
  // With a margin of 10 this is the area from (10, 10) to (1014, 758), 1004 by 748.
  const Rect area = Rect(0, 0, 1024, 768).Inset(m, m);
  // The first three fit the area, though not on all sides of all anchors. The fourth is too wide,
  // the fifth too tall and the last both.
  const Size sizes[] = {{200, 150}, {300, 560}, {700, 300}, {1200, 400}, {400, 900}, {1500, 1000}};
  const uint32_t masks[] = {UI::UIPopoverArrowDirectionUp, UI::UIPopoverArrowDirectionDown,
                            UI::UIPopoverArrowDirectionLeft, UI::UIPopoverArrowDirectionRight,
                            UI::UIPopoverArrowDirectionAny};
  std::vector<Rect> anchors;
  // These run from wholly outside the window on one side (x -60 ends at -20) to wholly outside on
  // the other (x 1100, y 800). With the two anchors added below there are 66, tried with 6 sizes
  // and 5 masks.
  for (double x : {-60.0, 0.0, 4.0, 180.0, 492.0, 840.0, 1000.0, 1100.0})
    for (double y : {-40.0, 0.0, 6.0, 120.0, 364.0, 620.0, 740.0, 800.0}) anchors.push_back(Rect(x, y, 40, 40));
  anchors.push_back(Rect(0, 0, 1024, 768));  // the whole window
  anchors.push_back(Rect(150, 700, 36, 36));  // a colour button in a bar low on the left
  for (const Size& size : sizes) {
    for (uint32_t mask : masks) {
      for (const Rect& anchor : anchors) {
        SCOPED_TRACE(testing::Message() << "content " << size.width << "x" << size.height << " mask " << mask
                                        << " anchor " << anchor.MinX() << "," << anchor.MinY());
        auto popover = MakePopover(size);
        popover->presentPopoverFromRect(anchor, anchorView, mask, false);
        const Rect frame = popover->popoverFrame();
        EXPECT_TRUE(area.Contains(frame)) << frame.MinX() << "," << frame.MinY() << " " << frame.Width() << "x"
                                          << frame.Height();
        const auto direction = popover->popoverArrowDirection();
        const Point tip = popover->arrowPoint();
        const bool vertical = direction == UI::UIPopoverArrowDirectionUp || direction == UI::UIPopoverArrowDirectionDown;
        if (vertical) {
          // The frame includes the arrow, so the tip lies exactly on the frame's outer edge: the
          // top for Up, the bottom for Down.
          EXPECT_EQ(tip.y, direction == UI::UIPopoverArrowDirectionUp ? frame.MinY() : frame.MaxY());
          EXPECT_TRUE(tip.x >= frame.MinX() && tip.x <= frame.MaxX());
        } else {
          EXPECT_EQ(tip.x, direction == UI::UIPopoverArrowDirectionLeft ? frame.MinX() : frame.MaxX());
          EXPECT_TRUE(tip.y >= frame.MinY() && tip.y <= frame.MaxY());
        }
        // Room for the whole box on a permitted side: that side, the box whole and off the anchor.
        const bool fits = size.width <= area.Width() && size.height <= area.Height();
        // The arrow needs room as well as the box. An anchor ending at y 160 leaves 598 points
        // down to 758, and a box 150 tall needs 150 + h of them.
        const bool roomBelow = area.MaxY() - anchor.MaxY() >= size.height + h;
        if (fits && mask == UI::UIPopoverArrowDirectionUp && roomBelow) {
          EXPECT_EQ(direction, UI::UIPopoverArrowDirectionUp);
          EXPECT_EQ(frame.size, (Size{size.width, size.height + h}));
          // An anchor above the window, such as y -40 to 0, can't pull the box past the margin:
          // the box then starts at 10 instead of 0.
          EXPECT_EQ(frame.MinY(), std::max(anchor.MaxY(), area.MinY()));
        }
        popover->dismissPopoverAnimated(false);
      }
    }
  }
}

TEST_F(PopoverInAWindow, ABoxThatFitsOnlyOnAnotherSideGoesThereWhole) {
  const double h = UI::UIPopoverController::kArrowHeight;
  struct Case {
    uint32_t permitted;
    Rect anchor;
    UI::UIPopoverArrowDirection direction;
    Rect frame;
  };
  // A 320 x 400 box asked to the left of a button with 150 points left of it goes above it.
  const Case cases[] = {
      {UI::UIPopoverArrowDirectionRight, Rect(160, 700, 36, 36), UI::UIPopoverArrowDirectionDown,
       Rect(18, 700 - 400 - h, 320, 400 + h)},
      {UI::UIPopoverArrowDirectionUp, Rect(500, 650, 40, 40), UI::UIPopoverArrowDirectionDown,
       Rect(360, 650 - 400 - h, 320, 400 + h)},
      {UI::UIPopoverArrowDirectionLeft, Rect(900, 300, 40, 40), UI::UIPopoverArrowDirectionUp,
       Rect(1024 - 10 - 320, 340, 320, 400 + h)},
  };
  // In the second case 68 points are left below the anchor (758 - 690), so the box goes above. In
  // the third 74 are left to the right (1014 - 940), so it goes below; centred on 920 it would end
  // at 1080 and is pushed back to start at 694.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permitted);
    auto popover = MakePopover({320, 400});
    popover->presentPopoverFromRect(c.anchor, anchorView, c.permitted, false);
    EXPECT_EQ(popover->popoverArrowDirection(), c.direction);
    EXPECT_EQ(popover->popoverFrame(), c.frame);
    EXPECT_EQ(popover->contentViewController()->view()->frame().size, (Size{320, 400})) << "not cut";
    popover->dismissPopoverAnimated(false);
  }
  // Too large for any side of an anchor in the middle: the roomiest side, the box cut to its room.
  auto popover = MakePopover({700, 700});
  // Left and right of the anchor there are 482 points each, above and below 354 each. The box
  // takes the right side, so the arrow points left.
  popover->presentPopoverFromRect(Rect(492, 364, 40, 40), anchorView, UI::UIPopoverArrowDirectionAny, false);
  EXPECT_EQ(popover->popoverArrowDirection(), UI::UIPopoverArrowDirectionLeft);
  // The 482 points from 532 to 1014 hold arrow and box together. The height of 700 fits and stays,
  // centred on the anchor's middle: 384 - 350 = 34.
  EXPECT_EQ(popover->popoverFrame(), Rect(532, 34, 1014 - 532, 700));
  // The content starts behind the arrow, h in from the left, and loses that much of the 482
  // points.
  EXPECT_EQ(popover->contentViewController()->view()->frame(), Rect(h, 0, 1014 - 532 - h, 700));
  popover->dismissPopoverAnimated(false);
  // From an anchor as large as the window the box is not cut to nothing: whole, over the anchor.
  popover = MakePopover({400, 700});
  popover->presentPopoverFromRect(Rect(0, 0, 1024, 768), anchorView, UI::UIPopoverArrowDirectionAny, false);
  // Centred on the window's middle, (512, 384). The arrow's height is added to the width, so the
  // arrow sits on a left or right side.
  EXPECT_EQ(popover->popoverFrame(), Rect(512 - (400 + h) / 2, 34, 400 + h, 700));
  EXPECT_EQ(popover->contentViewController()->view()->frame().size, (Size{400, 700}));
  popover->dismissPopoverAnimated(false);
}

TEST_F(PopoverInAWindow, OutsideTapsResizesAndContentSize) {
  auto popover = MakePopover({200, 150});
  auto journal = std::make_shared<PopoverJournal>();
  popover->setDelegate(journal);
  popover->presentPopoverFromRect(Rect(500, 100, 40, 20), anchorView, UI::UIPopoverArrowDirectionAny, false);
  harness.runUntilIdle();

  // A tap inside the box is the content's.
  harness.tap({520, 200});
  EXPECT_TRUE(popover->isPopoverVisible());
  journal->allowDismiss = false;
  // Outside the box, so the delegate is asked. It refuses, and the popover stays without a
  // "didDismiss".
  harness.tap({50, 600});
  EXPECT_TRUE(popover->isPopoverVisible());

  popover->setPopoverContentSize({300, 100});
  // The arrow still points up after the change, so its height is added to the new content height
  // of 100.
  EXPECT_EQ(popover->popoverFrame().size, (Size{300, 100 + UI::UIPopoverController::kArrowHeight}));

  // The window turns: the delegate points the arrow elsewhere.
  journal->moveTo = Rect(200, 100, 40, 20);
  // A new window frame makes the popover ask its delegate for the anchor. The rect given has its
  // middle at x 220 and its bottom at y 120, where the tip goes.
  harness.window()->setFrame(Rect(0, 0, 768, 1024));
  EXPECT_EQ(popover->arrowPoint(), (Point{220, 120}));
  // Turning back asks the delegate a second time, hence two "reposition" entries below.
  harness.window()->setFrame(Rect(0, 0, 1024, 768));
  harness.runUntilIdle();

  journal->allowDismiss = true;
  harness.tap({50, 600});
  EXPECT_FALSE(popover->isPopoverVisible());
  // The tap inside the box and the change of content size leave no entry. The refused tap leaves
  // one, the two turns one each, and the accepted tap the last two.
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"shouldDismiss", "reposition", "reposition", "shouldDismiss",
                                                      "didDismiss"}));
}

TEST(Popover, MatchesItsGoldenPicture) {
  UI::TestHarness harness(UI::TestHarness::Profile(Foundation::UserInterfaceIdiom::Tablet, false));
  auto anchorView = std::make_shared<UI::UIView>(Rect(0, 0, 1024, 768));
  anchorView->setBackgroundColor(UI::Color{0.3, 0.3, 0.35, 1});
  harness.show(anchorView);
  auto popover = MakePopover({160, 90});
  popover->setBackgroundColor(UI::Color{1, 0.9, 0.7, 1});
  popover->presentPopoverFromRect(Rect(90, 20, 20, 20), anchorView, UI::UIPopoverArrowDirectionUp, false);
  harness.runUntilIdle();
  const auto image = harness.snapshot();
  // Dismissed before the check below, because a skip returns from the test at once.
  popover->dismissPopoverAnimated(false);
  if (!image) GTEST_SKIP() << "no GL ES 2";
  // The top left corner around the popover.
  Graphics::Context crop = Graphics::Context::ForImage({240, 160}, 1);
  // Drawn at its full size in points from the origin; what lies beyond 240 by 160 is cut off.
  crop.DrawImage(image, Rect(0, 0, image.PointSize().width, image.PointSize().height));
  // The result describes how the pictures differ and is empty when they match.
  const std::string difference = UI::TestHarness::compareWithGolden(crop.MakeImage(), Golden("popover"), 40, 200);
  EXPECT_TRUE(difference.empty()) << difference;
}

namespace {

class AlertJournal : public UI::UIAlertViewDelegate {
 public:
  std::vector<std::string> calls;
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override {
    // Tag first, then index: "clicked 2 2" is button 2 of the alert tagged 2.
    calls.push_back("clicked " + std::to_string(alert.tag()) + " " + std::to_string(index));
  }
  void willDismissWithButtonIndex(UI::UIAlertView&, int index) override { calls.push_back("will " + std::to_string(index)); }
  void didDismissWithButtonIndex(UI::UIAlertView&, int index) override { calls.push_back("did " + std::to_string(index)); }
};

}  // namespace

TEST(Alert, ButtonsHaveTheirIndicesAndTellTheDelegate) {
  UI::TestHarness harness;
  auto journal = std::make_shared<AlertJournal>();
  {
    // The test's pointer ends with this block. The alert must stay on screen and answer the tap
    // below without it.
    auto alert = std::make_shared<UI::UIAlertView>("Delete project?", "This cannot be undone.", journal, "Cancel",
                                                   std::vector<std::string>{"Delete", "Duplicate"});
    alert->setTag(2);
    // Cancel counts as a button and comes first, at index 0; Delete is 1 and Duplicate 2.
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "Duplicate");
    alert->show();
  }
  harness.runUntilIdle();
  ASSERT_TRUE(harness.tapAccessibilityLabel("Duplicate"));
  EXPECT_FALSE(harness.viewWithAccessibilityLabel("Duplicate"));
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"clicked 2 2", "will 2", "did 2"}));

  journal->calls.clear();
  auto alert = std::make_shared<UI::UIAlertView>("Saved", "", journal, "", std::vector<std::string>{"OK"});
  // There is no cancel button here, so its index is -1 and OK takes index 0.
  EXPECT_EQ(alert->cancelButtonIndex(), -1);
  alert->show();
  EXPECT_TRUE(alert->isVisible());
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_FALSE(alert->isVisible());
  // Dismissing from code is no click: the delegate hears of the will and did steps alone.
  EXPECT_EQ(journal->calls, (std::vector<std::string>{"will 0", "did 0"}));
}

namespace {

// The labels of a view's tree, in order.
void CollectLabels(const UI::UIView& view, std::vector<std::shared_ptr<UI::UILabel>>& labels) {
  // Goes depth first, a label before its own subviews. The view passed in is not collected itself.
  for (const auto& sub : view.subviews()) {
    if (auto label = std::dynamic_pointer_cast<UI::UILabel>(sub)) labels.push_back(label);
    CollectLabels(*sub, labels);
  }
}

}  // namespace

// A title too long for one line of the box wraps and is shown whole, with the message under it.
TEST(Alert, ALongTitleIsShownWholeAboveTheMessage) {
  UI::TestHarness harness;
  const std::string title = "The Change Could Not Be Saved, Nor Any Other Change After It";
  auto alert = std::make_shared<UI::UIAlertView>(title, "The folder cannot be written.", nullptr, "OK",
                                                 std::vector<std::string>{});
  alert->show();
  harness.runUntilIdle();
  std::vector<std::shared_ptr<UI::UILabel>> labels;
  CollectLabels(*alert, labels);
  // Finds the first label with exactly this text, or gives null. It reads the list by reference,
  // so the list must be filled before the call.
  const auto with = [&labels](const std::string& text) {
    for (const auto& label : labels)
      if (label->text() == text) return label;
    return std::shared_ptr<UI::UILabel>();
  };
  const auto shown = with(title);
  const auto message = with("The folder cannot be written.");
  ASSERT_TRUE(shown && message);
  // A label of the test's own, with the same font and no limit on lines, measures how tall the
  // title must be at the width the alert gave it.
  UI::UILabel whole;
  whole.setFont(shown->font());
  whole.setText(title);
  whole.setNumberOfLines(0);
  const UI::Size needed = whole.sizeThatFits({shown->frame().size.width, 0});
  // Guards the test itself: a title that fits on one line would pass the checks below without any
  // wrapping.
  ASSERT_GT(needed.height, 30) << "the title takes more than one line";
  EXPECT_EQ(shown->numberOfLines(), 0);
  EXPECT_GE(shown->frame().size.height, needed.height);
  EXPECT_GE(message->frame().MinY(), shown->frame().MaxY()) << "the message lies under the title";
  alert->dismissWithClickedButtonIndex(0, false);
}

namespace {

// A first responder that copies; its container takes the app's own item.
class Editable : public UI::UIView {
 public:
  using UI::UIView::UIView;
  // Points to the test's list and must be set before an action arrives. Field and screen share one
  // list, so it shows their actions in the order they ran.
  std::vector<std::string>* journal = nullptr;
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(const std::string& action, const void*) const override { return action == "copy:"; }
  void performAction(const std::string& action, const void*) override { journal->push_back("field " + action); }
};

class Screen : public UI::UIView {
 public:
  using UI::UIView::UIView;
  std::vector<std::string>* journal = nullptr;
  bool canPerformAction(const std::string& action, const void*) const override { return action == "splitClip:"; }
  void performAction(const std::string& action, const void*) override { journal->push_back("screen " + action); }
};

}  // namespace

TEST(EditMenu, ActionsGoThroughTheResponderChain) {
  UI::TestHarness harness;
  std::vector<std::string> journal;
  auto screen = std::make_shared<Screen>(Rect(0, 0, 1024, 768));
  auto field = std::make_shared<Editable>(Rect(400, 300, 200, 40));
  screen->journal = field->journal = &journal;
  // Puts the screen next after the field in the responder chain, so that it can take the
  // "splitClip:" the field declines.
  screen->addSubview(field);
  harness.show(screen);
  ASSERT_TRUE(field->becomeFirstResponder());
  int hidden = 0;
  // The observer counts into a local variable, so its token is removed before the test ends.
  auto token = Foundation::NotificationCenter::Default().AddObserver(
      UI::UIMenuControllerDidHideMenuNotification, nullptr, [&](const Foundation::Notification&) { ++hidden; });

  auto& menu = UI::UIMenuController::sharedMenuController();
  menu.setMenuItems({{"Split", "splitClip:"}, {"Trim", "trimClip:"}});
  // The rect counts in the field's own coordinates. In the window the target covers y 300 to 340,
  // from which the menu's places below are worked out.
  menu.setTargetRect(Rect(0, 0, 200, 40), field);
  menu.setMenuVisible(true);
  harness.runUntilIdle();
  ASSERT_TRUE(menu.isMenuVisible());
  // Copy is not among the items set above: the menu offers it because the field can perform it,
  // ahead of the app's own items.
  EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"Copy", "Split"}));  // nobody trims
  EXPECT_EQ(menu.menuFrame().MaxY(), 300 - 10);  // above the target
  ASSERT_TRUE(harness.tapAccessibilityLabel("Split"));
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(hidden, 1);

  // The arrow points up at the target, which puts the menu under it. Items and target are kept
  // from the first showing.
  menu.setArrowDirection(UI::UIMenuControllerArrowDirection::Up);
  menu.setMenuVisible(true);
  harness.runUntilIdle();
  EXPECT_EQ(menu.menuFrame().MinY(), 340 + 10);  // below it
  ASSERT_TRUE(harness.tapAccessibilityLabel("Copy"));
  EXPECT_EQ(journal, (std::vector<std::string>{"screen splitClip:", "field copy:"}));
  EXPECT_EQ(hidden, 2);
  // The menu controller is shared, so its arrow and items are put back for later tests.
  menu.setArrowDirection(UI::UIMenuControllerArrowDirection::Default);
  menu.setMenuItems({});
  Foundation::NotificationCenter::Default().RemoveObserver(token);
  field->resignFirstResponder();
}
