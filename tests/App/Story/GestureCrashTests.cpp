// Crash safety of the story area's gestures, made as the screen makes them: a pan of a trim handle,
// a long press that drags a timeline tile into another clip, and one that moves a storyboard tile.
// A fresh process of this program makes the gesture and is killed (SIGKILL) after one of its phases,
// or before a chosen change of the project's file; the file then holds the clips as before the
// gesture or as the whole gesture left them, and the next opening finds nothing to mend.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/OpenMode.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Platform/Paths/PI_Paths.h"
#include "tests/App/Story/StoryAreaFixture.h"
#include "tests/Support/ChildCase.h"
#include "tests/Support/DatabaseDump.h"
#include "tests/Support/FaultFiles.h"

namespace StoryTest {
namespace {

using State = UI::UIGestureRecognizerState;
using TestSupport::DumpDatabase;
using TestSupport::FaultFiles;
using PressFinger = Finger<UI::UILongPressGestureRecognizer>;

std::string ChildText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}
int64_t ChildNumber(const char* name) { return std::stoll("0" + ChildText(name)); }

// A gesture's child has every connection go through the file layer from its start: its syncs reach
// no disk (a kill loses nothing the system holds), so that the many children cost little.
const bool childFilesCounted = TestSupport::ChildRole() == "gesture" && FaultFiles::Installed();

class GestureCrashTest : public StoryArea {
 protected:
  // One phase of a gesture: what the screen's recogniser hands its handler.
  using Phase = std::function<void()>;
  struct Gesture {
    const char* name;
    std::function<std::vector<Phase>()> phases;  // made on the project it runs on
    std::string layout;                          // of the primary track once the gesture is over
  };

  GestureCrashTest() {
    // The story area hands the editor every phase of a drag; the editor hands it back to the story
    // area, as the editor of the app does.
    editor->dragsTo = [this](const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
      if (story) story->dragClip(clip, gesture);
    };
  }

  // A new project "name" of | A | B | C | D | (photos, 600 ticks each) in a story area where one
  // point is five ticks, time 0 at the left edge: the clips lie clear of the scroll zones at the ends.
  void arrange(const std::string& name) {
    if (story) story->view()->removeFromSuperview();
    makeProject(name);
    for (const char* clip : {"A", "B", "C", "D"}) {
      AssetPtr& source = sources_[clip];
      if (!source)
        source = addAsset(writeFile(std::string(clip) + ".png", PictureBytes(16, 12, Graphics::Color{0.3, 0.6, 0.9, 1})),
                          LibraryModel::atPhoto, clip);
      place(source, TimelineModel::ttPrimaryVideo, 0, 600);
    }
    build(false, false, 1030, 300);
    post(nullptr, Shell::KivUpdateTypeInsert);
    line().scrollView()->setZoomScale(2, false);
    line().scrollView()->setContentOffset(UI::Point(0, 0), false);
    line().doLayoutAnchored(false, 0, true);
    runUntilIdle();
  }
  std::string path() const { return timeline->GetPath(); }
  std::string layout() const {
    std::string text;
    for (int32_t i = 0; i < primary()->GetClipCount(); ++i) {
      const ClipPtr clip = primary()->GetClip(i);
      const auto media = clip->GetMedia(0);
      text += (i ? " " : "") + clip->GetAssetTitle() + "@" + std::to_string(clip->GetStartTime().value) + "+" +
              std::to_string(clip->GetDuration().value) + "[" + std::to_string(media->GetStartTime().value) + "+" +
              std::to_string(media->GetDuration().value) + "]";
    }
    return text;
  }

  // --- Places in the editor's view.
  UI::Point onTimeline(int64_t value) const {
    return line().scrollView()->convertPointToView(
        UI::Point(line().timeValueToPixels(value), line().getTrackRect(0).MidY()), editor->view().get());
  }
  UI::Point onStoryboard(int index, double across) const {
    const UI::Rect r = board().clipRects().at(size_t(index));
    return board().scrollView()->convertPointToView(UI::Point(r.origin.x + r.size.width * across, r.MidY()),
                                                    editor->view().get());
  }

