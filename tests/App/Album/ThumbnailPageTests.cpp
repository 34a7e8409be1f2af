// Thumbnail pages over a seeded library: geometry per screen class, sections and rows of the four
// kinds, headers and the sync warning; thumbnail views: labels, rims, the in-use mark and gestures.
#include <gtest/gtest.h>

#include "App/Album/AssetLabels.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Foundation/Localization.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "tests/App/Album/PageFixture.h"

namespace AlbumTest {
namespace {

using Album::AssetLengthFor;
using Album::ThumbnailAlbumController;
using LibraryModel::atAudio;
using LibraryModel::atPhoto;
using LibraryModel::atTitle;
using LibraryModel::atUndefined;
using LibraryModel::atVideo;
using Photos::AuthorizationStatus;
using std::nullopt;

// Dereferences the style's colour unchecked, so the index must exist.
UI::Color Colour(int index) { return *Shell::KivStyle::getKivColor(index); }

// A page of the given type and width, with the sizes it should choose. A perRow of 0 is a valid
// expectation for a page that is too narrow.
struct Geometry {
  LibraryModel::AssetType type;
  double width;
  int32_t iconWidth, iconHeight, rowHeight, perRow;
};

void ExpectGeometry(ThumbnailAlbumController& page, const Geometry& g) {
  // The row count itself is dropped. It is asked for so that the sizes are read after the page has
  // answered a data source query at its current width.
  page.numberOfRowsInSection(*page.tableView(), 0);
  EXPECT_EQ(page.iconWidth(), g.iconWidth);
  EXPECT_EQ(page.iconHeight(), g.iconHeight);
  EXPECT_EQ(page.rowHeight(), g.rowHeight);
  EXPECT_EQ(page.thumbsPerRow(), g.perRow);
  // The table keeps a row height of its own, which has to agree with the page's or the rows would
  // be cut off or spaced apart.
  EXPECT_EQ(page.tableView()->rowHeight(), g.rowHeight);
}

TEST_F(TabletPages, GeometryOfVideoAndThemePages) {
  // Video icons are square and theme icons wide, each with 12 points added for the row: 90 + 12 =
  // 102 and 100 + 12 = 112. The last case is a page exactly one icon wide, which gets 0 per row,
  // so counting its rows must cope with zero.
  for (const Geometry& g : {Geometry{atVideo, 600, 90, 90, 102, 5}, Geometry{atUndefined, 600, 178, 100, 112, 3},
                            Geometry{atVideo, 90, 90, 90, 102, 0}}) {
    SCOPED_TRACE(g.width);
    // An undefined type with a group name makes a theme page. The theme is not in the library, and
    // the sizes must come out all the same.
    auto page = thumbnails(g.type, nullopt, g.type == atUndefined ? std::optional<std::string>("Holiday") : nullopt,
                           g.width);
    ExpectGeometry(*page, g);
  }
}

TEST_F(PhonePages, GeometryInPortrait) {
  // In portrait the row adds 6 points to the icon, 72 + 6 = 78. Four video icons take 288 of the
  // 320 points and two theme icons take 256.
  ExpectGeometry(*thumbnails(atVideo, nullopt, nullopt, 320), {atVideo, 320, 72, 72, 78, 4});
  ExpectGeometry(*thumbnails(atUndefined, nullopt, "Holiday", 320), {atUndefined, 320, 128, 72, 78, 2});
}

TEST_F(PhoneLandscapePages, GeometryInLandscape) {
  // In landscape the row adds 8 points: 74 + 8 = 82 for videos and 60 + 8 = 68 for themes, whose
  // icons are smaller here than in portrait.
  ExpectGeometry(*thumbnails(atVideo, nullopt, nullopt, 568), {atVideo, 568, 74, 74, 82, 6});
  ExpectGeometry(*thumbnails(atUndefined, nullopt, "Holiday", 568), {atUndefined, 568, 108, 60, 68, 4});
}

TEST_F(TabletPages, ElevenVideosMakeThreeRowsOfFiveCentredInTheRow) {
  for (int i = 0; i < 11; ++i) add("clip" + std::to_string(i) + ".mov", atVideo, 10, {}, i);
  // A photo must not get onto a video page. Twelve assets would fill three rows as well, so it is
  // the count of 1 in the last row that shows the photo is missing.
  add("still.jpg", atPhoto);
  auto page = thumbnails(atVideo, nullopt, nullopt, 600);
  EXPECT_EQ(page->tableView()->numberOfSections(), 1);
  ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
  auto last = row(*page, 0, 2);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->accessibilityLabel(), "Row");
  EXPECT_EQ(last->accessibilityValue(), "Section=0;Index=2;AssetCount=1;");
  // A row has a view for each of its five places even when it holds one asset; the places left
  // over are hidden, not removed.
  ASSERT_EQ(last->thumbArray().size(), 5u);
  EXPECT_EQ(last->thumbArray()[0]->asset()->GetTitle(), "clip10.mov");
  for (size_t i = 1; i < 5; ++i) EXPECT_TRUE(last->thumbArray()[i]->isHidden()) << "empty slot " << i;
  EXPECT_EQ(row(*page, 0, 0)->accessibilityValue(), "Section=0;Index=0;AssetCount=5;");

