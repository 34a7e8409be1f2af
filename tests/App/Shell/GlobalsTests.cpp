// The globals object: deliveries after the state is stored, the clamp, the selection, the
// registry and the undo bracket.
#include <gtest/gtest.h>

#include "Components/ObjectModels/MediaLibrary/Asset.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/Timeline.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIAlertView.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Format.h"
#include "Platform/Paths/PI_Paths.h"
#include "ShellFixture.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/FullDisk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ShellTest {
namespace {

using Shell::KivObserverProtocol;
using TimelineModel::Time;

// Writes what it hears, with the state it reads from the globals object at that moment.
class Recorder : public KivObserverProtocol {
 public:
  // The log is kept by reference, so recorders given the same vector write into one sequence and a
  // test can compare the order of deliveries across observers. The vector has to outlive every
  // recorder.
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  // Reads the globals object during the call, not before or after it, so a line such as "a update
  // 1 at 600" proves which update type and time an observer can see while it is being told.
  void observeUpdateTimeline(const void*) override {
    auto& g = Shell::KivGlobals::sharedGlobals();
    log_.push_back(name_ + " update " + std::to_string(g.updateType()) + " at " + std::to_string(g.currentTime().value));
  }
  void observeCurrentTime(const void*) override {
    log_.push_back(name_ + " time " + std::to_string(Shell::KivGlobals::sharedGlobals().currentTime().value));
  }
  void observeSelectedClip(const void*) override {
    log_.push_back(name_ + " selection " + std::to_string(Shell::KivGlobals::sharedGlobals().selectedClipIndex()));
  }
  void observeSeekComplete(const void* sender) override {
    log_.push_back(name_ + " seek " + std::to_string(Shell::KivGlobals::sharedGlobals().seekCompleteTime().value));
  }
  std::function<void()> onUpdate;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Posts to the globals object only queue their deliveries, so the cases share one pattern: post,
// check what is already stored, call run(), then check what was heard.
class Globals : public ShellFixture {
 protected:
  // Drains the main run loop on the calling thread. Until this is called, an observer has heard
  // nothing of a post.
  void run() { Dispatch::RunLoop::Main().RunUntilIdle(); }

