// Drops on the storyboard of a real project, entered phase by phase as the drag bracket enters
// them: the hover thirds, the lift and its travelling transition, inserts and their offsets, a
// refused drop, a tile dragged away, and audio clips with their hover and track choice.
#include <gtest/gtest.h>

#include <functional>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIMenuController.h"
#include "tests/App/Story/DropFixture.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;

// Replays drags as begin, move and end calls on a storyboard built over a real timeline, then
// reads the outcome from the track, the floating tile, the scroll offset, the shared globals and
// the recorded posts. Clips go onto the timeline before the view is built, because the tiles and
// the points aimed at come from that row. A move decides between a gap, a highlight and a refusal,
// and the end carries the decision out. Indexes count transitions as tiles too, and a lift
// renumbers the row, so targets are looked up again after it. Clip lengths are in 1/600 s.
UI::Point Right(UI::Point p, double dx) { return UI::Point(p.x + dx, p.y); }

class StoryboardDrops : public DropFixture {
 public:
  // The height of 300 matters to the drags: a point at y 320 lies below the view, which is where
  // album drags start and where a tile is dropped to remove it.
  void wide() { build(false, false, 1024, 300); }
  // Lists the tiles on the right side of an open gap by index. Tiles shifted to the left are left
  // out, so the first entry is the index the gap opened before, and an empty list means no gap.
  std::vector<int> shiftedRight() const {
    std::vector<int> list;
    for (const auto& t : board().visibleClipViews())
      if (t->shifted() && t->shiftRight()) list.push_back(t->index());
    return list;
  }
  ClipPtr albumPhoto(int64_t duration = 600) { return loose(photo(), duration); }
  // The asset takes its length in seconds and the clip in 1/600 s, so the default 300 gives both
  // half a second.
  ClipPtr albumTransition(int64_t duration = 300) {
    auto asset = library->CreateAsset();
    asset->SetAssetType(LibraryModel::atVTransition);
    asset->SetTitle("Cross Dissolve");
    asset->SetDuration(double(duration) / 600);
    return primary()->CreateClipWithDuration(asset, Time(duration, 600));
  }
  // An album drag from outside the row to `at`: began, then one hover there.
  void hoverFromAlbum(const ClipPtr& clip, UI::Point at) {
    // Starting at the same x keeps the approach vertical, so the hover does not pass over
    // neighbouring tiles on its way.
    begin(clip, Shell::DragSourceAlbum, UI::Point(at.x, 320));
    move(at);
  }
};

// The row is three photos, a clip of 100/600 s at index 3, and two more photos at 4 and 5. A
// half-second transition dropped on tile 2 would have to run into the short clip, so it is
// refused. On tile 1 it fits, and the gap opens from tile 2.
TEST_F(StoryboardDrops, HoverThirdsOpenAGapHighlightOrRefuse) {
  photos(3);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 100);  // too short for a transition after it
  photos(2);
  wide();
  struct Case {
    const char* name;
    bool transition;
    int index;
    double across;
    std::vector<int> gapFrom;  // tiles pushed right
    int selected;              // -1: none
    int representation;
  };
  const std::vector<int> from3 = {3, 4, 5}, from4 = {4, 5};
  // An outer third opens a gap before or after the tile, with nothing selected. The middle third
  // selects the tile for a photo. A refusal shows neither, and the floating tile turns into the
  // drag ghost.
  const Case cases[] = {
      {"photo, first third", false, 3, 0.15, from3, -1, Story::ClipRepresentationStoryboard},
      {"photo, middle third", false, 3, 0.5, {}, 3, Story::ClipRepresentationStoryboard},
      {"photo, last third", false, 3, 0.85, from4, -1, Story::ClipRepresentationStoryboard},
      {"transition on a clip followed by a short one", true, 2, 0.5, {}, -1, Story::ClipRepresentationDragGhost},
      {"transition after a clip that allows it", true, 1, 0.5, {2, 3, 4, 5}, -1, Story::ClipRepresentationStoryboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hoverFromAlbum(c.transition ? albumTransition() : albumPhoto(), tile(c.index, c.across));
    runUntilIdle();
    EXPECT_EQ(shiftedRight(), c.gapFrom);
    EXPECT_EQ(globals().selectedClipIndex(), c.selected);
    EXPECT_EQ(floating->representation(), c.representation);
    end(UI::Point(500, 280), State::Cancelled);
    // Closes the gap, so the next case's list holds just the tiles that its own hover pushed.
    board().cancelShift(false);
  }
}

