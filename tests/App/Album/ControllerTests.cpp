// The album controller with recording pages and a recording editor on a seeded library; the
// one-second poll runs on the harness's virtual clock.
#include <gtest/gtest.h>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/ScreenPresenters.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/App/Album/AlbumFixture.h"

namespace AlbumTest {
namespace {

using Album::AlbumPageSpec;
using Album::AlbumPosition;
using std::nullopt;

// Wider than it is high, as suits the landscape album of TabletAlbum. The Requests rows that are
// not phones use an upright frame of their own.
const UI::Rect kTabletFrame(0, 0, 1024, 420);
const UI::Rect kPhoneFrame(0, 0, 320, 400);

using TabletAlbum = AlbumOn<false, false>;

using PhoneAlbum = AlbumOn<true, true>;

// Counts the timeline updates of each type the poll posts.
class UpdateObserver : public Shell::KivObserverProtocol {
 public:
  // The callback gets no update type, so it has to be read from the shared globals while the
  // notification is being delivered. Types are kept in order of arrival, so comparing the whole
  // vector checks how many updates came as well as which.
  void observeUpdateTimeline(const void* sender) override {
    types.push_back(Shell::KivGlobals::sharedGlobals().updateType());
  }
  std::vector<int> types;
};

// Category 0 has no segment of its own. The video tab has three categories, which leaves two
// segments, and at category 0 the selected index is -1 for none.
TEST_F(TabletAlbum, FirstPageIsAllVideosFadedIn) {
  showAlbum(kTabletFrame);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, AlbumPageSpec::Kind::Thumbnails);
  EXPECT_EQ(made[0].assetType, LibraryModel::atVideo);
  EXPECT_EQ(album->position(), (AlbumPosition{0, 0, nullopt}));
  ASSERT_TRUE(page());
  EXPECT_EQ(page()->view()->alpha(), 1);
  EXPECT_EQ(page()->view()->frame(), album->pageParent()->bounds());
  EXPECT_TRUE(album->tabButtons()[0]->isSelected());
  EXPECT_FALSE(album->tabButtons()[1]->isSelected());
  EXPECT_EQ(album->categorySegmentControl()->numberOfSegments(), 2u);
  EXPECT_EQ(album->categorySegmentControl()->selectedSegmentIndex(), -1);
  EXPECT_EQ(album->breadcrumbs()->displayString(), Foundation::LocalizedString("ALL_VIDEOS"));
  EXPECT_FALSE(album->importButton()->isHidden());
  EXPECT_FALSE(album->recButton()) << "no camera, no camera button";
  // The other tests rely on this interval: each advance(1.0) stands for exactly one poll.
  EXPECT_TRUE(album->timer() && album->timer()->Repeats());
  EXPECT_EQ(album->timer()->Interval(), 1.0);
}

// A phone starts inside a group, at category 2 of the video tab, and not at category 0 as a tablet
// does. The group's name comes from the user defaults, and the assert keeps an empty name from
// matching an empty group by accident.
TEST_F(PhoneAlbum, FirstPageIsTheCameraRollOfTheVideoAlbums) {
  showAlbum(kPhoneFrame);
  const std::string roll = Foundation::UserDefaults::Standard().GetString("cameraRollName");
  ASSERT_FALSE(roll.empty());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, AlbumPageSpec::Kind::Thumbnails);
  EXPECT_EQ(made[0].category, "Album");
  EXPECT_EQ(made[0].group, roll);
  EXPECT_EQ(album->position(), (AlbumPosition{0, 2, roll}));
  EXPECT_TRUE(album->categoryBar()->isHidden());
  EXPECT_TRUE(album->importButton()->isHidden());
}

