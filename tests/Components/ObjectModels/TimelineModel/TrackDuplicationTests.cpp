// Duplication, the media check of the normalisation, the timecode change and the edge queries.
#include <gtest/gtest.h>

#include "TrackEditingFixture.h"

namespace TimelineTest {
namespace {

// Runs duplication and repair on small projects and compares the clips, written as one line of
// text, with layouts worked out by hand. Scenario tables pass through RunScenarios, which builds
// the track, runs the edit as one undo unit, checks the invariants and the stored rows, then
// undoes and redoes it. The other tests call the track or the project directly and compare what
// comes back. Times are ticks of 1/600 s and a frame is 20 ticks, except after the change to 24
// frames a second.
class TrackDuplicationTest : public EditingTest {
 protected:
  std::string Media0(const IClip& clip) {
    const std::shared_ptr<IMedia> media = clip.GetMedia(0);
    return std::to_string(media->GetStartTime().value) + "+" + std::to_string(media->GetDuration().value);
  }
};

TEST_F(TrackDuplicationTest, Duplicates) {
  RunScenarios({
      {"the clip after a 1 s transition: the copy is half a second longer, from half a second earlier, right after it",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1800, 1200));
         Append(Video("C", 1200));
         // The 600-tick transition takes 300 from each neighbour, so B becomes 1500 long with its
         // in-point at 1500.
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] {
         // The transition sits at index 1, which makes B clip 2. Its copy has no transition and
         // gets the 300 back: in-point 1200, length 1800, start 2100 + 1500 = 3600. C moves from
         // 3600 to 5400.
         Primary().DuplicateClip(Primary().GetClip(2));
         return Layout(Primary());
       },
       "A@0+1500[1200+1500]> T@1500+600 <B@2100+1500[1500+1500] B@3600+1800[1200+1800] C@5400+1200[0+1200]"},
      {"the clip before a transition: the copy takes the transition's place, the transition moves past it",
       [&] {
         Append(Video("A", 1800, 1200));
         Append(Video("B", 1800, 1200));
         Primary().InsertClip(Transition(), Primary().GetClip(1));
       },
       [&] {
         // The first A no longer touches the transition and grows from 1500 back to 1800. The copy
         // gives up the 300 instead, so it runs 1800..3300, and B moves from 2100 to 3900.
         Primary().DuplicateClip(Primary().GetClip(0));
         return Layout(Primary());
       },
       "A@0+1800[1200+1800] A@1800+1500[1200+1500]> T@3300+600 <B@3900+1500[1500+1500]"},
      {"an audio clip from 0 to 2 s with another from 4 to 5 s: the copy goes to 5 s",
       [&] {
         Place(Music(), AudioSource("X"), 0, 1200);
         Place(Music(), AudioSource("Y"), 2400, 600);
       },
       [&] {
         // The gap 1200..2400 is exactly as long as the copy, but is not used: the copy goes
         // behind Y, at 2400 + 600 = 3000.
         Music().DuplicateClip(Music().GetClip(0));
         return Layout(Music());
       },
       "X@0+1200[0+1200] Y@2400+600[0+600] X@3000+1200[0+1200]"},
      {"an audio clip with room after it: the copy follows at once",
       [&] { Place(Music(), AudioSource("X"), 600, 1200); },
       [&] {
         Music().DuplicateClip(Music().GetClip(0));
         return Layout(Music());
       },
       "X@600+1200[0+1200] X@1800+1200[0+1200]"},
  });
}

