// Edits that would corrupt the track if done to the letter of the rules: each must end sound.
#include <gtest/gtest.h>

#include "TrackEditingFixture.h"

namespace TimelineTest {
namespace {

class TrackFaultTest : public EditingTest {};

TEST_F(TrackFaultTest, MarksLeftByAnOverwriteNeverInsertAClipTwice) {
  RunScenarios({
      {"removing a clip whose incoming mark names a plain clip",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1800, 1200));
         Append(Video("C", 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
         // Over the whole transition: A and B keep their marks, N stands between them.
         Primary().InsertClipAtTime(Video("N", 1200), At(1200));
       },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(2)), Primary()); },
       "1 A@0+1200[1200+1200]> N@1200+1200[0+1200] C@2400+1200[0+1200]"},
  });
}

TEST_F(TrackFaultTest, AudioClipsCoveredByAGrownClipAreRemovedNotGivenNegativeLengths) {
  RunScenarios({
      {"the out point of an audio clip moved over the next clip and into the one after",
       [&] {
         Place(Music(), AudioSource("X"), 0, 600);
         Place(Music(), AudioSource("Y"), 600, 600);
         Place(Music(), AudioSource("Z"), 1500, 600);
       },
       [&] { return Done(Music().TrimClip(Music().GetClip(0), 1, 1, At(1200)), Music()); },
       "1 X@0+1800[0+1800] Z@1800+300[300+300]"},
      {"the head of an audio clip moved back before the clip before it stops at that clip's end",
       [&] {
         Place(Music(), AudioSource("X"), 600, 300);
         Place(Music(), AudioSource("Y"), 1200, 600, 1200);
       },
       [&] { return Done(Music().TrimClip(Music().GetClip(1), 0, 0, At(1200)), Music()); },
       "1 X@600+300[0+300] Y@900+900[900+900]"},
  });
}

TEST_F(TrackFaultTest, InPointsFollowTheSpeedOfTheirSource) {
  RunScenarios({
      {"a transition before a clip at speed 2 keeps its out point",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(AtSpeed(Video("B", 1200, 1200), 2.0));
       },
       [&] { return Done(Primary().InsertClip(Transition(), Primary().GetClip(1)), Primary()); },
       "1 A@0+1500[1200+1500]> T@1500+600 <B@2100+900[1800+900]*2"},
      {"and its removal gives the clip back its in-point",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(AtSpeed(Video("B", 1200, 1200), 2.0));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(1)), Primary()); },
       "1 A@0+1800[1200+1800] B@1800+1200[1200+1200]*2"},
      {"an overwrite of the head of a clip at speed 2 starts it further into the source by twice the cut",
       [&] {
         const std::shared_ptr<IMedia> media = Place(Music(), AudioSource("X"), 0, 1200)->GetMedia(0);
         media->SetSpeed(2.0);
         media->Save();
       },
       [&] { return Done(Music().InsertClipAtTime(Make(Music(), AudioSource("N"), 600), At(0)), Music()); },
       "1 N@0+600[0+600] X@600+600[1200+600]"},
      {"the in point of a clip at speed 2 can move back only as far as its source reaches",
       [&] { Append(AtSpeed(Video("A", 1200, 1200), 2.0)); },
       [&] {
         auto clip = Primary().GetClip(0);
         const std::string limit = std::to_string(Primary().CanTrimClip(clip, 0, 0).value);
         return limit + " " + Done(Primary().TrimClip(clip, 0, 0, At(600)), Primary());
       },
       "600 1 A@0+1800[0+1800]*2"},
      {"an in-point as late as the source allows at speed 4.125 still ends with the source",
       [&] { Append(AtSpeed(Make(Primary(), VideoSource("A", 6.0), 160), 4.125)); },
       [&] {
         auto clip = Primary().GetClip(0);
         Primary().SetMediaStartTime(clip, clip->GetMedia(0), At(5000));
         return Layout(Primary());
       },
       "A@0+160[2940+160]*4.125"},
  });
}

TEST_F(TrackFaultTest, ClipsKeepWithinTheirSource) {
  RunScenarios({
      {"a transition removed after its clip was lengthened to the end of its source",
       [&] {
         Append(Make(Primary(), VideoSource("A", 3.0), 1800));
         Append(Video("B", 1800, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
         Primary().TrimClip(Primary().GetClip(0), 1, 1, At(300));
       },
       [&] { return Done(Primary().RemoveClip(Primary().GetClip(1)), Primary()); },
       "1 A@0+1800[0+1800] B@1800+1800[1200+1800]"},
  });
}

TEST_F(TrackFaultTest, ClipsSharingAStartAreNotShiftedTogether) {
  RunScenarios({
      {"a clip of no length before a clip at the same time: each is placed on its own",
       [&] {
         Place(Primary(), VideoSource("A"), 0, 600);
         Place(Primary(), VideoSource("B"), 600, 0);
         Place(Primary(), VideoSource("C"), 600, 600);
       },
       [&] { return Normalised(Primary()); },
       "A@0+600[0+600] B@600+600[0+600] C@1200+600[0+600]"},
  });
}

}  // namespace
}  // namespace TimelineTest
