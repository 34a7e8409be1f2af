// The track view on real projects: the clips' rectangles, the drawn stretch and what a layout
// reuses, the updates that ask for a layout, the drag's tiles, tiles without an id or with a
// repeated one, the voice-over placeholder, inserting, lookups, the delete animation and the
// live-trim helpers.
#include <gtest/gtest.h>

#include <set>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Story/TrackViewController.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/Graphics/Context.h"
#include "tests/App/Story/ViewsFixture.h"

namespace StoryTest {
namespace {

using Story::ClipView;
using Story::TrackViewController;
using TimelineModel::Time;
using UI::Rect;

// Timeline ticks per point. A clip of 600 ticks is therefore 60 points wide, and the expected
// rectangles below can be worked out from starts and durations by dividing by ten.
constexpr double kRatio = 10;
// A tile normally keeps 2 points free above and below, so a row of 50 holds tiles at y 2 that are
// 46 high.
constexpr double kHeight = 50;

class TrackView : public ViewsFixture {
 public:
  TrackView() {
    openEditor();
    // Pictures come at once, so a refreshed tile asks again.
    recorder().pooled = Graphics::Context::ForImage(Graphics::Size{4, 4}).MakeImage();
  }

  // Each call makes a separate controller with no layout yet. The frame is set by hand since no
  // timeline view sizes it here, and its height is what the clips' rectangles are measured from.
  std::shared_ptr<TrackViewController> track(TimelineModel::TrackType type, int32_t index = 0) {
    auto controller = TrackViewController::initWithTrackType(type, index);
    controller->view()->setFrame(Rect(0, 0, 3000, kHeight));
    return controller;
  }
  // The fixture hands its base a factory that makes a RecordingService, so the cast finds one.
  // With another service the cast would give null and the dereference would fail.
  RecordingService& recorder() {
    return *std::dynamic_pointer_cast<RecordingService>(globals().piconWaveformManager());
  }
  // Three photo clips of one second each (60 points at ratio 10) on the primary track.
  std::vector<ClipPtr> threeClips() {
    // place() appends on the primary track and ignores the start, so the clips begin at 0, 600 and
    // 1200. A braced list is evaluated from left to right, which keeps the returned order equal to
    // the order on the track.
    return {place(photo(), TimelineModel::ttPrimaryVideo, 0, 600), place(photo(), TimelineModel::ttPrimaryVideo, 0, 600),
            place(photo(), TimelineModel::ttPrimaryVideo, 0, 600)};
  }
  // The raw pointers own nothing and serve to compare identity: equal lists before and after a
  // layout mean that the same tile objects were kept in the same order.
  static std::vector<ClipView*> tiles(const TrackViewController& controller) {
    std::vector<ClipView*> list;
    for (const auto& tile : controller.currentClipViews()) list.push_back(tile.get());
    return list;
  }
  // Counts what really hangs in the view, whatever the controller lists, so a tile that left the
  // list but stayed on screen shows up as a difference. The comparison adds 1 for a ClipView and 0
  // for other subviews.
  static size_t tilesInView(TrackViewController& controller) {
    size_t count = 0;
    for (const auto& view : controller.view()->subviews()) count += std::dynamic_pointer_cast<ClipView>(view) != nullptr;
    return count;
  }
};

TEST_F(TrackView, RectanglesOfAdjoiningAndFreeClips) {
  struct Case {
    const char* name;
    TimelineModel::TrackType type;
    std::vector<std::pair<int64_t, int64_t>> clips;  // start, duration
    std::vector<Rect> rects;
  };
  const double h = kHeight - 4;
  // Both edges are rounded and the width is their difference. A start of 5 gives 0.5, drawn at 1,
  // and its end at 605 gives 60.5, drawn at 61, so the width is 60. In the last row 604 ends at
  // 60.4, drawn at 60, and 1206 begins at 120.6, drawn at 121.
  const std::vector<Case> cases = {
      {"adjoining on the primary track", TimelineModel::ttPrimaryVideo, {{0, 600}, {600, 600}},
       {Rect(0, 2, 60, h), Rect(60, 2, 60, h)}},
      {"a start of 5 ends on its rounded end", TimelineModel::ttBackgroundAudio, {{5, 600}}, {Rect(1, 2, 60, h)}},
      {"a gap between sounds", TimelineModel::ttBackgroundAudio, {{0, 604}, {1206, 600}},
       {Rect(0, 2, 60, h), Rect(121, 2, 60, h)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own project, otherwise the clips of the earlier rows would still be on
    // the track and shift the expected rectangles.
    makeProject(c.name);
    for (const auto& [start, duration] : c.clips)
      place(c.type == TimelineModel::ttPrimaryVideo ? photo() : sound(2), c.type, start, duration);
    auto controller = track(c.type);
    controller->calculateLayout(kRatio, 0, 1000, false);
    EXPECT_EQ(controller->clipRects(), c.rects);
    // Stops the test here on a wrong count, because the loop below indexes the tiles by the number
    // of expected rectangles.
    ASSERT_EQ(controller->currentClipViews().size(), c.rects.size());
    for (size_t i = 0; i < c.rects.size(); ++i) {
      EXPECT_EQ(controller->currentClipViews()[i]->frame(), c.rects[i]);
      EXPECT_EQ(controller->currentClipViews()[i]->index(), int32_t(i));
      EXPECT_EQ(controller->currentClipViews()[i]->representation(), Story::ClipRepresentationTimeline);
    }
  }
}

TEST_F(TrackView, BackgroundAudioFillsTheRowOnlyOnAPhoneInLandscape) {
  place(sound(2), TimelineModel::ttBackgroundAudio, 0, 600);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 600);
  struct Case {
    bool small, portrait;
    TimelineModel::TrackType type;
    Rect rect;
  };
  // The first row is the one that fills the height, at y 0 and 50 high. Each later row changes one
  // condition of it (orientation, screen size, track type) and falls back to the inset of 2
  // points.
  for (const Case& c : std::vector<Case>{{true, false, TimelineModel::ttBackgroundAudio, Rect(0, 0, 60, kHeight)},
                                         {true, true, TimelineModel::ttBackgroundAudio, Rect(0, 2, 60, kHeight - 4)},
                                         {false, false, TimelineModel::ttBackgroundAudio, Rect(0, 2, 60, kHeight - 4)},
                                         {true, false, TimelineModel::ttPrimaryVideo, Rect(0, 2, 60, kHeight - 4)}}) {
    SCOPED_TRACE(testing::Message() << c.small << c.portrait << c.type);
    // The flags are set before the controller is made and laid out, since the rectangles depend on
    // them.
    globals().isSmallScreen = c.small;
    globals().isPortrait = c.portrait;
    auto controller = track(c.type);
    controller->calculateLayout(kRatio, 0, 500, false);
    EXPECT_EQ(controller->getClipRect(0), c.rect);
  }
}

TEST_F(TrackView, ScrollingInsideTheDrawnStretchLaysOutNothingAndPastItReusesTiles) {
  threeClips();
  auto controller = track(TimelineModel::ttPrimaryVideo);
  // The clips lie at 0 to 60, 60 to 120 and 120 to 180, so a stretch that stops at 100 touches two
  // of them.
  controller->calculateLayout(kRatio, 0, 100, false);
  const auto first = tiles(*controller);
  ASSERT_EQ(first.size(), 2u) << "the third clip starts at 120";
  // A refreshed tile asks for its picture again, so the growth of this count tells how many tiles
  // a later layout touched.
  const size_t asked = recorder().pictures.size();

  // The stretch from 10 to 100 lies inside the drawn one from 0 to 100. The remembered start stays
  // 0, since only a layout records a new stretch.
  controller->calculateLayout(kRatio, 10, 100, false);
  EXPECT_EQ(recorder().pictures.size(), asked) << "no tile refreshed: no layout";
  EXPECT_EQ(controller->lastStartPixel(), 0);

  // One point past the drawn stop is enough for a layout. The third clip is still out of reach at
  // 120, so no tile has to be made.
  controller->calculateLayout(kRatio, 0, 101, false);
  EXPECT_EQ(tiles(*controller), first) << "the same tiles, none made";
  EXPECT_EQ(recorder().pictures.size(), asked + 2) << "each reused tile refreshed";
  EXPECT_EQ(controller->lastStopPixel(), 101);

  // Scrolled on: the first tile leaves the view, the third is made.
  controller->calculateLayout(kRatio, 100, 200, false);
  // The first clip ends at 60, before the stretch from 100 to 200, while the second reaches 120
  // and still overlaps it. The second clip's tile therefore moves to the head of the list.
  ASSERT_EQ(controller->currentClipViews().size(), 2u);
  EXPECT_EQ(controller->currentClipViews()[0].get(), first[1]);
  EXPECT_EQ(tilesInView(*controller), 2u);
  EXPECT_EQ(controller->clipRects().size(), 3u) << "every clip keeps its rectangle";

  // The same stretch would otherwise count as drawn and be skipped, so a caller that changed
  // something else has to reset before asking again.
  controller->resetDrawnArea();
  controller->calculateLayout(kRatio, 100, 200, false);
  EXPECT_EQ(controller->currentClipViews()[0].get(), first[1]) << "a reset lays out again, reusing";
}

// Lays out its track from the timeline observer, as the timeline does.
class LayoutOnUpdate : public Shell::KivObserverProtocol {
 public:
  std::shared_ptr<TrackViewController> controller;
  // Asks for the very stretch that is already drawn, so a layout happens only if the update itself
  // called for one.
  void observeUpdateTimeline(const void*) override { controller->calculateLayout(kRatio, 0, 100, true); }
};

TEST_F(TrackView, UpdatesAskForALayoutOnlyForTheirOwnTrack) {
  const auto clips = threeClips();
  const auto sound1 = place(sound(2), TimelineModel::ttBackgroundAudio, 0, 600);
  auto controller = track(TimelineModel::ttPrimaryVideo);
  controller->calculateLayout(kRatio, 0, 100, false);
  const auto first = tiles(*controller);
  auto observer = std::make_shared<LayoutOnUpdate>();
  observer->controller = controller;
  // Registered after the first layout, so the tiles and the count of requests start from a settled
  // state.
  globals().addObserver(observer, Shell::KivObserveUpdateTimeline);
  const auto videoTrack = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  const auto audioTrack = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);

  struct Case {
    const char* name;
    int type;
    std::shared_ptr<TimelineModel::ITrack> track;
    ClipPtr clip;
    size_t refreshed;  // tiles asking for their picture again
    bool laidOut;
  };
  // A count of 1 means that just the named clip's tile was refreshed, and 2 means that both tiles
  // in the stretch from 0 to 100 went through a layout. An insert that names no track refreshes
  // nothing, while a rebuild without a track still reaches this one.
  const std::vector<Case> cases = {
      {"appearance of another track", Shell::KivUpdateTypeAppearance, audioTrack, sound1, 0, false},
      {"appearance of this track", Shell::KivUpdateTypeAppearance, videoTrack, clips[1], 1, false},
      {"insert on another track", Shell::KivUpdateTypeInsert, audioTrack, sound1, 0, false},
      {"insert naming no track", Shell::KivUpdateTypeInsert, nullptr, nullptr, 0, false},
      {"trim tail on this track", Shell::KivUpdateTypeTrimTail, videoTrack, clips[0], 2, true},
      {"rebuild", Shell::KivUpdateTypeRebuild, nullptr, nullptr, 2, true},
      {"timecode", Shell::KivUpdateTypeTimecode, nullptr, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each row, as the requests pile up over the whole test.
    const size_t asked = recorder().pictures.size();
    globals().postUpdateTimeline(this, c.type, c.track, c.clip, globals().currentTime());
    // Work that the update leaves for later turns of the run loop has to be done before the
    // requests are counted.
    runUntilIdle();
    EXPECT_EQ(recorder().pictures.size() - asked, c.refreshed);
    if (c.refreshed == 1) {
      EXPECT_EQ(recorder().pictures.back().asset, clips[1]->GetAsset());
    }
    EXPECT_EQ(tiles(*controller), first) << "tiles are reused";
  }
  // The observer holds the controller and would go on laying it out with each timeline update, so
  // it is taken off before the test's objects go.
  globals().removeObserver(observer.get());
}

TEST_F(TrackView, TheDragsTilesSurviveLayouts) {
  const auto clips = threeClips();
  auto controller = track(TimelineModel::ttPrimaryVideo);
  controller->calculateLayout(kRatio, 0, 200, false);
  const auto dragged = controller->currentClipViews()[0];
  const auto travelling = controller->currentClipViews()[1];
  // The two tiles are protected in different ways: the first is named as a tile, the second
  // through the clip it shows.
  globals().dragView = dragged;
  globals().dragTransition = clips[1];
  // The drag took both clips out of the track.
  const auto videoTrack = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ASSERT_TRUE(videoTrack->RemoveClip(clips[0]));
  ASSERT_TRUE(videoTrack->RemoveClip(clips[1]));
  // One layout is not enough to prove it, as a tile could be kept once and dropped by the next
  // pass. The reset is needed in each round because the stretch does not change.
  for (int layout = 0; layout < 3; ++layout) {
    controller->resetDrawnArea();
    controller->calculateLayout(kRatio, 0, 200, false);
  }
  EXPECT_EQ(dragged->superview(), controller->view());
  EXPECT_EQ(travelling->superview(), controller->view());
  // Only the third clip is left on the track, so the list holds one tile. The two drag tiles stay
  // in the view without being listed.
  EXPECT_EQ(controller->currentClipViews().size(), 1u);
}

TEST_F(TrackView, ATileWithoutAnIdOrARepeatedIdIsDropped) {
  const auto clips = threeClips();
  auto controller = track(TimelineModel::ttPrimaryVideo);
  controller->calculateLayout(kRatio, 0, 200, false);
  // A copy of the list, which keeps the tiles alive after the controller drops them, so their
  // superview can still be asked below.
  const auto views = controller->currentClipViews();
  // A tile that now shows an unstored clip, and one that shows the first clip again.
  const auto videoTrack = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  // The clip is created but never inserted into the track, which leaves its id at -1.
  views[2]->changeClip(videoTrack->CreateClipWithDuration(photo(), Time(600, 600)));
  ASSERT_EQ(views[2]->clip()->GetClipID(), -1);
  // Now the first two tiles both show the first clip. A layout matches tiles to clips by id, and
  // the earlier tile in the list wins.
  views[1]->changeClip(clips[0]);
  controller->resetDrawnArea();
  controller->calculateLayout(kRatio, 0, 200, false);
  EXPECT_FALSE(views[2]->superview()) << "no id";
  EXPECT_FALSE(views[1]->superview()) << "the second tile of an id";
  EXPECT_EQ(controller->currentClipViews()[0], views[0]);
  // One tile is reused and two are made for the second and third clips. The count in the view is 3
  // as well, so the dropped tiles did not stay behind.
  EXPECT_EQ(controller->currentClipViews().size(), 3u);
  EXPECT_EQ(tilesInView(*controller), 3u);
}

TEST_F(TrackView, TheVoiceoverPlaceholderKeepsItsRectangleButIsHidden) {
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 600);
  // An ordinary photo clip apart from its duration: that length, together with the open overlay,
  // is what marks it as the placeholder.
  place(photo(), TimelineModel::ttPrimaryVideo, 0, TrackViewController::kVoiceoverPlaceholderDuration);
  auto controller = track(TimelineModel::ttPrimaryVideo);
  globals().isVoiceoverVisible = true;
  controller->calculateLayout(kRatio, 0, 1000, false);
  ASSERT_EQ(controller->currentClipViews().size(), 2u);
  // The width is the duration over the ratio: 432000 points are 4320000 ticks, or two hours at 600
  // ticks a second.
  EXPECT_EQ(controller->getClipRect(1), Rect(60, 2, 432000, kHeight - 4));
  EXPECT_FALSE(controller->currentClipViews()[0]->isHidden());
  EXPECT_TRUE(controller->currentClipViews()[1]->isHidden());
  // The overlay closed: the take is shown.
  globals().isVoiceoverVisible = false;
  // Closing the overlay does not change the stretch, so without the reset the layout would be
  // skipped and the tile would stay hidden.
  controller->resetDrawnArea();
  controller->calculateLayout(kRatio, 0, 1000, false);
  EXPECT_FALSE(controller->currentClipViews()[1]->isHidden());
}

TEST_F(TrackView, InsertingLookupsAndTheDeleteAnimation) {
  const auto clips = threeClips();
  auto audio = track(TimelineModel::ttBackgroundAudio);
  const auto audioTrack = timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, 0);
  const auto song = audioTrack->CreateClipWithDuration(sound(2), Time(600, 600));
  audio->insertClip(song, Time(-20, 600));
  EXPECT_EQ(song->GetStartTime().value, 0) << "a negative time goes in at 0";
  EXPECT_EQ(audio->getTrack(), audioTrack);

