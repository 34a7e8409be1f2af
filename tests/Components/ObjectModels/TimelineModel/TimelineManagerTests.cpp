// The project list and life cycle in a temporary Documents folder: free names, rename, duplicate,
// delete and close with their files, archive-import fix-ups, one handle for a project that is
// open, two timelines on one project, and failing file operations that must leave the project as
// it was.
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "Components/ObjectModels/TimelineModel/TimelineManager.h"
#include "ProjectDatabaseFixture.h"
#include "tests/Support/ChildCase.h"

namespace TimelineTest {
namespace {

namespace fs = std::filesystem;

// The platform's file operations, of which one kind (optionally on one path only) fails.
class FailingFiles : public IProjectFiles {
 public:
  enum class Fails { Nothing, Copy, Remove, MoveRender, CopyRender };
  bool Exists(const std::string& path) override { return real_->Exists(path); }
  bool CopyFile(const std::string& from, const std::string& to) override {
    return !Hit(Fails::Copy, to) && real_->CopyFile(from, to);
  }
  bool RemoveFile(const std::string& path) override { return !Hit(Fails::Remove, path) && real_->RemoveFile(path); }
  bool MoveRenderFolder(const std::string& oldName, const std::string& newName) override {
    return !Hit(Fails::MoveRender, newName) && real_->MoveRenderFolder(oldName, newName);
  }
  bool CopyRenderFolder(const std::string& sourceName, const std::string& copyName) override {
    return !Hit(Fails::CopyRender, copyName) && real_->CopyRenderFolder(sourceName, copyName);
  }
  bool DeleteProjectFiles(const std::string& name, bool withImported,
                          const std::function<bool(const std::string&)>& keep) override {
    return real_->DeleteProjectFiles(name, withImported, keep);
  }

  Fails fails = Fails::Nothing;
  std::string only;  // the path or name that fails; every one when empty

 private:
  bool Hit(Fails kind, const std::string& what) const { return fails == kind && (only.empty() || only == what); }
  std::shared_ptr<IProjectFiles> real_ = GetPlatformProjectFiles();
};

class TimelineManagerTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // Cases share a process when the program runs whole: each starts from no project. A child
    // case works on what its parent made.
    if (TestSupport::ChildRole().empty()) {
      std::error_code error;
      for (const char* part : {"/Projects", "/UserVideos", "/UserPhotos", "/UserAudio"}) {
        fs::remove_all(PI_Paths_GetDocumentsPath() + part, error);
      }
      fs::remove_all(PI_Paths_GetCachesPath() + "/RenderFiles", error);
    }
    removed.clear();
    PI_Paths_SetLibraryHooks({[this](const std::string& url) { removed.push_back(url); }, nullptr});
    files = std::make_shared<FailingFiles>();
    manager = std::make_shared<TimelineManager>(files);
  }
  void TearDown() override {
    PI_Paths_SetLibraryHooks({});
    manager.reset();
    ProjectTest::TearDown();
  }

  static std::shared_ptr<Timeline> AsTimeline(const std::shared_ptr<ITimeline>& timeline) {
    return std::dynamic_pointer_cast<Timeline>(timeline);
  }
  static std::string RenderFolder(const std::string& name) { return PI_Paths_GetCachesPath() + "/RenderFiles/" + name; }
  static bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

  // A clip with two media: one rendered into the project's render folder as we store it, one whose
  // rendered URL holds the name escaped (as another program stores it), and a source whose path
  // contains the name elsewhere.
  static void StoreRenderedMedia(const std::string& name) {
    const std::string ours = PI_Paths_FullToTokenURL(MakeRenderFile(name, 3));
    const std::string escaped = "file:///elsewhere/RenderFiles/" + PI_Paths_AddPercentEscapes(name) + "/4.mp4";
    const std::string source = PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(PI_Paths_GetDocumentsPath() + "/UserVideos/" + name + "/a.mov"));
    ASSERT_TRUE(RunSQL(ProjectPath(name),
                       "INSERT INTO Clips VALUES (1, 1, '" + Quoted(source) + "', 0, 600, 0, '', NULL, 'a', 1.0);"
                       "INSERT INTO Media (mediaid, clipid, mediaIndex, assetUrl, renderedUrl, signature) VALUES "
                       "(1, 1, 0, '" + Quoted(source) + "', '" + Quoted(ours) + "', 'sig'), "
                       "(2, 1, 1, '" + Quoted(source) + "', '" + Quoted(escaped) + "', 'sig');"));
  }
  static std::string Quoted(std::string text) {
    for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2)) text.insert(at, 1, '\'');
    return text;
  }
  static std::string Rendered(const std::string& name, int mediaID) {
    return QueryText(ProjectPath(name), "SELECT renderedUrl FROM Media WHERE mediaid=" + std::to_string(mediaID) + ";");
  }
  // Where our writer stores a render file of the project.
  static std::string OurRenderURL(const std::string& name, int number) {
    return PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(RenderFolder(name) + "/" + std::to_string(number) + ".mp4"));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < manager->GetTimelineCount(); ++i) names.push_back(manager->GetTimelineName(i));
    return names;
  }
  // The project's files, for telling whether an operation changed anything.
  std::string Snapshot(const std::string& name) const {
    std::string text = Exists(ProjectPath(name)) ? DumpDatabase(ProjectPath(name), true) : "no database";
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(PI_Paths_GetDocumentsPath(), error)) {
      text += "\n" + entry.path().string();
    }
    for (const auto& entry : fs::recursive_directory_iterator(PI_Paths_GetCachesPath() + "/RenderFiles", error)) {
      text += "\n" + entry.path().string();
    }
    return text;
  }

  std::shared_ptr<FailingFiles> files;
  std::shared_ptr<TimelineManager> manager;
  std::vector<std::string> removed;
};

