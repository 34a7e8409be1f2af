// Fixture folders for the enumeration tests.
#include "tests/Components/ObjectModels/LibraryEnumeration/LibraryFixtures.h"

#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>

#include <filesystem>
#include <fstream>

#include "Host/Foundation/Digest.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Host/Graphics/Fixtures.h"
#include "tests/Support/ChildCase.h"

namespace fs = std::filesystem;

namespace LibraryFixtures {

void WritePhoto(const std::string& path, int width, int height, int orientation,
                const std::optional<std::string>& originalDate) {
  fs::create_directories(fs::path(path).parent_path());
  std::vector<uint8_t> jpeg = GraphicsFixtures::JpegWithExif(GraphicsFixtures::Quadrants(width, height), orientation,
                                                             originalDate);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // when the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

// The ASSERT inside ends only this helper: after a failed write the calling test is marked failed
// but goes on.
void WriteMovie(const std::string& path, bool withVideo, bool withAudio) {
  fs::create_directories(fs::path(path).parent_path());
  MediaFixtures::ClipRecipe recipe;
  // The container follows the extension, and only these two spellings give QuickTime. Anything
  // else is written as MPEG-4, including the .m4a that WriteSong passes.
  recipe.fileType = fs::path(path).extension() == ".mov" || fs::path(path).extension() == ".MOV"
                        ? AV::FileType::QuickTimeMovie
                        : AV::FileType::MPEG4;
  recipe.width = 64;
  recipe.height = 48;
  recipe.frameCount = 6;
  recipe.withVideo = withVideo;
  recipe.withAudio = withAudio;
  ASSERT_TRUE(MediaFixtures::WriteClip(path, recipe)) << path;
}

void WriteSong(const std::string& path, const SongTags& tags) {
  // The clip is written under a name that surely ends in .m4a, whatever the song is to be called,
  // and then renamed: one.m4a starts as one.m4a.m4a. WriteMovie also makes the parent folder, so
  // the rename has somewhere to go.
  std::string raw = path + ".m4a";
  WriteMovie(raw, false, true);
  fs::rename(raw, path);
  TagLib::MP4::File file(path.c_str());
  ASSERT_TRUE(file.isValid()) << path;
  TagLib::PropertyMap properties;
  // Empty texts are left out, as are zero numbers below, so a song can lack a tag altogether
  // instead of carrying a blank one.
  auto set = [&](const char* key, const std::string& value) {
    if (!value.empty()) properties[key] = TagLib::StringList(TagLib::String(value, TagLib::String::UTF8));
  };
  set("TITLE", tags.title);
  set("ARTIST", tags.artist);
  set("ALBUM", tags.album);
  set("GENRE", tags.genre);
  set("COMPOSER", tags.composer);
  if (tags.bpm) set("BPM", std::to_string(tags.bpm));
  if (tags.track) set("TRACKNUMBER", std::to_string(tags.track));
  file.setProperties(properties);
  // The cover is set on the MP4 tag directly because the property map holds text only. Nothing
  // reaches the file until save().
  if (tags.cover) {
    std::vector<uint8_t> jpeg = Graphics::EncodeJPEG(GraphicsFixtures::Quadrants(40, 40), 0.8);
    TagLib::MP4::CoverArtList covers;
    covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG,
                                        TagLib::ByteVector(reinterpret_cast<const char*>(jpeg.data()),
                                                           static_cast<unsigned>(jpeg.size()))));
    file.tag()->setItem("covr", covers);
  }
  ASSERT_TRUE(file.save()) << path;
}

void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// The digest is of the bytes on disk at the time of the call, so take it before a test changes or
// moves the file.
std::string ContentDigestOf(const std::string& path) {
  return Foundation::HexString(Foundation::FileDigest(Foundation::DigestKind::SHA256, path));
}