TEST_F(TrackDuplicationTest, MediaRepairs) {
  // One project serves all the cases. Their clips pile up at 0 on the primary track, which is no
  // matter here, as ValidateClipMedia is given a single clip.
  NewProject();
  struct Case {
    const char* what;
    std::function<std::shared_ptr<IClip>()> make;
    std::string want;
  };
  const Case cases[] = {
      {"a media one frame longer than its clip is cut to it",
       [&] {
         auto clip = Place(Primary(), VideoSource("V"), 0, 600);
         clip->GetMedia(0)->SetDuration(At(620));
         return clip;
       },
       "0+600"},
      {"an in-point of 21 ticks goes to the nearest frame, 20; a length of 31 to 40",
       [&] {
         auto clip = Place(Primary(), VideoSource("V"), 0, 600);
         clip->GetMedia(0)->SetStartTime(At(21));
         // 21 / 20 is 1.05 frames and rounds to 1; 31 / 20 is 1.55 and rounds to 2, so rounding
         // can lengthen a media as well as shorten it.
         clip->GetMedia(0)->SetDuration(At(31));
         return clip;
       },
       "20+40"},
      {"a negative in-point starts the source", [&] { return Place(Primary(), VideoSource("V"), 0, 600, -40); },
       "0+600"},
      {"a media of no length gets the clip's", [&] {
         auto clip = Place(Primary(), VideoSource("V"), 0, 600);
         clip->GetMedia(0)->SetDuration(At(0));
         return clip;
       },
       "0+600"},
      {"an in-point at the end of the source: the media ends with its source",
       [&] { return Place(Primary(), VideoSource("V", 2.0), 0, 600, 1200); }, "600+600"},
      {"a media too long for its source at its speed is cut to what the source has, and so is its clip",
       [&] {
         auto clip = Place(Primary(), VideoSource("V", 2.0), 0, 600);
         // The source has 1200 ticks, which at speed 4 last 1200 / 4 = 300 on the timeline.
         clip->GetMedia(0)->SetSpeed(4.0);
         return clip;
       },
       "0+300"},
  };
  for (const Case& c : cases) {
    auto clip = c.make();
    Primary().ValidateClipMedia(*clip);
    EXPECT_EQ(Media0(*clip), c.want) << c.what;
  }

  // 200 ticks with fades of 120 and 120: two frames less, shared as before.
  auto audio = Place(Music(), AudioSource("X"), 0, 200);
  audio->GetMedia(0)->SetFadeInDuration(At(120));
  audio->GetMedia(0)->SetFadeOutDuration(At(120));
  // The fades add up to 240 in a clip of 200. Two frames off leave 200 - 40 = 160, and equal fades
  // get 80 each.
  Music().ValidateClipMedia(*audio);
  EXPECT_EQ(audio->GetMedia(0)->GetFadeInDuration().value, 80);
  EXPECT_EQ(audio->GetMedia(0)->GetFadeOutDuration().value, 80);

  // A video keeps no rendered movie; a photo keeps its photo movie unless it is repaired.
  auto video = Place(Primary(), VideoSource("W"), 0, 600);
  const std::string videoMovie = MakeRenderFile(project->GetName(), 7);
  std::static_pointer_cast<Media>(video->GetMedia(0))->SetRenderedURL(videoMovie, false);
  Primary().ValidateClipMedia(*video);
  EXPECT_FALSE(video->HasRenderedURL());
  EXPECT_FALSE(FileOfURLExists(videoMovie));

  auto photo = Place(Primary(), PhotoSource("P"), 0, 600);
  const std::string photoMovie = MakeRenderFile(project->GetName(), 8);
  std::static_pointer_cast<Media>(photo->GetMedia(0))->SetRenderedURL(photoMovie, false);
  // A first pass with nothing wrong, so that the loss of the movie further down can be put down to
  // the repair alone.
  Primary().ValidateClipMedia(*photo);
  EXPECT_TRUE(photo->HasRenderedURL()) << "nothing to repair";
  photo->GetMedia(0)->SetDuration(At(620));
  Primary().ValidateClipMedia(*photo);
  EXPECT_EQ(Media0(*photo), "0+600");
  EXPECT_FALSE(photo->HasRenderedURL()) << "a repaired photo is rendered again";
  EXPECT_FALSE(FileOfURLExists(photoMovie));
}

