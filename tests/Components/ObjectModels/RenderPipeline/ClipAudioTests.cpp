// A clip's volume ramps and the sound windows of montage inputs.
#include <gtest/gtest.h>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/RenderPipeline/ClipAudio.h"
#include "Components/ObjectModels/TimelineModel/Media.h"
#include "Platform/Log/PI_Log.h"
#include "tests/Components/ObjectModels/RenderPipeline/TimelineCompositionFixture.h"

using namespace RenderModel;
using AV::Time;
using AV::TimeRange;

namespace {

// Checks two audio calculations by feeding them hand-made ranges and reading back the arguments
// they change. AddVolumeRamps gets a media built here and writes ramps into mix parameters, moving
// the target and the cursor as it goes, so each test keeps its own variables for both.
// AdjustAudioRangesForREZ needs a placed clip, so its test builds a project and compares the two
// ranges and the track number as one text. Times are ticks at 600 to the second: a fade of 600
// lasts one second.
std::shared_ptr<TimelineModel::Media> SoundMedia(double volume, int64_t fadeIn, int64_t fadeOut) {
  auto asset = std::make_shared<LibraryModel::Asset>();
  asset->SetAssetType(LibraryModel::atAudio);
  asset->SetURL("file:///media/song.m4a");
  auto media = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
  media->SetVolume(volume);
  media->SetFadeInDuration(TimelineModel::Time(fadeIn, 600));
  media->SetFadeOutDuration(TimelineModel::Time(fadeOut, 600));
  return media;
}

// Volume and gain act differently: volume 0.5 is heard at 0.25 while 1.5 stays 1.5, but the
// track's gain of 0.5 simply halves. In the fade case the level halfway through the first second
// is therefore 0.5 x 0.5 = 0.25.
TEST(AddVolumeRampsTest, GainFadesAndTheRampCursor) {
  const AV::CompositionTrack track(3, AV::MediaType::Audio);
  struct Case {
    const char* what;
    double volume, gain;
    int64_t fadeIn, fadeOut;
    TimeRange target;
    int64_t cursor;
    // Volumes at 0, 0.5, 1, 2, 3, 3.5 and 4 s after the target's start.
    std::vector<float> want;
  } cases[] = {
      {"half volume is heard at a quarter", 0.5, 1.0, 0, 0, {Time(600, 600), Time(2400, 600)}, 0,
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"one and a half stays as it is", 1.5, 1.0, 0, 0, {Time(600, 600), Time(2400, 600)}, 0,
       {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
      {"a second's fades at each end of 4 s, on a track at half", 1.0, 0.5, 600, 600,
       {Time(600, 600), Time(2400, 600)}, 0, {0.0f, 0.25f, 0.5f, 0.5f, 0.5f, 0.25f, 0.0f}},
  };
  for (const Case& c : cases) {
    AV::AudioMixInputParameters parameters(3);
    // Silence from time 0 is the starting state, so a ramp that was not added would read as 0 and
    // fail the cases that expect sound.
    parameters.SetVolumeAtTime(0, Time(0, 600));
    TimeRange target = c.target;
    Time cursor(c.cursor, 600);
    AddVolumeRamps(parameters, target, track, SoundMedia(c.volume, c.fadeIn, c.fadeOut), cursor, c.gain);
    const double start = c.target.start.Seconds();
    // The last reading is taken just before 4 s, because the target ends there and its ramps no
    // longer apply. In the fade case the level is then 0.5 x 0.001 = 0.0005, within the tolerance
    // of 0 the table asks for.
    const double at[] = {0, 0.5, 1, 2, 3, 3.5, 3.999};
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_NEAR(parameters.VolumeAtSeconds(start + at[i]), c.want[i], 1e-3) << c.what << " at " << at[i];
    }
    // The target ends at 600 + 2400 = 3000, and the next clip's ramps start from there.
    EXPECT_EQ(cursor, Time(3000, 600)) << c.what;
  }
}

// The cursor tells how far the track already has its volumes. A target that starts 300 ticks
// before it would overlap them, so the start is moved and the caller's own range changes with it.
TEST(AddVolumeRampsTest, ATargetBeforeTheCursorStartsAtIt) {
  const AV::CompositionTrack track(3, AV::MediaType::Audio);
  AV::AudioMixInputParameters parameters(3);
  TimeRange target{Time(600, 600), Time(1200, 600)};
  Time cursor(900, 600);
  AddVolumeRamps(parameters, target, track, SoundMedia(1.0, 0, 0), cursor, 1.0);
  EXPECT_EQ(target.start, Time(900, 600));
  EXPECT_EQ(cursor, Time(2100, 600));  // the duration stays, so the end moves too
}

// Two fades of 600 ticks need 1200, but the clip lasts only 600.
TEST(AddVolumeRampsTest, FadesLongerThanTheClipAreRefusedAndLogged) {
  std::vector<std::string> lines;
  // Other log lines are ignored, so the count below is of this one error alone.
  PI_SystemLog_SetSink([&](std::string_view line) {
    if (line.find("Error adding audio instructions") != std::string_view::npos) lines.emplace_back(line);
  });
  const AV::CompositionTrack track(3, AV::MediaType::Audio);
  AV::AudioMixInputParameters parameters(3);
  TimeRange target{Time(0, 600), Time(600, 600)};
  Time cursor(0, 600);
  AddVolumeRamps(parameters, target, track, SoundMedia(1.0, 600, 600), cursor, 1.0);
  // The sink holds a reference to the local list, so it must be gone before the test returns.
  PI_SystemLog_SetSink(nullptr);
  EXPECT_EQ(lines.size(), 1u);
  // The cursor moves on even though the ramps are refused, so a following clip still finds its
  // place.
  EXPECT_EQ(cursor, Time(600, 600));
}

class MontageWindowTest : public CompositionTest::ProjectTest {};

TEST_F(MontageWindowTest, AnInputIsHeardOnlyInItsShareOfTheMontage) {
  struct Case {
    const char* what;
    // Both are fractions of the whole montage: start 0.5 and share 0.5 of 6000 ticks give a window
    // from 3000 to 6000.
    double start, share;
    TimeRange track;
    // False means that the ranges were left as they came, which is also the answer for a window
    // covering the whole montage.
    bool handled;
    std::string want;  // track range, asset range, audio track
  } cases[] = {
      {"the second half of a 10 s montage", 0.5, 0.5, {Time(0, 600), Time(6000, 600)}, true, "3000+3000 0+3000 #2"},
      {"the whole montage leaves the ranges", 0.0, 1.0, {Time(0, 600), Time(6000, 600)}, false, "0+6000 0+6000 #2"},
      {"a window outside the range loses the sound", 0.5, 0.5, {Time(0, 600), Time(1200, 600)}, true,
       "0+1200 0+6000 #-1"},
  };
  for (const Case& c : cases) {
    NewProject();
    auto asset = Known(MakeAsset(LibraryModel::atMontage, "file:///Bundle/montage.rez", 10.0, "montage"));
    asset->SetInput(0, true, "in0", "", c.start, c.share);
    std::shared_ptr<TimelineModel::IClip> clip = Place(Primary(), asset, 0, 6000);
    auto media = std::make_shared<TimelineModel::Media>(asset, std::weak_ptr<TimelineModel::TimelineArchive>(), false);
    // The window was set on input 0 and the media takes index 1. The expected ranges show that
    // these two belong together.
    media->SetMediaIndex(1);
    // The number is changed to -1 when no sound is left: a track range of 1200 ticks ends before
    // the window opens at 3000, and the ranges themselves stay as they were.
    int64_t audioTrackID = 2;
    TimeRange trackRange = c.track;
    TimeRange assetRange{Time(0, 600), Time(6000, 600)};
    EXPECT_EQ(AdjustAudioRangesForREZ(project->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0), clip, media, audioTrackID, trackRange, assetRange,
                                      TimelineModel::tc30),
              c.handled)
        << c.what;
    EXPECT_EQ(std::to_string(trackRange.start.value) + "+" + std::to_string(trackRange.duration.value) + " " +
                  std::to_string(assetRange.start.value) + "+" + std::to_string(assetRange.duration.value) + " #" +
                  std::to_string(audioTrackID),
              c.want)
        << c.what;
  }
}

}  // namespace
