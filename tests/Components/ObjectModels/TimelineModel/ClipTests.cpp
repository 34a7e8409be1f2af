// Clips: times, transitions, rendered movies and their stored rows.
#include <gtest/gtest.h>

#include <fstream>

#include "TimelineFixture.h"

namespace TimelineTest {
namespace {

// Builds clips over assets made by the shared model fixture and checks their length, list of
// media, scene text, rendered movie, copies and change of timecode. A clip made with its last
// argument true fills in its media at once: media 0 is its own asset, and a title or montage adds
// one placeholder for each input. The fixture's archive, library and scene are shared by the clips
// of a test, so a test changes them before the call that reads them. This prefix is completed with
// an image number and an extension to name a drop-zone picture.
const std::string kDropZone = "file:///bundle/Content/REZ-Templates/-Assets/DropZone0";

// Adds two builders to the model fixture. Both make clips with media; tests that need a clip
// without media construct it directly with false as the last argument.
class ClipTest : public ModelTest {
 protected:
  std::shared_ptr<Clip> MakeClip(AssetType type, const std::string& url, double seconds, Timecode mode = tc30) {
    return std::make_shared<Clip>(MakeAsset(type, url, seconds), archive, mode, true);
  }
  // A title whose three inputs all start out as drop zones.
  std::shared_ptr<Clip> MakeTitleWithInputs(double seconds = 4.0) {
    // The inputs are put on the asset before the clip is made, since the clip takes its
    // placeholder media from them.
    auto title = std::static_pointer_cast<Asset>(MakeAsset(LibraryModel::atTitle, "file:///t.ixl", seconds, "Lower"));
    for (int i = 0; i < 3; ++i) {
      // Inputs count from 0 but the pictures from 1: input 0 gets the name ending in
      // DropZone01.jpg.
      title->SetInput(i, true, "ref-" + std::to_string(i), kDropZone + std::to_string(i + 1) + ".jpg", 0.0, 0.5);
    }
    return std::make_shared<Clip>(title, archive, tc30, true);
  }
};

TEST_F(ClipTest, WorkedExamples) {
  // Each example is a description, a function that builds its own clip and answers a text, and the
  // text expected. In the second one, a second is 2997 ticks, and 23 whole steps of 125 give 2875.
  ExpectExamples({
      {"a title of 0 seconds lasts one second at mode 3",
       [&] { return Text(MakeClip(LibraryModel::atTitle, "file:///t.ixl", 0.0)->GetDuration()); }, "600/600"},
      {"and at mode 6 2997 ticks cut to the step 125",
       [&] { return Text(MakeClip(LibraryModel::atTitle, "file:///t.ixl", 0.0, tc2398)->GetDuration()); },
       "2875/2997"},
      {"a video whose media is missing keeps the asset's length",
       [&] { return Text(MakeClip(LibraryModel::atVideo, "file:///missing.mov", 2.5)->GetDuration()); }, "1500/600"},
      {"media -1 and media count are empty",
       [&] {
         // A video clip has media 0 only, so index -1 lies below and index 1 just past the end.
         // Both give null, and each condition that holds adds a 1.
         auto clip = MakeClip(LibraryModel::atVideo, "file:///v.mov", 3.0);
         return std::to_string(clip->GetMedia(-1) == nullptr) + std::to_string(clip->GetMedia(1) == nullptr) +
                std::to_string(clip->GetMedia(0) != nullptr);
       },
       "111"},
      {"an empty title field gives the asset's title",
       [&] {
         auto asset = MakeAsset(LibraryModel::atVideo, "file:///v.mov", 3.0);
         Clip clip(asset, archive, tc30, false);
         // The title is set after the clip was made and must still show, so the clip has to read
         // it from the asset it shares.
         std::static_pointer_cast<Asset>(asset)->SetTitle("Beach");
         return clip.GetAssetTitle();
       },
       "Beach"},
      {"a title with three inputs: four media, three placeholders, none filled",
       [&] {
         // The scene's own media and three inputs make four. The inputs still show their drop
         // zones, so none counts as filled.
         auto clip = MakeTitleWithInputs();
         return std::to_string(clip->GetMediaCount()) + std::to_string(clip->GetPlaceholderCount()) +
                std::to_string(clip->GetFilledPlaceholderCount());
       },
       "430"},
      {"a user photo in a placeholder is shown until the scene is rendered",
       [&] {
         auto clip = MakeTitleWithInputs();
         // Placeholder 1 is media 2, because media 0 is the scene itself.
         clip->GetPlaceholderMedia(1)->SetAsset(MakeAsset(LibraryModel::atPhoto, "file:///photos/me.jpg"));
         std::string result = std::to_string(clip->GetFilledPlaceholderCount());
         result += clip->GetDisplayMedia() == clip->GetMedia(2) ? "p" : "?";
         // Once media 0 has a rendered movie, that movie already contains the photo, and the
         // display media moves from the placeholder to the scene.
         std::static_pointer_cast<Media>(clip->GetMedia(0))->SetRenderedURL(MakeRenderFile("Trip", 1), false);
         return result + (clip->GetDisplayMedia() == clip->GetMedia(0) ? "s" : "?");
       },
       "1ps"},
      {"resetting placeholder 1 shows the drop-zone image numbered 02",
       [&] {
         auto clip = MakeTitleWithInputs();
         clip->GetPlaceholderMedia(1)->SetAsset(MakeAsset(LibraryModel::atPhoto, "file:///photos/me.jpg"));
         // The reset goes by the placeholder's index: 1, counted from 0, leads back to picture 02.
         clip->ResetPlaceholderMedia(1, false);
         const std::shared_ptr<IAsset> asset = clip->GetPlaceholderMedia(1)->GetAsset();
         return asset->GetURL() + " " + std::to_string(asset->GetAssetType()) + " " +
                std::to_string(asset->GetAssetSource());
       },
       PI_Paths_TokenToFull(std::string("?{app}Tarnwick.app/Content/REZ-Templates/-Assets/DropZone02.jpg")) + " 2 1"},
      {"new scene text without keep render deletes the movie; an empty text changes nothing",
       [&] {
         auto clip = MakeClip(LibraryModel::atTitle, "file:///t.ixl", 4.0);
         const std::string movie = MakeRenderFile("Trip", 1);
         std::static_pointer_cast<Media>(clip->GetMedia(0))->SetRenderedURL(movie, false);
         // The empty text goes first, and the movie must still exist after it, giving the 1. The
         // real text that follows removes the file, giving the 0.
         clip->SetIMGXML("", true, false);
         std::string result = std::to_string(FileOfURLExists(movie));
         clip->SetIMGXML("<rezDocument/>", false, false);
         return result + std::to_string(FileOfURLExists(movie)) + clip->GetIMGXML();
       },
       "10<rezDocument/>"},
      {"a 10 s video used for 4 s can start 6 s in",
       [&] {
         auto clip = MakeClip(LibraryModel::atVideo, "file:///v.mov", 10.0);
         // The asset is 6000 ticks long and the clip now uses 2400, which leaves 3600 ticks to
         // move the start within.
         clip->SetDuration(Time(2400, 600));
         return Text(clip->GetMaxMediaStartTime(clip->GetMedia(0)));
       },
       "3600/600"},
      {"at speed 2 it can start (5 - 4) x 2 s in",
       [&] {
         auto clip = MakeClip(LibraryModel::atVideo, "file:///v.mov", 10.0);
         clip->SetDuration(Time(2400, 600));
         // At speed 2 the 10 s of source play in 5 s. The clip takes 4 s, and the 1 s left over
         // stands for 2 s of source, or 1200 ticks.
         clip->GetMedia(0)->SetSpeed(2.0);
         return Text(clip->GetMaxMediaStartTime(clip->GetMedia(0)));
       },
       "1200/600"},
      {"a still can start at the last frame",
       [&] {
         auto clip = MakeClip(LibraryModel::atVideo, "file:///v.mov", 10.0);
         // Speed 0 holds one frame, so the clip's length does not limit the start. Only one step
         // of 20 is kept back: 6000 - 20 = 5980.
         clip->GetMedia(0)->SetSpeed(0.0);
         return Text(clip->GetMaxMediaStartTime(clip->GetMedia(0)));
       },
       "5980/600"},
      {"media at index 2 of a clip without media: its own asset at 0, a blank video at 1",
       [&] {
         // The library needs its blank video before SetMediaAt runs, since the gap at index 1 is
         // filled from it.
         library->blankVideo = MakeAsset(LibraryModel::atVideo, "file:///bundle/BlankVideo.mov", 5.0, "BlankVideo.mov");
         auto asset = MakeAsset(LibraryModel::atVideo, "file:///v.mov", 3.0);
         Clip clip(asset, archive, tc30, false);
         auto media = std::make_shared<Media>(MakeAsset(LibraryModel::atPhoto, "file:///p.jpg"), archive, false);
         // Setting index 2 on an empty clip fills 0 and 1 first. The answer 1 and the count 3
         // begin the expected text, and the indexes 012 show that padding and new media are all
         // numbered.
         const bool set = clip.SetMediaAt(2, media);
         std::string result = std::to_string(set) + std::to_string(clip.GetMediaCount());
         result += clip.GetMedia(0)->GetAsset() == asset ? "c" : "?";
         result += clip.GetMedia(1)->GetAsset() == library->blankVideo ? "b" : "?";
         result += clip.GetMedia(2) == media ? "m" : "?";
         for (int i = 0; i < 3; ++i) result += std::to_string(clip.GetMedia(i)->GetMediaIndex());
         return result + " " + Text(clip.GetMedia(1)->GetDuration());
       },
       "13cbm012 0/600"},
  });
}

TEST_F(ClipTest, DurationsPerKindAndMode) {
  library->blankVideo = MakeAsset(LibraryModel::atVideo, "file:///bundle/BlankVideo.mov", 5.0, "BlankVideo.mov");
  struct Case {
    const char* what;
    AssetType type;
    std::string url, title;
    double seconds;
    Timecode mode;
    int64_t clipTicks;
    int32_t mediaCount;
  };
  // At 23.976, 4 s are 11988 ticks, cut to 95 steps of 125: 11875. At 29.97, 10 s are 29970 ticks,
  // cut to 299 steps of 100: 29900.
  const Case cases[] = {
      {"photo", LibraryModel::atPhoto, "file:///p.jpg", "", 4.0, tc30, 2400, 1},
      {"photo at 23.976", LibraryModel::atPhoto, "file:///p.jpg", "", 4.0, tc2398, 11875, 1},
      {"video: its whole length", LibraryModel::atVideo, "file:///v.mov", "", 10.0, tc30, 6000, 1},
      {"video at 29.97: rescaled, cut to the step", LibraryModel::atVideo, "file:///v.mov", "", 10.0, tc2997, 29900, 1},
      {"audio", LibraryModel::atAudio, "file:///a.m4a", "", 2.0, tc25, 1200, 1},
      {"blank video: the asset's length", LibraryModel::atVideo, "file:///BlankVideo.mov", "BlankVideo.mov", 5.0, tc30,
       3000, 1},
      {"transition: no media", LibraryModel::atVTransition, "file:///x.mov", "", 1.0, tc30, 600, 0},
      {"sound effect: no media", LibraryModel::atSoundFX, "file:///fx.caf", "", 0.5, tc30, 300, 0},
  };
  for (const Case& c : cases) {
    Clip clip(MakeAsset(c.type, c.url, c.seconds, c.title), archive, c.mode, true);
    EXPECT_EQ(clip.GetDuration().value, c.clipTicks) << c.what;
    EXPECT_EQ(clip.GetDuration().timescale, Time::GetTimeScale(c.mode)) << c.what;
    EXPECT_EQ(clip.GetMediaCount(), c.mediaCount) << c.what;
    // A photo has no length of its own to keep, so its media has to last exactly as long as the
    // clip.
    if (c.type == LibraryModel::atPhoto) {
      EXPECT_EQ(clip.GetMedia(0)->GetDuration(), clip.GetDuration()) << c.what;
    }
  }
}

TEST_F(ClipTest, SceneInputsBecomePlaceholderMedia) {
  auto clip = MakeTitleWithInputs(4.0);
  ASSERT_EQ(clip->GetMediaCount(), 4);
  EXPECT_FALSE(clip->GetMedia(0)->IsPlaceholder());
  EXPECT_EQ(clip->GetContentMedia(), clip->GetMedia(1));
  EXPECT_EQ(clip->GetFirstPlaceholderMedia(), clip->GetMedia(1));
  EXPECT_EQ(clip->GetFirstFilledPlaceholderMedia(), nullptr);
  EXPECT_EQ(clip->GetPlaceholderMedia(3), nullptr);
  // The loop starts at 1 because media 0 is the scene; the input behind media i is therefore
  // number i - 1.
  for (int i = 1; i < 4; ++i) {
    const std::shared_ptr<IMedia> input = clip->GetMedia(i);
    EXPECT_TRUE(input->IsPlaceholder());
    EXPECT_EQ(input->GetSourceRefID(), "ref-" + std::to_string(i - 1));
    // The inputs were set with 0.0 and 0.5, yet in a title each one lasts the whole 4 s. Compare
    // the montage test below, where the input's range does shorten it.
    EXPECT_EQ(input->GetDuration(), Time(2400, 600));
    EXPECT_EQ(input->GetAsset()->GetAssetType(), LibraryModel::atPhoto);
    EXPECT_EQ(input->GetAsset()->GetAssetSource(), LibraryModel::asAppContent);
  }
  // A video clip has no placeholders; its content is media 0.
  auto video = std::make_shared<Clip>(MakeAsset(LibraryModel::atVideo, "file:///v.mov", 3.0), archive, tc30, true);
  EXPECT_EQ(video->GetPlaceholderCount(), 0);
  EXPECT_EQ(video->GetContentMedia(), video->GetMedia(0));
  EXPECT_EQ(video->GetDisplayMedia(), video->GetMedia(0));

  // Without the asset library the scene keeps only its own media.
  SetAssetLibraryAccess(nullptr);
  EXPECT_EQ(MakeTitleWithInputs()->GetMediaCount(), 1);
}

// Padding with the blank video needs the library to have it; without it nothing changes.
TEST_F(ClipTest, PaddingWithoutABlankVideoIsRefused) {
  auto asset = MakeAsset(LibraryModel::atVideo, "file:///v.mov", 3.0);
  Clip clip(asset, archive, tc30, false);
  auto media = std::make_shared<Media>(MakeAsset(LibraryModel::atPhoto, "file:///p.jpg"), archive, false);
  // Index 1 would need the blank video. The call is refused as a whole: the count stays 0, so
  // index 0 was not padded on the way.
  EXPECT_FALSE(clip.SetMediaAt(2, media));
  EXPECT_EQ(clip.GetMediaCount(), 0);
  EXPECT_TRUE(clip.SetMediaAt(1, media));  // padding with the clip's own asset only
  EXPECT_EQ(clip.GetMediaCount(), 2);
  auto replacement = std::make_shared<Media>(MakeAsset(LibraryModel::atPhoto, "file:///q.jpg"), archive, false);
  // An occupied index is replaced, not shifted, and the new media takes over that index.
  EXPECT_TRUE(clip.SetMediaAt(0, replacement));
  EXPECT_EQ(clip.GetMedia(0), replacement);
  EXPECT_EQ(replacement->GetMediaIndex(), 0);
  EXPECT_FALSE(clip.SetMediaAt(-1, media));
}

TEST_F(ClipTest, MaxMediaStartOfMontagesAndInfiniteMedia) {
  auto montage = std::static_pointer_cast<Asset>(MakeAsset(LibraryModel::atMontage, "file:///m.ixl", 10.0));
  // The range from 0.0 to 0.25 is the part of the montage in which this input is shown.
  montage->SetInput(0, true, "a", kDropZone + "1.jpg", 0.0, 0.25);
  Clip clip(montage, archive, tc30, true);
  ASSERT_EQ(clip.GetMediaCount(), 2);
  // Input 0 plays for a quarter of the montage: 1500 ticks of 6000.
  const std::shared_ptr<IMedia> input = clip.GetMedia(1);
  // Of the 3000 ticks available the input plays 1500, so it can start at most 1500 in.
  std::static_pointer_cast<Media>(input)->SetMaxDuration(Time(3000, 600));
  EXPECT_EQ(clip.GetMaxMediaStartTime(input), Time(1500, 600));

  // The infinite duration through a slow speed saturates instead of overflowing.
  auto photo = std::make_shared<Clip>(MakeAsset(LibraryModel::atPhoto, "file:///p.jpg", 4.0), archive, tc30, true);
  // Half speed doubles the time the media can fill, which for the infinite value no longer fits in
  // 64 bits. A result above 0 shows that it did not wrap round to a negative one.
  photo->GetMedia(0)->SetSpeed(0.5);
  EXPECT_GT(photo->GetMaxMediaStartTime(photo->GetMedia(0)).value, 0);
  photo->GetMedia(0)->SetSpeed(3.0);
  EXPECT_GT(photo->GetMaxMediaStartTime(photo->GetMedia(0)).value, 0);
  // Without a media the answer is zero in the clip's timescale.
  EXPECT_EQ(photo->GetMaxMediaStartTime(nullptr), Time(0, 600));
}

TEST_F(ClipTest, PanAndZoomReadsTheFirstAndLastKeys) {
  auto clip = MakeClip(LibraryModel::atPreset, "file:///pz.ixl", 4.0);
  PanAndZoom keys;
  EXPECT_FALSE(clip->GetPanAndZoom(keys)) << "no scene text";
  clip->SetIMGXML("<rezDocument scene='pz'/>", false, true);
  EXPECT_FALSE(clip->GetPanAndZoom(keys)) << "no keyframers";

  // A keyframer without keys must be passed over, and PositionY has a single key, which counts as
  // the first but not as the last.
  scene->keyframers = {
      {"Opacity", {}},
      {"ScaleX ScaleY", {{"ScaleX", {1.0, 1.5}}, {"ScaleY", {1.1, 1.6}}}},
      {"PositionX PositionY", {{"PositionX", {0.1, 0.2}}, {"PositionY", {0.3}}}},
  };
  ASSERT_TRUE(clip->GetPanAndZoom(keys));
  // The scene was given the clip's own text to load before its keys were read.
  EXPECT_EQ(scene->loaded, "<rezDocument scene='pz'/>");
  const double got[] = {keys.startPositionX, keys.startPositionY, keys.startScaleX, keys.startScaleY,
                        keys.endPositionX,   keys.endPositionY,   keys.endScaleX,   keys.endScaleY};
  // The order follows the array above: start position and scale, then end position and scale. The
  // sixth value, the end of PositionY, stays 0.0 because it has one key only.
  const double want[] = {0.1, 0.3, 1.0, 1.1, 0.2, 0.0, 1.5, 1.6};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << i;

  PanAndZoom untouched;
  // 42 is a marker: a call that fails must leave the caller's keys as they were.
  untouched.startScaleX = 42;
  scene->buildable = false;
  EXPECT_FALSE(clip->GetPanAndZoom(untouched)) << "a scene that cannot be built";
  EXPECT_EQ(untouched.startScaleX, 42);
  scene.reset();
  EXPECT_FALSE(clip->GetPanAndZoom(untouched)) << "no title instance yet";
}

TEST_F(ClipTest, SceneTextIsReadFromTheAssetFileOnFirstUse) {
  const std::string path = TestSupport::MakeTempFolder("titles") + "/Lower.ixl";
  auto clip = MakeClip(LibraryModel::atTitle, PI_Paths_FileURLForPath(path), 4.0);
  // An empty result is not kept as the final answer, so the next call looks at the file again.
  EXPECT_EQ(clip->GetIMGXML(), "") << "the file is not there yet";
  std::ofstream(path) << "<rezDocument version=\"1.2\"/>";
  EXPECT_EQ(clip->GetIMGXML(), "<rezDocument version=\"1.2\"/>");
  std::ofstream(path) << "changed";
  EXPECT_EQ(clip->GetIMGXML(), "<rezDocument version=\"1.2\"/>") << "read once";
  // The file exists by now, but a video clip does not take its asset file for scene text.
  EXPECT_EQ(MakeClip(LibraryModel::atVideo, PI_Paths_FileURLForPath(path), 4.0)->GetIMGXML(), "");
}

TEST_F(ClipTest, CloneCopiesMediaAndLeavesIdsAndMarks) {
  auto clip = MakeTitleWithInputs();
  // The id and the transition mark are set to values a new clip does not have, so the checks can
  // tell whether the clone took them over.
  clip->SetClipID(5);
  clip->SetStartTime(Time(600, 600));
  clip->SetSpeed(1.5);
  clip->SetHasTransitionIn(true);
  clip->SetIMGXML("<rezDocument/>", false, true);
  const auto copy = std::static_pointer_cast<Clip>(clip->Clone());
  EXPECT_EQ(copy->GetClipID(), -1);
  EXPECT_FALSE(copy->HasTransitionIn());
  EXPECT_EQ(copy->GetStartTime(), Time(600, 600));
  EXPECT_EQ(copy->GetSpeed(), 1.5);
  EXPECT_EQ(copy->GetIMGXML(), "<rezDocument/>");
  ASSERT_EQ(copy->GetMediaCount(), 4);
  for (int i = 0; i < 4; ++i) {
    // The clone has media objects of its own, numbered afresh, while the assets behind them are
    // the same objects.
    EXPECT_NE(copy->GetMedia(i), clip->GetMedia(i));
    EXPECT_EQ(copy->GetMedia(i)->GetMediaIndex(), i);
    EXPECT_EQ(copy->GetMedia(i)->GetAsset(), clip->GetMedia(i)->GetAsset());
  }
}

TEST_F(ClipTest, TimecodeChangeRescalesAndSnapsTheClipAndItsMedia) {
  auto clip = MakeClip(LibraryModel::atVideo, "file:///v.mov", 10.0);
  clip->SetStartTime(Time(610, 600));
  // The duration given here applies to the clip as well as to its media.
  clip->SetMediaStartAndDuration(Time(30, 600), Time(1200, 600));
  EXPECT_EQ(clip->GetDuration(), Time(1200, 600));
  clip->SetTimecode(tc2398);
  // 610/600 s is 3047 ticks of 2997, rounded to the step 125: 3000.
  EXPECT_EQ(Text(clip->GetStartTime()), "3000/2997");
  // 2 s are 5994 ticks. Here the value is rounded to the nearest step, 6000, while a new clip
  // would be cut down to 5875. The media's start of 30/600 is about 150 ticks and goes to 125.
  EXPECT_EQ(Text(clip->GetDuration()), "6000/2997");
  EXPECT_EQ(Text(clip->GetMedia(0)->GetStartTime()), "125/2997");
  EXPECT_EQ(Text(clip->GetMedia(0)->GetDuration()), "6000/2997");
  EXPECT_EQ(clip->GetTimecode(), tc2398);

  // Only video and audio clips take a media start and duration.
  auto photo = MakeClip(LibraryModel::atPhoto, "file:///p.jpg", 4.0);
  // The call leaves the photo clip at its 4 s, 2400 ticks.
  photo->SetMediaStartAndDuration(Time(30, 600), Time(60, 600));
  EXPECT_EQ(photo->GetDuration(), Time(2400, 600));
}

}  // namespace
}  // namespace TimelineTest
