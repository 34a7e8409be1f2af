// The story area drawn whole against golden pictures: five clips and a transition on a tablet
// in landscape and a phone in portrait, and a selected clip with its handles and searchlight.
#include <gtest/gtest.h>

#include "tests/App/Story/StoryAreaFixture.h"

namespace StoryTest {
namespace {

class StoryAreaGolden : public StoryArea {
 public:
  void fiveClipsAndATransition(bool phone) {
    const auto clips = photos(5, 1200);
    transitionBefore(clips[2]);
    if (phone)
      build(true, true, 400, 300);
    else
      build(false, false, 1024, 300);
    post(nullptr, Shell::KivUpdateTypeInsert);
    line().scrollView()->setZoomScale(0.5, false);
    globals().setCurrentTime(TimelineModel::Time(1500, 600), nullptr);
    harness->advance(1);
  }
  void check(const std::string& name) {
    harness->advance(1);
    EXPECT_TRUE(matchesGolden(*story->view(), name));
  }
};

TEST_F(StoryAreaGolden, FiveClipsAndATransitionOnATablet) {
  fiveClipsAndATransition(false);
  check("story-area-tablet.png");
}

TEST_F(StoryAreaGolden, FiveClipsAndATransitionOnAPhone) {
  fiveClipsAndATransition(true);
  check("story-area-phone.png");
}

TEST_F(StoryAreaGolden, ASelectedClipWithHandles) {
  fiveClipsAndATransition(false);
  globals().setSelectedClip(primary()->GetClip(1), nullptr, false);
  harness->advance(1);
  story->searchlightUpdate();
  check("story-area-selected.png");
}

}  // namespace
}  // namespace StoryTest
