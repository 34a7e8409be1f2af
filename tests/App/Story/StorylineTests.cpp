// The story area's host on real projects: the bands by device, orientation and collapse mode,
// the searchlight's hide cases, insertion at the playhead, the empty-area tap, drag routing and
// the playhead.
#include <gtest/gtest.h>

#include "App/Shell/KivStyle.h"
#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "tests/App/Story/GestureProbe.h"
#include "tests/App/Story/StoryAreaFixture.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using UI::Rect;

// The wanted numbers hang together. The area is 504 wide and the bands are inset 2 points at both
// sides, hence x 2 and width 500. The timeline runs from `top` to the bottom at 300, and the
// searchlight reaches 20 points into it, so `d` is `top` + 20 in these rows. A row changed by hand
// has to keep that sum.
TEST_F(StoryArea, BandsAndTileSizesByDeviceOrientationAndCollapseMode) {
  struct Case {
    bool phone, portrait;
    int mode;
    double h, top, d;
    int tile;
  };
  // The mode matters on a phone in landscape: mode 1 puts the timeline at 68, under the 64-point
  // storyboard, while modes 0 and 2 start it at 0, over the storyboard's band. The other layouts
  // are listed with two modes and the same numbers, which pins that the mode does not move them.
  const Case cases[] = {
      {true, true, 0, 90, 102, 122, 84},  {true, true, 1, 90, 102, 122, 84},  {true, false, 1, 64, 68, 88, 58},
      {true, false, 0, 64, 0, 20, 58},    {true, false, 2, 64, 0, 20, 58},    {false, true, 0, 90, 98, 118, 78},
      {false, true, 2, 90, 98, 118, 78},  {false, false, 0, 110, 126, 146, 98}, {false, false, 1, 110, 126, 146, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.phone ? "phone " : "tablet ") << (c.portrait ? "portrait " : "landscape ")
                                    << "mode " << c.mode);
    build(c.phone, c.portrait, 504, 300);
    story->setCollapseMode(c.mode);
    harness->advance(1);
    layout();
    EXPECT_EQ(story->storyFrame(), Rect(2, 0, 500, c.h));
    EXPECT_EQ(story->timelineFrame(), Rect(2, c.top, 500, 300 - c.top));
    EXPECT_EQ(story->searchlight()->frame(), Rect(2, 0, 500, c.d));
    // The anchor is halfway between the storyboard's bottom and the timeline's top. Phone portrait
    // gives 90 + (102 - 90) * 0.5 = 96; with the timeline at 0 it is 64 - 32 = 32, inside the
    // storyboard's band.
    EXPECT_FLOAT_EQ(story->searchlight()->anchor(), float(c.h + (c.top - c.h) * 0.5));
    EXPECT_EQ(board().clipWidth(), c.tile);
    // The tile size is held in two places, the board and the shared globals, and both must follow
    // the layout, since drag code sizes its floating tile from the globals.
    EXPECT_EQ(globals().storyboardItemWidth, c.tile);
    story->view()->removeFromSuperview();
  }
}

// On a phone in landscape, where the modes differ in layout, mode 1 hides the audio and mode 2
// brings it back and fades the storyboard out instead.
TEST_F(StoryArea, ANewCollapseModeRelaysOutAndTheSameOneDoesNothing) {
  build(true, false);
  story->setCollapseMode(1);
  EXPECT_TRUE(line().hideAudio());
  EXPECT_EQ(story->timelineAudioBackground()->alpha(), 0);
  EXPECT_EQ(story->timelineFrame().origin.y, 68) << "laid out for the new mode at once";
  // The same mode again: nothing is laid out or faded.
  story->timelineAudioBackground()->setAlpha(0.5);
  // The 0.5 set just before is a marker: mode 1 gives 0 and mode 2 gives 1, so it survives here if
  // the repeated call leaves the background alone.
  story->setCollapseMode(1);
  EXPECT_EQ(story->timelineAudioBackground()->alpha(), 0.5);
  story->setCollapseMode(2);
  EXPECT_FALSE(line().hideAudio());
  EXPECT_EQ(story->timelineAudioBackground()->alpha(), 1);
  EXPECT_EQ(board().view()->alpha(), 0);
  EXPECT_EQ(story->storyboardBackground()->alpha(), 0);
  EXPECT_EQ(story->collapseMode(), 2);
}

