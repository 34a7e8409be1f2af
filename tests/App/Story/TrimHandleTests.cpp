// The trim handle: its layout, its look by side and meats, a tap on its grip on real projects,
// and golden pictures of the timeline and precision handles.
#include <gtest/gtest.h>

#include "App/Shell/KivGlobals.h"
#include "App/Story/TrimHandle.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/App/Story/GestureProbe.h"
#include "tests/App/Story/ViewsFixture.h"

namespace StoryTest {
namespace {

using Story::TrimHandle;
using TimelineModel::Time;
using UI::Rect;

// The target adds to `actions` through the raw pointer, so the counter has to outlive the handle.
// Without a counter the action does nothing.
std::shared_ptr<TrimHandle> Handle(int* actions = nullptr) {
  return TrimHandle::initWithTarget([actions](UI::UIGestureRecognizer&) {
    if (actions) ++*actions;
  });
}

class TrimHandleTest : public ViewsFixture {
 public:
  // These cases run at a scale of 2, where the fixture's default is 1.
  TrimHandleTest() : ViewsFixture(2) {}
};

TEST_F(TrimHandleTest, TheGripIsCentredOnTheTruncatedMiddle) {
  // Half of 61 is 30.5, truncated to 30, so both widths give the same frames. The grip is 44 wide
  // and starts at 30 - 22 = 8.
  for (double width : {60.0, 61.0}) {
    SCOPED_TRACE(width);
    auto handle = Handle();
    // Set before the frame, because setFrame is what places the grip: 100 - 30 puts its top at 70.
    handle->setDragAreaHeight(30);
    handle->setFrame(Rect(200, 0, width, 100));
    EXPECT_EQ(handle->mainImage()->frame(), Rect(15, 0, 29, 100));
    EXPECT_EQ(handle->dragView()->frame(), Rect(8, 70, 44, 30));
  }
  auto handle = Handle();
  handle->setFrame(Rect(0, 0, 60, 100));
  // In the reverse order the grip still has no height and sits on the bottom edge at 100. Setting
  // the same frame again is enough to apply the 40.
  handle->setDragAreaHeight(40);
  EXPECT_EQ(handle->dragView()->frame(), Rect(8, 100, 44, 0)) << "the height waits for the next frame";
  handle->setFrame(Rect(0, 0, 60, 100));
  EXPECT_EQ(handle->dragView()->frame(), Rect(8, 60, 44, 40));
  EXPECT_EQ(handle->subviews(), (std::vector<std::shared_ptr<UI::UIView>>{handle->mainImage(), handle->dragView()}));
}

TEST_F(TrimHandleTest, TheImageAndTextsFollowTheMeats) {
  auto handle = Handle();
  auto shows = [&](const UI::UIImage& image) { return handle->mainImage()->image().Data() == image.Data(); };
  EXPECT_EQ(handle->accessibilityIdentifier(), "TrimHandleLeft");
  EXPECT_EQ(handle->accessibilityValue(), "CanTrim=LeftRight");
  EXPECT_TRUE(shows(handle->leftRightMeatHandleImage()));
  EXPECT_TRUE(handle->isAccessibilityElement());
  EXPECT_EQ(handle->leftMeatHandleImage().CapInsets(), (Graphics::EdgeInsets{4, 0, 34, 0}));
  EXPECT_EQ(handle->precisionHandleImage().CapInsets(), (Graphics::EdgeInsets{4, 0, 2, 0}));

  struct Step {
    const char* what;
    std::function<void()> set;
    const char* value;
    const UI::UIImage* image;
  };
  // The steps run on one handle and build on each other, so their order matters. After both meats
  // are gone the last look stays, and giving the left one back then shows left only. Once the
  // precision look is on, a change of meat alters neither image nor texts.
  const std::vector<Step> steps = {
      {"no left meat", [&] { handle->setHasLeftMeat(false); }, "CanTrim=Right", &handle->rightMeatHandleImage()},
      {"again", [&] { handle->setHasLeftMeat(false); }, "CanTrim=Right", &handle->rightMeatHandleImage()},
      {"no meat at all keeps the image", [&] { handle->setHasRightMeat(false); }, "CanTrim=Right",
       &handle->rightMeatHandleImage()},
      {"left meat only", [&] { handle->setHasLeftMeat(true); }, "CanTrim=Left", &handle->leftMeatHandleImage()},
      {"both", [&] { handle->setHasRightMeat(true); }, "CanTrim=LeftRight", &handle->leftRightMeatHandleImage()},
      {"precision look", [&] { handle->setIsPrecision(true); }, "CanTrim=LeftRight", &handle->precisionHandleImage()},
      {"precision keeps the texts", [&] { handle->setHasLeftMeat(false); }, "CanTrim=LeftRight",
       &handle->precisionHandleImage()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.set();
    EXPECT_EQ(handle->accessibilityValue(), step.value);
    EXPECT_TRUE(shows(*step.image));
  }
  auto right = Handle();
  right->setIsLeft(false);
  EXPECT_EQ(right->accessibilityIdentifier(), "TrimHandleRight");
}

TEST_F(TrimHandleTest, ATapOnTheTailGripOpensThePrecisionTrimmerOnTheOutSide) {
  openEditor();
  // The first clip ends at 6000, where the second begins, so its tail is a cut between two clips
  // and its head lies at 0.
  const ClipPtr first = place(photo(), TimelineModel::ttPrimaryVideo, 0, 6000);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 3000);
  const ClipPtr song = place(sound(4), TimelineModel::ttBackgroundAudio, 0, 1200);
  auto handle = Handle();
  handle->setIsLeft(false);
  handle->setDragAreaHeight(30);
  handle->setFrame(Rect(0, 0, 60, 100));
  // With a height of 100 and a grip of 30, the grip covers y 70 to 100 and x 8 to 52. The first
  // point falls inside it, the second above it.
  const TapProbe onGrip({30, 85}, handle.get());
  const TapProbe offGrip({30, 20}, handle.get());

  struct Case {
    const char* name;
    ClipPtr selected;
    bool head;
    bool trimmerOpen;
    const TapProbe* tap;
    int64_t time;  // the playhead after the tap
    std::vector<std::string> log;
  };
  // Only a tap on the grip with a clip of the primary track selected and the trimmer closed moves
  // the playhead, to 6000 for the tail and 0 for the head. Everywhere else it stays at 300.
  const std::vector<Case> cases = {
      {"tail grip", first, false, false, &onGrip, 6000,
       {"showPrecisionTrimmerForCurrentLocation", "selectPrecisionTrimmerClip YES"}},
      {"head grip", first, true, false, &onGrip, 0,
       {"showPrecisionTrimmerForCurrentLocation", "selectPrecisionTrimmerClip NO"}},
      {"a clip of an audio track", song, false, false, &onGrip, 300, {}},
      {"no clip selected", nullptr, false, false, &onGrip, 300, {}},
      {"trimmer already open", first, false, true, &onGrip, 300, {}},
      {"off the grip closes the trimmer", first, false, true, &offGrip, 300, {"hidePrecisionTrimmer"}},
      {"off the grip, trimmer closed", first, false, false, &offGrip, 300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selection, playhead and trimmer flag are all set again for each row, since the tap before
    // may have moved the playhead and opened or closed the trimmer.
    globals().setSelectedClip(c.selected, this, false);
    globals().setCurrentTime(Time(300, 600), this);
    globals().isPrecisionEditor = c.trimmerOpen;
    runUntilIdle();
    // Cleared only once the loop is idle, so calls caused by this preparation are not taken for
    // results of the tap.
    editor->log.clear();
    handle->setIsHead(c.head);
    handle->handleSingleTap(const_cast<TapProbe&>(*c.tap));
    EXPECT_EQ(globals().currentTime().value, c.time);
    if (!c.log.empty() && c.log.front() == "showPrecisionTrimmerForCurrentLocation") {
      EXPECT_TRUE(editor->log.empty()) << "the trimmer opens on later turns";
      // Runs a single turn, which tells a trimmer opened too early from one that waits until the
      // playhead has settled.
      Dispatch::RunLoop::Main().RunOnce();
      EXPECT_TRUE(editor->log.empty()) << "first the playhead goes onto the cut";
      EXPECT_EQ(globals().currentTime().value, c.time);
    }
    runUntilIdle();
    EXPECT_EQ(editor->log, c.log);
  }
}

TEST_F(TrimHandleTest, GoldenPicturesOfBothHandles) {
  auto root = std::make_shared<UI::UIView>(Rect(0, 0, 200, 110));
  // A mid grey lets the handle with an alpha of 0.8 blend with something visible.
  root->setBackgroundColor(UI::Color::Gray(0.3));
  auto timelineHandle = Handle();
  // The drag height comes before the frame here too, or the picture would show a grip without
  // height.
  timelineHandle->setDragAreaHeight(34);
  timelineHandle->setFrame(Rect(10, 5, 60, 100));
  timelineHandle->setAlpha(0.8);
  auto leftMeat = Handle();
  leftMeat->setHasRightMeat(false);
  leftMeat->setDragAreaHeight(34);
  leftMeat->setFrame(Rect(70, 5, 60, 100));
  auto precision = Handle();
  precision->setIsPrecision(true);
  // The three handles are 60 wide and start at 10, 70 and 130, so they adjoin without covering
  // each other.
  precision->setFrame(Rect(130, 5, 60, 100));
  for (const auto& view : {timelineHandle, leftMeat, precision}) root->addSubview(view);
  harness->show(root);
  EXPECT_TRUE(matchesGolden(*root, "trim-handles.png"));
}

}  // namespace
}  // namespace StoryTest
