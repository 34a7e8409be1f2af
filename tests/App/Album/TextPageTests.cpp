// Text list pages over a seeded library: tab, category, group, theme and song rows, choosing
// rows, the audio lists' sync warning, the song gestures; and the list cell itself.
#include <gtest/gtest.h>

#include "App/Album/AssetLabels.h"
#include "App/Album/TextAlbumCell.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/StyledWidgets.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/Context.h"
#include "Host/Photos/PhotoLibrary.h"
#include "tests/App/Album/PageFixture.h"

namespace AlbumTest {
namespace {

using Album::apCategories;
using Album::apGroups;
using Album::apSongs;
using Album::apTabs;
using Album::TextAlbumCell;
using Album::TextAlbumController;
using LibraryModel::atAudio;
using LibraryModel::atUndefined;
using std::nullopt;

// The style's colour is copied out so that it compares by value. The pointer is dereferenced
// unchecked, so the index must be one the style knows.
UI::Color Colour(int index) { return *Shell::KivStyle::getKivColor(index); }

// Asks the controller as the data source instead of the table, so the row need not be on screen.
// The result is null if the controller returns another kind of cell.
std::shared_ptr<TextAlbumCell> Cell(TextAlbumController& page, int row) {
  return std::dynamic_pointer_cast<TextAlbumCell>(
      page.cellForRowAtIndexPath(*page.tableView(), UI::NSIndexPath::forRow(row, 0)));
}

// The length label of a song row sits in the accessory view; a cell without one, or with another
// view there, gives null.
std::shared_ptr<Shell::UIKivToolLabel> Duration(const TextAlbumCell& cell) {
  return std::dynamic_pointer_cast<Shell::UIKivToolLabel>(cell.accessoryView());
}

TEST_F(TabletPages, TabAndCategoryListsShowTheirNamesAndChooseByRow) {
  // Both page types get the same names and pictures, so the one difference to expect is which
  // album method a chosen row calls.
  for (auto type : {apTabs, apCategories}) {
    auto album = std::make_shared<RecordingAlbum>();
    // Three names but two image names: row 2 must come up without a picture and not read past the
    // end of the shorter list.
    auto page = load(std::make_shared<TextAlbumController>(std::vector<std::string>{"Videos", "Photos", "Music"},
                                                           std::vector<std::string>{"tab-video", "tab-photo"}, type,
                                                           album, library),
                     320);
    auto& table = *page->tableView();
    ASSERT_EQ(page->numberOfRowsInSection(table, 0), 3);
    auto cell = Cell(*page, 1);
    EXPECT_EQ(cell->textLabel()->text(), "Photos");
    EXPECT_EQ(cell->detailTextLabel()->text(), "");
    EXPECT_EQ(cell->accessoryType(), UI::UITableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cell->imageView()->contentMode(), UI::ContentMode::Center);
    EXPECT_TRUE(cell->imageView()->image());
    EXPECT_FALSE(Cell(*page, 2)->imageView()->image()) << "no image name for the row";
    EXPECT_EQ(cell->accessibilityValue(), "Section=0;Index=1");
    // The album is told the row's index here, while group lists pass on the name.
    page->didSelectRowAtIndexPath(table, UI::NSIndexPath::forRow(2, 0));
    EXPECT_EQ(album->calls, std::vector<std::string>{type == apTabs ? "tab 2" : "category 2"});
    EXPECT_EQ(table.backgroundColor(), Colour(15));
  }
}

TEST_F(TabletPages, GroupListKeepsTheNamesItListsEvenUnsafeOnes) {
  const std::vector<std::string> groups = {"Bob's 100% \"best\"", "Live", "a_%"};
  for (const auto& group : groups) addGroup(atAudio, "Album", group, 2);
  // Index 1 is Live, both in the list above and in the sorted order, where capitals come before
  // the small letter of a_%.
  library->unreadableGroups = {1};
  // The page is given the album as a weak pointer, so this variable has to stay alive until the
  // choice has been reported.
  auto album = std::make_shared<RecordingAlbum>();
  auto page = list(atAudio, "Album", nullopt, apGroups, album);
  auto& table = *page->tableView();
  ASSERT_EQ(page->numberOfRowsInSection(table, 0), 3);
  // Sorted by name; the unreadable one keeps its row, empty.
  EXPECT_EQ(page->textArray(), (std::vector<std::string>{"Bob's 100% \"best\"", "", "a_%"}));
  EXPECT_EQ(table.backgroundColor(), Colour(16));
  auto first = Cell(*page, 0);
  EXPECT_EQ(first->textLabel()->text(), "Bob's 100% \"best\"");
  // The detail text counts the songs of the group, two for each one seeded above.
  EXPECT_EQ(first->detailTextLabel()->text(), "2 " + Foundation::LocalizedString("ITEMS_LIBRARY"));
  EXPECT_EQ(first->accessoryType(), UI::UITableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_EQ(Cell(*page, 1)->textLabel()->text(), "");
  // The group travels by name, so the quotes and the percent sign have to reach the album
  // unchanged.
  page->didSelectRowAtIndexPath(table, UI::NSIndexPath::forRow(0, 0));
  EXPECT_EQ(album->calls, std::vector<std::string>{"group Bob's 100% \"best\""});

  // The chosen group's songs are its own, whatever its name holds.
  for (const auto& group : groups) {
    // Six songs are stored in all, so a query that lost its group condition would give 6 and not
    // 2. Live, whose row was empty in the list, still finds its two songs when asked for by name.
    auto songs = list(atAudio, "Album", group, apSongs);
    EXPECT_EQ(songs->numberOfRowsInSection(*songs->tableView(), 0), 2) << group;
  }
}

TEST_F(TabletPages, ThemeListCountsEveryItemOfATheme) {
  std::vector<AssetPtr> items;
  // Even numbers become titles and odd ones songs, six of each, so a count limited to one asset
  // type would give 6 where 12 is expected.
  for (int i = 0; i < 12; ++i) items.push_back(add("t" + std::to_string(i) + (i % 2 ? ".m4a" : ".rez"), i % 2 ? atAudio : LibraryModel::atTitle));
  addTheme("Travel", items);
  // The first item is in both themes, and each theme counts it. Birthday is written second but
  // listed first, which shows the sorting.
  addTheme("Birthday", {items[0]});
  // An undefined asset type together with the groups page type makes the list show themes instead
  // of groups.
  auto page = list(atUndefined, nullopt, nullopt, apGroups);
  ASSERT_EQ(page->numberOfRowsInSection(*page->tableView(), 0), 2);
  EXPECT_EQ(page->textArray(), (std::vector<std::string>{"Birthday", "Travel"}));
  EXPECT_EQ(Cell(*page, 1)->detailTextLabel()->text(), "12 " + Foundation::LocalizedString("ITEMS_LIBRARY"));
  EXPECT_EQ(Cell(*page, 0)->detailTextLabel()->text(), "1 " + Foundation::LocalizedString("ITEMS_LIBRARY"));
}

// One song and what its row should show: the album and artist joined in the detail text, and one
// or two lines in the length label.
struct SongCase {
  std::map<std::string, std::string> values;
  // A negative markIn leaves the song without marks. Otherwise both values are ticks, 600 to the
  // second.
  int64_t markIn, markOut;
  std::string detail;
  int lines;
};

TEST_F(TabletPages, SongRowsShowAlbumArtistAndLength) {
  const SongCase cases[] = {
      {{{"Album", "Blue"}, {"Artist", "Ann"}}, -1, 0, "Blue, Ann", 1},
      {{{"Album", "Blue"}}, 0, 1200, "Blue", 2},
      {{{"Artist", "Ann"}}, -1, 0, "Ann", 1},
      {{}, -1, 0, "", 1},
  };
  int i = 0;
  for (const SongCase& c : cases) {
    auto values = c.values;
    // Each song needs this entry to belong to the listed category, even the one without album or
    // artist.
    values["Songs"] = "Songs";
    // Title and creation value both rise with i, so row n of the list shows case n.
    auto song = add("song" + std::to_string(i) + ".m4a", atAudio, 10, values, i);
    if (c.markIn >= 0) {
      song->SetMarks(c.markIn, c.markOut, false);
      // The page is built later and reads its songs from the library, so marks left on this object
      // alone would not reach the rows.
      library->UpdateAssetMarkInMarkOut(*song);
    }
    ++i;
  }
  auto page = list(atAudio, "Songs", nullopt, apSongs);
  EXPECT_EQ(page->groupThemeName(), "Songs") << "the category's own group";
  EXPECT_EQ(page->tableView()->backgroundColor(), Colour(17));
  ASSERT_EQ(page->numberOfRowsInSection(*page->tableView(), 0), 4);
  // The probe has the same 10 seconds as the songs and so gives their full length text. It has no
  // Songs entry and is added after the rows are counted, so it does not disturb the list.
  const std::string full = Album::AssetLengthFor(*add("probe.m4a", atAudio, 10)).full;
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const SongCase& c = cases[row];
    auto cell = Cell(*page, row);
    EXPECT_EQ(cell->textLabel()->text(), "song" + std::to_string(row) + ".m4a");
    EXPECT_EQ(cell->detailTextLabel()->text(), c.detail);
    auto duration = Duration(*cell);
    ASSERT_TRUE(duration);
    EXPECT_EQ(duration->numberOfLines(), c.lines);
    // The marked length goes on a second line after the full one: 0 to 1200 ticks is 1200 / 600 =
    // 2 seconds, shown as [2.00].
    EXPECT_EQ(duration->text(), c.lines == 1 ? full : full + "\r\n[2.00]");
    EXPECT_EQ(duration->textColor(), Colour(c.lines == 1 ? 8 : 9));
    // The label takes a fixed height, but its width may grow beyond 44 to hold a longer text.
    EXPECT_EQ(duration->frame().size.height, 44);
    EXPECT_GE(duration->frame().size.width, 44);
  }
}

TEST_F(TabletPages, ChoosingASongPreviewsItOnce) {
  auto a = add("a.m4a", atAudio, 10, {{"Songs", "Songs"}}, 0);
  add("b.m4a", atAudio, 10, {{"Songs", "Songs"}}, 1);
  auto page = list(atAudio, "Songs", nullopt, apSongs);
  auto& table = *page->tableView();
  page->didSelectRowAtIndexPath(table, UI::NSIndexPath::forRow(0, 0));
  ASSERT_TRUE(globals().selectedAsset());
  // Compared by ID, because the page may hold another object for the same song than the one
  // returned by add.
  EXPECT_EQ(globals().selectedAsset()->GetAssetID(), a->GetAssetID());
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "switchToSourcePlayer"}));
  // This cell comes from the table itself, since the selected state belongs to the cell on
  // display; asking the controller could give a different one.
  auto chosen = std::dynamic_pointer_cast<TextAlbumCell>(table.cellForRowAtIndexPath(UI::NSIndexPath::forRow(0, 0)));
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen->isSelected());
  EXPECT_FALSE(chosen->selectView()->isHidden());

  // Emptied so that the next check sees nothing but the calls of the second choice.
  editor->calls.clear();
  // Keeps the pointer, so the comparison below also notices a new object for the same song.
  const auto before = globals().selectedAsset();
  page->didSelectRowAtIndexPath(table, UI::NSIndexPath::forRow(0, 0));
  EXPECT_EQ(globals().selectedAsset(), before) << "the previewed song chosen again changes nothing";
  // Text editing is dismissed on every choice, but the player is not switched again for a song
  // already in preview.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES"}));

  // The test calls the delegate methods itself, so it must also report the deselection that would
  // otherwise come from the table.
  page->didDeselectRowAtIndexPath(table, UI::NSIndexPath::forRow(0, 0));
  EXPECT_FALSE(chosen->isSelected());
  EXPECT_TRUE(chosen->selectView()->isHidden());
  globals().clearSelectedAsset();
}