// An open changes no clip's length. Sources that read a little shorter on this device than when
// the clips were made (a copy of another reckoning, a container whose stated length was its
// encoder's): every clip keeps its length in the model and in the file; a trimmed clip's in-point
// comes back far enough for it to end with its source. An edit that runs a media past its source
// is still cut to what the source has (above).
TEST_F(TrackDuplicationTest, AnOpenKeepsEveryClipsLengthWhereItsSourceReadsShorter) {
  NewProject();
  // Copied now, because the project is released before the file is opened again.
  const std::string name = project->GetName(), path = project->GetPath();
  Append(Make(Primary(), VideoSource("V", 2.0), 1200));
  Place(Music(), AudioSource("Song", 20.0), 0, 12000);
  // In-point 9000 plus 3000 ends exactly at the source's 12000, so any shortening of the source
  // affects this clip.
  Place(Music(), AudioSource("Song", 20.0), 13200, 3000, 9000);
  ASSERT_EQ(Layout(Primary()), "V@0+1200[0+1200]");
  ASSERT_EQ(Layout(Music()), "Song@0+12000[0+12000] Song@13200+3000[9000+3000]");
  project.reset();
  // The same sources, a frame and more shorter.
  Known(MakeAsset(atVideo, "file:///Media/V.mov", 1.9, "V"));
  // 19.9 s is 11940 ticks, so the trimmed clip's in-point becomes 11940 - 3000 = 8940. The clips
  // that start at 0 have nothing to come back to and keep their length beyond the source.
  Known(MakeAsset(atAudio, "file:///Media/Song.m4a", 19.9, "Song"));
  project = std::make_shared<Timeline>(name, path, tc30, omEdit);
  EXPECT_EQ(Layout(Primary()), "V@0+1200[0+1200]");
  EXPECT_EQ(Layout(Music()), "Song@0+12000[0+12000] Song@13200+3000[8940+3000]");
  // A second open with the same sources: the first one's result must come back unchanged, not
  // shift again.
  project.reset();
  project = std::make_shared<Timeline>(name, path, tc30, omEdit);
  EXPECT_EQ(Layout(Primary()), "V@0+1200[0+1200]") << "as stored";
  EXPECT_EQ(Layout(Music()), "Song@0+12000[0+12000] Song@13200+3000[8940+3000]") << "as stored";
}

TEST_F(TrackDuplicationTest, TimecodeChange) {
  NewProject();
  Append(Video("A", 620));
  Append(Video("B", 620));
  Append(Video("C", 620));
  project->SetTimecode(tc24);  // 25 ticks a frame
  // 620 / 25 is 24.8 frames, rounded to 25, or 625 ticks. Each clip's length is rounded and the
  // next clip starts at its end, so the track grows from 1860 to 1875 without gaps.
  EXPECT_EQ(Layout(Primary()), "A@0+625[0+625] B@625+625[0+625] C@1250+625[0+625]");
  EXPECT_EQ(Invariants(*project), "");
}

TEST_F(TrackDuplicationTest, EdgeQueries) {
  NewProject();
  EXPECT_EQ(Music().GetNearestEdgeTime(At(40)).value, 0) << "an empty track";
  Place(Music(), AudioSource("X"), 0, 100);
  Place(Music(), AudioSource("Y"), 100, 100);
  // The edges are 0, 100 and 200. At 150 two are equally near and the later one wins; times before
  // or after all clips get the outermost edge.
  const int64_t nearest[][2] = {{40, 0}, {60, 100}, {150, 200}, {100, 100}, {500, 200}, {-30, 0}};
  for (const auto& [t, want] : nearest) EXPECT_EQ(Music().GetNearestEdgeTime(At(t)).value, want) << t;

  Place(Music(), AudioSource("Z"), 220, 100);  // one frame after Y
  Place(Music(), AudioSource("W"), 360, 100);  // two frames after Z
  // X ends at 100 where Y starts. Y to Z is 200..220, one frame, and still counts as adjoining; Z
  // to W is 320..360 and does not.
  EXPECT_TRUE(Music().IsAdjoiningNext(0));
  EXPECT_TRUE(Music().IsAdjoiningNext(1)) << "a gap of one frame";
  EXPECT_FALSE(Music().IsAdjoiningNext(2)) << "a gap of two frames";
  EXPECT_FALSE(Music().IsAdjoiningNext(3)) << "the last clip";
  EXPECT_TRUE(Music().IsAdjoiningPrevious(2));
  EXPECT_FALSE(Music().IsAdjoiningPrevious(0));
  // An index outside the track answers false, like the last clip.
  EXPECT_FALSE(Music().IsAdjoiningNext(-5));
}

}  // namespace
}  // namespace TimelineTest
