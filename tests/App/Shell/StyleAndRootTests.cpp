// The style catalogue's tables, popovers and overlays; the root view controller and shell views.
#include <gtest/gtest.h>

#include <thread>

#include "App/Shell/EAGLView.h"
#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/ShellViews.h"
#include "App/Shell/UIDoneAccessoryView.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UITextField.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"
#include "Host/GL/GLFunctions.h"
#include "Platform/GL/PI_GL.h"
#include "Platform/Log/PI_Log.h"
#include "ShellFixture.h"
#include "tests/App/Support/Golden.h"

namespace ShellTest {
namespace {

// Every byte has the same value, because the callers care about the picture's size and not its
// content. The width is widened to size_t before multiplying, so the byte count is not computed in
// int.
UI::UIImage Picture(int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4, 200);
  return Graphics::Image::FromPixels(w, h, pixels.data(), size_t(w) * 4);
}

TEST(StyleTables, ColoursClipColoursAndTheRange) {
  EXPECT_EQ(Shell::KivStyle::getKivColor(5), (UI::Color{39 / 255.0, 53 / 255.0, 61 / 255.0, 1}));
  // Several numbers share one colour with entry 6; changing that entry alone would break this.
  for (int same : {7, 38, 39, 45, 47}) EXPECT_EQ(Shell::KivStyle::getKivColor(same), Shell::KivStyle::getKivColor(6));
  EXPECT_EQ(Shell::KivStyle::getKivColor(59), (UI::Color{0, 0, 0, 1}));
  // Valid numbers run from 0 to 59. Anything outside gives an empty result instead of a clamped or
  // default colour.
  for (int outside : {-1, 60, 1000}) EXPECT_FALSE(Shell::KivStyle::getKivColor(outside));
  EXPECT_EQ(Shell::KivStyle::getClipInnerColor(0, false), (UI::Color{0.2784, 0.4431, 0.498, 1}));
  EXPECT_EQ(Shell::KivStyle::getClipOuterColor(6, true), (UI::Color{0.5471, 0.751, 0.7157, 1}));
  // The pointer form gives bare components, so it is indexed here rather than compared as a
  // colour.
  EXPECT_EQ(Shell::KivStyle::getClipInnerColorPointer(4, true)[0], 0.6777);
}

// One screen and the sizes expected on it, in points.
struct MetricCase {
  UI::ScreenProfile profile;
  double tool, tab, albumWidth, spacing;
};

class Metrics : public ShellFixture, public ::testing::WithParamInterface<MetricCase> {
 protected:
  // GetParam is static, so it can be called before the parameter base is constructed; the profile
  // is needed this early because the fixture builds its harness in its constructor.
  Metrics() : ShellFixture(GetParam().profile) {}
};

TEST_P(Metrics, FollowTheDeviceClass) {
  EXPECT_EQ(Shell::KivStyle::getToolSize(), GetParam().tool);
  EXPECT_EQ(Shell::KivStyle::getTabSize(), GetParam().tab);
  EXPECT_EQ(Shell::KivStyle::getAlbumItemWidth(), GetParam().albumWidth);
  EXPECT_EQ(Shell::KivStyle::getAlbumSpacing(), GetParam().spacing);
  // The header height is no parameter because it is 40 on every profile listed below.
  EXPECT_EQ(Shell::KivStyle::getPopupHeaderHeight(), 40);
}

// A tablet measures the same both ways up. A phone changes all but the tab size when turned, and
// the 480-point phone differs from the longer one in the tool size alone, 38 against 42.
INSTANTIATE_TEST_SUITE_P(Shell, Metrics,
                         ::testing::Values(MetricCase{Tablet(false), 44, 44, 90, 6}, MetricCase{Tablet(true), 44, 44, 90, 6},
                                           MetricCase{Phone(true), 44, 36, 72, 3},
                                           MetricCase{Phone(false), 42, 36, 74, 4},
                                           MetricCase{Phone(false, 480), 38, 36, 74, 4}));

class SmallPopover : public ShellFixture {
 protected:
  SmallPopover() : ShellFixture(Phone()) {}
  // Makes a panel whose frame and preferred size agree, so a frame that differs later was set by
  // the popover code. The background makes the panel visible in a snapshot.
  std::shared_ptr<UI::UIViewController> panel(UI::Size size) {
    auto controller = std::make_shared<UI::UIViewController>();
    controller->view()->setFrame(UI::Rect(0, 0, size.width, size.height));
    controller->view()->setBackgroundColor(Shell::KivStyle::getKivColor(36));
    controller->setPreferredContentSize(size);
    return controller;
  }
};

TEST_F(SmallPopover, OneAtATimeCompletionOnceAndOnlyAnOutsideTapCloses) {
  launch();
  std::vector<std::string> done;
  auto first = panel({200, 100});
  // The callback checks which controller it is handed and records "?" for a wrong one, so the
  // comparisons of done cover identity as well as order.
  Shell::KivStyle::presentPopoverWithViewController(first, {}, nullptr, 0, false, false,
                                                    [&](const auto& c) { done.push_back(c == first ? "first" : "?"); });
  EXPECT_TRUE(done.empty()) << "not at presentation";
  auto second = panel({200, 100});
  Shell::KivStyle::presentPopoverWithViewController(second, {}, nullptr, 0, true, false,
                                                    [&](const auto& c) { done.push_back(c == second ? "second" : "?"); });
  // Presenting the second panel closes the first and runs its completion at once; no time has been
  // advanced in between.
  EXPECT_EQ(done, std::vector<std::string>{"first"});
  harness->advance(0.4);
  // Centred on the 320 by 568 screen: (320 - 200) / 2 = 60 and (568 - 100) / 2 = 234.
  EXPECT_EQ(second->view()->frame(), UI::Rect(60, 234, 200, 100));
  // The panel spans x 60 to 260 and y 234 to 334, so this point is its centre.
  harness->tap({160, 284});  // inside
  harness->advance(0.4);
  EXPECT_TRUE(Shell::KivStyle::isPopoverVisible());
  harness->tap({20, 20});  // on the dimmed area
  harness->advance(0.1);
  // The completion runs when the closing starts, while the popover counts as visible until its
  // fade has finished.
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(Shell::KivStyle::isPopoverVisible()) << "still fading out";
  harness->advance(0.4);
  EXPECT_FALSE(Shell::KivStyle::isPopoverVisible());
  // Dismissing with nothing shown must be harmless and must not run the last completion again.
  Shell::KivStyle::dismissPopover(true);
  EXPECT_EQ(done.size(), 2u);
}

TEST_F(SmallPopover, APanelLargerThanTheScreenIsInsetAndTheRelayoutCases) {
  launch();
  auto big = panel({400, 100});
  Shell::KivStyle::presentPopoverWithViewController(big, {}, nullptr, 0, false, false, {});
  // A width of 400 exceeds 320, so the panel gets the screen less 8 on each side, 304 by 552. The
  // height is stretched too, although 100 would have fitted.
  EXPECT_EQ(big->view()->frame(), UI::Rect(8, 8, 304, 552));
  struct Case {
    UI::Size preferred;
    bool bottom;
    UI::Rect frame;
  };
  // On a relayout each side is cut to the screen without an inset, then centred: 400 by 100
  // becomes 320 by 100 at y 234. At the bottom the y is 568 - 100 = 468, and a height of 700 is
  // cut to 568 at y 0.
  for (const Case& c : {Case{{400, 100}, false, {0, 234, 320, 100}}, Case{{200, 100}, false, {60, 234, 200, 100}},
                        Case{{200, 100}, true, {60, 468, 200, 100}}, Case{{200, 700}, false, {60, 0, 200, 568}},
                        // Too wide and too tall: inside the dimmed area all the same.
                        Case{{400, 700}, false, {0, 0, 320, 568}}, Case{{400, 700}, true, {0, 0, 320, 568}}}) {
    // Closed without animation, so the previous round's panel is not still fading when the next
    // one is presented.
    Shell::KivStyle::dismissPopover(false);
    // Presented small and resized afterwards, so the frame checked below has to come from
    // adjustSmallscreenPopover and not from the presentation.
    auto p = panel({10, 10});
    Shell::KivStyle::presentPopoverWithViewController(p, {}, nullptr, 0, false, c.bottom, {});
    p->setPreferredContentSize(c.preferred);
    Shell::KivStyle::adjustSmallscreenPopover();
    EXPECT_EQ(p->view()->frame(), c.frame) << c.preferred.width << "x" << c.preferred.height;
  }
}

TEST_F(SmallPopover, GoldenSnapshotOfAPanel) {
  launch();
  Shell::KivStyle::presentPopoverWithViewController(panel({240, 160}), {}, nullptr, 0, false, true, {});
  harness->runUntilIdle();
  // The folder macro is joined to the file name as adjacent literals, so the build has to define
  // it as a quoted string.
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_SHELL_GOLDEN_DIR "/small-popover.png"));
}

