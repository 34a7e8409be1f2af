// The timeline composition on fake timelines (no media file exists, and none is opened): A/B
// alternation, transitions, the blank tail, audio tracks and their IDs, the mute flag.
#include <gtest/gtest.h>

#include "Host/Foundation/UserDefaults.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"

using namespace RenderModel;
using CompositionTest::TimelineCompositionTest;

namespace {

// Checks which composition track a clip lands on and how its segments are laid out. Primary video
// uses tracks 1 and 2, its sound 3 and 4, and the first music track starts at 5. A change of
// source file switches sides, while cuts of one file can share a track.
TEST_F(TimelineCompositionTest, ClipsAlternateBetweenTracksUnlessTheyComeFromOneFile) {
  // Times are ticks of 1/600 s. In want a segment reads source start+length@target start+length,
  // so A 1200+600@600+600 plays the file from 2 s on at 1 s in the project. A dash is an empty
  // stretch that holds later segments in place; a track with nothing on it has no line.
  struct Case {
    const char* what;
    std::function<void()> build;
    std::string want;
  } cases[] = {
      {"three clips go to A, B, A, and their sound too",
       [&] {
         Append(Video("A", 600));
         Append(Video("B", 600));
         Append(Video("C", 600));
       },
       "1 video: A 0+600@0+600 | -@600+600 | C 0+600@1200+600\n"
       "2 video: -@0+600 | B 0+600@600+600\n"
       "3 audio: A 0+600@0+600 | -@600+600 | C 0+600@1200+600\n"
       "4 audio: -@0+600 | B 0+600@600+600\n"},
      {"two cuts of one file stay on track A",
       [&] {
         // Both clips come from this one source. The second jumps from tick 600 to 1200 of it, so
         // even cuts that do not continue each other share a track.
         const auto source = VideoSource("A");
         Append(Make(Primary(), source, 600, 0));
         Append(Make(Primary(), source, 600, 1200));
       },
       "1 video: A 0+600@0+600 | A 1200+600@600+600\n"
       "3 audio: A 0+600@0+600 | A 1200+600@600+600\n"},
      {"a clip before a slide goes to track B, the next clip to A",
       [&] {
         // The slide takes 600 ticks from both neighbours: X runs on from 1200 to 1800 of its
         // file, and Y, whose clip starts at 600, lends its ticks 0 to 600.
         Place(Primary(), VideoSource("X"), 0, 1200);
         Place(Primary(), TransitionAsset("Slide Left"), 1200, 600);
         Place(Primary(), VideoSource("Y"), 1800, 1200, 600);
         Settle();
       },
       "1 video: -@0+1200 | Y 0+600@1200+600 | Y 600+1200@1800+1200\n"
       "2 video: X 0+1200@0+1200 | X 1200+600@1200+600\n"
       "3 audio: X 0+1200@0+1200 | X 1200+600@1200+600\n"  // only the picture is forced to B
       "4 audio: -@0+1200 | Y 0+600@1200+600 | Y 600+1200@1800+1200\n"},
      {"a 1 s cross-dissolve holds the frames its sources lack",
       [&] {
         // The file has 3.0 * 600 = 1800 ticks, so 1800 - 1560 = 240 are left for a dissolve of
         // 600. A one-tick segment stretched over the other 360 holds the picture.
         Place(Primary(), VideoSource("A", 3.0), 0, 1560);  // ends 0.4 s before its file does
         Place(Primary(), TransitionAsset("Cross Dissolve"), 1560, 600);
         // With 180 ticks before its start, B's first frame is held for 600 - 180 = 420. Sound is
         // not held: the same stretches are empty on tracks 3 and 4.
         Place(Primary(), VideoSource("B"), 2160, 1200, 180);  // starts 0.3 s into its file
         Settle();
       },
       "1 video: A 0+1560@0+1560 | A 1560+240@1560+240 | A 1800+1@1800+360\n"
       "2 video: -@0+1560 | B 0+1@1560+420 | B 0+180@1980+180 | B 180+1200@2160+1200\n"
       "3 audio: A 0+1560@0+1560 | A 1560+240@1560+240 | -@1800+360\n"
       "4 audio: -@0+1560 | -@1560+420 | B 0+180@1980+180 | B 180+1200@2160+1200\n"},
      {"a primary track shorter than the project ends in blank",
       [&] {
         // The video ends at 4800 and the music at 6000, so 60 ticks of blank video are stretched
         // over the last 1200, on the track opposite A. The sound gets no such tail.
         Append(Video("A", 4800));
         Place(Music(), AudioSource("M"), 0, 6000);
         Settle();
       },
       "1 video: A 0+4800@0+4800\n"
       "2 video: -@0+4800 | BlankVideo 0+60@4800+1200\n"
       "3 audio: A 0+4800@0+4800\n"
       "5 audio: M 0+6000@0+6000\n"},
      {"music is cut at the project's end and left out after it",
       [&] {
         Append(Video("A", 3000));
         Place(Music(), AudioSource("M"), 0, 4200);
         Place(Music(), AudioSource("N"), 4200, 600);
         Settle();
         // Comes after Settle, because UpdateDuration in there works out the length afresh. At
         // 3000, M loses its last 1200 ticks and N, which starts at 4200, drops out.
         project->SetDuration(TimelineModel::Time(3000, 600));
       },
       "1 video: A 0+3000@0+3000\n"
       "3 audio: A 0+3000@0+3000\n"
       "5 audio: M 0+3000@0+3000\n"},
  };
  for (const Case& c : cases) {
    NewProject();
    c.build();
    // The layout of the primary track is printed on failure, to tell a misplaced clip from a
    // wrongly built composition.
    EXPECT_EQ(Tracks(Build()), c.want) << c.what << "\n" << TimelineTest::Layout(Primary());
  }
}

// IDs go in pairs to tracks that have clips: 3 and 4 to the primary sound, 5 and 6 to the silent
// music, so Song gets 7. Dropping the silent pair must not renumber what follows.
TEST_F(TimelineCompositionTest, SilentAndEmptyAudioTracksGiveUpTheirTracksButNotLaterIDs) {
  NewProject();
  Append(Video("A", 1200));
  // Track 1 of the music stays empty: it takes no IDs. Track 2 is all at volume 0: its IDs go.
  Place(MusicTrack(1), AudioSource("Quiet"), 0, 600)->GetMedia(0)->SetVolume(0);
  Place(MusicTrack(1), AudioSource("Hush"), 600, 600)->GetMedia(0)->SetVolume(0);
  Place(MusicTrack(2), AudioSource("Song"), 0, 1200);
  Settle();
  EXPECT_EQ(Tracks(Build()),
            "1 video: A 0+1200@0+1200\n"
            "3 audio: A 0+1200@0+1200\n"
            "7 audio: Song 0+1200@0+1200\n");
}

// X for 1200 ticks, a slide of 600 and Y for 1200 give one instruction per part. Layer 0 is the
// front one.
TEST_F(TimelineCompositionTest, InstructionsPlaceEachClipAndTheTransition) {
  NewProject();
  Place(Primary(), VideoSource("X"), 0, 1200);
  Place(Primary(), TransitionAsset("Slide Left"), 1200, 600);
  Place(Primary(), VideoSource("Y"), 1800, 1200, 600);
  Settle();
  const CompositionSet set = Build();
  const auto& instructions = set.videoComposition->instructions;
  ASSERT_EQ(instructions.size(), 3u);
  EXPECT_EQ(instructions[0].layerInstructions[0].TrackID(), 2);  // X on B
  EXPECT_FALSE(instructions[0].enablePostProcessing);
  EXPECT_EQ(instructions[1].timeRange.start, AV::Time(1200, 600));
  ASSERT_EQ(instructions[1].layerInstructions.size(), 2u);
  EXPECT_EQ(instructions[1].layerInstructions[0].TrackID(), 1);  // Y slides in on top
  const auto& incoming = instructions[1].layerInstructions[0];
  // The difference of the two offsets cancels the picture's own placement in the frame and leaves
  // its travel, one frame width to the left.
  EXPECT_DOUBLE_EQ(incoming.TransformAt(AV::Time(1200, 600)).tx - incoming.TransformAt(AV::Time(1800, 600)).tx, 1280);
  EXPECT_EQ(instructions[2].layerInstructions[0].TrackID(), 1);
  EXPECT_EQ(set.videoComposition->renderSize, (Graphics::Size{1280, 720}));
  // 20 ticks of 1/600 s make 1/30 s.
  EXPECT_EQ(set.videoComposition->frameDuration, AV::Time(20, 600));
  EXPECT_EQ(set.composition->Duration(), AV::Time(3000, 600));
}

// In seconds, A runs from 0 to 3, the cross-fade to 4 and B to 8. Clip volume is squared, then
// multiplied by the track's: A plays at 0.5 * 0.5 * 0.5 = 0.125, B at 1 * 1 * 0.5 = 0.5.
TEST_F(TimelineCompositionTest, GainFadesAndCrossFadesReachTheAudioMix) {
  NewProject();
  Place(Primary(), VideoSource("A"), 0, 1800)->GetMedia(0)->SetVolume(0.5);
  Place(Primary(), TransitionAsset("Cross Dissolve"), 1800, 600);
  // Starting 600 ticks into its file leaves B sound to play under the cross-fade.
  const auto b = Place(Primary(), VideoSource("B"), 2400, 2400, 600);
  b->GetMedia(0)->SetFadeOutDuration(TimelineModel::Time(600, 600));
  Primary().SetVolume(0.5, false);
  Settle();
  const CompositionSet set = Build();
  const AV::AudioMixInputParameters* a = set.audioMix->ParametersForTrack(3);
  const AV::AudioMixInputParameters* in = set.audioMix->ParametersForTrack(4);
  ASSERT_TRUE(a && in);
  EXPECT_NEAR(a->VolumeAtSeconds(1.0), 0.125, 1e-4);   // 0.5 squared, on a track at half
  EXPECT_NEAR(a->VolumeAtSeconds(3.5), 0.0625, 1e-4);  // half-way through the cross-fade
  EXPECT_NEAR(in->VolumeAtSeconds(3.5), 0.25, 1e-4);
  EXPECT_NEAR(in->VolumeAtSeconds(5.0), 0.5, 1e-4);
  EXPECT_NEAR(in->VolumeAtSeconds(7.5), 0.25, 1e-4);  // its own fade-out over its last second
}

// Mute shows in two ways: without a transition no audio track is left, with one both stay and are
// held at volume 0.
TEST_F(TimelineCompositionTest, MuteKeepsEveryInputSilent) {
  const auto build = [&](bool transition) {
    NewProject();
    Place(Primary(), VideoSource("A"), 0, 1200);
    if (transition) Place(Primary(), TransitionAsset("Cross Dissolve"), 1200, 600);
    Place(Primary(), VideoSource("B"), transition ? 1800 : 1200, 1200, 600);
    Settle();
    return Build(true);
  };
  const CompositionSet plain = build(false);
  EXPECT_TRUE(plain.composition->TracksWithMediaType(AV::MediaType::Audio).empty());
  EXPECT_TRUE(plain.audioMix->inputParameters.empty());

  // A transition's sound still makes the track's audio tracks stay, but at volume 0.
  const CompositionSet crossed = build(true);
  ASSERT_EQ(crossed.audioMix->inputParameters.size(), 2u);
  for (const AV::AudioMixInputParameters& input : crossed.audioMix->inputParameters) {
    // The transition runs from 2 to 3 s, so these times fall in A, in the middle of the blend and
    // in B.
    for (double t : {0.0, 1.0, 2.5, 4.0}) EXPECT_EQ(input.VolumeAtSeconds(t), 0.0f) << t;
  }
}

TEST_F(TimelineCompositionTest, ThePitchSettingChoosesTheAlgorithmOfEveryInput) {
  for (bool keep : {true, false}) {
    // Stored before Build, because the mix it returns is expected to follow the setting.
    Foundation::UserDefaults::Standard().SetBool(kMaintainAudioPitchKey, keep);
    NewProject();
    Append(Video("A", 600));
    Append(Video("B", 600));
    const CompositionSet set = Build();
    // Two different files land on tracks 3 and 4, hence two inputs. The count also keeps the loop
    // below from passing on an empty list.
    ASSERT_EQ(set.audioMix->inputParameters.size(), 2u);
    for (const AV::AudioMixInputParameters& input : set.audioMix->inputParameters) {
      EXPECT_EQ(input.GetPitchAlgorithm(), keep ? AV::PitchAlgorithm::TimePitch : AV::PitchAlgorithm::Varispeed);
    }
  }
}

// A null timeline is accepted: the set itself tests false, and so do its video composition and
// audio mix.
TEST_F(TimelineCompositionTest, NoTimelineGivesAnEmptySet) {
  const CompositionSet set = BuildTimelineComposition(nullptr, 1280, 720, true, false);
  EXPECT_FALSE(set);
  EXPECT_FALSE(set.videoComposition);
  EXPECT_FALSE(set.audioMix);
}

}  // namespace