  auto first = row(*page, 0, 0);
  // The row gets its frame by hand so that the positions can be worked out. Five icons of 90 and
  // four gaps of 6 take 474 points, and the 126 left over are split into 63 at each side.
  first->setFrame(UI::Rect(0, 0, 600, 102));
  first->layoutIfNeeded();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(first->thumbArray()[size_t(i)]->frame(), UI::Rect(63 + 96 * i, 6, 90, 90)) << i;
  EXPECT_EQ(first->thumbArray()[0]->accessibilityIdentifier(), "Asset");
  EXPECT_EQ(first->thumbArray()[3]->accessibilityValue(), "Index=3");
}

TEST_F(TabletPages, GroupPageListsItsOwnAssetsWhateverTheNameHolds) {
  // Names with quotes and percent signs are bound, not spliced into the queries.
  for (const std::string group : {"Summer", "Bob's 100% \"best\"", "a_%"}) {
    SCOPED_TRACE(group);
    // The groups of earlier rounds stay in the library, so each page also shows that it leaves out
    // the assets of the others.
    addGroup(atVideo, "Album", group, 7);
    auto page = thumbnails(atVideo, "Album", group, 600);
    EXPECT_TRUE(page->isGroupPage());
    EXPECT_EQ(page->tableView()->numberOfSections(), 1);
    // Seven assets at five per row make a full row and one of two; the creation values 0 to 6 put
    // number 6 at the second place of the last row.
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(row(*page, 0, 1)->accessibilityValue(), "Section=0;Index=1;AssetCount=2;");
    EXPECT_EQ(row(*page, 0, 1)->thumbArray()[1]->asset()->GetValueForKey("Album"), "");  // read without entries
    EXPECT_EQ(row(*page, 0, 1)->thumbArray()[1]->asset()->GetTitle(), group + "-6.mov");
    // A group page has no header, so the section's header must take no height.
    EXPECT_EQ(page->tableView()->rectForHeaderInSection(0).size.height, 0);
  }
}

TEST_F(TabletPages, ThemeWithTitlesAndMusicButNoMontagesHasTwoSections) {
  auto title = add("Opening.rez", atTitle, 4);
  auto song = add("Tune.m4a", atAudio, 30);
  // The theme has no montage, so that section is left out altogether and the others move up:
  // titles are section 0 and music is section 1.
  addTheme("Travel", {title, song});
  auto page = thumbnails(atUndefined, nullopt, "Travel", 600);
  EXPECT_TRUE(page->isThemePage());
  ASSERT_EQ(page->tableView()->numberOfSections(), 2);
  EXPECT_EQ(page->getAssetTypeForSection(0), atTitle);
  EXPECT_EQ(page->getAssetTypeForSection(1), atAudio);
  // An index past the last section gives the undefined type and not an error.
  EXPECT_EQ(page->getAssetTypeForSection(2), atUndefined);
  auto& table = *page->tableView();
  EXPECT_EQ(page->titleForHeaderInSection(table, 0), Foundation::LocalizedString("THEME_HEADER_TITLES"));
  EXPECT_EQ(page->titleForHeaderInSection(table, 1), Foundation::LocalizedString("THEME_HEADER_MUSIC"));
  EXPECT_EQ(page->heightForHeaderInSection(table, 0), 25);
  auto header = page->viewForHeaderInSection(table, 1);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), UI::Rect(0, 0, 600, 25));
  // A theme header holds nothing but its text, without the buttons of the sync warning, and is 25
  // points high where the warning has 30.
  ASSERT_EQ(header->subviews().size(), 1u);
  EXPECT_EQ(header->subviews()[0]->accessibilityValue(), "Section=1");
  auto titleRow = row(*page, 0, 0);
  ASSERT_TRUE(titleRow && titleRow->thumbArray()[0]->asset());
  EXPECT_TRUE(titleRow->thumbArray()[0]->isTheme());
  EXPECT_EQ(titleRow->thumbArray()[0]->asset()->GetTitle(), "Opening.rez");
  EXPECT_EQ(row(*page, 1, 0)->thumbArray()[0]->asset()->GetTitle(), "Tune.m4a");

  // A theme that was never written gives a page without sections, not one with empty sections.
  EXPECT_EQ(thumbnails(atUndefined, nullopt, "Empty", 600)->tableView()->numberOfSections(), 0);
}

