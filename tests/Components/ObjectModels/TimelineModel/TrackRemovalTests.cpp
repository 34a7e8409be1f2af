// Removal, moves, replacement and overwrite of clips, as tables of worked examples.
#include <gtest/gtest.h>

#include "TrackEditingFixture.h"

namespace TimelineTest {
namespace {

class TrackRemovalTest : public EditingTest {
 protected:
  // A, T, B with a 1 s transition: A@0+1500[1200+1500]> T@1500+600 <B@2100+1500[1500+1500].
  void TwoClipsAndTransition() {
    Append(Video("A", 1800, 1200));
    Append(Video("B", 1800, 1200));
    Primary().InsertClip(Transition(), Primary().GetClip(1));
  }
};

TEST_F(TrackRemovalTest, Removals) {
  RunScenarios({
      {"the middle clip of A T1 X T2 B: T1 goes back between A and B, T2 is dropped",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("X", 1800, 1200));
         Append(Video("B", 1800, 1200));
         Primary().InsertClip(Transition("T1"), Primary().GetClip(1));
         Primary().InsertClip(Transition("T2"), Primary().GetClip(3));
       },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(2)), Primary()); },
       "1 A@0+1500[1200+1500]> T1@1500+600 <B@2100+1500[1500+1500]"},
      {"the first clip with an outgoing transition: the transition goes, the rest starts at 0",
       [&] { TwoClipsAndTransition(); },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(0)), Primary()); },
       "1 B@0+1800[1200+1800]"},
      {"the last clip with an incoming transition: the transition goes, the clip before gets its half back",
       [&] { TwoClipsAndTransition(); },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(2)), Primary()); },
       "1 A@0+1800[1200+1800]"},
      {"a transition of 600: 300 back to the clip before; a photo after it starts 300 earlier at media 0",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Make(Primary(), PhotoSource("P"), 1800));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(1)), Primary()); },
       "1 A@0+1800[1200+1800] P@1800+1800[0+1800]"},
      {"a clip that is not on the track is refused",
       [&] { Append(Video("A", 600)); },
       [&] { return Done(Primary().RemoveClip(Video("F", 600)), Primary()) + Done(Primary().RemoveClip(nullptr), Primary()); },
       "0 A@0+600[0+600]0 A@0+600[0+600]"},
  });
}

TEST_F(TrackRemovalTest, Moves) {
  RunScenarios({
      {"the last clip to the front", [&] {
         Append(Video("A", 1200));
         Append(Video("B", 1200));
         Append(Video("C", 1200));
       },
       [&] { return Done(Primary().MoveClip(Primary().GetClip(2), Primary().GetClip(0)), Primary()); },
       "1 C@0+1200[0+1200] A@1200+1200[0+1200] B@2400+1200[0+1200]"},
      {"a clip before its own outgoing transition, which the removal drops, stays on the track",
       [&] { TwoClipsAndTransition(); },
       [&] { return Done(Primary().MoveClip(Primary().GetClip(0), Primary().GetClip(1)), Primary()); },
       "1 A@0+1800[1200+1800] B@1800+1800[1200+1800]"},
      {"a clip before itself stays where it is",
       [&] {
         Append(Video("A", 1200));
         Append(Video("B", 1200));
       },
       [&] { return Done(Primary().MoveClip(Primary().GetClip(0), Primary().GetClip(0)), Primary()); },
       "1 A@0+1200[0+1200] B@1200+1200[0+1200]"},
      {"an audio clip to a later time", [&] {
         Place(Music(), AudioSource("X"), 0, 600);
         Place(Music(), AudioSource("Y"), 1200, 600);
       },
       [&] { return Done(Music().MoveClipToTime(Music().GetClip(0), At(2400)), Music()); },
       "1 Y@1200+600[0+600] X@2400+600[0+600]"},
  });
}