TEST_F(TimelineManagerTest, ANameTakenTwiceGetsTheNextNumber) {
  for (const char* want : {"Trip", "Trip 1", "Trip 2"}) {
    const std::shared_ptr<ITimeline> timeline = manager->CreateTimeline("Trip", tc25);
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->GetName(), want);
    EXPECT_EQ(timeline->GetTrackCount(), 4);
    EXPECT_TRUE(Exists(ProjectPath(want)));
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Trip", "Trip 1", "Trip 2"}));
  EXPECT_EQ(manager->GetTimelineIndexForName("Trip 1"), 1);
  EXPECT_EQ(manager->GetTimelineIndexForName(""), -1);
  EXPECT_EQ(manager->GetTimelineIndexForName("Trip 3"), -1);
  for (const int32_t outside : {-1, 3}) {
    EXPECT_EQ(manager->GetTimelineName(outside), "");
    EXPECT_EQ(manager->OpenTimeline(outside, 0), nullptr);
  }
  const std::shared_ptr<ITimeline> opened = manager->OpenTimeline(2, 0);
  EXPECT_EQ(opened->GetName(), "Trip 2");
  EXPECT_EQ(opened->GetTimecode(), tc25) << "the stored timecode";
  EXPECT_EQ(manager->GetTimelineIndex(opened), 2);
  EXPECT_EQ(manager->GetTimelineIndex(nullptr), -1);

  const std::shared_ptr<ITimeline> temporary = manager->CreateTemporaryTimeline(tc30);
  EXPECT_EQ(temporary->GetTrackCount(), 4);
  EXPECT_EQ(manager->GetTimelineCount(), 3) << "a temporary timeline is not listed";
  EXPECT_TRUE(manager->CloseTimeline(temporary));

  // A new manager lists the folder; a journal beside a database is not a project.
  std::ofstream(ProjectPath("Trip-journal")) << "";
  EXPECT_EQ(TimelineManager(files).GetTimelineCount(), 3);

  // Names that cannot be one file name make nothing.
  for (const std::string& refused : {std::string(), std::string("a/b"), std::string(".."), std::string(256, 'x'),
                                     std::string("x-journal")}) {
    EXPECT_EQ(manager->CreateTimeline(refused, tc30), nullptr) << refused;
  }
  EXPECT_EQ(manager->GetTimelineCount(), 3);
}

// Names with blanks, apostrophes, percent signs and letters beyond ASCII go through every step.
TEST_F(TimelineManagerTest, RenameDuplicateAndDeleteKeepEveryReference) {
  const std::pair<std::string, std::string> renames[] = {
      {"Bob's trip", "100% real"}, {"Été 写真 🎬", "it's 50%25 done"}, {"two  blanks", "Trip"}};
  for (const auto& [from, to] : renames) {
    SCOPED_TRACE(from + " -> " + to);
    std::shared_ptr<ITimeline> timeline = manager->CreateTimeline(from, tc30);
    ASSERT_TRUE(timeline);
    StoreRenderedMedia(from);
    const std::string source = QueryText(ProjectPath(from), "SELECT assetUrl FROM Media WHERE mediaid=1;");

    ASSERT_EQ(manager->RenameTimeline(timeline, to), 0);
    EXPECT_EQ(timeline->GetName(), to);
    EXPECT_EQ(timeline->GetPath(), ProjectPath(to));
    EXPECT_EQ(AsTimeline(timeline)->GetOpenError(), "");
    EXPECT_FALSE(Exists(ProjectPath(from)));
    EXPECT_FALSE(Exists(RenderFolder(from)));
    EXPECT_TRUE(Exists(RenderFolder(to) + "/3.mp4"));
    EXPECT_EQ(Rendered(to, 1), OurRenderURL(to, 3));
    EXPECT_EQ(Rendered(to, 2), "file:///elsewhere/RenderFiles/" + PI_Paths_AddPercentEscapes(to) + "/4.mp4");
    EXPECT_EQ(QueryText(ProjectPath(to), "SELECT assetUrl FROM Media WHERE mediaid=1;"), source)
        << "the name elsewhere in a URL stays";
    EXPECT_EQ(manager->GetTimelineIndexForName(from), -1);
    EXPECT_GE(manager->GetTimelineIndexForName(to), 0);

    // The copy gets the next free name, its own render folder and fresh dates.
    ASSERT_TRUE(RunSQL(ProjectPath(to), "UPDATE Timeline SET projectDate='2001-01-01 00:00:00 +0000', "
                                        "modDate='2002-02-02 00:00:00 +0000';"));
    const int32_t index = manager->DuplicateTimeline(timeline);
    ASSERT_GE(index, 0);
    const std::string copy = manager->GetTimelineName(index);
    EXPECT_EQ(copy, to + " 1");
    ASSERT_EQ(manager->KeepDuplicate(manager->OpenTimeline(index, 0), copy), manager->GetTimelineIndexForName(copy));
    EXPECT_TRUE(Exists(RenderFolder(copy) + "/3.mp4"));
    EXPECT_TRUE(Exists(RenderFolder(to) + "/3.mp4"));
    EXPECT_EQ(Rendered(copy, 1), OurRenderURL(copy, 3));
    EXPECT_EQ(Rendered(to, 1), OurRenderURL(to, 3)) << "the source is untouched";
    const std::string made = QueryText(ProjectPath(copy), "SELECT projectDate FROM Timeline;");
    EXPECT_EQ(QueryText(ProjectPath(copy), "SELECT modDate FROM Timeline;"), made);
    EXPECT_NE(made, "2001-01-01 00:00:00 +0000");

    // Delete takes the database, the render folder and the imported media, whose assets leave the library.
    const std::string imported = PI_Paths_GetDocumentsPath() + "/UserVideos/Imported/" + to;
    fs::create_directories(imported);
    std::ofstream(imported + "/clip.mov") << "movie";
    removed.clear();
    ASSERT_EQ(manager->DeleteTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(to), 0)), 0);
    EXPECT_FALSE(Exists(ProjectPath(to)));
    EXPECT_FALSE(Exists(RenderFolder(to)));
    EXPECT_FALSE(Exists(imported));
    EXPECT_EQ(removed, std::vector<std::string>{PI_Paths_FileURLForPath(imported + "/clip.mov")});
    EXPECT_EQ(manager->GetTimelineIndexForName(to), -1);
    EXPECT_TRUE(Exists(RenderFolder(copy) + "/3.mp4")) << "the copy keeps its files";
    EXPECT_EQ(manager->DeleteTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(copy), 0)), 0);
  }
  EXPECT_EQ(manager->GetTimelineCount(), 0);
}

