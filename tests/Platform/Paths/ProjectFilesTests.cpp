// Folder roots, the project list, project files with the asset-library hooks, and file operations.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Host/Foundation/Folders.h"
#include "Host/Foundation/PartialFiles.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/MoveSteps.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

// Missing parent folders are made as well, so callers can name a path of any depth. The file holds
// exactly one byte, which the copy test below relies on to show that an existing file was not
// replaced, and an existing file at the path is cut to that byte.
void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

// A file that starts as a database does, as every project file.
void TouchDatabase(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  // The length is given because the 16-byte header of a SQLite file ends with a NUL, which a plain
  // literal would lose on its way into the string.
  std::ofstream(path, std::ios::binary) << std::string("SQLite format 3\0", 16) << "pages";
}

// Gives the files and folders at every depth as paths relative to the folder. They are sorted
// because a directory is read in no fixed order and callers compare whole lists. A missing folder
// gives an empty list, since errors go to the error code and are not thrown. Links to folders are
// named but not entered, which is the iterator's default.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(fs::relative(it->path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps what the enumeration hands on, by name, so that cases can compare the whole result without
// depending on the order in which the folder was read.
struct RecordingManager : PI_TimelinePathReceiver {
  void SetTimelinePath(const std::string& name, const std::string& path) override { paths[name] = path; }
  std::map<std::string, std::string> paths;
};

struct FakeTimeline : PI_TimelineFiles {
  explicit FakeTimeline(std::string n) : name(std::move(n)) {}
  std::string GetTimelineName() const override { return name; }
  // Counts up before it answers: the first number is 1, and renderID holds the last one given out,
  // with 0 meaning that none was asked for.
  int32_t GetNextRenderID() override { return ++renderID; }
  std::string name;
  int32_t renderID = 0;
};

// Stands in for the asset library: records what it is asked to remove.
struct FakeLibrary {
  // Both hooks point to this object, so the destructor takes them out again; a deletion after that
  // would otherwise call into an object that is gone.
  FakeLibrary() {
    PI_Paths_SetLibraryHooks({[this](const std::string& url) { removedURLs.push_back(url); },
                              [this] { ++reloads; }});
  }
  ~FakeLibrary() { PI_Paths_SetLibraryHooks({}); }
  // Sorts a copy, because files are removed in the order the directory gives them, which is not
  // fixed.
  std::vector<std::string> SortedRemovedURLs() const {
    std::vector<std::string> urls = removedURLs;
    std::sort(urls.begin(), urls.end());
    return urls;
  }
  std::vector<std::string> removedURLs;
  int reloads = 0;
};

std::string Documents() { return Foundation::DocumentsFolder(); }
std::string Caches() { return Foundation::CachesFolder(); }

