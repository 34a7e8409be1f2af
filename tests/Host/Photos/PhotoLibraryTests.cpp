// The folder photo library: albums, identifiers that survive restarts and renames, dates and
// orientation from EXIF, saving, and the authorisation test hook.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Host/Foundation/PartialFiles.h"
#include "Host/Graphics/ExifMetadata.h"
#include "Host/Photos/PhotoLibrary.h"
#include "tests/Host/Graphics/Fixtures.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;

namespace {

void WritePhoto(const std::string& path, int orientation, const std::optional<std::string>& date) {
  fs::create_directories(fs::path(path).parent_path());
  std::vector<uint8_t> jpeg = GraphicsFixtures::JpegWithExif(GraphicsFixtures::Quadrants(40, 20), orientation, date);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

class PhotoLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = TestSupport::MakeTempFolder("Pictures");
    store = TestSupport::MakeTempFolder("PhotoStore") + "/ids.json";
  }
  std::string root, store;
};

TEST_F(PhotoLibraryTest, AlbumsDatesAndOrientation) {
  WritePhoto(root + "/Holiday/a.jpg", 6, "2021:06:01 12:00:00");
  WritePhoto(root + "/Holiday/Nested/b.jpg", 1, "2020:01:01 08:00:00");
  WritePhoto(root + "/top.jpg", 1, std::nullopt);
  std::ofstream(root + "/Holiday/readme.txt") << "not media";
  Photos::PhotoLibrary library(root, store);

  std::vector<Photos::PhotoAsset> all = library.FetchAssets(Photos::MediaType::Image);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].path, root + "/Holiday/Nested/b.jpg");  // oldest first
  std::vector<Photos::AssetCollection> albums = library.FetchCollections(Photos::CollectionType::Album,
                                                                          Photos::kSubtypeRegularAlbum);
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(albums[0].localizedTitle, "Holiday");
  EXPECT_EQ(library.FetchAssets(albums[0], std::nullopt).size(), 2u);
  // The camera roll holds the items in no album.
  std::vector<Photos::AssetCollection> roll =
      library.FetchCollections(Photos::CollectionType::SmartAlbum, Photos::kSubtypeUserLibrary);
  ASSERT_EQ(roll.size(), 1u);
  EXPECT_EQ(roll[0].localizedTitle, "Camera Roll");
  std::vector<Photos::PhotoAsset> loose = library.FetchAssets(roll[0], Photos::MediaType::Image);
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_EQ(loose[0].path, root + "/top.jpg");
  EXPECT_TRUE(library.FetchAssets(roll[0], Photos::MediaType::Video).empty());
  EXPECT_TRUE(library.FetchCollections(Photos::CollectionType::SmartAlbum, 2).empty());

  std::optional<Photos::PhotoAsset> a = library.AssetWithPath(root + "/Holiday/a.jpg");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->exifOrientation, 6);
  EXPECT_EQ(a->creationDate, double(*Graphics::ExifDateToSeconds("2021:06:01 12:00:00")));
  Graphics::Image thumbnail = library.RequestThumbnail(*a, 200, 200);
  EXPECT_GE(std::min(thumbnail.PixelWidth(), thumbnail.PixelHeight()), 200);
  EXPECT_EQ(library.RequestFullImage(*a).PixelWidth(), 20);  // turned upright
}

