// The styled widgets, the documents-folder watcher and the first-time progress screen.
#include <filesystem>
#include <fstream>

#include "App/Shell/DocWatchHelper.h"
#include "App/Shell/FirstTimeProgressController.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/ShellViews.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/Foundation/Localization.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIApplication.h"
#include "ShellFixture.h"
#include "tests/App/Support/Golden.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;

namespace ShellTest {
namespace {

using Shell::KivStyle;
using UI::Color;

// Checks the widgets state by state against numbered palette colours, then the folder watcher on a
// real temporary folder, then the progress screen fed by a scripted library. Widget and screen
// tests act through the fixture's harness: advance moves time on for polls and fades, runUntilIdle
// settles queued work, and only then are results read. The watcher test has no fixture and turns
// the main run loop by hand. Progress tests steer the build from outside, by pushing progress
// values and by clearing the library's enumerating flag to end it. Notification counts come from
// scoped observers local to each test.
Color C(int index) { return *KivStyle::getKivColor(index); }

class WidgetsTest : public ShellFixture {};

// --- Buttons.

TEST_F(WidgetsTest, ToolAndPopButtonsColourEachState) {
  // One row is a button factory, the three state flags, the palette index expected for the tint
  // and the expected background. Tool buttons run through tints 8 to 11 and pop buttons through 40
  // to 43, in the order normal, selected, highlighted, disabled.
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Shell::KivButton>()> make;
    bool enabled, highlighted, selected;
    int tint;
    // Optional because a button made from an image is expected to have no background colour at
    // all, which differs from a clear one.
    std::optional<Color> background;
  };
  auto toolTitle = [] { return Shell::UIKivToolButton::buttonWithTitle("Go", "go", {}, 0); };
  // With this flag a selected button keeps the normal pair, tint 8 on background 12, instead of
  // moving to 9 on 13.
  auto toolNoTint = [] {
    auto b = Shell::UIKivToolButton::buttonWithTitle("Go", "go", {}, 0);
    b->setDontTintSelected(true);
    return b;
  };
  auto popTitle = [] { return Shell::UIKivPopButton::buttonWithTitle("Go", "go", {}, 0); };
  // Shares the tool tints (9 selected, 11 disabled), but its half-transparent black background
  // stays the same in both states.
  auto overlay = [] { return Shell::UIKivToolOverlayButton::buttonWithTitle("Go", "go", {}, 0); };
  auto toolImage = [] { return Shell::UIKivToolButton::buttonWithImageNamed("back-arrow", {}, 0, "back"); };
  // Only selection changes a background: 12 becomes 13 for tool buttons and 49 becomes 50 for pop
  // buttons. Highlighting and disabling change the tint alone.
  const Case cases[] = {
      {"tool normal", toolTitle, true, false, false, 8, C(12)},
      {"tool selected", toolTitle, true, false, true, 9, C(13)},
      {"tool selected, not tinted", toolNoTint, true, false, true, 8, C(12)},
      {"tool highlighted keeps background", toolTitle, true, true, false, 10, C(12)},
      {"tool disabled keeps background", toolTitle, false, false, false, 11, C(12)},
      {"pop normal", popTitle, true, false, false, 40, C(49)},
      {"pop selected", popTitle, true, false, true, 41, C(50)},
      {"pop highlighted", popTitle, true, true, false, 42, C(49)},
      {"pop disabled", popTitle, false, false, false, 43, C(49)},
      {"overlay selected", overlay, true, false, true, 9, Color::Black(0.5)},
      {"overlay disabled", overlay, false, false, false, 11, Color::Black(0.5)},
      {"image button selected", toolImage, true, false, true, 9, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new button for each row, so no state is left over from the row before.
    auto button = c.make();
    button->setSelected(c.selected);
    button->setHighlighted(c.highlighted);
    button->setEnabled(c.enabled);
    EXPECT_EQ(button->tintColor(), C(c.tint));
    EXPECT_EQ(button->backgroundColor(), c.background);
  }
  auto title = toolTitle();
  // A disabled title stays readable: the normal title colour, faded (colour 11 is the background's).
  EXPECT_EQ(title->titleColorForState(UI::UIControlStateDisabled), C(8).WithAlpha(0.3));
  // The pop button follows the same rule: its disabled title is colour 40 at 0.3, although its
  // disabled tint is colour 43.
  EXPECT_EQ(popTitle()->titleColorForState(UI::UIControlStateDisabled), C(40).WithAlpha(0.3));
  EXPECT_EQ(title->titleColorForState(UI::UIControlStateSelected), C(9));
  EXPECT_EQ(title->layer().cornerRadius(), 4);
  EXPECT_EQ(popTitle()->titleColorForState(UI::UIControlStateNormal), C(40));
}

TEST_F(WidgetsTest, ImagesAreTemplatesUnlessThePopButtonKeepsTheirColours) {
  auto tool = Shell::UIKivToolButton::buttonWithImageNamed("sliderThumb", {}, 0);
  ASSERT_TRUE(tool->imageForState(UI::UIControlStateNormal));
  EXPECT_EQ(tool->imageForState(UI::UIControlStateNormal).Rendering(), Graphics::RenderingMode::Template);
  auto pop = std::make_shared<Shell::UIKivPopButton>();
  auto original = Shell::KivImage::imageNamed("picker-arrow");
  ASSERT_TRUE(original);
  // The order of the next three calls is the point. The flag is read when an image is set, so this
  // image becomes a template and stays one after the flag changes, while the one set afterwards
  // keeps its colours.
  pop->setImage(original, UI::UIControlStateNormal);
  pop->setUseImageColors(true);
  pop->setImage(original, UI::UIControlStateSelected);
  EXPECT_EQ(pop->imageForState(UI::UIControlStateNormal).Rendering(), Graphics::RenderingMode::Template)
      << "set before the flag changed";
  EXPECT_EQ(pop->imageForState(UI::UIControlStateSelected).Rendering(), Graphics::RenderingMode::Original);
  for (const char* name : {"picker-arrow", "back-arrow", "sliderThumb", "background-text"})
    EXPECT_TRUE(Shell::KivImage::imageNamed(name)) << name;
  auto back = std::make_shared<Shell::UIKivPopButtonBack>();
  EXPECT_EQ(back->titleForState(UI::UIControlStateNormal), Foundation::LocalizedString("GOBACK"));
  EXPECT_EQ(back->backgroundColor(), Color::Clear());
}

TEST_F(WidgetsTest, LabelsFromFrameSizeAndColour) {
  // The fractional size is cut, not rounded: 16.7 gives a 16 point font, where rounding would give
  // 17.
  auto label = Shell::UIKivPopLabel::make(UI::Rect(0, 0, 100, 20), 16.7, 47);
  EXPECT_EQ(label->font().PointSize(), 16);
  EXPECT_EQ(label->font().Name(), KivStyle::getFontWithSize(16).Name());
  EXPECT_EQ(label->textColor(), C(47));
  // The tool title brings its own look without any arguments: the light font at 18 points in
  // colour 6.
  auto tool = std::make_shared<Shell::UIKivToolTitle>();
  EXPECT_EQ(tool->font().PointSize(), 18);
  EXPECT_EQ(tool->font().Name(), KivStyle::getLightFontWithSize(18).Name());
  EXPECT_EQ(tool->textColor(), C(6));
}

TEST_F(WidgetsTest, SliderTapsSetTheValueAndSendTheEventsInOrder) {
  // At 200 points wide with a range of 0 to 1, a location maps to x / 200, so x = 150 means 0.75.
  auto slider = std::make_shared<Shell::UIKivPopSlider>(UI::Rect(0, 0, 200, 30));
  harness->show(slider);
  slider->setMinimumValue(0);
  slider->setMaximumValue(1);
  // Starts at the far end, so the first tap at x = 0 has to move the value to pass.
  slider->setValue(1);
  std::vector<std::string> events;
  slider->addAction([&](UI::UIControl&) { events.push_back("down"); }, UI::UIControlEventTouchDown);
  slider->addAction([&](UI::UIControl&) { events.push_back("changed"); }, UI::UIControlEventValueChanged);
  slider->addAction([&](UI::UIControl&) { events.push_back("up"); }, UI::UIControlEventTouchUpInside);
  // This is the slider's centre, so its left edge lies 100 points further left; every tap below is
  // worked out from there.
  const UI::Point origin = harness->centerOf(*slider);
  struct Tap {
    double x;
    double value;
  };
  for (const Tap& tap : {Tap{0, 0.0}, Tap{100, 0.5}, Tap{150, 0.75}}) {
    SCOPED_TRACE(tap.x);
    EXPECT_DOUBLE_EQ(slider->valueForLocation(tap.x), tap.value);
    events.clear();
    // For x = 150 this taps at the centre plus 50. The tap at x = 0 is moved 0.01 inwards from the
    // very edge, which shifts the value by only 0.00005, well within the tolerance below.
    harness->tap(UI::Point{origin.x - 100 + tap.x + (tap.x == 0 ? 0.01 : 0), origin.y});
    harness->advance(0.5);
    EXPECT_NEAR(slider->value(), tap.value, 0.01);
    // Needed before stepping back three places from the end of the list. Only the last three
    // events are compared, so earlier extra ones are tolerated but the closing order is fixed.
    ASSERT_GE(events.size(), 3u);
    const std::vector<std::string> last(events.end() - 3, events.end());
    EXPECT_EQ(last, (std::vector<std::string>{"down", "changed", "up"}));
  }
  // Highlighted stands for the thumb being held. The slider is at about 0.75 from the last tap,
  // and a tap at x = 1 would take it to about 0.005 if it were obeyed.
  slider->setHighlighted(true);
  events.clear();
  const double before = slider->value();
  // Called for its side effects, of which there must be none: it works out a value for a location
  // and must leave the slider's own value alone.
  slider->valueForLocation(0);
  harness->tap(UI::Point{origin.x - 99, origin.y});
  harness->advance(0.5);
  slider->setHighlighted(false);
  EXPECT_DOUBLE_EQ(slider->value(), before) << "a tap while the thumb is held does nothing";
}

TEST_F(WidgetsTest, ProjectBackgroundGradientIsRemadeAfterItsLastUser) {
  // Holds only while no project background is alive, so a view left over from an earlier test
  // would break this line.
  EXPECT_FALSE(Shell::UIKivProjectBackground::sharedGradient());
  auto first = std::make_shared<Shell::UIKivProjectBackground>();
  auto gradient = Shell::UIKivProjectBackground::sharedGradient();
  ASSERT_TRUE(gradient);
  {
    // Lives only inside this block. It must pick up the gradient already made, and its end must
    // leave the first view as the only user.
    auto second = std::make_shared<Shell::UIKivProjectBackground>();
    EXPECT_EQ(Shell::UIKivProjectBackground::sharedGradient(), gradient) << "shared";
    EXPECT_EQ(Shell::UIKivProjectBackground::liveCount(), 2);
  }
  first.reset();
  // The local handle has to go as well as the view, so that nothing in this test keeps the
  // gradient alive when its absence is checked.
  gradient.reset();
  EXPECT_FALSE(Shell::UIKivProjectBackground::sharedGradient());
  // Only the presence of a gradient is checked here. Comparing it with the old one would prove
  // nothing, since a new object may get the same address.
  auto third = std::make_shared<Shell::UIKivProjectBackground>();
  EXPECT_TRUE(Shell::UIKivProjectBackground::sharedGradient());
}

TEST_F(WidgetsTest, WidgetsByStateMatchTheirGoldenPicture) {
  auto panel = std::make_shared<Shell::UIKivPopBackground>(UI::Rect(0, 0, 300, 220));
  auto add = [&](const std::shared_ptr<UI::UIView>& view, const UI::Rect& frame) {
    view->setFrame(frame);
    panel->addSubview(view);
  };
  auto normal = Shell::UIKivPopButton::buttonWithTitle("Normal", "n", {}, 0);
  auto selected = Shell::UIKivPopButton::buttonWithTitle("Selected", "s", {}, 0);
  selected->setSelected(true);
  auto disabled = Shell::UIKivToolButton::buttonWithTitle("Disabled", "d", {}, 0);
  disabled->setEnabled(false);
  auto toolSelected = Shell::UIKivToolButton::buttonWithTitle("Tool", "t", {}, 0);
  toolSelected->setSelected(true);
  add(normal, UI::Rect(10, 10, 130, 30));
  add(selected, UI::Rect(160, 10, 130, 30));
  add(disabled, UI::Rect(10, 50, 130, 30));
  add(toolSelected, UI::Rect(160, 50, 130, 30));
  add(std::make_shared<Shell::UIKivPopButtonBack>(), UI::Rect(10, 90, 130, 30));
  add(std::make_shared<Shell::UIKivPopPickerButton>(), UI::Rect(160, 90, 130, 30));
  auto slider = std::make_shared<Shell::UIKivPopSlider>();
  slider->setValue(0.3);
  add(slider, UI::Rect(10, 130, 280, 30));
  auto progress = std::make_shared<Shell::UIKivPopProgressView>();
  progress->setProgress(0.6);
  add(progress, UI::Rect(10, 175, 280, 4));
  add(std::make_shared<Shell::UIKivPopTextField>(), UI::Rect(10, 185, 280, 30));
  harness->show(panel);
  // Lets pending layout and drawing work finish, so the snapshot does not depend on how far it had
  // got.
  harness->runUntilIdle();
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(*panel), TARNWICK_SHELL_GOLDEN_DIR "/widgets-by-state.png"));
}

