// Folder watching on temporary folders: entry changes give one notice per run-loop turn, writes in
// place and sub-folder changes give none, a removed folder ends its watch.
#include "Host/FileWatch/FolderWatcher.h"
#include "Host/FileWatch/FolderTreeWatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Host/Dispatch/RunLoop.h"
#include "tests/Support/TestHome.h"

namespace fs = std::filesystem;
using FileWatch::FolderWatcher;

namespace {

void WriteFile(const fs::path& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | mode);
  out << text;
}

// How many notices the loop delivers in one turn, and in the turn after it.
std::pair<int, int> NoticesOfTwoTurns(int& notices) {
  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  notices = 0;
  loop.RunOnce(0);
  int first = notices;
  loop.RunOnce(0);
  return {first, notices - first};
}

TEST(FolderWatcher, EachEntryChangeGivesOneNoticeInOneTurn) {
  Dispatch::VirtualClock clock;  // the turns poll without waiting
  const fs::path folder = TestSupport::MakeTempFolder("watched");
  WriteFile(folder / "kept.mov", "abc");
  fs::create_directory(folder / "sub");
  int notices = 0;
  FolderWatcher watcher({folder.string()}, [&] { ++notices; });
  ASSERT_TRUE(watcher.IsWatching());

  struct Case {
    const char* what;
    std::function<void()> change;
    int notices;
  };
  const Case cases[] = {
      {"create", [&] { WriteFile(folder / "new.mov", "x"); }, 1},
      {"copy in", [&] { fs::copy_file(folder / "kept.mov", folder / "copy.mov"); }, 1},
      {"rename", [&] { fs::rename(folder / "new.mov", folder / "renamed.mov"); }, 1},
      {"delete", [&] { fs::remove(folder / "renamed.mov"); }, 1},
      {"several at once", [&] {
         WriteFile(folder / "a.mov", "a");
         WriteFile(folder / "b.mov", "b");
         fs::remove(folder / "a.mov");
       }, 1},
      {"write in place", [&] { WriteFile(folder / "kept.mov", "more", std::ios::app); }, 0},
      {"rewrite in place", [&] { WriteFile(folder / "kept.mov", "other"); }, 0},
      {"change in a sub-folder", [&] {
         WriteFile(folder / "sub" / "inner.mov", "i");
         fs::rename(folder / "sub" / "inner.mov", folder / "sub" / "inner2.mov");
         fs::remove(folder / "sub" / "inner2.mov");
       }, 0},
      {"nothing", [] {}, 0},
  };
  for (const auto& c : cases) {
    c.change();
    auto [first, second] = NoticesOfTwoTurns(notices);
    EXPECT_EQ(first, c.notices) << c.what;
    EXPECT_EQ(second, 0) << c.what << ": nothing is left for the next turn";
  }
}

TEST(FolderWatcher, ChangesInSeveralFoldersBeforeATurnGiveOneNotice) {
  Dispatch::VirtualClock clock;
  const fs::path one = TestSupport::MakeTempFolder("one");
  const fs::path two = TestSupport::MakeTempFolder("two");
  int notices = 0;
  FolderWatcher watcher({one.string(), two.string()}, [&] { ++notices; });
  EXPECT_EQ(watcher.WatchedFolders().size(), 2u);
  WriteFile(one / "x", "1");
  WriteFile(two / "y", "2");
  auto [first, second] = NoticesOfTwoTurns(notices);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST(FolderWatcher, MissingFoldersAreSkippedAndAnEmptyListNeverTells) {
  Dispatch::VirtualClock clock;
  const fs::path folder = TestSupport::MakeTempFolder("present");
  int notices = 0;
  FolderWatcher watcher({(folder / "absent").string(), folder.string()}, [&] { ++notices; });
  EXPECT_EQ(watcher.WatchedFolders(), std::vector<std::string>{folder.string()});
  EXPECT_EQ(watcher.Folders().size(), 2u);

  FolderWatcher empty({}, [&] { ++notices; });
  EXPECT_TRUE(empty.WatchedFolders().empty());
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(notices, 0);
}

TEST(FolderWatcher, ARemovedFolderEndsItsWatchWithoutABusyLoop) {
  Dispatch::VirtualClock clock;
  const fs::path kept = TestSupport::MakeTempFolder("kept");
  const fs::path gone = TestSupport::MakeTempFolder("gone");
  int notices = 0;
  FolderWatcher watcher({kept.string(), gone.string()}, [&] { ++notices; });
  fs::remove(gone);
  Dispatch::RunLoop& loop = Dispatch::RunLoop::Main();
  testing::internal::CaptureStderr();
  EXPECT_LT(loop.RunUntilIdle(), 5u) << "the loop goes idle";
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no longer watched"), std::string::npos) << log;
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(watcher.WatchedFolders(), std::vector<std::string>{kept.string()});
  EXPECT_TRUE(watcher.IsWatching());

  WriteFile(kept / "still", "s");
  auto [first, second] = NoticesOfTwoTurns(notices);
  EXPECT_EQ(first, 1) << "the other folder is still watched";

  fs::remove_all(kept);
  testing::internal::CaptureStderr();
  EXPECT_LT(loop.RunUntilIdle(), 5u);
  const std::string last = testing::internal::GetCapturedStderr();
  EXPECT_NE(last.find("the watch ends"), std::string::npos) << last;
  EXPECT_FALSE(watcher.IsWatching());
  EXPECT_EQ(loop.RunUntilIdle(), 0u);
}

TEST(FolderWatcher, NoNoticeAfterTheWatcherIsGone) {
  Dispatch::VirtualClock clock;
  const fs::path folder = TestSupport::MakeTempFolder("short-lived");
  int notices = 0;
  {
    FolderWatcher watcher({folder.string()}, [&] { ++notices; });
    WriteFile(folder / "before-end", "x");
  }
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(notices, 0);
}

}  // namespace

namespace {

// A whole tree: changes anywhere below, folders made later, and copies that finish.
TEST(FolderTreeWatcher, TellsOfChangesAnywhereInTheTreeAndOfFinishedWrites) {
  Dispatch::VirtualClock clock;
  const fs::path root = TestSupport::MakeTempFolder("tree");
  fs::create_directories(root / "Album" / "Day 1");
  WriteFile(root / "kept.jpg", "k");
  int notices = 0;
  FileWatch::FolderTreeWatcher watcher(root.string(), [&] { ++notices; });
  ASSERT_TRUE(watcher.IsWatching());
  auto turns = [&] {
    notices = 0;
    Dispatch::RunLoop::Main().RunUntilIdle();
    return notices;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    int notices;
  };
  const Case cases[] = {
      {"a file deep down", [&] { WriteFile(root / "Album" / "Day 1" / "a.jpg", "a"); }, 1},
      {"a new folder", [&] { fs::create_directory(root / "Garden"); }, 1},
      {"a file in the new folder", [&] { WriteFile(root / "Garden" / "rose.jpg", "r"); }, 1},
      {"a rewrite finished", [&] { WriteFile(root / "kept.jpg", "longer now"); }, 1},
      {"nothing", [] {}, 0},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(turns(), c.notices) << c.what;
  }
}

}  // namespace