TEST_F(TabletPages, AudioListsShowTheSyncWarning) {
  add("a.m4a", atAudio, 10, {{"Songs", "Songs"}});
  // The photo access is forced for the whole process, not for this page, which is why the test
  // ends by setting it back to nullopt.
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Authorized);
  library->majorChange = true;
  auto songs = list(atAudio, "Songs", nullopt, apSongs);
  auto& table = *songs->tableView();
  EXPECT_EQ(songs->heightForHeaderInSection(table, 0), 30);
  auto header = songs->viewForHeaderInSection(table, 0);
  ASSERT_TRUE(header);
  // Three subviews, the same number as in the thumbnail pages' warning when that has its buttons.
  EXPECT_EQ(header->subviews().size(), 3u);
  EXPECT_EQ(list(LibraryModel::atVideo, "Album", nullopt, apGroups)->heightForHeaderInSection(table, 0), 0)
      << "only the audio lists";
  // Ignoring takes the warning away without building the page again: the same controller now
  // answers 0.
  songs->handleIgnore();
  EXPECT_EQ(songs->heightForHeaderInSection(table, 0), 0);
  // Raised again because ignoring has just put the warning away; otherwise the 0 below would not
  // show that the denied access causes it.
  library->majorChange = true;
  // Without access an audio list has no header at all, unlike the page of all videos, which then
  // shows a text about the missing access.
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Denied);
  EXPECT_EQ(songs->heightForHeaderInSection(table, 0), 0) << "no warning without photo access";
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(nullopt);
}

