// Media found again only on proof: a look-alike of a file that went is no stand-in, a file
// renamed or moved within the folders the library follows is taken in under its new name and its
// signature leads to it, photos put back with the same bytes keep their assets, and a library of
// an earlier build is signed with its files' content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/SQLite/Database.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Components/ObjectModels/LibraryEnumeration/LibraryFixtures.h"
#include "tests/Host/AV/MediaFixtures.h"

namespace LibraryFixtures {
namespace {

namespace fs = std::filesystem;
using namespace LibraryModel;

// One second of a tone in 16-bit mono PCM: two such files of other tones differ in their samples
// only, so their signatures (format and length) are one.
void WriteSound(const std::string& path, int frequency) {
  fs::create_directories(fs::path(path).parent_path());
  std::string error;
  ASSERT_TRUE(MediaFixtures::RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(frequency) +
                                        ":sample_rate=8000:duration=1", "-c:a", "pcm_s16le", path},
                                       &error))
      << error;
}

// A second of uncompressed pictures of one colour with PCM sound: two such movies of other colours
// have one signature.
void WriteRawMovie(const std::string& path, const std::string& colour) {
  fs::create_directories(fs::path(path).parent_path());
  std::string error;
  ASSERT_TRUE(MediaFixtures::RunFfmpeg({"-f", "lavfi", "-i", "color=c=" + colour + ":s=32x24:r=10:d=1", "-f", "lavfi",
                                        "-i", "anullsrc=r=8000:cl=mono", "-t", "1", "-c:v", "rawvideo", "-pix_fmt",
                                        "rgb24", "-c:a", "pcm_s16le", path},
                                       &error))
      << error;
}

std::string URLOf(const std::string& path) { return PI_Paths_FileURLForPath(path); }

// Two files of one signature and other bytes, in each folder the library follows: each is proven
// to be only itself, and once one is gone nothing stands in for it but a copy of its own bytes.
TEST_F(LibraryEnumerationTest, ALookAlikeOfAFileThatWentIsNoStandIn) {
  struct Case {
    const char* what;
    std::string first, second, copy;
    std::function<void(const std::string& path, bool first)> write;
  };
  const auto sound = [](const std::string& path, bool first) { WriteSound(path, first ? 440 : 1000); };
  // Each case's own colours: the same bytes in two cases would be one medium.
  const auto movie = [](const std::string& path, bool first) { WriteRawMovie(path, first ? "red" : "blue"); };
  const auto ownMovie = [](const std::string& path, bool first) { WriteRawMovie(path, first ? "green" : "yellow"); };
  const Case cases[] = {
      {"sounds in the music folder", musicFolder + "/Tones/tone_a.wav", musicFolder + "/Tones/tone_b.wav",
       musicFolder + "/Kept/tone_a copy.wav", sound},
      {"movies in the pictures folder", picturesFolder + "/red.mov", picturesFolder + "/blue.mov",
       picturesFolder + "/Kept/red copy.mov", movie},
      {"movies of the user's own", documentsFolder + "/UserVideos/red.mov", documentsFolder + "/UserVideos/blue.mov",
       documentsFolder + "/UserVideos/Kept/red copy.mov", ownMovie},
  };
  for (const Case& c : cases) {
    c.write(c.first, true);
    c.write(c.second, false);
    ASSERT_EQ(PI_Library_MediaSignature(URLOf(c.first)), PI_Library_MediaSignature(URLOf(c.second)))
        << c.what << ": the two look alike";
  }
  ASSERT_TRUE(CheckAndEnumerate());
  for (const Case& c : cases) {
    const std::shared_ptr<IAsset> first = library->GetAssetForURL(URLOf(c.first));
    const std::shared_ptr<IAsset> second = library->GetAssetForURL(URLOf(c.second));
    ASSERT_TRUE(first && second) << c.what;
    EXPECT_NE(first->GetSignature(), second->GetSignature()) << c.what;
    ASSERT_TRUE(PI_Library_ProvenAssetForSignature(*library, first->GetSignature())) << c.what;
    EXPECT_EQ(PI_Library_ProvenAssetForSignature(*library, first->GetSignature())->GetURL(), URLOf(c.first)) << c.what;
    EXPECT_FALSE(PI_Library_ProvenAssetForSignature(*library, PI_Library_MediaSignature(URLOf(c.first))))
        << c.what << ": a signature that names no content proves nothing";

    fs::copy_file(c.first, c.first + ".kept");
    fs::remove(c.first);
    EXPECT_FALSE(PI_Library_ProvenAssetForSignature(*library, first->GetSignature()))
        << c.what << ": gone, and its look-alike is no stand-in";
  }
  ASSERT_TRUE(CheckAndEnumerate());
  for (const Case& c : cases) {
    EXPECT_FALSE(library->HasAssetForURL(URLOf(c.first))) << c.what;
    const std::string signature = PI_Library_ContentSignature(PI_Library_MediaSignature(URLOf(c.second)),
                                                              ContentDigestOf(c.first + ".kept"));
    EXPECT_FALSE(PI_Library_ProvenAssetForSignature(*library, signature)) << c.what;
    // A copy of its own bytes is found; once its bytes change, it is not.
    fs::create_directories(fs::path(c.copy).parent_path());
    fs::rename(c.first + ".kept", c.copy);
  }
  ASSERT_TRUE(CheckAndEnumerate());
  for (const Case& c : cases) {
    const std::shared_ptr<IAsset> copy = library->GetAssetForURL(URLOf(c.copy));
    ASSERT_TRUE(copy) << c.what;
    ASSERT_TRUE(PI_Library_ProvenAssetForSignature(*library, copy->GetSignature())) << c.what;
    EXPECT_EQ(PI_Library_ProvenAssetForSignature(*library, copy->GetSignature())->GetURL(), URLOf(c.copy)) << c.what;
    fs::copy_file(c.second, c.copy, fs::copy_options::overwrite_existing);
    EXPECT_FALSE(PI_Library_ProvenAssetForSignature(*library, copy->GetSignature()))
        << c.what << ": the library's row names bytes its file no longer holds";
  }
}

