// Gesture recognisers through the harness: tap chains with failure requirements, long-press
// phases, pan, pinch and rotation values, swipes by direction and finger count, simultaneous
// recognition, delegates, enabling at run time, and what the views get of the touches.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UIPinchGestureRecognizer.h"
#include "Host/UI/UIRotationGestureRecognizer.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "tests/Host/UI/RecordingView.h"

using UI::Point;
using UI::Rect;
using UI::TouchChange;
using UI::UIGestureRecognizer;
using UI::UIGestureRecognizerState;
using UI::UITouchPhase;
using UITest::Journal;
using UITest::RecordingView;

namespace {

// Drives gesture recognisers with made-up touches and a clock the tests advance by hand, then
// compares what was reported with an exact list. The recording views and the recognisers' actions
// append to one shared journal, so a comparison checks the order between views and recognisers as
// well as the content. The state names produced here form the second half of each recogniser
// entry, as in "pan began". Tests attach and configure recognisers on a fresh scene, send touches,
// and either compare the whole journal or first strip the surface's own lines.
const char* StateName(UIGestureRecognizerState state) {
  switch (state) {
    case UIGestureRecognizerState::Possible:
      return "possible";
    case UIGestureRecognizerState::Began:
      return "began";
    case UIGestureRecognizerState::Changed:
      return "changed";
    case UIGestureRecognizerState::Ended:
      return "ended";
    case UIGestureRecognizerState::Cancelled:
      return "cancelled";
    case UIGestureRecognizerState::Failed:
      return "failed";
  }
  // Reached only by a value outside the six cases above; the journal then shows "?" and an exact
  // comparison fails visibly.
  return "?";
}

struct Scene {
  Journal journal;  // before the harness: touches it cancels on the way out still write here
  UI::TestHarness harness;
  // A surface that handles its own touches, as the tiles and previews do.
  std::shared_ptr<RecordingView> surface =
      std::make_shared<RecordingView>("surface", Rect(100, 100, 600, 400), &journal);

  // Runs whatever showing the surface has queued and then empties the journal, so the exact
  // comparisons in the tests see only what their own touches cause.
  Scene() {
    harness.show(surface);
    harness.runUntilIdle();
    journal.clear();
  }

  // Attaches a recogniser whose first action writes its name and state to the journal; actions a
  // test adds later are extra. The action captures this scene by address, so a Scene must stay
  // where it was built. With no view given it goes on the surface. Some tests drop the returned
  // pointer and rely on the view to keep the recogniser.
  template <class Recognizer>
  std::shared_ptr<Recognizer> add(const std::string& name, UI::UIView* view = nullptr) {
    auto recognizer = std::make_shared<Recognizer>(
        [this, name](UIGestureRecognizer& r) { journal.push_back(name + " " + StateName(r.state())); });
    (view ? view : surface.get())->addGestureRecognizer(recognizer);
    return recognizer;
  }