TEST(FolderTest, RootsWithAndWithoutUserSubFolder) {
  // The buffer is used again for each getter. The first question is asked before a user is set, as
  // this is the one place here where the plain root is expected.
  char buffer[1024];
  ASSERT_TRUE(PI_Paths_GetDocumentsFolder(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Documents());
  ASSERT_TRUE(PI_Paths_SetUserFolder("anna"));
  ASSERT_TRUE(PI_Paths_GetDocumentsFolder(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Documents() + "/anna");
  EXPECT_TRUE(fs::is_directory(Documents() + "/anna"));
  EXPECT_EQ(PI_Paths_GetDocumentsPath(), Documents() + "/anna");
  EXPECT_EQ(PI_Paths_GetCachesPath(), Caches() + "/anna");
  EXPECT_TRUE(fs::is_directory(Caches() + "/anna"));
  ASSERT_TRUE(PI_Paths_GetMonitorFilePath(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Caches() + "/anna/monitor.caf");
  ASSERT_TRUE(PI_Paths_GetCachesFilePath("asset_library5201.db", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Caches() + "/anna/asset_library5201.db");
  // Neither the app-data nor the content folder has a user part.
  ASSERT_TRUE(PI_Paths_GetAppDataFolder(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Caches() + "/AppData");
  // Asking for this path does not make the folder, unlike the documents and caches folders of a
  // user above.
  EXPECT_FALSE(fs::exists(Caches() + "/AppData"));
  ASSERT_TRUE(PI_Paths_GetContentFolder(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Foundation::BundleFolder() + "/Content");

  // A result that does not fit leaves an empty string, not the first seven bytes of a path, which
  // could name some other folder.
  char small[8];
  EXPECT_FALSE(PI_Paths_GetDocumentsFolder(small, sizeof small));
  EXPECT_STREQ(small, "");
}

TEST(FolderTest, DocumentFilePathCreatesOnlyWithTheFlag) {
  char buffer[1024];
  // Without the flag not even the Documents root is made, so this call has to come before the one
  // with the flag, and the case needs a home where nothing has made Documents yet.
  ASSERT_TRUE(PI_Paths_GetDocumentFilePath("Projects", "Trip", buffer, sizeof buffer, false));
  EXPECT_EQ(std::string(buffer), Documents() + "/Projects/Trip");
  EXPECT_FALSE(fs::exists(Documents()));
  ASSERT_TRUE(PI_Paths_GetDocumentFilePath("UserAudio/Imported", "a.caf", buffer, sizeof buffer, true));
  EXPECT_EQ(std::string(buffer), Documents() + "/UserAudio/Imported/a.caf");
  EXPECT_TRUE(fs::is_directory(Documents() + "/UserAudio/Imported"));
  // The flag makes the folders above the file, not the file itself.
  EXPECT_FALSE(fs::exists(buffer));
}

TEST(ProjectListTest, JournalsAreSkipped) {
  RecordingManager manager;
  // False says that the folder held nothing at all. The result is no count of projects: further
  // down, with just a journal left, it is true although the manager receives nothing.
  EXPECT_FALSE(PI_Paths_EnumerateProjects(manager));  // creates the empty folder
  EXPECT_TRUE(fs::is_directory(Documents() + "/Projects"));
  EXPECT_TRUE(manager.paths.empty());

  TouchDatabase(Documents() + "/Projects/Trip");
  Touch(Documents() + "/Projects/Trip-journal");
  TouchDatabase(Documents() + "/Projects/Old Trip 2");
  EXPECT_TRUE(PI_Paths_EnumerateProjects(manager));
  std::map<std::string, std::string> expected = {{"Trip", Documents() + "/Projects/Trip"},
                                                 {"Old Trip 2", Documents() + "/Projects/Old Trip 2"}};
  EXPECT_EQ(manager.paths, expected);

  fs::remove(Documents() + "/Projects/Trip");
  fs::remove(Documents() + "/Projects/Old Trip 2");
  // The manager adds to its map and does not clear it, so the earlier projects must go before the
  // next run or they would hide an empty result.
  manager.paths.clear();
  EXPECT_TRUE(PI_Paths_EnumerateProjects(manager));  // only a journal: listed, nothing handed on
  EXPECT_TRUE(manager.paths.empty());
}

// A file that is no whole project is listed too, so that it can be shown as damaged.
TEST(ProjectListTest, EveryFileButJournalsPartialFilesAndFoldersIsListed) {
  const std::string projects = Documents() + "/Projects";
  TouchDatabase(projects + "/Trip");
  TouchDatabase(projects + "/.Holiday.partial");  // a project being made
  Touch(projects + "/.Holiday.partial-journal");
  fs::create_directories(projects + "/a folder");
  Touch(projects + "/notes.txt");
  std::ofstream(projects + "/holiday.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not a project";
  // Opening the stream is enough to make a file of no bytes. Together with "short", which ends
  // inside the database header, it covers files too small to be checked by their first 16 bytes.
  std::ofstream(projects + "/empty");
  std::ofstream(projects + "/short", std::ios::binary) << "SQLite";
  // A link to a file is listed under the link's own path, a link to a folder is treated as the
  // folder is and left out.
  fs::create_symlink(projects + "/Trip", projects + "/Trip link");
  fs::create_symlink(projects + "/a folder", projects + "/folder link");
  RecordingManager manager;
  EXPECT_TRUE(PI_Paths_EnumerateProjects(manager));
  std::map<std::string, std::string> expected;
  for (const char* name : {"Trip", "Trip link", "notes.txt", "holiday.jpg", "empty", "short"})
    expected[name] = projects + "/" + name;
  EXPECT_EQ(manager.paths, expected);
}

// Hidden files (a desktop's folder settings, a file manager's store) and SQLite's side files
// beside a project are no projects and are not listed; a database of such a name still is.
TEST(ProjectListTest, HiddenFilesAndSideFilesAreNotListedUnlessTheyAreDatabases) {
  const std::string projects = Documents() + "/Projects";
  TouchDatabase(projects + "/Trip");
  std::ofstream(projects + "/.directory") << "[Desktop Entry]\nIcon=folder-videos\n";
  // The strings here are built with a length because they contain NULs, which would end a plain
  // literal early.
  std::ofstream(projects + "/.DS_Store", std::ios::binary) << std::string("\0\0\0\1Bud1\0\0\x10\0", 12);
  std::ofstream(projects + "/Trip-wal", std::ios::binary) << std::string("\x37\x7f\x06\x82\0\x2d\xe2\x18", 8);
  std::ofstream(projects + "/Trip-shm", std::ios::binary) << std::string(32768, '\0');
  std::ofstream(projects + "/Gone-wal", std::ios::binary) << std::string("\x37\x7f\x06\x83", 4);
  TouchDatabase(projects + "/.Hidden trip");  // a project the user named so
  // The ending alone does not decide: this file starts with the database header and is listed,
  // while "Trip-wal" above, with other first bytes, is not.
  TouchDatabase(projects + "/Ski-wal");
  TouchDatabase(Documents() + "/elsewhere");
  // A hidden link is left out even though it leads to a database; the exception for hidden names
  // holds for the database file itself.
  fs::create_symlink(Documents() + "/elsewhere", projects + "/.link to a database");
  RecordingManager manager;
  EXPECT_TRUE(PI_Paths_EnumerateProjects(manager));
  std::map<std::string, std::string> expected;
  for (const char* name : {"Trip", ".Hidden trip", "Ski-wal"}) expected[name] = projects + "/" + name;
  EXPECT_EQ(manager.paths, expected);
}

// The partial files in `folder`, by name.
std::vector<std::string> PartialsIn(const std::string& folder) {
  std::vector<std::string> names;
  // The test looks at the last component alone, since the names in the listing carry their
  // folders, while the result keeps the path relative to `folder`.
  for (const std::string& name : Listing(folder))
    if (PI_Paths_IsPartialName(fs::path(name).filename().string())) names.push_back(name);
  return names;
}

// Writers of partial files in processes of their own: the case run again as a child of this
// program ("ended" writes and ends, "running" writes and stops until it is let go on), each
// listing what it wrote in the shared home. At the start of a case: true in a child, which has
// then done its part and ends with the case.
bool WriterPart(const std::map<std::string, std::vector<std::string>>& pathsByRole) {
  // In the test's own process the role matches no key of the map, so the function answers false
  // and the case goes on. In a child it matches, and the child writes the files of its role and
  // nothing else.
  const std::string& role = TestSupport::ChildRole();
  const auto paths = pathsByRole.find(role);
  if (paths == pathsByRole.end()) return false;
  std::ofstream list(std::string(getenv("TARNWICK_HOME")) + "/partials-" + role);
  for (const std::string& path : paths->second) {
    // The name is made in the child so that it carries the child's process id. The parent cannot
    // work it out and reads it from the list.
    const std::string partial = PI_Paths_PartialPathFor(path);
    Touch(partial);
    list << partial << "\n";
  }
  // Closed before the stop, because a stopped process flushes nothing: the parent would find a
  // list that is empty or cut off.
  list.close();
  // Stops this process until a SIGCONT arrives. It still exists meanwhile, so its files count as
  // those of a running writer.
  if (role == "running") raise(SIGSTOP);
  return true;
}

// A writer started so: once it has written (an "ended" one has ended, a "running" one waits).
class PartialWriter {
 public:
  // The child runs the same case again and turns off at WriterPart. When the constructor returns,
  // its files and its list are complete, so a case can use `partials` without waiting.
  explicit PartialWriter(const std::string& role) : pid_(TestSupport::StartCaseAsChild(role)) {
    int status = 0;
    if (pid_ <= 0) {
      ADD_FAILURE() << "the writer could not be started";
    } else if (role == "running") {
      // WUNTRACED lets the wait return when the child stops and not just when it ends; without it
      // this would hang, as the child is waiting to be let go on. A signal that interrupts the
      // wait is no answer, so it is repeated.
      while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {}
      EXPECT_TRUE(WIFSTOPPED(status)) << "the writer stops once it has written";
    } else {
      EXPECT_EQ(TestSupport::ExitCodeOf(TestSupport::WaitForChild(pid_)), 0);
      // The child has been waited for, and its id may be given to another process. The value -1
      // keeps the destructor from sending a signal to it.
      pid_ = -1;
    }
    std::ifstream list(std::string(getenv("TARNWICK_HOME")) + "/partials-" + role);
    for (std::string line; std::getline(list, line);) partials.push_back(line);
  }
  // Covers a running writer that was not let go on, for example after a failed assertion. SIGKILL
  // also ends a stopped process, and the wait afterwards leaves no zombie behind.
  ~PartialWriter() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    TestSupport::WaitForChild(pid_);
  }
  // Lets a running writer go on to its end.
  void End() {
    // The guard matters because kill with -1 would signal every process it may reach, not one
    // child.
    ASSERT_GT(pid_, 0);
    kill(pid_, SIGCONT);
    EXPECT_EQ(TestSupport::ExitCodeOf(TestSupport::WaitForChild(pid_)), 0);
    pid_ = -1;
  }
  std::vector<std::string> partials;

 private:
  pid_t pid_;
};

// A partial file of `path` as this process names it, or as a process at `place` would.
std::string WritePartial(const std::string& path, const std::optional<Foundation::WriterPlace>& place = std::nullopt) {
  // The place is changed just while the name is made, since it becomes part of the name, and is
  // then put back so that later names and checks use this process's real place.
  Foundation::SetWriterPlaceForTesting(place);
  const std::string partial = PI_Paths_PartialPathFor(path);
  Foundation::SetWriterPlaceForTesting(std::nullopt);
  Touch(partial);
  return partial;
}

void SetWritten(const std::string& path, std::chrono::sys_seconds when) {
  // File times run on a clock of their own, so the system time is converted first. Works for
  // folders as well as files.
  fs::last_write_time(path, fs::file_time_type::clock::from_sys(when));
}

std::chrono::sys_seconds DaysAgo(int days) {
  // Rounded down to whole seconds, which is what the result type holds; the system clock is finer.
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - std::chrono::hours(24 * days);
}

// Before any machine of today booted.
constexpr std::chrono::sys_seconds kLongAgo{std::chrono::seconds(1000000000)};

// Where no writer runs: another host, another boot, another pid namespace, another start.
const Foundation::WriterPlace kOtherHost{"00000001", "", "", ""};
const Foundation::WriterPlace kOtherBoot{"", "00000001", "", ""};
const Foundation::WriterPlace kOtherPidSpace{"", "", "1", ""};
const Foundation::WriterPlace kOtherStart{"", "", "", "1"};

TEST(PartialFilesTest, PartialNamesCarryTheAppsMarkAndTheirWriter) {
  const std::string first = PI_Paths_PartialPathFor("/a/b/clip 1.mp4");
  EXPECT_EQ(first.rfind("/a/b/.clip 1.mp4.tw-partial-", 0), 0u) << first;
  EXPECT_NE(first.find("-" + std::to_string(getpid()) + "-"), std::string::npos) << "the writer's id: " << first;
  EXPECT_NE(PI_Paths_PartialPathFor("/a/b/clip 1.mp4"), first) << "a new name on every call";
  const std::string name = fs::path(first).filename().string();
  // The search finds the dot before the mark and the 1 skips it, so "." + tail below is a partial
  // name with no file name in front of the mark.
  const std::string tail = name.substr(name.find(".tw-partial-") + 1);  // "tw-partial-<fields>"
  // The first rows are cut from a real name, so that they follow the scheme if its fields change:
  // without the leading dot, without a file name, with a field too many or too few, or with a
  // letter at the end, it must not match. The rest are the older forms, ".name.partial" alone or
  // with two numbers, each also with "-journal". A first number of 0, a missing number, a letter
  // for a number or another ending makes them ordinary files.
  for (const auto& [text, partial] : std::vector<std::pair<std::string, bool>>{
           {name, true}, {name + "-journal", true}, {name.substr(1), false}, {"." + tail, false},
           {name + "-1", false}, {name.substr(0, name.rfind('-')), false}, {name + "x", false},
           {".clip.mp4.partial", true}, {".Trip.partial-journal", true}, {".clip.mp4.partial-12-0", true},
           {".Trip.partial-12-3-journal", true}, {"clip.mp4.partial", false}, {"clip.mp4.partial-12-0", false},
           {".partial", false}, {".partial-1-2", false}, {".x.partial-a-1", false}, {".x.partial-1", false},
           {".x.partial-1-", false}, {".x.partial-0-1", false}, {".x.partial.mov", false}, {"Trip", false},
           {".hidden", false}}) {
    EXPECT_EQ(PI_Paths_IsPartialName(text), partial) << text;
  }
}

// Every name a folder takes, up to the longest, has a partial name that fits with a journal
// beside it: the start of the name (whole letters) gives way to the tail, which keeps it unique.
TEST(PartialFilesTest, EveryNameUpToTheLongestHasAPartialNameThatFitsWithItsJournal) {
  const std::string folder = Documents() + "/Projects";
  fs::create_directories(folder);
  const size_t longest = PI_Paths_LongestFileName(folder);
  const std::string letter = "\xE2\x82\xAC";  // three bytes
  // With a limit of 255 this is 85 letters of three bytes, exactly the limit, so the partial name
  // has to drop some of them and may do so just at a multiple of three.
  std::string letters;
  while (letters.size() + letter.size() <= longest) letters += letter;
  // The lengths run from one byte to the limit. 247 is the longest name that could have its own
  // journal beside it, and the names of the full length could not, yet their partial names must.
  for (const std::string& name :
       {std::string("a"), std::string(150, 'b'), std::string(longest - 8, 'c'), std::string(longest, 'd'), letters}) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    const std::string partial = PI_Paths_PartialPathFor(folder + "/" + name);
    const std::string partialName = fs::path(partial).filename().string();
    EXPECT_LE(partialName.size() + std::strlen("-journal"), longest);
    EXPECT_TRUE(PI_Paths_IsPartialName(partialName));
    EXPECT_TRUE(PI_Paths_IsPartialName(partialName + "-journal"));
    // Cuts out what lies between the leading dot and the mark: in ".a.tw-partial-..." the mark
    // begins at position 2, so one character from position 1 gives "a".
    const std::string start = partialName.substr(1, partialName.rfind(".tw-partial-") - 1);
    EXPECT_FALSE(start.empty());
    EXPECT_TRUE(name.starts_with(start)) << partialName;
    // Looks at the first byte that was left out. If its top bits are 10 it continues a letter
    // whose beginning was kept, so that letter was cut in two. When the whole name was kept, the
    // index falls back to the last byte, which stays in range.
    EXPECT_NE(static_cast<unsigned char>(name[std::min(start.size(), name.size() - 1)]) & 0xC0, 0x80)
        << "no letter cut in two";
    EXPECT_NE(PI_Paths_PartialPathFor(folder + "/" + name), partial) << "a new name on every call";
    // Written, with its journal, and moved into place under the whole name.
    std::ofstream(partial) << "whole";
    std::ofstream(partial + "-journal") << "journal";
    ASSERT_TRUE(fs::exists(partial + "-journal"));
    // The journal goes before the move, because the target name may be too long to have one beside
    // it; just the main file takes the final name.
    fs::remove(partial + "-journal");
    std::string why;
    EXPECT_TRUE(PI_Paths_MovePartialIntoPlace(partial, folder + "/" + name, &why)) << why;
    EXPECT_TRUE(fs::exists(folder + "/" + name));
  }
}

// A writer is known by its machine, its boot and its process (its id and when it started): a file
// of this boot goes once its writer is proven gone, one of an earlier boot of this machine at
// once; one of another machine, or of a writer this process cannot see (another pid namespace),
// only once it has not changed for a day.
TEST(PartialFilesTest, AWriterIsKnownByItsMachineItsBootAndItsProcess) {
  const std::string folder = Documents() + "/UserVideos";
  // Has to come first: a child runs this same function from the top and must leave here, or it
  // would start children of its own and sweep the folder its parent is testing.
  if (WriterPart({{"ended", {folder + "/ended.mov"}}, {"running", {folder + "/running.mov"}}})) return;
  PartialWriter ended("ended");
  PartialWriter running("running");
  ASSERT_EQ(ended.partials.size(), 1u);
  ASSERT_EQ(running.partials.size(), 1u);
  // Made by this process under its real place. It must outlast both sweeps below, the one with the
  // other writers and the one after they have all ended.
  const std::string mine = WritePartial(folder + "/mine.mov");
  Touch(folder + "/kept.mov");
  Touch(folder + "/.older.mov.partial");  // an older build's name, without a process
  // A folder whose own name fits the older scheme, to show that the sweep removes files and leaves
  // such a folder alone.
  fs::create_directories(folder + "/.odd.partial");
  struct Case {
    const char* what;
    Foundation::WriterPlace place;
    std::optional<std::chrono::sys_seconds> written;
    bool left;
  };
  // Two days lie beyond the day of waiting for writers that cannot be seen from here, so the same
  // place gives "stays" when just written and "goes" when old. For another boot the time is
  // weighed against the start of this one: an older file is left over, but one written since
  // cannot come from an earlier boot of this machine and stays.
  const Case cases[] = {
      {"another host, just written", kOtherHost, std::nullopt, false},
      {"another host, unchanged for two days", kOtherHost, DaysAgo(2), true},
      {"another pid namespace, just written", kOtherPidSpace, std::nullopt, false},
      {"another pid namespace, unchanged for two days", kOtherPidSpace, DaysAgo(2), true},
      {"an earlier boot of this host", kOtherBoot, kLongAgo, true},
      {"another boot, written since this one began (another machine of this name)", kOtherBoot, std::nullopt, false},
      {"this process's id, another start (the id was another's)", kOtherStart, std::nullopt, true},
  };
  std::vector<std::string> files, folders;
  for (const Case& c : cases) {
    files.push_back(WritePartial(folder + "/" + c.what + ".mov", c.place));
    // A folder written under a partial name is judged the same way.
    Foundation::SetWriterPlaceForTesting(c.place);
    folders.push_back(PI_Paths_PartialPathFor(folder + "/folders/" + c.what));
    Foundation::SetWriterPlaceForTesting(std::nullopt);
    fs::create_directories(folders.back());
    if (c.written) {
      // The times are set last, since making a file or a folder gives it the present time.
      SetWritten(files.back(), *c.written);
      SetWritten(folders.back(), *c.written);
    }
  }
  // Asked before the sweep, while everything is still there. The folders are judged by
  // IsLeftPartialFile alone; the sweep does not take them.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Foundation::IsLeftPartialFile(folders[i]), cases[i].left) << "the folder of " << cases[i].what;

  // Four rows of the table are marked as left, and two more files go: the ended writer's and the
  // one with the older name. The partial folders that were judged left do not add to the count.
  EXPECT_EQ(PI_Paths_RemovePartialFiles(folder), 4 + 2);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(fs::exists(files[i]), !cases[i].left) << cases[i].what;
  EXPECT_FALSE(fs::exists(ended.partials[0])) << "a writer of this boot that has ended";
  EXPECT_FALSE(fs::exists(folder + "/.older.mov.partial"));
  EXPECT_TRUE(fs::exists(running.partials[0])) << "a running writer's file stays";
  EXPECT_TRUE(fs::exists(mine)) << "this process's own file stays";
  EXPECT_TRUE(fs::exists(folder + "/kept.mov"));
  EXPECT_TRUE(fs::is_directory(folder + "/.odd.partial")) << "folders stay";

  running.End();
  // The same file that stayed a moment ago now goes, with nothing changed but its writer's end.
  // The count of 1 shows that the first sweep had left nothing else to take.
  EXPECT_EQ(PI_Paths_RemovePartialFiles(folder), 1);
  EXPECT_FALSE(fs::exists(running.partials[0])) << "gone once its writer has ended";
  EXPECT_TRUE(fs::exists(mine));
}

// The sweep takes only what the app's own scheme names, anywhere; the older names, which carry no
// mark of the app's, only in Documents and the caches, which hold nothing but the app's files.
// Another program's look-alikes beside the settings, beside Documents or in any other folder stay.
TEST(PartialFilesTest, TheSweepTakesOnlyTheAppsOwnNamesOutsideDocumentsAndTheCaches) {
  const std::string home = getenv("TARNWICK_HOME");
  struct Folder {
    std::string path;
    bool olderNamesAreOurs;
  };
  // The flag says whether the older names, which any program might use, count as the app's in that
  // folder. The last folder is not reached by the start's sweep and is swept by a call of its own
  // below.
  const Folder folders[] = {
      {Documents() + "/UserVideos/Imported/Trip", true},
      {Documents() + "/Projects", true},
      {Caches() + "/RenderFiles/Trip", true},
      {Foundation::ConfigFolder(), false},
      {fs::path(Documents()).parent_path().string(), false},  // beside Documents: the photo library's store
      {home + "/elsewhere", false},
  };
  const std::vector<std::string> olderNames = {".notes.txt.partial", ".backup.partial-journal",
                                               ".clip.mp4.partial-99999999-0"};  // no such process
  const std::vector<std::string> neverPartial = {"notes.txt.partial", ".partial", ".notes.txt.partial-a-1"};
  struct Written {
    std::string left, running;
    std::vector<std::string> older, others;
  };
  std::vector<Written> written;
  for (const Folder& folder : folders) {
    Written files;
    // Named for another boot and dated before this one began; both are needed, as a fresh time
    // would make it look like the file of another machine.
    files.left = WritePartial(folder.path + "/clip.mov", kOtherBoot);
    SetWritten(files.left, kLongAgo);
    files.running = WritePartial(folder.path + "/take.caf");
    // emplace_back returns the new element, so each path is recorded and its file made in one
    // step.
    for (const std::string& name : olderNames) Touch(files.older.emplace_back(folder.path + "/" + name));
    for (const std::string& name : neverPartial) Touch(files.others.emplace_back(folder.path + "/" + name));
    written.push_back(files);
  }

  // Three folders lose one file with the app's mark and three older names each, 3 * 4 = 12. The
  // settings folder and the one beside Documents lose just the marked file, which makes 14.
  // "elsewhere" adds nothing here.
  EXPECT_EQ(PI_Paths_RemoveLeftPartialFiles(), 3 * (1 + 3) + 2) << "our own left files everywhere, the older in ours";
  EXPECT_EQ(PI_Paths_RemovePartialFiles(home + "/elsewhere"), 1) << "an outside folder: our own name only";
  // Runs after both sweeps, so the marked file of the ended writer is gone in all six folders, and
  // this process's own file and the look-alikes are still in each.
  for (size_t i = 0; i < std::size(folders); ++i) {
    const std::string& where = folders[i].path;
    EXPECT_FALSE(fs::exists(written[i].left)) << where;
    EXPECT_TRUE(fs::exists(written[i].running)) << where;
    for (const std::string& path : written[i].older) EXPECT_EQ(fs::exists(path), !folders[i].olderNamesAreOurs) << path;
    for (const std::string& path : written[i].others) EXPECT_TRUE(fs::exists(path)) << path;
  }
}

// The start's clean-up reaches every folder the app writes in: Documents and its folders (movies,
// archives, open-in copies, imports, projects) and the caches folder (renders, archive copies).
TEST(PartialFilesTest, TheStartsCleanUpReachesEveryFolderTheAppWritesIn) {
  const std::string documents = Documents();
  const std::string caches = Caches();
  // The ten paths cover the folders the app writes in, among them a portal user's folder and a
  // journal, which gets a partial name of its own. The child makes its list and leaves the case
  // here.
  if (WriterPart({{"ended",
                   {documents + "/render.mp4", documents + "/Trip.rado", documents + "/Projects/Big",
                    documents + "/Projects/Big-journal", documents + "/UserVideos/Imported/Big/a.mov",
                    documents + "/UserAudio/Imported/Big/b.m4a", documents + "/UserVideos/Imported/Kept/other.mov",
                    documents + "/Brannoway-17/UserPhotos/Imported/Big/c.jpg", caches + "/RenderFiles/Trip/3.mp4",
                    caches + "/Trip.rado"}}}))
    return;
  // Finished files beside the leftovers: one keeps its import folder from being empty after the
  // sweep, the other shares its final name with a partial file that goes.
  Touch(documents + "/UserVideos/Imported/Kept/clip.mov");
  Touch(documents + "/Trip.rado");
  PartialWriter ended("ended");
  ASSERT_EQ(ended.partials.size(), 10u);
  // Belongs to this process, which is alive, so it must be the one partial file left under
  // Documents. The count of 10 below leaves it out.
  const std::string running = WritePartial(documents + "/UserVideos/Imported/Next/d.mov");

  EXPECT_EQ(PI_Paths_RemoveLeftPartialFiles(), 10);
  for (const std::string& partial : ended.partials) EXPECT_FALSE(fs::exists(partial)) << partial;
  EXPECT_EQ(PartialsIn(documents), std::vector<std::string>{fs::relative(running, documents).string()});
  EXPECT_TRUE(PartialsIn(caches).empty());
  EXPECT_FALSE(fs::exists(documents + "/UserVideos/Imported/Big")) << "an import's own folder goes with its files";
  EXPECT_FALSE(fs::exists(documents + "/UserAudio/Imported/Big"));
  EXPECT_FALSE(fs::exists(documents + "/Brannoway-17/UserPhotos/Imported/Big"));
  EXPECT_TRUE(fs::exists(documents + "/UserVideos/Imported/Kept/clip.mov")) << "a folder with media stays";
  EXPECT_TRUE(fs::exists(documents + "/Trip.rado"));
  // Render folders are treated differently from import folders: this one stays although the sweep
  // took its one file.
  EXPECT_TRUE(fs::is_directory(caches + "/RenderFiles/Trip"));
}

// A folder put in place before its project carries a mark naming the project until the project
// stands. A start that finds the mark of a writer that is gone removes the folder whole when the
// project never came, and only the mark when it did; a live writer's mark stays, and so does a
// folder whose mark names nothing.
TEST(PartialFilesTest, AFolderMarkedUntilItsProjectStandsGoesWholeOnlyWhenTheProjectNeverCame) {
  const std::string documents = Documents();
  struct Case {
    const char* what;
    std::string folder, project;
    bool ended, projectThere, markReadable;
    bool folderStays, markStays;
  };
  const std::string portal = documents + "/Brannoway-17";
  // The last two columns follow from the three before. A mark that can be read and a missing
  // project remove the folder, a project that is there costs just the mark, and a mark without
  // content gives no ground to remove media, so the folder stays. The row with the live writer
  // keeps both. One check after the loop picks that row by its index, 3, so the order matters.
  const Case cases[] = {
      {"the writer gone, no project", documents + "/UserPhotos/Imported/Gone", documents + "/Projects/Gone", true,
       false, true, false, false},
      {"the writer gone, the project there", documents + "/UserPhotos/Imported/Stands", documents + "/Projects/Stands",
       true, true, true, true, false},
      {"a portal user's, the writer gone, no project", portal + "/UserAudio/Imported/Far", portal + "/Projects/Far",
       true, false, true, false, false},
      {"the writer still runs", documents + "/UserVideos/Imported/Live", documents + "/Projects/Live", false, false,
       true, true, true},
      {"a mark that names nothing", documents + "/Imported/Mute", documents + "/Projects/Mute", true, false, false,
       true, false},
  };
  std::vector<std::string> marks;
  for (const Case& c : cases) {
    Touch(c.folder + "/a.png");
    if (c.projectThere) TouchDatabase(c.project);
    // Set before the mark is made, because the mark's name carries its writer's place; afterwards
    // it is put back for the next row.
    if (c.ended) Foundation::SetWriterPlaceForTesting(kOtherBoot);
    ASSERT_TRUE(PI_Paths_MarkFolderUntilPlaced(c.folder, c.project)) << c.what;
    Foundation::SetWriterPlaceForTesting(std::nullopt);
    // The mark is a file with a partial name inside the folder, so it can be found as any other
    // partial file, and there must be exactly one.
    const std::vector<std::string> partials = PartialsIn(c.folder);
    ASSERT_EQ(partials.size(), 1u) << c.what;
    marks.push_back(c.folder + "/" + partials[0]);
    if (!c.markReadable) std::ofstream(marks.back(), std::ios::trunc).close();
    // Comes after the truncation above, which sets the file's time to the present. A mark of
    // another boot with a present time would count as live and stay.
    if (c.ended) SetWritten(marks.back(), kLongAgo);
  }
  PI_Paths_RemoveLeftPartialFiles();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(fs::exists(c.folder + "/a.png"), c.folderStays) << c.what;
    EXPECT_EQ(fs::exists(c.folder), c.folderStays) << c.what;
    EXPECT_EQ(fs::exists(marks[i]), c.markStays) << c.what;
    // The sweep decides by whether the project exists but must not make or remove it.
    EXPECT_EQ(fs::exists(c.project), c.projectThere) << c.what;
  }
  // The writer drops its own marks once the project stands.
  PI_Paths_DropFolderMarks(cases[3].folder);
  // The live writer's mark had survived the sweep, so this shows that dropping it takes the mark
  // alone and leaves the media in place.
  EXPECT_EQ(Listing(cases[3].folder), std::vector<std::string>{"a.png"});
}

// A move into place puts the data on disk before the name, and the name after: the system syncs
// the partial file, the file takes its name, then the system syncs its folder. A sync that fails
// leaves the final name alone.
TEST(PartialFilesTest, AMoveIntoPlaceSyncsTheFileBeforeAndTheFolderAfter) {
  // Links in the path are resolved first, because the recorded steps are compared as text with
  // paths built from this one.
  const std::string folder = fs::weakly_canonical(Documents()).string() + "/UserVideos";
  const std::string source = Caches() + "/source.bin";
  fs::create_directories(Caches());
  std::ofstream(source, std::ios::binary) << "frames";
  // Set up before the first move and kept for the whole case, so the moves and copies below are
  // recorded, and the faults set further down go through it.
  TestSupport::MoveStepRecorder steps;
  const std::string partial = WritePartial(folder + "/a.mov");
  ASSERT_TRUE(PI_Paths_MovePartialIntoPlace(partial, folder + "/a.mov"));
  // The order is the point. If the name came before the data, a power cut could leave a file under
  // its final name with missing content; if the folder were not synced at the end, the name itself
  // could be lost.
  EXPECT_EQ(steps.Steps(), (std::vector<TestSupport::MoveStepRecorder::Step>{{"sync", partial},
                                                                             {"fsync", partial},
                                                                             {"rename", folder + "/a.mov"},
                                                                             {"sync folder", folder},
                                                                             {"fsync", folder}}))
      << "the file's data, its name, then its folder's entry, each made by the system";
  ASSERT_TRUE(PI_Paths_CopyFileWhole(source, folder + "/b.mov"));
  EXPECT_TRUE(steps.MovedIntoPlace(folder + "/b.mov"));

  // The fault stays set until it is cleared with 0 below, so it meets both the move and the copy
  // that follow.
  steps.Fail("sync", EIO);
  const std::string unsynced = WritePartial(folder + "/c.mov");
  std::string why;
  EXPECT_FALSE(PI_Paths_MovePartialIntoPlace(unsynced, folder + "/c.mov", &why));
  EXPECT_EQ(why, "Input/output error");
  EXPECT_TRUE(fs::exists(unsynced)) << "left to the caller";
  // The two differ in who tidies up: a failed move leaves the partial file to its caller, while
  // the copy made its partial file itself and removes it, as the listing below shows.
  EXPECT_FALSE(PI_Paths_CopyFileWhole(source, folder + "/d.mov", &why));
  EXPECT_EQ(why, "Input/output error");
  fs::remove(unsynced);
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"a.mov", "b.mov"})) << "nothing else, no partial file";

  // The first fault is cleared and the second set on the last step. By then the file has its name,
  // so the copy is reported as done although the folder's sync failed.
  steps.Fail("sync", 0);
  steps.Fail("sync folder", EIO);
  EXPECT_TRUE(PI_Paths_CopyFileWhole(source, folder + "/e.mov")) << "the name is in place before its folder is synced";
  EXPECT_EQ(fs::file_size(folder + "/e.mov"), 6u);
  EXPECT_FALSE(steps.MovedIntoPlace(folder + "/e.mov")) << "its folder was not synced";
}

// A file or a folder moves into place on a file system without the rename that never replaces
// (NFS answers it EINVAL) as on one with it, and never over anything that stands at its name: a
// file, or a folder, empty or not.
TEST(PartialFilesTest, FilesAndFoldersMoveIntoPlaceWithoutTheNoReplaceRename) {
  const std::string folder = Documents() + "/UserVideos/Imported";
  // An empty folder is a kind of its own because a plain rename of a folder replaces an empty one
  // without an error. A fallback that trusts the rename alone would pass the other rows and fail
  // that one.
  enum class Kind { Nothing, File, EmptyFolder, Folder };
  struct Case {
    const char* what;
    Kind moved;
    Kind there;
  };
  const Case cases[] = {
      {"a file onto nothing", Kind::File, Kind::Nothing},
      {"a file onto a file", Kind::File, Kind::File},
      {"a file onto a folder", Kind::File, Kind::Folder},
      {"a folder onto nothing", Kind::Folder, Kind::Nothing},
      {"a folder onto a folder that holds something", Kind::Folder, Kind::Folder},
      {"a folder onto an empty folder", Kind::Folder, Kind::EmptyFolder},
      {"a folder onto a file", Kind::Folder, Kind::File},
  };
  // What stands at `path`: "file <bytes>", "folder <names>" or "".
  auto whatIsAt = [](const std::string& path) -> std::string {
    // Gives content as well as kind, so that one comparison of strings shows whether something is
    // the same file or folder as before.
    if (fs::is_regular_file(path)) {
      std::ifstream in(path);
      return "file " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    if (!fs::is_directory(path)) return "";
    std::string names = "folder";
    for (const std::string& name : Listing(path)) names += " " + name;
    return names;
  };
  auto make = [](Kind kind, const std::string& path, const std::string& bytes) {
    // For a folder the text also names the file inside, so the moved one reads "folder new.png"
    // and the standing one "folder old.png", and a mix of the two would show both names.
    if (kind == Kind::File) {
      fs::create_directories(fs::path(path).parent_path());
      std::ofstream(path) << bytes;
    } else if (kind != Kind::Nothing) {
      fs::create_directories(path);
      if (kind == Kind::Folder) std::ofstream(path + "/" + bytes + ".png") << bytes;
    }
  };
  for (const bool withoutNoReplace : {false, true}) {
    // Switches the rename off for as long as the object exists, which is one pass of the loop. The
    // optional is needed because the first pass must run without it.
    std::optional<TestSupport::NoReplaceRenameUnsupported> nfs;
    if (withoutNoReplace) nfs.emplace();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withoutNoReplace ? ", without the no-replace rename" : ""));
      // The second pass uses names of its own, as the first has left its files and folders in
      // place and would turn "onto nothing" into a collision.
      const std::string target = folder + "/" + c.what + (withoutNoReplace ? " (nfs)" : "");
      const std::string partial = PI_Paths_PartialPathFor(target);
      make(c.moved, partial, "new");
      make(c.there, target, "old");
      // Both sides are noted before the move. Afterwards the target must equal the first on
      // success, and on failure each must still equal its own note.
      const std::string moving = whatIsAt(partial);
      const std::string standing = whatIsAt(target);
      std::string why;
      const bool moved = PI_Paths_MovePartialIntoPlace(partial, target, &why);
      EXPECT_EQ(moved, c.there == Kind::Nothing);
      if (moved) {
        EXPECT_EQ(whatIsAt(target), moving) << "it stands whole at its name";
        // Asks about the entry itself and does not follow a link, so a dangling link left at the
        // old name would be noticed too.
        EXPECT_FALSE(fs::exists(fs::symlink_status(partial)));
      } else {
        EXPECT_EQ(why, "File exists") << "the cause";
        EXPECT_EQ(whatIsAt(target), standing) << "what stood there is untouched";
        EXPECT_EQ(whatIsAt(partial), moving) << "left whole to the caller";
      }
    }
  }
}

