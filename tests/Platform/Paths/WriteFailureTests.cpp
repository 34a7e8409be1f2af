// The cause of a write that cannot happen, as the user is told it, and the check made before one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

namespace {

TEST(WriteFailureTest, EachCauseIsToldInItsOwnWordsAndNamesTheFolder) {
  const std::string folder = "/home/someone/Documents";
  struct Case {
    int error;
    const char* words;
  } cases[] = {
      {ENOSPC, "no space left"}, {EDQUOT, "no space left"},  {EACCES, "cannot be written"},
      {EROFS, "cannot be written"}, {EPERM, "cannot be written"}, {EIO, "Input/output error"},
  };
  // Only the telling words and the folder are looked for, so the rest of the sentence may change.
  // ENOSPC and EDQUOT share their words, and EIO shows the system's own text.
  for (const Case& c : cases) {
    const std::string told = PI_Paths_WriteFailureCause(c.error, folder);
    EXPECT_NE(told.find(c.words), std::string::npos) << c.error << ": " << told;
    EXPECT_NE(told.find(folder), std::string::npos) << c.error << ": " << told;
  }
  EXPECT_NE(PI_Paths_WriteFailureCause(ENOSPC, folder), PI_Paths_WriteFailureCause(EACCES, folder));
  // A name too long is told with the longest the folder takes.
  const std::string tooLong = PI_Paths_WriteFailureCause(ENAMETOOLONG, folder);
  EXPECT_NE(tooLong.find(folder), std::string::npos) << tooLong;
  // The limit is asked for the same folder instead of being fixed here: a limit of 255 must read
  // "at most 255 bytes".
  EXPECT_NE(tooLong.find("at most " + std::to_string(PI_Paths_LongestFileName(folder)) + " bytes"), std::string::npos)
      << tooLong;
}

TEST(WriteFailureTest, AFolderIsCheckedWithoutWritingToIt) {
  // TARNWICK_HOME must be set, as a path cannot be built from a null pointer.
  const fs::path folder = fs::path(getenv("TARNWICK_HOME")) / "Writable";
  fs::create_directories(folder);
  EXPECT_EQ(PI_Paths_FolderWriteError(folder.string()), 0);
  // The check may not leave a probe file behind.
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(PI_Paths_FolderWriteError((folder / "missing").string()), ENOENT);
  // Root passes over permission bits, so EACCES can be expected only for other users.
  if (geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(PI_Paths_FolderWriteError(folder.string()), EACCES);
    // Gives the write permission back, so that the folder does not stay locked in the home.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

}  // namespace