// The test starts from a state in which the searchlight shows, then brings in one reason to hide
// it at a time. Without that first check a searchlight that never appeared would pass the hide
// cases.
TEST_F(StoryArea, TheSearchlightHidesForEachReasonAndShowsForAStoryboardClip) {
  build();
  const auto clips = photos(3);
  post(nullptr, Shell::KivUpdateTypeInsert);
  globals().setSelectedClip(clips[1], nullptr, false);
  runUntilIdle();
  story->searchlightUpdate();
  runUntilIdle();
  ASSERT_FALSE(story->searchlight()->isHidden()) << "a storyboard clip with both rectangles shows it";
  // The tile's rectangle is relative to the storyboard row, so the row's own origin is added
  // before comparing with the searchlight's corner.
  EXPECT_EQ(story->searchlight()->topLeft().x, board().getClipRect(1).MinX() + board().view()->frame().origin.x);

  // `reset` must undo `set` completely, because the cases share one story area and a leftover
  // reason would hide the searchlight in the next case too.
  struct Case {
    const char* name;
    std::function<void()> set, reset;
  };
  const Case cases[] = {
      {"playing", [&] { globals().setIsPlaying(true); }, [&] { globals().setIsPlaying(false); }},
      {"precision trimmer", [&] { globals().isPrecisionEditor = true; }, [&] { globals().isPrecisionEditor = false; }},
      {"collapse mode 2", [&] { story->setCollapseMode(2); }, [&] { story->setCollapseMode(0); }},
      {"dragging", [&] { globals().isDragging = true; }, [&] { globals().isDragging = false; }},
      {"an audio clip selected",
       [&] {
         // The sound stays on its track after this case. Putting the selection back on the photo
         // is enough to show the searchlight again, so it is the selection that counts, not the
         // presence of audio.
         globals().setSelectedClip(place(sound(5), TimelineModel::ttBackgroundAudio, 0, 600), nullptr, false);
         runUntilIdle();
       },
       [&] {
         globals().setSelectedClip(clips[1], nullptr, false);
         runUntilIdle();
       }},
      {"nothing selected",
       [&] {
         globals().setSelectedClip(nullptr, nullptr, false);
         runUntilIdle();
       },
       [&] {
         globals().setSelectedClip(clips[1], nullptr, false);
         runUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    story->searchlightUpdate();
    runUntilIdle();
    EXPECT_TRUE(story->searchlight()->isHidden());
    c.reset();
    harness->advance(1);
    story->searchlightUpdate();
    runUntilIdle();
    // Showing again after the reset proves that the reason just removed was what hid it, and that
    // the next case starts clean.
    EXPECT_FALSE(story->searchlight()->isHidden());
  }
}

// With three clips the second covers ticks 600 to 1200. Time 900 still inserts before it, at index
// 1, and 901 goes after it, at index 2. Time 600 counts as the second clip's start, not the first
// one's end, so it also gives 1. A time past the end appends.
TEST_F(StoryArea, InsertionAtThePlayheadGoesBeforeTheClipUpToItsMiddleTick) {
  struct Case {
    const char* name;
    int clips;
    int64_t time;
    int index;  // of the new clip
  };
  // Clips of 600 ticks: the second one's middle tick is 900.
  const Case cases[] = {
      {"on the middle tick", 3, 900, 1}, {"one tick later", 3, 901, 2},   {"at a clip's start", 3, 600, 1},
      {"past the end", 3, 5000, 3},      {"an empty track", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    build();
    photos(c.clips);
    globals().setCurrentTime(Time(c.time, 600), nullptr);
    runUntilIdle();
    // Building and moving the playhead may post updates of their own; clearing here leaves the
    // insertion's posts to be judged.
    posts->posts.clear();
    const auto clip = globals().createClipForAsset(photo());
    EXPECT_TRUE(story->insertClipAtPlayhead(clip));
    runUntilIdle();
    ASSERT_EQ(primary()->GetClipCount(), c.clips + 1);
    EXPECT_EQ(primary()->GetClipIndex(clip.get()), c.index);
    // This has to stop the test on failure, since `back()` on an empty vector is undefined.
    ASSERT_FALSE(posts->posts.empty());
    EXPECT_EQ(posts->posts.back().type, Shell::KivUpdateTypeInsert);
    // The end of a clip is the first tick after it, so one step is taken off to keep the posted
    // time inside the new clip rather than on the following one.
    EXPECT_EQ(posts->posts.back().time.value,
              (clip->GetStartTime() + clip->GetDuration() - globals().singleStepTime()).value)
        << "the new clip's last frame";
    EXPECT_EQ(globals().selectedClip(), clip);
    story->view()->removeFromSuperview();
  }
}

// A transition with no place at the playhead (next to another one, or by a clip too short for
// it) is refused: nothing changes, nothing is posted or selected.
TEST_F(StoryArea, ATransitionWithNoPlaceAtThePlayheadIsRefused) {
  struct Case {
    const char* name;
    int64_t firstLength;
    bool transitionThere;
    int64_t time;
  };
  // In the second case the cut is at tick 40, between a 40-tick clip and a 600-tick one, and the
  // transition asked for lasts 300 ticks, far more than the short clip has to give.
  const Case cases[] = {{"next to a transition", 600, true, 700}, {"by a clip of two frames", 40, false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    build();
    place(photo(), TimelineModel::ttPrimaryVideo, 0, c.firstLength);
    const auto second = place(photo(), TimelineModel::ttPrimaryVideo, 0, 600);
    if (c.transitionThere) transitionBefore(second);
    // A transition counts as a clip of the track, so this is 3 in the first case and 2 in the
    // second. It is read after the setup for that reason.
    const int count = primary()->GetClipCount();
    globals().setCurrentTime(Time(c.time, 600), nullptr);
    // The selection is emptied beforehand so that finding none at the end says something about the
    // refused insert.
    globals().setSelectedClip(nullptr, nullptr, false);
    runUntilIdle();
    posts->posts.clear();
    const auto asset = library->CreateAsset();
    asset->SetAssetType(LibraryModel::atVTransition);
    asset->SetTitle("Cross Dissolve");
    asset->SetDuration(0.5);
    // Creating the clip through the track does not put it there: it belongs to no track until an
    // insert succeeds. Its 300 ticks at 600 a second match the asset's half second.
    const auto transition = primary()->CreateClipWithDuration(asset, Time(300, 600));
    EXPECT_FALSE(story->insertClipAtPlayhead(transition));
    runUntilIdle();
    EXPECT_EQ(primary()->GetClipCount(), count);
    EXPECT_FALSE(timeline->GetTrackForClip(transition.get()));
    EXPECT_TRUE(posts->posts.empty());
    EXPECT_FALSE(globals().selectedClip());
    story->view()->removeFromSuperview();
  }
}

TEST_F(StoryArea, AnEmptyAreaTapDeselectsAndTheProgressViewStaysAtZero) {
  build();
  const auto clips = photos(2);
  post(nullptr, Shell::KivUpdateTypeInsert);
  globals().setSelectedClip(clips[0], nullptr, false);
  runUntilIdle();
  // Far right of the storyboard row: no tile there, so the row hands the tap to the host.
  TapProbe tap(UI::Point(990, 40), board().view().get());
  board().handleSingleTap(tap);
  runUntilIdle();
  EXPECT_FALSE(globals().selectedClip());
  EXPECT_EQ(editor->count("closeAlbum YES"), 1);
  EXPECT_EQ(editor->count("switchToTimelinePlayer"), 1);
  // A triple tap there does nothing.
  TapProbe triple(UI::Point(990, 40), board().view().get(), 3);
  board().handleTripleTap(triple);
  story->setPlayhead(100);
  // The playhead's frame starts 6 points left of the position it marks, and positions count from
  // the timeline's left edge, not the host's.
  EXPECT_EQ(story->playHead()->frame().origin.x, story->timelineFrame().MinX() + 100 - 6);
  EXPECT_EQ(story->playbackProgress()->frame(), Rect());
  story->resetPlayhead();
  // A reset returns the playhead to the middle of the timeline, not to its left edge.
  EXPECT_EQ(story->playHead()->frame().origin.x, story->timelineFrame().MidX() - 6);
  EXPECT_EQ(story->playbackProgress()->frame(), Rect());
}

// Real touches: the host's own recognisers never take a tap that lands on the storyboard, so a
// double tap on a tile opens the inspector, and on the empty row it still shows the whole project.
TEST_F(StoryArea, ADoubleTapOnATileOpensTheInspectorAndOnTheEmptyRowShowsAll) {
  build();
  photos(2, 6000);
  post(nullptr, Shell::KivUpdateTypeInsert);
  runUntilIdle();
  // Tiles are placed in the scrolling content.
  const auto inWindow = [&](UI::Point p) { return board().scrollView()->convertPointToView(p, nullptr); };
  const auto doubleTap = [&](UI::Point p) {
    harness->tap(p);
    harness->advance(0.1);
    harness->tap(p);
    harness->advance(1);  // past the triple tap's wait
  };
  // The zoom is what tells whether the host's own double tap ran: it must stay the same after the
  // tap on a tile and change after the one on the empty row.
  const double zoom = line().scrollView()->zoomScale();
  const Rect tile = board().clipRects().at(1);
  doubleTap(inWindow(UI::Point(tile.MidX(), tile.MidY())));
  EXPECT_EQ(editor->count("showAttributesForSelectedClip"), 1);
  EXPECT_EQ(globals().selectedClip(), primary()->GetClip(1));
  EXPECT_EQ(line().scrollView()->zoomScale(), zoom) << "the host's double tap stayed out";

  // Far right of the row, in the row's own coordinates (the content scrolls under it).
  doubleTap(board().view()->convertPointToView(UI::Point(990, 55), nullptr));
  // The count is a running total, so still 1 means that the second double tap opened no inspector.
  EXPECT_EQ(editor->count("showAttributesForSelectedClip"), 1);
  EXPECT_NE(line().scrollView()->zoomScale(), zoom) << "the empty row hands the double tap to the host";
}

// A drag is followed from inside the area to a point far outside it and let go there, once as a
// storyboard drag and once as an album drag. The source decides both the look and the size of the
// floating tile, which is centred on the touch.
TEST_F(StoryArea, DragRoutingTurnsTheFloatingTileOutsideTheAreaAndSetsTheDeleteButton) {
  build();
  const auto clips = photos(2);
  struct Case {
    const char* name;
    int dragSource;
    int representation;
    Rect frame;  // at (2000, 2000)
  };
  const double w = Shell::KivStyle::getAlbumItemWidth(), h = Shell::KivStyle::getAlbumItemHeight();
  // These are integers, so half of them is rounded down in the wanted frame (85 would give 42),
  // while the album's sizes are doubles and are halved exactly.
  const int W = globals().storyboardItemWidth, H = globals().storyboardItemHeight;
  const Case cases[] = {
      {"from the storyboard", 1, Story::ClipRepresentationDragGhost, Rect(2000 - W / 2, 2000 - H / 2, W, H)},
      {"from the album", 0, Story::ClipRepresentationDragView, Rect(2000 - 0.5 * w, 2000 - 0.5 * h, w, h)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    globals().dragSource = c.dragSource;
    const auto floating = Story::ClipView::initWithClip(clips[0], Story::ClipRepresentationStoryboard, 1, 0, Rect());
    // `dragClip` is not handed the floating tile; it reaches it through the globals, so this must
    // be set before the first call.
    globals().dragView = floating;
    auto inside = std::make_shared<PressProbe>(UI::Point(100, 40), editor->view().get());
    inside->moveTo(State::Began);
    story->dragClip(clips[0], *inside);
    EXPECT_TRUE(story->storyboardBackground()->highlight());
    EXPECT_TRUE(story->timelineVideoBackground()->highlight());
    EXPECT_EQ(floating->representation(), Story::ClipRepresentationStoryboard) << "inside: unchanged";
    auto outside = std::make_shared<PressProbe>(UI::Point(2000, 2000), editor->view().get());
    outside->moveTo(State::Changed);
    story->dragClip(clips[0], *outside);
    EXPECT_EQ(floating->representation(), c.representation);
    EXPECT_EQ(floating->frame(), c.frame);
    outside->moveTo(State::Ended);
    story->dragClip(clips[0], *outside);
    // Letting go must clear both highlights even though the touch ended outside the area.
    EXPECT_FALSE(story->storyboardBackground()->highlight());
    EXPECT_FALSE(story->timelineVideoBackground()->highlight());
  }
}

}  // namespace
}  // namespace StoryTest