TEST(PartialFilesTest, AWholeCopyAppearsUnderItsNameOnlyWhenWhole) {
  const std::string folder = Documents() + "/UserVideos";
  Touch(folder + "/kept.mov");
  const std::string source = Caches() + "/source.bin";
  fs::create_directories(Caches());
  // Three blocks of 1 << 20 bytes, so the hook is called more than once and can see the state in
  // the middle of the copy.
  std::ofstream(source, std::ios::binary) << std::string(3 << 20, 'v');
  std::vector<int64_t> steps;
  std::vector<int64_t> told;
  // Runs in the middle of the copy with the number of bytes copied so far. Its result steers the
  // copy: 0 lets it go on, an error number makes it fail with that error.
  PI_Paths_SetCopyProgressHookForTesting([&](int64_t copied) {
    steps.push_back(copied);
    EXPECT_EQ(PartialsIn(folder).size(), 1u) << "written under a partial name";
    EXPECT_FALSE(fs::exists(folder + "/copy.mov")) << "the name appears only when the copy is whole";
    return 0;
  });
  std::string why;
  EXPECT_TRUE(PI_Paths_CopyFileWhole(source, folder + "/copy.mov", &why, [&](int64_t copied) { told.push_back(copied); }))
      << why;
  // Taken out before the next copies: its checks expect no copy.mov, which now exists, and it
  // refers to variables of this case.
  PI_Paths_SetCopyProgressHookForTesting({});
  EXPECT_EQ(steps, (std::vector<int64_t>{1 << 20, 2 << 20, 3 << 20}));
  EXPECT_EQ(told, steps) << "the caller hears each block";
  EXPECT_EQ(fs::file_size(folder + "/copy.mov"), uintmax_t{3} << 20);
  EXPECT_TRUE(PartialsIn(folder).empty());

  EXPECT_FALSE(PI_Paths_CopyFileWhole(source, folder + "/kept.mov", &why)) << "never replaced";
  // One byte, as Touch wrote it: the refused copy has not touched the file that stood there.
  EXPECT_EQ(fs::file_size(folder + "/kept.mov"), 1u);
  EXPECT_EQ(why, "File exists");
  // Lets the first block pass and fails at 2 << 20, so the disk fills up when part of the file has
  // already been written.
  PI_Paths_SetCopyProgressHookForTesting([](int64_t copied) { return copied >= (2 << 20) ? ENOSPC : 0; });
  EXPECT_FALSE(PI_Paths_CopyFileWhole(source, folder + "/full.mov", &why));
  PI_Paths_SetCopyProgressHookForTesting({});
  EXPECT_EQ(why, "No space left on device") << "the disk's own reason";
  EXPECT_FALSE(PI_Paths_CopyFileWhole(Caches() + "/missing", folder + "/missing.mov", &why));
  EXPECT_EQ(why, "No such file or directory");
  // Covers all three failures at once: the refused, the broken-off and the impossible copy have
  // left neither a file nor a partial one.
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"copy.mov", "kept.mov"}));
}