TEST_F(PhotoLibraryTest, IdentifiersSurviveRestartsAndRenames) {
  WritePhoto(root + "/Holiday/a.jpg", 1, std::nullopt);
  WritePhoto(root + "/Holiday/b.jpg", 1, std::nullopt);
  std::string a, b;
  {
    Photos::PhotoLibrary library(root, store);
    a = library.AssetWithPath(root + "/Holiday/a.jpg")->localIdentifier;
    b = library.AssetWithPath(root + "/Holiday/b.jpg")->localIdentifier;
    EXPECT_NE(a, b);
  }
  fs::create_directories(root + "/Trip");
  fs::rename(root + "/Holiday/a.jpg", root + "/Trip/renamed.jpg");
  fs::copy_file(root + "/Holiday/b.jpg", root + "/Holiday/copy.jpg");
  Photos::PhotoLibrary restarted(root, store);
  std::optional<Photos::PhotoAsset> moved = restarted.AssetWithPath(root + "/Trip/renamed.jpg");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->localIdentifier, a);
  EXPECT_EQ(moved->album, "Trip");
  EXPECT_EQ(restarted.AssetWithPath(root + "/Holiday/b.jpg")->localIdentifier, b);
  EXPECT_NE(restarted.AssetWithPath(root + "/Holiday/copy.jpg")->localIdentifier, b);
  EXPECT_EQ(restarted.AssetWithLocalIdentifier(a)->path, root + "/Trip/renamed.jpg");
}

// What a backup put back, a sync tool or a copied home does to the files, with the app closed:
// an item keeps its identifier when its place and bytes are the same, or when its bytes turn up
// at a new place and its old place is empty; other bytes are another item, whatever inode or
// name they come with.
TEST_F(PhotoLibraryTest, AnItemIsKnownByItsPlaceAndItsBytesNotByItsInode) {
  auto copyOver = [](const std::string& from, const std::string& to) {
    const std::string copy = to + ".copy";
    fs::copy_file(from, copy);
    fs::rename(copy, to);  // a new inode under the old name
  };
  auto otherBytes = [](const std::string& path) { WritePhoto(path + ".new", 3, "2001:01:01 00:00:00"); return path + ".new"; };
  struct Case {
    const char* what;
    bool readBefore;  // the item's bytes were read (as the library's intake does) before the change
    std::function<std::string(const std::string& root, const std::string& a)> change;  // -> where a is now
    bool sameItem;
  };
  const Case cases[] = {
      {"the same bytes put in its place", true,
       [&](const std::string&, const std::string& a) { copyOver(a, a); return a; }, true},
      {"the same bytes moved to another folder under a new inode", true,
       [&](const std::string& root, const std::string& a) {
         fs::create_directories(root + "/Trip");
         fs::copy_file(a, root + "/Trip/moved.jpg");
         fs::remove(a);
         return root + "/Trip/moved.jpg";
       },
       true},
      {"other bytes put in its place", true,
       [&](const std::string&, const std::string& a) { fs::rename(otherBytes(a), a); return a; }, false},
      {"other bytes put in its place, never read", false,
       [&](const std::string&, const std::string& a) { fs::rename(otherBytes(a), a); return a; }, false},
      {"renamed, then other bytes under its old inode", true,
       [&](const std::string& root, const std::string& a) {
         fs::rename(a, root + "/renamed.jpg");
         const std::string other = otherBytes(root + "/other");
         fs::rename(other, root + "/other.jpg");
         return root + "/other.jpg";
       },
       false},
  };
  for (const Case& c : cases) {
    const std::string folder = TestSupport::MakeTempFolder("Pictures");
    const std::string ids = TestSupport::MakeTempFolder("PhotoStore") + "/ids.json";
    const std::string a = folder + "/Holiday/a.jpg";
    WritePhoto(a, 1, "2020:01:01 08:00:00");
    std::string identifier;
    Photos::PhotoAsset before;
    {
      Photos::PhotoLibrary library(folder, ids);
      before = *library.AssetWithPath(a);
      identifier = before.localIdentifier;
      if (c.readBefore) {
        EXPECT_EQ(library.ContentDigest(before).size(), 64u) << c.what;
      }
      library.SaveChanges();
    }
    const std::string now = c.change(folder, a);
    if (std::string(c.what).starts_with("renamed")) {
      // The inode of the file that went, given to other bytes, as a file system does with a freed inode.
      nlohmann::json store = nlohmann::json::parse(std::ifstream(ids));
      struct stat info {};
      ASSERT_EQ(stat(now.c_str(), &info), 0);
      for (nlohmann::json& item : store["items"]) {
        item["ino"] = uint64_t(info.st_ino);
        item["size"] = uint64_t(info.st_size);
      }
      std::ofstream(ids) << store.dump();
    }
    Photos::PhotoLibrary restarted(folder, ids);
    const std::optional<Photos::PhotoAsset> found = restarted.AssetWithPath(now);
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->localIdentifier == identifier, c.sameItem) << c.what;
    if (c.sameItem) {
      EXPECT_EQ(found->creationDate, before.creationDate) << c.what;
      EXPECT_EQ(restarted.FetchAssets().size(), 1u) << c.what;
    } else {
      const std::optional<Photos::PhotoAsset> old = restarted.AssetWithLocalIdentifier(identifier);
      EXPECT_FALSE(old && old->path == now) << c.what;
    }
  }
}

