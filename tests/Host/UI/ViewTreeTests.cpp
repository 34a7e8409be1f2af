// The view tree: geometry, subview order and the tree's notifications, autoresizing, the layout
// pass, tags and accessibility look-up.
#include <gtest/gtest.h>

#include <numbers>

#include "Host/UI/TestHarness.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIView.h"
#include "Host/UI/UIWindow.h"
#include "tests/Host/UI/RecordingView.h"

using UI::Point;
using UI::Rect;
using UI::Size;
using UI::UIView;
using UITest::Journal;
using UITest::RecordingView;

namespace {

// Lets a test write the expected subviews as a braced list; the call's parentheses keep the list's
// commas from splitting the macro's arguments. shared_ptr compares by address, so each check is of
// the same views in the same order.
std::vector<std::shared_ptr<UIView>> Views(std::initializer_list<std::shared_ptr<UIView>> list) { return list; }

// The steps build on one another: each frame follows from the centre, bounds and transform the
// earlier lines left behind, so moving a line changes the numbers after it.
TEST(ViewGeometry, FrameCentreBoundsAndTransformStayInStep) {
  // A negative width runs leftwards from x: 10 - 100 = -90 becomes the origin and the width turns
  // positive. The centre is then -90 + 50 = -40 across and 20 + 25 = 45 down.
  auto view = std::make_shared<UIView>(Rect(10, 20, -100, 50));  // standardised
  EXPECT_EQ(view->frame(), Rect(-90, 20, 100, 50));
  EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
  EXPECT_EQ(view->center(), (Point{-40, 45}));

  // Moving the centre keeps the size, so the origin is 100 - 50 = 50 and 100 - 25 = 75.
  view->setCenter({100, 100});
  EXPECT_EQ(view->frame(), Rect(50, 75, 100, 50));
  view->setBounds(Rect(0, 0, 60, 20));
  EXPECT_EQ(view->frame(), Rect(70, 90, 60, 20)) << "bounds grow about the centre";

  // A quarter turn about the centre (100, 100) makes the 60 x 20 bounds cover a box 20 wide and 60
  // high, with its origin at 100 - 10 = 90 and 100 - 30 = 70.
  view->setTransform(UI::TransformMakeRotation(std::numbers::pi / 2));
  EXPECT_EQ(view->frame(), Rect(90, 70, 20, 60));
  view->setFrame(Rect(0, 0, 40, 100));  // a frame through a turn sets the turned bounds
  EXPECT_EQ(view->bounds().size, (Size{100, 40}));
  EXPECT_EQ(view->center(), (Point{20, 50}));
  EXPECT_EQ(view->frame(), Rect(0, 0, 40, 100));

  // The frame is the scaled size, so setting it divides by the scale: 40 / 2 = 20 and 100 / 0.5 =
  // 200.
  view->setTransform(UI::TransformMakeScale(2, 0.5));
  view->setFrame(Rect(0, 0, 40, 100));
  EXPECT_EQ(view->bounds().size, (Size{20, 200}));

  // Alpha is held within 0 to 1 at both ends.
  view->setAlpha(1.5);
  EXPECT_EQ(view->alpha(), 1.0);
  view->setAlpha(-1);
  EXPECT_EQ(view->alpha(), 0.0);
}

// Which tree notifications a view receives, in order.
class TreeView : public UIView {
 public:
  // The journal is borrowed and written without a null check, so it must outlive every
  // notification the view can still receive.
  TreeView(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}
  void willMoveToSuperview(UIView* s) override { log(s ? "willMoveToSuperview" : "willMoveToSuperview(null)"); }
  void didMoveToSuperview() override { log("didMoveToSuperview"); }
  void willMoveToWindow(UI::UIWindow* w) override { log(w ? "willMoveToWindow" : "willMoveToWindow(null)"); }
  // This notification has no argument, so the view's own window() is asked; the entry therefore
  // also shows that the window was already set or cleared when the call came.
  void didMoveToWindow() override { log(window() ? "didMoveToWindow" : "didMoveToWindow(null)"); }
  void didAddSubview(UIView*) override { log("didAddSubview"); }
  void willRemoveSubview(UIView*) override { log("willRemoveSubview"); }

