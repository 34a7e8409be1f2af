// Controls through the harness: the control-event model with target-action, the tracking API
// of custom controls, controls keeping their taps from recognisers behind them, and the
// behaviour of buttons, labels, image views, sliders, switches, segmented controls, steppers,
// activity indicators and progress views.
#include <gtest/gtest.h>

#include <string>

#include "Host/Graphics/Context.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIActivityIndicatorView.h"
#include "Host/UI/UIButton.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UIProgressView.h"
#include "Host/UI/UISegmentedControl.h"
#include "Host/UI/UISlider.h"
#include "Host/UI/UIStepper.h"
#include "Host/UI/UISwitch.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "tests/Host/UI/RecordingView.h"

using UI::Point;
using UI::Rect;
using UI::Size;
using UI::UIControl;
using UITest::Journal;

namespace {

// Pairs one control event with the word the journals below expect for it.
struct Event {
  uint32_t event;
  const char* name;
};
// One event per row, so each event sent writes one word. An event without a row leaves no trace in
// the journal, and a test cannot notice it.
constexpr Event kEvents[] = {
    {UI::UIControlEventTouchDown, "down"},
    {UI::UIControlEventTouchDragInside, "drag inside"},
    {UI::UIControlEventTouchDragOutside, "drag outside"},
    {UI::UIControlEventTouchDragEnter, "enter"},
    {UI::UIControlEventTouchDragExit, "exit"},
    {UI::UIControlEventTouchUpInside, "up inside"},
    {UI::UIControlEventTouchUpOutside, "up outside"},
    {UI::UIControlEventTouchCancel, "cancel"},
    {UI::UIControlEventValueChanged, "changed"},
};

// Writes down every event a control sends.
void Record(UIControl& control, Journal& journal) {
  for (const Event& e : kEvents) {
    // The action keeps a reference to the journal, so the journal must outlive the control. The
    // name is copied into the action, which then does not depend on the loop variable.
    control.addAction([&journal, name = e.name](UIControl&) { journal.push_back(name); }, e.event);
  }
}

// A harness showing one full-size panel, with a journal shared by the panel and every control put
// on it. A test can therefore check the order of events across both, including touches that fall
// through a control to the panel.
struct Scene {
  Journal journal;  // before the harness: touches it cancels on the way out still write here
  UI::TestHarness harness;
  // Members are initialised in the order they are declared, so the journal whose address is taken
  // here already exists.
  std::shared_ptr<UITest::RecordingView> panel =
      std::make_shared<UITest::RecordingView>("panel", Rect(0, 0, 1024, 768), &journal);
  Scene() {
    harness.show(panel);
    harness.runUntilIdle();
    // Drops whatever was written while the panel was being shown, so a test starts from an empty
    // journal.
    journal.clear();
  }
  template <class Control>
  std::shared_ptr<Control> add(std::shared_ptr<Control> control, const Rect& frame) {
    // The panel's origin is at 0, 0, so this frame is also in the coordinates the harness uses for
    // touches: a control at x 100 is touched at its local x 50 by a tap at 150.
    control->setFrame(frame);
    panel->addSubview(control);
    Record(*control, journal);
    harness.runUntilIdle();
    // Events sent while the control settles in are dropped; the test sees only what it causes
    // itself.
    journal.clear();
    return control;
  }
};

// The whole picture has one colour, so a test can read a single pixel to learn which picture is
// shown or how it was changed.
UI::UIImage Square(Size size, UI::Color color, bool asTemplate = false) {
  Graphics::Context context = Graphics::Context::ForImage(size);
  context.SetFillColor(color);
  context.FillRect(Rect(Point{}, size));
  UI::UIImage image = context.MakeImage();
  return asTemplate ? image.WithRenderingMode(Graphics::RenderingMode::Template) : image;
}

TEST(ControlEvents, ATapAndADragOutAndBackSendTheirEventsInOrder) {
  Scene s;
  auto control = s.add(std::make_shared<UIControl>(), Rect(100, 100, 100, 50));
  s.harness.tap({150, 125});
  EXPECT_EQ(s.journal, (Journal{"down", "up inside"}));

  s.journal.clear();
  s.harness.touchDown({150, 125});
  EXPECT_TRUE(control->isHighlighted());
  EXPECT_TRUE(control->isTracking());
  s.harness.touchMove({260, 125});  // 60 points right of the edge: still inside
  s.harness.touchMove({280, 125});  // 80 points: outside
  // Highlight follows whether the finger is inside, while tracking goes on until the finger lifts.
  // That is why moving back in can highlight the control again.
  EXPECT_FALSE(control->isHighlighted());
  s.harness.touchMove({290, 125});
  s.harness.touchMove({190, 125});
  s.harness.touchMove({400, 125});
  s.harness.touchUp({400, 125});
  EXPECT_FALSE(control->isTracking());
  // A move that crosses the limit sends two events, first the crossing and then the drag: 260
  // gives "drag inside"; 280 gives "exit", "drag outside"; 290 gives "drag outside"; 190 gives
  // "enter", "drag inside"; 400 gives "exit", "drag outside", and lifting there "up outside".
  EXPECT_EQ(s.journal, (Journal{"down", "drag inside", "exit", "drag outside", "drag outside", "enter", "drag inside",
                                "exit", "drag outside", "up outside"}));

  s.journal.clear();
  s.harness.touchDown({150, 125});
  s.harness.touchCancel();
  // A cancelled touch ends without either of the "up" events, so code that undoes its work on "up"
  // alone would miss it.
  EXPECT_EQ(s.journal, (Journal{"down", "cancel"}));
  EXPECT_FALSE(control->isHighlighted());
}

TEST(ControlEvents, TargetsActionsAndEventsFromCode) {
  Scene s;
  // This control never joins the panel: its events are sent from code, with no touches and no
  // journal.
  auto control = std::make_shared<UIControl>(Rect(0, 0, 10, 10));
  struct Screen {
    int pressed = 0;
    UIControl* sender = nullptr;
    void pressedMixer() { ++pressed; }
    void fillDropZone(UIControl& button) { sender = &button; }
  };
  auto screen = std::make_shared<Screen>();
  // One registration covers two events, and the member function may take the sender or leave it
  // out, as the next line shows.
  control->addTarget(screen, &Screen::pressedMixer, UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside);
  control->addTarget(screen, &Screen::fillDropZone, UI::UIControlEventTouchDown);
  control->sendActionsForControlEvents(UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside);
  EXPECT_EQ(screen->pressed, 1) << "once per action, however many of its events were sent";
  control->sendActionsForControlEvents(UI::UIControlEventTouchDown);
  EXPECT_EQ(screen->sender, control.get());
  EXPECT_EQ(control->allControlEvents(),
            UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside | UI::UIControlEventTouchDown);

  // Removes just one event from the two-event registration. The "up outside" sent next still
  // counts, the "up inside" after it does not, so pressed goes from 1 to 2 and not to 3.
  control->removeTarget(screen.get(), UI::UIControlEventTouchUpInside);
  control->sendActionsForControlEvents(UI::UIControlEventTouchUpOutside);
  control->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_EQ(screen->pressed, 2);
  screen.reset();  // a target that is gone is not called
  // No expectation follows; the check is that sending every event does not call into the destroyed
  // Screen. The test held the only other owner, so the control must not rely on the target being
  // alive.
  control->sendActionsForControlEvents(UI::UIControlEventAllEvents);
}

TEST(ControlEvents, ADisabledControlPassesItsTouchesOn) {
  Scene s;
  auto control = s.add(std::make_shared<UIControl>(), Rect(100, 100, 100, 50));
  control->setEnabled(false);
  EXPECT_EQ(control->state(), UI::UIControlStateDisabled);
  s.harness.tap({150, 125});
  // The control's actions are still registered, so the missing "down" shows that the touch went to
  // the panel behind it and was not merely ignored.
  EXPECT_EQ(s.journal, (Journal{"panel began 1", "panel ended 1"}));
}

// The tracking API as the trimmer bar uses it: a touch is taken only on a handle.
class HandleControl : public UIControl {
 public:
  using UIControl::UIControl;
  // Must be set before the first touch, since the tracking methods use it without a check for
  // null.
  Journal* journal = nullptr;
  bool beginTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent* event) override {
    // The position is local to the control. With its left edge at 100, a touch at 105 is at 5 and
    // grabs the handle, while one at 150 is at 50 and is refused.
    const bool grabbed = touch.locationInView(this).x < 20;
    journal->push_back(grabbed ? "begin" : "refuse");
    // Sent from within the begin call, before the control sends its own "down". The journals below
    // therefore read "begin", "changed", "down".
    if (grabbed) sendActionsForControlEvents(UI::UIControlEventValueChanged);
    return grabbed;
  }
  bool continueTrackingWithTouch(const UI::UITouch& touch, const UI::UIEvent*) override {
    journal->push_back("continue");
    // Returning false ends the tracking there and then, though the finger is still on the screen.
    return touch.locationInView(this).x < 90;
  }
  void endTrackingWithTouch(const UI::UITouch*, const UI::UIEvent*) override {
    // Whether the touch is inside must still be known when this is called, so the control may
    // clear that state only afterwards.
    journal->push_back(isTouchInside() ? "end inside" : "end outside");
  }
  void cancelTrackingWithEvent(const UI::UIEvent*) override { journal->push_back("cancel tracking"); }
};