// A home copied to another place, or its pictures folder moved: every item is found at the same
// place in the new folder by its bytes.
TEST_F(PhotoLibraryTest, AFolderCopiedElsewhereKeepsItsItems) {
  WritePhoto(root + "/Holiday/a.jpg", 1, std::nullopt);
  WritePhoto(root + "/b.jpg", 6, std::nullopt);
  std::map<std::string, std::string> identifiers;
  {
    Photos::PhotoLibrary library(root, store);
    for (const Photos::PhotoAsset& asset : library.FetchAssets()) {
      identifiers[fs::path(asset.path).lexically_relative(root).string()] = asset.localIdentifier;
      library.ContentDigest(asset);
    }
    library.SaveChanges();
  }
  const std::string copied = TestSupport::MakeTempFolder("CopiedHome") + "/Pictures";
  fs::copy(root, copied, fs::copy_options::recursive);
  fs::remove_all(root);
  Photos::PhotoLibrary moved(copied, store);
  ASSERT_EQ(moved.FetchAssets().size(), 2u);
  for (const auto& [place, identifier] : identifiers) {
    ASSERT_TRUE(moved.AssetWithPath(copied + "/" + place)) << place;
    EXPECT_EQ(moved.AssetWithPath(copied + "/" + place)->localIdentifier, identifier) << place;
  }
}

// A file name is any bytes: names that are not UTF-8, as photos, movies and album folders, are
// listed, stored and read back as the same items.
TEST_F(PhotoLibraryTest, NamesThatAreNotUTF8AreListedStoredAndReadBack) {
  const std::string names[] = {"caf\xE9", "broken\xC3\x28", "lone\x80"};
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(root + "/" + name + ".jpg");
    paths.push_back(root + "/" + name + "/in album.jpg");
    for (size_t i = paths.size() - 2; i < paths.size(); ++i) WritePhoto(paths[i], 1, std::nullopt);
    paths.push_back(root + "/" + name + ".mov");
    std::ofstream(paths.back(), std::ios::binary) << "not a readable movie";
  }
  std::map<std::string, std::string> identifiers;
  {
    Photos::PhotoLibrary library(root, store);
    ASSERT_EQ(library.FetchAssets().size(), paths.size());
    for (const std::string& path : paths) {
      ASSERT_TRUE(library.AssetWithPath(path)) << path;
      identifiers[path] = library.AssetWithPath(path)->localIdentifier;
    }
    EXPECT_EQ(library.FetchCollections(Photos::CollectionType::Album, Photos::kSubtypeRegularAlbum).size(), 3u);
  }
  ASSERT_TRUE(nlohmann::json::accept(std::ifstream(store))) << "the store is JSON";
  Photos::PhotoLibrary restarted(root, store);
  for (const std::string& path : paths) {
    ASSERT_TRUE(restarted.AssetWithPath(path)) << path;
    EXPECT_EQ(restarted.AssetWithPath(path)->localIdentifier, identifiers[path]) << path;
  }
}

