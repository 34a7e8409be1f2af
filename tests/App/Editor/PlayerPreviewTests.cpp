// The render-model view and the photo view on doubles: only the primary player drives the
// render-model player; the live picture shows only after a completed render of a ready scene; a
// title previewed from the album plays after its first frame.
#include <algorithm>

#include "tests/App/Editor/PlayerFixture.h"
#include "tests/App/Support/Golden.h"

namespace EditorTest {
namespace {

using namespace Editor;
using Strings = std::vector<std::string>;

class PreviewPlayerTest : public PlayerTest {
 protected:
  bool RenderViewShown() const { return !controller->compView()->isHidden(); }
  // The render view in front of the media view, the busy indicator in front of both.
  bool RenderViewInFront() const {
    const auto& views = controller->view()->subviews();
    auto at = [&](const std::shared_ptr<UI::UIView>& view) {
      return std::find(views.begin(), views.end(), view) - views.begin();
    };
    const auto render = at(controller->compView());
    return render > at(controller->playerView()) && render > at(controller->photoView()) &&
           at(controller->activityIndicator()) > render;
  }
};

TEST_F(PreviewPlayerTest, OnlyThePrimaryPlayerSetsUpCallsBackAndShutsDownTheRenderModelPlayer) {
  MakeController();
  ASSERT_EQ(render().initializations.size(), 1u);
  const AppTest::FakeRenderPlayer::Initialization& made = render().initializations[0];
  EXPECT_EQ(made.layer, controller->compView()->glLayer());
  EXPECT_NE(made.layer, nullptr);
  EXPECT_EQ(made.width, 1280) << "the tablet's preview resolution";
  EXPECT_EQ(made.height, 720);
  EXPECT_EQ(made.timeline, globals().timeline());
  EXPECT_EQ(made.scale, 1.0);
  EXPECT_EQ(made.fps, 30.0);
  EXPECT_TRUE(render().HasCallbacks());
  EXPECT_TRUE(controller->compView()->isHidden());
  EXPECT_EQ(controller->view()->subviews().back(), controller->activityIndicator());

  // A second, non-primary player (the precision trimmer's) comes and goes while the primary
  // shows a title: the primary's indicator, delayed display and overlay updates keep working.
  AddClip(4);
  Appear();
  ShowTimeline(4);
  render().sceneClipCurrent = true;
  globals().setCurrentTime(Time(300, 600), nullptr);
  Settle();
  ASSERT_EQ(controller->viewType(), PlayerViewRender);
  const size_t resizes = render().Count("WindowResize");
  {
    auto trimmer = MakeController(false);
    trimmer->viewWillLayoutSubviews();
    EXPECT_EQ(render().initializations.size(), 1u);
    EXPECT_NE(trimmer->compView(), nullptr) << "it makes the view all the same";
  }
  EXPECT_EQ(render().Count("Shutdown"), 0u);
  EXPECT_EQ(render().Count("WindowResize"), resizes) << "only the primary's layout resizes the target";
  render().ReportActivity(true);
  EXPECT_TRUE(controller->activityIndicator()->isAnimating());
  render().ReportActivity(false);
  EXPECT_FALSE(controller->activityIndicator()->isAnimating());
  delegate->Clear();
  render().CompleteProcess();
  EXPECT_EQ(delegate->calls, Strings{"overlay"});
  render().CompleteRender();
  EXPECT_TRUE(RenderViewShown());

  Disappear();
  EXPECT_EQ(render().Count("Shutdown"), 1u);
  EXPECT_FALSE(render().HasCallbacks());
  EXPECT_EQ(controller->compView(), nullptr);
}

TEST_F(PreviewPlayerTest, TheRenderViewShowsOnlyAfterACompletedRenderOfAReadyScene) {
  TimelineOf(4);
  render().sceneClipCurrent = true;
  globals().setCurrentTime(Time(600, 600), nullptr);
  Settle();
  EXPECT_EQ(controller->viewType(), PlayerViewRender);
  EXPECT_FALSE(RenderViewShown()) << "the old picture stays until a fresh frame";
  EXPECT_EQ(render().Count("SetCurrentTime 600"), 1u);
  render().sceneReady = false;
  render().CompleteRender();
  EXPECT_FALSE(RenderViewShown()) << "not while the scene loads";
  render().sceneReady = true;
  render().CompleteRender();
  EXPECT_TRUE(RenderViewShown());
  EXPECT_TRUE(controller->playerView()->isHidden());
  EXPECT_TRUE(RenderViewInFront());

  // Back to the media picture before any render: the live view never flashes.
  render().sceneClipCurrent = false;
  globals().setCurrentTime(Time(900, 600), nullptr);
  Settle();
  WaitForFollowSeek();
  EXPECT_EQ(controller->viewType(), PlayerViewMovie);
  EXPECT_FALSE(RenderViewShown());
  controller->viewREZ();
  controller->viewPlayer();
  render().CompleteRender();
  EXPECT_FALSE(RenderViewShown());
  EXPECT_FALSE(controller->playerView()->isHidden());

  // Nothing while a composition is built.
  controller->viewREZ();
  Edit(Shell::KivUpdateTypeInsert);
  Settle();
  ASSERT_EQ(controller->playerState(), PlayerStateLoading);
  render().CompleteRender();
  render().CompleteProcess();
  EXPECT_FALSE(RenderViewShown());
  EXPECT_EQ(delegate->WithoutTimes().back(), "state 3") << "no overlay update while loading";
}

TEST_F(PreviewPlayerTest, ATitleFromTheAlbumPlaysAfterItsFirstFrame) {
  MakeController();
  Appear();
  auto title = MakeAsset(LibraryModel::atTitle, "file:///titles/centred.ixl", 4);
  globals().setSelectedAsset(title);
  delegate->Clear();
  controller->switchToAsset();
  Settle();
  ASSERT_EQ(entries.Count("blank"), 1u);
  ASSERT_NE(controller->playerClip(), nullptr);
  EXPECT_EQ(render().editClip, controller->playerClip());
  EXPECT_EQ(controller->viewType(), PlayerViewRender);
  entries.Complete(BlankItem(4), "blank");
  WaitForItem();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle) << "not before a frame exists";
  EXPECT_GE(render().Count("SetCurrentTime 0"), 1u) << "its first frame is asked for";
  render().CompleteRender();
  EXPECT_TRUE(RenderViewShown());
  EXPECT_EQ(controller->playerState(), PlayerStatePlaying);
  controller->pause();
  render().CompleteRender();
  EXPECT_EQ(controller->playerState(), PlayerStateIdle) << "a later frame starts nothing";
}

// A photo from the album fills the view by the default fit mode (3: hung from the top edge).
TEST_F(PreviewPlayerTest, GoldenSnapshotOfAPhotoInThePhotoView) {
  // Four quarters: red, green over blue, white.
  const int w = 400, h = 300;
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
      const bool right = x >= w / 2, bottom = y >= h / 2;
      const uint8_t b = bottom ? 255 : 0, g = right ? 255 : 0, r = bottom ? (right ? 255 : 0) : (right ? 0 : 255);
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = 255;
    }
  }
  entries.photo = Graphics::Image::FromPixels(w, h, pixels.data(), size_t(w) * 4);
  MakeController();
  Appear();
  globals().setSelectedAsset(MakeAsset(LibraryModel::atPhoto, "file:///album/quarters.jpg", 0));
  controller->switchToAsset();
  Settle();
  ASSERT_EQ(controller->viewType(), PlayerViewPhoto);
  EXPECT_EQ(controller->photoView()->fitMode(), 3);
  const Graphics::Image image = harness->snapshot(*controller->view());
  ASSERT_TRUE(image);
  EXPECT_EQ(image.PixelAt(10, 10), 0xFFFF0000u) << "the top edge of the picture at the top";
  EXPECT_EQ(image.PixelAt(310, 170), 0xFFFFFFFFu);
  EXPECT_TRUE(AppTest::MatchesGolden(image, TARNWICK_EDITOR_GOLDEN_DIR "/photo-in-photo-view.png"));
}

}  // namespace
}  // namespace EditorTest