TEST(ControlEvents, CustomControlsFollowTheirTouchesThroughTheTrackingCalls) {
  Scene s;
  auto control = std::make_shared<HandleControl>();
  control->journal = &s.journal;
  s.add(control, Rect(100, 100, 100, 50));

  s.harness.tap({150, 125});
  EXPECT_EQ(s.journal, (Journal{"refuse"})) << "a refused touch sends nothing";
  s.journal.clear();
  s.harness.drag({105, 125}, {150, 125}, 2, 0.1);
  // Each of the two moves asks the control to continue before its drag event is sent, and the end
  // call likewise comes before "up inside". A subclass can thus update its value before listeners
  // hear of the drag.
  EXPECT_EQ(s.journal, (Journal{"begin", "changed", "down", "continue", "drag inside", "continue", "drag inside",
                                "end inside", "up inside"}));
  s.journal.clear();
  s.harness.drag({105, 125}, {195, 125}, 1, 0.1);  // past x 90: the control lets go
  // The single move reaches local x 95, which is not below 90, so continue returns false. After
  // that come no drag event, no end call and no "up", even though the drag goes on to lift the
  // finger.
  EXPECT_EQ(s.journal, (Journal{"begin", "changed", "down", "continue"}));
  EXPECT_FALSE(control->isTracking());
  s.journal.clear();
  s.harness.touchDown({105, 125});
  s.harness.touchCancel();
  EXPECT_EQ(s.journal, (Journal{"begin", "changed", "down", "cancel tracking", "cancel"}));
}