// Three polls in a row. The first finds a change and reloads the page, but posts nothing because
// no media is missing. The second finds a change with a missing clip, so it reloads and posts one
// refresh. The third finds the change flag already consumed and leaves the count at 2.
TEST_F(TabletAlbum, LibraryChangeReloadsAndPostsARefreshOnlyWithMissingMedia) {
  showAlbum(kTabletFrame);
  auto observer = std::make_shared<UpdateObserver>();
  globals().addObserver(observer, Shell::KivObserveUpdateTimeline);
  // A library that is still enumerating would make the poll show the busy indicator instead of
  // reloading the page.
  library->enumerating = false;
  auto timeline = TimelineModel::GetTimelineManager()->CreateTimeline("Holiday", TimelineModel::Timecode(3));
  ASSERT_TRUE(timeline);
  // The album is not handed this timeline directly. The globals are the one place where the test
  // makes it known, so this must come before the polls.
  globals().setTimeline(timeline);

  library->changed = true;
  harness->advance(1.0);
  EXPECT_EQ(page()->updates, 1);
  EXPECT_TRUE(observer->types.empty()) << "no missing media: no refresh";

  auto asset = addAsset("file:///nowhere/gone.mov", LibraryModel::atVideo, "gone");
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ASSERT_TRUE(asset && track);
  auto clip = track->CreateClip(asset);
  ASSERT_TRUE(clip && track->InsertClip(clip, nullptr));
  // The flag is set by hand, so the outcome does not depend on whether the file is looked for on
  // disk. The assert that follows makes sure the timeline counts the clip before the poll is
  // judged by it.
  clip->GetMedia(0)->SetMissing(true);
  ASSERT_NE(timeline->GetMissingMediaCount(), 0);
  // Drops whatever was recorded while the clip was being inserted, so that the comparison below
  // sees the poll's own update and nothing else.
  observer->types.clear();
  library->changed = true;
  harness->advance(1.0);
  EXPECT_EQ(page()->updates, 2);
  EXPECT_EQ(observer->types, std::vector<int>{Shell::KivUpdateTypeRefresh});

  harness->advance(1.0);
  EXPECT_EQ(page()->updates, 2) << "no change, no reload";
  globals().removeObserver(observer.get());
  globals().setTimeline(nullptr);
}

// The busy state begins with the first poll that sees the library enumerating and lasts until a
// poll sees it finished. Polls in between do not reload the page. The finishing poll stops the
// indicator, gives touches back, reloads once and raises the warning.
TEST_F(TabletAlbum, BusyIndicatorWhileEnumeratingThenBadMediaWarned) {
  showAlbum(kTabletFrame);
  library->enumerating = true;
  harness->advance(1.0);
  EXPECT_TRUE(album->isUpdating());
  EXPECT_TRUE(album->activityIndicator()->isAnimating());
  EXPECT_FALSE(album->view()->isUserInteractionEnabled());
  EXPECT_EQ(album->activityIndicator()->frame(), album->pageBackground()->frame());
  harness->advance(1.0);
  EXPECT_EQ(page()->updates, 0);

  // The count is set before the enumeration ends, because the finishing poll is the one that
  // warns. Two bad files still give a single alert, as the one-element vector below shows.
  PI_Library_BadMediaCount = 2;
  library->enumerating = false;
  harness->advance(1.0);
  EXPECT_FALSE(album->isUpdating());
  EXPECT_FALSE(album->activityIndicator()->isAnimating());
  EXPECT_TRUE(album->view()->isUserInteractionEnabled());
  EXPECT_EQ(page()->updates, 1);
  EXPECT_EQ(dismissAlerts(), std::vector<std::string>{Foundation::LocalizedString("ERROR")});
}

// What two polls do after a device change. With rebuilds set, the first poll must start an
// enumeration and show the album as updating. Without it, the page is simply reloaded.
struct DeviceChangeRow {
  const char* name;
  bool major;
  int reloadsAfterTwoPolls;
  bool rebuilds;
};

class DeviceChange : public TabletAlbum, public ::testing::WithParamInterface<DeviceChangeRow> {};

// The state is checked after the first poll and the reload count after the second. For the major
// row the album is not updating, no enumeration has begun and the count ends at 1. For the minor
// row BeginEnumeration is called once, the indicator runs, and the count is still 0 because that
// run has not ended.
TEST_P(DeviceChange, MajorReloadsMinorRebuildsSilently) {
  const DeviceChangeRow& row = GetParam();
  showAlbum(kTabletFrame);
  library->enumerating = false;
  library->deviceChanged = true;
  library->majorChange = row.major;
  harness->advance(1.0);
  EXPECT_EQ(album->isUpdating(), row.rebuilds);
  EXPECT_EQ(album->activityIndicator()->isAnimating(), row.rebuilds);
  // Indexing the call map gives 0 for a name that was not recorded, so the major row can compare
  // with 0 without looking the name up first.
  EXPECT_EQ(library->calls["BeginEnumeration"], row.rebuilds ? 1 : 0);
  EXPECT_FALSE(globals().hasStartedRebuild) << "no progress screen";
  // The test lowers the flag itself, so the second poll sees no new device change. It shows
  // whether the first one leads to a further reload.
  library->deviceChanged = false;
  harness->advance(1.0);
  EXPECT_EQ(page()->updates, row.reloadsAfterTwoPolls);
}