  // Several fingers as one event; each finger at its own point.
  void fingers(UITouchPhase phase, std::initializer_list<Point> points) {
    std::vector<TouchChange> changes;
    // Finger numbers come from the position in the list, starting at 1, so a gesture must pass its
    // points in the same order in each phase or the fingers would swap places.
    uint64_t finger = 1;
    for (Point p : points) changes.push_back({finger++, phase, p});
    harness.touches(changes);
  }
  // Two fingers from one pair of points to another in `steps` moves over 0.2 s.
  void twoFingerDrag(Point a0, Point b0, Point a1, Point b1, int steps = 10) {
    fingers(UITouchPhase::Began, {a0, b0});
    for (int i = 1; i <= steps; ++i) {
      harness.advance(0.2 / steps);
      // Straight-line interpolation from the starting point: with 10 steps the clock moves 0.02 s
      // a step and t runs 0.1, 0.2 up to exactly 1. The last move therefore lands on a1 and b1,
      // and the lift that follows adds no movement.
      const double t = double(i) / steps;
      fingers(UITouchPhase::Moved, {{a0.x + (a1.x - a0.x) * t, a0.y + (a1.y - a0.y) * t},
                                    {b0.x + (b1.x - b0.x) * t, b0.y + (b1.y - b0.y) * t}});
    }
    fingers(UITouchPhase::Ended, {a1, b1});
  }
};

// Taps on a tile: single waits for double, double waits for triple, as the storyboard sets them.
TEST(TapGestures, ATapDoubleTapTripleTapChainGivesExactlyOne) {
  for (int taps = 1; taps <= 3; ++taps) {
    SCOPED_TRACE(taps);
    Scene s;
    auto triple = s.add<UI::UITapGestureRecognizer>("triple");
    triple->setNumberOfTapsRequired(3);
    auto twice = s.add<UI::UITapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    // The two requirements form a chain: the single tap waits for the double, which itself waits
    // for the triple. One tap is thus settled only after both longer taps have failed.
    twice->requireGestureRecognizerToFail(triple);
    auto single = s.add<UI::UITapGestureRecognizer>("single");
    single->requireGestureRecognizerToFail(twice);

    for (int i = 0; i < taps; ++i) {
      s.harness.tap({300, 300});
      // A pause well inside the allowed interval, so the taps count as one sequence.
      s.harness.advance(0.1);
    }
    const char* expected[] = {"single ended", "double ended", "triple ended"};
    // Three taps satisfy the longest recogniser, which waits for nothing, so it fires without
    // further time. One or two taps stay open until the interval runs out.
    if (taps < 3) {
      EXPECT_EQ(s.journal, Journal(size_t(taps), "surface began 1")) << "undecided until the longer taps fail";
      s.harness.advance(UI::UITapGestureRecognizer::kMaximumIntervalBetweenTaps);
    }
    // Each tap's end was held while a tap was undecided: recognising cancels them instead.
    Journal want(size_t(taps), "surface began 1");
    // For two taps the list is began, began, cancelled, cancelled, "double ended": the held
    // touches are all cancelled before the recogniser's action runs.
    want.insert(want.end(), size_t(taps), "surface cancelled 1");
    want.push_back(expected[taps - 1]);
    EXPECT_EQ(s.journal, want);
    // One more second shows that no late recogniser fires and no held touch end turns up
    // afterwards.
    s.harness.advance(1);
    EXPECT_EQ(s.journal, want);
  }
}

TEST(TapGestures, TapsThatWanderAreTooSlowOrFarApartOrHaveOtherFingersAreNoTaps) {
  Scene s;
  auto twice = s.add<UI::UITapGestureRecognizer>("double");
  twice->setNumberOfTapsRequired(2);
  auto twoFingers = s.add<UI::UITapGestureRecognizer>("two-finger");
  twoFingers->setNumberOfTouchesRequired(2);
  twice->setCancelsTouchesInView(false);
  twoFingers->setCancelsTouchesInView(false);

  s.harness.drag({300, 300}, {320, 300}, 2, 0.05);  // wanders 20 points
  s.harness.tap({300, 300});
  s.harness.advance(0.5);  // too slow for a second tap
  s.harness.tap({300, 300});
  // The tap before the 0.5 s pause no longer counts, so this one pairs with the tap just above.
  // The next tap starts a new count instead of extending the pair, or a second "double ended"
  // would appear.
  s.harness.tap({300, 300});  // a double tap
  s.harness.tap({300, 300});
  s.harness.advance(0.1);
  s.harness.tap({400, 300});  // too far from the first
  // Lets the unfinished sequence lapse before the two-finger tap, so the two cases cannot mix.
  s.harness.advance(1);
  s.fingers(UITouchPhase::Began, {{300, 300}, {340, 300}});
  s.fingers(UITouchPhase::Ended, {{300, 300}, {340, 300}});
  std::erase_if(s.journal, [](const std::string& line) { return line.starts_with("surface"); });
  EXPECT_EQ(s.journal, (Journal{"double ended", "two-finger ended"}));
  EXPECT_EQ(twoFingers->numberOfTouches(), 0u) << "reset after it was recognised";
}

TEST(TapGestures, TheLocationIsWhereTheTapWasInAnyView) {
  Scene s;
  Point where;
  auto tap = s.add<UI::UITapGestureRecognizer>("tap");
  // The location has to be read inside the action, while the gesture still holds its touch. The
  // surface starts at (100, 100), so the window point (150, 120) becomes (50, 20).
  tap->addAction([&](UIGestureRecognizer& r) { where = r.locationInView(s.surface.get()); });
  s.harness.tap({150, 120});
  EXPECT_EQ(where, (Point{50, 20}));
  EXPECT_EQ(tap->locationInView(nullptr), Point{}) << "nothing once reset";
}

TEST(LongPressGestures, PhasesFollowTheMinimumDurationMovesAndLift) {
  Scene s;
  auto press = s.add<UI::UILongPressGestureRecognizer>("press");
  press->setMinimumPressDuration(0.22);
  Point location;
  press->addAction([&](UIGestureRecognizer& r) { location = r.locationInView(s.surface.get()); });

  s.harness.touchDown({300, 300});
  s.harness.advance(0.21);
  EXPECT_EQ(s.journal, (Journal{"surface began 1"}));
  // The press begins from the passing of time alone, at 0.22 s in total, with no new touch event.
  // The view's touch is cancelled before the press reports.
  s.harness.advance(0.01);
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface cancelled 1", "press began"}));
  // About 54 points away, far more than the 15 that prevent a press further down: the movement
  // limit applies only before the press begins.
  s.harness.touchMove({350, 320});
  EXPECT_EQ(location, (Point{250, 220})) << "moves freely once it runs";
  s.harness.touchUp({350, 320});
  EXPECT_EQ(s.journal,
            (Journal{"surface began 1", "surface cancelled 1", "press began", "press changed", "press ended"}));

  // Lifted too early, or moved too far before the time: no press.
  s.journal.clear();
  s.harness.touchDown({300, 300});
  s.harness.advance(0.1);
  s.harness.touchUp({300, 300});
  s.harness.touchDown({300, 300});
  s.harness.touchMove({315, 300});
  s.harness.advance(0.5);
  s.harness.touchUp({315, 300});
  EXPECT_EQ(s.journal,
            (Journal{"surface began 1", "surface ended 1", "surface began 1", "surface moved 1", "surface ended 1"}));
}

TEST(LongPressGestures, DisablingAPressInProgressCancelsItAndADisabledOneGetsNothing) {
  Scene s;
  auto press = s.add<UI::UILongPressGestureRecognizer>("press");
  press->setCancelsTouchesInView(false);
  s.harness.touchDown({300, 300});
  s.harness.advance(0.5);
  // The finger is still down here. Disabling reports one cancellation at once, and neither the
  // lift nor the whole one-second press that follows reaches the recogniser until it is enabled
  // again.
  press->setEnabled(false);
  s.harness.touchUp({300, 300});
  s.harness.touchDown({300, 300});
  s.harness.advance(1);
  s.harness.touchUp({300, 300});
  press->setEnabled(true);
  s.harness.touchDown({300, 300});
  s.harness.advance(0.5);
  s.harness.touchUp({300, 300});
  std::erase_if(s.journal, [](const std::string& line) { return line.starts_with("surface"); });
  EXPECT_EQ(s.journal, (Journal{"press began", "press cancelled", "press began", "press ended"}));
}

TEST(PanGestures, TranslationAndVelocityOfTheFingers) {
  Scene s;
  auto pan = s.add<UI::UIPanGestureRecognizer>("pan");
  std::vector<Point> translations;
  pan->addAction([&](UIGestureRecognizer&) { translations.push_back(pan->translationInView(s.surface.get())); });

  s.harness.touchDown({300, 300});
  s.harness.advance(0.05);
  s.harness.touchMove({305, 300});  // within the hysteresis
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface moved 1"}));
  s.harness.advance(0.05);
  // Recognition counts from the touch down, not from where the hysteresis was passed: the first
  // translation is (20, 10), the full distance from (300, 300).
  s.harness.touchMove({320, 310});
  s.harness.advance(0.05);
  s.harness.touchMove({340, 320});
  // The finger was at x 305 a tenth of a second earlier and is at 340 now: 35 points in 0.1 s give
  // 350 points a second.
  EXPECT_NEAR(pan->velocityInView(nullptr).x, 350, 1e-6) << "over the last tenth of a second";
  // Restarts the count at the current position without calling the actions. The next move, from
  // (340, 320) to (350, 320), then reads (10, 0), and the lift repeats that value.
  pan->setTranslation({0, 0}, s.surface.get());
  s.harness.advance(0.05);
  s.harness.touchMove({350, 320});
  s.harness.touchUp({350, 320});
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface moved 1", "surface cancelled 1", "pan began", "pan changed",
                                "pan changed", "pan ended"}));
  EXPECT_EQ(translations, (std::vector<Point>{{20, 10}, {40, 20}, {10, 0}, {10, 0}}));

  // A second finger moves the centre, not the translation.
  translations.clear();
  s.harness.touchDown({300, 300}, 1);
  s.harness.touchMove({320, 300}, 1);
  // The centre jumps from x 320 to 410, yet no translation is reported. Moving one finger by 10
  // then shifts the centre of the two by 5, so 20 becomes 25.
  s.harness.touchDown({500, 300}, 2);
  s.harness.touchMove({330, 300}, 1);
  EXPECT_EQ(translations, (std::vector<Point>{{20, 0}, {25, 0}}));
}

