// The timeline ruler and the searchlight, drawn and probed: the ruler's labels and ticks, its
// blank cases, the margin's skips and when it redraws; the searchlight's straight and jogged
// sides, its clamps and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Story/StorylineSearchlightView.h"
#include "App/Story/TimelineRulerView.h"
#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"
#include "tests/App/Story/StoryFixture.h"

namespace StoryTest {
namespace {

using Story::StorylineSearchlightView;
using Story::TimelineRulerView;
using UI::Rect;

// Alpha is the top byte of the 32-bit pixel, so 0xFF000000 gives 255 and an untouched pixel gives
// 0.
int AlphaAt(const Graphics::Image& image, int x, int y) { return int(image.PixelAt(x, y) >> 24); }

// Calls drawRect directly, without a harness or a superview. The image has the size of the bounds,
// so probes use the view's own coordinates; for the ruler these include the margin, and content x
// 0 lies at sideMargin().
Graphics::Image Draw(UI::UIView& view) {
  Graphics::Context context = Graphics::Context::ForImage(view.bounds().size);
  view.drawRect(context, view.bounds());
  return context.MakeImage();
}

class RulerTest : public StoryFixture {
 public:
  // The project has to exist before ruler() is called, because that helper passes on the fixture's
  // `timeline`.
  RulerTest() { makeProject("Ruler", TimelineModel::tc25); }
  // A 600 by 30 ruler with a labelled step of 3000 ticks, `pixels` wide. At 600 ticks a second
  // that is 5 seconds a step.
  std::shared_ptr<TimelineRulerView> ruler(float pixels, int32_t subdivisions, double startPixel = 0,
                                           bool withTimeline = true) {
    return TimelineRulerView::initWithFrame(Rect(0, 0, 600, 30), 3000, pixels, subdivisions, 0, startPixel,
                                            withTimeline ? timeline : nullptr);
  }
};

TEST_F(RulerTest, FiveSecondLabelsEveryHundredFiftyPointsWithShortTicksBetween) {
  auto view = ruler(150, 5);
  const double m = view->sideMargin();
  // Half the widest label expected here, so a label centred on the first or last tick still fits
  // inside the widened view.
  EXPECT_NEAR(m, Graphics::MeasureText(" 0:00:00.00", Shell::KivStyle::getFontWithSize(10)).width / 2, 0.01);
  EXPECT_GT(m, 10);
  EXPECT_EQ(view->frame(), Rect(-m, 0, 600 + 2 * m, 30)) << "widened by the margin on each side";
  EXPECT_EQ(view->accessibilityIdentifier(), "Ruler");

  const auto marks = view->marks();
  std::vector<std::string> texts;
  for (const auto& label : marks.labels) texts.push_back(label.text);
  // 600 points at 150 a step make 4 steps, and both ends are labelled, hence 5 texts.
  EXPECT_EQ(texts, (std::vector<std::string>{"0.00", "5.00", "10.00", "15.00", "20.00"}));
  for (size_t k = 0; k < marks.labels.size(); ++k) {
    const Rect& rect = marks.labels[k].rect;
    EXPECT_NEAR(rect.MidX(), m + 150.0 * double(k), 1e-9) << "centred over its tick";
    EXPECT_NEAR(rect.MaxY(), 20, 1e-9) << "10 points above the bottom";
  }
  std::vector<double> shortTicks, longTicks;
  // Height 4 is what tells a short tick from a long one. Taking off the margin turns view
  // coordinates back into content coordinates.
  for (const auto& tick : marks.ticks) (tick.height == 4 ? shortTicks : longTicks).push_back(tick.x - m);
  EXPECT_EQ(longTicks, (std::vector<double>{0, 150, 300, 450, 600}));
  std::vector<double> expected;
  // A step of 150 cut in 5 puts short ticks 30 apart: 30, 60, 90, 120, then 180 and so on. i
  // starts at 1 because the long tick stands at 0, and k stops at 3 because the step that begins
  // at 600 lies past the content.
  for (int k = 0; k < 4; ++k)
    for (int i = 1; i < 5; ++i) expected.push_back(150 * k + 30 * i);
  ASSERT_EQ(shortTicks.size(), expected.size()) << "none past the right margin";
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(shortTicks[i], expected[i], 1e-9);

  // Probed: the long tick's column is inked 10 points up, a short one 4, and between them nothing.
  // The margin is not whole, so a line covers two pixel columns.
  const Graphics::Image image = Draw(*view);
  // Adds up the two columns a line can touch. A one-point line starting at x.3 would leave about
  // 70% of its ink in the first column and 30% in the next, so one column alone could miss the
  // threshold.
  auto ink = [&](double x, int y) {
    const int column = int(std::floor(x));
    return AlphaAt(image, column, y) + AlphaAt(image, column + 1, y);
  };
  // The view is 30 high, so a long tick covers rows 20 to 29 and a short one 26 to 29. Row 28
  // meets both, row 22 only the long one, and row 24 lies just above the short one.
  EXPECT_GT(ink(m + 150, 28), 200);
  EXPECT_GT(ink(m + 150, 22), 200);
  EXPECT_GT(ink(m + 180, 28), 200);
  EXPECT_EQ(ink(m + 180, 24), 0) << "a short tick is 4 points high";
  // 165 is halfway between the long tick at 150 and the short one at 180.
  EXPECT_EQ(ink(m + 165, 28), 0);
}

TEST_F(RulerTest, BlankCasesAndTheMarginsSkips) {
  struct Case {
    const char* name;
    float pixels;
    int32_t subdivisions;
    double startPixel;
    bool timeline;
    size_t labels, shortTicks;
  };
  // With fewer than 2 subdivisions the long ticks and labels stay and only the short ticks go. In
  // the last case the steps begin at -100, 50, 200, 350 and 500: the first keeps only its tick at
  // 20, the next three keep 4 each, and the last loses the one at 620, which makes 16.
  for (const Case& c : std::vector<Case>{
           {"no step", 0, 5, 0, true, 0, 0},
           {"no timeline", 150, 5, 0, false, 0, 0},
           {"one subdivision", 150, 1, 0, true, 5, 0},
           {"no subdivision", 150, 0, 0, true, 5, 0},
           // Started 100 points left: the first label sticks out, its first three short ticks
           // fall before the margin.
           {"started left of the view", 150, 5, -100, true, 5, 1 + 4 * 3 + 3},
       }) {
    SCOPED_TRACE(c.name);
    auto view = ruler(c.pixels, c.subdivisions, c.startPixel, c.timeline);
    const auto marks = view->marks();
    EXPECT_EQ(marks.labels.size(), c.labels);
    size_t shortTicks = 0;
    for (const auto& tick : marks.ticks) {
      // Long ticks are left out of the range check, since one may stand before the margin, as the
      // one at -100 does.
      if (tick.height != 4) continue;
      ++shortTicks;
      EXPECT_GE(tick.x, view->sideMargin());
      EXPECT_LE(tick.x, view->bounds().Width() - view->sideMargin() + 2);
    }
    EXPECT_EQ(shortTicks, c.shortTicks);
    // Row 28 is within reach of both kinds of tick, so it is the row to probe for a blank ruler.
    if (c.labels == 0) {
      const Graphics::Image image = Draw(*view);
      for (int x = 0; x < int(view->bounds().Width()); x += 7) EXPECT_EQ(AlphaAt(image, x, 28), 0) << x;
    }
  }
}

TEST_F(RulerTest, OnlyAChangeRedraws) {
  auto view = ruler(150, 5);
  // Showing the view and running to idle gets the first drawing over with, so a raised flag later
  // on comes from a resize.
  harness->show(view);
  runUntilIdle();
  ASSERT_FALSE(view->needsDisplay());
  // The first resize measures again; the same frame and values later do nothing.
  view->resizeWithFrame(Rect(0, 0, 600, 30), 3000, 150, 5, 0, 0);
  // Clears whatever the first resize asked for; otherwise the check below could not tell the
  // second call from the first.
  runUntilIdle();
  view->resizeWithFrame(Rect(0, 0, 600, 30), 3000, 150, 5, 0, 0);
  EXPECT_FALSE(view->needsDisplay()) << "the last frame again";
  view->resizeWithFrame(Rect(0, 0, 600, 30), 3000, 150, 5, 3000, 0);
  EXPECT_TRUE(view->needsDisplay()) << "new start time, same frame: the labels change";
  EXPECT_EQ(view->startTime(), 3000);
  // The flag is lowered again, so that the wider frame has to raise it by itself.
  runUntilIdle();
  view->resizeWithFrame(Rect(0, 0, 900, 30), 3000, 150, 5, 3000, 0);
  EXPECT_TRUE(view->needsDisplay());
  // frame() holds the widened rectangle and lastFrame() the one asked for. A repeated request must
  // be compared with lastFrame(): the margin is above zero, so it would never equal frame().
  EXPECT_EQ(view->frame(), Rect(-view->sideMargin(), 0, 900 + 2 * view->sideMargin(), 30));
  EXPECT_EQ(view->lastFrame(), Rect(0, 0, 900, 30));
}

// The ruler leaves the space between its marks clear, so the black root shows through in the
// picture. The root is 640 wide to leave 20 points on each side of the 600 for the margins.
TEST_F(RulerTest, GoldenPicture) {
  auto root = std::make_shared<UI::UIView>(Rect(0, 0, 640, 40));
  root->setBackgroundColor(UI::Color::Black());
  auto view = TimelineRulerView::initWithFrame(Rect(20, 5, 600, 30), 3000, 150, 5, 0, 0, timeline);
  root->addSubview(view);
  harness->show(root);
  EXPECT_TRUE(matchesGolden(*root, "ruler.png"));
}

// --- The searchlight.

class SearchlightTest : public StoryFixture {};

TEST_F(SearchlightTest, StraightAndJoggedSides) {
  StorylineSearchlightView view(Rect(0, 0, 300, 100));
  EXPECT_EQ(view.accessibilityIdentifier(), "Searchlight");
  EXPECT_FALSE(view.isUserInteractionEnabled());
  // The anchor is the height at which a jogged side runs across from its top x to its bottom x,
  // here halfway down.
  view.setAnchor(50);
  struct Case {
    const char* name;
    UI::Point tl, tr, bl, br;
    std::vector<UI::Point> inside, outside;
  };
  // In the jogged cases the upper half spans the top corners and the lower half the bottom ones.
  // Jogged right, the band covers x 0 to 100 above y 50 and 100 to 200 below it, so (50, 25) is
  // inside and (50, 75) is not.
  const std::vector<Case> cases = {
      {"above each other", {50, 0}, {150, 0}, {50, 100}, {150, 100}, {{100, 50}, {52, 5}, {148, 95}},
       {{47, 50}, {153, 50}}},
      {"4 points apart stays straight", {50, 0}, {150, 0}, {54, 100}, {146, 100}, {{100, 50}, {52, 5}},
       {{47, 50}, {153, 50}}},
      {"jogged right", {0, 0}, {100, 0}, {100, 100}, {200, 100}, {{50, 25}, {150, 75}, {98, 40}, {102, 60}},
       {{150, 25}, {50, 75}, {250, 75}}},
      {"jogged left", {100, 0}, {200, 0}, {0, 100}, {100, 100}, {{150, 25}, {50, 75}}, {{50, 25}, {150, 75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.updateWithTopLeft(c.tl, c.tr, c.bl, c.br, 1.0, LibraryModel::atVideo, false);
    const Graphics::Image image = Draw(view);
    // 153 is 0.6 * 255, the band's own opacity with the passed 1.0 leaving it unchanged.
    for (const UI::Point& p : c.inside) EXPECT_NEAR(AlphaAt(image, int(p.x), int(p.y)), 153, 2) << p.x << "," << p.y;
    for (const UI::Point& p : c.outside) EXPECT_EQ(AlphaAt(image, int(p.x), int(p.y)), 0) << p.x << "," << p.y;
  }
  // The rounded corner where the right side turns along the anchor line fills the corner.
  view.updateWithTopLeft({0, 0}, {100, 0}, {100, 100}, {200, 100}, 1.0, LibraryModel::atVideo, false);
  const Graphics::Image jog = Draw(view);
  // The right side comes down x 100 and turns right at y 50. A radius-5 arc there starts at y 45,
  // so the pixel at (100, 48) is covered although it lies right of the side, while y 40 is still
  // above the arc.
  EXPECT_GT(AlphaAt(jog, 100, 48), 140) << "within the radius-5 fillet";
  EXPECT_EQ(AlphaAt(jog, 102, 40), 0) << "above it";
}

// Left corners are raised to -10 and right corners lowered to 310, which is 10 points beyond a 300
// wide view on either side. The frame's origin of 40 does not shift these limits.
TEST_F(SearchlightTest, FarCornersAreClampedAndColoursFollowTheClip) {
  StorylineSearchlightView view(Rect(40, 0, 300, 100));
  view.updateWithTopLeft({-500, 0}, {5000, 0}, {-500, 100}, {-400, 100}, 1.0, LibraryModel::atPhoto, false);
  EXPECT_EQ(view.topLeft().x, -10);
  EXPECT_EQ(view.bottomLeft().x, -10);
  EXPECT_EQ(view.topRight().x, 310);
  EXPECT_EQ(view.bottomRight().x, -400) << "only lowered to the right bound";
  struct Case {
    int32_t type;
    bool speed;
    int32_t set;
  };
  // The speed flag wins over the asset type, as the photo and title rows show. Montage and preset
  // share set 4, and an unknown type falls back to the video set 0.
  for (const Case& c : std::vector<Case>{{LibraryModel::atVideo, false, 0},
                                         {LibraryModel::atPhoto, false, 1},
                                         {LibraryModel::atAudio, false, 2},
                                         {LibraryModel::atTitle, false, 3},
                                         {LibraryModel::atMontage, false, 4},
                                         {LibraryModel::atPreset, false, 4},
                                         {LibraryModel::atVTransition, false, 5},
                                         {LibraryModel::atUnknown, false, 0},
                                         {LibraryModel::atPhoto, true, 6},
                                         {LibraryModel::atTitle, true, 6}}) {
    view.updateWithTopLeft({0, 0}, {100, 0}, {0, 100}, {100, 100}, 1.0, c.type, c.speed);
    EXPECT_EQ(view.colorSet(), c.set) << c.type << " " << c.speed;
  }
  // At speed 2 the band takes set 6's selected inner colour.
  view.updateWithTopLeft({0, 0}, {100, 0}, {0, 100}, {100, 100}, 1.0, LibraryModel::atVideo, true);
  // (50, 50) is the middle of the band, away from its edges, so the pixel holds the plain inner
  // colour. A component of 0.5 would be read as about 0.5 * 0.6 * 255 = 76.
  const MediaFixtures::Colour drawn = ColourAt(Draw(view), 50, 50);
  const UI::Color want = Shell::KivStyle::getClipInnerColor(6, true);
  // Stored premultiplied by the band's opacity.
  EXPECT_NEAR(drawn.r, want.red * 0.6 * 255, 3);
  EXPECT_NEAR(drawn.g, want.green * 0.6 * 255, 3);
  EXPECT_NEAR(drawn.b, want.blue * 0.6 * 255, 3);
}

}  // namespace
}  // namespace StoryTest
