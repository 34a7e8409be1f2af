// The breadcrumb's button and arrow for short, empty and over-long titles, with and without back.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Album/BreadcrumbsView.h"
#include "App/Shell/KivStyle.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/TestHarness.h"

namespace AlbumTest {
namespace {

// Checks the breadcrumb's layout against a width worked out here: the measured title plus 44
// points, capped at the 300 points of the bar and centred in it. Each row sets a title and whether
// there is a way back, then the table case compares frames, titles and arrow and taps the button
// once. A separate case pins the two extremes, an empty title and one far too long, to literal
// frames.
struct BreadcrumbRow {
  const char* name;
  const char* title;
  bool back;
};

class BreadcrumbTable : public ::testing::TestWithParam<BreadcrumbRow> {
 protected:
  UI::TestHarness harness;
};

TEST_P(BreadcrumbTable, ButtonAndArrow) {
  const BreadcrumbRow& row = GetParam();
  int taps = 0;
  auto view = Album::BreadcrumbsView::initWithTarget([&taps](UI::UIControl&) { ++taps; });
  view->setFrame(UI::Rect(0, 0, 300, 42));
  harness.show(view);
  view->setBreadcrumb(row.title, row.back);
  harness.runUntilIdle();

  const UI::Rect button = view->button()->frame();
  const double text = Graphics::MeasureText(row.title, Shell::KivStyle::getLightFontWithSize(18)).width;
  // A text 100 points wide gives 144, so the button starts at 78. For fractional widths the size
  // is rounded up and the origin down.
  const double width = std::min(text + 44, 300.0);
  EXPECT_EQ(button.size.width, std::ceil(width));
  EXPECT_EQ(button.origin.x, std::floor((300 - width) / 2));
  EXPECT_EQ(button.size.height, 42);
  EXPECT_EQ(view->button()->titleForState(UI::UIControlStateNormal), std::string(row.title));
  // The title, and below it the colour, must match in both states, so disabling the button would
  // not change how it reads.
  EXPECT_EQ(view->button()->titleForState(UI::UIControlStateDisabled), std::string(row.title));
  EXPECT_EQ(view->backArrow()->frame().origin.x, button.origin.x);
  EXPECT_EQ(view->backArrow()->isHidden(), !row.back);
  EXPECT_EQ(view->button()->titleColorForState(UI::UIControlStateNormal),
            view->button()->titleColorForState(UI::UIControlStateDisabled));

  // The tap lands on the button in every row; without back it must not reach the target.
  harness.tap(harness.centerOf(*view->button()));
  EXPECT_EQ(taps, row.back ? 1 : 0);
}

const BreadcrumbRow kBreadcrumbRows[] = {
    {"empty_title_is_44_points_centred", "", true},
    {"short_title_with_back", "Albums", true},
    {"short_title_without_back", "All Videos", false},
    {"long_title_fills_the_width", "A very long album name that cannot possibly fit on one line of the bar", true},
};

// The row's name becomes part of the test's name, where gtest takes only letters, digits and
// underscores, each name once.
INSTANTIATE_TEST_SUITE_P(Album, BreadcrumbTable, ::testing::ValuesIn(kBreadcrumbRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Breadcrumbs, EmptyTitleAndOverLongTitle) {
  UI::TestHarness harness;
  auto view = Album::BreadcrumbsView::initWithTarget({});
  view->setFrame(UI::Rect(0, 0, 300, 42));
  harness.show(view);
  view->setBreadcrumb("", true);
  // No text leaves the 44 points alone: (300 - 44) / 2 = 128.
  EXPECT_EQ(view->button()->frame(), UI::Rect(128, 0, 44, 42));
  // 200 wide letters exceed the cap, so the button takes all 300 points from x = 0.
  view->setBreadcrumb(std::string(200, 'W'), true);
  EXPECT_EQ(view->button()->frame(), UI::Rect(0, 0, 300, 42));
  EXPECT_EQ(view->backArrow()->frame().origin.x, 0);
  EXPECT_EQ(view->button()->titleLabel()->lineBreakMode(), Graphics::LineBreakMode::TruncateTail);
  EXPECT_EQ(view->button()->titleEdgeInsets().left, 18);
  EXPECT_EQ(view->button()->titleEdgeInsets().right, 18);
}

}  // namespace
}  // namespace AlbumTest