TEST(ControlEvents, ControlsKeepSingleTapsFromRecognisersBehindThem) {
  Scene s;
  auto button = s.add(std::make_shared<UI::UIButton>(), Rect(100, 100, 100, 50));
  auto tap =
      std::make_shared<UI::UITapGestureRecognizer>([&](UI::UIGestureRecognizer&) { s.journal.push_back("tap"); });
  auto press = std::make_shared<UI::UILongPressGestureRecognizer>([&](UI::UIGestureRecognizer& r) {
    // The action runs again for later states of the same press, so the first call is told apart
    // from the rest.
    s.journal.push_back(r.state() == UI::UIGestureRecognizerState::Began ? "press" : "press more");
  });
  s.panel->addGestureRecognizer(tap);
  s.panel->addGestureRecognizer(press);

  s.harness.tap({150, 125});
  EXPECT_EQ(s.journal, (Journal{"down", "up inside"}));
  s.journal.clear();
  s.harness.tap({500, 500});
  // On the bare panel the tap is recognised as the finger lifts, and the panel's touch is
  // cancelled where it would otherwise have ended.
  EXPECT_EQ(s.journal, (Journal{"panel began 1", "panel cancelled 1", "tap"}));
  s.journal.clear();
  s.harness.touchDown({150, 125});
  s.harness.advance(0.6);
  s.harness.touchUp({150, 125});
  // Holding for 0.6 seconds lets the long press begin, which takes the touch from the button:
  // "cancel" comes before "press". Lifting the finger then reports only to the recogniser, so no
  // "up inside" follows.
  EXPECT_EQ(s.journal, (Journal{"down", "cancel", "press", "press more"})) << "other gestures still win";

  s.journal.clear();
  button->setEnabled(false);
  s.harness.tap({150, 125});
  // Once disabled, the button no longer keeps the tap from the panel's recogniser, and the result
  // is the same as for a tap on the empty panel.
  EXPECT_EQ(s.journal, (Journal{"panel began 1", "panel cancelled 1", "tap"}));
}