// The second project, "Other", is the control: whatever is done to "Trip" must leave its files
// alone. The fake library is a member, so its hooks are in place before SetUp runs and are taken
// out when the fixture is destroyed.
class ProjectFilesTest : public ::testing::Test {
 protected:
  // Two projects, each with render files and imported media of every kind.
  void SetUp() override {
    for (const char* project : {"Trip", "Other"}) {
      Touch(Caches() + "/RenderFiles/" + project + "/1.mp4");
      for (const char* kind : {"UserVideos", "UserPhotos", "UserAudio"}) {
        Touch(Documents() + "/" + kind + "/Imported/" + project + "/a.dat");
      }
    }
  }
  // One list of both roots, for comparing before and after. The prefix keeps a cache entry from
  // being mistaken for a document with the same relative path.
  std::vector<std::string> Everything() {
    std::vector<std::string> all = Listing(Documents());
    for (const std::string& name : Listing(Caches())) all.push_back("caches/" + name);
    return all;
  }
  FakeLibrary library;
};

TEST_F(ProjectFilesTest, DeletingWithImportedMediaRemovesOnlyThatProject) {
  // A blank and an apostrophe in the name show that the library is given the path as it stands:
  // the URL expected below is not percent-encoded.
  Touch(Documents() + "/UserVideos/Imported/Trip/b c's.mov");
  ASSERT_TRUE(PI_Paths_DeleteProjectFiles("Trip", true));
  EXPECT_FALSE(fs::exists(Caches() + "/RenderFiles/Trip"));
  EXPECT_TRUE(fs::exists(Caches() + "/RenderFiles/Other/1.mp4"));
  for (const char* kind : {"UserVideos", "UserPhotos", "UserAudio"}) {
    EXPECT_FALSE(fs::exists(Documents() + "/" + kind + "/Imported/Trip")) << kind;
    EXPECT_TRUE(fs::exists(Documents() + "/" + kind + "/Imported/Other/a.dat")) << kind;
  }
  std::vector<std::string> expected = {
      "file://" + Documents() + "/UserAudio/Imported/Trip/a.dat",
      "file://" + Documents() + "/UserPhotos/Imported/Trip/a.dat",
      "file://" + Documents() + "/UserVideos/Imported/Trip/a.dat",
      "file://" + Documents() + "/UserVideos/Imported/Trip/b c's.mov",
  };
  EXPECT_EQ(library.SortedRemovedURLs(), expected);
  // One reload for the whole deletion, not one for each of the four files or the three kinds of
  // media.
  EXPECT_EQ(library.reloads, 1);
}