TEST_F(TimelineManagerTest, DuplicatesCountOnFromTheirOwnNumber) {
  std::shared_ptr<ITimeline> trip = manager->CreateTimeline("Trip", tc30);
  manager->CreateTimeline("Trip", tc30);
  EXPECT_EQ(manager->GetTimelineName(manager->DuplicateTimeline(trip)), "Trip 2");
  std::shared_ptr<ITimeline> two = manager->OpenTimeline(manager->GetTimelineIndexForName("Trip 2"), 0);
  EXPECT_EQ(manager->GetTimelineName(manager->DuplicateTimeline(two)), "Trip 3") << "not Trip 2 1";
  EXPECT_EQ(Names(), (std::vector<std::string>{"Trip", "Trip 1", "Trip 2", "Trip 3"}));
}

TEST_F(TimelineManagerTest, ADotInAProjectNameIsPartOfTheName) {
  std::shared_ptr<ITimeline> version = manager->CreateTimeline("Trip v1.2", tc30);
  ASSERT_TRUE(version);
  EXPECT_EQ(manager->GetTimelineName(manager->DuplicateTimeline(version)), "Trip v1.2 1");
  EXPECT_EQ(manager->GetTimelineName(manager->DuplicateTimeline(version)), "Trip v1.2 2");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Trip v1.2", "Trip v1.2 1", "Trip v1.2 2"}));
}

