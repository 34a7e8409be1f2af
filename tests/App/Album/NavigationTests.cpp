// The navigation rules on both screen classes: each row runs its requests from a fresh album,
// taking every resolved position as the current one, and checks what the last request gives.
#include <gtest/gtest.h>

#include "App/Album/AlbumNavigation.h"
#include "Host/Foundation/Localization.h"

namespace AlbumTest {
namespace {

using Album::AlbumNavigation;
using Album::AlbumPageSpec;
using Album::AlbumPosition;
using Kind = Album::AlbumPageSpec::Kind;
using LibraryModel::AssetType;
using std::nullopt;
using std::optional;
using std::string;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// Groups and categories as C strings, null for none.
optional<string> Opt(const char* text) { return text ? optional<string>(text) : nullopt; }

// One step of a row: either a position to ask for or, with back set, a step back from wherever the
// row has got to. In that case the other fields are not read.
struct Request {
  int t, c;
  const char* g = nullptr;
  bool back = false;  // instead: the back request from the current position
};

struct Pos {
  int t, c;
  const char* g = nullptr;
};

// The requests of one row and what the last of them must give. When samePage is true, the test
// stops after the position, so the fields behind it have no effect in such rows. For name lists
// the asset type and category are not compared either.
struct Row {
  const char* name;
  bool phone;
  std::vector<Request> requests;
  bool samePage;
  Pos position;
  Kind kind;
  Album::AlbumPageType pageType;
  AssetType assetType;
  const char* category;
  const char* title;  // a string key, or the text itself when it is no key
  bool back;
};

// The zeros are not a position here, since the back flag makes the test ask for the previous level
// instead.
const Request kBack{0, 0, nullptr, true};

// Category -1 is a tab's list of categories, and tab -1 is the list of tabs. A request from
// another tab gives way to what the tab remembers: after (1, 3, "Anna") and a visit to tab 2,
// asking for (1, 0) gives (1, 3, "Anna") again. Within a tab the request is taken as it stands. A
// tab with one category has no list worth showing, so (3, -1) becomes (3, 0). At category 0 such a
// tab has no back on a phone, while one with several categories does.
const Row kRows[] = {
    {"tablet opens at all videos", false, {{0, 0}}, false, {0, 0}, Kind::Thumbnails, Album::apThumbnails,
     LibraryModel::atVideo, nullptr, "ALL_VIDEOS", false},
    {"video albums as a list with back", false, {{0, 0}, {0, 2}}, false, {0, 2}, Kind::CategoryText, Album::apGroups,
     LibraryModel::atVideo, "Album", "VIDEO_ALBUMS_ALBUM", true},
    {"an album's videos as thumbnails", false, {{0, 0}, {0, 2}, {0, 2, "Trip"}}, false, {0, 2, "Trip"},
     Kind::Thumbnails, Album::apThumbnails, LibraryModel::atVideo, "Album", "Trip", true},
    {"back from a group to its list", false, {{0, 0}, {0, 2}, {0, 2, "Trip"}, kBack}, false, {0, 2},
     Kind::CategoryText, Album::apGroups, LibraryModel::atVideo, "Album", "VIDEO_ALBUMS_ALBUM", true},
    {"back again to category 0 without back", false, {{0, 0}, {0, 2}, {0, 2, "Trip"}, kBack, kBack}, false, {0, 0},
     Kind::Thumbnails, Album::apThumbnails, LibraryModel::atVideo, nullptr, "ALL_VIDEOS", false},
    {"back at category 0 does nothing", false, {{0, 0}, kBack}, true, {0, 0}, Kind::Thumbnails, Album::apThumbnails,
     LibraryModel::atUndefined, nullptr, "", false},
    {"all songs are a song list", false, {{2, 0}}, false, {2, 0}, Kind::CategoryText, Album::apSongs,
     LibraryModel::atAudio, "Songs", "ALL_SONGS", false},
    {"an artist's songs are a song list", false, {{2, 1}, {2, 1, "Nina"}}, false, {2, 1, "Nina"},
     Kind::CategoryText, Album::apSongs, LibraryModel::atAudio, "Artist", "Nina", true},
    {"sound effects of a group are songs", true, {{2, 4, "Bells"}}, false, {2, 4, "Bells"}, Kind::CategoryText,
     Album::apSongs, LibraryModel::atAudio, "Sound Effects", "Bells", true},
    {"a theme shows thumbnails", false, {{5, 0}, {5, 0, "Holiday"}}, false, {5, 0, "Holiday"}, Kind::Thumbnails,
     Album::apThumbnails, LibraryModel::atUndefined, nullptr, "Holiday", true},
    {"the themes are a group list", false, {{5, 0}}, false, {5, 0}, Kind::CategoryText, Album::apGroups,
     LibraryModel::atUndefined, nullptr, "THEME_ALBUM", false},
    {"a one-category tab skips its list", true, {{3, -1}}, false, {3, 0}, Kind::Thumbnails, Album::apThumbnails,
     LibraryModel::atVTransition, nullptr, "TRANSITION_ALBUM", false},
    {"the title tab skips its list too", false, {{4, -1}}, false, {4, 0}, Kind::Thumbnails, Album::apThumbnails,
     LibraryModel::atTitle, nullptr, "TITLE_ALBUM", false},
    {"a tab reopens where it was left", false, {{1, 0}, {1, 3}, {1, 3, "Anna"}, {2, 0}, {1, 0}}, false,
     {1, 3, "Anna"}, Kind::Thumbnails, Album::apThumbnails, LibraryModel::atPhoto, "Faces", "Anna", true},
    {"a tab never visited shows the request", false, {{1, 0}, {2, 2}}, false, {2, 2}, Kind::CategoryText,
     Album::apGroups, LibraryModel::atAudio, "Album", "AUDIO_ALBUMS_ALBUM", true},
    {"the same page twice does nothing", false, {{0, 2, "Trip"}, {0, 2, "Trip"}}, true, {0, 2, "Trip"},
     Kind::Thumbnails, Album::apThumbnails, LibraryModel::atUndefined, nullptr, "", false},
    {"a group name one character off is new", false, {{0, 2, "Trip"}, {0, 2, "Trips"}}, false, {0, 2, "Trips"},
     Kind::Thumbnails, Album::apThumbnails, LibraryModel::atVideo, "Album", "Trips", true},
    {"an empty group is not no group", false, {{0, 2}, {0, 2, ""}}, false, {0, 2, ""}, Kind::Thumbnails,
     Album::apThumbnails, LibraryModel::atVideo, "Album", "", true},
    {"phone: category 0 of a tab may go back", true, {{0, 0}}, false, {0, 0}, Kind::Thumbnails, Album::apThumbnails,
     LibraryModel::atVideo, nullptr, "ALL_VIDEOS", true},
    {"phone: one-category tab without back", true, {{4, 0}}, false, {4, 0}, Kind::Thumbnails, Album::apThumbnails,
     LibraryModel::atTitle, nullptr, "TITLE_ALBUM", false},
    {"phone: back from category 0 to the list", true, {{0, 0}, kBack}, false, {0, -1}, Kind::NameList,
     Album::apCategories, LibraryModel::atUndefined, nullptr, "VIDEO_ALBUM", false},
    {"phone: back at the list does nothing", true, {{0, 0}, kBack, kBack}, true, {0, -1}, Kind::NameList,
     Album::apCategories, LibraryModel::atUndefined, nullptr, "", false},
    {"phone: back from a group to its list", true, {{0, 2, "Trip"}, kBack}, false, {0, 2}, Kind::CategoryText,
     Album::apGroups, LibraryModel::atVideo, "Album", "VIDEO_ALBUMS_ALBUM", true},
    {"the list of tabs", false, {{-1, 0}}, false, {-1, 0}, Kind::NameList, Album::apTabs, LibraryModel::atUndefined,
     nullptr, "PROGRESS_LIBRARY", false},
};

class NavigationTable : public ::testing::TestWithParam<Row> {};

// Plays the part of the controller: it asks for a position, resolves it and keeps the outcome as
// the current one. Each step has to be valid, but the page is checked for the last step alone.
TEST_P(NavigationTable, LastRequestGivesThePage) {
  const Row& row = GetParam();
  // Made anew for each row, because it remembers where each tab was left and that would leak from
  // one row into the next.
  AlbumNavigation navigation(row.phone);
  // The default position is not (0, 0) without a group: the first row asks for exactly that and
  // still gets a new page.
  AlbumPosition current;
  Album::AlbumNavigationResult result;
  for (const Request& r : row.requests) {
    // A step back only yields a position, which then goes through resolve like any other request.
    // Where there is no level above, resolve finds the same page and nothing moves.
    const AlbumPosition asked = r.back ? navigation.backRequest(current) : AlbumPosition{r.t, r.c, Opt(r.g)};
    result = navigation.resolve(current, asked.tab, asked.category, asked.group);
    ASSERT_TRUE(result.valid);
    // A result for the same page is not taken over, so the position compared below is the one
    // reached before it.
    if (!result.samePage) current = result.position;
  }
  EXPECT_EQ(result.samePage, row.samePage);
  const AlbumPosition expected{row.position.t, row.position.c, Opt(row.position.g)};
  EXPECT_EQ(current, expected);
  // A result for the same page describes no new page, so there is nothing further to compare.
  if (row.samePage) return;
  EXPECT_EQ(result.page.kind, row.kind);
  EXPECT_EQ(result.page.pageType, row.pageType);
  // A name list shows tabs or categories and no assets, so these three fields are left out for it.
  if (row.kind != Kind::NameList) {
    EXPECT_EQ(result.page.assetType, row.assetType);
    EXPECT_EQ(result.page.category, Opt(row.category));
    EXPECT_EQ(result.page.group, expected.group);
  }
  // A title such as "ALL_VIDEOS" is looked up, while a group name such as "Trip" is shown as it
  // is. When the lookup gives nothing, the row's own text is expected.
  const string key = L(row.title);
  EXPECT_EQ(result.title, key.empty() ? row.title : key);
  EXPECT_EQ(result.backEnabled, row.back);
}

INSTANTIATE_TEST_SUITE_P(Album, NavigationTable, ::testing::ValuesIn(kRows), [](const auto& info) {
  string name;
  // GoogleTest accepts only letters, digits and underscores in these names, so blanks, colons and
  // apostrophes are replaced: "an album's videos" becomes "an_album_s_videos". Two row names must
  // therefore differ in more than such characters. The cast is needed because isalnum is undefined
  // for negative values.
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// The order of the tabs is a contract, since positions refer to tabs and categories by index.
// Moving an entry would change what the positions in the tables above mean.
TEST(AlbumNavigation, TableHasSixTabsWithTheirKindsAndImages) {
  AlbumNavigation navigation(false);
  const auto& tabs = navigation.tabs();
  ASSERT_EQ(tabs.size(), 6u);
  // Asset type and number of categories for each tab. The count also decides how a tab behaves:
  // the last three have one category and so open without a category list.
  const std::vector<std::pair<AssetType, size_t>> expected{{LibraryModel::atVideo, 3},       {LibraryModel::atPhoto, 4},
                                                           {LibraryModel::atAudio, 5},       {LibraryModel::atVTransition, 1},
                                                           {LibraryModel::atTitle, 1},       {LibraryModel::atUndefined, 1}};
  for (size_t i = 0; i < tabs.size(); ++i) {
    EXPECT_EQ(tabs[i].assetType, expected[i].first) << i;
    EXPECT_EQ(tabs[i].catInfoArray.size(), expected[i].second) << i;
    // Before any request a tab holds -99, which is neither a category nor the -1 of the category
    // list, and it has no group. A tab in this state shows what was asked for, since there is
    // nothing to reopen.
    EXPECT_EQ(tabs[i].lastCategoryIndex, -99);
    EXPECT_FALSE(tabs[i].lastGroupName);
  }
  EXPECT_EQ(tabs[1].catInfoArray[3].categoryName, "Faces");
  EXPECT_EQ(tabs[1].catInfoArray[3].imageName, "cat-faces");
  EXPECT_EQ(tabs[2].catInfoArray[4].categoryName, "Sound Effects");
  // The transition tab's one category has no name, so nothing follows the prefix.
  EXPECT_EQ(tabs[3].catInfoArray[0].imageName, "cat-");
  EXPECT_EQ(tabs[5].buttonImage, "tab-theme");
  EXPECT_EQ(tabs[0].displayName, L("VIDEO_ALBUM"));
  EXPECT_FALSE(tabs[0].displayName.empty());
}

// The key writes a missing group as "(null)", and a category of -1 puts two hyphens in a row. The
// requests lie just outside the table: tab 6 is one past the last, category 3 is one past the
// video tab's three, and tab -2 is one below the list of tabs. Each is answered with an invalid
// result, which callers have to check before they use the page.
TEST(AlbumNavigation, PageKeysAndRequestsOutsideTheTable) {
  EXPECT_EQ(Album::PageKey({1, 2, "Trip"}), "1-2-Trip");
  EXPECT_EQ(Album::PageKey({0, -1, nullopt}), "0--1-(null)");
  AlbumNavigation navigation(false);
  EXPECT_FALSE(navigation.resolve({}, 6, 0, nullopt).valid);
  EXPECT_FALSE(navigation.resolve({}, 0, 3, nullopt).valid);
  EXPECT_FALSE(navigation.resolve({}, -2, 0, nullopt).valid);
}

}  // namespace
}  // namespace AlbumTest