TEST_F(ProjectFilesTest, DeletingWithoutImportedMediaKeepsItAndTheLibrary) {
  ASSERT_TRUE(PI_Paths_DeleteProjectFiles("Trip", false));
  EXPECT_FALSE(fs::exists(Caches() + "/RenderFiles/Trip"));
  EXPECT_TRUE(fs::exists(Documents() + "/UserVideos/Imported/Trip/a.dat"));
  // Render files are no library assets, so removing them gives the library nothing to drop and no
  // reason to reload.
  EXPECT_TRUE(library.removedURLs.empty());
  EXPECT_EQ(library.reloads, 0);
}

TEST_F(ProjectFilesTest, RefusedNamesTouchNothing) {
  // The whole tree is noted first, so one comparison at the end finds anything a refused call has
  // made or removed, even in a folder no check names.
  std::vector<std::string> before = Everything();
  // Each name is tried as the source and as the target. "../Trip" and "Trip/.." would lead out of
  // the project's folder or to the folder above it, which a deletion must not reach, and the empty
  // name would stand for the folder of all projects.
  for (const std::string& name : {""s, "/"s, "."s, ".."s, "../Trip"s, "Trip/.."s, "a\0b"s, "\n"s}) {
    EXPECT_FALSE(PI_Paths_DeleteProjectFiles(name, true)) << name;
    EXPECT_FALSE(PI_Paths_MoveProjectRenderFiles(name, "New")) << name;
    EXPECT_FALSE(PI_Paths_MoveProjectRenderFiles("Trip", name)) << name;
    EXPECT_FALSE(PI_Paths_CopyProjectRenderFiles(name, "New")) << name;
    EXPECT_FALSE(PI_Paths_CopyProjectRenderFiles("Trip", name)) << name;
    char buffer[1024] = "";
    // Called with the flag that makes folders, so a name checked too late would leave a new folder
    // behind for the final comparison to find.
    EXPECT_FALSE(PI_Paths_GetDocumentFilePath("Projects", name, buffer, sizeof buffer, true)) << name;
    auto timeline = std::make_shared<FakeTimeline>(name);
    EXPECT_FALSE(PI_Paths_GetNextRenderFilePath(timeline, buffer, sizeof buffer)) << name;
    EXPECT_FALSE(PI_Paths_GetNextVoiceFilePath(timeline, buffer, sizeof buffer)) << name;
    // The name has to be checked before the counter is asked, or a refused call would leave a gap
    // in the numbers of the render files.
    EXPECT_EQ(timeline->renderID, 0) << name;  // no render number was used up
  }
  EXPECT_EQ(Everything(), before);
  EXPECT_TRUE(library.removedURLs.empty());
  EXPECT_EQ(library.reloads, 0);
}