// A copy is listed at once but lies under a partial name, so that a start after a kill lists it no
// more, until it is kept: under the name asked for when that one is free, else under its own.
// Taken back, it leaves nothing, and touches nothing of a project named like it.
TEST_F(TimelineManagerTest, ACopyLiesUnderAPartialNameUntilItIsKept) {
  std::shared_ptr<ITimeline> trip = manager->CreateTimeline("Trip", tc30);
  ASSERT_TRUE(trip);
  StoreRenderedMedia("Trip");
  const auto projectFiles = [] {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(PI_Paths_GetProjectsPath())) files.insert(entry.path().filename());
    return files;
  };
  struct Case {
    const char* wanted;
    const char* kept;
  };
  const Case cases[] = {{"Trip 1", "Trip 1"}, {"Trip", "Trip 1"}, {"a/b", "Trip 1"}, {"", "Trip 1"}, {"Holiday", "Holiday"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    const int32_t index = manager->DuplicateTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Trip"), 0));
    ASSERT_GE(index, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Trip", "Trip 1"}));
    const std::shared_ptr<ITimeline> copy = manager->OpenTimeline(index, 0);
    EXPECT_TRUE(PI_Paths_IsPartialName(fs::path(copy->GetPath()).filename().string())) << copy->GetPath();
    EXPECT_EQ(QueryText(copy->GetPath(), "SELECT renderedUrl FROM Media WHERE mediaid=1;"), OurRenderURL("Trip 1", 3));
    EXPECT_FALSE(Exists(ProjectPath("Trip 1")));
    EXPECT_FALSE(Exists(RenderFolder("Trip 1"))) << "nothing but its file before it is kept";
    EXPECT_EQ(TimelineManager(files).GetTimelineCount(), 1) << "a fresh listing, as after a kill, has no copy";
    manager->Refresh();
    EXPECT_EQ(manager->GetTimelineIndexForName("Trip 1"), index) << "listed while this manager lives";

    const int32_t kept = manager->KeepDuplicate(copy, c.wanted);
    ASSERT_EQ(kept, manager->GetTimelineIndexForName(c.kept));
    EXPECT_EQ(copy->GetName(), c.kept);
    EXPECT_EQ(copy->GetPath(), ProjectPath(c.kept));
    EXPECT_EQ(Rendered(c.kept, 1), OurRenderURL(c.kept, 3));
    EXPECT_TRUE(Exists(RenderFolder(c.kept) + "/3.mp4"));
    EXPECT_EQ(projectFiles(), (std::set<std::string>{"Trip", c.kept}));
    EXPECT_EQ(TimelineManager(files).GetTimelineIndexForName(c.kept), kept);
    EXPECT_EQ(manager->KeepDuplicate(copy, "Again"), -1) << "kept once";
    ASSERT_EQ(manager->DeleteTimeline(copy), 0);
  }
  EXPECT_EQ(manager->KeepDuplicate(manager->OpenTimeline(0, 0), "Other"), -1) << "no copy";
  EXPECT_EQ(Names(), std::vector<std::string>{"Trip"});

  // Taken back, beside media imported for a project of the copy's name that was deleted since.
  const std::string othersMedia = PI_Paths_GetDocumentsPath() + "/UserVideos/Imported/Trip 1/clip.mov";
  fs::create_directories(fs::path(othersMedia).parent_path());
  std::ofstream(othersMedia) << "movie";
  removed.clear();
  const int32_t index = manager->DuplicateTimeline(manager->OpenTimeline(0, 0));
  ASSERT_GE(index, 0);
  ASSERT_EQ(manager->DeleteTimeline(manager->OpenTimeline(index, 0)), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Trip"});
  EXPECT_EQ(projectFiles(), std::set<std::string>{"Trip"});
  EXPECT_FALSE(Exists(RenderFolder("Trip 1")));
  EXPECT_TRUE(Exists(othersMedia));
  EXPECT_TRUE(removed.empty());
}

// A render folder of no listed project (left by a kill while a copy was kept, say) gives way to
// a kept copy, a renamed project and a new one under its name: each succeeds, and the folder then
// holds only that project's files. Listed projects' folders are left alone.
TEST_F(TimelineManagerTest, ARenderFolderOfNoListedProjectGivesWayUnderItsName) {
  const auto renderFiles = [](const std::string& name) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(RenderFolder(name), error))
      names.insert(fs::relative(entry.path(), RenderFolder(name)).string());
    return names;
  };
  const auto leaveStale = [](const std::string& name) {
    MakeRenderFile(name, 9);
    fs::create_directories(RenderFolder(name) + "/left");
    std::ofstream(RenderFolder(name) + "/left/part.mp4") << "cut short";
  };
  ASSERT_TRUE(manager->CreateTimeline("Trip", tc30));
  StoreRenderedMedia("Trip");
  ASSERT_TRUE(manager->CreateTimeline("Beach", tc30));
  StoreRenderedMedia("Beach");
  ASSERT_TRUE(manager->CreateTimeline("Plain", tc30));
  ASSERT_TRUE(manager->CreateTimeline("Listed", tc30));
  MakeRenderFile("Listed", 1);
  const std::set<std::string> ownFiles = {"3.mp4"};

  struct Case {
    const char* what;
    const char* name;  // the name the stale folder has, which the project takes
    std::function<bool()> run;
    std::set<std::string> files;  // the folder's afterwards
  };
  const auto keep = [&](const std::string& wanted) {
    const int32_t copy = manager->DuplicateTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Trip"), 0));
    return copy >= 0 && manager->KeepDuplicate(manager->OpenTimeline(copy, 0), wanted) >= 0;
  };
  const auto rename = [&](const std::string& from, const std::string& to) {
    return manager->RenameTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(from), 0), to) == 0;
  };
  const Case cases[] = {
      {"a copy kept under its given name", "Trip 1", [&] { return keep("Trip 1"); }, ownFiles},
      {"a copy kept under a name of the user's", "Holiday", [&] { return keep("Holiday"); }, ownFiles},
      {"a rename", "Coast", [&] { return rename("Beach", "Coast"); }, ownFiles},
      {"a rename of a project that has rendered nothing", "Shore", [&] { return rename("Plain", "Shore"); }, {}},
      {"a new project", "Fresh", [&] { return manager->CreateTimeline("Fresh", tc30) != nullptr; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    leaveStale(c.name);
    EXPECT_TRUE(c.run());
    EXPECT_TRUE(manager->HasTimeline(c.name));
    EXPECT_EQ(renderFiles(c.name), c.files);
  }
  EXPECT_EQ(renderFiles("Trip"), ownFiles);
  EXPECT_EQ(renderFiles("Listed"), std::set<std::string>{"1.mp4"}) << "a listed project's folder stays as it is";
  EXPECT_EQ(Rendered("Coast", 1), OurRenderURL("Coast", 3));
  EXPECT_EQ(Rendered("Holiday", 1), OurRenderURL("Holiday", 3));
}

// Each failing step of a rename, duplicate or delete leaves the project's files as they were: no
// database at a new path, nothing half renamed, no copy, nothing deleted.
TEST_F(TimelineManagerTest, AFailingFileOperationLeavesTheProjectAsItWas) {
  using Fails = FailingFiles::Fails;
  struct Case {
    const char* what;
    Fails fails;
    const char* only;  // "old" for the project's own database path, "copy" for the new one's
    std::function<int32_t(ITimelineManager&, const std::shared_ptr<ITimeline>&)> run;
    bool renames;
  };
  const auto rename = [](ITimelineManager& projects, const std::shared_ptr<ITimeline>& t) {
    return projects.RenameTimeline(t, "Renamed");
  };
  const auto duplicate = [](ITimelineManager& projects, const std::shared_ptr<ITimeline>& t) {
    const int32_t copy = projects.DuplicateTimeline(t);
    if (copy < 0) return -1;
    return projects.KeepDuplicate(projects.OpenTimeline(copy, 0), projects.GetTimelineName(copy)) < 0 ? -1 : 0;
  };
  const auto remove = [](ITimelineManager& projects, const std::shared_ptr<ITimeline>& t) {
    return projects.DeleteTimeline(t);
  };
  const Case cases[] = {
      {"rename: the database cannot be copied", Fails::Copy, "", rename, true},
      {"rename: the render folder cannot be moved", Fails::MoveRender, "", rename, true},
      {"rename: the old database cannot be removed", Fails::Remove, "old", rename, true},
      {"rename: the copy cannot be written", Fails::Nothing, "copy", rename, true},
      {"duplicate: the database cannot be copied", Fails::Copy, "", duplicate, false},
      {"duplicate: the render folder cannot be copied", Fails::CopyRender, "", duplicate, false},
      {"duplicate: the copy cannot be written", Fails::Nothing, "copy", duplicate, false},
      {"delete: the database cannot be removed", Fails::Remove, "old", remove, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Bob's 100% trip";
    std::shared_ptr<ITimeline> timeline = manager->CreateTimeline(name, tc30);
    ASSERT_TRUE(timeline);
    StoreRenderedMedia(name);
    const std::string imported = PI_Paths_GetDocumentsPath() + "/UserAudio/Imported/" + name;
    fs::create_directories(imported);
    std::ofstream(imported + "/song.m4a") << "song";
    const std::string before = Snapshot(name);
    const std::vector<std::string> names = Names();

    const std::string copyName = c.renames ? "Renamed" : name + " 1";
    const std::string copyPath = ProjectPath(copyName);
    files->fails = c.fails;
    files->only = std::string(c.only) == "old" ? ProjectPath(name) : "";
    if (std::string(c.only) == "copy") {
      // SQLite's writes to the new file fail, also while it lies under its partial name.
      FaultFiles::FailWhen([copyName](FaultFiles::Change, const std::string& path) {
        const std::string file = fs::path(path).filename().string();
        return file == copyName || (PI_Paths_IsPartialName(file) && file.find(copyName) != std::string::npos);
      });
    }
    EXPECT_EQ(c.run(*manager, timeline), -1);
    files->fails = Fails::Nothing;
    FaultFiles::FailWhen(nullptr);

    EXPECT_EQ(Snapshot(name), before);
    EXPECT_FALSE(Exists(copyPath));
    EXPECT_EQ(Names(), names);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(timeline->GetName(), name);
    // And the project still works: it can be deleted for the next case.
    ASSERT_EQ(manager->DeleteTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(name), 0)), 0);
    removed.clear();
  }
}