TEST(PinchAndRotationGestures, ValuesFollowTheFingers) {
  Scene s;
  auto pinch = s.add<UI::UIPinchGestureRecognizer>("pinch");
  s.twoFingerDrag({350, 300}, {450, 300}, {300, 300}, {500, 300});
  EXPECT_EQ(s.journal.front(), "surface began 1") << "the surface takes one finger";
  EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "pinch began"), 1);
  EXPECT_EQ(s.journal.back(), "pinch ended");
  EXPECT_NEAR(pinch->scale(), 1, 1e-9) << "reset after the gesture";

  double scale = 0;
  pinch->addAction([&](UIGestureRecognizer&) { scale = pinch->scale(); });
  s.journal.clear();
  s.fingers(UITouchPhase::Began, {{350, 300}, {450, 300}});
  s.fingers(UITouchPhase::Moved, {{300, 300}, {500, 300}});
  EXPECT_NEAR(scale, 2, 1e-9);
  // Scale is measured against the distance at the start, not the previous move: 100 points apart
  // at first, then 200 gives 2, and 50 gives 0.5 rather than 0.25.
  s.fingers(UITouchPhase::Moved, {{375, 300}, {425, 300}});
  EXPECT_NEAR(scale, 0.5, 1e-9);
  s.fingers(UITouchPhase::Ended, {{375, 300}, {425, 300}});

  Scene r;
  auto rotation = r.add<UI::UIRotationGestureRecognizer>("rotation");
  double angle = 0;
  rotation->addAction([&](UIGestureRecognizer&) { angle = rotation->rotation(); });
  // A quarter turn clockwise on screen, then on past the half turn without a jump.
  r.fingers(UITouchPhase::Began, {{300, 300}, {400, 300}});
  // The line from the first finger to the second pointed right and now points down; y grows
  // downwards, so that is a positive quarter turn.
  r.fingers(UITouchPhase::Moved, {{350, 250}, {350, 350}});
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-9);
  r.fingers(UITouchPhase::Moved, {{400, 300}, {300, 300}});
  // The line's plain angle is now -3/4 pi, but the value continues from pi to 1.25 pi. Each move
  // here turns by less than half a turn, which leaves the direction unambiguous.
  r.fingers(UITouchPhase::Moved, {{400, 350}, {300, 250}});
  EXPECT_NEAR(angle, std::numbers::pi * 1.25, 1e-9);
  r.fingers(UITouchPhase::Ended, {{400, 350}, {300, 250}});
}

