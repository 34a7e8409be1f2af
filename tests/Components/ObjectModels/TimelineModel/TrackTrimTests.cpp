// Split, trim limits and trims, durations, speed changes and in-points, as tables of worked examples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TrackEditingFixture.h"

namespace TimelineTest {
namespace {

// Edits the primary and music tracks of a small project and compares the resulting track, written
// as text, with the layout expected. A scenario has a description, a setup, an action and the
// expected text; results passed through Done begin with 1 for success or 0 for refusal. In a
// layout, A@600+1800[1200+1800]*2 is clip A starting at 600 and lasting 1800, with in-point 1200
// and speed 2, while > and < mark a transition after or before the clip. Setup has to run before
// the action, because the actions look up clips by their index on the track.
class TrackTrimTest : public EditingTest {};

// Stands for "no limit" in the results of CanTrimClip. It is the largest int64 value, so adding
// anything to it would overflow.
constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();

TEST_F(TrackTrimTest, Splits) {
  // In the first row 600 ticks of track time at speed 2 use up 1200 ticks of source. The tail
  // therefore begins at in-point 1200 and lasts the remaining 2400 - 600 = 1800.
  RunScenarios({
      {"a 4 s video at speed 2 split at 1 s: a 1 s head and a 3 s tail 2 s further into the source",
       [&] { Append(AtSpeed(Video("A", 2400), 2.0)); },
       [&] { return Done(Primary().SplitClipAtTime(At(600)) != nullptr, Primary()); },
       "1 A@0+600[0+600]*2 A@600+1800[1200+1800]*2"},
      {"a clip followed by a transition: the transition stays after the second part",
       [&] {
         // Inserting the 600-tick transition takes 300 from each neighbour: A shrinks to 1500, and
         // B starts at 2100 with in-point 1200 + 300 = 1500. After the split the tail has in-point
         // 1200 + 600 = 1800, and the outgoing transition mark moves from the head to the tail.
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1800, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return Done(Primary().SplitClipAtTime(At(600)) != nullptr, Primary()); },
       "1 A@0+600[1200+600] A@600+900[1800+900]> T@1500+600 <B@2100+1500[1500+1500]"},
      {"a time 5 ticks past a frame is rounded to the nearest frame first",
       [&] { Append(Video("A", 1200)); },
       [&] { return Done(Primary().SplitClipAtTime(At(605)) != nullptr, Primary()); },
       "1 A@0+600[0+600] A@600+600[600+600]"},
      {"an audio clip: the second part follows at the cut",
       [&] { Place(Music(), AudioSource("X"), 600, 1200); },
       [&] { return Done(Music().SplitClipAtTime(At(1200)) != nullptr, Music()); },
       "1 X@600+600[0+600] X@1200+600[600+600]"},
      {"four frames from the start is refused and changes nothing",
       [&] { Append(Video("A", 1200)); },
       [&] { return Done(Primary().SplitClipAtTime(At(80)) != nullptr, Primary()); },
       "0 A@0+1200[0+1200]"},
  });
}

TEST_F(TrackTrimTest, Limits) {
  NewProject();
  auto photo = Append(Make(Primary(), PhotoSource("P"), 1200));
  auto shortClip = Append(Video("S", 80));
  auto video = Append(Video("V", 1200, 600));
  auto still = Append(AtSpeed(Video("W", 1200), 0.0));
  struct Case {
    const char* what;
    std::shared_ptr<IClip> clip;
    // Position 0 is the in point and 1 the out point; direction 0 moves it earlier and 1 later. A
    // clip thus gets shorter with (0, 1) or (1, 0) and longer with the other two pairs.
    int32_t position, direction;
    int64_t want;
  };
  // Shortening must leave 100 ticks, which is five frames. The 80-tick clip is already under that
  // and gives 80 - 100 = -20, so a limit can be negative. The video source lasts 6000, which
  // leaves 6000 - 600 - 1200 = 4200 ticks after the out point.
  const Case cases[] = {
      {"a photo lengthens without limit", photo, 1, 1, kUnlimited},
      {"a photo's head too", photo, 0, 0, kUnlimited},
      {"a photo shortens to five frames", photo, 1, 0, 1200 - 100},
      {"a clip below five frames cannot shorten", shortClip, 0, 1, -20},
      {"the in point goes back to the start of the source", video, 0, 0, 600},
      {"the out point goes on to the end of the source", video, 1, 1, 6000 - 600 - 1200},
      {"the out point comes in to five frames", video, 1, 0, 1100},
      {"a still lengthens without limit", still, 1, 1, kUnlimited},
      {"no such position", video, 2, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Primary().CanTrimClip(c.clip, c.position, c.direction).value, c.want) << c.what;

  NewProject();
  Append(Video("A", 1800, 1200));
  Append(Video("B", 1200, 1200));
  auto transition = Transition();
  Primary().InsertClip(transition, Primary().GetClip(1));
  // A@0+1500 T@1500+600 B@2100+900: narrowing keeps 3 frames, widening 5 frames of each neighbour.
  EXPECT_EQ(Primary().CanTrimClip(transition, 1, 0).value, 260);
  // A transition is trimmed on both sides at once. Keeping 3 frames of 600 ticks leaves 540, half
  // of that is 270, and cut to whole frames it is 260, whichever edge is pulled.
  EXPECT_EQ(Primary().CanTrimClip(transition, 0, 1).value, 260);
  // The shorter neighbour sets the limit: B has 900 ticks and must keep 100, although A could give
  // up 1400.
  EXPECT_EQ(Primary().CanTrimClip(transition, 1, 1).value, 900 - 100);
  EXPECT_EQ(Primary().CanTrimClip(transition, 0, 0).value, 900 - 100);
  EXPECT_EQ(Primary().CanTrimClip(Transition("Loose"), 1, 1).value, 0) << "without neighbours";
  // A null clip is answered with a zero time in 600ths, not with an error.
  EXPECT_EQ(Primary().CanTrimClip(nullptr, 1, 1), Time(0, 600));
}

TEST_F(TrackTrimTest, Trims) {
  // The clip is looked up when the action runs, so it is one that the scenario's own setup has
  // just made.
  const auto trim = [&](Track& track, int32_t index, int32_t position, int32_t direction, int64_t amount) {
    return Done(track.TrimClip(track.GetClip(index), position, direction, At(amount)), track);
  };
  // The in-point of 600 leaves source material ahead of each clip. Without it no head could be
  // moved earlier.
  const auto threeClips = [&] {
    Append(Video("A", 1200, 600));
    Append(Video("B", 1200, 600));
    Append(Video("C", 1200, 600));
  };
  // On the primary track a head trim leaves the clip's start alone. Moving B's in point back by
  // 600 takes it from 600 to 0 and lengthens B to 1800, so C moves from 2400 to 3000. The refused
  // 621 is still too much when cut to 620, because only 600 ticks of source lie before the clip.
  RunScenarios({
      {"the out point later: the clips after it follow", threeClips, [&] { return trim(Primary(), 0, 1, 1, 600); },
       "1 A@0+1800[600+1800] B@1800+1200[600+1200] C@3000+1200[600+1200]"},
      {"the out point earlier", threeClips, [&] { return trim(Primary(), 1, 1, 0, 600); },
       "1 A@0+1200[600+1200] B@1200+600[600+600] C@1800+1200[600+1200]"},
      {"the in point earlier: the clip starts where it did and reaches back into its source", threeClips,
       [&] { return trim(Primary(), 1, 0, 0, 600); },
       "1 A@0+1200[600+1200] B@1200+1800[0+1800] C@3000+1200[600+1200]"},
      {"the in point later", threeClips, [&] { return trim(Primary(), 1, 0, 1, 300); },
       "1 A@0+1200[600+1200] B@1200+900[900+900] C@2100+1200[600+1200]"},
      {"25 ticks are cut to 20 first", threeClips, [&] { return trim(Primary(), 0, 1, 1, 25); },
       "1 A@0+1220[600+1220] B@1220+1200[600+1200] C@2420+1200[600+1200]"},
      {"a frame beyond the limit is refused, nothing changes", threeClips,
       [&] { return trim(Primary(), 0, 0, 0, 621); },
       "0 A@0+1200[600+1200] B@1200+1200[600+1200] C@2400+1200[600+1200]"},
      {"a negative amount is refused", threeClips, [&] { return trim(Primary(), 0, 1, 0, -600); },
       "0 A@0+1200[600+1200] B@1200+1200[600+1200] C@2400+1200[600+1200]"},
      {"an audio clip's head earlier: it starts earlier, no neighbour moves",
       [&] {
         // The 600-tick gap between X and Y gives Y room to grow to the left. Its start moves to
         // 900 and its in-point to 300, while its end stays at 1800, unlike a head trim on the
         // primary track.
         Place(Music(), AudioSource("X"), 0, 600);
         Place(Music(), AudioSource("Y"), 1200, 600, 600);
       },
       [&] { return trim(Music(), 1, 0, 0, 300); }, "1 X@0+600[0+600] Y@900+900[300+900]"},
      {"an audio clip's head later",
       [&] { Place(Music(), AudioSource("Y"), 1200, 600, 600); },
       [&] { return trim(Music(), 0, 0, 1, 300); }, "1 Y@1500+300[900+300]"},
      {"an audio clip's fades that no longer fit share its new length, less two frames",
       [&] {
         // The two fades of 600 exactly fill the 1200-tick clip. Cut to 600, the clip has 600 - 40
         // = 560 ticks left for fades, which makes 280 each.
         auto clip = Place(Music(), AudioSource("Y"), 0, 1200);
         clip->GetMedia(0)->SetFadeInDuration(At(600));
         clip->GetMedia(0)->SetFadeOutDuration(At(600));
         clip->GetMedia(0)->Save();
       },
       [&] {
         // The trim has to come first, because the fades read below are the ones it leaves behind.
         const std::string result = trim(Music(), 0, 1, 0, 600);
         const std::shared_ptr<IMedia> media = Music().GetClip(0)->GetMedia(0);
         return result + " fades " + std::to_string(media->GetFadeInDuration().value) + "/" +
                std::to_string(media->GetFadeOutDuration().value);
       },
       "1 Y@0+600[0+600] fades 280/280"},
      {"a transition widened: both neighbours give up the amount",
       [&] {
         // Widening by 100 adds 200 to the transition, from 600 to 800. A drops from 1500 to 1400,
         // and B from 900 to 800 with its in-point moving from 1500 to 1600.
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1200, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return trim(Primary(), 1, 1, 1, 100); },
       "1 A@0+1400[1200+1400]> T@1400+800 <B@2200+800[1600+800]"},
      {"a transition narrowed: both neighbours take the amount back",
       [&] {
         // Narrowing by 200 takes 400 off the transition and leaves 200. A grows to 1700 and B to
         // 1100, with B's in-point going back from 1500 to 1300.
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1200, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] { return trim(Primary(), 1, 1, 0, 200); },
       "1 A@0+1700[1200+1700]> T@1700+200 <B@1900+1100[1300+1100]"},
  });
}

TEST_F(TrackTrimTest, TrimOfNothingStillDropsTheRenderedMovie) {
  NewProject();
  auto photo = Append(Make(Primary(), PhotoSource("P"), 1200));
  // A real file is made, so that the last check can tell deleting the movie from merely forgetting
  // its URL.
  const std::string movie = MakeRenderFile(project->GetName(), 1);
  std::static_pointer_cast<Media>(photo->GetMedia(0))->SetRenderedURL(movie, false);
  // An amount of 0 counts as a successful trim: the layout keeps its numbers, but the movie is
  // dropped as it would be for a real change.
  EXPECT_TRUE(Primary().TrimClip(photo, 1, 1, At(0)));
  EXPECT_EQ(Layout(Primary()), "P@0+1200[0+1200]");
  EXPECT_FALSE(photo->HasRenderedURL());
  EXPECT_FALSE(FileOfURLExists(movie));
}

TEST_F(TrackTrimTest, DurationsAndSpeeds) {
  const auto speed = [&](double factor) {
    auto clip = Primary().GetClip(0);
    // The third argument is false here, so the clip's length follows the speed; true changes the
    // speed and keeps the length.
    Primary().ChangeSpeed(clip, clip->GetMedia(0), false, factor);
    return Layout(Primary());
  };
  const auto twoClips = [&] {
    Append(Video("A", 2400));
    Append(Video("B", 1200));
  };
  // The new length is the source stretch in use divided by the new speed, after the speed is
  // limited to 0.01 to 4: 2400 / 2 = 1200, 60 / 0.01 = 6000, 2400 / 4 = 600. Speed 0 cannot be
  // divided by, so a still keeps its length. The 20-tick clip would shrink to 5 ticks; it stays at
  // one frame, and the layout shows no speed mark because its speed remains 1.
  RunScenarios({
      {"a 4 s clip at speed 2 lasts 2 s and the track closes up", twoClips, [&] { return speed(2.0); },
       "A@0+1200[0+1200]*2 B@1200+1200[0+1200]"},
      {"a negative speed is 1", [&] { Append(AtSpeed(Video("A", 1200), 2.0)); }, [&] { return speed(-1.0); },
       "A@0+2400[0+2400]"},
      {"speeds below 0.01 are 0.01", [&] { Append(Video("A", 60)); }, [&] { return speed(0.001); },
       "A@0+6000[0+6000]*0.01"},
      {"speeds above 4 are 4", twoClips, [&] { return speed(8.0); }, "A@0+600[0+600]*4 B@600+1200[0+1200]"},
      {"a one-frame clip sped up keeps one frame, so its speed stays finite",
       [&] { Append(Video("A", 20)); }, [&] { return speed(4.0); }, "A@0+20[0+20]"},
      {"speed 0 makes a still of the same length", twoClips, [&] { return speed(0.0); },
       "A@0+2400[0+2400]*0 B@2400+1200[0+1200]"},
      {"a duration is cut to the frame and the track closes up", twoClips,
       [&] {
         // 1210 is cut to 1200, and B then moves from 2400 to 1200 to meet the shortened clip.
         Primary().SetClipDuration(Primary().GetClip(0), At(1210));
         return Layout(Primary());
       },
       "A@0+1200[0+1200] B@1200+1200[0+1200]"},
  });
  NewProject();
  auto clip = Append(Video("A", 1200));
  Primary().ChangeSpeed(clip, clip->GetMedia(0), true, 3.0);
  EXPECT_EQ(Layout(Primary()), "A@0+1200[0+1200]*3") << "speed only: the length stays";
  // Ordered comparisons with NaN are false, so a range check can let it pass and it needs its own
  // handling. The clip had speed 3 before, so reading 1 shows that the value was replaced and not
  // just ignored.
  Primary().ChangeSpeed(clip, clip->GetMedia(0), false, std::nan(""));
  EXPECT_EQ(clip->GetSpeed(), 1.0) << "not a number counts as a wrong speed, like a negative one";
  EXPECT_TRUE(std::isfinite(clip->GetMedia(0)->GetSpeed()));
}

TEST_F(TrackTrimTest, InPoints) {
  const auto setIn = [&](int32_t index, int64_t start) {
    auto clip = Primary().GetClip(index);
    Primary().SetMediaStartTime(clip, clip->GetMedia(0), At(start));
    return Layout(Primary());
  };
  // The latest in-point is the source length less the clip's length, 6000 - 2400 = 3600, so that
  // the clip never runs past its source. A negative request stops at 0.
  RunScenarios({
      {"beyond the latest in-point it stops there", [&] { Append(Video("A", 2400)); }, [&] { return setIn(0, 5000); },
       "A@0+2400[3600+2400]"},
      {"cut to the frame and never before the source", [&] { Append(Video("A", 2400, 600)); },
       [&] { return setIn(0, -35); }, "A@0+2400[0+2400]"},
      {"a next clip that continues the same source follows",
       [&] {
         // Both clips share one asset, and the second begins at 1200, just where the first leaves
         // off. Moving the first in-point by 600 moves the second to 1800, so the cut stays
         // continuous, while the places and lengths on the track do not change.
         std::shared_ptr<IAsset> source = VideoSource("S");
         Append(Make(Primary(), source, 1200));
         Append(Make(Primary(), source, 1200, 1200));
       },
       [&] { return setIn(0, 600); }, "S@0+1200[600+1200] S@1200+1200[1800+1200]"},
      {"a next clip of another source stays",
       [&] {
         // B's in-point also matches the end of A's stretch, so the different source is the only
         // reason it stays put.
         Append(Video("A", 1200));
         Append(Video("B", 1200, 1200));
       },
       [&] { return setIn(0, 600); }, "A@0+1200[600+1200] B@1200+1200[1200+1200]"},
  });
}

}  // namespace
}  // namespace TimelineTest