  auto controller = track(TimelineModel::ttPrimaryVideo);
  controller->calculateLayout(kRatio, 0, 100, false);
  // An index below 0 or past the last clip gives an empty rectangle. The third clip has its
  // rectangle although the stretch stops at 100 and no tile was made for it.
  for (const auto& [index, rect] : std::vector<std::pair<int, Rect>>{
           {-1, Rect()}, {0, Rect(0, 2, 60, 46)}, {2, Rect(120, 2, 60, 46)}, {3, Rect()}}) {
    EXPECT_EQ(controller->getClipRect(index), rect) << index;
  }
  // The point at 70 lies in the second tile, which covers 60 to 120. The one at 150 lies in the
  // third clip's rectangle from 120 to 180, but the lookup goes by tiles.
  EXPECT_EQ(controller->getClipViewAtPoint({70, 10}), controller->currentClipViews()[1]);
  EXPECT_FALSE(controller->getClipViewAtPoint({150, 10})) << "the third clip has no tile";

  controller->animateClipDelete(clips[1]);
  // The end values can be read straight after the call. The tile goes 8 points left and 8 up, from
  // (60, 2) to (52, -6), keeps its size and fades out, while its neighbour stays opaque.
  EXPECT_EQ(controller->currentClipViews()[1]->frame(), Rect(52, -6, 60, 46));
  EXPECT_EQ(controller->currentClipViews()[1]->alpha(), 0);
  EXPECT_EQ(controller->currentClipViews()[0]->alpha(), 1);
  EXPECT_EQ(controller->view()->accessibilityValue(), "Type=Video");
  EXPECT_EQ(audio->view()->accessibilityValue(), "Type=Audio;Index=0");
}

TEST_F(TrackView, LiveTrimHelpersMoveTheTrimmedTileAndShiftOnlyThePrimaryTrack) {
  threeClips();
  struct Case {
    TimelineModel::TrackType type;
    bool tail;
    int direction;
    std::vector<Rect> frames;
  };
  const double h = kHeight - 4;
  // Direction 1 moves the edge right and 0 moves it left, here by 10 points. On the primary track
  // a tail trim shifts the later tiles and a head trim the earlier ones, so the opposite edge
  // stays put: head right turns 60 to 120 into 70 to 120 and moves the first tile to 10. On an
  // audio track the neighbours keep their places.
  const std::vector<Case> cases = {
      {TimelineModel::ttPrimaryVideo, true, 1, {Rect(0, 2, 60, h), Rect(60, 2, 70, h), Rect(130, 2, 60, h)}},
      {TimelineModel::ttPrimaryVideo, true, 0, {Rect(0, 2, 60, h), Rect(60, 2, 50, h), Rect(110, 2, 60, h)}},
      {TimelineModel::ttPrimaryVideo, false, 1, {Rect(10, 2, 60, h), Rect(70, 2, 50, h), Rect(120, 2, 60, h)}},
      {TimelineModel::ttPrimaryVideo, false, 0, {Rect(-10, 2, 60, h), Rect(50, 2, 70, h), Rect(120, 2, 60, h)}},
      {TimelineModel::ttBackgroundAudio, true, 1, {Rect(0, 2, 60, h), Rect(100, 2, 70, h), Rect(200, 2, 60, h)}},
      {TimelineModel::ttBackgroundAudio, false, 0, {Rect(0, 2, 60, h), Rect(90, 2, 70, h), Rect(200, 2, 60, h)}},
  };
  // Starts of 0, 1000 and 2000 put the sounds at 0, 100 and 200, with gaps of 40 points between
  // them.
  for (int32_t i = 0; i < 3; ++i) place(sound(2), TimelineModel::ttBackgroundAudio, i * 1000, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << (c.tail ? " tail " : " head ") << c.direction);
    // The helpers move tiles and leave the project as it is, so a new controller starts each row
    // from the same rectangles.
    auto controller = track(c.type);
    controller->calculateLayout(kRatio, 0, 1000, false);
    if (c.tail) controller->resizeTailAndShiftFromIndex(1, 10, c.direction, 0);
    else controller->resizeHeadAndShiftFromIndex(1, 10, c.direction, 0);
    std::vector<Rect> frames;
    for (const auto& tile : controller->currentClipViews()) frames.push_back(tile->frame());
    EXPECT_EQ(frames, c.frames);
    // A tile that grows without pushing its neighbours can come to lie over them, so it has to be
    // the last subview.
    if (c.type != TimelineModel::ttPrimaryVideo) {
      EXPECT_EQ(controller->view()->subviews().back(), controller->currentClipViews()[1]) << "brought to the front";
    }
  }