// A movie, a song, a user's movie and a photo renamed or moved, with the app running or closed:
// the device check sees it, the run takes the file in under its new name, and the signature the
// library gave it before leads to it.
TEST_F(LibraryEnumerationTest, AFileRenamedOrMovedIsTakenInUnderItsNewName) {
  struct Case {
    const char* what;
    std::string from, to;
    bool closed;
    bool photo;
  };
  const Case cases[] = {
      {"a movie renamed in its album, running", picturesFolder + "/Holiday/clip2.mp4",
       picturesFolder + "/Holiday/holiday.mp4", false, false},
      {"a movie moved to another album, closed", picturesFolder + "/Holiday/clip3.mov",
       picturesFolder + "/Trip/clip3.mov", true, false},
      {"a song renamed, running", musicFolder + "/Rock/one.m4a", musicFolder + "/Rock/first.m4a", false, false},
      {"a song moved, closed", musicFolder + "/Rock/two.m4a", musicFolder + "/Pop/two.m4a", true, false},
      {"a user's movie renamed, closed", documentsFolder + "/UserVideos/mine.mov",
       documentsFolder + "/UserVideos/ours.mov", true, false},
      {"a photo renamed, closed", picturesFolder + "/Holiday/beach.jpg", picturesFolder + "/Holiday/shore.jpg", true,
       true},
  };
  WriteMovie(cases[0].from);
  WriteMovie(cases[1].from, true, false);
  WriteSong(cases[2].from, {"First Song", "The Band", "Loud Album", "", "", 0, 1, false});
  WriteSong(cases[3].from, {"Second Song", "The Band", "Loud Album", "", "", 0, 2, false});
  WriteMovie(cases[4].from);
  WritePhoto(cases[5].from, 80, 60, 1, std::nullopt);
  ASSERT_TRUE(CheckAndEnumerate());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string url =
        c.photo ? "photoid:///" + photos->AssetWithPath(c.from)->localIdentifier : URLOf(c.from);
    const std::shared_ptr<IAsset> before = library->GetAssetForURL(url);
    ASSERT_TRUE(before);
    const std::string signature = before->GetSignature();
    ASSERT_FALSE(PI_Library_SignedContent(signature).empty());
    fs::create_directories(fs::path(c.to).parent_path());
    fs::rename(c.from, c.to);
    if (c.closed) Restart();
    EXPECT_TRUE(CheckAndEnumerate()) << "the check sees the rename";

    const std::shared_ptr<IAsset> found = PI_Library_ProvenAssetForSignature(*library, signature);
    ASSERT_TRUE(found);
    EXPECT_EQ(PI_Library_PathForURL(found->GetURL()), c.to);
    if (c.photo) {
      EXPECT_EQ(found->GetURL(), url) << "a photo keeps its address";
    } else {
      EXPECT_FALSE(library->HasAssetForURL(URLOf(c.from))) << "no row for the old name";
      EXPECT_TRUE(library->HasAssetForURL(URLOf(c.to)));
    }
  }
}

