// The storyboard row on real projects: its rectangles and tiles, reuse by clip id and the tile
// cache, visibility look-ups, auto-scroll, hover shifts, position look-ups, insertion, its
// observers, the playback fades and a replace menu closed without a choice.
#include <gtest/gtest.h>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/App/Story/GestureProbe.h"
#include "tests/App/Story/StoryAreaFixture.h"
#include "tests/App/Support/ScriptedLibraryAccess.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using Story::ClipPosition;
using TimelineModel::Time;
using UI::Rect;

// Drives the storyboard controller directly: a test puts clips on the primary track, builds the
// view, posts an update that makes the row lay itself out, and reads rectangles, tiles and scroll
// offset back. The post matters, since it is how the row learns of a changed track, and its sender
// decides whether the board reacts. Animations, the scroll timer and highlights run on the harness
// clock, so results are read after advancing it. Expected numbers follow from 84-point phone tiles
// with 4 points before each.
class Storyboard : public StoryArea {
 public:
  // A phone in portrait: 84-point tiles.
  void phone() { build(true, true, 400, 300); }
  // Keeps the order of the board's own list, so a caller can check that the list is sorted by
  // index.
  std::vector<int> placedIndexes() const {
    std::vector<int> list;
    for (const auto& tile : board().visibleClipViews()) list.push_back(tile->index());
    return list;
  }
  // Negative values are valid: the row's resting position at the start is minus the left inset.
  void scrollTo(double x) { board().scrollView()->setContentOffset(UI::Point(x, 0), false); }
};

// Each tile starts 4 points after the previous one ends: 4 + 84 + 4 = 92, then 92 + 63 + 4 = 159,
// then 159 + 84 + 4 = 247. Origins are floored to whole points after centring, so the 63-point
// transition is set 31.5 above the middle and then rounded down.
TEST_F(Storyboard, RowRectanglesWithATransitionOnAPhone) {
  const auto clips = photos(3);
  transitionBefore(clips[1]);
  phone();
  post(nullptr, Shell::KivUpdateTypeInsert);
  const auto& rects = board().clipRects();
  ASSERT_EQ(rects.size(), 4u);
  const double midY = board().scrollView()->bounds().MidY();
  struct Case {
    size_t index;
    Rect rect;
  };
  const Case cases[] = {
      {0, Rect(4, std::floor(midY - 42), 84, 84)},
      {1, Rect(92, std::floor(midY - 31.5), 63, 63)},  // floor(84 * 0.75), centred
      {2, Rect(159, std::floor(midY - 42), 84, 84)},   // 67 points after the transition's left edge
      {3, Rect(247, std::floor(midY - 42), 84, 84)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(rects[c.index], c.rect);
  }
  // This comes to 335, the last tile's right edge at 331 plus 4, which is also where a further
  // tile would start.
  EXPECT_EQ(board().scrollView()->contentSize().width, 4 + 3 * 88 + 67);
}

TEST_F(Storyboard, AnEmptyTrackHasNoTilesAndTheEndsGiveNothing) {
  phone();
  EXPECT_TRUE(board().clipRects().empty());
  EXPECT_TRUE(board().visibleClipViews().empty());
  // Just the margin before the first tile.
  EXPECT_EQ(board().scrollView()->contentSize().width, 4);
  scrollTo(200);
  EXPECT_TRUE(board().visibleClipViews().empty()) << "scrolling places nothing";

  photos(3);
  post(nullptr, Shell::KivUpdateTypeInsert);
  const UI::Point before = board().scrollView()->contentOffset();
  // The nearest indexes outside 0 to 2. Both look-ups must accept them, giving an empty rectangle
  // and no scrolling.
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(board().getClipRect(index), Rect());
    board().makeClipVisible(index);
    // Gives a scroll animation time to finish; an unchanged offset read at once would prove
    // little.
    harness->advance(1);
    EXPECT_EQ(board().scrollView()->contentOffset(), before);
  }
  board().makeClipVisible(2);
  harness->advance(1);
  // Tile 2 starts at 4 + 2 * 88 = 180. Taking off the left inset puts its left edge at the inset,
  // not at the edge of the screen.
  EXPECT_EQ(board().scrollView()->contentOffset().x, board().clipRects()[2].origin.x - board().scrollView()->contentInset().left);
}

