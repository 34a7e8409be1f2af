// Seeded random sequences of edits, undos and redos; the invariants must hold after every step.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RandomEdits.h"

namespace TimelineTest {
namespace {

// TARNWICK_FUZZ_CLIPS=10000 runs the edits on long projects: the primary track starts with that
// many clips (appended in one unit), the music track with a tenth of them.
int32_t StartingClips() {
  const char* text = std::getenv("TARNWICK_FUZZ_CLIPS");
  return text ? std::max(0, std::atoi(text)) : 0;
}

class TrackFuzzTest : public RandomEditTest {
 protected:
  void Fill(int32_t clips) {
    if (clips == 0) return;
    project->BeginTransaction("fill", Time(), nullptr);
    for (int32_t i = 0; i < clips; ++i) Primary().InsertClip(NewClip(Primary()), nullptr);
    for (int32_t i = 0; i < clips / 10; ++i) Music().InsertClipAtTime(NewClip(Music()), Music().GetDuration());
    ASSERT_TRUE(project->CommitTransaction(Time(), nullptr));
    ASSERT_EQ(Primary().GetClipCount(), clips);
  }
};

TEST_F(TrackFuzzTest, RandomEditsKeepTheInvariants) {
  const int32_t clips = StartingClips();
  for (const uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u}) {
    Seed(seed);
    NewProject();
    Fill(clips);
    ASSERT_EQ(Invariants(*project) + RowProblems(*project), "") << "seed " << seed << " after the fill";
    std::string history;
    for (int step = 0; step < 200; ++step) {
      const std::string before = Layout(Primary()) + " | " + Layout(Music());
      const std::string name = Step();
      history += name + "; ";
      const std::string problems = Invariants(*project) + RowProblems(*project);
      ASSERT_EQ(problems, "") << "seed " << seed << " step " << step << " (" << name << ")\nbefore: " << before
                              << "\nafter:  " << Layout(Primary()) << " | " << Layout(Music()) << "\n"
                              << history;
    }
  }
}

}  // namespace
}  // namespace TimelineTest