// The order matters: the base class provides the library, the folders come next, then the photo
// and music libraries over them, and these are handed over before the enumeration is registered.
void LibraryEnumerationTest::SetUp() {
  LibraryTest::SetUp();
  // Every case starts from an empty library, also when the cases share one process. A child case
  // works on what its parent made: the library, the folders and the photos' ids as they are.
  const bool child = !TestSupport::ChildRole().empty();
  const auto folder = [child](const std::string& name) {
    return child ? TestSupport::TempFolder(name) : TestSupport::MakeTempFolder(name);
  };
  documentsFolder = PI_Paths_GetDocumentsPath();
  if (!child) {
    library->CloseLibrary();
    // True starts with an empty library; Restart passes false to keep the rows.
    ASSERT_TRUE(library->OpenLibrary(true));
    Foundation::UserDefaults& defaults = Foundation::UserDefaults::Standard();
    // These defaults are stored apart from the library, so emptying it does not clear them. A bad
    // path left by one case would show up in the next one's BadMediaList.
    for (const char* key : {"rebuildGroup", "BadMediaList", "cameraRollName"}) defaults.Remove(key);
    std::error_code error;
    fs::remove_all(documentsFolder, error);
  }
  picturesFolder = folder("Pictures");
  musicFolder = folder("Music");
  fs::create_directories(documentsFolder);
  // The ids live in a folder of their own, outside the pictures, and the path is kept so that
  // Restart can open the same store and find the same ids.
  photoStore = folder("PhotoStore") + "/ids.json";
  photos = std::make_unique<Photos::PhotoLibrary>(picturesFolder, photoStore);
  music = std::make_unique<Music::MusicLibrary>(musicFolder);
  // The enumeration gets bare pointers while the fixture keeps ownership, so TearDown must
  // withdraw them before the objects go.
  PI_Library_SetPhotoLibrary(photos.get());
  PI_Library_SetMusicLibrary(music.get());
  PI_Library_RegisterEnumeration(*library);
  PI_Library_AccessGranted = true;
  // An empty bundle: these runs see only the fixture libraries (the content tests read the real one).
  PI_Library_SetBundleFolderForTesting(folder("Bundle"));
}

// Waiting comes first, so that a run still going does not lose its photo and music libraries
// midway. The pointers are cleared while their objects still live, and the base class goes last.
void LibraryEnumerationTest::TearDown() {
  WaitForStop(60);
  PI_Library_SetItemObserverForTesting({});
  PI_Library_SetPhotoLibrary(nullptr);
  PI_Library_SetMusicLibrary(nullptr);
  PI_Library_SetBundleFolderForTesting("");
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(std::nullopt);
  LibraryTest::TearDown();
}

// EXPECT is used because ASSERT cannot return from a function with a result. So true means that a
// change was found, even if starting or awaiting the run failed; such a failure is only recorded.
bool LibraryEnumerationTest::CheckAndEnumerate() {
  EXPECT_TRUE(library->StartDeviceCount());
  if (!library->IsDeviceChanged()) return false;
  EXPECT_TRUE(library->BeginEnumeration());
  EXPECT_TRUE(WaitForStop(60));
  return true;
}

// The count is still taken first, but IsDeviceChanged is not asked, so the run starts even when
// nothing changed.
void LibraryEnumerationTest::Enumerate() {
  ASSERT_TRUE(library->StartDeviceCount());
  ASSERT_TRUE(library->BeginEnumeration());
  ASSERT_TRUE(WaitForStop(60));
  ASSERT_FALSE(library->IsEnumerating());
}

void LibraryEnumerationTest::Restart() {
  ASSERT_TRUE(WaitForStop(60));
  library->CloseLibrary();
  library->ResetForTesting();
  // The new libraries are built and registered while the old ones still exist; the moves below
  // then destroy the old. Assigning first would leave the enumeration pointing at freed objects
  // for a moment.
  auto newPhotos = std::make_unique<Photos::PhotoLibrary>(picturesFolder, photoStore);
  auto newMusic = std::make_unique<Music::MusicLibrary>(musicFolder);
  PI_Library_SetPhotoLibrary(newPhotos.get());
  PI_Library_SetMusicLibrary(newMusic.get());
  photos = std::move(newPhotos);
  music = std::move(newMusic);
  ASSERT_TRUE(library->OpenLibrary(false));
}

// The content test in FoundAgainTests.cpp counts on this set: four photos, two movies and two
// songs, plus a movie of its own, make 9 signed assets. The broken picture is not among them, so
// adding a medium here changes that number.
void LibraryEnumerationTest::MakeFixtureLibraries() {
  WritePhoto(picturesFolder + "/Holiday/beach.jpg", 80, 60, 6, "2021:06:01 12:00:00");
  WritePhoto(picturesFolder + "/Holiday/sunset.JPG", 60, 80, 1, "2021:06:02 19:30:00");
  WriteMovie(picturesFolder + "/Holiday/waves.mov");
  WritePhoto(picturesFolder + "/Garden/rose.jpg", 64, 64, 3, "2020:05:10 09:00:00");
  WriteMovie(picturesFolder + "/Garden/bees.mp4");
  // The one photo with neither an album folder nor a date.
  WritePhoto(picturesFolder + "/loose.jpg", 50, 40, 1, std::nullopt);
  WriteText(picturesFolder + "/Garden/broken.jpg", "not a picture");

  WriteSong(musicFolder + "/Rock/one.m4a",
            {"First Song", "The Band", "Loud Album", "Rock", "A. Writer", 120, 3, true});
  // Composer, tempo and cover are missing here, against the fully tagged first song.
  WriteSong(musicFolder + "/Rock/two.m4a", {"Second Song", "The Band", "Loud Album", "Rock", "", 0, 4, false});
  WriteText(musicFolder + "/Favourites.m3u", "#EXTM3U\nRock/one.m4a\nRock/missing.m4a\n");
}

}  // namespace LibraryFixtures