  // A pan of a trim handle of the clip at `index` (selected first, as a tap selects it): the
  // finger's places over the track as the times under them when it went down.
  Gesture trim(const char* name, int index, bool head, std::vector<int64_t> places, std::string after) {
    return {name,
            [this, index, head, places] {
              globals().setSelectedClip(primary()->GetClip(index), nullptr, false);
              runUntilIdle();
              auto finger = std::make_shared<PanFinger>(UI::Point(), editor->view().get());
              std::vector<Phase> phases;
              for (size_t i = 0; i < places.size(); ++i) {
                const State state = i == 0 ? State::Began : i + 1 == places.size() ? State::Ended : State::Changed;
                const UI::Point at = onTimeline(places[i]);
                phases.push_back([this, finger, state, at, head] {
                  finger->set(state, at);
                  head ? line().trimHead(*finger) : line().trimTail(*finger);
                  runUntilIdle();
                });
              }
              return phases;
            },
            std::move(after)};
  }

  // A long press on a tile of the timeline (on the storyboard when `storyboard`), moved through the
  // places and let go at the last: each the place in the editor's view of what lies under the finger
  // at that moment (the rows scroll as the drag goes on).
  using Place = std::function<UI::Point()>;
  Gesture press(const char* name, bool storyboard, std::vector<Place> places, std::string after) {
    return {name,
            [this, storyboard, places] {
              auto finger = std::make_shared<PressFinger>(UI::Point(), editor->view().get());
              std::vector<Phase> phases;
              for (size_t i = 0; i < places.size(); ++i) {
                const State state = i == 0 ? State::Began : i + 1 == places.size() ? State::Ended : State::Changed;
                const Place place = places[i];
                phases.push_back([this, finger, state, place, storyboard] {
                  finger->set(state, place());
                  storyboard ? board().handleLongPress(*finger) : line().handleLongPress(*finger);
                  runUntilIdle();
                });
              }
              return phases;
            },
            std::move(after)};
  }
  Place overTimeline(int64_t value) {
    return [this, value] { return onTimeline(value); };
  }
  Place overStoryboard(int index, double across) {
    return [this, index, across] { return onStoryboard(index, across); };
  }

  std::vector<Gesture> gestures() {
    return {
        trim("a tail trim that grows, then shrinks", 1, false, {1200, 1350, 1150, 1150},
             "A@0+600[0+600] B@600+540[0+540] C@1140+600[0+600] D@1740+600[0+600]"),
        trim("a head trim", 2, true, {1200, 1400, 1350, 1350},
             "A@0+600[0+600] B@600+600[0+600] C@1200+440[160+440] D@1640+600[0+600]"),
        // Picked up at its middle, 300 ticks from its start: let go with its start over B's middle.
        press("a timeline tile dragged into the middle of another clip", false,
              {overTimeline(2100), overTimeline(1700), overTimeline(1200), overTimeline(1200)},
              "A@0+600[0+600] B@600+300[0+300] D@900+600[0+600] B@1500+300[300+300] C@1800+600[0+600]"),
        // Lifted, the row closes up: let go over the last third of C, which opens a gap after it.
        press("a storyboard tile moved behind the third", true,
              {overStoryboard(0, 0.5), overStoryboard(1, 0.85), overStoryboard(1, 0.85)},
              "B@0+600[0+600] C@600+600[0+600] A@1200+600[0+600] D@1800+600[0+600]"),
    };
  }

  // The phases of the gesture on the project of `arrange`; killed after phase `killAfter` (1 the
  // first, 0 never).
  static void Run(const std::vector<Phase>& phases, int64_t killAfter) {
    for (size_t i = 0; i < phases.size(); ++i) {
      phases[i]();
      if (int64_t(i) + 1 == killAfter) kill(getpid(), SIGKILL);
    }
  }

