// Laying out the popup help bubbles together: each keeps its row's side and its bar on its
// control, and none lies on another, on another's bar or on a control, inside the area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Projects/PopupHelpLayout.h"

namespace ProjectsTest {
namespace {

using Projects::HelpBarRect;
using Projects::HelpBubbleRequest;
using Projects::HelpBubbleSide;
using Projects::HelpBubbleSideOf;
using Projects::LayOutHelpBubbles;
using UI::Rect;

const Rect kArea(4, 4, 1016, 760);

// A bubble of `size` whose row puts it `gap` points below the anchor, its bar in its middle.
HelpBubbleRequest Below(const Rect& anchor, UI::Size size, double gap = 20) {
  return {anchor, Rect(anchor.MidX() - size.width / 2, anchor.MaxY() + gap, size.width, size.height), size};
}

// What must hold of any layout: inside the area, clear of each other, of the bars before and of
// the controls; a bubble off its anchor has a bar that joins the two.
void ExpectSound(const std::vector<HelpBubbleRequest>& requests, const std::vector<Rect>& frames,
                 const std::vector<Rect>& controls) {
  ASSERT_EQ(frames.size(), requests.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const Rect& f = frames[i];
    const Rect& a = requests[i].anchor;
    EXPECT_TRUE(kArea.Contains(f));
    EXPECT_EQ(f.size, requests[i].size) << "sized as asked";
    const bool over = HelpBubbleSideOf(f, a) == HelpBubbleSide::Over;
    EXPECT_EQ(over, HelpBubbleSideOf(requests[i].preferred, a) == HelpBubbleSide::Over);
    const auto bar = HelpBarRect(f, a);
    if (!over) {
      ASSERT_TRUE(bar);
      // The bar meets the bubble's edge between its corners.
      EXPECT_TRUE(bar->Inset(-1, -1).Intersects(f));
    }
    for (const Rect& c : controls) {
      if (!(over && c == a)) {
        EXPECT_FALSE(f.Intersects(c)) << "on the control at " << c.MinX() << "," << c.MinY();
      }
    }
    for (size_t j = 0; j < frames.size(); ++j) {
      if (j == i) continue;
      EXPECT_FALSE(f.Intersects(frames[j])) << "on bubble " << j;
      if (bar) {
        EXPECT_FALSE(bar->Intersects(frames[j])) << "the bar crosses bubble " << j;
      }
    }
  }
}

TEST(PopupHelpLayout, ALoneBubbleTakesItsRowsPlace) {
  const Rect button(500, 10, 90, 44);
  const auto request = Below(button, {160, 34}, 20);
  const auto frames = LayOutHelpBubbles({request}, kArea, {button});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], request.preferred);
  EXPECT_EQ(*HelpBarRect(frames[0], button), Rect(544, 52, 3, 74 - 52));
}

TEST(PopupHelpLayout, TheBubblesOfABarOfButtonsStepDownClearOfEachOther) {
  // Six buttons side by side, each bubble asked a step further down than the one before and
  // leaning left of its bar, as a tablet's tool bar asks them; two-line bubbles twice a button's
  // width would lie on each other and on each other's bars at the rows' places.
  std::vector<Rect> buttons;
  std::vector<HelpBubbleRequest> requests;
  for (int i = 0; i < 6; ++i) {
    buttons.push_back(Rect(442 + 96 * i, 10, 92, 44));
    const Rect& b = buttons.back();
    const UI::Size size{180, 52};
    requests.push_back({b, Rect(b.MidX() - 0.9 * 140, b.MaxY() + 20 + 50 * i, 140, 30), size});
  }
  const auto frames = LayOutHelpBubbles(requests, kArea, buttons);
  ExpectSound(requests, frames, buttons);
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(HelpBubbleSideOf(frames[i], buttons[i]), HelpBubbleSide::Below) << i;
}

// Wider still, every bubble just below its button: they cannot all keep their rows' places, but
// none lies on another.
TEST(PopupHelpLayout, BubblesWiderThanTheirButtonsNeverLieOnEachOther) {
  std::vector<Rect> buttons;
  std::vector<HelpBubbleRequest> requests;
  for (int i = 0; i < 7; ++i) {
    buttons.push_back(Rect(346 + 96 * i, 10, 92, 44));
    requests.push_back(Below(buttons.back(), {190, 52}, 20));
  }
  const auto frames = LayOutHelpBubbles(requests, kArea, buttons);
  ASSERT_EQ(frames.size(), requests.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(kArea.Contains(frames[i])) << i;
    for (size_t j = i + 1; j < frames.size(); ++j) EXPECT_FALSE(frames[i].Intersects(frames[j])) << i << " " << j;
  }
}

