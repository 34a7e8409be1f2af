// The album panel against golden pictures, with fake pages: a tablet in landscape, a phone in
// portrait with the panel open and closed.
#include <gtest/gtest.h>

#include "tests/App/Album/AlbumFixture.h"
#include "tests/App/Support/Golden.h"

namespace AlbumTest {
namespace {

void ExpectGolden(UI::TestHarness& harness, UI::UIView& view, const std::string& name) {
  harness.runUntilIdle();
  EXPECT_TRUE(AppTest::MatchesGolden(harness.snapshot(view), std::string(TARNWICK_ALBUM_GOLDEN_DIR) + "/" + name));
}

using TabletLandscapeSnapshot = AlbumOn<false, false>;

using PhonePortraitSnapshot = AlbumOn<true, true>;

TEST_F(TabletLandscapeSnapshot, PhotoAlbumsOfTheTablet) {
  showAlbum(UI::Rect(0, 0, 1024, 360));
  album->changeAlbumTabIndex(1, 2, std::nullopt);
  settle();
  ExpectGolden(*harness, *album->view(), "album-tablet-landscape.png");
}

TEST_F(PhonePortraitSnapshot, OpenAndClosed) {
  showAlbum(UI::Rect(0, 0, 320, 300));
  ExpectGolden(*harness, *album->view(), "album-phone-portrait-open.png");
  globals().albumClosed = true;
  album->updateTabButtons();
  album->view()->setNeedsLayout();
  ExpectGolden(*harness, *album->view(), "album-phone-portrait-closed.png");
}

}  // namespace
}  // namespace AlbumTest