 private:
  // Entries read "child didMoveToWindow", so views that share one journal show their order
  // relative to each other.
  void log(const std::string& what) { journal_->push_back(name_ + " " + what); }
  std::string name_;
  Journal* journal_;
};

// Index 0 is the back and the last subview is the front. Every step starts from the order the step
// before it left.
TEST(ViewTree, SubviewOrderInsertionAndMoves) {
  auto parent = std::make_shared<UIView>();
  auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>(), c = std::make_shared<UIView>();
  parent->addSubview(a);
  parent->addSubview(b);
  parent->insertSubview(c, 1);
  EXPECT_EQ(parent->subviews(), Views({a, c, b}));
  // The view is already a subview, so it moves instead of appearing twice, and an index past the
  // end means the front.
  parent->insertSubview(a, 99);
  EXPECT_EQ(parent->subviews(), Views({c, b, a}));
  parent->bringSubviewToFront(c);
  EXPECT_EQ(parent->subviews(), Views({b, a, c}));
  parent->sendSubviewToBack(a);
  EXPECT_EQ(parent->subviews(), Views({a, b, c}));
  parent->addSubview(a);  // already here: to the front
  EXPECT_EQ(parent->subviews(), Views({b, c, a}));
  // Inserting a view that is already here moves it to the index: {b, c, a} becomes {a, b, c}.
  parent->insertSubview(a, 0);
  EXPECT_EQ(parent->subviews(), Views({a, b, c}));

  auto stranger = std::make_shared<UIView>();
  parent->bringSubviewToFront(stranger);  // not a subview: nothing
  EXPECT_EQ(parent->subviews().size(), 3u);
  EXPECT_EQ(stranger->superview(), nullptr);

  // Cycles are refused.
  a->addSubview(parent);
  // The parent already holds this view, so accepting it as a child would close a loop in the tree.
  // The refused call must leave the parent without a superview.
  EXPECT_EQ(parent->superview(), nullptr);
  // A view under itself is the shortest cycle, and is refused too.
  a->addSubview(a);
  EXPECT_TRUE(a->subviews().empty());

  // Moving to another superview leaves the first.
  auto other = std::make_shared<UIView>();
  // One call does both halves of the move: the view leaves its old superview's list, whose other
  // subviews keep their order, and its superview becomes the new one.
  other->addSubview(b);
  EXPECT_EQ(parent->subviews(), Views({a, c}));
  EXPECT_EQ(b->superview(), other);
  EXPECT_TRUE(b->isDescendantOfView(other.get()));
  EXPECT_FALSE(b->isDescendantOfView(parent.get()));
}

TEST(ViewTree, NotificationsAroundMovesIntoAndOutOfTheWindow) {
  UI::TestHarness harness;
  Journal journal;
  auto parent = std::make_shared<TreeView>("parent", &journal);
  auto child = std::make_shared<TreeView>("child", &journal);
  // The parent is in no window yet, so only the superview notifications come, the child's pair
  // before the parent's.
  parent->addSubview(child);
  EXPECT_EQ(journal, (Journal{"child willMoveToSuperview", "child didMoveToSuperview", "parent didAddSubview"}));

  journal.clear();
  // The "will" calls for the window go from parent to child and the "did" calls from child to
  // parent, all of them between the parent's two superview notifications.
  harness.show(parent);
  EXPECT_EQ(journal, (Journal{"parent willMoveToSuperview", "parent willMoveToWindow", "child willMoveToWindow",
                              "child didMoveToWindow", "parent didMoveToWindow", "parent didMoveToSuperview"}));
  EXPECT_EQ(child->window(), harness.window());

  journal.clear();
  // Leaving follows the same nesting as entering. The parent's last entry carries no "(null)"
  // because didMoveToSuperview is logged alike in both directions.
  parent->removeFromSuperview();
  EXPECT_EQ(journal, (Journal{"parent willMoveToSuperview(null)", "parent willMoveToWindow(null)",
                              "child willMoveToWindow(null)", "child didMoveToWindow(null)",
                              "parent didMoveToWindow(null)", "parent didMoveToSuperview"}));
  EXPECT_EQ(child->window(), nullptr);

  journal.clear();
  // The parent has already left the window, so the child's departure brings no window
  // notifications. The parent hears of it between the child's two calls.
  child->removeFromSuperview();
  EXPECT_EQ(journal, (Journal{"child willMoveToSuperview(null)", "parent willRemoveSubview", "child didMoveToSuperview"}));
}

TEST(ViewTree, DroppingTheLastReferenceToAParentLetsGoOfItsSubviews) {
  std::weak_ptr<UIView> weakChild, weakParent;
  // Held outside the block, this child outlives its parent and shows what becomes of its
  // superview.
  auto keptChild = std::make_shared<UIView>();
  {
    auto parent = std::make_shared<UIView>();
    auto child = std::make_shared<UIView>();
    parent->addSubview(child);
    parent->addSubview(keptChild);
    weakChild = child;
    weakParent = parent;
  }
  // The kept child is still alive here, so this also proves that a subview does not own its
  // superview.
  EXPECT_TRUE(weakParent.expired());
  EXPECT_TRUE(weakChild.expired());
  // The surviving child must report no superview, not a pointer to the destroyed parent.
  EXPECT_EQ(keptChild->superview(), nullptr);
}

TEST(ViewTree, TagsAndAccessibilityLookUpSearchDepthFirstFromTheViewItself) {
  auto root = std::make_shared<UIView>();
  auto a = std::make_shared<UIView>(), a1 = std::make_shared<UIView>(), b = std::make_shared<UIView>();
  root->addSubview(a);
  a->addSubview(a1);
  root->addSubview(b);
  // Two views get the same tag so that the result depends on the search order alone.
  a1->setTag(-9999);
  b->setTag(-9999);
  root->setTag(7);
  a1->setAccessibilityLabel("#help-close-edit");
  b->setAccessibilityIdentifier("Timeline");
  b->setAccessibilityValue("Color=Red");

  EXPECT_EQ(root->viewWithTag(-9999), a1) << "depth first: a's child before b";
  // The search begins with the view it is called on, before any subview.
  EXPECT_EQ(root->viewWithTag(7), root);
  EXPECT_EQ(a->viewWithTag(5), nullptr);
  EXPECT_EQ(root->viewWithAccessibilityLabel("#help-close-edit"), a1);
  EXPECT_EQ(root->viewWithAccessibilityIdentifier("Timeline"), b);
  // The search goes downwards only: b is a sibling of a, so it is not found from there.
  EXPECT_EQ(a->viewWithAccessibilityIdentifier("Timeline"), nullptr);
  EXPECT_EQ(b->accessibilityValue(), "Color=Red");
  // findViews returns every match, not just the first. The views without a label fail the test
  // too, so a1 is alone in the result.
  auto anchors = root->findViews([](const UIView& v) { return v.accessibilityLabel().starts_with("#"); });
  EXPECT_EQ(anchors, Views({a1}));
}

TEST(Autoresizing, FlexiblePartsShareTheChangeInProportion) {
  using namespace UI;
  // One row: a mask, the child's frame before the change and the frame wanted after it. The name
  // only labels a failure.
  struct Case {
    const char* name;
    uint32_t mask;
    Rect child;
    Rect want;  // after the superview grows from 200 x 100 to 300 x 150
  };
  // The superview grows by 100 across and 50 down. With both side margins flexible, 20 on the left
  // and 80 on the right share the 100 as 20 to 80, so x is 40. With all six flexible every part
  // grows by half: 20 to 30, 100 to 150, 10 to 15 and 50 to 75. Margins of 0 and 0 give no
  // proportion, so they take 50 each.
  const Case cases[] = {
      {"none", UIViewAutoresizingNone, Rect(20, 10, 100, 50), Rect(20, 10, 100, 50)},
      {"width", UIViewAutoresizingFlexibleWidth, Rect(20, 10, 100, 50), Rect(20, 10, 200, 50)},
      {"left", UIViewAutoresizingFlexibleLeftMargin, Rect(20, 10, 100, 50), Rect(120, 10, 100, 50)},
      {"right", UIViewAutoresizingFlexibleRightMargin, Rect(20, 10, 100, 50), Rect(20, 10, 100, 50)},
      {"left and right", UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
       Rect(20, 10, 100, 50), Rect(40, 10, 100, 50)},
      {"width and height", UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, Rect(20, 10, 100, 50),
       Rect(20, 10, 200, 100)},
      {"all six",
       UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin |
           UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight |
           UIViewAutoresizingFlexibleBottomMargin,
       Rect(20, 10, 100, 50), Rect(30, 15, 150, 75)},
      {"zero margins share evenly", UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin,
       Rect(0, 0, 200, 100), Rect(50, 0, 200, 100)},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh pair, since resizing changes the child's frame for good. The child is
    // added before the parent grows because the mask acts on a change of the superview's size.
    auto parent = std::make_shared<UIView>(Rect(0, 0, 200, 100));
    auto child = std::make_shared<UIView>(c.child);
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame(Rect(0, 0, 300, 150));
    EXPECT_EQ(child->frame(), c.want) << c.name;
  }

  // Shrinking below nothing stops at nothing; turned off, subviews stay.
  auto parent = std::make_shared<UIView>(Rect(0, 0, 200, 100));
  auto child = std::make_shared<UIView>(Rect(20, 10, 100, 50));
  child->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  parent->addSubview(child);
  // The change is 50 - 200 = -150, more than the child's width of 100, so the width stops at 0.
  // This also shows that setBounds resizes subviews as setFrame does.
  parent->setBounds(Rect(0, 0, 50, 100));
  EXPECT_EQ(child->frame(), Rect(20, 10, 0, 50));
  // With this off, growing to 400 leaves the child at width 0, although its mask still has
  // flexible width.
  parent->setAutoresizesSubviews(false);
  parent->setBounds(Rect(0, 0, 400, 100));
  EXPECT_EQ(child->frame(), Rect(20, 10, 0, 50));
}

// Records the calls a view makes to its owner around its own layout, in the same journal as the
// views so that their order can be compared.
class Owner : public UI::UIViewOwner {
 public:
  explicit Owner(Journal* journal) : journal_(journal) {}
  void viewWillLayoutSubviews() override { journal_->push_back("owner willLayout"); }
  void viewDidLayoutSubviews() override { journal_->push_back("owner didLayout"); }