 private:
  std::map<std::string, AssetPtr> sources_;
};

// Killed after any phase of a gesture, or before any change of the file it makes, the project holds
// its clips as they were before the gesture or as the whole gesture left them (before, while the
// finger is still down), and the checks of the next opening find nothing to mend.
TEST_F(GestureCrashTest, AKillDuringATrimADragOrAReorderLeavesTheClipsWhole) {
  // The connections opened from here on go through the counting file layer.
  FaultFiles::Install();
  if (TestSupport::ChildRole() == "gesture") {
    arrange(ChildText("TARNWICK_TEST_PROJECT"));
    const std::vector<Phase> phases = gestures().at(size_t(ChildNumber("TARNWICK_TEST_GESTURE"))).phases();
    FaultFiles::Arm(ChildNumber("TARNWICK_TEST_KILL_AT"), path());
    Run(phases, ChildNumber("TARNWICK_TEST_KILL_AFTER"));
    _exit(0);
  }
  const std::vector<Gesture> all = gestures();
  int runs = 0;
  for (size_t g = 0; g < all.size(); ++g) {
    const Gesture& gesture = all[g];
    SCOPED_TRACE(gesture.name);
    // Once through without a kill: the rows before and after, and the file changes it makes.
    arrange("Reference " + std::to_string(g));
    const std::string before = DumpDatabase(path());
    const int undos = timeline->GetUndoCount();
    const std::vector<Phase> phases = gesture.phases();
    FaultFiles::Arm(0, path());
    Run(phases, 0);
    const int64_t changes = FaultFiles::Changes();
    const std::string after = DumpDatabase(path());
    EXPECT_EQ(layout(), gesture.layout);
    EXPECT_EQ(timeline->GetUndoCount(), undos + 1) << "one undo step";
    TimelineModel::Time time;
    ClipPtr clip;
    ASSERT_TRUE(timeline->Undo(time, clip));
    EXPECT_EQ(DumpDatabase(path()), before) << "the undo takes the whole gesture back";
    ASSERT_TRUE(timeline->Redo(time, clip));
    EXPECT_EQ(DumpDatabase(path()), after);
    ASSERT_NE(before, after);
    ASSERT_GT(changes, 0);

    struct Kill {
      int64_t afterPhase;
      int64_t beforeChange;
    };
    std::vector<Kill> kills;
    for (size_t phase = 1; phase <= phases.size(); ++phase) kills.push_back({int64_t(phase), 0});
    for (int64_t change = 1; change <= changes; ++change) kills.push_back({0, change});
    for (const Kill& killed : kills) {
      const std::string name = "Killed " + std::to_string(++runs);
      SCOPED_TRACE(killed.afterPhase ? "killed after phase " + std::to_string(killed.afterPhase)
                                     : "killed before file change " + std::to_string(killed.beforeChange));
      const int status = TestSupport::RunCaseAsChild(
          "gesture", {"TARNWICK_TEST_PROJECT=" + name, "TARNWICK_TEST_GESTURE=" + std::to_string(g),
                      "TARNWICK_TEST_KILL_AFTER=" + std::to_string(killed.afterPhase),
                      "TARNWICK_TEST_KILL_AT=" + std::to_string(killed.beforeChange)});
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      const std::string file = PI_Paths_GetProjectsPath() + "/" + name;
      // Read as SQLite opens it: a unit the kill cut short is rolled back first.
      const std::string rows = DumpDatabase(file);
      EXPECT_EQ(TestSupport::QueryText(file, "PRAGMA integrity_check;"), "ok");
      EXPECT_TRUE(rows == before || rows == after) << rows;
      if (killed.afterPhase > 0 && killed.afterPhase < int64_t(phases.size())) {
        EXPECT_EQ(rows, before) << "the finger was still down";
      }
      // Opened for editing, with the checks and repairs of every opening.
      const auto manager = TimelineModel::GetTimelineManager();
      manager->Refresh();
      const auto reopened = manager->OpenTimeline(manager->GetTimelineIndexForName(name), TimelineModel::omEdit);
      EXPECT_TRUE(reopened);
      EXPECT_EQ(DumpDatabase(file), rows) << "the opening mended something";
    }
  }
}

}  // namespace
}  // namespace StoryTest