// Without a category or group, a page of titles makes a section for each group of the library, in
// the order Basic, Credits.
TEST_F(TabletPages, TitlesAreGroupedByTheirLibraryGroups) {
  addGroup(atTitle, "Library", "Basic", 7);
  addGroup(atTitle, "Library", "Credits", 2);
  auto page = thumbnails(atTitle, nullopt, nullopt, 600);
  auto& table = *page->tableView();
  ASSERT_EQ(page->numberOfSectionsInTableView(table), 2);
  EXPECT_EQ(page->numberOfRowsInSection(table, 0), 2);
  EXPECT_EQ(page->numberOfRowsInSection(table, 1), 1);
  // There is no localized text for this group, so its plain name becomes the header.
  EXPECT_EQ(page->titleForHeaderInSection(table, 1), "Credits") << "a name without text of its own";
  EXPECT_EQ(page->heightForHeaderInSection(table, 1), 25);
  auto credits = row(*page, 1, 0);
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->accessibilityValue(), "Section=1;Index=0;AssetCount=2;");
  EXPECT_EQ(credits->thumbArray()[0]->asset()->GetTitle(), "Credits-0.mov");
}

// The state of the library and of photo access before a page is made, and the header that should
// come of it.
struct WarningCase {
  bool deviceChanged, major;
  AuthorizationStatus access;
  std::string title;  // key, empty: no header
  bool buttons;
};

TEST_F(TabletPages, SyncWarningHeaderOfTheAllAssetsPage) {
  add("a.mov", atVideo);
  // With access, a warning needs both a changed device and a major change; one of the two gives no
  // header. Without access, the text about access takes its place, even when both flags are set,
  // and it has no buttons because a rebuild could not read the photos.
  const WarningCase cases[] = {
      {false, true, AuthorizationStatus::Authorized, "", false},
      {true, false, AuthorizationStatus::Authorized, "", false},
      {true, true, AuthorizationStatus::Authorized, "LIBRARY_IS_OUT_OF_SYNC", true},
      {true, true, AuthorizationStatus::Denied, "LIBRARY_NOACCESS", false},
      {true, false, AuthorizationStatus::NotDetermined, "LIBRARY_NOACCESS", false},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.title + (c.deviceChanged ? " changed" : "") + (c.major ? " major" : ""));
    Photos::PhotoLibrary::SetAuthorizationStatusForTesting(c.access);
    // Both flags are set before the page is made, and every case makes a new page, so no header is
    // carried over from the case before.
    library->deviceChanged = c.deviceChanged;
    library->majorChange = c.major;
    auto page = thumbnails(atVideo, nullopt, nullopt, 600);
    auto& table = *page->tableView();
    const std::string title = c.title.empty() ? "" : Foundation::LocalizedString(c.title);
    EXPECT_EQ(page->titleForHeaderInSection(table, 0), title);
    EXPECT_EQ(page->heightForHeaderInSection(table, 0), title.empty() ? 0 : 30);
    auto header = page->viewForHeaderInSection(table, 0);
    ASSERT_EQ(bool(header), !title.empty());
    // The cases without a warning end here, as there is no header to look into.
    if (!header) continue;
    // The rebuild button counts as present if it is found either by its identifier or by its
    // accessibility label.
    EXPECT_EQ(bool(header->viewWithAccessibilityIdentifier("album-rebuild")) ||
                  !header->findViews([](const UI::UIView& v) { return v.accessibilityLabel() == "album-rebuild"; })
                       .empty(),
              c.buttons);
    EXPECT_EQ(header->subviews().size(), c.buttons ? 3u : 1u);
  }
  // The forced access is shared by the whole process and is taken back here.
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(nullopt);
}

