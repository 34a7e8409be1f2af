// The storyboard during a drag against a golden picture: the hover gap open under the floating tile.
#include <gtest/gtest.h>

#include "tests/App/Story/DropFixture.h"

namespace StoryTest {
namespace {

class DropGolden : public DropFixture {};

TEST_F(DropGolden, TheHoverGapOpensUnderTheFloatingTile) {
  const auto clips = photos(5, 1200);
  transitionBefore(clips[3]);
  build(false, false, 1024, 300);
  post(nullptr, Shell::KivUpdateTypeInsert);
  line().scrollView()->setZoomScale(0.5, false);
  board().scrollView()->setContentOffset(UI::Point(0, 0), false);
  harness->advance(1);
  // Only the story area's band of the editor's view, which holds the floating tile.
  editor->view()->setFrame(UI::Rect(0, 0, 1024, 300));
  begin(loose(photo(), 600), Shell::DragSourceAlbum, UI::Point(400, 330));
  move(tile(2, 0.02));
  harness->advance(1);
  ASSERT_TRUE(board().visibleClipViews()[2]->shifted());
  EXPECT_TRUE(matchesGolden(*editor->view(), "storyboard-hover-gap.png"));
  end(UI::Point(400, 330), UI::UIGestureRecognizerState::Cancelled);
}

}  // namespace
}  // namespace StoryTest