// --- The watcher.

TEST(DocWatchHelper, EntryChangesPostOncePerCallbackAndUnwatchableFoldersAreSkipped) {
  Dispatch::VirtualClock clock;
  const fs::path folder = TestSupport::MakeTempFolder("documents");
  // The sub-folder and the file exist before the watcher starts, so making them cannot count as a
  // change.
  fs::create_directory(folder / "sub");
  std::ofstream(folder / "kept.mov") << "abc";
  int posts = 0;
  const void* sender = nullptr;
  auto observer = Foundation::NotificationCenter::Default().AddScopedObserver(
      Shell::kDocumentsFolderContentsDidChangeNotification, nullptr, [&](const Foundation::Notification& n) {
        ++posts;
        sender = n.object;
      });
  const std::string missing = (folder / "not-there").string();
  // A path that cannot be watched does not make the call fail: it stays in the path array, so the
  // size is 2, and is also listed as unwatched.
  auto watcher = Shell::DocWatchHelper::watcherForPaths({folder.string(), missing});
  EXPECT_EQ(watcher->pathArray().size(), 2u);
  EXPECT_EQ(watcher->unwatchedPaths(), std::vector<std::string>{missing});
  // The count is cleared after the change was made and before the loop turns, so only posts
  // delivered by the run loop are counted. The second turn would catch a repeated post for the
  // same change.
  auto turns = [&] {
    posts = 0;
    Dispatch::RunLoop::Main().RunOnce(0);
    Dispatch::RunLoop::Main().RunOnce(0);
    return posts;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    int posts;
  };
  // The rows build on each other: rename needs the file made by create, and delete needs the
  // renamed one. A rename drops one name and adds another, yet gives one post. The last two rows
  // leave the folder's own list of entries as it was, so they give none.
  const Case cases[] = {
      {"create", [&] { std::ofstream(folder / "new.mov") << "x"; }, 1},
      {"rename", [&] { fs::rename(folder / "new.mov", folder / "renamed.mov"); }, 1},
      {"delete", [&] { fs::remove(folder / "renamed.mov"); }, 1},
      {"in a sub-folder", [&] { std::ofstream(folder / "sub" / "inner.mov") << "x"; }, 0},
      {"written in place", [&] { std::ofstream(folder / "kept.mov", std::ios::app) << "more"; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(turns(), c.posts);
  }
  // The notification's object is the watcher itself, so a listener can tell which watcher posted.
  EXPECT_EQ(sender, watcher.get());
  watcher.reset();
  std::ofstream(folder / "after.mov") << "x";
  EXPECT_EQ(turns(), 0) << "a released watcher posts nothing";
}

// --- The first-time progress screen.

class ProgressScreenTest : public ShellFixture {
 protected:
  // The scripted library must be in the globals before launch, so that the shell starts up with it
  // and not with another one.
  ProgressScreenTest() : ShellFixture(Tablet()) {
    library_->beginStartsEnumerating = true;
    library_->takesFiles = true;
    globals().setLibraryForTesting(library_);
    launch();
  }
  // Looks among the root controller's children each time, so a null result means the screen has
  // been taken down, not merely hidden.
  std::shared_ptr<Shell::FirstTimeProgressController> screen() {
    for (const auto& child : globals().rootViewController()->childViewControllers())
      if (auto s = std::dynamic_pointer_cast<Shell::FirstTimeProgressController>(child)) return s;
    return nullptr;
  }
  std::shared_ptr<AppTest::ScriptedLibraryAccess> library_ = std::make_shared<AppTest::ScriptedLibraryAccess>();
};

TEST_F(ProgressScreenTest, ShowsTheRebuildProgressAndEndsItselfOnce) {
  int completes = 0;
  auto observer = Foundation::NotificationCenter::Default().AddScopedObserver(
      Shell::kLibraryBuildCompleteNotification, nullptr, [&](const Foundation::Notification&) { ++completes; });
  globals().checkAndUpdateFromDeviceShowingProgress(true, false);
  harness->runUntilIdle();
  auto progress = screen();
  ASSERT_TRUE(progress);
  EXPECT_EQ(library_->count("begin"), 1);
  EXPECT_TRUE(UI::UIApplication::shared().isIdleTimerDisabled());
  // This help condition bit is up just as long as the screen is; the same mask is checked for zero
  // after the screen ends.
  EXPECT_EQ(globals().helpManager()->conditions() & 0x10000000u, 0x10000000u);
  EXPECT_EQ(progress->progressText()->text(), Foundation::LocalizedString("PROGRESS_WAIT"));

  // The bar is count / total: 30 of 120 gives 0.25 and 120 of 120 gives 1. A total of 0 must give
  // an empty bar and not a division by zero.
  struct Step {
    const char* key;
    const char* category;
    int count, total;
    double bar;
  };
  for (const Step& step : {Step{"PROGRESS_ALBUMS", "Holidays", 30, 120, 0.25}, Step{"PROGRESS_MUSIC", "TITLE_ALBUM", 7, 0, 0.0},
                           Step{"PROGRESS_USER", "TRANSITION_ALBUM", 120, 120, 1.0}}) {
    SCOPED_TRACE(step.key);
    PI_Library_SetProgress(step.key, step.category, step.count, step.total);
    // New values show only after time moves on, because the screen polls for them.
    harness->advance(0.25);
    EXPECT_DOUBLE_EQ(progress->progressProgress()->progress(), step.bar);
    EXPECT_EQ(progress->progressText()->text(), Foundation::LocalizedString(step.key));
    EXPECT_EQ(progress->progressCategory()->text(), Foundation::LocalizedString(step.category));
  }
  // Goes back to a quarter-full bar, since the last step left it full and the picture is taken
  // with these values.
  PI_Library_SetProgress("PROGRESS_ALBUMS", "Holidays", 30, 120);
  harness->advance(0.25);
  harness->runUntilIdle();
  EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), TARNWICK_SHELL_GOLDEN_DIR "/firsttime-progress.png"));

  // An overlay that comes up above it meanwhile stays when it ends.
  auto above = std::make_shared<UI::UIViewController>();
  KivStyle::presentOverlayViewController(above, false);
  // Clearing the flag ends the build. The first advance lets a poll notice it, the second lets the
  // fade finish.
  library_->enumerating = false;
  harness->advance(0.25);
  harness->advance(1);
  EXPECT_FALSE(screen()) << "it dismissed itself";
  EXPECT_EQ(above->parentViewController(), globals().rootViewController()) << "not the last overlay";
  EXPECT_FALSE(UI::UIApplication::shared().isIdleTimerDisabled());
  EXPECT_FALSE(globals().hasStartedRebuild);
  EXPECT_EQ(globals().helpManager()->conditions() & 0x10000000u, 0u);
  // Extra time after the end, in which a second completion post would show up in the count.
  harness->advance(2);
  EXPECT_EQ(completes, 1);
}