 private:
  Journal* journal_;
};

TEST(Layout, OnePassPerTurnServesEveryRequestOnceParentsFirst) {
  UI::TestHarness harness;
  Journal journal;
  auto parent = std::make_shared<RecordingView>("parent", Rect(0, 0, 300, 200), &journal);
  auto child = std::make_shared<RecordingView>("child", Rect(0, 0, 100, 100), &journal);
  auto owner = std::make_shared<Owner>(&journal);
  parent->setOwner(owner);
  parent->addSubview(child);
  // The parent's layout resizes the child, whose own layout then runs in the same pass.
  parent->onLayout = [&] { child->setFrame(Rect(0, 0, parent->bounds().size.width / 2, 100)); };
  harness.show(parent);
  // Read before the turn, so that the check after it can tell one pass from several.
  const uint64_t updates = harness.window()->updateCount();
  harness.runUntilIdle();
  // The owner's two calls enclose only the parent's own layout; the child is laid out after the
  // second.
  EXPECT_EQ(journal, (Journal{"owner willLayout", "parent layout", "owner didLayout", "child layout"}));
  EXPECT_EQ(harness.window()->updateCount(), updates + 1);

  // Many requests and size changes in one turn: one layout each.
  journal.clear();
  // Two requests and two resizes add up to one pass, which sees just the last size: 500 / 2 = 250
  // for the child.
  parent->setNeedsLayout();
  parent->setNeedsLayout();
  parent->setFrame(Rect(0, 0, 400, 200));
  parent->setFrame(Rect(0, 0, 500, 200));
  harness.runUntilIdle();
  EXPECT_EQ(journal, (Journal{"owner willLayout", "parent layout", "owner didLayout", "child layout"}));
  EXPECT_EQ(child->frame().size.width, 250);

  // Moves, hiding, alpha and a size set to what it was ask for no layout.
  journal.clear();
  parent->setCenter({400, 300});
  parent->setHidden(true);
  parent->setHidden(false);
  parent->setAlpha(0.5);
  // Setting the frame to its present value must not count as a change of size.
  parent->setFrame(parent->frame());
  child->setBounds(child->bounds());
  harness.runUntilIdle();
  EXPECT_TRUE(journal.empty());

  // layoutIfNeeded lays out at once; the pass then has nothing left to do.
  child->setNeedsLayout();
  // The parent has no layout pending, so nothing above the child runs.
  child->layoutIfNeeded();
  EXPECT_EQ(journal, (Journal{"child layout"}));
  harness.runUntilIdle();
  EXPECT_EQ(journal.size(), 1u);
}

TEST(Layout, LayoutIfNeededStartsAtTheHighestAncestorThatNeedsIt) {
  Journal journal;
  auto top = std::make_shared<RecordingView>("top", Rect(0, 0, 100, 100), &journal);
  auto middle = std::make_shared<RecordingView>("middle", Rect(0, 0, 100, 100), &journal);
  auto bottom = std::make_shared<RecordingView>("bottom", Rect(0, 0, 100, 100), &journal);
  top->addSubview(middle);
  middle->addSubview(bottom);
  // Clears the layout that new views still need, so the journal then holds only what the requests
  // below cause.
  top->layoutIfNeeded();
  journal.clear();
  middle->setNeedsLayout();
  bottom->setNeedsLayout();
  // Called on the bottom view, the layout starts at the middle one, the highest that asked. The
  // top view did not ask and stays out of the journal. No window is needed for this.
  bottom->layoutIfNeeded();
  EXPECT_EQ(journal, (Journal{"middle layout", "bottom layout"}));
}

TEST(Layout, LayoutThatAlwaysAsksForMoreStopsAfterABoundedNumberOfPasses) {
  UI::TestHarness harness;
  auto restless = std::make_shared<RecordingView>("restless", Rect(0, 0, 10, 10), nullptr);
  // Captured by reference: a copy of the shared_ptr kept in the view's own callback would stop the
  // view from ever being freed.
  restless->onLayout = [&] { restless->setNeedsLayout(); };
  harness.show(restless);
  harness.runUntilIdle();
  // 16 is the exact limit on passes, so a change of the limit must change this number. Without a
  // limit runUntilIdle would not return.
  EXPECT_EQ(restless->layoutCount, 16);
}

}  // namespace
