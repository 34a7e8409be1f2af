// Seeded random sequences of edits, undos and redos; the invariants must hold after every step.
#include <gtest/gtest.h>

#include "RandomEdits.h"

namespace TimelineTest {
namespace {

class TrackFuzzTest : public RandomEditTest {};

TEST_F(TrackFuzzTest, RandomEditsKeepTheInvariants) {
  for (const uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u}) {
    Seed(seed);
    NewProject();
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