TEST(Buttons, EachStateShowsItsOwnValuesOrTheNormalOnes) {
  auto button = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  button->setTitle("Play", UI::UIControlStateNormal);
  button->setTitle("Pause", UI::UIControlStateSelected);
  // The highlighted state gets a colour but no title, so its title has to come from the normal
  // state.
  button->setTitleColor(UI::Color{1, 0, 0, 1}, UI::UIControlStateHighlighted);
  EXPECT_EQ(button->currentTitle(), "Play");
  EXPECT_EQ(button->currentTitleColor(), UI::Color::White()) << "a custom button's titles are white";
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "Pause");
  // The label is read without a layout pass, so a change of state must reach it at once.
  EXPECT_EQ(button->titleLabel()->text(), "Pause");
  button->setHighlighted(true);
  EXPECT_EQ(button->state(), UI::UIControlStateSelected | UI::UIControlStateHighlighted);
  // The lookup uses the exact combination of states. Selected with highlighted does not borrow
  // "Pause" from selected but goes straight to the normal title.
  EXPECT_EQ(button->currentTitle(), "Play") << "a combined state without values shows the normal ones";
  button->setSelected(false);
  EXPECT_EQ(button->titleLabel()->textColor(), (UI::Color{1, 0, 0, 1}));
  // An empty optional removes the value of that state, and the selected button then shows "Play"
  // again.
  button->setTitle(std::nullopt, UI::UIControlStateSelected);
  button->setSelected(true);
  button->setHighlighted(false);
  EXPECT_EQ(button->currentTitle(), "Play");

  auto system = UI::UIButton::buttonWithType(UI::UIButtonType::System);
  system->setTintColor(UI::Color{0, 1, 0, 1});
  // A system button takes its title colour from the tint when none was set for it.
  EXPECT_EQ(system->currentTitleColor(), (UI::Color{0, 1, 0, 1}));
}