TEST_F(TabletPages, IgnoreRemovesTheWarningAtOnce) {
  add("a.mov", atVideo);
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(AuthorizationStatus::Authorized);
  library->deviceChanged = true;
  library->majorChange = true;
  auto page = thumbnails(atVideo, nullopt, nullopt, 600);
  EXPECT_EQ(page->tableView()->rectForHeaderInSection(0).size.height, 30);
  // This is the header the table has on display, not one made on request, so pressing its button
  // acts as on screen.
  auto header = page->tableView()->headerViewForSection(0);
  ASSERT_TRUE(header);
  auto buttons = header->findViews([](const UI::UIView& v) { return v.accessibilityLabel() == "album-ignore"; });
  ASSERT_EQ(buttons.size(), 1u);
  // The button starts 165 points from the right edge, at 600 - 165 = 435, and its 26 points from y
  // = 3 end at 29, inside the 30-point header.
  EXPECT_EQ(buttons[0]->frame(), UI::Rect(600 - 165, 3, 80, 26));
  // Sending the control event also tests that the button is connected to its action, which a
  // direct call of the handler would not.
  std::dynamic_pointer_cast<UI::UIControl>(buttons[0])->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_EQ(library->calls["ClearDeviceChangeFlags"], 1);
  // The header goes once the pending work has run, both from the table's measurements and from its
  // views.
  harness->runUntilIdle();
  EXPECT_EQ(page->tableView()->rectForHeaderInSection(0).size.height, 0);
  EXPECT_FALSE(page->tableView()->headerViewForSection(0));
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(nullopt);
}

TEST_F(TabletPages, RowIdentifierFollowsOrientationTypeAndCount) {
  auto page = thumbnails(atVideo, nullopt, nullopt, 600);
  const int orientation = int(UI::UIApplication::shared().statusBarOrientation());
  // The orientation is part of the reuse identifier, so rows built for one orientation are not
  // reused in the other. The final 5 matches the thumbnails per row at this width.
  EXPECT_EQ(page->cellID(), "ThumbRow" + std::to_string(orientation) + "15");
  UI::UIScreen::mainScreen().setProfile(ProfileFor(ScreenClass{false, true}));
  harness->runUntilIdle();
  const int turned = int(UI::UIApplication::shared().statusBarOrientation());
  // If the turn left the orientation number as it was, the last check would pass without proving
  // anything.
  ASSERT_NE(turned, orientation);
  page->updateData();
  harness->runUntilIdle();
  EXPECT_EQ(page->cellID(), "ThumbRow" + std::to_string(turned) + "15");
}

// --- Thumbnail views.

struct LabelCase {
  // Names the case in the trace, since several cases differ only in a mark or in the timecode
  // mode.
  const char* name;
  int64_t markIn, markOut;  // ticks of the library's mark timescale
  // The project's timecode mode, which decides how both lengths are written.
  TimelineModel::Timecode mode;
  bool marked;
  int64_t markedTicks;  // at the mark timescale
};