TEST_F(PhotoLibraryTest, SavedPhotosJoinTheLibraryAndAccessCanBeDeniedForTests) {
  Photos::PhotoLibrary library(root, store);
  std::optional<std::string> saved = library.SaveImage(GraphicsFixtures::Quadrants(16, 16), "Camera Roll");
  ASSERT_TRUE(saved);
  std::optional<Photos::PhotoAsset> asset = library.AssetWithLocalIdentifier(*saved);
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->album, "Camera Roll");
  EXPECT_FALSE(library.SaveVideoFile(root + "/none.txt"));

  EXPECT_EQ(Photos::PhotoLibrary::GetAuthorizationStatus(), Photos::AuthorizationStatus::Authorized);
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(Photos::AuthorizationStatus::Denied);
  EXPECT_EQ(Photos::PhotoLibrary::GetAuthorizationStatus(), Photos::AuthorizationStatus::Denied);
  Photos::PhotoLibrary::SetAuthorizationStatusForTesting(std::nullopt);
}

// A movie saved into the library is copied under a partial name: a disk that fills up on the way
// leaves no movie cut short under a movie's name.
TEST_F(PhotoLibraryTest, ASavedMovieStandsInTheLibraryWholeOrNotAtAll) {
  Photos::PhotoLibrary library(root, store);
  const std::string movie = TestSupport::MakeTempFolder("export") + "/render.mp4";
  std::ofstream(movie, std::ios::binary) << std::string(1 << 20, 'm');
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> full = library.SaveVideoFile(movie);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(full);
  EXPECT_TRUE(fs::is_empty(root)) << "nothing of the movie is left";

  TestSupport::MoveStepRecorder steps;
  library.SaveVideoFile(movie);
  ASSERT_TRUE(fs::exists(root + "/VID_0001.mp4"));
  EXPECT_TRUE(steps.MovedIntoPlace(root + "/VID_0001.mp4")) << "on disk before it takes its name";
  EXPECT_TRUE(steps.MovedIntoPlace(store)) << "the store of identifiers too";
  EXPECT_EQ(fs::file_size(root + "/VID_0001.mp4"), uintmax_t{1} << 20);
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1) << "no partial file beside it";
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(store).parent_path()), fs::directory_iterator()), 1)
      << "nothing beside the store";

  steps.Fail("sync", EIO);
  EXPECT_FALSE(library.SaveVideoFile(movie)) << "a movie whose data cannot reach the disk";
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