// The title editor's rule: a pinch and a rotation together, nothing else with them.
struct PinchWithRotation : UI::UIGestureRecognizerDelegate {
  // Accepts the pair in either order, so the answer does not depend on which recogniser asks. Two
  // pinches or two rotations are refused.
  bool gestureRecognizerShouldRecognizeSimultaneouslyWith(UIGestureRecognizer& a, UIGestureRecognizer& b) override {
    // The second argument only carries a type for the cast; it is a null pointer and is never
    // dereferenced.
    auto is = [](UIGestureRecognizer& r, auto* type) { return dynamic_cast<decltype(type)>(&r) != nullptr; };
    return (is(a, (UI::UIPinchGestureRecognizer*)nullptr) && is(b, (UI::UIRotationGestureRecognizer*)nullptr)) ||
           (is(a, (UI::UIRotationGestureRecognizer*)nullptr) && is(b, (UI::UIPinchGestureRecognizer*)nullptr));
  }
};

TEST(PinchAndRotationGestures, APinchAndARotationAreRecognisedTogetherOnlyWhenTheDelegateSaysSo) {
  for (bool together : {true, false}) {
    SCOPED_TRACE(together);
    Scene s;
    auto rotation = s.add<UI::UIRotationGestureRecognizer>("rotation");
    auto pinch = s.add<UI::UIPinchGestureRecognizer>("pinch");
    auto delegate = std::make_shared<PinchWithRotation>();
    if (together) {
      rotation->setDelegate(delegate);
      pinch->setDelegate(delegate);
    }
    // Apart and turning at once.
    s.fingers(UITouchPhase::Began, {{350, 300}, {450, 300}});
    // The line between the fingers goes from (100, 0) to (120, 20), growing and turning in the
    // same move, so both recognisers can begin on it. The rotation was added first and reports
    // first; without the delegate it is the only one to report.
    s.fingers(UITouchPhase::Moved, {{340, 290}, {460, 310}});
    s.fingers(UITouchPhase::Moved, {{320, 260}, {480, 340}});
    s.fingers(UITouchPhase::Ended, {{320, 260}, {480, 340}});
    std::erase_if(s.journal, [](const std::string& line) { return line.starts_with("surface"); });
    if (together) {
      EXPECT_EQ(s.journal, (Journal{"rotation began", "pinch began", "rotation changed", "pinch changed",
                                    "rotation ended", "pinch ended"}));
    } else {
      EXPECT_EQ(s.journal, (Journal{"rotation began", "rotation changed", "rotation ended"}));
    }
  }
}