TEST_F(TabletPages, DoubleTapOnASongFliesTheAudioIconThenInserts) {
  add("a.m4a", atAudio, 10, {{"Songs", "Songs"}});
  auto page = list(atAudio, "Songs", nullopt, apSongs);
  // The icon flies inside the editor's view, so the page has to be part of that view for the row's
  // place to be converted into it.
  editor->view()->addSubview(page->view());
  harness->runUntilIdle();
  editor->calls.clear();
  // The probe reports a fixed point in the table. With a single song, y = 300 is under the last
  // row and y = 20 is on it.
  StoryTest::TapProbe between(UI::Point{10, 300}, page->tableView().get(), 2);
  page->handleDoubleTap(between);
  EXPECT_FALSE(editor->view()->viewWithAccessibilityIdentifier("album-fly-in")) << "below the last row";
  StoryTest::TapProbe onRow(UI::Point{10, 20}, page->tableView().get(), 2);
  page->handleDoubleTap(onRow);
  auto icon = std::dynamic_pointer_cast<UI::UIImageView>(editor->view()->viewWithAccessibilityIdentifier("album-fly-in"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->frame().size, (UI::Size{55, 55}));
  harness->advance(0.25);
  // One dismissal comes from each tap, including the one that hit no row. After 0.25 seconds the
  // icon is still on its way and nothing has been inserted.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "dismissTextEditing:YES"}));
  // Half a second after the tap the icon has been removed and the insertion has been asked for, so
  // the editor changes at the end of the flight, not at its start.
  harness->advance(0.25);
  EXPECT_FALSE(editor->view()->viewWithAccessibilityIdentifier("album-fly-in"));
  EXPECT_EQ(editor->calls.back(), "insertAssetAtPlayhead");
}

TEST_F(TabletPages, LongPressOnASongDragsAClip) {
  add("a.m4a", atAudio, 10, {{"Songs", "Songs"}});
  auto page = list(atAudio, "Songs", nullopt, apSongs);
  editor->calls.clear();
  auto outside = std::make_shared<StoryTest::PressProbe>(UI::Point{10, 300}, page->tableView().get());
  // The probe is put into a state by hand and then passed to the handler, which takes the place of
  // a real touch.
  outside->moveTo(UI::UIGestureRecognizerState::Began);
  page->handleLongPress(*outside);
  EXPECT_FALSE(page->dragClip()) << "outside every row";
  auto press = std::make_shared<StoryTest::PressProbe>(UI::Point{10, 20}, page->tableView().get());
  press->moveTo(UI::UIGestureRecognizerState::Began);
  page->handleLongPress(*press);
  ASSERT_TRUE(page->dragClip());
  // Pressing also selects the row that the clip is taken from.
  EXPECT_EQ(page->tableView()->indexPathForSelectedRow(), UI::NSIndexPath::forRow(0, 0));
  EXPECT_EQ(globals().updateTypeOnDrop, 15);
  // The first dismissal belongs to the press outside the rows. The second press dismisses again,
  // pauses playback and then hands the clip over.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "dismissTextEditing:YES", "pausePlayback",
                                                     "dragClip"}));
  // The same handler ends the drag: the editor gets a last dragClip call, the page lets go of its
  // clip and the dragging flag is down.
  press->moveTo(UI::UIGestureRecognizerState::Ended);
  page->handleLongPress(*press);
  EXPECT_FALSE(page->dragClip());
  EXPECT_EQ(editor->calls.back(), "dragClip");
  EXPECT_FALSE(globals().isDragging);
}