  // Two photo clips of `seconds` each on the temporary timeline's primary track.
  std::vector<Shell::ClipPtr> twoClips(double seconds) {
    auto track = globals().timeline()->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
    std::vector<Shell::ClipPtr> clips;
    for (int i = 0; i < 2; ++i) {
      auto asset = std::make_shared<LibraryModel::Asset>();
      asset->SetAssetType(LibraryModel::atPhoto);
      asset->SetURL("file:///photo" + std::to_string(i) + ".jpg");
      asset->SetDuration(seconds);
      auto clip = track->CreateClipWithDuration(asset, Time::FromSeconds(TimelineModel::tc30, seconds));
      // EXPECT does not stop the helper: a refused insert marks the test as failed, yet the clip
      // is still added to the result, so callers can index both entries.
      EXPECT_TRUE(track->InsertClip(clip, nullptr));
      clips.push_back(clip);
    }
    return clips;
  }
};

TEST_F(Globals, ATimelinePostDeliversTheUpdateThenResetsTheCacheThenTellsTheTimeAndStoresTheTimeAtOnce) {
  twoClips(2.0);
  // 2400 ticks at 600 per second is 4 seconds, the length of the two clips. The 600 posted below
  // lies inside that range, so the clamp leaves it alone.
  globals().timeline()->SetDuration(Time(2400, 600));
  auto first = std::make_shared<Recorder>("a", log);
  auto second = std::make_shared<Recorder>("b", log);
  globals().addObserver(first, Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime);
  globals().addObserver(second, Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime);
  run();
  // Whatever registration or set-up had queued is delivered and dropped first, so the log compared
  // below holds only the lines of the one post.
  log.clear();
  globals().postUpdateTimeline(this, Shell::KivUpdateTypeInsert, nullptr, nullptr, Time(600, 600));
  EXPECT_EQ(globals().currentTime(), Time(600, 600)) << "stored before any delivery";
  EXPECT_TRUE(log.empty()) << "deliveries wait for the main queue";
  EXPECT_EQ(globals().updateType(), 0);
  run();
  // Delivery goes kind by kind, not observer by observer: both updates come before either time.
  // The update lines already show 600, because the time was stored when the post was made, and
  // type 1, which can be read only while the updates are delivered.
  EXPECT_EQ(log, (std::vector<std::string>{"a update 1 at 600", "b update 1 at 600", "a time 600", "b time 600"}));
  EXPECT_EQ(globals().updateType(), Shell::KivUpdateTypeNone);
  EXPECT_TRUE(globals().videoClipAtCurrentTime()) << "the time delivery looked the clip up again";
}

TEST_F(Globals, PostingWithoutATimelineDeliversNothingAndLeavesTheTime) {
  auto recorder = std::make_shared<Recorder>("a", log);
  globals().addObserver(recorder, Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime);
  // With no timeline the post is dropped as a whole: neither the update nor the time reaches the
  // observer, and the 600 passed in is not stored.
  globals().setTimeline(nullptr);
  globals().postUpdateTimeline(this, Shell::KivUpdateTypeInsert, nullptr, nullptr, Time(600, 600));
  run();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(globals().currentTime(), Time(0, 600));
}

// The highest time allowed is the duration less one frame, and never below zero. For 2400 ticks
// that is 2400 - 20 = 2380, so 2400 and 9999 both become 2380. A time within range is kept as it
// is, not rounded to a frame: 2379 stays 2379. For a duration of 10, 10 - 20 is negative and the
// lower limit of 0 wins.
TEST_F(Globals, TheClampTable) {
  struct Case {
    int64_t durationTicks, in, out;
  };
  // 30 fps at 600: one frame is 20 ticks.
  for (const Case& c : {Case{2400, 600, 600}, Case{2400, -5, 0}, Case{2400, 2400, 2380}, Case{2400, 9999, 2380},
                        Case{2400, 2379, 2379}, Case{0, 600, 0}, Case{0, 0, 0}, Case{10, 10, 0}}) {
    // The duration is set before the time because the clamp measures against the timeline's
    // duration at the moment of the call.
    globals().timeline()->SetDuration(Time(c.durationTicks, 600));
    globals().setCurrentTime(Time(c.in, 600), this);
    EXPECT_EQ(globals().currentTime(), Time(c.out, 600)) << c.durationTicks << " " << c.in;
  }
  // Setting the time queues deliveries as well. They are drained here so that none is left on the
  // main queue for a later test.
  run();
}

TEST_F(Globals, ASelectionIsReadableOnlyAfterTheMainQueueRanAndTheSameClipDeliversNothing) {
  auto clips = twoClips(2.0);
  auto recorder = std::make_shared<Recorder>("a", log);
  globals().addObserver(recorder, Shell::KivObserveSelectedClip);
  // The last argument comes back through shouldMoveStory() once the queue has run.
  globals().setSelectedClip(clips[1], this, true);
  EXPECT_FALSE(globals().selectedClip()) << "still the previous selection in this turn";
  run();
  EXPECT_EQ(globals().selectedClip(), clips[1]);
  EXPECT_EQ(globals().selectedClipIndex(), 1);
  EXPECT_TRUE(globals().shouldMoveStory());
  EXPECT_EQ(log, std::vector<std::string>{"a selection 1"});

  // Nothing is delivered for a clip that is already selected, even though the last argument now
  // differs from the first call.
  globals().setSelectedClip(clips[1], this, false);
  run();
  EXPECT_EQ(log.size(), 1u) << "the clip already selected on its track";

  // Null clears the selection and is delivered like any other change, with index -1. The clip that
  // was selected before stays available through lastSelectedClip().
  globals().setSelectedClip(nullptr, this, false);
  run();
  EXPECT_FALSE(globals().selectedClip());
  EXPECT_EQ(globals().selectedClipIndex(), -1);
  EXPECT_EQ(globals().lastSelectedClip(), clips[1]);
  EXPECT_EQ(log.back(), "a selection -1");
}

TEST_F(Globals, TheRegistryIsWeakReRegisteringMovesToTheEndAndCountsFlag32) {
  auto a = std::make_shared<Recorder>("a", log);
  auto b = std::make_shared<Recorder>("b", log);
  globals().addObserver(a, Shell::KivObserveSeekComplete | Shell::KivObserveCurrentTime);
  globals().addObserver(b, Shell::KivObserveSeekComplete);
  EXPECT_EQ(globals().seekCompleteObserverCount(), 2);
  // Registering again replaces the old flags instead of adding to them: a loses its seek flag, so
  // the count falls from 2 to 1, and its record moves behind that of b.
  globals().addObserver(a, Shell::KivObserveCurrentTime);
  EXPECT_EQ(globals().seekCompleteObserverCount(), 1);
  auto list = globals().registrations();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, b);
  EXPECT_EQ(list[1].first, a);
  EXPECT_EQ(list[1].second, Shell::KivObserveCurrentTime);
  // The returned list holds strong references. Unless it is emptied, b would survive the reset
  // below and still receive the delivery.
  list.clear();