// The indicator turns while the build runs, and however far the last poll saw the bar, it is
// full when the build ends and stays so while the screen fades out.
TEST_F(ProgressScreenTest, TheIndicatorTurnsAndTheBarIsFullBeforeTheScreenGoes) {
  // The last polls leave the bar at 1/5 = 0.2 and 98/326, about 0.3. Both are far from full, so
  // the bar can only reach 1 if the end of the build fills it.
  const struct {
    int lastCount, total;
  } builds[] = {{1, 5}, {98, 326}};
  for (const auto& build : builds) {
    SCOPED_TRACE(std::to_string(build.total) + " files");
    // Both flags go back to idle so that showRebuild starts from the same state on each pass.
    library_->enumerating = false;
    globals().hasStartedRebuild = false;
    globals().showRebuild();
    harness->runUntilIdle();
    auto progress = screen();
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->progressActivity()->isAnimating());
    EXPECT_FALSE(progress->progressActivity()->isHidden());
    PI_Library_SetProgress("PROGRESS_PV", "PROGRESS_LIBRARY", build.lastCount, build.total);
    harness->advance(0.25);
    EXPECT_EQ(progress->progressCategory()->text(), Foundation::LocalizedString("PROGRESS_LIBRARY"));
    EXPECT_LT(progress->progressProgress()->progress(), 0.5f);
    library_->enumerating = false;
    // One poll interval and no more: the bar is already full, but the fade is still running and
    // the screen still has its parent. A longer step would miss that moment.
    harness->advance(0.25);
    EXPECT_EQ(progress->progressProgress()->progress(), 1.0f) << "full as it goes";
    EXPECT_TRUE(progress->parentViewController()) << "still fading out";
    harness->advance(1);
    EXPECT_FALSE(screen());
  }
}

TEST_F(ProgressScreenTest, AnEnumerationThatEndsAtOnceEndsTheScreenAtTheFirstPoll) {
  int completes = 0;
  auto observer = Foundation::NotificationCenter::Default().AddScopedObserver(
      Shell::kLibraryBuildCompleteNotification, nullptr, [&](const Foundation::Notification&) { ++completes; });
  globals().showRebuild();
  harness->runUntilIdle();
  ASSERT_TRUE(screen());
  // Ended before any time is advanced, so no progress value is ever pushed and the screen must
  // still close and post once.
  library_->enumerating = false;
  harness->advance(0.25);
  harness->advance(0.5);
  EXPECT_FALSE(screen());
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(globals().checkAndUpdateFromDeviceShowingProgress(true, false)) << "the checks run again";
}

}  // namespace
}  // namespace ShellTest