const DeviceChangeRow kDeviceRows[] = {
    // The major change is reloaded once, not every second.
    {"major", true, 1, false},
    // The silent run is under way until the library stops enumerating; then one reload.
    {"minor", false, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Album, DeviceChange, ::testing::ValuesIn(kDeviceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The added URL stays in the globals as a pending request until a poll finds the library idle.
// That poll clears it, selects the asset, tells the editor and opens the asset's album. Here the
// photo in "Trip" leads to tab 1, category 2, group "Trip".
TEST_F(TabletAlbum, AddedURLWaitsOutTheEnumerationThenIsSelectedAndOpenedInItsAlbum) {
  showAlbum(kTabletFrame);
  auto asset = addAsset("photoid:///trip-1", LibraryModel::atPhoto, "trip-1", {{"Album", "Trip"}});
  ASSERT_TRUE(asset);
  library->enumerating = true;
  globals().addedAsset = "photoid:///trip-1";
  harness->advance(1.0);
  harness->advance(1.0);
  EXPECT_EQ(globals().addedAsset, "photoid:///trip-1") << "waits while the library enumerates";
  EXPECT_FALSE(globals().selectedAsset());

  library->enumerating = false;
  harness->advance(1.0);
  // The page change is animated, and page() gives the new page only once it has ended, so the
  // position and scroll checks have to wait for this.
  settle();
  EXPECT_EQ(globals().addedAsset, "");
  ASSERT_TRUE(globals().selectedAsset());
  EXPECT_EQ(globals().selectedAsset()->GetURL(), "photoid:///trip-1");
  // The editor is asked to close the album on a tablet too. Whether the panel really closes is a
  // separate matter, seen in albumClosed below.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"switchToSourcePlayer", "closeAlbum:YES"}));
  EXPECT_FALSE(globals().albumClosed) << "only a phone in portrait closes the panel";
  EXPECT_EQ(album->position(), (AlbumPosition{1, 2, "Trip"}));
  ASSERT_TRUE(page());
  EXPECT_EQ(page()->scrolledToBottom, 1);
  // The request to scroll to the bottom serves one page change. If it stayed set, later pages
  // would jump to their end as well.
  EXPECT_FALSE(album->scrollToBottomOnChange());
  // Segments start at category 1, so category 2 is segment 1.
  EXPECT_EQ(album->categorySegmentControl()->selectedSegmentIndex(), 1);
}

TEST_F(TabletAlbum, JumpIgnoresTheTabsMemory) {
  showAlbum(kTabletFrame);
  album->changeAlbumTabIndex(2, 1, "Nina");
  settle();
  // Leaving the audio tab is what makes its memory matter. From another tab, a plain request for
  // tab 2 would reopen (1, "Nina") whatever category it asked for.
  album->changeAlbumTabIndex(0, 0, nullopt);
  settle();
  // The audio tab remembers (1, "Nina"); a new song of a playlist still opens there.
  auto song = addAsset("file:///music/song.m4a", LibraryModel::atAudio, "song", {{"Playlist", "Road"}});
  album->changeAlbumForAsset(song);
  settle();
  EXPECT_EQ(album->position(), (AlbumPosition{2, 3, "Road"}));
  EXPECT_EQ(page()->scrolledToBottom, 1);
}

TEST_F(PhoneAlbum, NewestAssetOfTheLibraryClosesThePanelInPortrait) {
  showAlbum(kPhoneFrame);
  addAsset("file:///v/old.mov", LibraryModel::atVideo, "old", {{"Album", "Old"}}, 100);
  addAsset("file:///v/new.mov", LibraryModel::atVideo, "new", {{"Album", "New"}}, 200);
  library->enumerating = false;
  globals().addedAsset = "last-asset://latest";
  harness->advance(1.0);
  settle();
  ASSERT_TRUE(globals().selectedAsset());
  EXPECT_EQ(globals().selectedAsset()->GetURL(), "file:///v/new.mov");
  EXPECT_TRUE(globals().albumClosed);
  EXPECT_EQ(album->position(), (AlbumPosition{0, 2, "New"}));
}

// A URL without an asset is cleared all the same, so that later polls do not look for it again.
// Nothing is selected, the editor is not called and no second page is made.
TEST_F(TabletAlbum, UnknownAddedURLIsDropped) {
  showAlbum(kTabletFrame);
  library->enumerating = false;
  globals().addedAsset = "photoid:///nobody";
  harness->advance(1.0);
  settle();
  EXPECT_EQ(globals().addedAsset, "");
  EXPECT_FALSE(globals().selectedAsset());
  EXPECT_TRUE(editor->calls.empty());
  EXPECT_EQ(made.size(), 1u);
  EXPECT_EQ(album->position(), (AlbumPosition{0, 0, nullopt}));
}

// The poll runs every second, so an idle one must stay cheap: it asks three flags and reads no
// assets or groups. Advancing by 3.0 gives three polls, hence a count of 3 for each flag.
TEST_F(TabletAlbum, QuietPollReadsFlagsOnly) {
  showAlbum(kTabletFrame);
  library->enumerating = false;
  library->calls.clear();
  harness->advance(3.0);
  EXPECT_EQ(library->reads(), 0);
  EXPECT_EQ(library->calls["flag:IsEnumerating"], 3);
  EXPECT_EQ(library->calls["flag:CheckAndClearChanged"], 3);
  EXPECT_EQ(library->calls["flag:IsDeviceChanged"], 3);
  EXPECT_EQ(page()->updates, 0);
  album->viewWillDisappear(false);
  // The counts of 3 are still in the map, so without this the check for an empty map would fail
  // even though the polling had stopped.
  library->calls.clear();
  harness->advance(2.0);
  EXPECT_TRUE(library->calls.empty()) << "no poll while the album is away";
}

// Changes of category or group within a tab slide, and a change of tab fades. Either way the old
// page must leave both the controller and the view hierarchy, so that a single subview remains.
// The scroll offset of a page is stored under its position when it is left and given back when it
// returns.
TEST_F(TabletAlbum, SlidesAndFadesEndOnTheRightPageWithScrollMemory) {
  showAlbum(kTabletFrame);
  auto first = page();
  album->changeAlbumTabIndex(0, 2, nullopt);
  settle();
  auto albums = page();
  ASSERT_NE(albums, first);
  EXPECT_EQ(first->parentViewController(), nullptr);
  EXPECT_EQ(first->view()->superview(), nullptr);
  EXPECT_EQ(album->pageParent()->subviews().size(), 1u);
  EXPECT_EQ(albums->view()->frame(), album->pageParent()->bounds());
  EXPECT_EQ(album->categorySegmentControl()->selectedSegmentIndex(), 1);

  albums->top = 120.5;
  album->changeAlbumTabIndex(0, 2, "Trip");
  // Mid-slide the new page comes in from the right and the old one leaves to the left.
  EXPECT_EQ(page(), albums);
  settle();
  // The key is tab, category and group joined by hyphens, with "(null)" for no group, as PageKey
  // builds it. The offset is stored as a float, and 120.5 has an exact binary form, so both
  // comparisons can ask for equality.
  EXPECT_EQ(album->lastPositions().at("0-2-(null)"), 120.5f);
  EXPECT_EQ(album->position(), (AlbumPosition{0, 2, "Trip"}));
  album->backOneLevel();
  settle();
  EXPECT_EQ(page()->top, 120.5) << "the list of albums scrolls back to where it was";
  EXPECT_TRUE(album->lastPositions().count("0-2-Trip"));

  album->changeAlbumTabIndex(1, 0, nullopt);
  settle();
  EXPECT_EQ(page()->view()->alpha(), 1);
  EXPECT_TRUE(album->tabButtons()[1]->isSelected());
  EXPECT_FALSE(album->tabButtons()[0]->isSelected());
  // The photo tab has four categories, so it shows three segments. The title at index 2 therefore
  // belongs to category 3.
  EXPECT_EQ(album->categorySegmentControl()->numberOfSegments(), 3u);
  EXPECT_EQ(album->categorySegmentControl()->titleForSegmentAtIndex(2), Foundation::LocalizedString("PHOTO_FACES_ALBUM"));
  EXPECT_EQ(album->categorySegmentControl()->selectedSegmentIndex(), -1);
}

// The start page is the camera roll, so the test first moves to category 0, from where one step
// back reaches the list at category -1. The offset of 50 would appear under "0-0-(null)" if this
// step stored it as other page changes do. The list is the top level of a phone's tab, so the back
// button is disabled there.
TEST_F(PhoneAlbum, CategoryListKeepsNoScrollPosition) {
  showAlbum(kPhoneFrame);
  album->changeAlbumTabIndex(0, 0, nullopt);
  settle();
  page()->top = 50;
  album->backOneLevel();
  settle();
  EXPECT_EQ(album->position(), (AlbumPosition{0, -1, nullopt}));
  EXPECT_EQ(made.back().kind, AlbumPageSpec::Kind::NameList);
  EXPECT_FALSE(album->lastPositions().count("0-0-(null)"));
  EXPECT_FALSE(album->breadcrumbs()->button()->isEnabled());
}

// --- The controls' requests.

enum class Control { Tab, Segment, Swipe, Breadcrumb };

// A position with its group as a C string, null for none.
struct Pos {
  int t, c;
  const char* g = nullptr;
  // Null and "" stay apart: null gives no group, while "" gives a group whose name is empty.
  AlbumPosition get() const { return AlbumPosition{t, c, g ? std::optional<std::string>(g) : nullopt}; }
};

// One use of a control. The album is brought to start, closed is written to the globals, and the
// control is then worked. The index is read for Tab and Segment and ignored for the other two. The
// editor calls must match exactly and in order, and newPage says whether any page was made.
struct RequestRow {
  const char* name;
  bool phone;
  Pos start;
  bool closed;
  Control control;
  int index;
  Pos expected;
  std::vector<std::string> calls;
  bool newPage;
};

class Requests : public AlbumFixture, public ::testing::WithParamInterface<RequestRow> {
 public:
  // GoogleTest sets the parameter before it constructs the fixture, so the row can already choose
  // the screen class here. The second flag is true for all rows.
  Requests() : AlbumFixture(ScreenClass{GetParam().phone, true}) {}
};

TEST_P(Requests, EndWhereTheyShould) {
  const RequestRow& row = GetParam();
  showAlbum(row.phone ? kPhoneFrame : UI::Rect(0, 0, 768, 600));
  const AlbumPosition start = row.start.get();
  // On a phone the album opens at the camera roll and on a tablet at category 0, so each row first
  // goes to its own start. The assert stops the row if that failed, since the control would then
  // be tested from the wrong place.
  album->changeAlbumTabIndex(start.tab, start.category, start.group);
  settle();
  ASSERT_EQ(album->position(), start);
  // The flag is written straight into the globals, which does not update the album. The buttons
  // and the layout are refreshed by hand before any tap point is worked out from them.
  globals().albumClosed = row.closed;
  album->updateTabButtons();
  album->view()->layoutIfNeeded();
  harness->runUntilIdle();
  // Taken after the setup, so that the pages made on the way to the start do not count as the
  // control's work.
  const size_t pages = made.size();
  editor->calls.clear();

  switch (row.control) {
    case Control::Tab:
      harness->tap(harness->centerOf(*album->tabButtons()[size_t(row.index)]));
      break;
    case Control::Segment:
      // The index is set from code, so the test sends the value-changed event itself, as a touch
      // on the control would.
      album->categorySegmentControl()->setSelectedSegmentIndex(row.index);
      album->categorySegmentControl()->sendActionsForControlEvents(UI::UIControlEventValueChanged);
      break;
    case Control::Swipe: {
      const UI::Point centre = harness->centerOf(*album->pageBackground());
      // Moves 120 points to the right at constant height, which the album takes as a request to go
      // back.
      harness->drag(centre, UI::Point{centre.x + 120, centre.y}, 6, 0.15);
      break;
    }
    case Control::Breadcrumb:
      // The tap is sent whether or not the button is enabled. The row without a way back relies on
      // this and expects nothing to happen.
      harness->tap(harness->centerOf(*album->breadcrumbs()->button()));
      break;
  }
  settle();
  EXPECT_EQ(album->position(), row.expected.get());
  EXPECT_EQ(editor->calls, row.calls);
  EXPECT_EQ(made.size() > pages, row.newPage);
}

// Must stand before kRequestRows, whose rows copy it at start-up. Objects in one source file are
// built in the order of their definitions.
const std::vector<std::string> kNoCalls;

// A tab tap depends on the screen and the panel. With the panel open, the current tab returns to
// category 0 on a tablet and closes the panel on a phone. With it closed, the tap opens the panel,
// and changes page only for another tab. On a phone another tab shows its category list at -1,
// unless it has a single category, as tab 4 does, which opens at 0.
const RequestRow kRequestRows[] = {
    {"tablet_tab_switches_to_its_category_0", false, {0, 2, "Trip"}, false, Control::Tab, 1, {1, 0, nullptr}, kNoCalls, true},
    {"tablet_current_tab_goes_to_category_0", false, {0, 2, "Trip"}, false, Control::Tab, 0, {0, 0}, kNoCalls, true},
    {"closed_panel_opens_and_switches", false, {0, 0, nullptr}, true, Control::Tab, 2, {2, 0, nullptr}, {"openAlbum"}, true},
    {"closed_panel_current_tab_only_opens", false, {0, 0, nullptr}, true, Control::Tab, 0, {0, 0, nullptr}, {"openAlbum"}, false},
    {"phone_current_tab_closes_the_panel", true, {1, 0, nullptr}, false, Control::Tab, 1, {1, 0, nullptr}, {"closeAlbum:NO"}, false},
    {"phone_other_tab_shows_its_category_list", true, {0, 2, "Trip"}, false, Control::Tab, 2, {2, -1, nullptr}, kNoCalls, true},
    {"phone_one_category_tab_shows_its_page", true, {0, 0, nullptr}, false, Control::Tab, 4, {4, 0, nullptr}, kNoCalls, true},
    {"segment_0_is_category_1", false, {1, 0, nullptr}, false, Control::Segment, 0, {1, 1, nullptr}, kNoCalls, true},
    {"segment_2_is_category_3", false, {1, 1, nullptr}, false, Control::Segment, 2, {1, 3, nullptr}, kNoCalls, true},
    {"swipe_right_goes_back", false, {0, 2, "Trip"}, false, Control::Swipe, 0, {0, 2, nullptr}, kNoCalls, true},
    {"breadcrumb_goes_back", false, {1, 3, nullptr}, false, Control::Breadcrumb, 0, {1, 0, nullptr}, kNoCalls, true},
    {"breadcrumb_without_back_does_nothing", false, {1, 0, nullptr}, false, Control::Breadcrumb, 0, {1, 0, nullptr}, kNoCalls, false},
    {"phone_breadcrumb_to_the_category_list", true, {0, 1, nullptr}, false, Control::Breadcrumb, 0, {0, -1, nullptr}, kNoCalls, true},
};

INSTANTIATE_TEST_SUITE_P(Album, Requests, ::testing::ValuesIn(kRequestRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabletAlbum, ImportEndsEditingPausesAndOpensTheChooserForMedia) {
  // Keeps the delegate weak, as it was passed, so that a record does not keep the album alive.
  struct Presented {
    UI::Rect rect;
    std::shared_ptr<UI::UIView> view;
    int process = 0;
    std::weak_ptr<Editor::ExportImportDelegate> delegate;
  };
  std::vector<Presented> presented;
  // Installed before the tap, so that the request for a chooser is recorded here.
  Shell::SetExportChooserPresenter([&presented](UI::Rect rect, const std::shared_ptr<UI::UIView>& view, int process,
                                                std::weak_ptr<Editor::ExportImportDelegate> delegate) {
    presented.push_back({rect, view, process, delegate});
  });
  showAlbum(kTabletFrame);
  ASSERT_TRUE(harness->tapAccessibilityLabel("#edit-import"));
  // The order counts: text editing is ended before playback is paused.
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"dismissTextEditing:YES", "pausePlayback"}));
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].process, 5);
  EXPECT_EQ(presented[0].rect, album->importButton()->frame());
  EXPECT_EQ(presented[0].view, album->topBar());
  auto delegate = presented[0].delegate.lock();
  // The cast gives the album's delegate base, so that two pointers of the same type are compared.
  // Equality means the album itself receives the outcome of the import.
  EXPECT_EQ(delegate.get(), static_cast<Editor::ExportImportDelegate*>(album.get()));

  // The end of the import warns about files that did not come in.
  PI_Library_BadMediaCount = 1;
  // The error is null, so the alert must come from the files that failed and not from a failed
  // import. Cancelling afterwards raises none.
  delegate->exportImportCompleteWithError(nullptr, std::vector<std::string>{"a.mov"});
  EXPECT_EQ(dismissAlerts(), std::vector<std::string>{Foundation::LocalizedString("ERROR")});
  delegate->exportImportCancelled();
  EXPECT_TRUE(dismissAlerts().empty());
}

TEST_F(TabletAlbum, ProjectsButtonGoesBackToTheProjects) {
  showAlbum(kTabletFrame);
  ASSERT_TRUE(harness->tapAccessibilityLabel("#edit-projects"));
  EXPECT_EQ(editor->calls, std::vector<std::string>{"backToProjects"});
}

}  // namespace
}  // namespace AlbumTest