class Overlays : public ShellFixture {};

TEST_F(Overlays, FadeInAndOutOverThreeTenthsAndAreCounted) {
  launch();
  auto a = std::make_shared<UI::UIViewController>();
  auto b = std::make_shared<UI::UIViewController>();
  int completions = 0;
  Shell::KivStyle::presentOverlayViewController(a, true, [&] { ++completions; });
  // The fade takes 0.3 seconds: at 0.2 the completion must not have run, and at 0.35 it must have
  // run once.
  harness->advance(0.2);
  EXPECT_EQ(completions, 0);
  harness->advance(0.15);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(a->view()->alpha(), 1);
  // The second overlay appears at once and fades out over the first. Visibility is counted per
  // overlay, so removing one must not report that none are left.
  Shell::KivStyle::presentOverlayViewController(b, false);
  Shell::KivStyle::dismissOverlayViewController(b, true);
  harness->advance(0.35);
  EXPECT_TRUE(Shell::KivStyle::isOverlayVisible()) << "one overlay still shows";
  // Without animation the removal takes effect within the call, so the checks below need no time
  // to pass.
  Shell::KivStyle::dismissLastOverlayViewControllerAnimated(false);
  EXPECT_FALSE(Shell::KivStyle::isOverlayVisible());
  EXPECT_FALSE(a->parentViewController());
}