// A database that went missing behind the list's back: no operation makes an empty one anywhere.
TEST_F(TimelineManagerTest, AMissingDatabaseIsNotMadeAgain) {
  for (const char* operation : {"rename", "duplicate", "delete"}) {
    SCOPED_TRACE(operation);
    std::shared_ptr<ITimeline> timeline = manager->CreateTimeline("Gone", tc30);
    AsTimeline(timeline)->CloseForDelete();
    fs::remove(ProjectPath("Gone"));
    const std::string op = operation;
    const int32_t result = op == "rename"      ? manager->RenameTimeline(timeline, "Elsewhere")
                           : op == "duplicate" ? manager->DuplicateTimeline(timeline)
                                               : manager->DeleteTimeline(timeline);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(Exists(ProjectPath("Gone")));
    EXPECT_FALSE(Exists(ProjectPath("Elsewhere")));
    EXPECT_FALSE(Exists(ProjectPath("Gone 1")));
    manager->Refresh();
    EXPECT_EQ(manager->GetTimelineCount(), 0);
  }
}

TEST_F(TimelineManagerTest, RenameRefusesATakenOrBadName) {
  std::shared_ptr<ITimeline> trip = manager->CreateTimeline("Trip", tc30);
  manager->CreateTimeline("Other", tc30);
  const std::string before = Snapshot("Trip");
  for (const std::string& refused : {std::string("Other"), std::string(), std::string("a/b"), std::string(300, 'x')}) {
    EXPECT_EQ(manager->RenameTimeline(trip, refused), -1) << refused;
  }
  EXPECT_EQ(Snapshot("Trip"), before);
  EXPECT_EQ(manager->RenameTimeline(trip, "Trip"), 0) << "its own name";
  // The temporary timeline has no files to rename, duplicate or delete.
  std::shared_ptr<ITimeline> temporary = manager->CreateTemporaryTimeline(tc30);
  EXPECT_EQ(manager->RenameTimeline(temporary, "X"), -1);
  EXPECT_EQ(manager->DuplicateTimeline(temporary), -1);
  EXPECT_EQ(manager->DeleteTimeline(temporary), -1);
  EXPECT_EQ(manager->DeleteTimeline(nullptr), -1);
}

// Every name a project may be given, up to the longest, is written whole with the journal beside
// its database: a project made, renamed, copied and kept. A byte past the longest is refused and
// writes nothing; a number added to a name, and a copy's name, stay within the longest.
TEST_F(TimelineManagerTest, EveryNameUpToTheLongestIsWrittenWholeAndOnePastIsRefused) {
  const size_t longest = LongestProjectName();
  ASSERT_EQ(longest, PI_Paths_LongestFileName(PI_Paths_GetProjectsPath()) - std::string("-journal").size());
  // Listed under its name, its database in place, and an edit stored through its journal.
  auto whole = [&](const std::string& name) -> testing::AssertionResult {
    manager->Refresh();
    const int32_t index = manager->GetTimelineIndexForName(name);
    if (index < 0) return testing::AssertionFailure() << "not listed";
    if (!Exists(ProjectPath(name))) return testing::AssertionFailure() << "no database";
    const std::shared_ptr<ITimeline> project = manager->OpenTimeline(index, 2);
    if (!project || !AsTimeline(project)->GetOpenError().empty()) return testing::AssertionFailure() << "does not open";
    if (!project->SetNotes("kept " + std::to_string(name.size())))
      return testing::AssertionFailure() << "no edit is stored";
    if (TimelineManager(files).OpenTimeline(index, 0)->GetNotes() != "kept " + std::to_string(name.size()))
      return testing::AssertionFailure() << "the edit is not read back";
    return testing::AssertionSuccess();
  };
  const std::string made(longest, 'm');
  ASSERT_TRUE(manager->CreateTimeline(made, tc30));
  EXPECT_TRUE(whole(made)) << "made at the longest";
  const std::shared_ptr<ITimeline> numbered = manager->CreateTimeline(made, tc30);
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->GetName(), std::string(longest - 2, 'm') + " 1") << "the number takes the end's place";
  EXPECT_TRUE(whole(numbered->GetName()));

  EXPECT_EQ(manager->CreateTimeline(std::string(longest + 1, 'p'), tc30), nullptr) << "made a byte past";
  EXPECT_FALSE(Exists(ProjectPath(std::string(longest + 1, 'p'))));
  const std::shared_ptr<ITimeline> renamed = manager->CreateTimeline("Trip", tc30);
  EXPECT_EQ(manager->RenameTimeline(renamed, std::string(longest + 1, 'r')), -1) << "renamed a byte past";
  EXPECT_TRUE(whole("Trip"));
  ASSERT_EQ(manager->RenameTimeline(renamed, std::string(longest, 'r')), 0);
  EXPECT_TRUE(whole(std::string(longest, 'r'))) << "renamed at the longest";
  EXPECT_FALSE(Exists(ProjectPath("Trip")));

  // A copy of the longest name, kept under the name it was given, under the longest wanted name,
  // and under one a byte past (which keeps the name it was given).
  for (const std::string& wanted : {std::string(), std::string(longest, 'k'), std::string(longest + 1, 'x')}) {
    SCOPED_TRACE("kept under " + std::to_string(wanted.size()) + " bytes");
    const int32_t copy = manager->DuplicateTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(made), 0));
    ASSERT_GE(copy, 0);
    const std::string copyName = manager->GetTimelineName(copy);
    EXPECT_LE(copyName.size(), longest);
    const int32_t kept = manager->KeepDuplicate(manager->OpenTimeline(copy, 0), wanted.empty() ? copyName : wanted);
    ASSERT_GE(kept, 0);
    const std::string keptName = manager->GetTimelineName(kept);
    EXPECT_EQ(keptName, wanted.size() == longest ? wanted : copyName);
    EXPECT_TRUE(whole(keptName));
  }

  // A project made before, under a name longer than one given now, is copied within the longest.
  const std::string older(longest + 4, 'o');
  fs::copy_file(ProjectPath(made), ProjectPath(older));
  manager->Refresh();
  const int32_t copy = manager->DuplicateTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(older), 0));
  ASSERT_GE(copy, 0);
  const std::string copyName = manager->GetTimelineName(copy);
  EXPECT_EQ(copyName, std::string(longest - 2, 'o') + " 1");
  ASSERT_GE(manager->KeepDuplicate(manager->OpenTimeline(copy, 0), copyName), 0);
  EXPECT_TRUE(whole(copyName));
  for (const auto& entry : fs::directory_iterator(PI_Paths_GetProjectsPath()))
    EXPECT_FALSE(PI_Paths_IsPartialName(entry.path().filename().string())) << "nothing left under a partial name";
}