// The composition area's seven swipes on one surface.
TEST(SwipeGestures, EachSwipeByDirectionAndFingerCount) {
  struct Swipe {
    const char* name;
    uint32_t direction;
    int touches;
  };
  const Swipe swipes[] = {
      {"left 1", UI::UISwipeGestureRecognizerDirectionLeft, 1},
      {"left 2", UI::UISwipeGestureRecognizerDirectionLeft, 2},
      {"right 1", UI::UISwipeGestureRecognizerDirectionRight, 1},
      {"right 2", UI::UISwipeGestureRecognizerDirectionRight, 2},
      {"down 1", UI::UISwipeGestureRecognizerDirectionDown, 1},
      {"down 2", UI::UISwipeGestureRecognizerDirectionDown, 2},
      {"up 1", UI::UISwipeGestureRecognizerDirectionUp, 1},
  };
  // One movement and the single entry it should leave. The null cases are two fingers upwards, for
  // which no recogniser is set up, an exact diagonal, and a movement of just 30 points.
  struct Case {
    Point delta;
    int fingers;
    const char* expected;  // null: none
  };
  const Case cases[] = {
      {{-120, 10}, 2, "left 2 ended"}, {{120, 0}, 1, "right 1 ended"}, {{0, 120}, 2, "down 2 ended"},
      {{5, -120}, 1, "up 1 ended"},    {{0, -120}, 2, nullptr},        {{100, 100}, 1, nullptr},
      {{30, 0}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "none");
    Scene s;
    for (const Swipe& swipe : swipes) {
      auto recognizer = s.add<UI::UISwipeGestureRecognizer>(swipe.name);
      recognizer->setDirection(swipe.direction);
      recognizer->setNumberOfTouchesRequired(swipe.touches);
    }
    const Point a{350, 300}, b{400, 300};
    if (c.fingers == 2) {
      // Both fingers shift by the same amount, with the same 6 steps and 0.2 s as the one-finger
      // drag, so the finger count is what separates the two branches.
      s.twoFingerDrag(a, b, {a.x + c.delta.x, a.y + c.delta.y}, {b.x + c.delta.x, b.y + c.delta.y}, 6);
    } else {
      s.harness.drag(a, {a.x + c.delta.x, a.y + c.delta.y}, 6, 0.2);
    }
    std::erase_if(s.journal, [](const std::string& line) { return line.starts_with("surface"); });
    EXPECT_EQ(s.journal, c.expected ? Journal{c.expected} : Journal{});
  }
}