TEST_F(TabletPages, LengthLabelsFollowTheMarks) {
  auto song = add("song.m4a", atAudio, 10);
  // The song's 10 seconds are 6000 ticks. With the mark-in at 0, an out point at 6000 or beyond
  // covers the whole song and counts as unmarked. A mark-in of 1 leaves 6000 - 1 = 5999 ticks and
  // counts as marked. A mark-in of -1 means no marks, whatever the out point is.
  const LabelCase cases[] = {
      {"no mark-in", -1, 1200, TimelineModel::tc30, false, 0},
      {"out at the length, in 0", 0, 6000, TimelineModel::tc30, false, 0},
      {"out beyond the length, in 0", 0, 9000, TimelineModel::tc30, false, 0},
      {"out at the length, in 1", 1, 6000, TimelineModel::tc30, true, 5999},
      {"0 to 1200", 0, 1200, TimelineModel::tc30, true, 1200},
      {"0 to 1200 in a 2997 project", 0, 1200, TimelineModel::tc2997, true, 1200},
      {"0 to 6000 in a 2997 project", 0, 6000, TimelineModel::tc2997, false, 0},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The length is worked out from this object, so the marks need not be written to the library
    // first.
    song->SetMarks(c.markIn, c.markOut, false);
    const Album::AssetLength length = AssetLengthFor(*song, c.mode);
    EXPECT_EQ(length.full, TimelineModel::Time::ToTimecodeString(TimelineModel::Time::FromSeconds(c.mode, 10), c.mode, true));
    EXPECT_EQ(length.isMarked, c.marked);
    // The marked ticks are counted at 600 to the second and have to be converted to the mode's own
    // scale before they are written as a timecode.
    const int32_t scale = TimelineModel::Time::GetTimeScale(c.mode);
    EXPECT_EQ(length.marked, !c.marked ? std::string()
                                       : TimelineModel::Time::ToTimecodeString(
                                             TimelineModel::Time::Rescale(TimelineModel::Time(c.markedTicks, 600), scale),
                                             c.mode, true));
  }
}

TEST_F(TabletPages, ThumbnailShowsLengthRimAndHidesWhatItCannotDraw) {
  auto song = add("song.m4a", atAudio, 10);
  song->SetMarks(0, 1200, false);
  auto video = add("clip.mov", atVideo, 4);
  auto title = add("Title.rez", atTitle, 4);
  // One view shows all the assets in turn, as it would in reused rows, so each setAsset has to
  // replace what the one before it left behind. It was made for videos but must also take songs
  // and titles.
  auto shown = Album::ThumbnailImageView::make(UI::Rect(0, 0, 90, 90), atVideo, false);
  auto& view = *shown;

  view.setAsset(song);
  const std::string full = AssetLengthFor(*song).full;
  // The marked part, 1200 / 600 = 2 seconds, follows the full length on the same line, unlike the
  // two lines of a song list.
  EXPECT_EQ(view.durationLabel()->text(), full + "  [2.00]   ");
  EXPECT_EQ(view.durationLabel()->textColor(), Colour(9));
  EXPECT_FALSE(view.thumbnailView()->isHidden()) << "the type's picture";
  EXPECT_EQ(view.backgroundColor(), Colour(8));

  // The selection is made before setAsset, so that the rim can be checked as soon as the view has
  // its asset.
  globals().setSelectedAsset(video);
  view.setAsset(video);
  EXPECT_EQ(view.durationLabel()->text(), AssetLengthFor(*video).full + "  ");
  EXPECT_EQ(view.durationLabel()->textColor(), Colour(8));
  EXPECT_EQ(view.backgroundColor(), Colour(9)) << "the previewed asset's rim";

  view.setAsset(title);
  EXPECT_TRUE(view.thumbnailView()->isHidden()) << "no icon and no type picture for titles";
  // Icons are read by the process's library; here the asset holds its own.
  const std::vector<uint8_t> icon = IconBytes();
  title->SetIcon(int32_t(icon.size()), icon.data());
  // The same title is set again because it had no icon when the view last took it.
  view.setAsset(title);
  EXPECT_FALSE(view.thumbnailView()->isHidden());
  EXPECT_TRUE(view.durationLabel()->isHidden()) << "titles are named only on theme pages";
  EXPECT_EQ(view.thumbnailView()->contentMode(), UI::ContentMode::ScaleAspectFit);
  // A view made for a theme page shows the title's name where the other view hides its label.
  auto onTheme = Album::ThumbnailImageView::make(UI::Rect(0, 0, 178, 100), atUndefined, true);
  onTheme->setAsset(title);
  EXPECT_FALSE(onTheme->durationLabel()->isHidden());
  EXPECT_EQ(onTheme->durationLabel()->text(), "Title.rez  ");
  EXPECT_EQ(onTheme->thumbnailView()->contentMode(), UI::ContentMode::ScaleAspectFit);

  static const uint8_t garbage[] = {0xff, 0xd8, 0x00, 0x01, 0x02, 0x03};
  // Bytes that cannot be decoded hide the picture alone; the view itself stays visible and keeps
  // its place in the row.
  video->SetIcon(sizeof garbage, garbage);
  view.setAsset(video);
  EXPECT_FALSE(view.isHidden());
  EXPECT_TRUE(view.thumbnailView()->isHidden()) << "an icon that does not decode";

  // No asset at all hides the whole view, which is how the empty places at the end of a row come
  // about.
  view.setAsset(nullptr);
  EXPECT_TRUE(view.isHidden());
  globals().clearSelectedAsset();
}