TEST(Buttons, ContentIsPlacedByAlignmentAndInsets) {
  const UI::UIImage image = Square({20, 20}, UI::Color::Black());
  struct Case {
    const char* name;
    UI::UIControlContentHorizontalAlignment horizontal;
    UI::EdgeInsets content, title, picture;
    // Expected left edge of the image. Two values are markers worked out below, because they
    // depend on the title's width: -1 for centred and -2 for right-aligned with 10 inset.
    double imageX;
    double titleXOffset;  // from the image's right edge
  };
  const Case cases[] = {
      {"centred", UI::UIControlContentHorizontalAlignment::Center, {}, {}, {}, -1, 0},
      {"left", UI::UIControlContentHorizontalAlignment::Left, {}, {}, {}, 0, 0},
      {"left, title inset 8 (the back button)",
       UI::UIControlContentHorizontalAlignment::Left,
       {},
       {1, 8, 0, 0},
       {},
       0,
       8},
      {"right with content insets", UI::UIControlContentHorizontalAlignment::Right, {0, 0, 0, 10}, {}, {}, -2, 0},
      {"left, image inset 5", UI::UIControlContentHorizontalAlignment::Left, {}, {}, {0, 5, 0, 0}, 5, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
    button->setFrame(Rect(0, 0, 200, 40));
    button->setImage(image, UI::UIControlStateNormal);
    button->setTitle("Back", UI::UIControlStateNormal);
    button->setContentHorizontalAlignment(c.horizontal);
    button->setContentEdgeInsets(c.content);
    button->setTitleEdgeInsets(c.title);
    button->setImageEdgeInsets(c.picture);
    // Frames are set during layout, so it has to be forced before they are read; this button is
    // not shown in any harness.
    button->layoutIfNeeded();
    const Rect imageFrame = button->imageView()->frame();
    const Rect titleFrame = button->titleLabel()->frame();
    // The width depends on the font, so it is measured and not written down. The check after it
    // stops the test if the title came out almost empty, when the placing would prove little.
    const double titleWidth = button->titleLabel()->sizeThatFits({}).width;
    ASSERT_GT(titleWidth, 10);
    const double together = 20 + titleWidth;
    // With a title 40 wide, image and title take 60 together: centred, the image starts at (200 -
    // 60) / 2 = 70; on the right with 10 inset, at 190 - 60 = 130.
    const double expectedImageX = c.imageX == -1 ? (200 - together) / 2 : c.imageX == -2 ? 190 - together : c.imageX;
    EXPECT_NEAR(imageFrame.origin.x, expectedImageX, 1e-9);
    EXPECT_EQ(imageFrame.size, (Size{20, 20}));
    EXPECT_NEAR(imageFrame.MidY(), 20, 1e-9);
    // Insets move the image and the title separately. An image inset of 5 puts the image at 5 to
    // 25 while the title stays at 20, hence the offset of -5; a title inset of 8 puts the title at
    // 28.
    EXPECT_NEAR(titleFrame.origin.x, imageFrame.MaxX() + c.titleXOffset, 1e-9);
  }

  auto sized = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  sized->setImage(image, UI::UIControlStateNormal);
  sized->setContentEdgeInsets({2, 4, 6, 8});
  sized->sizeToFit();
  // The 20 by 20 image plus the insets: 20 + 4 + 8 = 32 wide and 20 + 2 + 6 = 28 high.
  EXPECT_EQ(sized->bounds().size, (Size{32, 28}));
}

TEST(Buttons, ImagesOfStatesWithoutTheirOwnAreDarkenedOrFaded) {
  auto button = UI::UIButton::buttonWithType(UI::UIButtonType::Custom);
  button->setImage(Square({10, 10}, UI::Color::White()), UI::UIControlStateNormal);
  button->setHighlighted(true);
  // The mask keeps the lowest byte, which is blue. It is 0xFF in the white source, so a smaller
  // value means the picture was darkened.
  EXPECT_LT(button->imageView()->image().PixelAt(5, 5) & 0xFF, 0xFFu) << "darkened";
  button->setAdjustsImageWhenHighlighted(false);
  EXPECT_EQ(button->imageView()->image().PixelAt(5, 5), 0xFFFFFFFFu);
  button->setHighlighted(false);
  button->setEnabled(false);
  // Fading is done through the image view's alpha and leaves the pixels as they were, unlike the
  // darkening above.
  EXPECT_EQ(button->imageView()->alpha(), 0.5);
  button->setImage(Square({10, 10}, UI::Color::Black()), UI::UIControlStateDisabled);
  EXPECT_EQ(button->imageView()->alpha(), 1) << "its own disabled picture is shown as it is";
}

TEST(Labels, SizeToFitFollowsTheTextAndItsLines) {
  auto label = std::make_shared<UI::UILabel>();
  EXPECT_EQ(label->sizeThatFits({100, 100}), (Size{0, 0}));
  label->setText("Timeline");
  // A size of zero sets no limit here: the label answers with what its single line needs.
  const Size one = label->sizeThatFits({0, 0});
  EXPECT_GT(one.width, 30);
  EXPECT_GT(one.height, 10);
  label->setFont(UI::Font("HelveticaNeue", 34));
  // A factor below the exact ratio of the font sizes leaves room for glyph widths that do not
  // scale evenly.
  EXPECT_GT(label->sizeThatFits({0, 0}).width, one.width * 1.8);
  label->setText("Timeline Timeline Timeline Timeline");
  // Zero lines means as many as the text needs. The font is still the larger one, so the height
  // checked below grows both from wrapping and from taller lines.
  label->setNumberOfLines(0);
  const Size wrapped = label->sizeThatFits({150, 0});
  EXPECT_LE(wrapped.width, 150);
  EXPECT_GT(wrapped.height, one.height * 3);
  EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST(ImageViews, FramesPlayOnTheClockAndTheStillPictureReturns) {
  UI::TestHarness harness;
  const UI::UIImage still = Square({10, 10}, UI::Color::White());
  const UI::UIImage a = Square({10, 10}, UI::Color{1, 0, 0, 1}), b = Square({10, 10}, UI::Color{0, 0, 1, 1});
  auto view = std::make_shared<UI::UIImageView>(still);
  harness.show(view);
  // The view takes its size from the picture it was made with.
  EXPECT_EQ(view->frame(), Rect(0, 0, 10, 10));
  view->setAnimationImages({a, b});
  // The duration is for one run through all frames, so each of the two shows for 0.5 seconds, and
  // two runs end after 2 seconds.
  view->setAnimationDuration(1);
  view->setAnimationRepeatCount(2);
  view->startAnimating();
  auto shown = [&] { return view->displayedImage().PixelAt(5, 5); };
  EXPECT_EQ(shown(), 0xFFFF0000u);
  harness.advance(0.5);
  EXPECT_EQ(shown(), 0xFF0000FFu);
  harness.advance(0.5);
  // One second in, the second run starts with the first frame again. Pixels read as alpha, red,
  // green, blue, so 0xFFFF0000 is opaque red.
  EXPECT_EQ(shown(), 0xFFFF0000u);
  EXPECT_TRUE(view->isAnimating());
  harness.advance(1);
  EXPECT_FALSE(view->isAnimating()) << "after its two runs";
  // The clock has reached 2 seconds, and the still picture is back without having been set again.
  EXPECT_EQ(shown(), 0xFFFFFFFFu);
}

TEST(Sliders, TheThumbFollowsAFingerThatGrabbedIt) {
  Scene s;
  auto slider = s.add(std::make_shared<UI::UISlider>(), Rect(100, 100, 228, 31));
  slider->setMaximumValue(10);
  EXPECT_EQ(slider->value(), 0);
  // The thumb (28 wide) travels 200 points: its centre is at 114 for 0 and at 314 for 10.
  s.harness.tap({250, 115});
  EXPECT_TRUE(s.journal.empty()) << "a touch on the track is not the thumb's";
  // The finger lands 2 points right of the thumb's centre, and the thumb keeps that distance. The
  // move of 100 points is half the travel of 200, so the value is exactly 5; a thumb that jumped
  // to the finger would give 5.1.
  s.harness.touchDown({116, 115});
  EXPECT_TRUE(slider->isHighlighted());
  s.harness.touchMove({216, 115});
  EXPECT_NEAR(slider->value(), 5, 1e-9);
  s.harness.touchMove({900, 115});
  EXPECT_EQ(slider->value(), 10) << "kept in range";
  s.harness.touchUp({900, 115});
  // The value changes before each drag event is sent, so a listener to the drag already sees the
  // new value. The finger at 900 is far outside, yet the thumb goes on following it.
  EXPECT_EQ(s.journal, (Journal{"down", "changed", "drag inside", "changed", "exit", "drag outside", "up outside"}));

  s.journal.clear();
  slider->setContinuous(false);
  // The drag starts at 314 because the earlier one left the thumb at the maximum. It goes back 100
  // of the 200 points, to 5.
  s.harness.drag({314, 115}, {214, 115}, 4, 0.2);
  EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "changed"), 1) << "once, at the end";
  EXPECT_NEAR(slider->value(), 5, 1e-9);
  slider->setValue(-3);
  EXPECT_EQ(slider->value(), 0);
  slider->setValue(7, true);
  s.harness.advance(0.1);
  // An animated change sets the value and the view's own centre at once; only what is presented
  // lags behind. The check takes the last subview to be the thumb, so a view added on top of it
  // would break this line.
  EXPECT_LT(slider->subviews().back()->presentation().center.x, slider->subviews().back()->center().x)
      << "the thumb slides there";
}