TEST_F(TimelineManagerTest, CloseEmptiesTheRenderFolderAndKeepsTheMedia) {
  std::shared_ptr<ITimeline> trip = manager->CreateTimeline("Trip", tc30);
  manager->CreateTimeline("Other", tc30);
  StoreRenderedMedia("Trip");
  MakeRenderFile("Other", 1);
  const std::string imported = PI_Paths_GetDocumentsPath() + "/UserPhotos/Imported/Trip";
  fs::create_directories(imported);
  std::ofstream(imported + "/p.jpg") << "photo";
  // The temporary timeline's empty name must not reach every project's render folder.
  EXPECT_TRUE(manager->CloseTimeline(manager->CreateTemporaryTimeline(tc30)));
  EXPECT_TRUE(Exists(RenderFolder("Trip") + "/3.mp4"));
  EXPECT_TRUE(manager->CloseTimeline(trip));
  EXPECT_FALSE(Exists(RenderFolder("Trip")));
  EXPECT_TRUE(Exists(RenderFolder("Other") + "/1.mp4"));
  EXPECT_TRUE(Exists(imported + "/p.jpg"));
  EXPECT_EQ(QueryText(ProjectPath("Trip"), "SELECT group_concat(renderedUrl, '|') FROM Media;"), "|");
}

