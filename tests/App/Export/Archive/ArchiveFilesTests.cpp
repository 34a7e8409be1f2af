// The archive's output file: written under a partial name, in place only once it is whole and on disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "App/Export/Archive/ArchiveFiles.h"
#include "tests/Support/MoveSteps.h"
#include "tests/Support/TestHome.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An older archive of that name is replaced only by the whole new one, once its data is on disk;
// one whose data cannot reach the disk leaves the older archive as it was and nothing else.
TEST(ArchiveOutputTest, TheArchiveTakesItsNameOnlyOnceItIsOnDisk) {
  const std::string folder = TestSupport::MakeTempFolder("archives");
  const std::string path = folder + "/Trip.rado";
  std::ofstream(path) << "older";
  TestSupport::MoveStepRecorder steps;
  {
    Archive::ArchiveOutput out(path);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("newer", 5));
    EXPECT_EQ(Contents(path), "older") << "until the commit";
    ASSERT_TRUE(out.Commit());
  }
  EXPECT_TRUE(steps.MovedIntoPlace(path));
  EXPECT_EQ(Contents(path), "newer");

  steps.Fail("sync", EIO);
  {
    Archive::ArchiveOutput out(path);
    ASSERT_TRUE(out.Open());
    ASSERT_TRUE(out.Write("newest", 6));
    EXPECT_FALSE(out.Commit());
  }
  EXPECT_EQ(Contents(path), "newer");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no partial file is left";
}

}  // namespace