// Compares the tile objects themselves, not their frames or indexes: a refresh that rebuilt
// equal-looking tiles would fail.
TEST_F(Storyboard, ARelayoutKeepsTilesByClipIdAndScrollingCachesAtMostTen) {
  photos(60);
  build(false, false, 600, 300);
  post(nullptr, Shell::KivUpdateTypeInsert);
  const auto first = board().visibleClipViews();
  ASSERT_FALSE(first.empty());
  post(nullptr, Shell::KivUpdateTypeRefresh);
  EXPECT_EQ(board().visibleClipViews(), first) << "the same tiles, by clip id";

  // The row placed only what meets the window around the visible part.
  const Rect window = board().scrollView()->bounds().Inset(-(board().clipWidth() + 4), 0);
  for (const auto& tile : board().visibleClipViews()) EXPECT_TRUE(tile->frame().Intersects(window));

  // A step of 37 is well below the 102 points a tile takes here, so tiles enter and leave the
  // window gradually and the cache limit is checked at every stage.
  for (double x = 0; x <= 60 * 102; x += 37) {
    scrollTo(x);
    ASSERT_LE(board().clipViewCache().size(), 10u);
    const auto indexes = placedIndexes();
    for (size_t k = 1; k < indexes.size(); ++k) ASSERT_EQ(indexes[k], indexes[k - 1] + 1) << "in index order";
  }
  // At 102 points a tile, a 600-point row with one tile more on either side spans about eight, so
  // 12 leaves slack but still catches tiles that are not given back.
  EXPECT_LT(board().visibleClipViews().size(), 12u);
  EXPECT_NE(placedIndexes().back(), first.back()->index());

  // A clip taken off the project (id -1) loses its tile at the next relayout.
  scrollTo(-board().scrollView()->contentInset().left);
  const auto gone = board().visibleClipViews().front();
  primary()->RemoveClip(gone->clip());
  post(nullptr, Shell::KivUpdateTypeRemove);
  for (const auto& tile : board().visibleClipViews()) EXPECT_NE(tile, gone);
  // The tile must also leave the view tree; dropping it from the list alone would leave it drawn.
  EXPECT_FALSE(gone->superview());
}