class Root : public ShellFixture {};

TEST_F(Root, RotationSetsPortraitAndAPhoneRefusesUpsideDown) {
  struct Case {
    UI::ScreenProfile profile;
    UI::UIInterfaceOrientation to;
    bool portrait;
  };
  // Returns the profile with the new orientation, swapping width and height when they disagree
  // with it: a landscape size asked for PortraitUpsideDown is swapped, while LandscapeLeft leaves
  // it alone.
  auto turned = [](UI::ScreenProfile p, UI::UIInterfaceOrientation o) {
    p.orientation = o;
    if (UI::UIInterfaceOrientationIsPortrait(o) != (p.size.height > p.size.width)) std::swap(p.size.width, p.size.height);
    return p;
  };
  launch();
  UI::UIScreen::mainScreen().setProfile(turned(Tablet(false), UI::UIInterfaceOrientation::PortraitUpsideDown));
  harness->runUntilIdle();
  // A tablet accepts the upside-down turn; PhoneRoot below checks that a phone does not.
  EXPECT_TRUE(globals().isPortrait);
  UI::UIScreen::mainScreen().setProfile(turned(Tablet(false), UI::UIInterfaceOrientation::LandscapeLeft));
  harness->runUntilIdle();
  EXPECT_FALSE(globals().isPortrait);
}

class PhoneRoot : public ShellFixture {
 protected:
  PhoneRoot() : ShellFixture(Phone(false)) {}
};

TEST_F(PhoneRoot, APhoneRefusesUpsideDown) {
  launch();
  EXPECT_FALSE(globals().isPortrait);
  auto p = Phone(true);
  p.orientation = UI::UIInterfaceOrientation::PortraitUpsideDown;
  UI::UIScreen::mainScreen().setProfile(p);
  harness->runUntilIdle();
  // The screen now has a portrait size, yet the shell stays in landscape because the phone refused
  // this orientation.
  EXPECT_FALSE(globals().isPortrait);
}