  // The post is accepted because b is registered for seeks and alive at this point. By the time
  // the queue runs b is gone and a no longer listens for seeks, so the log stays empty while the
  // time is stored all the same.
  globals().postSeekComplete(Time(123, 600));
  b.reset();  // gone before the delivery: skipped, its record stays
  run();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(globals().seekCompleteTime(), Time(123, 600));
  EXPECT_EQ(globals().observerCount(), 2u);
  // The record of b now points to nothing, yet a null argument must not be taken as a match for
  // it. Both records remain, and removing a afterwards leaves just the expired one.
  globals().removeObserver(nullptr);
  EXPECT_EQ(globals().observerCount(), 2u) << "a vanished observer matches nothing";
  globals().removeObserver(a.get());
  EXPECT_EQ(globals().observerCount(), 1u);
}

TEST_F(Globals, SeekCompleteWithoutAFlag32ObserverIsIgnored) {
  auto a = std::make_shared<Recorder>("a", log);
  globals().addObserver(a, Shell::KivObserveCurrentTime);
  // With no observer holding the seek flag the post leaves no trace: even the stored seek time
  // keeps its initial zero. The same post works once a has registered again with the flag.
  globals().postSeekComplete(Time(300, 600));
  run();
  EXPECT_EQ(globals().seekCompleteTime(), Time(0, 600));
  globals().addObserver(a, Shell::KivObserveSeekComplete);
  globals().postSeekComplete(Time(300, 600));
  run();
  EXPECT_EQ(log, std::vector<std::string>{"a seek 300"});
}

// An observer that registers another during a delivery: the new one waits for the next post.
class Registering : public KivObserverProtocol {
 public:
  // Keeps the late observer alive, since the registry holds its observers weakly.
  std::shared_ptr<KivObserverProtocol> late;
  void observeCurrentTime(const void*) override {
    // Runs on each delivery, so the second one registers the late observer again while the
    // registry is being walked. Thanks to the snapshot it still hears that delivery exactly once.
    if (late) Shell::KivGlobals::sharedGlobals().addObserver(late, Shell::KivObserveCurrentTime);
  }
};

TEST_F(Globals, DeliveriesWalkASnapshotOfTheRegistry) {
  auto registering = std::make_shared<Registering>();
  registering->late = std::make_shared<Recorder>("late", log);
  globals().addObserver(registering, Shell::KivObserveCurrentTime);
  globals().setCurrentTime(Time(0, 600), this);
  run();
  EXPECT_TRUE(log.empty());
  // The same time is set a second time on purpose: setting the time delivers even when the value
  // has not changed. This delivery's snapshot includes the late observer, which was added during
  // the first.
  globals().setCurrentTime(Time(0, 600), this);
  run();
  EXPECT_EQ(log, std::vector<std::string>{"late time 0"});
}

TEST_F(Globals, PrecisionTrimmerStateIsReadableOnlyWhileTheTrimmerKeepsIt) {
  auto state = std::make_shared<Shell::PrecisionTrimmerState>(Shell::PrecisionTrimmerState{{"canRollTrim", "YES"}});
  globals().postPrecisionTrimmerStateChange(this, state);
  EXPECT_FALSE(globals().precisionTrimmerState());
  run();
  ASSERT_TRUE(globals().precisionTrimmerState());
  EXPECT_EQ(globals().precisionTrimmerState()->at("canRollTrim"), "YES");
  // The test held the last strong reference. The globals object keeps a weak one, so the getter
  // returns null from here on.
  state.reset();
  EXPECT_FALSE(globals().precisionTrimmerState());
}

TEST_F(Globals, TheUndoBracketOnARealProject) {
  auto project = TimelineModel::GetTimelineManager()->CreateTimeline("Bracket", TimelineModel::tc30);
  ASSERT_TRUE(project);
  globals().setTimeline(project);
  // Sets the starting value outside the bracket, so that undoing the bracketed change has 0.5 to
  // return to.
  project->SetVolume(0.5, true);
  globals().setCurrentTime(Time(0, 600), this);
  globals().beginTransaction();
  project->SetVolume(1.0, true);
  globals().commitTransaction();
  ASSERT_TRUE(project->CanUndo());
  Time time;
  Shell::ClipPtr clip;
  // Undo gives back the volume and fills in the time that belongs to the step, which is the 0 set
  // before the bracket was opened.
  ASSERT_TRUE(project->Undo(time, clip));
  EXPECT_EQ(project->GetVolume(), 0.5);
  EXPECT_EQ(time, Time(0, 600));

  globals().beginTransaction();
  project->SetVolume(0.2, true);
  globals().abortTransaction();
  // The step committed earlier was used up by the undo, and an aborted bracket adds none, so the
  // count is 0.
  EXPECT_EQ(project->GetUndoCount(), 0);
  run();
}

// A project whose database refuses the change: the commit is taken back, with the reason given.
class UnsavedTimeline : public TimelineModel::Timeline {
 public:
  UnsavedTimeline() : Timeline("", "", TimelineModel::tc30, 2) {}
  // The base class does its commit, but its result is dropped: the answer depends on the preset
  // reason alone. An empty reason returns true, and any other returns false.
  bool CommitTransaction(Time currentTime, const std::shared_ptr<TimelineModel::IClip>& clip) override {
    Timeline::CommitTransaction(currentTime, clip);
    return !why;
  }
  TimelineModel::ProjectWriteError GetLastWriteError() const override { return why; }
  TimelineModel::ProjectWriteError why;
};

TEST_F(Globals, AChangeTheProjectCouldNotStoreTellsTheUserWhy) {
  struct Case {
    const char* what;
    TimelineModel::ProjectWriteError why;
    std::string message;  // empty: no alert
  };
  // One row for each way a commit can end. The database's own text is shown to the user only in
  // the last row; a full disk and a project in use have fixed sentences of their own.
  const Case cases[] = {
      {"stored", {}, ""},
      {"no space left", {TimelineModel::ProjectWriteFailure::DiskFull, "database or disk is full"},
       Foundation::LocalizedString("EDIT_NOT_SAVED_FULL")},
      {"in use", {TimelineModel::ProjectWriteFailure::InUse, "database is locked"},
       Foundation::LocalizedString("EDIT_NOT_SAVED_IN_USE")},
      {"another reason", {TimelineModel::ProjectWriteFailure::Other, "disk I/O error"},
       "The project could not be written (disk I/O error), so the change was undone."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each row, so no undo step or error carries over from the row before.
    auto project = std::make_shared<UnsavedTimeline>();
    project->why = c.why;
    globals().setTimeline(project);
    globals().beginTransaction();
    globals().commitTransaction();
    auto alert = globals().currentAlert();
    if (c.message.empty()) {
      EXPECT_FALSE(alert);
      continue;
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), Foundation::LocalizedString("EDIT_NOT_SAVED"));
    EXPECT_EQ(alert->message(), c.message);
    // The alert has to be dismissed before the next row, or currentAlert() could still return this
    // one.
    alert->dismissWithClickedButtonIndex(0, false);
    run();
  }
  globals().setTimeline(nullptr);
  run();
}

// An edit of a project that cannot be written is undone, and the alert says what cannot be written,
// naming it, in the user's words: a Documents folder that cannot be written, or a project file
// that may not be. The case's parent makes the project; the child meets it unwritable.
class UnwritableProject : public Globals {
 protected:
  void SetUp() override {
    // The role is empty in the parent process alone. A child runs the same set-up but must not
    // create the project: it has to find the one its parent left on disk.
    if (TestSupport::ChildRole().empty()) {
      // The list of this case's own projects folder.
      TimelineModel::GetTimelineManager()->Refresh();
      auto made = TimelineModel::GetTimelineManager()->CreateTimeline("Alps", TimelineModel::tc30);
      ASSERT_TRUE(made);
      // The tests look the project up by this name and build its file path from it, so a name
      // changed on creation would send them to the wrong file.
      ASSERT_EQ(made->GetName(), "Alps");
      // The value that the child expects to find again once its change to 1.0 has been undone.
      made->SetVolume(0.5, true);
    }
  }
  // The child's check: the edit is undone, and the alert's text is `message`. 0 when all held.
  int anEditIsUndoneAndTold(const std::string& message) {
    const auto manager = TimelineModel::GetTimelineManager();
    // The child reads the list of projects from disk again, because the project was made by
    // another process.
    manager->Refresh();
    auto project = manager->OpenTimeline(manager->GetTimelineIndexForName("Alps"), TimelineModel::omEdit);
    EXPECT_TRUE(project);
    // Stops here because everything below uses the project. The caller passes the 1 on as a failed
    // check.
    if (!project) return 1;
    globals().setTimeline(project);
    globals().beginTransaction();
    project->SetVolume(1.0, true);
    globals().commitTransaction();
    EXPECT_EQ(project->GetVolume(), 0.5) << "the change was undone";
    EXPECT_EQ(project->GetLastWriteError().failure, TimelineModel::ProjectWriteFailure::ReadOnly)
        << project->GetLastWriteError().detail;
    auto alert = globals().currentAlert();
    EXPECT_TRUE(alert);
    if (alert) {
      EXPECT_EQ(alert->title(), Foundation::LocalizedString("EDIT_NOT_SAVED"));
      EXPECT_EQ(alert->message(), message);
      EXPECT_EQ(alert->message().find("readonly"), std::string::npos) << "not the database's words";
      alert->dismissWithClickedButtonIndex(0, false);
    }
    globals().setTimeline(nullptr);
    run();
    // HasFailure() covers the whole test so far, so an expectation that failed in the caller
    // before this method was entered also gives 1.
    return ::testing::Test::HasFailure() ? 1 : 0;
  }
  static std::string ToldAs(const std::string& cause) {
    return Foundation::FormatLocalised(Foundation::LocalizedString("EDIT_NOT_SAVED_READ_ONLY_CAUSE"), cause);
  }
};

TEST_F(UnwritableProject, OnAReadOnlyDocumentsAnEditNamesTheProjectsFolder) {
  const std::string projects = PI_Paths_GetProjectsPath();
  const int result = TestSupport::RunOnReadOnlyFolder(PI_Paths_GetDocumentsPath(), [&] {
    // EROFS is the system's error for a read-only file system. The cause is built with the
    // projects folder, since that is the path the alert has to name.
    const std::string message = ToldAs(PI_Paths_WriteFailureCause(EROFS, projects));
    // The expected text comes from the same functions as the alert's, so comparing the two would
    // not notice a missing path. This looks for the path in the text directly.
    EXPECT_NE(message.find(projects + " cannot be written"), std::string::npos) << message;
    return anEditIsUndoneAndTold(message);
  });
  // Tested before the result is compared with 0, so a machine that cannot mount a file system
  // skips the case instead of failing it.
  if (result == TestSupport::kNoFullDisk) GTEST_SKIP() << "no file system can be mounted here";
  EXPECT_EQ(result, 0) << "the child's check failed";
}

TEST_F(UnwritableProject, AProjectFileThatMayNotBeWrittenIsNamed) {
  const std::string file = PI_Paths_GetProjectsPath() + "/Alps";
  // Parent and child both run this test body. The role picks the branch: the child does the checks
  // and exits inside it, while the parent goes on to start the child.
  if (TestSupport::ChildRole() == "read-only-file") {
    // Root writes any file: the child is another user, and the file is its own but read-only.
    if (!TestSupport::BecomeUnprivilegedUser()) _exit(2);
    // Codes 2 and 3 mark a preparation step that failed, which keeps them apart from 1, a failed
    // check. The mode 0444 removes write permission from the owner too.
    if (chmod(file.c_str(), 0444) != 0) _exit(3);
    const std::string message = ToldAs(Foundation::FormatLocalised(
        Foundation::LocalizedString("WRITE_CAUSE_FILE_READ_ONLY"), file));
    EXPECT_NE(message.find(file + " cannot be written"), std::string::npos) << message;
    // Ends the child at once with the result as its exit code. It must not fall through, or it
    // would go on to start a child of its own.
    _exit(anEditIsUndoneAndTold(message));
  }
  const int status = TestSupport::RunCaseAsChild("read-only-file");
  EXPECT_EQ(TestSupport::ExitCodeOf(status), 0) << "the child's checks failed (status " << status << ")";
  // The child's mode change stays on disk after it exits, so the parent makes the file writable
  // for its owner again.
  chmod(file.c_str(), 0644);
}

// The globals object holds the process's render-model manager, initialised, and hands out its
// parts; a double put in its place answers instead.
TEST(GlobalsRenderModel, TheGlobalsHandOutTheManagersParts) {
  // This is a plain TEST without the fixture, so it resets the shell itself, here and again at the
  // end.
  ResetShell();
  UI::TestHarness harness;
  auto& globals = Shell::KivGlobals::sharedGlobals();
  const std::shared_ptr<RenderModel::IManager> manager = RenderModel::GetManager();
  ASSERT_EQ(globals.renderModel(), manager.get());
  EXPECT_TRUE(manager->IsInitialized());
  // Each part is checked for null before it is compared, because two null pointers would count as
  // equal and hide a part that was never created.
  EXPECT_NE(globals.getRMInstance(), nullptr);
  EXPECT_EQ(globals.getRMInstance(), manager->GetREZInstance());
  EXPECT_NE(globals.getRMPlayer(), nullptr);
  EXPECT_EQ(globals.getRMPlayer(), manager->GetPlayer());
  EXPECT_NE(globals.getRMRender(), nullptr);
  EXPECT_EQ(globals.getRMRender(), manager->GetRender());
  EXPECT_NE(globals.getRMSourceProvider(), nullptr);
  EXPECT_EQ(globals.getRMSourceProvider(), manager->GetSourceProvider());
  EXPECT_FALSE(globals.getRMPlayer()->IsInitialized()) << "the render engine comes with the first preview";

  auto fake = std::make_shared<AppTest::FakeRenderModel>();
  globals.setRenderModelForTesting(fake);
  EXPECT_EQ(globals.getRMPlayer(), fake->player);
  // These parts were not null a moment ago. Their being null now shows that the getters ask the
  // manager currently in place and do not return pointers remembered from the earlier calls.
  EXPECT_EQ(globals.getRMInstance(), nullptr);
  EXPECT_EQ(globals.getRMRender(), nullptr);
  EXPECT_EQ(globals.getRMSourceProvider(), nullptr);
  ResetShell();
}

}  // namespace
}  // namespace ShellTest