TEST(SwipeGestures, ASlowSwipeIsNone) {
  Scene s;
  s.add<UI::UISwipeGestureRecognizer>("right");
  // 150 points is farther than the 120-point swipes accepted above, but at 75 points a second
  // instead of 600, so distance is not what rules it out.
  s.harness.drag({300, 300}, {450, 300}, 10, 2.0);
  EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "right ended"), 0);
}

// The popover dimming pattern: the tap takes touches only outside the panel, and waits for the
// failure of every other recogniser it is asked about.
struct OutsidePanel : UI::UIGestureRecognizerDelegate {
  Rect panel;
  // Not owned, so the view must outlive the delegate's use. The panel rectangle must be in this
  // view's coordinates, because touches are converted to them before the comparison.
  UI::UIView* dimming = nullptr;
  bool allowBegin = true;
  bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UI::UITouch& touch) override {
    return !panel.Contains(touch.locationInView(dimming));
  }
  bool gestureRecognizerShouldRequireFailureOf(UIGestureRecognizer&, UIGestureRecognizer&) override { return true; }
  bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return allowBegin; }
};

TEST(GestureDelegates, ShouldReceiveTouchShouldBeginAndRequireFailure) {
  Scene s;
  auto panelView = std::make_shared<RecordingView>("panel", Rect(100, 100, 200, 100), &s.journal);
  s.surface->addSubview(panelView);
  auto panelPress = s.add<UI::UILongPressGestureRecognizer>("panel press", panelView.get());
  auto dimTap = s.add<UI::UITapGestureRecognizer>("dim tap");
  auto delegate = std::make_shared<OutsidePanel>();
  // The frame is in the coordinates of the superview, the surface, which is also the dimming view,
  // so the two can be compared directly. The panel covers (200, 200) to (400, 300) in the window.
  delegate->panel = panelView->frame();
  delegate->dimming = s.surface.get();
  dimTap->setDelegate(delegate);
  s.harness.runUntilIdle();
  s.journal.clear();

  s.harness.tap({250, 250});  // inside the panel: the panel's own touches
  // The end arrives at once, without the clock moving: a touch the dimming tap refused is not held
  // back on its account.
  EXPECT_EQ(s.journal, (Journal{"panel began 1", "panel ended 1"}));
  s.journal.clear();
  s.harness.tap({500, 450});  // outside: the dimming tap
  // The tap must wait for any other recogniser's failure, but the panel's press takes no part in a
  // touch outside the panel, so the tap ends without delay.
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface cancelled 1", "dim tap ended"}));

  s.journal.clear();
  // The tap still receives the touch but may not begin, so the surface gets a normal end instead
  // of a cancellation.
  delegate->allowBegin = false;
  s.harness.tap({500, 450});
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface ended 1"}));
  EXPECT_EQ(panelPress->state(), UIGestureRecognizerState::Possible);
}