TEST(PopupHelpLayout, ABubbleMovesOffAControlAndStaysInTheArea) {
  struct Case {
    const char* what;
    HelpBubbleRequest request;
    std::vector<Rect> controls;
  };
  const Rect button(940, 300, 44, 44);
  const Case cases[] = {
      {"a control where the row puts it", Below(Rect(400, 300, 44, 44), {200, 34}),
       {Rect(400, 300, 44, 44), Rect(380, 360, 100, 40)}},
      {"the row's place past the area's right edge", Below(button, {260, 34}), {button}},
      {"the row's place past the foot of the area", Below(Rect(400, 720, 44, 40), {200, 34}), {Rect(400, 720, 44, 40)}},
      // Left of a button at the area's left edge there is no room: another side takes it.
      {"no room on its side",
       {Rect(10, 300, 44, 44), Rect(-200, 307, 180, 30), {180, 30}},
       {Rect(10, 300, 44, 44)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto frames = LayOutHelpBubbles({c.request}, kArea, c.controls);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(kArea.Contains(frames[0]));
    for (const Rect& control : c.controls) EXPECT_FALSE(frames[0].Intersects(control));
    EXPECT_TRUE(HelpBarRect(frames[0], c.request.anchor)) << "still pointing at its control";
  }
}

TEST(PopupHelpLayout, ABubbleOverItsGroundKeepsOffTheControlsOnIt) {
  // A tip anchored on the whole screen, asked at its foot where a bar of buttons lies.
  const Rect screen(0, 0, 320, 568);
  const Rect area = screen.Inset(4, 4);
  std::vector<Rect> buttons;
  for (int i = 0; i < 4; ++i) buttons.push_back(Rect(80 * i, 524, 80, 44));
  const HelpBubbleRequest close{screen, Rect(20, 528, 120, 40), {110, 28}};
  const auto frames = LayOutHelpBubbles({close}, area, buttons);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(HelpBubbleSideOf(frames[0], screen), HelpBubbleSide::Over);
  EXPECT_TRUE(area.Contains(frames[0]));
  for (const Rect& button : buttons) EXPECT_FALSE(frames[0].Intersects(button));
  EXPECT_LE(frames[0].MaxY(), 524);
  EXPECT_GE(frames[0].MaxY(), 524 - 16) << "just above the buttons";
}

TEST(PopupHelpLayout, AnEarlierBubbleKeepsOffTheWayALaterBarTakes) {
  // The first button's bubble, wide to the right, would lie across the second's bar on its way
  // down to its place further below.
  const Rect first(400, 10, 90, 44), second(600, 10, 90, 44);
  const HelpBubbleRequest a{first, Rect(400, 74, 320, 34), {320, 34}};
  const HelpBubbleRequest b = Below(second, {160, 34}, 120);
  const auto frames = LayOutHelpBubbles({a, b}, kArea, {first, second});
  ExpectSound({a, b}, frames, {first, second});
  EXPECT_EQ(frames[1], b.preferred) << "the later one keeps its row's place";
}

TEST(PopupHelpLayout, BarsFollowTheSidesRule) {
  const Rect a(400, 300, 100, 40);
  struct Case {
    Rect bubble;
    HelpBubbleSide side;
    std::optional<Rect> bar;
  };
  const Case cases[] = {
      {Rect(220, 305, 160, 30), HelpBubbleSide::Left, Rect(380, 319, 20, 3)},
      {Rect(520, 305, 220, 30), HelpBubbleSide::Right, Rect(500, 319, 20, 3)},
      {Rect(430, 240, 120, 30), HelpBubbleSide::Above, Rect(449, 270, 3, 30)},
      // Below, the bar starts 2 points inside the anchor.
      {Rect(300, 360, 160, 30), HelpBubbleSide::Below, Rect(449, 338, 3, 22)},
      {Rect(440, 290, 340, 60), HelpBubbleSide::Over, std::nullopt},
      // Not over the anchor's middle: the bar meets the edge under the bubble, inside its corner.
      {Rect(470, 240, 120, 30), HelpBubbleSide::Above, Rect(477, 270, 3, 30)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpBubbleSideOf(c.bubble, a), c.side);
    EXPECT_EQ(HelpBarRect(c.bubble, a), c.bar);
  }
}

// A tip asked on a wide area that holds other controls goes beside it and points at it, clear of
// the buttons it was told to keep off; one that may lie on its area stays there.
TEST(PopupHelpLayout, ATipOnAnAreaOfControlsGoesBesideItAndPointsAtIt) {
  const Rect story(0, 408, 1024, 360);
  std::vector<Rect> buttons;
  for (int i = 0; i < 5; ++i) buttons.push_back(Rect(680 + 44 * i, 366, 44, 40));
  HelpBubbleRequest more{story, Rect(664, 668, 320, 60), {100, 32}};
  more.keepOff = buttons;
  const auto frames = LayOutHelpBubbles({more}, kArea, {});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(HelpBubbleSideOf(frames[0], story), HelpBubbleSide::Above);
  const auto bar = HelpBarRect(frames[0], story);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->Inset(-1, -1).Intersects(frames[0]));
  EXPECT_EQ(bar->MaxY(), story.MinY());
  for (const Rect& button : buttons) {
    EXPECT_FALSE(frames[0].Intersects(button));
    EXPECT_FALSE(bar->Intersects(button));
  }
  more.mayLieOnAnchor = true;
  EXPECT_EQ(LayOutHelpBubbles({more}, kArea, {})[0], Rect(664, 682, 100, 32)) << "on its area, at its row's place";
}

}  // namespace
}  // namespace ProjectsTest