TEST_F(ProjectFilesTest, ImportedFolderDeletionDoesNotFollowLinks) {
  std::string outside = Caches() + "/outside";
  Touch(outside + "/keep.mov");
  Touch(outside + "/inner/keep.mov");
  std::string imported = Documents() + "/UserVideos/Imported/Trip";
  // Three kinds of link: to a file and to a folder inside the imported folder, and below an
  // imported folder that is itself a link. In each case the link goes and what it leads to stays.
  fs::create_symlink(outside + "/keep.mov", imported + "/file-link.mov");
  fs::create_directory_symlink(outside, imported + "/folder-link");
  fs::create_directory_symlink(outside, Documents() + "/UserPhotos/Imported/Linked");
  Touch(imported + "/nested/b.mov");

  PI_Paths_DeleteImportedFolder(imported);
  PI_Paths_DeleteImportedFolder(Documents() + "/UserPhotos/Imported/Linked");
  // symlink_status looks at the entry itself. A plain exists follows links and would call a
  // dangling link gone although it is still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(imported)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Documents() + "/UserPhotos/Imported/Linked")));
  EXPECT_EQ(Listing(outside), (std::vector<std::string>{"inner", "inner/keep.mov", "keep.mov"}));
  // Folders inside are reported as well as files, but the link to a folder appears as one entry
  // without the files behind it. The imported folder itself is not in the list, and the one that
  // is a link adds nothing.
  std::vector<std::string> expected = {
      "file://" + imported + "/a.dat",
      "file://" + imported + "/file-link.mov",
      "file://" + imported + "/folder-link",
      "file://" + imported + "/nested",
      "file://" + imported + "/nested/b.mov",
  };
  EXPECT_EQ(library.SortedRemovedURLs(), expected);
}