// Every file of the pictures folder replaced by an identical copy (a new inode), with the app
// closed, as a backup put back or a sync tool does: each photo and movie keeps its asset and its
// address, and nothing is removed.
TEST_F(LibraryEnumerationTest, PicturesPutBackWithTheSameBytesKeepTheirAssets) {
  MakeFixtureLibraries();
  ASSERT_TRUE(CheckAndEnumerate());
  std::map<std::string, int32_t> before;
  for (std::shared_ptr<IAsset> asset = library->GetFirstAsset(atUndefined); asset;
       asset = library->GetNextAsset(atUndefined)) {
    before[asset->GetURL()] = asset->GetAssetID();
  }
  Restart();
  for (const auto& entry : fs::recursive_directory_iterator(picturesFolder)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    fs::copy_file(path, path + ".copy");
    fs::rename(path + ".copy", path);
  }
  logLines.clear();
  CheckAndEnumerate();
  std::map<std::string, int32_t> after;
  for (std::shared_ptr<IAsset> asset = library->GetFirstAsset(atUndefined); asset;
       asset = library->GetNextAsset(atUndefined)) {
    after[asset->GetURL()] = asset->GetAssetID();
    if (asset->GetAssetType() == atPhoto || asset->GetAssetType() == atVideo) {
      EXPECT_FALSE(PI_Library_PathForURL(asset->GetURL()).empty()) << asset->GetURL() << " has its file";
    }
  }
  EXPECT_EQ(after, before);
  EXPECT_FALSE(LogContains("Removing asset"));
}

// A library an earlier build made: signatures without their content, no names prints. The next
// check runs the library through, and every medium is signed with its bytes.
TEST_F(LibraryEnumerationTest, ALibraryOfAnEarlierBuildIsSignedWithItsFilesContent) {
  MakeFixtureLibraries();
  WriteMovie(documentsFolder + "/UserVideos/mine.mov");
  ASSERT_TRUE(CheckAndEnumerate());
  std::map<std::string, std::string> signed_;
  for (std::shared_ptr<IAsset> asset = library->GetFirstAsset(atUndefined); asset;
       asset = library->GetNextAsset(atUndefined)) {
    if (!asset->GetSignature().empty()) signed_[asset->GetURL()] = asset->GetSignature();
  }
  ASSERT_EQ(signed_.size(), 9u) << "four photos, two movies, two songs and the user's movie";
  library->CloseLibrary();
  {
    SQLite::Database older;
    char path[1024];
    ASSERT_TRUE(PI_Paths_GetCachesFilePath(AssetLibrary::kFileName, path, sizeof path));
    ASSERT_TRUE(older.Open(path, SQLite::OpenMode::ReadWrite));
    ASSERT_TRUE(older.Execute("UPDATE Assets SET signature = substr(signature, 1, instr(signature, '-sha256-') - 1) "
                              "WHERE instr(signature, '-sha256-') > 0;"));
    ASSERT_TRUE(older.Execute("ALTER TABLE DeviceCount DROP COLUMN pvnames;"));
    ASSERT_TRUE(older.Execute("ALTER TABLE DeviceCount DROP COLUMN anames;"));
  }
  Restart();
  EXPECT_TRUE(CheckAndEnumerate());
  for (const auto& [url, signature] : signed_) {
    const std::shared_ptr<IAsset> asset = library->GetAssetForURL(url);
    ASSERT_TRUE(asset) << url;
    EXPECT_EQ(asset->GetSignature(), signature) << url;
  }
  EXPECT_FALSE(CheckAndEnumerate()) << "and the next check finds nothing changed";
}

}  // namespace
}  // namespace LibraryFixtures
