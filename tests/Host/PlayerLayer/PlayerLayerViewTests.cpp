// The player layer on a generated movie: the sought picture is shown fitted with bars around it,
// the colours as decoded, only the current player's pictures count, and no player shows nothing.
#include <gtest/gtest.h>

#include <memory>

#include "Host/AV/Player.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/PlayerLayer/PlayerLayerView.h"
#include "Host/UI/TestHarness.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;

namespace {

class PlayerLayerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("layer");
    ClipRecipe recipe;  // 320 x 240, frames coloured by their index
    ASSERT_TRUE(WriteClip(folder_ + "/clip.mp4", recipe));
    view_ = std::make_shared<PlayerLayer::PlayerLayerView>(UI::Rect(0, 0, 200, 100));
    view_->setBackgroundColor(UI::Color::Black());
    harness_.show(view_);
  }
  std::shared_ptr<AV::Player> ReadyPlayer() {
    auto player = std::make_shared<AV::Player>(AV::PlayerItem::WithFile(folder_ + "/clip.mp4"));
    Dispatch::RunLoop::Main().RunUntil([&] { return player->Item()->Status() != AV::PlayerItemStatus::Unknown; });
    return player;
  }
  void Seek(AV::Player& player, int frame) {
    bool done = false;
    player.SeekToTime(AV::Time(frame * 20, 600), [&](bool) { done = true; });
    Dispatch::RunLoop::Main().RunUntil([&] { return done; });
    harness_.runUntilIdle();
  }
  // The colour index at a point of the view, -1 for none of the frames' colours.
  int IndexAt(int x, int y) {
    const Graphics::Image image = harness_.snapshot(*view_);
    const uint8_t* p = image.Data() + y * image.Stride() + x * 4;  // premultiplied BGRA, opaque here
    return IndexOfColour(Colour{p[0], p[1], p[2]});
  }

  UI::TestHarness harness_;
  std::string folder_;
  std::shared_ptr<PlayerLayer::PlayerLayerView> view_;
};

TEST_F(PlayerLayerViewTest, ShowsTheSoughtPictureFittedAndOnlyTheCurrentPlayers) {
  EXPECT_EQ(view_->videoRect(), UI::Rect()) << "no picture yet";
  auto first = ReadyPlayer();
  view_->setPlayer(first);
  Seek(*first, 13);
  EXPECT_EQ(view_->videoRect(), UI::Rect(100 - 200.0 / 3, 0, 400.0 / 3, 100)) << "4:3 fitted in 2:1";
  EXPECT_EQ(IndexAt(100, 50), 13);
  const Graphics::Image image = harness_.snapshot(*view_);
  EXPECT_EQ(image.PixelAt(10, 50) & 0xFFFFFF, 0u) << "bars of the background";

  // A new player: the old one's pictures no longer reach the view.
  auto second = ReadyPlayer();
  view_->setPlayer(second);
  EXPECT_EQ(IndexAt(100, 50), 13) << "the last picture stays until the new player's first";
  Seek(*first, 3);
  EXPECT_EQ(IndexAt(100, 50), 13);
  Seek(*second, 21);
  EXPECT_EQ(IndexAt(100, 50), 21);
  const uint64_t shown = view_->pictureCount();
  EXPECT_GE(shown, 2u);

  view_->setPlayer(nullptr);
  harness_.runUntilIdle();
  EXPECT_EQ(IndexAt(100, 50), -1) << "no player: the background";
  EXPECT_EQ(view_->videoRect(), UI::Rect());
}

}  // namespace
