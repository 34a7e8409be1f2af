// Clip and transition insertion and the normalisation pass, as tables of worked examples.
#include <gtest/gtest.h>

#include "TrackEditingFixture.h"

namespace TimelineTest {
namespace {

class TrackInsertionTest : public EditingTest {};

TEST_F(TrackInsertionTest, Insertions) {
  RunScenarios({
      {"a photo before the second of three 2 s clips: the later clips move right by its length",
       [&] {
         Append(Video("A", 1200));
         Append(Video("B", 1200));
         Append(Video("C", 1200));
       },
       [&] { return Done(Primary().InsertClip(Make(Primary(), PhotoSource("P"), 1800), Primary().GetClip(1)), Primary()); },
       "1 A@0+1200[0+1200] P@1200+1800[0+1800] B@3000+1200[0+1200] C@4200+1200[0+1200]"},
      {"a transition of 1 s between a 3 s and a 2 s clip: half a second from each",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1200, 1200));
       },
       [&] {
         const bool inserted = Primary().InsertClip(Transition(), Primary().GetClip(1));
         return Done(inserted, Primary()) + " ends " + std::to_string(Primary().GetDuration().value);
       },
       "1 A@0+1500[1200+1500]> T@1500+600 <B@2100+900[1500+900] ends 3000"},
      {"a transition of 2 s between a 3 s and a 1 s clip: cut to the room of 540, half 260, then 20 early",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 600, 1200));
       },
       [&] { return Done(Primary().InsertClip(Transition("T", 2.0), Primary().GetClip(1)), Primary()); },
       "1 A@0+1540[1200+1540]> T@1540+540 <B@2080+340[1460+340]"},
      {"a clip before a transition goes where the transition was, the transition after it",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1200, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return Done(Primary().InsertClip(Video("N", 1200, 1200), Primary().GetClip(1)), Primary()); },
       "0 A@0+1800[1200+1800] N@1800+900[1200+900]> T@2700+600 <B@3300+900[1500+900]"},
      {"a clip before the clip after a transition: the transition stays after the clip before it",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1200, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return Done(Primary().InsertClip(Video("N", 1200, 1200), Primary().GetClip(2)), Primary()); },
       "0 A@0+1500[1200+1500]> T@1500+600 <N@2100+900[1500+900] B@3000+1200[1200+1200]"},
      {"a transition after the last clip first appends a blank clip of half its length plus a second",
       [&] { Append(Video("A", 1800, 1200)); },
       [&] { return Done(Primary().InsertClip(Transition(), nullptr), Primary()); },
       "1 A@0+1500[1200+1500]> T@1500+600 <BlankVideo.mov@2100+600[300+600]"},
      {"a transition before the first clip puts a blank clip in front",
       [&] { Append(Video("A", 1800, 1200)); },
       [&] { return Done(Primary().InsertClip(Transition(), Primary().GetClip(0)), Primary()); },
       "1 BlankVideo.mov@0+600[0+600]> T@600+600 <A@1200+1500[1500+1500]"},
      {"at the end of the track, sources without room around the cut are trimmed for the transition",
       [&] {
         Append(Make(Primary(), VideoSource("A", 3.0), 1800));
         Append(Video("B", 1200));
       },
       [&] {
         auto transition = Primary().CreateClip(TransitionAsset("T", 1.0, 1.0));
         return Done(Primary().InsertClip(transition, Primary().GetClip(1)), Primary());
       },
       "1 A@0+1200[0+1200]> T@1200+600 <B@1800+600[600+600]"},
      {"without a blank video in the library a transition at the end is refused",
       [&] {
         Append(Video("A", 1800, 1200));
         library->blankVideo = nullptr;
       },
       [&] { return Done(Primary().InsertClip(Transition(), nullptr), Primary()); },
       "0 A@0+1800[1200+1800]"},
      {"audio tracks refuse insertion",
       [&] { Place(Music(), AudioSource("X"), 0, 600); },
       [&] { return Done(Music().InsertClip(Make(Music(), AudioSource("N"), 600), nullptr), Music()); },
       "0 X@0+600[0+600]"},
  });
}

