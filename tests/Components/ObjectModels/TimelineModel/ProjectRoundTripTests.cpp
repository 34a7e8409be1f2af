// A project edited by a random script, closed and opened again in each open mode.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <sstream>

#include "RandomEdits.h"

namespace TimelineTest {
namespace {

class ProjectRoundTripTest : public RandomEditTest {
 protected:
  // The lines of each clip of a ModelText (the clip's line and its media lines), by clip id.
  static std::map<int, std::string> ClipBlocks(const std::string& model) {
    std::map<int, std::string> blocks;
    std::istringstream lines(model);
    std::string line;
    int id = -1;
    while (std::getline(lines, line)) {
      if (line.rfind("  clip ", 0) == 0) id = std::stoi(line.substr(7));
      if (line.rfind("track ", 0) == 0) id = -1;
      if (id >= 0) blocks[id] += line + "\n";
    }
    return blocks;
  }
};

TEST_F(ProjectRoundTripTest, AnEditedProjectOpensAsItWasLeft) {
  for (const uint64_t seed : {7u, 11u, 19u}) {
    Seed(seed);
    NewProject();
    for (int step = 0; step < 80; ++step) Step();
    const std::string name = project->GetName();
    const std::string path = project->GetPath();
    const std::string model = ModelText(*project);
    const Time duration = project->GetDuration();
    // The start of every clip, to tell which five a preview must show.
    std::multimap<int64_t, int> byStart;
    for (int32_t t = 0; t < project->GetTrackCount(); ++t) {
      for (int32_t c = 0; c < project->GetTrack(t)->GetClipCount(); ++c) {
        const std::shared_ptr<IClip> clip = project->GetTrack(t)->GetClip(c);
        byStart.emplace(clip->GetStartTime().value, clip->GetClipID());
      }
    }
    const int32_t tracks = project->GetTrackCount();
    project.reset();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "the project has no database file to open";

    {
      Timeline edited(name, path, tc30, 2);
      EXPECT_EQ(ModelText(edited), model) << "seed " << seed;
      EXPECT_EQ(Invariants(edited), "") << "seed " << seed;
      EXPECT_EQ(RowProblems(edited), "") << "seed " << seed;
    }
    {
      Timeline preview(name, path, tc30, 1);
      EXPECT_EQ(preview.GetTrackCount(), tracks);
      const std::map<int, std::string> all = ClipBlocks(model);
      const std::map<int, std::string> shown = ClipBlocks(ModelText(preview));
      EXPECT_EQ(shown.size(), std::min<size_t>(5, all.size())) << "seed " << seed;
      // The earliest clips across all tracks, as they were left.
      const int64_t fifth = byStart.size() < 5 ? INT64_MAX : std::next(byStart.begin(), 4)->first;
      for (const auto& [id, block] : shown) {
        ASSERT_TRUE(all.contains(id)) << id;
        EXPECT_EQ(block, all.at(id)) << "seed " << seed;
      }
      for (const auto& [start, id] : byStart) {
        // Clips starting with the fifth may come in either order.
        if (start == fifth) continue;
        EXPECT_EQ(shown.contains(id), start < fifth) << "seed " << seed << ": clip " << id;
      }
    }
    {
      Timeline listed(name, path, tc30, 0);
      EXPECT_EQ(listed.GetTrackCount(), 0);
      EXPECT_EQ(listed.GetDuration(), duration) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace TimelineTest