// --- The cell.

TEST_F(TabletPages, CellLooksAndResets) {
  // The cell is asked for the default style and still becomes a subtitle cell, since the rows need
  // a detail text.
  auto cell = std::make_shared<TextAlbumCell>(UI::UITableViewCellStyle::Default, "ta-cell");
  EXPECT_EQ(cell->style(), UI::UITableViewCellStyle::Subtitle);
  cell->setFrame(UI::Rect(0, 0, 320, 55));
  // The line count passed in picks the colour: two lines, meaning a marked length, give colour 9
  // and one line gives 8.
  cell->setDurationLabelText("1.00\r\n[0.10]", 2);
  EXPECT_EQ(Duration(*cell)->textColor(), Colour(9));
  cell->setDurationLabelText("1.00", 1);
  // The label is fetched again after the last text, so the checks below do not depend on the cell
  // keeping the same label.
  auto duration = Duration(*cell);
  EXPECT_EQ(duration->textColor(), Colour(8));
  cell->setSelected(true);
  EXPECT_TRUE(duration->isHighlighted());
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  EXPECT_FALSE(cell->selectView()->isHidden());
  cell->layoutIfNeeded();
  // The frame is drawn in by half its border of 3 on each side: 320 - 3 = 317 and 55 - 3 = 52.
  EXPECT_EQ(cell->selectView()->frame(), UI::Rect(1.5, 1.5, 317, 52));
  EXPECT_EQ(cell->selectView()->layer().borderWidth(), 3);

  // A filled picture is squared and the texts move 20 points right of it.
  cell->imageView()->setImage(Graphics::Context::ForImage(Graphics::Size{120, 90}, 1).MakeImage());
  cell->imageView()->setContentMode(UI::ContentMode::ScaleAspectFill);
  cell->textLabel()->setText("Holiday");
  // The cell has already been laid out once, and layoutIfNeeded does nothing until a new layout is
  // asked for.
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  const UI::Rect square = cell->imageView()->frame();
  EXPECT_EQ(square.size.width, square.size.height);
  EXPECT_GE(square.MinY(), 2);
  EXPECT_LE(square.MaxY(), 53) << "within the row, whatever the picture's size";
  EXPECT_EQ(cell->textLabel()->frame().origin.x, square.MaxX() + 20);

  // Set first so that the reset has something to remove; the cell is also still selected at this
  // point, so hiding the selection frame is part of what is tested.
  cell->setAccessoryType(UI::UITableViewCellAccessoryType::DisclosureIndicator);
  cell->prepareForReuse();
  EXPECT_FALSE(cell->accessoryView());
  EXPECT_EQ(cell->accessoryType(), UI::UITableViewCellAccessoryType::None);
  EXPECT_EQ(cell->textLabel()->text(), "");
  EXPECT_EQ(cell->detailTextLabel()->text(), "");
  EXPECT_TRUE(cell->selectView()->isHidden());
}

}  // namespace
}  // namespace AlbumTest