// Imported media go with the last project that uses them: a duplicate of an imported project, or
// a renamed project whose media lie under its old name, keeps them.
TEST_F(TimelineManagerTest, DeletingKeepsImportedMediaAnotherProjectStillUses) {
  const auto importInto = [&](const std::string& name, const std::string& file) {
    const std::string folder = PI_Paths_GetDocumentsPath() + "/UserVideos/Imported/" + name;
    fs::create_directories(folder);
    std::ofstream(folder + "/" + file) << "movie";
    const std::string url = PI_Paths_FullToTokenURL(PI_Paths_FileURLForPath(folder + "/" + file));
    EXPECT_TRUE(RunSQL(ProjectPath(name), "INSERT INTO Media (mediaid, clipid, mediaIndex, assetUrl, renderedUrl, signature) "
                                          "VALUES (7, 1, 0, '" + Quoted(url) + "', '', 'sig');"));
    return folder + "/" + file;
  };
  struct Case {
    const char* what;
    std::function<std::string(std::string& deleted)> setUp;  // the file, and the project to delete
    bool kept;
  };
  const Case cases[] = {
      {"the original of a duplicate", [&](std::string& deleted) {
         auto trip = manager->CreateTimeline("Trip", tc30);
         const std::string file = importInto("Trip", "a.mov");
         EXPECT_GE(manager->DuplicateTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Trip"), 0)), 0);
         deleted = "Trip";
         return file;
       }, true},
      {"a new project named like a renamed one", [&](std::string& deleted) {
         manager->CreateTimeline("Trip", tc30);
         const std::string file = importInto("Trip", "b.mov");
         EXPECT_EQ(manager->RenameTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Trip"), 0), "Holiday"), 0);
         manager->CreateTimeline("Trip", tc30);
         deleted = "Trip";
         return file;
       }, true},
      {"the only project that uses them", [&](std::string& deleted) {
         manager->CreateTimeline("Trip", tc30);
         deleted = "Trip";
         return importInto("Trip", "c.mov");
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string deleted;
    const std::string file = c.setUp(deleted);
    ASSERT_EQ(manager->DeleteTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName(deleted), 0)), 0);
    EXPECT_EQ(Exists(file), c.kept);
    EXPECT_EQ(std::find(removed.begin(), removed.end(), PI_Paths_FileURLForPath(file)) != removed.end(), !c.kept)
        << "the library forgets only what is gone";
    EXPECT_EQ(manager->DeleteAllTimelines(), 0);
    removed.clear();
  }
}

TEST_F(TimelineManagerTest, DeleteAllEndsWhenAProjectCannotBeRemoved) {
  for (const char* name : {"A", "B", "C"}) manager->CreateTimeline(name, tc30);
  files->fails = FailingFiles::Fails::Remove;
  files->only = ProjectPath("B");
  EXPECT_EQ(manager->DeleteAllTimelines(), 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
  files->fails = FailingFiles::Fails::Nothing;
  EXPECT_EQ(manager->DeleteAllTimelines(), 0);
}

// The archive engine's pair lists: whole stored URLs only, replaced by URLs of our own folders.
TEST_F(TimelineManagerTest, UpdateMediaReferencesAppliesWholeURLPairs) {
  const std::string name = "Imported ' trip";
  manager->CreateTimeline(name, tc30);
  const std::string path = ProjectPath(name);
  ASSERT_TRUE(RunSQL(path,
                     "INSERT INTO Clips VALUES (1, 1, 'file:///device/a.mov', 0, 600, 0, '', NULL, 'a', 1.0),"
                     "(2, 1, '?{app}Tarnwick-iPhone.app/Content/Titles/T.ixl', 600, 600, 0, '', NULL, 't', 1.0);"
                     "INSERT INTO Media (mediaid, clipid, mediaIndex, assetUrl, renderedUrl, signature) VALUES "
                     "(1, 1, 0, 'file:///device/a.mov', 'file:///r/1.mp4', 'sigA'),"
                     "(2, 1, 1, 'file:///device/a.mov.bak', '', 'sigB'),"
                     "(3, 1, 2, 'file:///device/b.mov', '', 'sigA2'),"
                     "(4, 2, 0, '?{app}Tarnwick-iPhone.app/Content/Titles/T.ixl', '', '');"));
  const auto media = [&](int id) {
    return QueryText(path, "SELECT assetUrl || ' ' || renderedUrl || ' ' || signature FROM Media WHERE mediaid=" +
                               std::to_string(id) + ";");
  };
  EXPECT_FALSE(manager->UpdateMediaReferences("Nowhere", "'file:///device/a.mov','?{doc}x.mov'", ""));

  ASSERT_TRUE(manager->UpdateMediaReferences(name,
                                             "'file:///device/a.mov','?{doc}UserVideos/Imported/a.mov',"
                                             "'file:///device/b.mov','file:///etc/passwd',"
                                             "'device','?{doc}x',"
                                             "'file:///device/single.mov'",
                                             "'sigA','sigZ'"));
  EXPECT_EQ(media(1), "?{doc}UserVideos/Imported/a.mov  sigZ") << "a pair; the rendered movie goes";
  EXPECT_EQ(media(2), "file:///device/a.mov.bak  sigB") << "only whole URLs and signatures";
  EXPECT_EQ(media(3), "file:///device/b.mov  sigA2") << "never to a place outside our folders";
  EXPECT_EQ(QueryText(path, "SELECT assetUrl FROM Clips WHERE clipid=1;"), "?{doc}UserVideos/Imported/a.mov");
  // One bundle serves both idioms here: the other edition's bundle name becomes ours.
  EXPECT_EQ(media(4), "?{app}Tarnwick.app/Content/Titles/T.ixl  ");
  EXPECT_EQ(QueryText(path, "SELECT assetUrl FROM Clips WHERE clipid=2;"), "?{app}Tarnwick.app/Content/Titles/T.ixl");

  // An empty list only clears the rendered URLs and reopens.
  ASSERT_TRUE(RunSQL(path, "UPDATE Media SET renderedUrl='file:///r/9.mp4' WHERE mediaid=1;"));
  ASSERT_TRUE(manager->UpdateMediaReferences(name, "", ""));
  EXPECT_EQ(media(1), "?{doc}UserVideos/Imported/a.mov  sigZ");
}

TEST_F(TimelineManagerTest, IsAssetURLUsedAsksEveryProject) {
  manager->CreateTimeline("A", tc30);
  manager->CreateTimeline("B", tc30);
  const std::string url = PI_Paths_FileURLForPath(PI_Paths_GetDocumentsPath() + "/UserVideos/it's 100%.mov");
  ASSERT_TRUE(RunSQL(ProjectPath("B"), "INSERT INTO Media (mediaid, clipid, mediaIndex, assetUrl) VALUES (1, 1, 0, '" +
                                           Quoted(PI_Paths_FullToTokenURL(url)) + "');"));
  EXPECT_TRUE(manager->IsAssetURLUsed(url));
  EXPECT_FALSE(manager->IsAssetURLUsed(PI_Paths_FileURLForPath(PI_Paths_GetDocumentsPath() + "/UserVideos/it's 1.mov")));
}

// The temporary timeline has no database, yet its duration follows its clips as a project's does.
TEST_F(TimelineManagerTest, TheTemporaryTimelinesDurationFollowsItsClips) {
  const std::shared_ptr<IAsset> movie = LibraryAsset(LibraryModel::atVideo, Documents() + "UserVideos/a.mov", 10.0);
  const std::shared_ptr<IAsset> song = LibraryAsset(LibraryModel::atAudio, Documents() + "UserAudio/s.m4a", 10.0);
  for (const bool temporary : {false, true}) {
    SCOPED_TRACE(temporary ? "temporary" : "project");
    const std::shared_ptr<ITimeline> timeline = temporary ? manager->CreateTemporaryTimeline(tc30)
                                                          : manager->CreateTimeline("Trip", tc30);
    ASSERT_TRUE(timeline);
    const std::shared_ptr<ITrack> primary = timeline->GetTrackOfType(ttPrimaryVideo, 0);
    const std::shared_ptr<ITrack> music = timeline->GetTrackOfType(ttBackgroundAudio, 0);
    std::vector<std::string> durations;
    ASSERT_TRUE(primary->InsertClip(primary->CreateClipWithDuration(movie, Time(600, 600)), nullptr));
    durations.push_back(Text(timeline->GetDuration()));
    ASSERT_TRUE(primary->InsertClip(primary->CreateClipWithDuration(movie, Time(300, 600)), primary->GetClip(0)));
    durations.push_back(Text(timeline->GetDuration()));
    const std::shared_ptr<IClip> sound = music->CreateClipWithDuration(song, Time(600, 600));
    ASSERT_TRUE(music->InsertClipAtTime(sound, Time(1200, 600)));
    durations.push_back(Text(timeline->GetDuration()));
    ASSERT_TRUE(music->RemoveClip(sound));
    ASSERT_TRUE(primary->RemoveClip(primary->GetClip(0)));
    durations.push_back(Text(timeline->GetDuration()));
    EXPECT_EQ(durations, (std::vector<std::string>{"600/600", "900/600", "1800/600", "600/600"}));
  }
}

// A project open for editing is one timeline: a second open hands back the handle that is open,
// whose clips are the ones every caller edits.
TEST_F(TimelineManagerTest, AProjectThatIsOpenIsHandedBackNotOpenedTwice) {
  manager->CreateTimeline("Trip", tc30);
  const auto editing = AsTimeline(manager->OpenTimeline(0, 2));
  ASSERT_TRUE(editing);
  const std::shared_ptr<IAsset> movie = LibraryAsset(LibraryModel::atVideo, Documents() + "UserVideos/a.mov", 10.0);
  const std::shared_ptr<ITrack> primary = editing->GetTrackOfType(ttPrimaryVideo, 0);
  ASSERT_TRUE(primary->InsertClip(primary->CreateClipWithDuration(movie, Time(600, 600)), nullptr));
  EXPECT_EQ(AsTimeline(manager->OpenTimeline(0, 2)), editing);
  EXPECT_EQ(AsTimeline(manager->OpenTimeline(0, 1)), editing) << "a lesser open is served by the whole project";
  EXPECT_EQ(AsTimeline(manager->OpenTimeline(0, 0)), editing);
  EXPECT_EQ(AsTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Trip"), 2))->GetTrack(0)->GetClipCount(), 1);

  // A handle that reads the project row only serves no one who wants the clips; the whole
  // project then becomes the handle that is handed back.
  manager->CreateTimeline("Row", tc30);
  const int32_t row = manager->GetTimelineIndexForName("Row");
  const auto listed = AsTimeline(manager->OpenTimeline(row, 0));
  const auto whole = AsTimeline(manager->OpenTimeline(row, 2));
  EXPECT_NE(whole, listed);
  EXPECT_EQ(whole->GetTrackCount(), 4);
  EXPECT_EQ(AsTimeline(manager->OpenTimeline(row, 0)), whole);

  // Once let go, or emptied by a duplicate, rename or delete, the project opens anew.
  const Timeline* before = editing.get();
  EXPECT_GE(manager->DuplicateTimeline(editing), 0);
  const auto reopened = AsTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Trip"), 2));
  EXPECT_NE(reopened.get(), before);
  EXPECT_EQ(reopened->GetTrack(0)->GetClipCount(), 1);
  ASSERT_EQ(manager->RenameTimeline(reopened, "Journey"), 0);
  const auto renamed = AsTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Journey"), 2));
  EXPECT_NE(renamed, reopened);
  EXPECT_EQ(renamed->GetTrack(0)->GetClipCount(), 1);
  EXPECT_EQ(manager->DeleteTimeline(renamed), 0);
  const auto again = AsTimeline(manager->CreateTimeline("Journey", tc30));
  EXPECT_NE(again, renamed);
  EXPECT_EQ(AsTimeline(manager->OpenTimeline(manager->GetTimelineIndexForName("Journey"), 2)), again);
}

// Two timelines of one project (two connections to its file, as a second process or a copy made
// behind the manager's back has) write side by side: their writes from two threads do not
// interleave and all reach the file.
TEST_F(TimelineManagerTest, TwoTimelinesOfOneProjectWriteSideBySide) {
  manager->CreateTimeline("Trip", tc30);
  const auto first = NewProject("Trip");
  const auto second = NewProject("Trip");
  ASSERT_NE(first, second);
  const auto firstDatabase = TrackOf(*first, 1)->GetArchive().lock();
  const auto secondDatabase = TrackOf(*second, 2)->GetArchive().lock();
  ASSERT_TRUE(firstDatabase && secondDatabase);
  EXPECT_NE(firstDatabase, secondDatabase);
  std::atomic<int> failed{0};
  const auto writer = [&failed](const std::shared_ptr<Timeline>& timeline, const std::shared_ptr<TimelineArchive>& database,
                                int32_t track) {
    for (int i = 1; i <= 200; ++i) {
      auto t = TrackOf(*timeline, track);
      t->SetVolume(i / 256.0, false);
      if (!database->WriteTrackVolume(*t)) ++failed;
    }
  };
  std::thread a(writer, first, firstDatabase, 1);
  std::thread b(writer, second, secondDatabase, 2);
  a.join();
  b.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(QueryText(ProjectPath("Trip"), "SELECT group_concat(volume) FROM Tracks;"), "1.0,0.78125,0.78125,1.0");
  // Neither sees the other's changes in memory; a third open reads both from the file.
  EXPECT_EQ(first->GetTrack(2)->GetVolume(), 1.0);
  EXPECT_EQ(second->GetTrack(1)->GetVolume(), 1.0);
  const auto third = AsTimeline(manager->OpenTimeline(0, 2));
  EXPECT_EQ(third->GetTrack(1)->GetVolume(), 0.78125);
  EXPECT_EQ(third->GetTrack(2)->GetVolume(), 0.78125);
}

}  // namespace
}  // namespace TimelineTest

namespace TimelineTest {
namespace {

// A new project is made under a partial name and moved into "Projects" when whole: a kill before
// any file change of its making lists no project, or the whole one.
TEST_F(TimelineManagerTest, AKillWhileAProjectIsMadeListsOnlyWholeProjects) {
  if (TestSupport::ChildRole() == "maker") {
    FaultFiles::Arm(std::stoll(getenv("TARNWICK_TEST_KILL_AT")));
    TimelineManager(files).CreateTimeline("Made", tc30);
    _exit(0);
  }
  FaultFiles::Arm(0);
  ASSERT_TRUE(manager->CreateTimeline("Counted", tc30));
  const int64_t changes = FaultFiles::Changes();
  ASSERT_GT(changes, 4);
  for (int64_t killAt = 1; killAt <= changes + 1; ++killAt) {
    SCOPED_TRACE("killed before file change " + std::to_string(killAt) + " of " + std::to_string(changes));
    const int status = TestSupport::RunCaseAsChild("maker", {"TARNWICK_TEST_KILL_AT=" + std::to_string(killAt)});
    ASSERT_NE(status, -1);
    EXPECT_EQ(WIFSIGNALED(status), killAt <= changes) << "status " << status;

    TimelineManager listed(files);
    for (int32_t i = 0; i < listed.GetTimelineCount(); ++i) {
      const std::string name = listed.GetTimelineName(i);
      ASSERT_TRUE(name == "Counted" || name == "Made") << name;
      EXPECT_GT(fs::file_size(ProjectPath(name)), 0u) << name;
      EXPECT_EQ(QueryText(ProjectPath(name), "SELECT count(*) FROM Tracks;"), "4") << name;
      const auto opened = AsTimeline(listed.OpenTimeline(i, omEdit));
      EXPECT_EQ(opened->GetOpenError(), "") << name;
      EXPECT_EQ(opened->GetTrackCount(), 4) << name;
    }
    // Besides whole projects (and a journal SQLite plays back) the kill left only partial files.
    PI_Paths_RemovePartialFiles(PI_Paths_GetDocumentsPath() + "/Projects");
    for (const auto& entry : fs::directory_iterator(PI_Paths_GetDocumentsPath() + "/Projects")) {
      std::string name = entry.path().filename().string();
      if (name.ends_with("-journal")) name.resize(name.size() - 8);
      EXPECT_TRUE(listed.HasTimeline(name)) << name;
    }
    if (listed.HasTimeline("Made")) {
      EXPECT_EQ(listed.DeleteTimeline(listed.OpenTimeline(listed.GetTimelineIndexForName("Made"), 0)), 0);
    }
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"Counted"});
}

}  // namespace
}  // namespace TimelineTest