TEST_F(TabletPages, PhotosTakeTheDefaultDurationInMemoryOnly) {
  // The photo is stored with a length of 0, which is what makes the view fill in the default from
  // the settings.
  auto photo = add("still.jpg", atPhoto, 0);
  globals().setSetting("defaultPhotoDuration", Foundation::UserDefaults::Value(6.0));
  auto view = Album::ThumbnailImageView::make(UI::Rect(0, 0, 90, 90), atVideo, false);
  view->setAsset(photo);
  // The view takes over the type of the asset it shows, although it was made for videos.
  EXPECT_EQ(view->assetType(), atPhoto);
  EXPECT_EQ(photo->GetDuration(), 6.0);
  // The asset is read afresh and still has 0 seconds, so the default went into the shown object
  // and not into the database. Naming the base class in the call passes over any override.
  EXPECT_EQ(library->AssetLibrary::GetAssetForURL(photo->GetURL())->GetDuration(), 0.0);
}

class Gestures : public TabletPages {
 public:
  // Places a thumbnail at (20, 30) in the editor's view, where flying copies are added. The
  // recorded calls are emptied last, so a test sees just those of its own gesture; calling this
  // again in a test drops what was recorded before.
  std::shared_ptr<Album::ThumbnailImageView> shownThumbnail(const AssetPtr& asset) {
    auto view = Album::ThumbnailImageView::make(UI::Rect(20, 30, 90, 90), atVideo, false);
    editor->view()->addSubview(view);
    view->setAsset(asset);
    view->layoutIfNeeded();
    editor->calls.clear();
    return view;
  }
  // Passed to the tap handlers without a touch point: the thumbnail that is called already stands
  // for its asset.
  UI::UITapGestureRecognizer tap;
};

TEST_F(Gestures, TapPreviewsTheAsset) {
  auto video = add("clip.mov", atVideo, 4);
  auto view = shownThumbnail(video);
  view->handleSingleTap(tap);
  // Compared by pointer: the preview takes the very object the view was given.
  EXPECT_EQ(globals().selectedAsset(), video);
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "switchToSourcePlayer", "closeAlbum:YES"}));
  // An empty thumbnail still dismisses text editing, but it neither switches the player nor closes
  // the album.
  auto empty = shownThumbnail(nullptr);
  empty->handleSingleTap(tap);
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES"}));
  globals().clearSelectedAsset();
}

TEST_F(Gestures, DoubleTapFliesACopyThenInsertsAtThePlayhead) {
  auto video = add("clip.mov", atVideo, 4);
  auto view = shownThumbnail(video);
  // The copy starts 2 points inside the thumbnail, at (22, 32) with a size of 86. The first phase
  // covers three quarters of the way from x = 22 to 100, so x becomes 22 + 78 * 0.75 = 80.5, with
  // height and size unchanged.
  view->handleDoubleTap(tap);
  auto copy = editor->view()->viewWithAccessibilityIdentifier("album-fly-in");
  ASSERT_TRUE(copy);
  // Phase 1 towards the story area's middle plus one storyboard item (story frame empty here).
  EXPECT_EQ(copy->frame(), UI::Rect(22 + (100 - 22) * 0.75, 32, 86, 86));
  // The copy belongs to the editor's view and not to the thumbnail, so it can travel beyond the
  // row.
  EXPECT_EQ(copy->superview().get(), editor->view().get());
  harness->advance(0.15);
  // After 0.15 seconds the copy is still flying and nothing is inserted. By 0.45 seconds it has
  // been removed and the insertion has followed.
  EXPECT_TRUE(editor->view()->viewWithAccessibilityIdentifier("album-fly-in"));
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES"}));
  harness->advance(0.3);
  EXPECT_FALSE(editor->view()->viewWithAccessibilityIdentifier("album-fly-in"));
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "insertAssetAtPlayhead"}));
}