TEST(Switches, ATapTurnsItOverAndTellsOfIt) {
  Scene s;
  auto toggle = s.add(std::make_shared<UI::UISwitch>(), Rect(100, 100, 10, 10));
  // A switch keeps its fixed size, whatever frame it is given.
  EXPECT_EQ(toggle->frame().size, UI::UISwitch::kSize);
  s.harness.tap({120, 115});
  EXPECT_TRUE(toggle->isOn());
  // The switch turns over when the finger lifts inside, just before "up inside" is sent, so
  // listeners to either event read the new state.
  EXPECT_EQ(s.journal, (Journal{"down", "changed", "up inside"}));
  s.journal.clear();
  toggle->setOn(false);
  EXPECT_TRUE(s.journal.empty()) << "no event from code";
  s.harness.drag({120, 115}, {400, 115}, 2, 0.1);
  EXPECT_FALSE(toggle->isOn()) << "let go outside, it stays";
}

TEST(SegmentedControls, TappingASegmentSelectsIt) {
  Scene s;
  auto segments = s.add(std::make_shared<UI::UISegmentedControl>(), Rect(100, 100, 300, 29));
  // An index past the end adds the segment last, so 99 keeps the titles in the order given.
  for (const char* title : {"Video", "Photo", "Music"}) segments->insertSegmentWithTitle(title, 99);
  segments->setSelectedSegmentIndex(0);
  // Three segments share 300 points. The tap at 350 is at local x 250, in the third segment, index
  // 2.
  s.harness.tap({350, 115});
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);
  s.harness.tap({350, 115});
  EXPECT_EQ(s.journal, (Journal{"down", "changed", "up inside", "down", "up inside"})) << "the same again: no change";

  segments->insertSegmentWithTitle("All", 0);
  // Inserting in front moves the selection from 2 to 3, so the same segment stays selected.
  // Removing that segment below clears the selection and does not pass it to a neighbour.
  EXPECT_EQ(segments->selectedSegmentIndex(), 3);
  EXPECT_EQ(segments->titleForSegmentAtIndex(0), "All");
  segments->removeSegmentAtIndex(3);
  EXPECT_EQ(segments->selectedSegmentIndex(), UI::UISegmentedControlNoSegment);
  segments->setSelectedSegmentIndex(7);
  EXPECT_EQ(segments->selectedSegmentIndex(), UI::UISegmentedControlNoSegment);
  s.journal.clear();
  segments->setEnabled(false, 1);
  // Three segments remain, each 100 wide, so local x 125 falls in the disabled one at index 1.
  s.harness.tap({150 + 75, 115});
  EXPECT_TRUE(s.journal.empty()) << "a disabled segment takes no touch";

  segments->setMomentary(true);
  // Starts at a value that is no valid index, so the check for 0 also proves that the action ran.
  long seen = -2;
  segments->addAction([&](UIControl&) { seen = segments->selectedSegmentIndex(); }, UI::UIControlEventValueChanged);
  s.harness.tap({120, 115});
  EXPECT_EQ(seen, 0);
  // A momentary control shows its selection only while the action runs, so a listener has to read
  // the index there and then.
  EXPECT_EQ(segments->selectedSegmentIndex(), UI::UISegmentedControlNoSegment);
}