  auto controller = track(TimelineModel::ttPrimaryVideo);
  controller->calculateLayout(kRatio, 0, 1000, false);
  const auto clip = controller->currentClipViews()[1]->clip();
  // The result is the finger's distance from the trimmed edge: 130 - 120 = 10 for the tail, and 55
  // - 60 = -5 for the head. The sign gives the direction.
  EXPECT_FLOAT_EQ(controller->TrimUpdateClipsWithIndex(1, clip, 1, {130, 0}, kRatio), 10) << "tail at 120";
  EXPECT_FLOAT_EQ(controller->TrimUpdateClipsWithIndex(1, clip, 0, {55, 0}, kRatio), -5) << "head at 60";
  // After the trim updates the third tile has the full height of the track, y 0 and 50 high,
  // instead of the inset of 2 points.
  EXPECT_EQ(controller->currentClipViews()[2]->frame(), Rect(120, 0, 60, kHeight));
  controller->view()->setFrame(Rect(0, 0, 3000, 80));
  // The heights follow the view's new frame of 80 without another layout. Starts and widths stay
  // as they were.
  controller->resizeClipHeightsToTrack();
  EXPECT_EQ(controller->clipRects(), (std::vector<Rect>{Rect(0, 0, 60, 80), Rect(60, 0, 60, 80), Rect(120, 0, 60, 80)}));
}

}  // namespace
}  // namespace StoryTest
