// The player on the virtual clock: status, exact seeks, periodic and boundary observers, the end.
#include <gtest/gtest.h>

#include <mutex>

#include "Host/AV/Asset.h"
#include "Host/AV/Player.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using AV::Time;
using AV::TimeRange;

namespace {

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("player");
    ClipRecipe spec;
    ASSERT_TRUE(WriteClip(folder_ + "/clip.mp4", spec));  // 1 s, 30 frames
    auto asset = AV::Asset::Open(folder_ + "/clip.mp4");
    int64_t video = asset->FirstTrack(AV::MediaType::Video)->trackID;
    int64_t audio = asset->FirstTrack(AV::MediaType::Audio)->trackID;
    auto composition = std::make_shared<AV::Composition>();
    TimeRange all{Time(0, 600), Time(600, 600)};
    composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{folder_ + "/clip.mp4", video, all, all}});
    composition->AddMutableTrack(AV::MediaType::Audio, 2)->SetSegments({{folder_ + "/clip.mp4", audio, all, all}});
    AV::VideoComposition v;
    v.renderSize = {160, 120};
    v.frameDuration = Time(20, 600);
    AV::VideoCompositionInstruction instruction;
    instruction.timeRange = all;
    instruction.layerInstructions.emplace_back(1);
    instruction.layerInstructions.back().SetTransformAtTime({0.5, 0, 0, 0.5, 0, 0}, Time(0, 600));
    v.instructions = {instruction};
    item_ = std::make_shared<AV::PlayerItem>(composition, v, AV::AudioMix{});
  }

  std::unique_ptr<AV::Player> ReadyPlayer() {
    auto player = std::make_unique<AV::Player>(item_);
    player->SetFrameSink([this](std::shared_ptr<const AV::VideoFrame> frame) {
      std::lock_guard lock(mutex_);
      shown_.push_back(IndexOfColour(PixelAt(*frame, 80, 60)));
    });
    Dispatch::RunLoop::Main().RunUntil([&] { return item_->Status() != AV::PlayerItemStatus::Unknown; });
    Dispatch::RunLoop::Main().RunUntilIdle();
    return player;
  }
  int LastShown() {
    std::lock_guard lock(mutex_);
    return shown_.empty() ? -1 : shown_.back();
  }

  Dispatch::VirtualClock clock_;
  std::string folder_;
  std::shared_ptr<AV::PlayerItem> item_;
  std::mutex mutex_;
  std::vector<int> shown_;
};

TEST_F(PlayerTest, BecomesReadyAndSeeksExactly) {
  std::vector<AV::PlayerItemStatus> seen;
  item_->ObserveStatus([&](AV::PlayerItemStatus s) { seen.push_back(s); });
  auto player = ReadyPlayer();
  ASSERT_EQ(item_->Status(), AV::PlayerItemStatus::ReadyToPlay);
  EXPECT_EQ(seen, std::vector<AV::PlayerItemStatus>{AV::PlayerItemStatus::ReadyToPlay});
  for (int frame : {17, 3, 29, 12}) {
    std::optional<bool> finished;
    player->SeekToTime(Time(frame * 20 + 7, 600), [&](bool ok) { finished = ok; });
    Dispatch::RunLoop::Main().RunUntil([&] { return finished.has_value(); });
    EXPECT_TRUE(*finished);
    EXPECT_EQ(LastShown(), frame);
    EXPECT_EQ(player->CurrentTime(), Time(frame * 20 + 7, 600));
  }
  // A seek replaced by the next completes with false.
  std::vector<bool> results;
  player->SeekToTime(Time(100, 600), [&](bool ok) { results.push_back(ok); });
  player->SeekToTime(Time(200, 600), [&](bool ok) { results.push_back(ok); });
  Dispatch::RunLoop::Main().RunUntil([&] { return results.size() == 2; });
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(PlayerTest, ObserversFireOncePerIntervalAndOncePerBoundaryAndTheEndPauses) {
  auto player = ReadyPlayer();
  std::vector<Time> periodic;
  int boundary = 0;
  player->AddPeriodicTimeObserver(Time(60, 600), Dispatch::MainQueue(), [&](const Time& t) { periodic.push_back(t); });
  player->AddBoundaryTimeObserver({Time(150, 600)}, Dispatch::MainQueue(), [&] { ++boundary; });
  player->Play();
  Dispatch::RunLoop::Main().RunFor(0.5);
  Dispatch::RunLoop::Main().RunUntilIdle();
  // 0.1 s steps of media time over half a second: 0.1, 0.2, 0.3, 0.4, 0.5.
  ASSERT_EQ(periodic.size(), 5u);
  for (size_t i = 0; i < periodic.size(); ++i) EXPECT_NEAR(periodic[i].Seconds(), 0.1 * (i + 1), 0.02);
  EXPECT_EQ(boundary, 1);
  EXPECT_NEAR(player->CurrentTime().Seconds(), 0.5, 1e-6);
  Dispatch::RunLoop::Main().RunFor(1.0);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(player->Rate(), 0.0);
  EXPECT_EQ(player->CurrentTime(), Time(600, 600));
  EXPECT_EQ(boundary, 1);
  // The player's queue is serial: once a seek has completed, the pictures asked for before it are
  // shown or were skipped.
  bool finished = false;
  player->SeekToTime(Time(0, 600), [&](bool) { finished = true; });
  Dispatch::RunLoop::Main().RunUntil([&] { return finished; });
  EXPECT_GT(player->FramesShown(), 1);
}

TEST_F(PlayerTest, AnItemWithAMissingFileFails) {
  auto composition = std::make_shared<AV::Composition>();
  TimeRange all{Time(0, 600), Time(600, 600)};
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{folder_ + "/gone.mp4", 1, all, all}});
  item_ = std::make_shared<AV::PlayerItem>(composition, AV::VideoComposition{}, AV::AudioMix{});
  auto player = ReadyPlayer();
  EXPECT_EQ(item_->Status(), AV::PlayerItemStatus::Failed);
  EXPECT_EQ(item_->GetError().code, AV::ErrorCode::FileNotFound);
}

}  // namespace
