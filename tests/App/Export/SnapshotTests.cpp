// Golden pictures of the metadata form: a movie to a video service and an archive to a storage
// service, on a phone and on a tablet.
#include "ExportFixture.h"
#include "tests/App/Support/Golden.h"

namespace ExportTest {
namespace {

using namespace WebEngine;

class SnapshotTest : public ExportFixture, public ::testing::WithParamInterface<bool> {
 protected:
  SnapshotTest() : ExportFixture(GetParam() ? Phone() : Tablet()) {}
  std::string device() const { return GetParam() ? "phone" : "tablet"; }
  void expectGolden(const std::string& name) {
    harness->runUntilIdle();
    const std::string path = std::string(TARNWICK_EXPORT_GOLDEN_DIR) + "/" + name + "-" + device() + ".png";
    EXPECT_TRUE(AppTest::MatchesGolden(harness->snapshot(), path));
  }
};

TEST_P(SnapshotTest, AMovieToAVideoService) {
  makeProject("Holiday", 30, "A week by the sea");
  auto s = service("Youtube", WEProviderTypeUploadOnly);
  s->keys = {WEMetadataTitle, WEMetadataDescription, WEMetadataTags, WEMetadataCategory, WEMetadataPrivacy};
  s->values[WEMetadataCategory] = {"1", "22"};
  s->displayNames[WEMetadataCategory] = {"Film & Animation", "People & Blogs"};
  s->defaults[WEMetadataCategory] = "22";
  s->values[WEMetadataPrivacy] = {"public", "private"};
  s->displayNames[WEMetadataPrivacy] = {"Public", "Private"};
  s->defaults[WEMetadataPrivacy] = "private";
  s->user.userLogin = "lena@example.org";
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  expectGolden("movie-video-service");
}

TEST_P(SnapshotTest, AnArchiveToAStorageService) {
  makeProject("Holiday", 30);
  auto s = service("Box", WEProviderTypeStorage);
  s->keys = {WEMetadataFileName, WEMetadataFolderID};
  s->folders["root"] = {{WEFileObjectTypeFolder, "f1", "Holidays", 0},
                        {WEFileObjectTypeFolder, "f2", "School", 0},
                        {WEFileObjectTypeFile, "a", "Trip.rado", 48213000},
                        {WEFileObjectTypeFile, "b", "notes.txt", 1200}};
  s->user.userName = "Lena Marsh";
  auto form = open("Box", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  expectGolden("archive-storage-service");
}

INSTANTIATE_TEST_SUITE_P(Devices, SnapshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Phone" : "Tablet"; });

}  // namespace
}  // namespace ExportTest
