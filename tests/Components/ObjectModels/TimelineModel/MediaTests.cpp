// Media items: facts, fit modes, rendered files and their guards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TimelineFixture.h"

namespace TimelineTest {
namespace {

namespace fs = std::filesystem;

// Checks single media items: the facts read from their asset, fit mode, rotation and shape, and
// above all the rendered movie, whose file is shared between copies and deleted only under
// conditions. MakeMedia reads the asset's facts at once, while tests that set the facts by hand
// construct the media with false. MakeRenderFile puts a real movie file in a named project's
// render folder, and the tests look at the disk as well as at the media. The archive from the
// fixture ties the media to its project, here Trip.
class MediaTest : public ModelTest {
 protected:
  std::shared_ptr<Media> MakeMedia(AssetType type, const std::string& url, double seconds = 10.0) {
    return std::make_shared<Media>(MakeAsset(type, url, seconds), archive, true);
  }
};

TEST_F(MediaTest, WorkedExamples) {
  // Each example makes its own media and puts its findings into one text, mostly a digit per
  // question, 1 for yes.
  ExpectExamples({
      {"the stored rendered URL again removes nothing and keeps the pending flag",
       [&] {
         auto media = MakeMedia(LibraryModel::atPhoto, "file:///photos/a.jpg");
         const std::string movie = MakeRenderFile("Trip", 1);
         media->SetRenderedURL(movie, false);
         // The flag is raised after the first URL was set, because setting a new URL clears it.
         // Setting the same URL again must then touch neither flag nor file.
         media->SetRenderPending();
         media->SetRenderedURL(movie, false);
         return std::to_string(FileOfURLExists(movie)) + std::to_string(media->IsRenderPending());
       },
       "11"},
      {"from no movie to a new one removes nothing and clears the pending flag",
       [&] {
         auto media = MakeMedia(LibraryModel::atPhoto, "file:///photos/a.jpg");
         media->SetRenderPending();
         const std::string movie = MakeRenderFile("Trip", 1);
         media->SetRenderedURL(movie, false);
         return std::to_string(FileOfURLExists(movie)) + std::to_string(media->IsRenderPending());
       },
       "10"},
      {"fit mode: unchanged with drop, then changed without drop, keep the movie; changed with drop drops it",
       [&] {
         auto media = MakeMedia(LibraryModel::atPhoto, "file:///photos/a.jpg");
         const std::string movie = MakeRenderFile("Trip", 1);
         media->SetRenderedURL(movie, false);
         std::string kept;
         // The media already has this fit mode, so nothing changes and the movie stays, even
         // though dropping is asked for.
         media->SetFitMode(fmAspectFit, true);
         kept += std::to_string(media->HasRenderedURL());
         media->SetFitMode(fmAspectFill, false);
         kept += std::to_string(media->HasRenderedURL());
         // Here the mode changes and dropping is asked for, so both the URL and the file go, which
         // gives the two zeros.
         media->SetFitMode(fmStretchToFill, true);
         return kept + std::to_string(media->HasRenderedURL()) + std::to_string(FileOfURLExists(movie));
       },
       "1100"},
      {"the first duration on a media without max duration sets both; a later one only the duration",
       [&] {
         // Made without reading facts, the media has no max duration yet. The first SetDuration
         // therefore supplies it, and the later 300 must not lower it.
         auto media = std::make_shared<Media>(MakeAsset(LibraryModel::atVideo, "file:///v.mov"), archive, false);
         media->SetDuration(Time(600, 600));
         media->SetDuration(Time(300, 600));
         return Text(media->GetDuration()) + " " + Text(media->GetMaxDuration());
       },
       "300/600 600/600"},
      {"an asset with the same URL keeps the movie and the facts",
       [&] {
         auto media = MakeMedia(LibraryModel::atPhoto, "file:///photos/a.jpg");
         media->SetRenderedURL(MakeRenderFile("Trip", 1), false);
         // 77 differs from the 1920 that reading the facts gives. It would be overwritten if the
         // asset were read again, and the unchanged fill count, the last digit 0, confirms that it
         // was not.
         media->SetCleanApertureWidth(77);
         const int fills = bridge.fills;
         media->SetAsset(MakeAsset(LibraryModel::atPhoto, "file:///photos/a.jpg"));
         return std::to_string(media->HasRenderedURL()) + std::to_string(media->GetCleanApertureWidth()) +
                std::to_string(bridge.fills - fills);
       },
       "1770"},
      {"an infinite max duration at mode 3 is cut to the step 20",
       [&] { return Text(MakeMedia(LibraryModel::atPhoto, "file:///p.jpg")->GetMaxDurationForTimecode(tc30)); },
       "9223372036854775800/600"},
      {"an infinite max duration kept at 2997 is cut to the step 125 at mode 6",
       [&] {
         auto media = MakeMedia(LibraryModel::atPhoto, "file:///p.jpg");
         // The value is already in the timescale of the mode, so it is only cut: the ending 807
         // goes down to 750, the next multiple of 125. Rescaling a number this large could
         // overflow.
         media->SetMaxDuration(Time(Time::kInfiniteValue, 2997));
         return Text(media->GetMaxDurationForTimecode(tc2398));
       },
       "9223372036854775750/2997"},
      {"the last frame is one step before the end",
       [&] { return Text(MakeMedia(LibraryModel::atVideo, "file:///v.mov", 10.0)->GetLastFrameTime(tc30)); },
       "5980/600"},
      {"1920 by 1080 with square pixels, then turned by a quarter",
       [&] {
         auto media = MakeMedia(LibraryModel::atVideo, "file:///v.mov");
         std::ostringstream out;
         out << media->GetDisplayAspectRatio();
         // The transform has 1 as its second number, a quarter turn, so width and height change
         // places: 1080 / 1920 = 0.5625.
         media->SetPreferredTransform({0, 1, -1, 0, 1080, 0});
         out << " " << media->GetDisplayAspectRatio();
         return out.str();
       },
       "1.77778 0.5625"},
      {"an untransformed source turned by the user one quarter",
       [&] {
         auto media = MakeMedia(LibraryModel::atVideo, "file:///v.mov");
         // User turns count counter-clockwise quarters, and each one comes out as -90 degrees.
         media->SetRotation(1);
         return std::to_string(media->GetRotationDegrees());
       },
       "-90"},
      {"a scene input shows its drop zone until the user puts a photo into it",
       [&] {
         auto media = MakeMedia(LibraryModel::atPhoto, "file:///app/REZ-Templates/-Assets/DropZone01.jpg");
         std::string result = std::to_string(media->IsNotDropZone());
         // The answer follows the asset now in the media: 0 for the drop-zone picture, 1 for the
         // user's photo.
         media->SetAsset(MakeAsset(LibraryModel::atPhoto, "file:///photos/mine.jpg"));
         return result + std::to_string(media->IsNotDropZone());
       },
       "01"},
      {"a photo's copy shares its movie, a video's copy does not",
       [&] {
         auto photo = MakeMedia(LibraryModel::atPhoto, "file:///p.jpg");
         auto video = MakeMedia(LibraryModel::atVideo, "file:///v.mov");
         const std::string movie = MakeRenderFile("Trip", 1);
         photo->SetRenderedURL(movie, false);
         video->SetRenderedURL(MakeRenderFile("Trip", 2), false);
         // Both targets start as videos with another URL, so what they hold afterwards comes from
         // the source. Whether the movie goes along depends on the source's kind.
         auto photoTarget = MakeMedia(LibraryModel::atVideo, "file:///other.mov");
         auto videoTarget = MakeMedia(LibraryModel::atVideo, "file:///other.mov");
         photo->CopyTo(photoTarget.get());
         video->CopyTo(videoTarget.get());
         return std::to_string(photoTarget->GetRenderedURL() == movie) + std::to_string(videoTarget->HasRenderedURL());
       },
       "10"},
  });
}

TEST_F(MediaTest, FillReadsFactsAndCopiesTheSignature) {
  auto asset = MakeAsset(LibraryModel::atVideo, "file:///v.mov", 10.0);
  std::static_pointer_cast<Asset>(asset)->SetSignature("sig-1");
  Media filled(asset, archive, true);
  Media unfilled(asset, archive, false);
  // 10 s at 600 ticks are 6000, for the duration as well as for its maximum.
  EXPECT_EQ(filled.GetMaxDuration(), Time(6000, 600));
  EXPECT_EQ(filled.GetDuration(), Time(6000, 600));
  EXPECT_EQ(filled.GetSignature(), "sig-1");
  EXPECT_EQ(unfilled.GetMaxDuration(), Time());
  EXPECT_EQ(unfilled.GetSignature(), "");
  // Only the media made with true read the facts. This must be checked before MakeMedia is called
  // below, which reads them again.
  EXPECT_EQ(bridge.fills, 1);
  EXPECT_TRUE(MakeMedia(LibraryModel::atTitle, "file:///t.ixl")->HasInfiniteDuration());
  EXPECT_FALSE(MakeMedia(LibraryModel::atAudio, "file:///a.m4a")->HasInfiniteDuration());
}

TEST_F(MediaTest, ANewAssetDropsTheMovieButLeavesItsFile) {
  auto media = MakeMedia(LibraryModel::atPhoto, "file:///p.jpg");
  const std::string movie = MakeRenderFile("Trip", 1);
  media->SetRenderedURL(movie, false);
  media->SetRenderPending();
  media->SetAsset(MakeAsset(LibraryModel::atPhoto, "file:///q.jpg"));
  EXPECT_FALSE(media->HasRenderedURL());
  // A new asset keeps the pending flag, while a new rendered URL clears it: the render asked for
  // is still to come.
  EXPECT_TRUE(media->IsRenderPending());
  EXPECT_TRUE(FileOfURLExists(movie));
}

// Two media share a photo movie after CopyTo: the file must outlive the first one that drops it.
TEST_F(MediaTest, ASharedMovieIsDeletedOnlyWhenNoMediaNamesIt) {
  auto photo = MakeMedia(LibraryModel::atPhoto, "file:///p.jpg");
  auto copy = MakeMedia(LibraryModel::atPhoto, "file:///q.jpg");
  const std::string movie = MakeRenderFile("Trip", 1);
  photo->SetRenderedURL(movie, false);
  photo->CopyTo(copy.get());
  ASSERT_EQ(copy->GetRenderedURL(), movie);

  // A new movie normally deletes the one it replaces, but here the copy still uses the old file.
  photo->SetRenderedURL(MakeRenderFile("Trip", 2), false);
  EXPECT_TRUE(FileOfURLExists(movie)) << "the copy still names it";
  EXPECT_EQ(copy->GetRenderedURL(), movie);

  // Now nothing names the first movie any more, so clearing the last URL deletes its file.
  copy->SetRenderedURL("", false);
  EXPECT_FALSE(FileOfURLExists(movie));
}

// Rendered URLs come from project databases, which can come from imported archives.
TEST_F(MediaTest, OnlyFilesInTheProjectsOwnRenderFolderAreDeleted) {
  const std::string userFolder = TestSupport::MakeTempFolder("user");
  const std::string userFile = userFolder + "/holiday.mov";
  std::ofstream(userFile) << "precious";
  const std::string otherProject = MakeRenderFile("Other", 1);
  const std::string renderFolder = PI_Paths_GetCachesPath() + "/RenderFiles/Trip";
  fs::create_directories(renderFolder);
  const std::string link = renderFolder + "/9.mp4";
  // The link lies inside the project's own render folder but leads to the user's file, so its path
  // alone looks as if it could be deleted.
  fs::create_symlink(userFile, link);

  struct Case {
    const char* what;
    std::string url;
  };
  // Each URL is one a media could hold without the file being its project's own. The path with the
  // two dots begins with the render folder and still ends in another project's.
  const Case cases[] = {
      {"a user's file", PI_Paths_FileURLForPath(userFile)},
      {"a plain path to a user's file", userFile},
      {"another project's movie", otherProject},
      {"a way out of the render folder", PI_Paths_FileURLForPath(renderFolder + "/../Other/1.mp4")},
      {"a link inside the render folder", PI_Paths_FileURLForPath(link)},
      {"not a file URL", "assets-library://asset/asset.JPG?id=1"},
  };
  for (const Case& c : cases) {
    auto media = std::make_shared<Media>(MakeAsset(LibraryModel::atPhoto, "file:///p.jpg"), archive, false);
    // The first call stores the URL and the second drops it, which is the moment a file would be
    // deleted. The URL goes in each case, whether or not its file may be removed.
    media->SetRenderedURL(c.url, false);
    media->SetRenderedURL("", false);
    EXPECT_FALSE(media->HasRenderedURL()) << c.what;
  }
  EXPECT_TRUE(fs::exists(userFile));
  EXPECT_TRUE(FileOfURLExists(otherProject));
  // The link itself must stay too, not only the file it leads to.
  EXPECT_TRUE(fs::is_symlink(link));

  // A media of no project (its database gone) deletes nothing either.
  auto orphan = std::make_shared<Media>(MakeAsset(LibraryModel::atPhoto, "file:///p.jpg"), archive, false);
  const std::string movie = MakeRenderFile("Trip", 3);
  orphan->SetRenderedURL(movie, false);
  // The URL is set while the archive still exists and dropped only afterwards. With the archive in
  // place, this file in Trip's own folder would have been deleted.
  archive.reset();
  orphan->SetRenderedURL("", false);
  EXPECT_TRUE(FileOfURLExists(movie));
}

TEST_F(MediaTest, DisplayAspectRatioWithoutAPictureIsZero) {
  struct Case {
    const char* what;
    int32_t width, height, horizontal, vertical;
    float b;
    double want;
  };
  // With no picture, or a vertical spacing of 0, the answer is 0 and no division by zero takes
  // place. The turned case without width matters because 0 becomes the divisor there.
  const Case cases[] = {
      {"audio or missing media", 0, 0, 1, 1, 0, 0.0},
      {"no vertical spacing", 1920, 1080, 1, 0, 0, 0.0},
      {"no width, turned", 0, 1080, 1, 1, 1, 0.0},
      // 1440 x 1080 stored in 4:3 pixels: the sizes as filled are those shown, the spacing is
      // not applied a second time.
      {"anamorphic", 1920, 1080, 4, 3, 0, 1920.0 / 1080},
      {"anamorphic, pixels 3:4", 360, 360, 3, 4, 0, 1.0},
      {"turned the other way", 1920, 1080, 1, 1, -1, 0.5625},
  };
  for (const Case& c : cases) {
    Media media(MakeAsset(LibraryModel::atVideo, "file:///v.mov"), archive, false);
    media.SetCleanApertureWidth(c.width);
    media.SetCleanApertureHeight(c.height);
    media.SetPixelAspectHorizontalSpacing(c.horizontal);
    media.SetPixelAspectVerticalSpacing(c.vertical);
    // Only the second number of the transform is filled in. Any value other than 0 among these
    // cases swaps the sides, so 1 and -1 both count as a turn.
    media.SetPreferredTransform({0, c.b, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(media.GetDisplayAspectRatio(), c.want) << c.what;
  }
}

TEST_F(MediaTest, RotationDegrees) {
  struct Case {
    PreferredTransform transform;
    int32_t quarterTurns, assetRotation, want;
  };
  // The parts add up. The second case has a transform of -90 and one user turn of -90: -180. The
  // last has two user turns, -180, and an asset rotation of 90 counted as -90: -270. The sum is
  // not folded back, so -270 does not become 90.
  const Case cases[] = {
      {{-1, 0, 0, -1, 0, 0}, 0, 0, -180}, {{0, 1, -1, 0, 0, 0}, 1, 0, -180}, {{0, -1, 1, 0, 0, 0}, 0, 0, 90},
      {{1, 0, 0, 1, 0, 0}, 0, 270, -270}, {{1, 0, 0, 1, 0, 0}, 2, 90, -270},
  };
  for (const Case& c : cases) {
    auto asset = MakeAsset(LibraryModel::atVideo, "file:///v.mov");
    std::static_pointer_cast<Asset>(asset)->SetRotation(c.assetRotation);
    Media media(asset, archive, false);
    media.SetPreferredTransform(c.transform);
    media.SetRotation(c.quarterTurns);
    EXPECT_EQ(media.GetRotationDegrees(), c.want) << c.quarterTurns << " " << c.assetRotation;
  }
}

TEST_F(MediaTest, CloneAndCopyKeepIdentityApart) {
  auto source = MakeMedia(LibraryModel::atVideo, "file:///v.mov");
  // The fields get values that a new media does not have, so that each check below can tell copied
  // from left out.
  source->SetMediaID(7);
  source->SetClipID(3);
  source->SetMediaIndex(1);
  source->SetPlaceholder(true);
  source->SetSourceRefID("input-1");
  source->SetStartTime(Time(120, 600));
  source->SetFadeInDuration(Time(40, 600));
  source->SetSpeed(2.0);
  source->SetMissing(true);
  source->SetRenderedURL(MakeRenderFile("Trip", 1), false);
  source->SetRenderPending();

  const std::shared_ptr<Media> clone = source->Clone();
  // A clone belongs to no clip and no stored row yet, so its ids and index are -1. The pending
  // render stays with the source as well.
  EXPECT_EQ(clone->GetMediaID(), -1);
  EXPECT_EQ(clone->GetClipID(), -1);
  EXPECT_EQ(clone->GetMediaIndex(), -1);
  EXPECT_FALSE(clone->IsRenderPending());
  EXPECT_TRUE(clone->IsPlaceholder());
  EXPECT_EQ(clone->GetSourceRefID(), "input-1");
  // Clone takes the movie along even for a video, while CopyTo does so only for a photo, as the
  // worked example shows.
  EXPECT_EQ(clone->GetRenderedURL(), source->GetRenderedURL());
  EXPECT_EQ(clone->GetStartTime(), Time(120, 600));
  EXPECT_EQ(clone->GetCleanApertureWidth(), 1920);
  EXPECT_TRUE(clone->IsMissing());
  EXPECT_EQ(clone->GetAsset(), source->GetAsset());

  auto target = MakeMedia(LibraryModel::atAudio, "file:///a.m4a");
  // The target's own id, index and reference say where it sits, and CopyTo must leave them in
  // place.
  target->SetMediaID(9);
  target->SetMediaIndex(2);
  target->SetSourceRefID("mine");
  source->CopyTo(target.get());
  EXPECT_EQ(target->GetMediaID(), 9);
  EXPECT_EQ(target->GetMediaIndex(), 2);
  EXPECT_EQ(target->GetSourceRefID(), "mine");
  // Being a placeholder belongs to the target's place too, so the source's mark is not taken over.
  EXPECT_FALSE(target->IsPlaceholder());
  EXPECT_EQ(target->GetAsset()->GetURL(), "file:///v.mov");
  EXPECT_EQ(target->GetFadeInDuration(), Time(40, 600));
  EXPECT_EQ(target->GetSpeed(), 2.0);
  // The target began as audio; its streams now have to be those of the source, along with the new
  // asset.
  EXPECT_EQ(target->GetStreams(), kStreamVideo);
  EXPECT_TRUE(target->IsMissing());
  // A null target is accepted and ignored; reaching the end of the test is the check.
  source->CopyTo(nullptr);
}

}  // namespace
}  // namespace TimelineTest
