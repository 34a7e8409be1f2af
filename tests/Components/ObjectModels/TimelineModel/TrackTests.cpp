// Track structure and queries.
#include <gtest/gtest.h>


#include "Components/ObjectModels/TimelineModel/Track.h"
#include "TimelineFixture.h"

namespace TimelineTest {
namespace {

// Puts clips on a track with start times and durations chosen by the test, then checks what the
// track answers about them: lookups by time, range, index and id, render needs, transition flags,
// snap times and where a split is allowed. Place builds a clip, sets its times and appends it
// directly, so a test can leave gaps or overlaps that editing calls might close. Short cases run
// as rows of text results, the rest as tables or single checks. Times are mostly ticks of 1/600 s,
// which makes one frame 20 ticks at 30 frames a second.
class TrackTest : public ModelTest {
 protected:
  // A clip placed by hand, as the database load places them.
  std::shared_ptr<Clip> Place(Track& track, AssetType type, int64_t start, int64_t duration, bool media = false) {
    // The counter goes up before use, so the first source is c1.mov and no two clips placed in one
    // test share a URL. gtest builds a new fixture for each test, so the numbering starts again
    // there.
    auto clip = std::make_shared<Clip>(MakeAsset(type, "file:///c" + std::to_string(++made_) + ".mov", 1.0), archive,
                                       track.GetTimecode(), media);
    // Both times are set before the track receives the clip. The append has to keep them as they
    // are: the range test depends on a real gap between 100 and 200.
    clip->SetStartTime(Time(start, 600));
    clip->SetDuration(Time(duration, 600));
    track.AppendLoadedClip(clip);
    return clip;
  }
  std::shared_ptr<Track> MakeTrack(TrackType type = ttPrimaryVideo) {
    return std::make_shared<Track>(type, archive, tc30);
  }