TEST_F(Root, ChildrenFillTheViewTagMinus9999IsUntouchedAndTheGuideOnlyWithTheEditor) {
  launch();
  auto root = globals().rootViewController();
  // A guide length is set while the project page shows, to prove that the page ignores it and
  // still fills the whole view.
  root->setTopLayoutGuideLength(20);
  auto help = std::make_shared<UI::UIView>(UI::Rect(5, 5, 30, 30));
  help->setTag(Shell::RootViewController::kUntouchedViewTag);
  root->view()->addSubview(help);
  // Layout is deferred: this marks the view, and the drain that follows performs it. Without the
  // mark a changed guide length might not reach the children.
  root->view()->setNeedsLayout();
  harness->runUntilIdle();
  EXPECT_EQ(globals().projectManager()->view()->frame(), root->view()->bounds());
  EXPECT_EQ(help->frame(), UI::Rect(5, 5, 30, 30));
  ASSERT_TRUE(harness->tapAccessibilityIdentifier("new-project"));
  // Long enough for the flip to be over, so the editor's frame is its resting one.
  harness->advance(0.6);
  root->view()->setNeedsLayout();
  harness->runUntilIdle();
  // The editor starts below the guide and loses that height: y 20 and 768 - 20 = 748. The tagged
  // view keeps its own frame through this layout as well.
  EXPECT_EQ(globals().editor()->view()->frame(), UI::Rect(0, 20, 1024, 748));
  EXPECT_EQ(help->frame(), UI::Rect(5, 5, 30, 30));
  root->setTopLayoutGuideLength(0);
  root->view()->setNeedsLayout();
  harness->runUntilIdle();
  EXPECT_EQ(globals().editor()->view()->frame(), UI::Rect(0, 0, 1024, 768)) << "no status bar on the desktop";
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_SHELL_GOLDEN_DIR "/editor-after-flip.png"));
}

TEST(ShellViews, TheSixFitFrames) {
  struct Case {
    int w, h;
    UI::Rect view;
    int mode;
    UI::Rect child;
  };
  // Mode 0 shows the whole picture: 200 by 400 in 200 by 100 scales by 0.25 to 50 by 100, centred
  // at x 75. Mode 1 covers the view and centres the excess, (100 - 400) / 2 = -150. Mode 3 covers
  // too but keeps the top of a tall picture at y 0, and mode 2 stretches to the bounds.
  for (const Case& c : {Case{400, 200, {0, 0, 200, 200}, 0, {0, 50, 200, 100}},
                        Case{400, 200, {0, 0, 200, 200}, 1, {-100, 0, 400, 200}},
                        Case{400, 200, {0, 0, 200, 200}, 3, {-100, 0, 400, 200}},
                        Case{400, 200, {0, 0, 200, 200}, 2, {0, 0, 200, 200}},
                        Case{200, 400, {0, 0, 200, 100}, 0, {75, 0, 50, 100}},
                        Case{200, 400, {0, 0, 200, 100}, 1, {0, -150, 200, 400}},
                        Case{200, 400, {0, 0, 200, 100}, 3, {0, 0, 200, 400}}}) {
    auto view = Shell::TWImageView::make(c.view);
    view->setFitMode(c.mode);
    view->setImage(Picture(c.w, c.h));
    // Called directly, because this test has no harness whose run loop would do the layout.
    view->layoutSubviews();
    EXPECT_EQ(view->imageView()->frame(), c.child) << c.w << "x" << c.h << " mode " << c.mode;
  }
}

TEST(ShellViews, KivImageLogsAMissingName) {
  std::vector<std::string> lines;
  PI_SystemLog_SetSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_FALSE(Shell::KivImage::imageNamed("no-such-picture"));
  // The sink holds a reference to the local list, so it is removed as soon as the lookup is done.
  PI_SystemLog_SetSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("image no-such-picture not found!"), std::string::npos);
}