TEST(GestureTouchDelivery, DelaysAndCancelsDecideWhatTheViewsGet) {
  // Three delivery settings and the journal each should give, first for a drag that the pan
  // recognises and then for a tap that makes it fail. With the beginning delayed, the view hears
  // nothing of a recognised drag, yet gets both began and ended after a failure. With nothing
  // cancelled, the pan's entry comes before the view's entry for the same touch event.
  struct Case {
    const char* name;
    bool delaysBegan;
    bool delaysEnded;
    bool cancels;
    Journal whenRecognised;  // a pan over the surface
    Journal whenFailed;      // a tap that does not move
  };
  const Case cases[] = {
      {"defaults",
       false,
       true,
       true,
       {"surface began 1", "surface moved 1", "surface cancelled 1", "pan began", "pan changed", "pan ended"},
       {"surface began 1", "surface ended 1"}},
      {"delays the beginning",
       true,
       true,
       true,
       {"pan began", "pan changed", "pan ended"},
       {"surface began 1", "surface ended 1"}},
      {"cancels nothing",
       false,
       false,
       false,
       {"surface began 1", "surface moved 1", "pan began", "surface moved 1", "pan changed", "surface moved 1",
        "pan ended", "surface ended 1"},
       {"surface began 1", "surface ended 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    auto pan = s.add<UI::UIPanGestureRecognizer>("pan");
    pan->setDelaysTouchesBegan(c.delaysBegan);
    pan->setDelaysTouchesEnded(c.delaysEnded);
    pan->setCancelsTouchesInView(c.cancels);
    s.harness.touchDown({300, 300});
    s.harness.touchMove({305, 300});
    // The first move, 5 points, stays within the hysteresis; this one, 20 points from the start,
    // makes the pan begin.
    s.harness.touchMove({320, 300});
    s.harness.touchMove({330, 300});
    s.harness.touchUp({330, 300});
    EXPECT_EQ(s.journal, c.whenRecognised);
    s.journal.clear();
    s.harness.tap({300, 300});
    EXPECT_EQ(s.journal, c.whenFailed);
  }
}

TEST(GestureTouchDelivery, TheViewsEndWaitsForAnUndecidedDoubleTap) {
  Scene s;
  auto twice = s.add<UI::UITapGestureRecognizer>("double");
  twice->setNumberOfTapsRequired(2);
  s.harness.tap({300, 300});
  EXPECT_EQ(s.journal, (Journal{"surface began 1"}));
  // The missing second tap makes the double tap fail once the interval has run out, and only then
  // is the held end delivered to the surface.
  s.harness.advance(UI::UITapGestureRecognizer::kMaximumIntervalBetweenTaps);
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface ended 1"}));

  // Taken off its view mid-gesture: it lets go of the held end.
  s.journal.clear();
  s.harness.tap({300, 300});
  // The clock is not advanced after this, so the end that arrives comes from the removal and not
  // from the tap interval running out.
  s.surface->removeGestureRecognizer(twice);
  s.harness.runUntilIdle();
  EXPECT_EQ(s.journal, (Journal{"surface began 1", "surface ended 1"}));
  EXPECT_EQ(twice->view(), nullptr);
}

}  // namespace