// The row starts as c0 c1 in c2 out c3 c4 c5, which puts clips[2] at index 3. After the lift it is
// c0 c1 in c3 c4 c5. Dropped before c5, the clip has plain clips on both sides and the
// out-transition returns between it and c5. At the end no clip follows, so the transition stays
// off the track.
TEST_F(StoryboardDrops, TheLiftTakesTheOutTransitionAlongAndOnlyPlainNeighboursGetItBack) {
  struct Case {
    const char* name;
    int dropBefore;  // the clip index (before the lift) the drop lands before, -1 at the end
    bool transitionBack;
  };
  const Case cases[] = {{"between two plain clips", 5, true}, {"at the end", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clips = photos(6);
    const auto in = transitionBefore(clips[2]);
    const auto out = transitionBefore(clips[3]);
    wide();
    // The count of exactly one post below must cover the lift alone.
    posts->posts.clear();
    const double offset = board().scrollView()->contentOffset().x;
    const auto landing = c.dropBefore < 0 ? nullptr : clips[size_t(c.dropBefore)];
    begin(clips[2], Shell::DragSourceStoryboard, tile(3, 0.5));  // clips[2] follows a transition
    runUntilIdle();
    EXPECT_FALSE(primary()->ContainsClip(clips[2].get()));
    EXPECT_EQ(primary()->GetNextClip(clips[1].get()), in) << "the in-transition joins the neighbours";
    EXPECT_FALSE(primary()->ContainsClip(out.get()));
    EXPECT_EQ(globals().dragTransition, out) << "the out-transition travels";
    ASSERT_EQ(posts->posts.size(), 1u);
    EXPECT_EQ(posts->posts[0].type, Shell::KivUpdateTypeRemove);
    EXPECT_EQ(posts->posts[0].sender, &board());
    // A gap moves the tiles on its left by half a shift distance. Scrolling back by the same half
    // cancels that on screen, so those tiles appear to hold still.
    EXPECT_DOUBLE_EQ(board().scrollView()->contentOffset().x, offset - board().shiftDistance() / 2);

    // The index is looked up after the lift, since two tiles have gone from the row. With no
    // landing clip the point is in the last third of the last tile, which means the end.
    const UI::Point to = landing ? tile(indexOf(landing), 0.1) : tile(primary()->GetClipCount() - 1, 0.9);
    move(to);
    end(to);
    ASSERT_TRUE(primary()->ContainsClip(clips[2].get()));
    if (landing) {
      // The landing clip directly follows the dropped one unless the out-transition has come back
      // between them.
      EXPECT_EQ(primary()->GetNextClip(clips[2].get()) == landing, !c.transitionBack);
    }
    EXPECT_EQ(primary()->ContainsClip(out.get()), c.transitionBack);
    if (c.transitionBack) {
      EXPECT_EQ(primary()->GetNextClip(clips[2].get()), out);
    }
    // Next case on a new project.
    story->view()->removeFromSuperview();
    posts->posts.clear();
    // The indexes in the table count from an empty primary track, so the next case cannot reuse
    // this project.
    makeProject(std::string("Lift ") + c.name);
  }
}

// Starting at an offset of -300 leaves empty space before the first tile, so a point 20 to its
// left is still on screen.
TEST_F(StoryboardDrops, InsertsMoveTheRowByTheShiftAtTheStartHalfInsideAndNotAtTheEnd) {
  photos(4);
  wide();
  // Room on screen left of the first tile.
  board().scrollView()->setContentOffset(UI::Point(-300, 0), false);
  struct Case {
    const char* name;
    // A function rather than a point: every drop adds a tile and scrolls the row, so the place is
    // worked out when its case runs.
    std::function<UI::Point()> where;
    int index;     // of the dropped clip after the drop
    double grow;   // in shift distances
  };
  const Case cases[] = {
      {"left of the first tile", [&] { return Right(tile(0, 0), -20); }, 0, 1.0},
      {"before tile 2", [&] { return tile(2, 0.1); }, 2, 0.5},
      {"past the last tile", [&] { return Right(tile(primary()->GetClipCount() - 1, 1), 30); }, -1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto clip = albumPhoto();
    const UI::Point at = c.where();
    hoverFromAlbum(clip, at);
    // Read after the hover, so the difference below is the scrolling done by the drop itself.
    const double before = board().scrollView()->contentOffset().x;
    end(at);

    const int expected = c.index < 0 ? primary()->GetClipCount() - 1 : c.index;
    EXPECT_EQ(indexOf(clip), expected);
    // Take a shift distance of 100 and a new tile of that pitch. Before tile 2 the gap already
    // holds the left tiles at -50 and the right ones at +50; the insert moves the right ones to
    // +100, and scrolling by 50 leaves both where they were seen. Before the first tile there is
    // no gap, so the full 100 is needed. At the end no tile moves.
    EXPECT_DOUBLE_EQ(board().scrollView()->contentOffset().x - before, c.grow * board().shiftDistance());
    EXPECT_EQ(globals().selectedClip(), clip);
  }
}

// The row is c0 old c1 c2, so tile 1 is the transition and tile 3 is clips[2]. Replacing one
// transition by another keeps the count, so tile 3 still names clips[2] for the second drop.
TEST_F(StoryboardDrops, ATransitionOnATransitionIsReplacedAtOnceAndAVideoOnAVideoOpensTheMenu) {
  const auto clips = photos(3);
  const auto old = transitionBefore(clips[1], 300);
  wide();
  // Longer than the old 300 on purpose: the length check can then tell which of the two lengths
  // was kept.
  const auto fresh = albumTransition(450);
  hoverFromAlbum(fresh, tile(1, 0.5));
  end(tile(1, 0.5));
  EXPECT_TRUE(primary()->ContainsClip(fresh.get()));
  EXPECT_FALSE(primary()->ContainsClip(old.get()));
  EXPECT_EQ(fresh->GetDuration().value, 300) << "keeps the old transition's length";
  EXPECT_TRUE(globals().commitOnDrop);
  EXPECT_FALSE(timeline->GetUndoCount() == 0);

  const auto video = loose(movie(false), 600);
  hoverFromAlbum(video, tile(3, 0.5));
  end(tile(3, 0.5));
  EXPECT_FALSE(globals().commitOnDrop) << "the unit waits for the choice";
  EXPECT_EQ(board().activeClip(), video);
  EXPECT_EQ(board().replaceIndex(), 3);
  // The menu titles are checked for a video exactly as long as the clip it would replace, so equal
  // lengths are a precondition here.
  ASSERT_EQ(video->GetDuration().value, clips[2]->GetDuration().value);
  const std::vector<std::string> titles = {Foundation::LocalizedString("Replace"),
                                           Foundation::LocalizedString("PICTURE_IN_PICTURE")};
  EXPECT_EQ(UI::UIMenuController::sharedMenuController().visibleTitles(), titles);
  EXPECT_EQ(editor->count("updateData"), 2) << "the album reloads after each";
}

// The middle third of a plain tile would offer a replacement, but a photo cannot stand in for a
// transition. The row c0 t c1 c2 becomes c0 photo t c1 c2, so the transition now joins the photo
// to c1.
TEST_F(StoryboardDrops, APhotoOnATransitionTileGoesBeforeTheTransition) {
  const auto clips = photos(3);
  const auto transition = transitionBefore(clips[1]);
  wide();
  const auto clip = albumPhoto();
  hoverFromAlbum(clip, tile(1, 0.5));
  EXPECT_EQ(shiftedRight(), (std::vector<int>{1, 2, 3})) << "the gap opens before the transition";
  EXPECT_EQ(globals().selectedClipIndex(), -1);
  end(tile(1, 0.5));
  EXPECT_EQ(indexOf(clip), 1);
  EXPECT_EQ(primary()->GetNextClip(clip.get()), transition);
}

// The row is c0 t c1 c2 and a clip of 100/600 s. Lifting t leaves c0 c1 c2 short, so tile 2 is c2.
// The refusal has to restore the lift as well, or the drag would cost the project its transition.
TEST_F(StoryboardDrops, ARefusedDropPutsTheLiftedClipBack) {
  const auto clips = photos(3);
  place(photo(), TimelineModel::ttPrimaryVideo, 0, 100);
  const auto transition = transitionBefore(clips[1]);
  wide();
  const int undos = timeline->GetUndoCount();
  const int32_t id = transition->GetClipID();
  begin(transition, Shell::DragSourceStoryboard, tile(1, 0.5));
  ASSERT_FALSE(primary()->ContainsClip(transition.get()));
  runUntilIdle();
  // Drops the lift's own posts, so the one rebuild expected at the end belongs to the refusal.
  posts->posts.clear();
  // On clip 2, whose next clip is too short for the transition.
  const UI::Point on = tile(2, 0.5);
  move(on);
  EXPECT_EQ(floating->representation(), Story::ClipRepresentationDragGhost);
  end(on);
  EXPECT_EQ(primary()->GetClipCount(), 5);
  EXPECT_EQ(primary()->GetClip(1)->GetClipID(), id) << "back in its place";
  EXPECT_EQ(timeline->GetUndoCount(), undos) << "nothing to undo";
  EXPECT_FALSE(globals().commitOnDrop) << "nothing left for the bracket";
  EXPECT_EQ(postTypes(), std::vector<int>{Shell::KivUpdateTypeRebuild});
}

// The removal is already done by the lift. Leaving the area marks the drop as a removal, and the
// end merely lets it stand.
TEST_F(StoryboardDrops, ATileDraggedOffTheStoryAreaIsRemoved) {
  const auto clips = photos(3);
  wide();
  begin(clips[1], Shell::DragSourceStoryboard, tile(1, 0.5));
  move(UI::Point(500, 60));
  move(UI::Point(500, 320));  // below the story area
  EXPECT_EQ(globals().updateTypeOnDrop, Shell::KivUpdateTypeRemove);
  EXPECT_FALSE(board().dragInRect());
  end(UI::Point(500, 320));
  EXPECT_EQ(primary()->GetClipCount(), 2);
  EXPECT_FALSE(timeline->GetTrackForClip(clips[1].get()));
}

// Clips are 600 long, so clip 2 covers 1200 to 1800. A playhead at 0 jumps to its start at 1200,
// while one at 1500 is already inside and stays.
TEST_F(StoryboardDrops, AnAudioClipRestingOnATileMovesThePlayheadThereAndSelectsIt) {
  const auto clips = photos(4);
  wide();
  struct Case {
    const char* name;
    int64_t playhead;
    int64_t expected;
  };
  const Case cases[] = {{"playhead elsewhere", 0, 1200}, {"playhead already on clip 2", 1500, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    globals().setCurrentTime(Time(c.playhead, 600), nullptr);
    globals().setSelectedClip(nullptr, nullptr, false);
    runUntilIdle();
    begin(loose(sound(3), 1800), Shell::DragSourceAlbum, UI::Point(500, 320));
    move(tile(2, 0.5));
    harness->advance(0.4);
    EXPECT_EQ(globals().selectedClipIndex(), -1) << "not before half a second";
    // Brings the rest to 0.51 s, just past the half second.
    harness->advance(0.11);
    EXPECT_EQ(globals().currentTime().value, c.expected);
    EXPECT_EQ(globals().selectedClip(), clips[2]);
    end(UI::Point(500, 320), State::Cancelled);
    EXPECT_FALSE(board().hoverTimerRunning());
  }
}

// The music is 1800 long and lands at the start of tile 2, so it needs 1200 to 3000 free. The busy
// clips run from 1000 to 2200 and overlap that. A clip starting at exactly 3000 also rules its
// track out, although the two would merely touch.
TEST_F(StoryboardDrops, AnAudioDropTakesTheFirstBackgroundTrackWithRoomAndNeverCutsTheThird) {
  struct Case {
    const char* name;
    std::vector<int> busy;  // tracks holding a clip over [1200, 3000)
    bool touching;          // the first track's clip starts exactly where the drop would end
    int track;              // -1: refused
  };
  const Case cases[] = {
      {"all free", {}, false, 0},
      {"first busy", {0}, false, 1},
      {"a clip starting at the drop's end counts", {}, true, 1},
      {"first two busy", {0, 1}, false, 2},
      {"all busy: refused", {0, 1, 2}, false, -1},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeProject("Audio " + std::to_string(round++));
    photos(4);
    for (int k : c.busy) place(sound(2), TimelineModel::ttBackgroundAudio, 1000, 1200, k);
    if (c.touching) place(sound(2), TimelineModel::ttBackgroundAudio, 3000, 600, 0);
    build();
    const auto music = loose(sound(3), 1800);
    const int undos = timeline->GetUndoCount();
    begin(music, Shell::DragSourceAlbum, UI::Point(500, 320));
    move(tile(2, 0.5));
    end(tile(2, 0.5));
    const auto track = timeline->GetTrackForClip(music.get());
    if (c.track < 0) {
      EXPECT_FALSE(track);
      EXPECT_EQ(timeline->GetUndoCount(), undos) << "nothing changed";
      // One clip on each track shows that the refusal neither added the music nor split what was
      // there.
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, k)->GetClipCount(), 1);
    } else {
      ASSERT_TRUE(track);
      EXPECT_EQ(timeline->GetTrackIndexOfType(TimelineModel::ttBackgroundAudio, track.get()), c.track);
      EXPECT_EQ(music->GetStartTime().value, 1200);
    }
    story->view()->removeFromSuperview();
  }
  // An empty storyboard takes it at 0.
  makeProject("Audio empty");
  build();
  const auto music = loose(sound(3), 1800);
  begin(music, Shell::DragSourceAlbum, UI::Point(500, 320));
  // With no tiles to aim at, the point is given directly, inside the row.
  move(UI::Point(300, 55));
  end(UI::Point(300, 55));
  ASSERT_TRUE(timeline->GetTrackForClip(music.get()));
  EXPECT_EQ(music->GetStartTime().value, 0);
}

TEST_F(StoryboardDrops, EveryDropInsideSendsItsEvent) {
  photos(2);
  wide();
  const auto before = globals().usage().tracked().size();
  const auto clip = albumPhoto();
  hoverFromAlbum(clip, tile(1, 0.1));
  end(tile(1, 0.1));
  const auto music = loose(sound(3), 1800);
  begin(music, Shell::DragSourceAlbum, UI::Point(500, 320));
  move(tile(0, 0.5));
  end(tile(0, 0.5));
  const auto& all = globals().usage().tracked();
  // Guards the two look-ups below: one event per drop, counted from what was tracked before.
  ASSERT_EQ(all.size(), before + 2);
  EXPECT_NE(all[before].find("Storyboard-Drop"), std::string::npos);
  EXPECT_NE(all[before].find("Photo"), std::string::npos);
  EXPECT_NE(all[before + 1].find("Audio"), std::string::npos);
}

}  // namespace
}  // namespace StoryTest