// A photo taken is written under a partial name and takes its own only once closed, checked and
// on disk: a kill on the way leaves only the partial file, which the start removes; a full disk
// fails the save with its cause and leaves nothing.
TEST_F(PhotoLibraryTest, APhotoSavedStandsInTheLibraryWholeOrNotAtAll) {
  const Graphics::Image picture = GraphicsFixtures::Quadrants(400, 300);
  if (TestSupport::ChildRole() == "saving") {
    Photos::PhotoLibrary library(root, store);
    // Killed once the photo's bytes are written, before it takes its name.
    Foundation::SetMoveStepHookForTesting([&](const std::string& step, const std::string& path) {
      if (step == "sync" && path.find("IMG_") != std::string::npos) kill(getpid(), SIGKILL);
      return 0;
    });
    library.SaveImage(picture);
    _exit(1);
  }
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(root))
      if (entry.path().filename() != ".filler") found.push_back(entry.path().filename().string());
    return found;
  };
  {
    Photos::PhotoLibrary library(root, store);
    TestSupport::MoveStepRecorder steps;
    int error = -1;
    const std::optional<std::string> saved = library.SaveImage(picture, "", &error);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(steps.MovedIntoPlace(root + "/IMG_0001.JPG")) << "on disk before it takes its name";
    EXPECT_EQ(names(), std::vector<std::string>{"IMG_0001.JPG"}) << "no partial file beside it";
    EXPECT_EQ(library.RequestFullImage(*library.AssetWithLocalIdentifier(*saved)).PixelWidth(), 400);
    fs::remove(root + "/IMG_0001.JPG");
  }

  const int status = TestSupport::RunCaseAsChild("saving");
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const std::vector<std::string> left = names();
  ASSERT_EQ(left.size(), 1u) << "the kill left the photo's partial file";
  EXPECT_TRUE(Foundation::IsPartialName(left[0])) << left[0];
  EXPECT_EQ(Photos::PhotoLibrary(root, store).RemoveLeftCopies(), 1) << "as the next start does";
  EXPECT_TRUE(names().empty()) << "no photo cut short, nothing of it";

  const int result = TestSupport::RunOnFullDisk(root, [&] {
    Photos::PhotoLibrary library(root, store);
    int error = 0;
    EXPECT_FALSE(library.SaveImage(picture, "", &error));
    EXPECT_EQ(error, ENOSPC) << "the cause";
    EXPECT_TRUE(names().empty()) << "nothing of the photo is left";
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(result, 0) << "the child's checks failed";
}

// The start removes what a copy into the library left when it was cut short, and nothing else of
// the folder, which is the user's: the home folder itself when the desktop's pictures folder is
// switched off. A copy whose writer still runs stays.
TEST_F(PhotoLibraryTest, OnlyTheLeftPartialCopiesOfSavedMoviesAndPhotosAreRemoved) {
  const std::string home = TestSupport::MakeTempFolder("home");
  for (const std::string& folder : {root, home}) {
    Photos::PhotoLibrary library(folder, store);
    // As a process of an earlier boot of this machine names them: their writer is gone.
    Foundation::SetWriterPlaceForTesting(Foundation::WriterPlace{"", "00000001", "", ""});
    const std::string left = Foundation::PartialPathFor(folder + "/VID_0001.mp4");
    const std::string leftPhoto = Foundation::PartialPathFor(folder + "/IMG_0001.JPG");
    const std::string leftOther = Foundation::PartialPathFor(folder + "/notes.txt");
    Foundation::SetWriterPlaceForTesting(std::nullopt);
    const std::string running = Foundation::PartialPathFor(folder + "/VID_0002.mp4");
    const std::vector<std::string> others = {".notes.txt.partial", ".backup.partial-journal", ".VID_0003.mp4.partial",
                                             "VID_0004.mp4", ".bashrc"};
    for (const std::string& path : {left, leftPhoto, leftOther, running}) std::ofstream(path) << "frames";
    for (const std::string& name : others) std::ofstream(folder + "/" + name) << "theirs";
    for (const std::string& path : {left, leftPhoto, leftOther})
      fs::last_write_time(path, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000000000))));
    fs::create_directories(folder + "/Holiday");

    testing::internal::CaptureStderr();
    EXPECT_EQ(library.RemoveLeftCopies(), 2) << folder;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(left), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(left)) << folder;
    EXPECT_FALSE(fs::exists(leftPhoto)) << folder;
    EXPECT_TRUE(fs::exists(leftOther)) << "no name a movie or photo copy gives";
    EXPECT_TRUE(fs::exists(running)) << "its writer still runs";
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    EXPECT_TRUE(fs::is_directory(folder + "/Holiday"));
  }
}

// A movie still under its partial name has no type of its own: the one it is given counts.
TEST_F(PhotoLibraryTest, AMovieUnderAPartialNameIsSavedAsTheTypeItIsGiven) {
  Photos::PhotoLibrary library(root, store);
  const std::string movie = Foundation::PartialPathFor(TestSupport::MakeTempFolder("export") + "/render.mov");
  std::ofstream(movie, std::ios::binary) << std::string(4096, 'm');
  EXPECT_FALSE(library.SaveVideoFileOfType(movie, ".txt"));
  EXPECT_FALSE(library.SaveVideoFile(movie)) << "its own name tells no type";
  ASSERT_TRUE(library.SaveVideoFileOfType(movie, ".mov"));
  EXPECT_EQ(fs::file_size(root + "/VID_0001.mov"), 4096u);
  EXPECT_TRUE(fs::exists(movie)) << "the library takes a copy";
}

TEST_F(PhotoLibraryTest, AnUnreadableStoreStartsAgain) {
  std::ofstream(store) << "{ not json";
  WritePhoto(root + "/a.jpg", 1, std::nullopt);
  Photos::PhotoLibrary library(root, store);
  EXPECT_EQ(library.FetchAssets().size(), 1u);
}

}  // namespace
