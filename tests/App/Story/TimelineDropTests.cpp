// Drops on the timeline of a real project, entered phase by phase as the drag bracket enters
// them: the pick-up threshold, snapping, a split under the drop, transitions, audio rows, and
// the first audio track with room for the insert at the playhead.
#include <gtest/gtest.h>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "tests/App/Story/DropFixture.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;

class TimelineDrops : public DropFixture {
 public:
  // One point is ten ticks, and time 0 stands at the left edge.
  void ready() {
    build();
    line().scrollView()->setZoomScale(1, false);
    line().scrollView()->setContentOffset(UI::Point(0, 0), false);
    line().doLayoutAnchored(false, 0, true);
    runUntilIdle();
    posts->posts.clear();
  }
  // Where the touch goes for the dragged tile's left edge to stand at `value` on `row`.
  UI::Point at(int64_t value, int row, double pickup) const {
    const UI::Point p = onTimeline(value, row);
    return UI::Point(p.x + pickup, p.y);
  }
  // An album clip dragged in from below the story area and let go with its left edge at `value`.
  void dropFromAlbum(const ClipPtr& clip, int64_t value, int row = 0) {
    begin(clip, Shell::DragSourceAlbum, UI::Point(500, 330));
    move(at(value, row, 60));
    end(at(value, row, 60));
  }
  // A clip of the timeline picked up at its middle and let go with its left edge at `value`.
  void moveOnTimeline(const ClipPtr& clip, int64_t value, int row = 0, int fromRow = 0) {
    const UI::Point grab = onTimeline(clip->GetStartTime().value + clip->GetDuration().value / 2, fromRow);
    begin(clip, Shell::DragSourceTimeline, grab);  // the floating tile is 100 wide: picked up at 50
    move(at(value, row, 50));
    end(at(value, row, 50));
  }
  std::vector<int64_t> starts() const {
    std::vector<int64_t> list;
    for (int i = 0; i < primary()->GetClipCount(); ++i) list.push_back(primary()->GetClip(i)->GetStartTime().value);
    return list;
  }
  std::shared_ptr<TimelineModel::ITrack> audio(int k) const {
    return timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, k);
  }
};

TEST_F(TimelineDrops, UnderTwentyPointsNothingChangesBeyondTheClipLifts) {
  const auto clips = photos(3, 1200);
  ready();
  const int undos = timeline->GetUndoCount();
  const UI::Point grab = onTimeline(1800, 0);
  begin(clips[1], Shell::DragSourceTimeline, grab);
  move(UI::Point(grab.x + 15, grab.y));
  EXPECT_TRUE(line().videoGapOpen());
  end(UI::Point(grab.x + 15, grab.y));
  EXPECT_EQ(postTypes(), std::vector<int>{Shell::KivUpdateTypeRefresh});
  EXPECT_EQ(indexOf(clips[1]), 1);
  EXPECT_EQ(timeline->GetUndoCount(), undos) << "type 15: the unit is abandoned";

  posts->posts.clear();
  begin(clips[1], Shell::DragSourceTimeline, grab);
  move(UI::Point(grab.x + 25, grab.y));
  runUntilIdle();
  EXPECT_FALSE(line().videoGapOpen());
  EXPECT_FALSE(primary()->ContainsClip(clips[1].get()));
  EXPECT_EQ(postTypes(), std::vector<int>{Shell::KivUpdateTypeRemove});
  end(UI::Point(500, 330), State::Cancelled);
}

