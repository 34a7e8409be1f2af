// The intake of single items: media extensions, signatures, icon sizes, user files, bad media,
// camera-roll adds and the conversion of older photo-library URLs.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ExifMetadata.h"
#include "tests/Components/ObjectModels/LibraryEnumeration/LibraryFixtures.h"

namespace fs = std::filesystem;
using namespace LibraryModel;

namespace LibraryFixtures {
namespace {

// These rules run as plain functions without the library fixture; each table pairs an input with
// its expected answer, so another rule is one more row.
TEST(IntakeRules, MediaExtensionsRotationsAndIconSizes) {
  // Letter case does not matter, and a bare name, a path and a full URL are all accepted. Being a
  // picture format is not enough: webp is refused, as is a name without an extension.
  const std::pair<const char*, bool> files[] = {
      {"Clip.MOV", true}, {"notes.txt", false}, {"song.m4p", true}, {"a/b.JPEG", true}, {"x.xbm", true},
      {"file:///a/b.3gpp2", true}, {"noextension", false}, {"photo.webp", false}};
  for (const auto& [name, media] : files) EXPECT_EQ(PI_Library_IsMediaFile(name), media) << name;

  // The answers repeat in fours (0, 180, 90, 270), and -1 falls back to 0. The codes are not
  // EXIF's, where 1 means upright: here 1 gives 180.
  const int32_t rotations[] = {0, 180, 90, 270, 0, 180, 90, 270, 0};
  for (int32_t code = 0; code < 9; ++code) EXPECT_EQ(PI_Library_RotationForOrientation(code), rotations[code]);
  EXPECT_EQ(PI_Library_RotationForOrientation(-1), 0);

  // The longer side takes the icon size and the other follows in proportion: 4000 x 3000 becomes
  // 200 wide and 3000 * 200 / 4000 = 150 high.
  PI_Library_IconSize = 200;
  const struct {
    int w, h, iconW, iconH;
  } sizes[] = {{4000, 3000, 200, 150}, {3000, 4000, 150, 200}, {500, 500, 200, 200}};
  for (const auto& size : sizes) {
    // Only one row is filled by hand, 4000 * 4 = 16,000 bytes at the widest; Resized then
    // stretches it to the full height.
    std::vector<uint8_t> pixels(size_t(size.w) * 4, 0xFF);
    Graphics::Image image = Graphics::Image::FromPixels(size.w, 1, pixels.data(), pixels.size()).Resized(size.w, size.h);
    Graphics::Image icon = PI_Library_ScaleToIconSize(image);
    EXPECT_EQ(icon.PixelWidth(), size.iconW);
    EXPECT_EQ(icon.PixelHeight(), size.iconH);
  }
  // The size is a global that outlives this case; left at 200, it would carry over into later
  // cases of the same process.
  PI_Library_IconSize = 100;
}

TEST(IntakeRules, MediaSignatureTextOfAMovie) {
  AV::AssetTrack video;
  video.mediaType = AV::MediaType::Video;
  video.estimatedDataRate = 2000;
  video.totalSampleDataLength = 1500;
  video.naturalWidth = 640;
  video.naturalHeight = 480;
  video.nominalFrameRate = 30;
  video.formatName = "'avc1'";
  AV::AssetTrack audio;
  audio.mediaType = AV::MediaType::Audio;
  audio.estimatedDataRate = 64;
  audio.totalSampleDataLength = 1000;
  // In the expected text, 15001.000000 is two values with no dash between them: the data length
  // 1500, then 1.000000, the first of six numbers (1, 0, 0, 1, 0, 0) that this test leaves at
  // their defaults. The quotes around avc1 are dropped, and 1v and 1a count the tracks.
  EXPECT_EQ(PI_Library_MediaSignatureOf(AV::Time(1200, 600), {&video}, {&audio}),
            "1200-600-1v-2000.000000-15001.000000-0.000000-0.000000-1.000000-0.000000-0.000000:640.000000-"
            "480.000000-30.000000-avc1-1a-64.000000-1000");
  // Without tracks only the time remains, with no zero counts, and 5/10 is not reduced to 1/2.
  EXPECT_EQ(PI_Library_MediaSignatureOf(AV::Time(5, 10), {}, {}), "5-10");
  EXPECT_EQ(PI_Library_MediaSignature("file:///no/such/movie.mov"), "");
  EXPECT_EQ(PI_Library_PhotoSignature({'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

using IntakeTest = LibraryEnumerationTest;

TEST_F(IntakeTest, UserFilesAreFiledUnderTheirFolderAndBadMediaIsRememberedOnce) {
  WritePhoto(documentsFolder + "/Holiday/shore.jpg", 80, 60, 1, "2019:08:15 10:20:30");
  std::string url = PI_Paths_FileURLForPath(documentsFolder + "/Holiday/shore.jpg");
  EXPECT_TRUE(PI_Library_AddUserFile(*library, url));
  EXPECT_FALSE(PI_Library_AddUserFile(*library, url));  // already there
  std::shared_ptr<IAsset> shore = library->GetAssetForURL(url);
  ASSERT_TRUE(shore);
  EXPECT_EQ(shore->GetAssetType(), atPhoto);
  EXPECT_EQ(shore->GetTitle(), "shore");
  EXPECT_EQ(shore->GetValueForKey("Album"), "Holiday");
  EXPECT_EQ(shore->GetCreationDate(), double(*Graphics::ExifDateToSeconds("2019:08:15 10:20:30")));
  // The photo part of the signature is taken from the icon's bytes, not from the file; the file
  // itself comes in through its SHA-256.
  EXPECT_EQ(shore->GetSignature(), PI_Library_ContentSignature(PI_Library_PhotoSignature(*shore->GetIcon()),
                                                             ContentDigestOf(documentsFolder + "/Holiday/shore.jpg")));
  int32_t iconSize = 0;
  std::string name;
  std::vector<uint8_t> icon;
  ASSERT_TRUE(library->GetGroupData(atPhoto, "Album", 0, &name, &iconSize, &icon, nullptr));
  EXPECT_EQ(name, "Holiday");
  EXPECT_GT(iconSize, 0);

  // Both names pass as media by their extension, so the refusal has to come from the content.
  WriteText(documentsFolder + "/UserAudio/broken.m4a", "not a sound");
  WriteText(documentsFolder + "/UserPhotos/broken.jpg", "not a picture");
  std::string badSound = PI_Paths_FileURLForPath(documentsFolder + "/UserAudio/broken.m4a");
  // The counter is global and is zeroed here, so that only the adds below count.
  PI_Library_BadMediaCount = 0;
  EXPECT_FALSE(PI_Library_AddUserFile(*library, badSound));
  EXPECT_FALSE(PI_Library_AddUserFile(*library, badSound));
  // Neither an unreadable photo nor a missing file is counted or listed. With the sound tried
  // twice, four failed adds leave a count of 1 and one path.
  EXPECT_FALSE(PI_Library_AddUserFile(*library, PI_Paths_FileURLForPath(documentsFolder + "/UserPhotos/broken.jpg")));
  EXPECT_FALSE(PI_Library_AddUserFile(*library, PI_Paths_FileURLForPath(documentsFolder + "/UserAudio/gone.m4a")));
  EXPECT_EQ(PI_Library_BadMediaCount, 1);
  EXPECT_EQ(Foundation::UserDefaults::Standard().GetStringList("BadMediaList"),
            Foundation::UserDefaults::StringList{documentsFolder + "/UserAudio/broken.m4a"});
}

TEST_F(IntakeTest, CameraRollAddUsesItsOwnGroupAndAFailureLeavesTheEnumeratingFlag) {
  WritePhoto(picturesFolder + "/snap.jpg", 40, 30, 1, std::nullopt);
  std::string identifier = photos->FetchAssets().at(0).localIdentifier;
  // The add reports through a callback, which the promise turns into a plain result. The wait has
  // no time limit, so a callback that never comes hangs the test.
  auto add = [&](const std::string& url) {
    std::promise<bool> finished;
    PI_Library_AddAssetForURL(*library, "CameraRoll", "Camera Roll", url, [&](bool found) { finished.set_value(found); });
    return finished.get_future().get();
  };
  // The flag is raised by hand, with no run behind it: a failed add must not lower it, since it
  // belongs to the run.
  library->SetEnumerating(true);  // as while a run goes on
  EXPECT_FALSE(add("photoid:///NO-SUCH-ITEM"));
  EXPECT_TRUE(library->IsEnumerating());
  library->SetEnumerating(false);

  EXPECT_TRUE(add("photoid:///" + identifier));
  std::shared_ptr<IAsset> snap = library->GetAssetForURL("photoid:///" + identifier);
  ASSERT_TRUE(snap);
  EXPECT_EQ(snap->GetValueForKey("CameraRoll"), "Camera Roll");
  EXPECT_EQ(snap->GetValueForKey("Album"), "Camera Roll");
  EXPECT_EQ(snap->GetEnumerateFlag(), PI_LIBRARY_SOURCE_CAMERA_ROLL);
  // The title is the photo's identifier, not "snap", unlike a user file, which is titled by its
  // file name.
  EXPECT_EQ(snap->GetTitle(), identifier);

  // Older photo-library URLs find the same item.
  std::string uuid = identifier.substr(0, identifier.find('/'));
  // The older URL carries only the part of the identifier before its first slash, yet the answer
  // holds the whole identifier. An unknown id gives an empty string.
  EXPECT_EQ(PI_Library_AssetURLToPhotoID("assets-library://asset/asset.JPG?id=" + uuid + "&ext=JPG"),
            "photoid:///" + identifier);
  EXPECT_EQ(PI_Library_AssetURLToPhotoID("assets-library://asset/asset.JPG?id=UNKNOWN&ext=JPG"), "");
}

}  // namespace
}  // namespace LibraryFixtures
