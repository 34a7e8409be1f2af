// View controllers: the lazy view, appearance callbacks as views enter and leave the window,
// child containment, modal presentation and rotation with the screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIViewController.h"
#include "Host/UI/UIWindow.h"
#include "tests/Host/UI/RecordingView.h"

using Foundation::UserInterfaceIdiom;
using UI::Rect;
using UI::UIInterfaceOrientation;
using UI::UIViewController;
using UITest::Journal;
using UITest::RecordingView;

namespace {

// The words used in the rotation lines of the journal. Unknown leaves the switch and shares the
// final return with values outside the enumeration.
std::string Name(UIInterfaceOrientation orientation) {
  switch (orientation) {
    case UIInterfaceOrientation::Portrait: return "portrait";
    case UIInterfaceOrientation::PortraitUpsideDown: return "upside down";
    case UIInterfaceOrientation::LandscapeRight: return "landscape right";
    case UIInterfaceOrientation::LandscapeLeft: return "landscape left";
    case UIInterfaceOrientation::Unknown: break;
  }
  return "unknown";
}

// Writes down every callback: "<name> willAppear", "<name> didDisappear animated", ...
class RecordingController : public UIViewController {
 public:
  // The journal may be null, for controllers whose callbacks a test does not compare. Otherwise it
  // must outlive the controller, which keeps only the pointer.
  RecordingController(std::string name, Journal* journal) : name_(std::move(name)), journal_(journal) {}

  // Tests change these flags between steps; the overrides below read them at each call, so a
  // change counts from the next question on.
  uint32_t supported = UI::UIInterfaceOrientationMaskAll;
  bool autorotates = true;
  bool makesNoView = false;

  void loadView() override {
    log("loadView");
    // The view gets the controller's name and journal, so its own layout line appears as "a
    // layout" between the controller's "a willLayout" and "a didLayout". With makesNoView set,
    // setView is never called and the base has to supply a view.
    if (!makesNoView) setView(std::make_shared<RecordingView>(name_, Rect(0, 0, 100, 100), journal_));
  }
  void viewDidLoad() override { log("viewDidLoad"); }
  void viewWillAppear(bool animated) override { log("willAppear", animated); }
  void viewDidAppear(bool animated) override { log("didAppear", animated); }
  void viewWillDisappear(bool animated) override { log("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { log("didDisappear", animated); }
  void viewWillLayoutSubviews() override { log("willLayout"); }
  void viewDidLayoutSubviews() override { log("didLayout"); }
  void willMoveToParentViewController(UIViewController* parent) override {
    log(parent ? "willMoveTo " + name(parent) : "willMoveTo null");
  }
  void didMoveToParentViewController(UIViewController* parent) override {
    log(parent ? "didMoveTo " + name(parent) : "didMoveTo null");
  }
  bool shouldAutorotate() const override { return autorotates; }
  uint32_t supportedInterfaceOrientations() const override { return supported; }
  // The width shows when the bounds change: here they should still be the old ones, and in
  // willAnimateRotation the new ones. A duration of zero or less adds a suffix, so a plain
  // expected line also checks that the duration is positive.
  void willRotateToInterfaceOrientation(UIInterfaceOrientation o, double duration) override {
    log("willRotate " + Name(o) + " width " + std::to_string(int(view()->bounds().size.width)) +
        (duration > 0 ? "" : " without duration"));
  }
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, double) override {
    log("willAnimateRotation " + Name(o) + " width " + std::to_string(int(view()->bounds().size.width)));
  }
  void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) override { log("didRotateFrom " + Name(from)); }
  void didReceiveMemoryWarning() override { log("memoryWarning"); }

