// The album's pages against golden pictures: a thumbnail page and a song list, on a tablet in
// landscape and a phone in portrait.
#include <gtest/gtest.h>

#include "tests/App/Album/PageFixture.h"
#include "tests/App/Support/Golden.h"

namespace AlbumTest {
namespace {

using LibraryModel::atAudio;
using LibraryModel::atVideo;

// The fixture type brings the screen class, and width and height give the size of the picture.
// Both pages are drawn from one seeding of the library.
template <class Fixture>
void SeedAndSnapshot(Fixture& f, double width, double height, const std::string& suffix) {
  // Lengths run from 5 to 47 seconds in steps of 7, and the rising creation values 0 to 6 give the
  // clips a fixed order.
  for (int i = 0; i < 7; ++i) f.add("clip" + std::to_string(i) + ".mov", atVideo, 5 + 7 * i, {}, i);
  auto marked = f.add("marked.mov", atVideo, 20, {}, 8);
  // Marks count 600 ticks to the second, so 600 to 3000 marks 4 seconds of the 20. SetMarks
  // changes this object; the update after it hands the marks to the library the page reads from.
  marked->SetMarks(600, 3000, false);
  f.library->UpdateAssetMarkInMarkOut(*marked);
  f.globals().setSelectedAsset(f.library->AssetLibrary::GetAssetForURL("file:///media/clip2.mov"));
  f.add("song1.m4a", atAudio, 184, {{"Songs", "Songs"}, {"Album", "Blue Hour"}, {"Artist", "Ann Lee"}}, 1);
  auto song = f.add("song2.m4a", atAudio, 95, {{"Songs", "Songs"}, {"Artist", "The Quiet"}}, 2);
  song->SetMarks(1200, 13200, false);
  f.library->UpdateAssetMarkInMarkOut(*song);
  f.add("song3.m4a", atAudio, 42, {{"Songs", "Songs"}}, 3);

  for (const bool songs : {false, true}) {
    std::shared_ptr<Album::AlbumPageController> page;
    if (songs) page = f.list(atAudio, "Songs", std::nullopt, Album::apSongs);
    else page = f.thumbnails(atVideo, std::nullopt, std::nullopt, width);
    // The loading helpers lay pages out 400 high, and lists 320 wide, so the frame is set again to
    // the golden picture's size and the data updated for it.
    page->view()->setFrame(UI::Rect(0, 0, width, height));
    page->updateData();
    f.harness->runUntilIdle();
    const std::string name = std::string(songs ? "album-songs-" : "album-thumbnails-") + suffix + ".png";
    EXPECT_TRUE(AppTest::MatchesGolden(f.harness->snapshot(*page->view()),
                                       std::string(TARNWICK_ALBUM_GOLDEN_DIR) + "/" + name));
  }
  // The picture check is an EXPECT, so a mismatch on the first page still lets the second be
  // compared and the selection be cleared.
  f.globals().clearSelectedAsset();
}

TEST_F(TabletPages, ThumbnailAndSongPagesOfTheTablet) { SeedAndSnapshot(*this, 600, 300, "tablet"); }

TEST_F(PhonePages, ThumbnailAndSongPagesOfThePhone) { SeedAndSnapshot(*this, 320, 300, "phone"); }

}  // namespace
}  // namespace AlbumTest