// The scroll timer needs a floating tile in the globals and a finger in an edge zone. A drag that
// begins in a zone must first leave it, so that picking up a tile near the edge does not set the
// row moving.
TEST_F(Storyboard, AutoScrollStopsAtEitherEndWithoutADragTileAndAfterStartingInAZone) {
  photos(20);
  build(false, false, 600, 300);
  post(nullptr, Shell::KivUpdateTypeInsert);
  globals().dragView = Story::ClipView::initWithClip(primary()->GetClip(0), 1, 1, 0, Rect());
  const Rect right = board().rightScrollFrame();
  const UI::Point inRight(right.MidX(), right.MidY()), middle(300, right.MidY());
  auto finger = std::make_shared<PanFinger>(middle, board().view().get());

  // Begun in a zone: nothing until the finger has left both zones once.
  finger->set(State::Began, inRight);
  board().checkAndStartScrollTimer(*finger);
  EXPECT_FALSE(board().scrollTimerRunning());
  finger->set(State::Changed, middle);
  board().checkAndStartScrollTimer(*finger);
  finger->set(State::Changed, inRight);
  board().checkAndStartScrollTimer(*finger);
  ASSERT_TRUE(board().scrollTimerRunning());
  const double start = board().currOffset();
  // Ten ticks at 60 a second, plus a millisecond so that rounding cannot hold back the tenth. The
  // check allows one step either way.
  harness->advance(10.0 / 60 + 0.001);
  EXPECT_NEAR(board().currOffset() - start, 10 * board().scrollAmount(), board().scrollAmount());

  // At the end it stays 20 points short of the content width.
  harness->advance(30);
  const double end = board().scrollView()->contentSize().width - board().scrollView()->contentInset().left - 20;
  EXPECT_GE(board().currOffset(), end);
  // The limit is tested between whole steps, so the row may pass it by less than one step.
  EXPECT_LT(board().currOffset(), end + board().scrollAmount());

  // Without a floating tile the timer stops itself.
  globals().dragView.reset();
  // The finger still rests in the zone, so the missing tile is the sole reason to stop.
  harness->advance(0.1);
  EXPECT_FALSE(board().scrollTimerRunning());

  // Leftwards it stops at -(inset left).
  globals().dragView = Story::ClipView::initWithClip(primary()->GetClip(0), 1, 1, 0, Rect());
  const Rect left = board().leftScrollFrame();
  finger->set(State::Changed, UI::Point(left.MidX() + 1, left.MidY()));
  board().checkAndStartScrollTimer(*finger);
  // Long enough to cross the whole row from the right end.
  harness->advance(60);
  EXPECT_LE(board().currOffset(), -board().scrollView()->contentInset().left);
  board().cancelScrollTimer();
  EXPECT_FALSE(board().scrollTimerRunning());
}