TEST_F(ProjectFilesTest, RenderFoldersMoveAndCopy) {
  EXPECT_TRUE(PI_Paths_MoveProjectRenderFiles("Trip", "Journey"));
  EXPECT_FALSE(fs::exists(Caches() + "/RenderFiles/Trip"));
  EXPECT_TRUE(fs::exists(Caches() + "/RenderFiles/Journey/1.mp4"));
  // The source must survive the refusal: the copy below still finds "Journey" with its file.
  EXPECT_FALSE(PI_Paths_MoveProjectRenderFiles("Journey", "Other"));  // the target exists
  EXPECT_FALSE(PI_Paths_MoveProjectRenderFiles("Missing", "New"));

  EXPECT_TRUE(PI_Paths_CopyProjectRenderFiles("Journey", "Journey 1"));
  EXPECT_TRUE(fs::exists(Caches() + "/RenderFiles/Journey/1.mp4"));
  EXPECT_TRUE(fs::exists(Caches() + "/RenderFiles/Journey 1/1.mp4"));
  // A copy does not merge into a folder that exists, just as a move does not.
  EXPECT_FALSE(PI_Paths_CopyProjectRenderFiles("Journey", "Other"));
  EXPECT_TRUE(fs::exists(Caches() + "/RenderFiles/Other/1.mp4"));
}