TEST_F(TrackInsertionTest, TransitionRefusals) {
  NewProject();
  EXPECT_FALSE(Primary().CanInsertClip(Transition(), nullptr)) << "an empty track";
  EXPECT_TRUE(Primary().CanInsertClip(Video("V", 600), nullptr)) << "any other clip";
  Append(Video("A", 1800));
  auto shortClip = Append(Video("S", 100));
  EXPECT_FALSE(Primary().CanInsertClip(Transition(), shortClip)) << "next to a clip of five frames";
  EXPECT_FALSE(Primary().InsertClip(Transition(), shortClip));
  auto longClip = Append(Video("B", 1800));
  EXPECT_FALSE(Primary().CanInsertClip(Transition(), longClip)) << "after a clip of five frames";
  Append(Video("C", 1800));
  EXPECT_TRUE(Primary().InsertClip(Transition("T1"), Primary().GetClip(3)));
  EXPECT_FALSE(Primary().CanInsertClip(Transition("T2"), Primary().GetClip(3))) << "before a transition";
  EXPECT_FALSE(Primary().CanInsertClip(Transition("T2"), Primary().GetClip(4))) << "after a transition";
  NewProject();
  auto foreign = Video("F", 1800);
  Append(Video("A", 1800));
  EXPECT_FALSE(Primary().CanInsertClip(Transition(), foreign)) << "before a clip of no track";
  EXPECT_FALSE(Primary().InsertClip(Primary().GetClip(0), nullptr)) << "a clip already on the track";
  EXPECT_EQ(Layout(Primary()), "A@0+1800[0+1800]");
  EXPECT_EQ(Invariants(*project), "");
}

TEST_F(TrackInsertionTest, Normalisation) {
  RunScenarios({
      {"a second clip one frame late: it and the later ones shift by one frame, a third still wrong moves alone",
       [&] {
         Place(Primary(), VideoSource("A"), 0, 600);
         Place(Primary(), VideoSource("B"), 620, 600);
         Place(Primary(), VideoSource("C"), 1240, 600);
         Place(Primary(), VideoSource("D"), 1900, 600);
       },
       [&] { return Normalised(Primary()); },
       "A@0+600[0+600] B@600+600[0+600] C@1200+600[0+600] D@1800+600[0+600]"},
      {"a transition at 0, a second in a row and one at the end are deleted, then the pass runs again",
       [&] {
         Place(Primary(), TransitionAsset("T0"), 0, 300);
         Place(Primary(), VideoSource("A"), 300, 600);
         Place(Primary(), TransitionAsset("T1"), 900, 300);
         Place(Primary(), TransitionAsset("T2"), 1200, 300);
         Place(Primary(), VideoSource("B"), 1500, 600);
         Place(Primary(), TransitionAsset("T3"), 2100, 300);
       },
       [&] { return Normalised(Primary()); },
       "A@0+600[0+600] T1@600+300 B@900+600[0+600]"},
      {"lengths off the frame step are cut to it, lengths of 0 become what is left before the next clip",
       [&] {
         Place(Primary(), VideoSource("A"), 0, 610);
         Place(Primary(), VideoSource("B"), 610, 0);
         Place(Primary(), VideoSource("C"), 1210, 600);
       },
       [&] { return Normalised(Primary()); },
       "A@0+600[0+600] B@600+600[0+600] C@1200+600[0+600]"},
      {"an audio clip overlapping the one before by 100 starts 100 later and 100 further into its source",
       [&] {
         Place(Music(), AudioSource("X"), 0, 600);
         Place(Music(), AudioSource("Y"), 500, 600);
         Place(Music(), AudioSource("Z"), 3000, 600);
       },
       [&] { return Normalised(Music()); },
       "X@0+600[0+600] Y@600+500[100+500] Z@3000+600[0+600]"},
  });
}

TEST_F(TrackInsertionTest, LoadCheckDropsBrokenBlankClips) {
  NewProject();
  library->blankVideo = MakeAsset(atVideo, "file:///Bundle/BlankVideo.mov", 8000.0, "BlankVideo.mov");
  Place(Primary(), VideoSource("A"), 0, 600);
  Place(Primary(), library->blankVideo, 600, 4320000);
  Place(Primary(), VideoSource("B"), 4320600, 600);
  Place(Primary(), library->blankVideo, 4321200, 4320020);
  Primary().UpdateTimesForAllClips(At(0), false);
  EXPECT_EQ(Primary().GetClipCount(), 4) << "only the load check deletes them";
  Primary().UpdateTimesForAllClips(At(0), true);
  EXPECT_EQ(Layout(Primary()),
            "A@0+600[0+600] B@600+600[0+600] BlankVideo.mov@1200+4320020[0+4320020]");
  EXPECT_EQ(Invariants(*project), "");
}

TEST_F(TrackInsertionTest, PassFromATimeLeavesEarlierClips) {
  NewProject();
  Place(Primary(), VideoSource("A"), 0, 610);
  Place(Primary(), VideoSource("B"), 610, 610);
  Place(Primary(), VideoSource("C"), 1220, 610);
  Primary().UpdateTimesForAllClips(At(610), false);
  EXPECT_EQ(Layout(Primary()), "A@0+610[0+610] B@610+600[0+600] C@1210+600[0+600]");
}

}  // namespace
}  // namespace TimelineTest