 private:
  int made_ = 0;
};

TEST_F(TrackTest, WorkedExamples) {
  // A row holds a description, a function giving text, and the text expected. Booleans pass
  // through std::to_string, so several checks join into one string of digits.
  ExpectExamples({
      {"an empty track lasts 0 at its timescale", [&] { return Text(Track(ttVideo, archive, tc2997).GetDuration()); },
       "0/2997"},
      {"a track lasts to the end of its last clip",
       [&] {
         auto track = MakeTrack();
         Place(*track, LibraryModel::atVideo, 0, 100);
         Place(*track, LibraryModel::atVideo, 100, 200);
         return Text(track->GetDuration());
       },
       "300/600"},
      {"at a cut the later clip is found; at the end none, and the index is the count",
       [&] {
         auto track = MakeTrack();
         auto first = Place(*track, LibraryModel::atVideo, 0, 100);
         auto second = Place(*track, LibraryModel::atVideo, 100, 200);
         // A clip covers its start but not its end. Tick 100 therefore belongs to the second clip
         // and 99 to the first, while 300 lies past both and gives index 2: three true checks and
         // the index make "1112".
         return std::to_string(track->GetClipAtTime(Time(100, 600)) == second) +
                std::to_string(track->GetClipAtTime(Time(99, 600)) == first) +
                std::to_string(track->GetClipAtTime(Time(300, 600)) == nullptr) +
                std::to_string(track->GetClipIndexAtTime(Time(300, 600)));
       },
       "1112"},
      {"next of null is the first clip, previous of null the last; none before the first or after the last",
       [&] {
         auto track = MakeTrack();
         auto first = Place(*track, LibraryModel::atVideo, 0, 100);
         auto last = Place(*track, LibraryModel::atVideo, 100, 200);
         return std::to_string(track->GetNextClip(nullptr) == first) +
                std::to_string(track->GetPreviousClip(nullptr) == last) +
                std::to_string(track->GetPreviousClip(first.get()) == nullptr) +
                std::to_string(track->GetNextClip(last.get()) == nullptr);
       },
       "1111"},
      {"a range ending where a clip starts meets it; a clip from before the range to its very end does not",
       [&] {
         auto later = MakeTrack(ttAudio);
         Place(*later, LibraryModel::atAudio, 100, 100);
         auto earlier = MakeTrack(ttAudio);
         Place(*earlier, LibraryModel::atAudio, 0, 100);
         // The two edges are treated differently. Range 0 to 100 meets the clip that starts at
         // 100, giving 1; range 50 to 100 misses the clip that runs from 0 to 100, giving 0.
         return std::to_string(later->HasClipInRange(Time(0, 600), Time(100, 600))) +
                std::to_string(earlier->HasClipInRange(Time(50, 600), Time(50, 600)));
       },
       "10"},
      {"a clip of another track has no index here; an equal copy is not contained",
       [&] {
         auto track = MakeTrack();
         auto clip = Place(*track, LibraryModel::atVideo, 0, 100);
         auto other = MakeTrack();
         auto foreign = Place(*other, LibraryModel::atVideo, 0, 100);
         // Three results run together: -1 for the foreign clip, 0 for the clone, 1 for the clip
         // itself. The clone shows that a track recognises its clips by identity and not by
         // content.
         return std::to_string(track->GetClipIndex(foreign.get())) +
                std::to_string(track->ContainsClip(clip->Clone().get())) + std::to_string(track->ContainsClip(clip.get()));
       },
       "-101"},
      {"type 4 is an audio track, type 3 is not",
       [&] { return std::to_string(MakeTrack(ttAudio)->IsAudioTrack()) + std::to_string(MakeTrack(ttVideo)->IsAudioTrack()); },
       "10"},
  });
}

TEST_F(TrackTest, TypesAndEmptyTracks) {
  // Indexed by the numeric track type: 1, 2 and 4 are audio, 0 and 3 are not.
  const bool audio[] = {false, true, true, false, true};
  for (int type = 0; type <= 4; ++type) {
    Track track(static_cast<TrackType>(type), archive, tc30);
    EXPECT_EQ(track.IsAudioTrack(), audio[type]) << type;
    EXPECT_EQ(track.GetTrackType(), type);
  }
  // Values just outside 0 to 4, forced in by a cast, count as not audio.
  EXPECT_FALSE(Track(static_cast<TrackType>(5), archive, tc30).IsAudioTrack());
  EXPECT_FALSE(Track(static_cast<TrackType>(-1), archive, tc30).IsAudioTrack());

  // The empty weak pointer gives the track no archive to write to, so the calls below must all
  // work from memory alone.
  Track empty(ttPrimaryVideo, std::weak_ptr<TimelineArchive>(), tc30);
  EXPECT_EQ(empty.GetClip(0), nullptr);
  EXPECT_EQ(empty.GetClipIndex(nullptr), -1);
  EXPECT_EQ(empty.GetPreviousClip(nullptr), nullptr);
  EXPECT_EQ(empty.GetNextClip(nullptr), nullptr);
  // Index 0 is not a hit here: a time past the last clip yields the clip count, which is 0 for an
  // empty track.
  EXPECT_EQ(empty.GetClipIndexAtTime(Time(0, 600)), 0);
  EXPECT_FALSE(empty.HasClipInRange(Time(0, 600), Time(600, 600)));
  EXPECT_EQ(empty.GetTrackID(), -1);
  EXPECT_EQ(empty.GetTrackIndex(), -1);
  empty.SetVolume(0.5, true);  // no database: memory only
  EXPECT_EQ(empty.GetVolume(), 0.5);
  empty.SuspendArchiveWrites(true);
}

TEST_F(TrackTest, RangeTestOrder) {
  auto track = MakeTrack(ttAudio);
  auto a = Place(*track, LibraryModel::atAudio, 0, 100);
  auto b = Place(*track, LibraryModel::atAudio, 200, 100);
  struct Case {
    int64_t start, duration;
    std::shared_ptr<Clip> want;
  };
  // Clip a covers 0 to 100 and b 200 to 300; a null result means no clip. The rows {50, 10} and
  // {50, 50} both start inside a, but the first range ends at 60, before a does, and finds it,
  // while the second ends at 100 together with a and does not.
  const Case cases[] = {
      {0, 0, a},            // starts at the range's start
      {50, 100, a},         // ends inside
      {50, 10, a},          // covers the range
      {50, 50, nullptr},    // starts before the range and ends exactly at its end
      {-10, 50, a},         // starts inside
      {150, 50, b},         // starts exactly at the range's end
      {210, 50, b},         // covers the range
      {210, 100, b},        // ends inside
      {100, 50, nullptr},   // the gap between them
  };
  for (const Case& c : cases) {
    EXPECT_EQ(track->GetClipInRange(Time(c.start, 600), Time(c.duration, 600)), c.want) << c.start << "+" << c.duration;
  }
}

TEST_F(TrackTest, RenderNeeds) {
  auto track = MakeTrack();
  // The title fills 0 to 600, the transition 600 to 900 and the video 900 to 1500, so times 100,
  // 700 and 1000 probe one clip each and 5000 probes none.
  auto title = Place(*track, LibraryModel::atTitle, 0, 600, true);
  auto transition = Place(*track, LibraryModel::atVTransition, 600, 300);
  auto video = Place(*track, LibraryModel::atVideo, 900, 600, true);
  EXPECT_TRUE(track->HasUnrenderedClips());
  EXPECT_TRUE(track->NeedsRenderAtTime(Time(100, 600)));
  EXPECT_TRUE(track->NeedsRenderAtTime(Time(700, 600))) << "a transition from an unrendered scene";
  EXPECT_FALSE(track->NeedsRenderAtTime(Time(1000, 600)));
  EXPECT_FALSE(track->NeedsRenderAtTime(Time(5000, 600)));

  // Only the title gets a movie, yet the transition at 700 stops needing a render too, because its
  // need came from the title. The cast is unchecked and relies on the media object really being a
  // Media.
  std::static_pointer_cast<Media>(title->GetMedia(0))->SetRenderedURL(MakeRenderFile("Trip", 1), false);
  EXPECT_FALSE(track->HasUnrenderedClips());
  EXPECT_FALSE(track->NeedsRenderAtTime(Time(700, 600)));
  EXPECT_EQ(track->GetClipCountOfType(LibraryModel::atVTransition), 1);
  EXPECT_EQ(track->GetClipCountOfType(LibraryModel::atPhoto), 0);
}

TEST_F(TrackTest, LoaderAndReplayMembers) {
  auto track = MakeTrack();
  auto a = Place(*track, LibraryModel::atVideo, 0, 600);
  auto t = Place(*track, LibraryModel::atVTransition, 600, 300);
  auto b = Place(*track, LibraryModel::atVideo, 900, 600);
  // A wrong flag is planted on the first clip, which has no transition before it. The update must
  // therefore clear flags as well as set them.
  a->SetHasTransitionIn(true);
  track->UpdateTransitionFlags();
  EXPECT_TRUE(a->HasTransitionOut());
  EXPECT_FALSE(a->HasTransitionIn());
  EXPECT_TRUE(b->HasTransitionIn());
  EXPECT_FALSE(b->HasTransitionOut());
  EXPECT_FALSE(t->HasTransitionIn());

  b->SetClipID(12);
  EXPECT_EQ(track->GetClipByID(12), b);
  EXPECT_EQ(track->GetClipByID(13), nullptr);

  // By raw start value: before the first clip that starts at the same time or later.
  auto c = std::make_shared<Clip>(MakeAsset(LibraryModel::atVideo, "file:///x.mov"), archive, tc30, false);
  // The transition t also starts at 600, so c goes in front of it at index 1. The order is then a,
  // c, t, b, and a clip starting at 5000 lands behind them at index 4.
  c->SetStartTime(Time(600, 600));
  track->InsertClipByStartTime(c);
  EXPECT_EQ(track->GetClipIndex(c.get()), 1);
  auto last = std::make_shared<Clip>(MakeAsset(LibraryModel::atVideo, "file:///y.mov"), archive, tc30, false);
  last->SetStartTime(Time(5000, 600));
  track->InsertClipByStartTime(last);
  EXPECT_EQ(track->GetClipIndex(last.get()), 4);

  track->EraseClip(c.get());
  // Erasing a clip that is already gone does nothing: a, t, b and the last clip remain, and t is
  // back at index 1.
  track->EraseClip(c.get());
  EXPECT_EQ(track->GetClipCount(), 4);
  EXPECT_EQ(track->GetClipIndex(t.get()), 1);
}

TEST_F(TrackTest, SnapTimes) {
  auto track = MakeTrack();
  auto first = Place(*track, LibraryModel::atVideo, 0, 100);
  Place(*track, LibraryModel::atVideo, 100, 100);
  struct Case {
    int64_t t;
    const IClip* exclude;
    int64_t want;
  };
  // The clips meet at 100 and the tolerance is 10, so 95 and 109 snap to 100 but 110 does not; -1
  // means no snap. With the first clip excluded, 95 still snaps to 100, since the second clip
  // starts there.
  const Case cases[] = {
      {95, nullptr, 100}, {150, nullptr, -1}, {95, first.get(), 100}, {5, nullptr, 0},
      {195, nullptr, 200}, {109, nullptr, 100},
      {110, nullptr, -1},  // the tolerance is exclusive
      {90, nullptr, -1},   // the first clip ending after t ends the search
  };
  for (const Case& c : cases) {
    EXPECT_EQ(track->GetSnapTime(Time(c.t, 600), Time(10, 600), c.exclude).value, c.want) << c.t;
  }
}

TEST_F(TrackTest, SplitNeedsFiveFramesOnEachSide) {
  auto track = MakeTrack();
  Place(*track, LibraryModel::atVideo, 0, 600);
  Place(*track, LibraryModel::atVTransition, 600, 300);
  Place(*track, LibraryModel::atPhoto, 900, 600);
  struct Case {
    int64_t t;
    bool want;
  };
  // Five frames are 100 ticks. Time 90 is 4.5 frames and rounds up to 100, which is enough. The
  // far side is measured likewise: 500 leaves 100 ticks of the first clip, 520 only 80. At 5000
  // there is no clip to split.
  const Case cases[] = {
      {80, false},   // four frames in
      {100, true},   // five frames
      {90, true},    // rounded to the nearest frame first
      {500, true},   {520, false}, {700, false},  // a transition cannot be split
      {1000, true},  {1400, true}, {1420, false}, {5000, false},
  };
  for (const Case& c : cases) EXPECT_EQ(track->CanSplitClipAtTime(Time(c.t, 600)), c.want) << c.t;
}

}  // namespace
}  // namespace TimelineTest
