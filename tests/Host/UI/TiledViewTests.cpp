// The tiled view: only the strips in view are drawn, drawn strips are kept while scrolling, an
// invalidated strip is drawn again, a new size draws again, and the cache keeps to its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Host/Graphics/Context.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIScrollView.h"
#include "Host/UI/UITiledView.h"

using UI::Rect;

namespace {

// Paints each strip in a colour of its own and records the rectangles it was asked for.
class Stripes : public UI::UITiledView {
 public:
  using UI::UITiledView::UITiledView;
  std::vector<Rect> asked;
  void drawTile(Graphics::Context& context, const Rect& rect) override {
    asked.push_back(rect);
    const int strip = int(rect.MinX() / tileWidth());
    context.SetFillColor(strip % 2 ? UI::Color{1, 0, 0, 1} : UI::Color{0, 0, 1, 1});
    context.FillRect(rect);
  }
};

std::vector<size_t> Counts(const UI::UITiledView& view) {
  std::vector<size_t> counts;
  for (size_t i = 0; i < view.tileCount(); ++i) counts.push_back(view.drawCount(i));
  return counts;
}

}  // namespace

TEST(TiledView, DrawsOnlyTheStripsInViewAndKeepsThem) {
  UI::TestHarness harness;
  auto scroll = std::make_shared<UI::UIScrollView>(Rect(0, 0, 500, 100));
  auto tiles = std::make_shared<Stripes>(Rect(0, 0, 2000, 80));
  scroll->setContentSize({2000, 80});
  scroll->addSubview(tiles);
  harness.show(scroll);
  harness.runUntilIdle();
  ASSERT_EQ(tiles->tileCount(), 5u);
  EXPECT_EQ(tiles->visibleTiles(), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{1, 1, 0, 0, 0}));
  EXPECT_NE(std::find(tiles->asked.begin(), tiles->asked.end(), Rect(0, 0, 400, 80)), tiles->asked.end());

  scroll->setContentOffset({900, 0});
  harness.runUntilIdle();
  EXPECT_EQ(tiles->visibleTiles(), (std::vector<size_t>{2, 3}));
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{1, 1, 1, 1, 0}));
  // Back again: the kept strips show without drawing.
  scroll->setContentOffset({0, 0});
  harness.runUntilIdle();
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{1, 1, 1, 1, 0}));

  // An invalidated rectangle draws again only the strip it touches, and only that part.
  tiles->asked.clear();
  tiles->setNeedsDisplayInRect(Rect(410, 10, 20, 20));
  harness.runUntilIdle();
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{1, 2, 1, 1, 0}));
  ASSERT_EQ(tiles->asked.size(), 1u);
  EXPECT_EQ(tiles->asked[0], Rect(410, 10, 20, 20));
  // A whole invalidation draws the strips in view now and the others when they come into view.
  tiles->setNeedsDisplay();
  harness.runUntilIdle();
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{2, 3, 1, 1, 0}));
  scroll->setContentOffset({900, 0});
  harness.runUntilIdle();
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{2, 3, 2, 2, 0}));

  // The strips show their own pictures side by side.
  const auto image = harness.snapshot();
  if (image) {
    const double s = image.Scale();
    // Content x 1150 is in strip 2 (blue), 1250 in strip 3 (red); the window shows x - 900.
    EXPECT_EQ(image.PixelAt(int(250 * s), int(40 * s)), 0xFF0000FFu);
    EXPECT_EQ(image.PixelAt(int(350 * s), int(40 * s)), 0xFFFF0000u);
  }

  // A new size draws again from nothing, the last strip as wide as what is left.
  tiles->asked.clear();
  tiles->setFrame(Rect(0, 0, 1000, 80));
  scroll->setContentOffset({0, 0});
  harness.runUntilIdle();
  EXPECT_EQ(tiles->tileCount(), 3u);
  EXPECT_EQ(Counts(*tiles), (std::vector<size_t>{1, 1, 0}));
  scroll->setContentOffset({500, 0});
  harness.runUntilIdle();
  EXPECT_EQ(tiles->asked.back(), Rect(800, 0, 200, 80));
}

TEST(TiledView, KeepsTheCacheWithinItsLimit) {
  UI::TestHarness harness;
  auto scroll = std::make_shared<UI::UIScrollView>(Rect(0, 0, 100, 50));
  auto tiles = std::make_shared<Stripes>(Rect(0, 0, 1000, 50));
  tiles->setTileWidth(100);
  tiles->setMaximumCachedTiles(3);
  scroll->setContentSize({1000, 50});
  scroll->addSubview(tiles);
  harness.show(scroll);
  for (double x = 0; x <= 900; x += 100) {
    scroll->setContentOffset({x, 0});
    harness.runUntilIdle();
  }
  EXPECT_EQ(tiles->visibleTiles(), (std::vector<size_t>{9}));
  EXPECT_LE(tiles->subviews().size(), 3u);
  // Strip 0 was dropped: coming back draws it again; strip 8 was kept.
  scroll->setContentOffset({800, 0});
  harness.runUntilIdle();
  EXPECT_EQ(tiles->drawCount(8), 1u);
  scroll->setContentOffset({0, 0});
  harness.runUntilIdle();
  EXPECT_EQ(tiles->drawCount(0), 2u);
}
