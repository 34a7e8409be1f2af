// The panel's four layouts as rectangle tables (T = K = 44), with the small screens' closed
// panels, and the tab buttons' runs.
#include <gtest/gtest.h>

#include "App/Album/AlbumLayout.h"

namespace AlbumTest {
namespace {

using Album::AlbumLayoutInput;
using Album::ComputeAlbumLayout;
using UI::Rect;

// One layout and the rectangles expected for it. They do not share one origin: pageParent is
// measured inside pageBack, so its x and y are small even where pageBack starts further in. An
// empty import means that the layout has no such button, which differs from a zero rectangle.
struct LayoutRow {
  const char* name;
  bool small, portrait, closed;
  double W, H;
  double spacing;
  Rect top, breadcrumb, tab, pageBack, pageParent, category;
  std::optional<Rect> import;
  Rect camera;
  std::vector<Rect> tabs;
};

// Gives count squares of 44, the first at (x, y) and each next one moved by (dx, dy). A step of 50
// is a button and a gap of 6, and a step of 54 is a button and a gap of 10.
std::vector<Rect> Run(double x, double y, double dx, double dy, int count) {
  std::vector<Rect> rects;
  for (int i = 0; i < count; ++i) rects.push_back(Rect(x + i * dx, y + i * dy, 44, 44));
  return rects;
}

// Closing a small panel moves its content by the full 568 of the screen's long side. In portrait
// the top goes from 44 to 44 - 568 = -524 and the page from 46 to -522. The tab strip goes the
// other way, to 568 - 44 = 524. In landscape it goes to 518 and so ends at 562, 6 short of the
// edge. Sizes do not change.
std::vector<LayoutRow> Rows() {
  const Rect zero(0, 0, 0, 0);
  // The buttons fill the first column from top to bottom before the second. Tabs 0 to 2 stand at x
  // = 0 and tabs 3 to 5 at x = 50, and the order matters because the vectors are compared element
  // by element.
  std::vector<Rect> twoColumns = Run(0, 0, 0, 50, 3);
  for (const Rect& r : Run(50, 0, 0, 50, 3)) twoColumns.push_back(r);
  return {
      {"large_portrait", false, true, false, 768, 1024, 6, Rect(0, 0, 384, 44), Rect(94, 2, 290, 42),
       Rect(0, 44, 94, 980), Rect(94, 44, 672, 978), Rect(0, 0, 672, 978), Rect(384, 0, 384, 44),
       Rect(50, 0, 44, 44), Rect(0, 0, 44, 44), twoColumns},
      {"large_landscape", false, false, false, 1024, 768, 6, Rect(0, 0, 1024, 44), Rect(88, 2, 892, 42),
       Rect(0, 44, 44, 680), Rect(44, 44, 978, 678), Rect(0, 0, 978, 678), Rect(0, 724, 1024, 44),
       Rect(980, 0, 44, 44), Rect(0, 0, 44, 44), Run(0, 0, 0, 50, 6)},
      // The closed flag is a small-screen matter.
      {"large_landscape_closed", false, false, true, 1024, 768, 6, Rect(0, 0, 1024, 44), Rect(88, 2, 892, 42),
       Rect(0, 44, 44, 680), Rect(44, 44, 978, 678), Rect(0, 0, 978, 678), Rect(0, 724, 1024, 44),
       Rect(980, 0, 44, 44), Rect(0, 0, 44, 44), Run(0, 0, 0, 50, 6)},
      {"phone_portrait", true, true, false, 320, 568, 10, Rect(2, 44, 316, 44), Rect(44, 2, 228, 42),
       Rect(0, 0, 320, 44), Rect(2, 46, 316, 516), Rect(0, 44, 316, 472), zero, std::nullopt,
       Rect(272, 0, 44, 44), Run(64, 0, 54, 0, 6)},
      {"phone_portrait_closed", true, true, true, 320, 568, 10, Rect(2, -524, 316, 44), Rect(44, 2, 228, 42),
       Rect(0, 524, 320, 44), Rect(2, -522, 316, 516), Rect(0, 44, 316, 472), zero, std::nullopt,
       Rect(272, 0, 44, 44), Run(64, 0, 54, 0, 6)},
      {"phone_landscape", true, false, false, 568, 320, 6, Rect(44, 0, 524, 44), Rect(44, 2, 436, 42),
       Rect(0, 0, 44, 320), Rect(44, 2, 522, 316), Rect(0, 44, 522, 272), zero, std::nullopt,
       Rect(480, 0, 44, 44), Run(0, 56, 0, 50, 6)},
      {"phone_landscape_closed", true, false, true, 568, 320, 6, Rect(-524, 0, 524, 44), Rect(44, 2, 436, 42),
       Rect(518, 0, 44, 320), Rect(-524, 2, 522, 316), Rect(0, 44, 522, 272), zero, std::nullopt,
       Rect(480, 0, 44, 44), Run(0, 56, 0, 50, 6)},
  };
}

class LayoutTable : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(LayoutTable, Rectangles) {
  const LayoutRow& row = GetParam();
  const Album::AlbumLayout layout = ComputeAlbumLayout(
      AlbumLayoutInput{UI::Size{row.W, row.H}, 44, 44, row.small, row.portrait, row.closed, 6});
  EXPECT_EQ(layout.tabSpacing, row.spacing);
  EXPECT_EQ(layout.topRect, row.top);
  EXPECT_EQ(layout.breadcrumbRect, row.breadcrumb);
  EXPECT_EQ(layout.tabRect, row.tab);
  EXPECT_EQ(layout.pageBackRect, row.pageBack);
  EXPECT_EQ(layout.pageParentRect, row.pageParent);
  EXPECT_EQ(layout.categoryRect, row.category);
  // Compares the optionals themselves, so a small screen fails if it is given any import rectangle
  // at all.
  EXPECT_EQ(layout.importButton, row.import);
  EXPECT_EQ(layout.cameraButton, row.camera);
  // The same in all the layouts, so the rows have no column for it.
  EXPECT_EQ(layout.projectsButton, Rect(0, 0, 44, 44));
  EXPECT_EQ(layout.tabButtons, row.tabs);
  // Small screens have a zero category rectangle, from which the formula would give a width of
  // -44. On large ones it gives 384 - 44 = 340 in portrait and 1024 - 44 = 980 in landscape.
  if (!row.small) {
    EXPECT_EQ(layout.segmentControl, Rect(44, 6, row.category.size.width - 44, 32));
  }
}

INSTANTIATE_TEST_SUITE_P(Album, LayoutTable, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The 94 is two buttons of 44 and the gap of 6 between them. The import button starts at 50 and so
// ends at 94 too, flush with the column below it.
TEST(AlbumLayout, LargePortraitColumnIs94WideAndTheImportButtonEndsThere) {
  const auto layout = ComputeAlbumLayout(AlbumLayoutInput{UI::Size{768, 1024}, 44, 44, false, true, false, 6});
  EXPECT_EQ(layout.tabRect.size.width, 94);
  EXPECT_EQ(layout.pageBackRect.origin.x, 94);
  ASSERT_TRUE(layout.importButton);
  EXPECT_EQ(layout.importButton->origin.x + layout.importButton->size.width, 94);
}

// The column ends at 44 + 680 = 724, where the category bar begins. The page ends at 44 + 678 =
// 722, which leaves a margin of 2 above the bar.
TEST(AlbumLayout, LargeLandscapeColumnAndPageEndAtTheCategoryBar) {
  const auto layout = ComputeAlbumLayout(AlbumLayoutInput{UI::Size{1024, 768}, 44, 44, false, false, false, 6});
  EXPECT_EQ(layout.tabRect.origin.y + layout.tabRect.size.height, layout.categoryRect.origin.y);
  EXPECT_EQ(layout.pageBackRect.origin.y + layout.pageBackRect.size.height, layout.categoryRect.origin.y - 2);
}

}  // namespace
}  // namespace AlbumTest
