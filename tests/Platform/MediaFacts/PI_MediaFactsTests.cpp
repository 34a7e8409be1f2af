// The file facts as plain values, from files made at test time: the tracks in file order, the
// sizes and rates, and an unreadable file.
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/MediaFacts/PI_MediaFacts.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;

namespace {

TEST(MediaFileFactsTest, VideoAndAudioTracksInFileOrder) {
  std::string folder = TestSupport::MakeTempFolder("facts");
  // The recipe keeps its defaults, so the numbers expected below (320 x 240, one second, 44100)
  // come from ClipRecipe; a change of those defaults has to be made here too.
  ClipRecipe spec;
  ASSERT_TRUE(WriteClip(folder + "/clip.mp4", spec));
  PI_MediaFileFacts facts;
  ASSERT_TRUE(PI_Media_ReadFileFacts(PI_Paths_FileURLForPath(folder + "/clip.mp4"), facts));
  // The cast comes before the division, as two integers would give 0 for a clip slightly short of
  // a second. The tolerance is just under one frame at 30 frames a second (0.033).
  EXPECT_NEAR(static_cast<double>(facts.durationValue) / facts.durationTimeScale, 1.0, 0.03);
  ASSERT_EQ(facts.tracks.size(), 2u);
  const PI_MediaTrackFacts& video = facts.tracks[0];
  EXPECT_TRUE(video.isVideo);
  EXPECT_EQ(video.trackID, 1);
  EXPECT_EQ(video.presentationWidth, 320);
  EXPECT_EQ(video.presentationHeight, 240);
  EXPECT_EQ(video.cleanApertureWidth, 320);
  EXPECT_EQ(video.cleanApertureHeight, 240);
  EXPECT_TRUE(video.hasFrameDuration);
  // The rate is checked without dividing: at a time scale of 600 a frame must last 20 units.
  EXPECT_EQ(video.frameDuration * 30, video.timeScale);
  EXPECT_TRUE(video.preferredTransform == Graphics::AffineTransform{});
  EXPECT_GT(video.estimatedDataRate, 0);
  const PI_MediaTrackFacts& audio = facts.tracks[1];
  EXPECT_FALSE(audio.isVideo);
  EXPECT_EQ(audio.trackID, 2);
  EXPECT_EQ(audio.timeScale, 44100);
}

TEST(MediaFileFactsTest, UnreadableFilesGiveTheReason) {
  std::string folder = TestSupport::MakeTempFolder("facts");
  std::ofstream(folder + "/broken.mp4") << std::string(4096, 'x');
  for (const std::string& url : {PI_Paths_FileURLForPath(folder + "/broken.mp4"),
                                 PI_Paths_FileURLForPath(folder + "/no-such-file.mp4"), std::string("photoid:///1")}) {
    PI_MediaFileFacts facts;
    // A value left from earlier use, so that the 0 expected below proves a failed read resets the
    // facts.
    facts.durationValue = 7;
    std::string error;
    EXPECT_FALSE(PI_Media_ReadFileFacts(url, facts, &error)) << url;
    EXPECT_FALSE(error.empty()) << url;
    EXPECT_TRUE(facts.tracks.empty()) << url;
    EXPECT_EQ(facts.durationValue, 0) << url;
  }
}

}  // namespace