// A gap at index i moves the tiles before i left by half the shift distance and the others right
// by half. The steps build on one another, so each also tests the change from the previous gap.
TEST_F(Storyboard, ShiftsMoveTilesApartAndOnlyTheOnesThatChangeSides) {
  photos(7);
  build(false, false, 1024, 300);
  post(nullptr, Shell::KivUpdateTypeInsert);
  // A round number makes the halves exactly 50.
  board().setShiftDistance(100);
  const auto tiles = board().visibleClipViews();
  ASSERT_GE(tiles.size(), 7u);
  std::vector<double> home;
  for (const auto& tile : tiles) home.push_back(tile->frame().origin.x);
  // Measures against the frames taken before any shift, so a tile that was moved twice in the same
  // direction would show as 100 rather than 50.
  const auto offsets = [&] {
    std::vector<double> moved;
    for (size_t k = 0; k < tiles.size(); ++k) moved.push_back(tiles[k]->frame().origin.x - home[k]);
    return moved;
  };
  struct Step {
    const char* name;
    int index;
    std::vector<double> moved;  // of tiles 0 to 6
  };
  // From 3 to 5, tiles 3 and 4 go from +50 to -50 and the rest keep their places. Index 0 has no
  // tile on its left to part from, so the row closes up as it does for -2.
  const Step steps[] = {
      {"hover on 3", 3, {-50, -50, -50, 50, 50, 50, 50}},
      {"then on 5: tiles 3 and 4 change sides", 5, {-50, -50, -50, -50, -50, 50, 50}},
      {"before the first tile: no gap", 0, {0, 0, 0, 0, 0, 0, 0}},
      {"the -2 of a look-up: no gap either", -2, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    board().shiftFromIndex(s.index, false);
    harness->advance(1);
    auto moved = offsets();
    moved.resize(7);
    EXPECT_EQ(moved, s.moved);
  }
  // The last step left the row closed, so an offset of 0 shows that the call was ignored.
  board().setIsAnimating(true);
  board().shiftFromIndex(3, false);
  EXPECT_EQ(offsets()[3], 0) << "no shift while the row decelerates";
  board().setIsAnimating(false);
  board().shiftFromIndex(3, false);
  scrollTo(1);
  harness->advance(1);
  // Tiles that the scroll took out of the row are skipped, as their state no longer shows.
  for (size_t k = 0; k < tiles.size(); ++k)
    if (tiles[k]->superview()) {
      EXPECT_FALSE(tiles[k]->shifted()) << "a scroll closes the gap";
    }
}

// The slot is the tile whose span holds the point. The position is where a drop would go: true
// means before that index, false means on the clip itself. An index of -1 with true is the end of
// the row, and -2 is the space before the first tile.
TEST_F(Storyboard, PositionLookUpsAsTables) {
  const auto clips = photos(4);
  transitionBefore(clips[1]);
  phone();
  post(nullptr, Shell::KivUpdateTypeInsert);
  // Rows: clip 0 at 4 (84), transition 1 at 92 (63), clips 2, 3, 4 at 159, 247, 335.
  const auto& rects = board().clipRects();
  ASSERT_EQ(rects.size(), 5u);
  auto* scroll = board().scrollView().get();
  struct Case {
    double x;
    int slot;
    ClipPosition position;
  };
  // Tile 0 runs from 4 to 88, so its thirds are 28 wide: 10 is 6 in, 50 is 46 in and 80 is 76 in.
  // The transition's span is as long as a full tile's, 92 to 180, and so reaches into tile 2. That
  // is why 160 still gives slot 1, though its last third already means before tile 2.
  const Case cases[] = {
      {2, -2, {-2, true}},     // before the first tile
      {10, 0, {0, true}},      // first third of tile 0
      {50, 0, {0, false}},     // middle third
      {80, 0, {1, true}},      // last third: before tile 1
      {90, 0, {1, true}},      // the gap after tile 0 belongs to its last third
      {115, 1, {1, false}},    // middle third of the transition
      {160, 1, {2, true}},     // over tile 2, yet within 84 + 4 of the transition's left edge
      {400, 4, {-1, true}},    // last third of the last tile: the end
      {1000, -1, {-1, true}},  // past every span
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(board().getClipIndexByPosition(UI::Point(c.x, 10), scroll), c.slot);
    EXPECT_EQ(board().getClipPositionByLocation(UI::Point(c.x, 10), scroll), c.position);
  }
}

// The insert changes the track but announces nothing, so a caller that wants other views to follow
// has to post the update itself.
TEST_F(Storyboard, AnInsertPostsNothingAndAddsTheAutomaticTransitions) {
  const auto clips = photos(2);
  phone();
  // The automatic transition needs its asset from the library.
  auto transition = library->CreateAsset();
  transition->SetAssetType(LibraryModel::atVTransition);
  transition->SetTitle("Cross Dissolve");
  auto access = std::make_shared<AppTest::ScriptedLibraryAccess>();
  access->assets = 1;
  access->titled["Cross Dissolve"] = transition;
  globals().setLibraryForTesting(access);
  Foundation::UserDefaults::Standard().SetBool("automaticTransitions", true);
  posts->posts.clear();
  const Time now = globals().currentTime();
  const auto clip = globals().createClipForAsset(photo());
  // Placed before B, so it has a neighbour on both sides and gains a transition on each: two
  // clips, the new one and two transitions make five.
  board().insertClip(clip, clips[1], true, true);
  runUntilIdle();
  EXPECT_TRUE(posts->posts.empty());
  EXPECT_EQ(globals().currentTime().value, now.value);
  // | A | N | B |  ->  | A | X | N | X | B |
  ASSERT_EQ(primary()->GetClipCount(), 5);
  EXPECT_EQ(primary()->GetClip(2), clip);
  EXPECT_EQ(primary()->GetClip(1)->GetAssetType(), LibraryModel::atVTransition);
  EXPECT_EQ(primary()->GetClip(3)->GetAssetType(), LibraryModel::atVTransition);
}

// A change to one primary clip's look or trim refreshes its tile in place. An insert, or a change
// on another track, sets out the whole row again. The board skips its own posts, having already
// brought its row up to date.
TEST_F(Storyboard, UpdatesOnItsOwnTrackRefreshOneTileAndOthersRelayoutUnlessItSentThem) {
  const auto clips = photos(3);
  const auto song = place(sound(5), TimelineModel::ttBackgroundAudio, 0, 600);
  phone();
  post(nullptr, Shell::KivUpdateTypeInsert);
  struct Case {
    const char* name;
    int type;
    ClipPtr clip;
    bool fromBoard;
    bool relayout;
  };
  const Case cases[] = {
      {"appearance on its track", Shell::KivUpdateTypeAppearance, clips[1], false, false},
      {"trim head on its track", Shell::KivUpdateTypeTrimHead, clips[1], false, false},
      {"trim tail on its track", Shell::KivUpdateTypeTrimTail, clips[1], false, false},
      {"appearance on an audio track", Shell::KivUpdateTypeAppearance, song, false, true},
      {"an insert", Shell::KivUpdateTypeInsert, clips[1], false, true},
      {"an insert it sent", Shell::KivUpdateTypeInsert, clips[1], true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A relayout sets every tile back on its rectangle.
    for (const auto& tile : board().visibleClipViews()) tile->setFrame(tile->frame().Offset(0, 1));
    // The tiles were just nudged down by a point, so a tile back on its rectangle proves a
    // relayout and one still off it proves there was none.
    post(c.fromBoard ? &board() : nullptr, c.type, c.clip);
    for (const auto& tile : board().visibleClipViews())
      EXPECT_EQ(tile->frame() == board().clipRects()[tile->index()], c.relayout);
  }
}

// The fade is the smallest of 0.7 s, half of what is left of the clip and half of the next clip.
// With 90/600 = 0.15 s left it is 0.075. A next clip of 300/600 = 0.5 s caps it at 0.25.
TEST_F(Storyboard, ThePlaybackFadeByClipLengthAndStart) {
  struct Case {
    const char* name;
    std::vector<int64_t> durations;
    int index;
    int64_t time;
    bool framed;
    float fade;
  };
  const Case cases[] = {
      {"a 0.2 s clip", {120, 6000}, 0, 0, false, 0.1f},
      {"0.15 s before a clip's end", {6000, 6000}, 0, 6000 - 90, false, 0.075f},
      {"the next clip then", {6000, 6000}, 1, 6000, true, 0.7f},
      {"10 s clips", {6000, 6000}, 0, 0, true, 0.7f},
      {"a short next clip caps it", {6000, 300}, 0, 0, true, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    for (int64_t d : c.durations) place(photo(), TimelineModel::ttPrimaryVideo, 0, d);
    const float fade = Story::StoryboardController::playbackFadeDuration(primary(), c.index, Time(c.time, 600));
    EXPECT_NEAR(fade, c.fade, 1e-6);
    // A fade of exactly 0.1 s counts as too short for a frame, so the comparison is strict.
    EXPECT_EQ(fade > 0.1f, c.framed);
  }
}

// Clips 7 and 8 lie either side of the cut, far enough along a 400-point row that the view has to
// scroll to show them.
TEST_F(Storyboard, ThePrecisionTrimmerFramesTheSelectedSideOfTheCut) {
  const auto clips = photos(12);
  phone();
  post(nullptr, Shell::KivUpdateTypeInsert);
  globals().isPrecisionEditor = true;
  globals().setPrecisionTrimmerClipsAndPostFrom(nullptr, clips[7], clips[8]);
  runUntilIdle();
  EXPECT_FALSE(board().scrollView()->isScrollEnabled()) << "the row holds still";
  // The frame stands 2 points outside the tile on every side, so an 84-point tile gets an 88-point
  // frame. Tile 7 starts at 4 + 7 * 88 = 620, its frame at 618.
  const auto outline = [this](int index) {
    const Rect r = board().clipRects()[index];
    return Rect(r.origin.x - 2, r.origin.y - 2, r.size.width + 4, r.size.height + 4);
  };
  struct Case {
    const char* name;
    const char* out;
    const char* in;
    double previous;  // the frame around the out clip
    double current;   // the frame around the in clip
  };
  const Case cases[] = {
      {"both points", "YES", "YES", 1, 1},
      {"the in point", "NO", "YES", 0, 1},
      {"the out point", "YES", "NO", 1, 0},
      {"neither", "NO", "NO", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection travels as the strings YES and NO, not as booleans.
    const auto state = std::make_shared<Shell::PrecisionTrimmerState>(
        Shell::PrecisionTrimmerState{{"outPointSelected", c.out}, {"inPointSelected", c.in}});
    globals().postPrecisionTrimmerStateChange(nullptr, state);
    runUntilIdle();
    // The 0.1 s fade and the scroll.
    harness->advance(0.5);
    EXPECT_EQ(board().playbackHighlightPrevious()->alpha(), c.previous);
    EXPECT_EQ(board().playbackHighlightCurrent()->alpha(), c.current);
    // The position counts just while the frame can be seen; a hidden one may be anywhere.
    if (c.previous > 0) {
      EXPECT_EQ(board().playbackHighlightPrevious()->frame(), outline(7));
    }
    if (c.current > 0) {
      EXPECT_EQ(board().playbackHighlightCurrent()->frame(), outline(8));
    }
    // The row scrolls to the in clip whichever points are selected, even with neither: 4 + 8 * 88
    // = 708, less the left inset.
    EXPECT_EQ(board().scrollView()->contentOffset().x,
              board().clipRects()[8].origin.x - board().scrollView()->contentInset().left)
        << "the in clip is brought into view";
  }
  globals().isPrecisionEditor = false;
  board().enablePrecisionTrimmer(false);
  EXPECT_EQ(board().playbackHighlightPrevious()->alpha(), 0);
  EXPECT_EQ(board().playbackHighlightCurrent()->alpha(), 0);
  EXPECT_TRUE(board().scrollView()->isScrollEnabled());
}

// While the replace menu is open, the drag's unit stays open with the lift inside it. Closing the
// menu without a choice has to roll that unit back, leaving no undo or redo step behind.
TEST_F(Storyboard, AReplaceClosedWithoutAChoiceTakesTheDragsUnitBack) {
  photos(2);
  phone();
  struct Case {
    const char* name;
    int dragSource;
    bool rebuilds;
  };
  const Case cases[] = {{"storyboard drag", 1, true}, {"timeline drag", 2, true}, {"album drag", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->log.clear();
    posts->posts.clear();
    const int before = timeline->GetUndoCount(), redos = timeline->GetRedoCount();
    const int32_t lifted = primary()->GetClip(1)->GetClipID();
    // Stands in for the lift: an open unit with one clip removed, as a drag would leave it when
    // the menu appears.
    globals().beginTransaction();
    primary()->RemoveClip(primary()->GetClip(1));
    board().closeReplaceWithoutChoice(c.dragSource);
    runUntilIdle();
    // The rollback works on the open unit and does not go through the editor's undo command.
    EXPECT_EQ(editor->count("performUndo"), 0);
    EXPECT_EQ(timeline->GetUndoCount(), before);
    EXPECT_EQ(timeline->GetRedoCount(), redos);
    ASSERT_EQ(primary()->GetClipCount(), 2);
    // Compared by id, which identifies the clip whether or not the rollback brings back the same
    // object. The next case also relies on this clip being there to remove.
    EXPECT_EQ(primary()->GetClip(1)->GetClipID(), lifted) << "the lift is taken back";
    // Drags from the storyboard or the timeline end with a rebuild, so that the views show the
    // lifted clip again. An album drag takes nothing from the project, so it needs none.
    EXPECT_EQ(!posts->posts.empty() && posts->posts.back().type == Shell::KivUpdateTypeRebuild, c.rebuilds);
  }
}

}  // namespace
}  // namespace StoryTest