TEST(Steppers, StepsRepeatWhileHeldAndStopAtTheEnds) {
  Scene s;
  // The stepper keeps its own size too, so the empty frame only places it. A tap at 180 lands on
  // the plus and one at 120 on the minus.
  auto stepper = s.add(std::make_shared<UI::UIStepper>(), Rect(100, 100, 0, 0));
  stepper->setMaximumValue(5);
  s.harness.tap({180, 115});  // plus
  EXPECT_EQ(stepper->value(), 1);
  // The step is taken as the touch begins, so "changed" comes even before "down", where a switch
  // waits for the finger to lift.
  EXPECT_EQ(s.journal, (Journal{"changed", "down", "up inside"}));
  s.harness.touchDown({180, 115});
  s.harness.advance(UI::UIStepper::kRepeatDelay);
  // The touch itself steps from 1 to 2, and the first repeat after the delay makes it 3.
  EXPECT_EQ(stepper->value(), 3);
  s.harness.advance(UI::UIStepper::kRepeatInterval * 5);
  // Five more repeats would give 8, but the value stops at the maximum of 5.
  EXPECT_EQ(stepper->value(), 5) << "held at the maximum";
  s.harness.touchUp({180, 115});
  s.journal.clear();
  s.harness.tap({180, 115});
  EXPECT_TRUE(s.journal.empty()) << "nothing to add: the plus takes no touch";
  stepper->setWraps(true);
  s.harness.tap({180, 115});
  // With wrapping, a step past the maximum goes to the minimum, 0, and the minus from there
  // returns to 5.
  EXPECT_EQ(stepper->value(), 0);
  s.harness.tap({120, 115});
  EXPECT_EQ(stepper->value(), 5);
}