TEST_F(TimelineDrops, DropsSnapToNearCutsAppendPastTheEndAndSplitInTheMiddle) {
  struct Case {
    const char* name;
    int64_t value;
    std::vector<int64_t> starts;  // after the drop, the dropped clip lasting 600
    int index;                    // of the dropped clip
  };
  const Case cases[] = {
      {"within ten points of a cut", 1260, {0, 1200, 1800, 3000}, 1},
      {"past the end", 5000, {0, 1200, 2400, 3600}, 3},
      {"mid-clip: split", 1800, {0, 1200, 1800, 2400, 3000}, 2},
      {"mid-clip of a kind that does not split: before it", 1800, {0, 1200, 1800, 3000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    photos(1, 1200);
    if (c.index == 1 && c.value == 1800)
      place(sceneAsset("REZ-Templates/Montage/Nine Up.ixl", LibraryModel::atMontage, "Nine", 0),
            TimelineModel::ttPrimaryVideo, 0, 1200);
    else
      photos(1, 1200);
    photos(1, 1200);
    ready();
    const auto clip = loose(photo(), 600);
    dropFromAlbum(clip, c.value);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_EQ(indexOf(clip), c.index);
    story->view()->removeFromSuperview();
  }
}

TEST_F(TimelineDrops, ASnapPointOutOfSightIsIgnored) {
  photos(20, 1200);
  ready();
  // Half zoom: ten points are 200 ticks. The cut at 1200 (pixel 60) lies left of the visible part.
  line().scrollView()->setZoomScale(0.5, false);
  line().scrollView()->setContentOffset(UI::Point(62, 0), false);
  line().doLayoutAnchored(false, 0, true);
  const auto clip = loose(photo(), 600);
  // Begun where it ends, in the left scroll zone: the row does not scroll under it.
  begin(clip, Shell::DragSourceAlbum, at(1340, 0, 60));
  end(at(1340, 0, 60));
  EXPECT_EQ(clip->GetStartTime().value, 1340) << "split there, not moved to the cut";
  EXPECT_EQ(indexOf(clip), 2);
}

TEST_F(TimelineDrops, AVideoWithSoundOverAnAudioRowGoesAsAudioAndASilentOneIsIgnored) {
  photos(2, 1200);
  ready();
  const auto loud = loose(movie(true), 1200);
  begin(loud, Shell::DragSourceAlbum, UI::Point(500, 330));
  move(at(600, 2, 60));
  EXPECT_TRUE(floating->isVideoOnAudioTrack());
  end(at(600, 2, 60));
  EXPECT_EQ(timeline->GetTrackForClip(loud.get()), audio(1));
  EXPECT_EQ(loud->GetStartTime().value, 600);

  const auto silent = loose(movie(false), 1200);
  begin(silent, Shell::DragSourceAlbum, UI::Point(500, 330));
  move(at(600, 2, 60));
  end(at(600, 2, 60));
  EXPECT_FALSE(timeline->GetTrackForClip(silent.get()));
  EXPECT_EQ(primary()->GetClipCount(), 2);
}

TEST_F(TimelineDrops, AudioSnapsWithinFifteenPointsToEdgesOnAnyTrack) {
  photos(2, 1200);
  place(sound(2), TimelineModel::ttBackgroundAudio, 3000, 600, 2);  // ends at 3600 on the third track
  ready();
  struct Case {
    const char* name;
    int64_t value;
    int64_t start;
  };
  const Case cases[] = {{"near the video cut", 1330, 1200}, {"near the third track's end", 3480, 3600},
                        {"far from every edge", 2000, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto music = loose(sound(1), 300);
    dropFromAlbum(music, c.value, 1);
    EXPECT_EQ(timeline->GetTrackForClip(music.get()), audio(0));
    EXPECT_EQ(music->GetStartTime().value, c.start);
  }
}

TEST_F(TimelineDrops, TransitionsGoOnlyWhereTheTrackAllowsThemAndReplaceAPreviousOne) {
  const auto make = [&](int64_t duration) {
    auto asset = library->CreateAsset();
    asset->SetAssetType(LibraryModel::atVTransition);
    asset->SetTitle("Cross Dissolve");
    asset->SetDuration(double(duration) / 600);
    return primary()->CreateClipWithDuration(asset, Time(duration, 600));
  };
  const auto clips = photos(2, 1200);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 100);  // 2400 to 2500: too short for one
  ready();
  // At the cut between the long clips.
  const auto first = make(300);
  dropFromAlbum(first, 1200 - 600 / 10);  // the touch is what counts for a transition: 60 points right
  ASSERT_TRUE(primary()->ContainsClip(first.get()));
  EXPECT_EQ(primary()->GetNextClip(clips[0].get()), first);

  // Next to the short clip: refused, nothing changes.
  const int count = primary()->GetClipCount();
  const auto second = make(300);
  dropFromAlbum(second, 2500);
  EXPECT_FALSE(timeline->GetTrackForClip(second.get()));
  EXPECT_EQ(primary()->GetClipCount(), count);

  // On the clip that follows the first transition: that transition is replaced.
  const auto third = make(150);
  dropFromAlbum(third, clips[1]->GetStartTime().value + 200 - 600);
  EXPECT_TRUE(primary()->ContainsClip(third.get()));
  EXPECT_FALSE(primary()->ContainsClip(first.get()));
}

TEST_F(TimelineDrops, ATransitionLetGoWhereNoEdgeIsInSightGoesBackWhereItWas) {
  const auto clips = photos(3, 3000);
  const auto transition = transitionBefore(clips[1]);
  ready();
  // A point is a tick: only the middle of the second clip is in sight.
  line().scrollView()->setZoomScale(10, false);
  line().scrollView()->setContentOffset(UI::Point(4000, 0), false);
  line().doLayoutAnchored(false, 0, true);
  const int32_t id = transition->GetClipID();
  const int undos = timeline->GetUndoCount();
  begin(transition, Shell::DragSourceTimeline, onTimeline(transition->GetStartTime().value + 100, 0));
  move(at(4500, 0, 50));
  EXPECT_FALSE(primary()->ContainsClip(transition.get())) << "lifted";
  EXPECT_EQ(floating->representation(), Story::ClipRepresentationDragGhost);
  runUntilIdle();
  posts->posts.clear();
  end(at(4500, 0, 50));
  ASSERT_EQ(primary()->GetClipCount(), 4);
  EXPECT_EQ(primary()->GetClip(1)->GetClipID(), id);
  EXPECT_EQ(timeline->GetUndoCount(), undos);
  EXPECT_EQ(postTypes(), std::vector<int>{Shell::KivUpdateTypeRebuild});
}

TEST_F(TimelineDrops, ALiftedClipTakesItsOutTransitionAlongAndGetsItBackBeforeAPlainClip) {
  struct Case {
    const char* name;
    bool atEnd;
    bool back;
  };
  const Case cases[] = {{"on the cut between the first two clips", false, true}, {"past the end", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    const auto clips = photos(5, 1200);
    transitionBefore(clips[2]);
    const auto out = transitionBefore(clips[3]);
    ready();
    const auto moving = clips[2];
    const UI::Point grab = onTimeline(moving->GetStartTime().value + 300, 0);
    begin(moving, Shell::DragSourceTimeline, grab);
    move(UI::Point(grab.x + 30, grab.y));
    EXPECT_EQ(globals().dragTransition, out);
    EXPECT_FALSE(primary()->ContainsClip(out.get()));
    const UI::Point to = c.atEnd ? at(primary()->GetDuration().value + 2000, 0, 50) : at(clips[1]->GetStartTime().value, 0, 50);
    move(to);
    end(to);
    EXPECT_EQ(indexOf(moving), c.atEnd ? primary()->GetClipCount() - 1 : 1);
    EXPECT_EQ(primary()->ContainsClip(out.get()), c.back);
    if (c.back) {
      EXPECT_EQ(primary()->GetNextClip(moving.get()), out);
    }
    story->view()->removeFromSuperview();
  }
}

TEST_F(TimelineDrops, TheMusicInsertTakesTheFirstAudioTrackWithRoomAndNeverCutsTheThird) {
  struct Case {
    const char* name;
    std::vector<int> busy;
    int track;
  };
  const Case cases[] = {{"all free", {}, 0}, {"first busy", {0}, 1}, {"two busy", {0, 1}, 2}, {"all busy", {0, 1, 2}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject(c.name);
    photos(2, 1200);
    for (int k : c.busy) place(sound(2), TimelineModel::ttBackgroundAudio, 500, 600, k);
    ready();
    globals().setCurrentTime(Time(600, 600), nullptr);
    const auto music = globals().createClipForAsset(sound(3));
    EXPECT_EQ(story->insertClipAtPlayhead(music), c.track >= 0);
    runUntilIdle();
    const auto track = timeline->GetTrackForClip(music.get());
    EXPECT_EQ(primary()->GetClipCount(), 2) << "never into the storyboard";
    if (c.track < 0) {
      EXPECT_FALSE(track);
      EXPECT_TRUE(posts->posts.empty());
      for (int k = 0; k < 3; ++k) EXPECT_EQ(audio(k)->GetClip(0)->GetDuration().value, 600) << "nothing cut";
    } else {
      ASSERT_TRUE(track);
      EXPECT_EQ(track, audio(c.track));
      EXPECT_EQ(music->GetStartTime().value, 600);
      EXPECT_EQ(globals().selectedClip(), music);
    }
    story->view()->removeFromSuperview();
  }
}

}  // namespace
}  // namespace StoryTest