TEST_F(Gestures, LongPressDragsAClipAndMarksTheAssetInUseAfterTheDrop) {
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Holiday", TimelineModel::Timecode(3));
  ASSERT_TRUE(timeline);
  // The in-use mark needs a project to look in, so the timeline is set before the thumbnail takes
  // its asset.
  globals().setTimeline(timeline);
  auto video = add("clip.mov", atVideo, 4);
  auto view = shownThumbnail(video);
  // The mark is brought up to date by pending work, so it is read after that has run, both here
  // and after the drop.
  harness->runUntilIdle();
  EXPECT_TRUE(view->inUseImageView()->isHidden());

  auto made = std::make_shared<StoryTest::PressProbe>(UI::Point{10, 10}, view.get());
  auto& press = *made;
  press.moveTo(UI::UIGestureRecognizerState::Began);
  view->handleLongPress(press);
  ASSERT_TRUE(view->dragClip());
  // Playback is paused before the clip is handed to the editor.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "pausePlayback", "dragClip"}));
  EXPECT_EQ(globals().updateTypeOnDrop, 15);
  EXPECT_EQ(globals().dragSource, 0);

  // A second press while the drag runs starts nothing.
  auto other = shownThumbnail(video);
  // The flag is raised by hand to stand for a running drag, and lowered again so that the first
  // thumbnail can finish its own.
  globals().isDragging = true;
  other->handleLongPress(press);
  EXPECT_FALSE(other->dragClip());
  globals().isDragging = false;

  // The drop puts the clip into the project.
  auto track = timeline->GetTrack(0);
  ASSERT_TRUE(track);
  // The test does the editor's part and inserts the clip itself. This has to come before the press
  // ends, because the thumbnail gives up its clip then.
  ASSERT_TRUE(track->InsertClip(view->dragClip(), nullptr));
  // Tells the end of the press that the drop was an insertion.
  globals().updateTypeOnDrop = Shell::KivUpdateTypeInsert;
  press.moveTo(UI::UIGestureRecognizerState::Ended);
  view->handleLongPress(press);
  EXPECT_FALSE(view->dragClip());
  EXPECT_EQ(editor->calls.back(), "dragClip");
  EXPECT_TRUE(timeline->CanUndo()) << "the drop is one undo step";
  harness->runUntilIdle();
  EXPECT_FALSE(view->inUseImageView()->isHidden());
  // The globals let go of the timeline, so the project does not stay set after the test.
  globals().setTimeline(nullptr);
}

}  // namespace
}  // namespace AlbumTest

namespace AlbumTest {
namespace {

TEST_F(TabletPages, TheAlbumMakesTheRealPages) {
  // An empty factory takes away the fake pages, so the album builds its own. It has to be set
  // before the album is shown, since showing it already makes the first page.
  Album::SetAlbumPageFactory({});
  showAlbum(UI::Rect(0, 0, 1024, 420));
  EXPECT_TRUE(std::dynamic_pointer_cast<Album::ThumbnailAlbumController>(album->currentPageController()));
  // Tab 2 with category 0 leads to the song list, a text page, whereas the album opened on a
  // thumbnail page.
  album->changeAlbumTabIndex(2, 0, std::nullopt);
  settle();
  auto songs = std::dynamic_pointer_cast<Album::TextAlbumController>(album->currentPageController());
  ASSERT_TRUE(songs);
  EXPECT_EQ(songs->albumPageType(), Album::apSongs);
}

}  // namespace
}  // namespace AlbumTest