TEST_F(TrackRemovalTest, Overwrites) {
  const auto overwrite = [&](Track& track, const std::string& title, int64_t start, int64_t duration) {
    const bool result = track.InsertClipAtTime(Make(track, track.IsAudioTrack() ? AudioSource(title) : VideoSource(title),
                                                    duration),
                                               At(start));
    return Done(result, track);
  };
  RunScenarios({
      {"a 2 s clip at 1 s inside an audio clip from 0 to 4 s splits it; the tail's media starts 3 s in",
       [&] { Place(Music(), AudioSource("X"), 0, 2400); },
       [&] { return overwrite(Music(), "N", 600, 1200); },
       "1 X@0+600[0+600] N@600+1200[0+1200] X@1800+600[1800+600]"},
      {"exactly over a clip's range removes it",
       [&] {
         Place(Music(), AudioSource("X"), 0, 600);
         Place(Music(), AudioSource("Y"), 600, 600);
         Place(Music(), AudioSource("Z"), 1200, 600);
       },
       [&] { return overwrite(Music(), "N", 600, 600); },
       "1 X@0+600[0+600] N@600+600[0+600] Z@1200+600[0+600]"},
      {"over a clip's head: it starts later and further into its source",
       [&] { Place(Music(), AudioSource("X"), 600, 1200); },
       [&] { return overwrite(Music(), "N", 0, 1200); },
       "1 N@0+1200[0+1200] X@1200+600[600+600]"},
      {"over a clip's tail: it ends earlier",
       [&] { Place(Music(), AudioSource("X"), 0, 1200); },
       [&] { return overwrite(Music(), "N", 600, 1200); },
       "1 X@0+600[0+600] N@600+1200[0+1200]"},
      {"in a gap of an audio track nothing else changes",
       [&] {
         Place(Music(), AudioSource("X"), 0, 600);
         Place(Music(), AudioSource("Y"), 3000, 600);
       },
       [&] { return overwrite(Music(), "N", 1200, 600); },
       "1 X@0+600[0+600] N@1200+600[0+600] Y@3000+600[0+600]"},
      {"inside a clip of the primary track: the split parts keep the track contiguous",
       [&] {
         Append(Video("A", 1800));
         Append(Video("B", 1200));
       },
       [&] { return overwrite(Primary(), "N", 600, 600); },
       "1 A@0+600[0+600] N@600+600[0+600] A@1200+600[1200+600] B@1800+1200[0+1200]"},
      {"across a transition, which has no media to cut",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1200, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return overwrite(Primary(), "N", 1800, 600); },
       "1 A@0+1500[1200+1500]> T@1500+300 N@1800+600[0+600] <B@2400+600[1800+600]"},
      {"over a whole transition and into both neighbours",
       [&] { TwoClipsAndTransition(); },
       [&] { return overwrite(Primary(), "N", 1200, 1200); },
       "1 A@0+1200[1200+1200]> N@1200+1200[0+1200] <B@2400+1200[1800+1200]"},
      {"past the end of the primary track: the gap closes",
       [&] { Append(Video("A", 600)); },
       [&] { return overwrite(Primary(), "N", 6000, 600); },
       "1 A@0+600[0+600] N@600+600[0+600]"},
  });
}

TEST_F(TrackRemovalTest, Replacement) {
  // A, T, O, B with the 1 s transition before O; O@2100+1500[1500+1500].
  const auto build = [&] {
    Append(Video("A", 1800, 1200));
    Append(Video("O", 1800, 1200));
    Append(Video("B", 1800, 1200));
    Primary().InsertClip(Transition(), Primary().GetClip(1));
  };
  RunScenarios({
      {"without keeping the length, after an incoming transition: media from half of it on, fitted to the source",
       build,
       [&] {
         Primary().ReplaceClip(Primary().CreateClip(VideoSource("N", 4.0)), Primary().GetClip(2), false);
         return Layout(Primary());
       },
       "A@0+1500[1200+1500]> T@1500+600 <N@2100+2100[300+2100] B@4200+1800[1200+1800]"},
      {"keeping the length, with source enough for the whole transition before it",
       build,
       [&] {
         Primary().ReplaceClip(Primary().CreateClip(VideoSource("N", 4.0)), Primary().GetClip(2), true);
         return Layout(Primary());
       },
       "A@0+1500[1200+1500]> T@1500+600 <N@2100+1500[600+1500] B@3600+1800[1200+1800]"},
      {"a clip of no track is not replaced", build,
       [&] {
         Primary().ReplaceClip(Video("N", 600), Video("F", 600), true);
         return Layout(Primary());
       },
       "A@0+1500[1200+1500]> T@1500+600 <O@2100+1500[1500+1500] B@3600+1800[1200+1800]"},
  });
  NewProject();
  auto transition = Transition();
  auto other = Transition("T2");
  auto video = Video("V", 600);
  auto photo = Make(Primary(), PhotoSource("P"), 600);
  EXPECT_TRUE(Primary().IsSameClipKind(transition, other));
  EXPECT_TRUE(Primary().IsSameClipKind(video, photo));
  EXPECT_FALSE(Primary().IsSameClipKind(video, transition));
  EXPECT_FALSE(Primary().IsSameClipKind(transition, video));
  EXPECT_FALSE(Primary().IsSameClipKind(nullptr, video));
}

}  // namespace
}  // namespace TimelineTest