TEST(ActivityIndicators, TurnWhileAnimatingAndHideWhenStopped) {
  UI::TestHarness harness;
  auto spinner = std::make_shared<UI::UIActivityIndicatorView>(UI::UIActivityIndicatorViewStyle::WhiteLarge);
  harness.show(spinner);
  EXPECT_EQ(spinner->bounds().size, (Size{37, 37}));
  // A new spinner is not turning and so starts hidden.
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
  harness.advance(0.25);
  // A quarter of a second is a quarter turn, which is 3 of the 12 steps in a full turn.
  EXPECT_EQ(spinner->step(), 3);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
  spinner->setHidesWhenStopped(false);
  // Clearing the flag shows the stopped spinner at once, without starting it again.
  EXPECT_FALSE(spinner->isHidden());
}

TEST(ProgressViews, TheFillFollowsTheProgress) {
  UI::TestHarness harness;
  auto progress = std::make_shared<UI::UIProgressView>(Rect(0, 0, 200, 9));
  harness.show(progress);
  // The height of 9 asked for is not used; the bar keeps its own.
  EXPECT_EQ(progress->bounds().size.height, UI::UIProgressView::kHeight);
  progress->setProgress(0.25);
  // The fill gets its frame when pending layout runs, so that must happen before the frame is
  // read: 200 * 0.25 = 50.
  harness.runUntilIdle();
  ASSERT_EQ(progress->subviews().size(), 1u);
  EXPECT_EQ(progress->subviews().front()->frame().size.width, 50);
  progress->setProgress(7);
  // Progress above 1 is cut to 1, so the fill cannot grow past the bar.
  EXPECT_EQ(progress->progress(), 1);
}

}  // namespace