 private:
  // Gives "?" for a controller of another class, as the cast then yields null.
  static std::string name(UIViewController* c) {
    auto* recording = dynamic_cast<RecordingController*>(c);
    return recording ? recording->name_ : "?";
  }
  // Every callback ends here. The suffix is added only for animated changes, so an expected line
  // without it also checks that the flag was false.
  void log(const std::string& what, bool animated = false) {
    if (journal_) journal_->push_back(name_ + " " + what + (animated ? " animated" : ""));
  }
  std::string name_;
  Journal* journal_;
};

std::shared_ptr<RecordingController> Controller(const std::string& name, Journal* journal) {
  return std::make_shared<RecordingController>(name, journal);
}

// Adds `child` to `parent` with its view in the parent's view, as screens do.
void Embed(UIViewController& parent, const std::shared_ptr<UIViewController>& child) {
  // Tells the child willMoveTo by itself; the matching didMoveTo is left to the caller and comes
  // last, once the view is in place.
  parent.addChildViewController(child);
  // The parent's view is evaluated before the argument, so a parent not yet loaded loads before
  // its child. The journals below depend on that order. If the parent's view is in a window, the
  // child appears during this call.
  parent.view()->addSubview(child->view());
  child->didMoveToParentViewController(&parent);
}

// A root controller in the harness's window with one child that fills its view, as the shell has.
std::pair<std::shared_ptr<RecordingController>, std::shared_ptr<RecordingController>> ShowRootWithChild(
    UI::TestHarness& harness, Journal* journal) {
  auto root = Controller("root", journal);
  auto child = Controller("child", journal);
  harness.window()->setRootViewController(root);
  Embed(*root, child);
  // Needs the root's view to have its window size already, which setRootViewController has seen
  // to. Until now the child's view is the 100 by 100 one from loadView.
  child->view()->setFrame(root->view()->bounds());
  // Lets the child follow the root when the screen turns; the widths expected in the rotation test
  // rely on it.
  child->view()->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  harness.runUntilIdle();
  return {root, child};
}

TEST(ViewControllerLifeCycle, LoadsTheViewOnceWhenFirstAsked) {
  Journal journal;
  auto controller = Controller("a", &journal);
  EXPECT_FALSE(controller->isViewLoaded());
  EXPECT_TRUE(journal.empty()) << "nothing is loaded before the view is asked for";
  auto view = controller->view();
  // Asking again gives the same view, and the journal below still holds a single load.
  EXPECT_EQ(controller->view(), view);
  EXPECT_EQ(journal, (Journal{"a loadView", "a viewDidLoad"}));
  EXPECT_EQ(view->owner(), controller);
  EXPECT_EQ(view->nextResponder(), controller);

  // A loadView that makes nothing still gives a view, after a note.
  auto empty = Controller("b", &journal);
  empty->makesNoView = true;
  // Asks for the view with loadView leaving none, so the fallback is exercised, and the owner link
  // is checked on it too.
  ASSERT_NE(empty->view(), nullptr);
  EXPECT_EQ(empty->view()->owner(), empty);

  // The base makes a plain view of the screen that follows its superview.
  auto plain = std::make_shared<UIViewController>();
  EXPECT_EQ(plain->view()->frame(), UI::UIScreen::mainScreen().applicationFrame());
  EXPECT_EQ(plain->view()->autoresizingMask(), UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
}

TEST(ViewControllerLifeCycle, LayoutCallbacksComeAroundTheViewsLayout) {
  // The journal outlives the harness, whose window holds the root controller to the end.
  Journal journal;
  UI::TestHarness harness;
  auto controller = Controller("a", &journal);
  harness.window()->setRootViewController(controller);
  harness.runUntilIdle();
  // Drops the lines of loading, appearing and the first layout, leaving only the pass asked for
  // next.
  journal.clear();
  // Only marks the view; the layout itself comes when the loop runs.
  controller->view()->setNeedsLayout();
  harness.runUntilIdle();
  EXPECT_EQ(journal, (Journal{"a willLayout", "a layout", "a didLayout"}));
}

TEST(ViewControllerAppearance, ChildViewsEnteringAndLeavingTheWindow) {
  Journal journal;
  UI::TestHarness harness;
  auto root = Controller("root", &journal);
  harness.window()->setRootViewController(root);
  EXPECT_EQ(harness.window()->rootViewController(), root);
  EXPECT_EQ(root->view()->superview(), harness.window());
  EXPECT_EQ(root->view()->frame(), harness.window()->bounds());
  // Loading and appearing happen inside setRootViewController, before the loop runs. No layout
  // line is here yet because layout waits for the loop.
  EXPECT_EQ(journal, (Journal{"root loadView", "root viewDidLoad", "root willAppear", "root didAppear"}));
  EXPECT_TRUE(root->isViewVisible());

  // A child with a grandchild already inside: outer "will" first, outer "did" last.
  journal.clear();
  auto child = Controller("child", &journal);
  auto grandchild = Controller("grandchild", &journal);
  // The child is in no window yet, so the grandchild gets its parent callbacks but no appearance.
  // That comes when the child's view enters the window in the next call, which is why all four
  // appearance lines stand together.
  Embed(*child, grandchild);
  Embed(*root, child);
  EXPECT_EQ(journal, (Journal{"grandchild willMoveTo child", "child loadView", "child viewDidLoad",
                              "grandchild loadView", "grandchild viewDidLoad", "grandchild didMoveTo child",
                              "child willMoveTo root", "child willAppear", "grandchild willAppear",
                              "grandchild didAppear", "child didAppear", "child didMoveTo root"}));

  // Reordering within the same superview, or asking again, changes nothing.
  journal.clear();
  root->view()->bringSubviewToFront(child->view());
  root->view()->addSubview(child->view());
  harness.runUntilIdle();
  // Layout may run after reordering and is not the point here. Leaving out the first letter
  // matches both "layout" and "willLayout".
  std::erase_if(journal, [](const std::string& line) { return line.find("ayout") != std::string::npos; });
  // The streamed text is evaluated only on failure, when the journal has a first line, so front()
  // is not called on an empty vector.
  EXPECT_TRUE(journal.empty()) << journal.front();

  journal.clear();
  // Leaving mirrors entering: the caller announces willMoveTo null, takes the view out, and
  // removeFromParentViewController then reports didMoveTo null by itself.
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(journal, (Journal{"child willMoveTo null", "child willDisappear", "grandchild willDisappear",
                              "grandchild didDisappear", "child didDisappear", "child didMoveTo null"}));
  EXPECT_FALSE(child->isViewVisible());

  // Out of any window a view's moves tell nothing.
  journal.clear();
  // This view is in no window, so entering and leaving it is no appearance.
  auto loose = std::make_shared<UI::UIView>();
  loose->addSubview(child->view());
  child->view()->removeFromSuperview();
  EXPECT_TRUE(journal.empty());

  // Back in: appears again, once.
  root->view()->addSubview(child->view());
  // The child is no longer contained in root, yet it appears: the callbacks follow the view into
  // the window, not the parent link. The grandchild is still contained in the child and comes
  // along.
  EXPECT_EQ(journal, (Journal{"child willAppear", "grandchild willAppear", "grandchild didAppear", "child didAppear"}));
}

TEST(ViewControllerContainment, ParentAndChildLinks) {
  Journal journal;
  auto a = Controller("a", &journal);
  auto b = Controller("b", &journal);
  auto child = Controller("child", &journal);

  a->addChildViewController(child);
  EXPECT_EQ(child->parentViewController(), a);
  EXPECT_EQ(a->childViewControllers(), (std::vector<std::shared_ptr<UIViewController>>{child}));
  a->addChildViewController(child);  // already there
  EXPECT_EQ(a->childViewControllers().size(), 1u);

  // Moving to another parent leaves the first.
  b->addChildViewController(child);
  EXPECT_TRUE(a->childViewControllers().empty());
  EXPECT_EQ(child->parentViewController(), b);
  // Adding to b first takes the child out of a, which reports didMoveTo null, and only then
  // announces b. There is no "didMoveTo a" or "didMoveTo b" because this test does not send them
  // as Embed does.
  EXPECT_EQ(journal, (Journal{"child willMoveTo a", "child didMoveTo null", "child willMoveTo b"}));

  // No cycles.
  journal.clear();
  // The child already sits in b, so taking b in would close a loop, as would taking in itself.
  // Both are refused before any callback is sent.
  child->addChildViewController(b);
  child->addChildViewController(child);
  EXPECT_TRUE(child->childViewControllers().empty());
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_TRUE(journal.empty());

  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_TRUE(b->childViewControllers().empty());
  child->removeFromParentViewController();  // no parent: nothing
  EXPECT_EQ(journal, (Journal{"child didMoveTo null"}));

  // A child's view answers to its superview; a controller without a view to its parent.
  b->addChildViewController(child);
  // The child's view has not been asked for yet, so the chain goes straight to the parent. Once
  // the view is loaded and placed, it goes through the superview.
  EXPECT_EQ(child->nextResponder(), b);
  b->view()->addSubview(child->view());
  EXPECT_EQ(child->nextResponder(), b->view());
}

TEST(ViewControllerPresentation, ModalCoversAndUncoversThePresenter) {
  Journal journal;
  UI::TestHarness harness;
  auto [root, child] = ShowRootWithChild(harness, &journal);
  // Added after the root's view and so above it, which lets the test see whether the root's view
  // returns to its old place or merely to the end.
  auto other = std::make_shared<UI::UIView>();  // a view of the window beside the root's
  harness.window()->addSubview(other);
  harness.runUntilIdle();

  journal.clear();
  auto modal = Controller("modal", &journal);
  int completions = 0;
  // The child asks, but as it is contained in root, root becomes the presenter and both of them
  // disappear.
  child->presentViewController(modal, true, [&] { journal.push_back("presented"); ++completions; });
  // All this happens inside the call, even when animated. The "will" lines run from the outside in
  // and the "did" lines from the inside out, the modal loads only after the presenter is told, and
  // the completion comes last.
  EXPECT_EQ(journal, (Journal{"root willDisappear animated", "child willDisappear animated", "modal loadView",
                              "modal viewDidLoad", "modal willAppear animated", "modal didAppear animated",
                              "child didDisappear animated", "root didDisappear animated", "presented"}));
  EXPECT_EQ(root->presentedViewController(), modal) << "the top of the presenter's parents presents";
  EXPECT_EQ(modal->presentingViewController(), root);
  EXPECT_EQ(modal->view()->superview(), harness.window());
  EXPECT_EQ(modal->view()->frame(), harness.window()->bounds());
  // The covered view is taken out of the window, not just hidden behind the modal.
  EXPECT_EQ(root->view()->window(), nullptr);

  // One presentation at a time; a refused one runs no completion.
  journal.clear();
  root->presentViewController(Controller("second", &journal), false, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
  // The refused controller writes to this journal too, so an empty one also shows that its view
  // was never loaded.
  EXPECT_TRUE(journal.empty());

  // Dismissed from the modal itself: the presenter's view goes back where it was.
  modal->dismissViewController(false, [&] { journal.push_back("dismissed"); });
  EXPECT_EQ(journal, (Journal{"modal willDisappear", "root willAppear", "child willAppear", "child didAppear",
                              "root didAppear", "modal didDisappear", "dismissed"}));
  // The root's view is back at index 0, below the other view, and the modal's view is gone.
  EXPECT_EQ(harness.window()->subviews(), (std::vector<std::shared_ptr<UI::UIView>>{root->view(), other}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->presentingViewController(), nullptr);

  // With nothing presented, dismissing only runs the completion.
  journal.clear();
  root->dismissViewController(true, [&] { journal.push_back("nothing to dismiss"); });
  EXPECT_EQ(journal, (Journal{"nothing to dismiss"}));
}

TEST(ViewControllerPresentation, DismissingAStackTellsOnlyWhatIsShown) {
  Journal journal;
  UI::TestHarness harness;
  auto root = Controller("root", &journal);
  auto first = Controller("first", &journal);
  auto second = Controller("second", &journal);
  harness.window()->setRootViewController(root);
  root->presentViewController(first, false);
  first->presentViewController(second, false);
  EXPECT_EQ(second->presentingViewController(), first);
  // The second modal covers the first, so the first is already out of the window before the
  // dismissal starts.
  EXPECT_EQ(first->view()->window(), nullptr);

  journal.clear();
  root->dismissViewController(false);
  // The whole stack goes at once. The first modal was not on the screen, so it neither appears on
  // the way nor disappears; only the second and the root are told.
  EXPECT_EQ(journal, (Journal{"second willDisappear", "root willAppear", "root didAppear", "second didDisappear"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // Each link of the stack is cut, not only the one at the root.
  EXPECT_EQ(first->presentedViewController(), nullptr);
  EXPECT_EQ(second->presentingViewController(), nullptr);
  EXPECT_EQ(harness.window()->subviews(), (std::vector<std::shared_ptr<UI::UIView>>{root->view()}));

  // What cannot be presented: from outside any window, a contained controller, the presenter.
  journal.clear();
  auto loose = Controller("loose", &journal);
  // The presenter has no window to show anything in, so the call is refused.
  loose->presentViewController(Controller("x", nullptr), false);
  EXPECT_EQ(loose->presentedViewController(), nullptr);
  // Contained in root before being presented: a controller that has a parent cannot be presented.
  auto contained = Controller("contained", nullptr);
  root->addChildViewController(contained);
  root->presentViewController(contained, false);
  root->presentViewController(root, false);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(ViewControllerRotation, TurnsWithTheScreenWhenTheTopControllerAllows) {
  Journal journal;
  UI::TestHarness harness(UI::TestHarness::Profile(UserInterfaceIdiom::Tablet, false));
  auto [root, child] = ShowRootWithChild(harness, &journal);
  EXPECT_EQ(child->interfaceOrientation(), UIInterfaceOrientation::LandscapeRight);

  // Turns the screen by giving it a new profile, then lets the loop settle. The journal is cleared
  // first and stripped of layout lines afterwards, so it holds just the callbacks of this turn.
  auto rotate = [&](bool portrait) {
    journal.clear();
    UI::UIScreen::mainScreen().setProfile(UI::TestHarness::Profile(UserInterfaceIdiom::Tablet, portrait));
    harness.runUntilIdle();
    std::erase_if(journal, [](const std::string& line) { return line.find("ayout") != std::string::npos; });
  };
  rotate(true);
  // Each phase goes through the whole tree, parent before child, before the next begins. The
  // bounds change between the first two phases, from 1024 to 768.
  EXPECT_EQ(journal, (Journal{"root willRotate portrait width 1024", "child willRotate portrait width 1024",
                              "root willAnimateRotation portrait width 768", "child willAnimateRotation portrait width 768",
                              "root didRotateFrom landscape right", "child didRotateFrom landscape right"}));
  EXPECT_EQ(root->interfaceOrientation(), UIInterfaceOrientation::Portrait);

  // Refused: the bounds follow the screen, but the interface keeps its orientation.
  root->supported = UI::UIInterfaceOrientationMaskPortrait;
  rotate(false);
  EXPECT_TRUE(journal.empty()) << journal.front();
  EXPECT_EQ(root->interfaceOrientation(), UIInterfaceOrientation::Portrait);
  // The refusal keeps only the orientation; the root's view is as wide as the landscape screen.
  EXPECT_EQ(root->view()->bounds().size.width, 1024);
  rotate(true);  // back to the orientation it kept: nothing turns
  EXPECT_TRUE(journal.empty());

  root->supported = UI::UIInterfaceOrientationMaskAll;
  // The mask now allows landscape, so autorotates alone has to stop the turn.
  root->autorotates = false;
  rotate(false);
  EXPECT_TRUE(journal.empty());
  // Turns nothing by itself: the screen is landscape while the interface still counts as portrait.
  root->autorotates = true;

  // The last presented controller decides, and hears of the turn after its presenter.
  auto modal = Controller("modal", &journal);
  // Root and child leave the window now, at the landscape width of 1024, and keep that width while
  // covered.
  root->presentViewController(modal, false);
  modal->supported = UI::UIInterfaceOrientationMaskLandscape;
  rotate(true);
  EXPECT_TRUE(journal.empty()) << "the modal refuses portrait";
  EXPECT_EQ(modal->interfaceOrientation(), UIInterfaceOrientation::Portrait) << "kept from before";
  modal->supported = UI::UIInterfaceOrientationMaskAll;
  // The interface was still portrait, so this is a real turn from portrait to landscape right. The
  // modal stayed in the window and followed the screen, so its width goes from 768 to 1024.
  rotate(false);
  // The covered root keeps the size it had when it left the window.
  EXPECT_EQ(journal, (Journal{"root willRotate landscape right width 1024", "child willRotate landscape right width 1024",
                              "modal willRotate landscape right width 768",
                              "root willAnimateRotation landscape right width 1024",
                              "child willAnimateRotation landscape right width 1024",
                              "modal willAnimateRotation landscape right width 1024", "root didRotateFrom portrait",
                              "child didRotateFrom portrait", "modal didRotateFrom portrait"}));

  // Uncovered after the screen turned, it fills the window again.
  rotate(true);
  modal->dismissViewController(false);
  // The root's view came back with a width of 1024 and is fitted to the portrait window within the
  // dismissal; the child's view follows through its autoresizing mask.
  EXPECT_EQ(root->view()->frame(), harness.window()->bounds());
  EXPECT_EQ(child->view()->frame(), harness.window()->bounds());
}

TEST(ViewControllerRotation, PhonesTurnUpsideDownOnlyWhenAsked) {
  UI::TestHarness harness(UI::TestHarness::Profile(UserInterfaceIdiom::Phone, true));
  auto plain = std::make_shared<UIViewController>();
  // The base class leaves upside down out for a phone, and this plain controller does not override
  // it.
  EXPECT_EQ(plain->supportedInterfaceOrientations(), UI::UIInterfaceOrientationMaskAllButUpsideDown);
  harness.window()->setRootViewController(plain);
  auto profile = UI::TestHarness::Profile(UserInterfaceIdiom::Phone, true);
  // The profile is an upright phone; only its orientation is changed, so the turn refused here is
  // the one to upside down.
  profile.orientation = UIInterfaceOrientation::PortraitUpsideDown;
  UI::UIScreen::mainScreen().setProfile(profile);
  EXPECT_EQ(plain->interfaceOrientation(), UIInterfaceOrientation::Portrait);
}

TEST(ViewControllerTree, MemoryWarningsReachEveryController) {
  Journal journal;
  UI::TestHarness harness;
  auto [root, child] = ShowRootWithChild(harness, &journal);
  auto modal = Controller("modal", &journal);
  root->presentViewController(modal, false);
  journal.clear();
  UI::UIApplication::shared().receiveMemoryWarning();
  // Root and child are covered and out of the window, yet they are warned as well: the warning
  // follows the controllers, not the views shown. A presented controller comes after its
  // presenter's children.
  EXPECT_EQ(journal, (Journal{"root memoryWarning", "child memoryWarning", "modal memoryWarning"}));

  // Without a root the window passes nothing on.
  journal.clear();
  // The journal was cleared before this call, so the check below also expects that taking the root
  // away writes nothing.
  harness.window()->setRootViewController(nullptr);
  UI::UIApplication::shared().receiveMemoryWarning();
  EXPECT_TRUE(journal.empty());
}

}  // namespace