// The GL view: its layer follows the view's pixel size, and a frame drawn into it on another
// thread is on screen after the next main-queue turn.
TEST(ShellViews, TheGLViewShowsWhatIsDrawnIntoItsLayer) {
  UI::TestHarness harness;
  auto view = std::make_shared<Shell::EAGLView>();
  EXPECT_TRUE(view->isOpaque());
  view->setFrame(UI::Rect(0, 0, 40, 30));
  view->setBackgroundColor(UI::Color::Black());
  harness.show(view);
  harness.runUntilIdle();
  // A borrowed pointer: the view has to outlive the producer thread, which the join below ensures.
  GL::Window* layer = view->glLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->PixelWidth(), 40);
  EXPECT_EQ(layer->PixelHeight(), 30);
  // A GL context is current on one thread at a time, so it is created, drawn with and destroyed on
  // the producer. A failed ASSERT inside leaves the lambda, not the test.
  std::thread producer([layer] {
    int32_t width = 0, height = 0;
    uint32_t framebuffer = 0, renderbuffer = 0;
    PI_GLContext context = PI_GL_CreateContext(layer, width, height, framebuffer, renderbuffer);
    ASSERT_NE(context, nullptr);
    PI_GL_SetDefaultRenderTarget(context, framebuffer);
    GL::Api().Viewport(0, 0, width, height);
    GL::Api().ClearColor(1, 0, 0, 1);
    GL::Api().Clear(GL_COLOR_BUFFER_BIT);
    PI_GL_PresentRenderBuffer(context, renderbuffer);
    PI_GL_DestroyContext(context, framebuffer, renderbuffer);
  });
  producer.join();
  // The frame has been presented by now, but it is counted only once the main queue has run.
  EXPECT_EQ(view->shownFrameCount(), 0u) << "shown on the main queue";
  harness.runUntilIdle();
  EXPECT_EQ(view->shownFrameCount(), 1u);
  const Graphics::Image image = harness.snapshot(*view);
  // Opaque red at the centre of the 40 by 30 view. The background is black, so the red can only
  // come from the GL clear.
  EXPECT_EQ(image.PixelAt(20, 15), 0xFFFF0000u);
}

}  // namespace
}  // namespace ShellTest

namespace ShellTest {
namespace {

// The "DONE" bar docks above the keyboard of the text field that has it; its button ends the
// editing, and after the text field is gone it does nothing.
TEST_F(SmallPopover, TheDoneBarDocksAboveTheKeyboardAndEndsEditing) {
  launch();
  auto field = std::make_shared<UI::UITextField>(UI::Rect(20, 140, 280, 36));
  field->setText("Holiday 2026");
  field->setBackgroundColor(UI::Color(1, 1, 1, 1));
  auto bar = Shell::UIDoneAccessoryView::createAccessoryViewForFirstResponder(field);
  EXPECT_EQ(bar->frame(), UI::Rect(0, 0, 100, 42)) << "its own size, whatever is asked";
  EXPECT_TRUE(bar->enableInputClicksWhenVisible());
  // Masked with the one flag under test, so the bar may carry other resizing flags.
  EXPECT_EQ(bar->autoresizingMask() & UI::UIViewAutoresizingFlexibleWidth, UI::UIViewAutoresizingFlexibleWidth);
  EXPECT_EQ(bar->doneButton()->titleForState(UI::UIControlStateNormal), Foundation::LocalizedString("DONE"));
  // The bar is attached and the field placed in the shown page before the field becomes first
  // responder, since that is when the keyboard comes up and docks the bar.
  field->setInputAccessoryView(bar);
  globals().projectManager()->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  harness->runUntilIdle();
  EXPECT_EQ(UI::UIKeyboard::shared().dockedAccessoryView(), bar);
  // The button is 70 wide and sits 3 from the right edge, hence 73. The width is read from the bar
  // because docking may have stretched it beyond its own 100.
  EXPECT_EQ(bar->doneButton()->frame(), UI::Rect(bar->bounds().Width() - 73, 4, 70, 36));
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_SHELL_GOLDEN_DIR "/done-accessory.png"));

  ASSERT_TRUE(harness->tapAccessibilityLabel(Foundation::LocalizedString("DONE")));
  harness->runUntilIdle();
  EXPECT_FALSE(field->isFirstResponder()) << "done ends the editing";
  EXPECT_FALSE(UI::UIKeyboard::shared().isVisible());

  // With its text field gone, the bar only clicks.
  field->removeFromSuperview();
  // With the superview's reference already dropped, this releases the test's own. The bar must not
  // keep the field alive, so it has no responder left to close.
  field.reset();
  EXPECT_FALSE(bar->responderToClose());
  // There is nothing to compare afterwards; the press just has to return without touching the
  // freed field.
  bar->pressedDone();
}

}  // namespace
}  // namespace ShellTest