TEST(RenderFileTest, RenderFilesTakeTheProjectCounterAndTakesTheirFoldersNext) {
  ASSERT_TRUE(PI_Paths_SetUserFolder("anna"));
  auto timeline = std::make_shared<FakeTimeline>("My Trip");
  char buffer[1024];
  ASSERT_TRUE(PI_Paths_GetNextRenderFilePath(timeline, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Caches() + "/anna/RenderFiles/My Trip/1.mp4");
  EXPECT_TRUE(fs::is_directory(Caches() + "/anna/RenderFiles/My Trip"));
  // Uses up number 2, so the voice take that follows would be numbered 3 if it shared the counter.
  ASSERT_TRUE(PI_Paths_GetNextRenderFilePath(timeline, buffer, sizeof buffer));
  // A project's first take is the first, whatever was rendered before it.
  ASSERT_TRUE(PI_Paths_GetNextVoiceFilePath(timeline, buffer, sizeof buffer));
  const std::string takes = Documents() + "/anna/UserAudio/My Trip";
  EXPECT_EQ(std::string(buffer), takes + "/voice-1.caf");
  EXPECT_TRUE(fs::is_directory(takes));
  ASSERT_TRUE(PI_Paths_GetNextRenderFilePath(timeline, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), Caches() + "/anna/RenderFiles/My Trip/3.mp4") << "takes use no render number";
  EXPECT_FALSE(PI_Paths_GetNextRenderFilePath(nullptr, buffer, sizeof buffer));

  // The next take follows the highest one there: none is written over, other files do not count.
  struct Case {
    std::vector<std::string> files;
    const char* next;
  };
  // The next number is the highest plus one and not the first gap: 1, 3 and 7 give 8, and 2 alone
  // gives 3. In the last row nothing counts: no number, a letter, another ending, another
  // extension, another name, and a number too large for 32 bits, so the takes start at 1.
  const Case cases[] = {
      {{"voice-1.caf"}, "voice-2.caf"},
      {{"voice-1.caf", "voice-7.caf", "voice-3.caf"}, "voice-8.caf"},
      {{"voice-2.caf"}, "voice-3.caf"},
      {{"voice-.caf", "voice-x.caf", "voice-4.caf.tmp", "voice-5.wav", "other-9.caf", "voice-9999999999.caf"},
       "voice-1.caf"},
  };
  for (const Case& c : cases) {
    // The folder is emptied between rows, as files from the row before would raise the highest
    // number.
    fs::remove_all(takes);
    for (const std::string& file : c.files) Touch(takes + "/" + file);
    ASSERT_TRUE(PI_Paths_GetNextVoiceFilePath(timeline, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), takes + "/" + c.next) << c.files.size() << " files, first " << c.files.front();
  }
  // Three render files in all; neither the takes nor the call without a timeline moved the counter
  // on.
  EXPECT_EQ(timeline->renderID, 3);
}

TEST(OldLibraryFilesTest, OnlyTheCurrentDatabaseStays) {
  std::vector<std::string> logged;
  PI_SystemLog_SetSink([&](std::string_view line) { logged.emplace_back(line); });
  // The names sit on both sides of the rule: the current database, its journal, an older database,
  // and two files without the asset_library prefix that the clean-up must leave.
  for (const char* name : {"asset_library5201.db", "asset_library5201.db-journal", "asset_library4100.db",
                           "DebugLog.txt", "library.db"}) {
    Touch(Caches() + "/" + name);
  }
  PI_Paths_RemoveOldLibraryFiles("asset_library5201.db");
  PI_SystemLog_SetSink({});
  // The current database keeps its file but not its journal, which is missing from this list
  // together with the older database.
  EXPECT_EQ(Listing(Caches()), (std::vector<std::string>{"DebugLog.txt", "asset_library5201.db", "library.db"}));
  EXPECT_TRUE(logged.empty());  // a warning: below the threshold
}

TEST(FileOperationTest, MoveCopyRemoveReportTheOutcome) {
  std::string folder = Caches() + "/ops";
  Touch(folder + "/a");
  Touch(folder + "/taken");
  // Neither operation replaces a file that exists, and a refused move leaves its source: "a" is
  // copied successfully two lines further on.
  EXPECT_FALSE(PI_Paths_MoveFile(folder + "/a", folder + "/taken"));
  EXPECT_FALSE(PI_Paths_CopyFile(folder + "/a", folder + "/taken"));
  EXPECT_TRUE(PI_Paths_CopyFile(folder + "/a", folder + "/b"));
  EXPECT_TRUE(PI_Paths_MoveFile(folder + "/b", folder + "/c"));
  EXPECT_FALSE(PI_Paths_FileExists(folder + "/b"));
  // Takes a file URL as well as a plain path.
  EXPECT_TRUE(PI_Paths_FileExists(PI_Paths_FileURLForPath(folder + "/c")));
  EXPECT_FALSE(PI_Paths_MoveFile(folder + "/missing", folder + "/d"));
  // Removes a folder with everything in it. The second call finds nothing, and that is reported as
  // a failure, not as work already done.
  EXPECT_TRUE(PI_Paths_RemoveFile(folder));
  EXPECT_FALSE(PI_Paths_RemoveFile(folder));
  EXPECT_FALSE(PI_Paths_FileExists(""));
}

TEST(FileOperationTest, PathsInsideAFolderAfterLinksAndDotDot) {
  // The base is resolved first because the function answers with resolved paths, which are
  // compared as text.
  const std::string base = fs::weakly_canonical(Caches()).string() + "/confine";
  const std::string folder = base + "/in";
  Touch(folder + "/sub/file");
  Touch(base + "/out/file");
  // One link leads out of the folder and one into it, so that the place where a path is written
  // and the place it leads to differ in both directions.
  fs::create_symlink(base + "/out", folder + "/link out");
  fs::create_symlink(folder + "/sub", base + "/link in");
  struct Case {
    std::string path, folder, expected;
  };
  // The place after links and ".." are resolved decides, not the text: "link out" is written
  // inside the folder and refused, "link in" is written outside and accepted, with the real path
  // as the answer. The last component need not exist. The folder itself is not inside itself,
  // however it is spelled. "in-other" shares the first letters with "in", so a comparison has to
  // include the slash. A relative path, a missing folder and an empty one all give the empty
  // string.
  const std::vector<Case> cases = {
      {folder + "/new.mp4", folder, folder + "/new.mp4"},
      {folder + "/sub/../new.mp4", folder, folder + "/new.mp4"},
      {folder + "/sub/file", folder, folder + "/sub/file"},
      {base + "/link in/new.mp4", folder, folder + "/sub/new.mp4"},  // a link from outside into it
      {folder + "/../out/new.mp4", folder, ""},
      {folder + "/link out/new.mp4", folder, ""},
      {folder + "/link out/file", folder, ""},
      {folder, folder, ""},
      {folder + "/sub/..", folder, ""},
      {folder + "/", folder, ""},
      {base + "/in-other/new.mp4", folder, ""},  // a name that starts like the folder's
      {"in/new.mp4", folder, ""},
      {folder + "/new.mp4", base + "/missing", ""},
      {folder + "/new.mp4", "", ""},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(PI_Paths_PathInsideFolder(row.path, row.folder), row.expected) << row.path << " in " << row.folder;
  }
  EXPECT_TRUE(PI_Paths_RemoveFile(base));
}

}  // namespace
