// The controller's layout pass: frames set from the layout of the screen class, the selected tab
// backgrounds of small screens, and the category list a phone's layout pass replaces.
#include <gtest/gtest.h>

#include "App/Shell/KivStyle.h"
#include "tests/App/Album/AlbumFixture.h"

namespace AlbumTest {
namespace {

using Album::AlbumPosition;
using UI::Rect;

using TabletPortraitAlbum = AlbumOn<false, true>;

using PhoneLandscapeAlbum = AlbumOn<true, false>;

using PhonePortraitAlbum = AlbumOn<true, true>;

// Two 44-point columns with a gap of 6 make the bar 44 + 6 + 44 = 94 wide, and the same gap puts
// the rows 50 points apart.
TEST_F(TabletPortraitAlbum, TwoColumnsOfThreeTabsAndTheImportButtonAtTheColumnsEnd) {
  showAlbum(Rect(0, 0, 768, 600));
  // The frames below are written out for a tab size of 44, so another size ends the test here
  // instead of failing every line.
  ASSERT_EQ(Shell::KivStyle::getTabSize(), 44);
  EXPECT_EQ(album->tabBar()->frame(), Rect(0, 44, 94, 556));
  // The tabs fill the left column from top to bottom before the right one starts, so index 3 is at
  // the head of the second column.
  const std::vector<Rect> expected{Rect(0, 0, 44, 44),  Rect(0, 50, 44, 44),  Rect(0, 100, 44, 44),
                                   Rect(50, 0, 44, 44), Rect(50, 50, 44, 44), Rect(50, 100, 44, 44)};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(album->tabButtons()[i]->frame(), expected[i]) << i;
  EXPECT_EQ(album->importButton()->frame(), Rect(50, 0, 44, 44));
  EXPECT_EQ(album->pageBackground()->frame().origin.x, 94);
  // The category bar takes the right half of the 768 points. The segment control runs from 44 to
  // 44 + 340 = 384, where that bar begins, and its 32 points of height leave 6 above and below in
  // a 44-point bar.
  EXPECT_EQ(album->categoryBar()->frame(), Rect(384, 0, 384, 44));
  EXPECT_EQ(album->categorySegmentControl()->frame(), Rect(44, 6, 340, 32));
  EXPECT_EQ(album->activityIndicator()->frame(), album->pageBackground()->frame());
  EXPECT_EQ(album->breadcrumbs()->frame(), album->layout().breadcrumbRect);
  EXPECT_EQ(album->projectsButton()->superview(), album->topBar());
}

// On this screen class the projects button heads the tab column, which pushes the first tab down
// to T + 12.
TEST_F(PhoneLandscapeAlbum, ClosedPanelKeepsTheTabColumnAtTheEdge) {
  showAlbum(Rect(0, 0, 568, 280));
  const double T = Shell::KivStyle::getTabSize();
  EXPECT_EQ(album->projectsButton()->superview(), album->tabBar());
  EXPECT_EQ(album->projectsButton()->frame(), Rect(0, 0, T, T));
  EXPECT_EQ(album->tabButtons()[0]->frame(), Rect(0, T + 12, T, T));
  EXPECT_TRUE(album->tabButtons()[0]->backgroundImageForState(UI::UIControlStateSelected));
  // The flag is set directly, so a layout pass has to be asked for before the frames can follow
  // it.
  globals().albumClosed = true;
  album->view()->setNeedsLayout();
  album->view()->layoutIfNeeded();
  // Closed, the column keeps its width T and a margin of 6 from the right edge of the 568 points,
  // while the top bar and the page start left of the screen.
  EXPECT_EQ(album->tabBar()->frame().origin.x, 568 - T - 6);
  EXPECT_LT(album->topBar()->frame().origin.x, 0);
  EXPECT_LT(album->pageBackground()->frame().origin.x, 0);
}

TEST_F(PhonePortraitAlbum, LayoutPassReplacesACategoryListWithCategory0) {
  showAlbum(Rect(0, 0, 320, 400));
  album->backOneLevel();  // from the camera roll group to the video albums
  settle();
  album->backOneLevel();  // to the video tab's category list
  settle();
  // A category of -1 means that the tab's category list is showing. The test stops if the two
  // steps back did not lead there, as the layout pass would then have no list to replace.
  ASSERT_EQ(album->position(), (AlbumPosition{0, -1, std::nullopt}));
  // Counted after the steps back, so that the pages they made are left out and the layout pass
  // accounts for exactly one more.
  const int before = int(made.size());
  album->view()->setNeedsLayout();
  album->view()->layoutIfNeeded();
  settle();
  EXPECT_EQ(album->position(), (AlbumPosition{0, 0, std::nullopt}));
  EXPECT_EQ(int(made.size()), before + 1);
  EXPECT_EQ(album->tabBar()->frame(), Rect(0, 0, 320, Shell::KivStyle::getTabSize()));
  EXPECT_TRUE(album->importButton()->isHidden());
}

}  // namespace
}  // namespace AlbumTest
