// The player on the virtual clock: status, exact seeks, periodic and boundary observers, the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>

#include "Host/AV/Asset.h"
#include "Host/AV/Player.h"
#include "Host/Dispatch/Clock.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "tests/Host/AV/MediaFixtures.h"
#include "tests/Host/AV/PlayerTicks.h"
#include "tests/Support/TestHome.h"

using namespace MediaFixtures;
using AV::Time;
using AV::TimeRange;

namespace {

// Plays short compositions through AV::Player on a virtual clock and tells from the colour of a
// pixel which frame reached the sink. PlayerTest uses one clip with sound at half size; the seek
// table fixtures cut and dissolve between three pieces of a silent clip, with a longer source in
// the derived one. Their sinks add to shown_ under mutex_, while the tests run the main loop until
// a status or a completion arrives and then look at the newest entry. The player is given time to
// load first: its item has to leave the Unknown status before a test relies on it.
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
    // A segment names the file, the track inside it, the range taken from the source and the range
    // it fills in the composition. Here both are the full second.
    composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{folder_ + "/clip.mp4", video, all, all}});
    composition->AddMutableTrack(AV::MediaType::Audio, 2)->SetSegments({{folder_ + "/clip.mp4", audio, all, all}});
    AV::VideoComposition v;
    v.renderSize = {160, 120};
    v.frameDuration = Time(20, 600);
    AV::VideoCompositionInstruction instruction;
    instruction.timeRange = all;
    // The 1 is the composition's track number given above, not the track's number in the file.
    instruction.layerInstructions.emplace_back(1);
    // Half scale makes the 320 by 240 picture fill the 160 by 120 render size.
    instruction.layerInstructions.back().SetTransformAtTime({0.5, 0, 0, 0.5, 0, 0}, Time(0, 600));
    v.instructions = {instruction};
    item_ = std::make_shared<AV::PlayerItem>(composition, v, AV::AudioMix{});
  }

  // Builds the player from whatever item_ holds at the call, so a test that needs another item
  // sets it first. The wait ends on failure as well as on readiness, and callers check which it
  // was. The sink uses this fixture's members, so the player must be gone before the fixture is.
  std::unique_ptr<AV::Player> ReadyPlayer() {
    auto player = std::make_unique<AV::Player>(item_);
    player->SetFrameSink([this](std::shared_ptr<const AV::VideoFrame> frame) {
      // The sink may run on another thread than the test, so both sides take the lock around
      // shown_.
      std::lock_guard lock(mutex_);
      shown_.push_back(IndexOfColour(PixelAt(*frame, 80, 60)));
    });
    Dispatch::RunLoop::Main().RunUntil([&] { return item_->Status() != AV::PlayerItemStatus::Unknown; });
    Dispatch::RunLoop::Main().RunUntilIdle();
    return player;
  }
  int LastShown() {
    std::lock_guard lock(mutex_);
    // -1 means that nothing was shown yet, or that the last picture matched no frame colour.
    return shown_.empty() ? -1 : shown_.back();
  }

  // Declared first and so destroyed last, after the item.
  Dispatch::VirtualClock clock_;
  std::string folder_;
  std::shared_ptr<AV::PlayerItem> item_;
  std::mutex mutex_;
  std::vector<int> shown_;
};

TEST_F(PlayerTest, BecomesReadyAndSeeksExactly) {
  std::vector<AV::PlayerItemStatus> seen;
  // Registered before the player exists, so the first change cannot be missed; exactly one is
  // expected.
  item_->ObserveStatus([&](AV::PlayerItemStatus s) { seen.push_back(s); });
  auto player = ReadyPlayer();
  ASSERT_EQ(item_->Status(), AV::PlayerItemStatus::ReadyToPlay);
  EXPECT_EQ(seen, std::vector<AV::PlayerItemStatus>{AV::PlayerItemStatus::ReadyToPlay});
  for (int frame : {17, 3, 29, 12}) {
    std::optional<bool> finished;
    // Seven ticks into a frame: 17 * 20 + 7 is 347, inside 340 to 359. Frame 17 must be shown,
    // while the current time stays 347 and does not snap back to 340. The order of the frames
    // makes the seeks go both ways.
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
  // Both completions are awaited, as the order in which they come is checked too: the replaced
  // seek first, then the one that took its place.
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
  // The boundary, 150/600 or 0.25 s, was passed once in the half second played.
  EXPECT_EQ(boundary, 1);
  EXPECT_NEAR(player->CurrentTime().Seconds(), 0.5, 1e-6);
  // Another second would reach 1.5 s, but the item lasts 1 s, so the player has to stop by itself
  // with its time at exactly 600/600.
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

// Each player opens the sound device on its own queue; several made at once (as the precision
// trimmer's two previews are) must not start or quit the sound system over one another.
TEST_F(PlayerTest, PlayersMadeTogetherOpenAndCloseTheSoundDeviceOneAtATime) {
  for (int round = 0; round < 30; ++round) {
    std::vector<std::unique_ptr<AV::Player>> players;
    // The four players share one item, and none is waited for before the next is made.
    for (int i = 0; i < 4; ++i) players.push_back(std::make_unique<AV::Player>(item_));
    Dispatch::RunLoop::Main().RunUntilIdle();
    players.clear();
  }
  // After all the rounds a new player must still get its item out of the Unknown status, or the
  // wait inside would not end.
  EXPECT_NE(ReadyPlayer(), nullptr);
}

TEST_F(PlayerTest, AnItemWithAMissingFileFails) {
  auto composition = std::make_shared<AV::Composition>();
  TimeRange all{Time(0, 600), Time(600, 600)};
  composition->AddMutableTrack(AV::MediaType::Video, 1)->SetSegments({{folder_ + "/gone.mp4", 1, all, all}});
  // Replaces the item from SetUp before ReadyPlayer builds a player on it.
  item_ = std::make_shared<AV::PlayerItem>(composition, AV::VideoComposition{}, AV::AudioMix{});
  auto player = ReadyPlayer();
  EXPECT_EQ(item_->Status(), AV::PlayerItemStatus::Failed);
  EXPECT_EQ(item_->GetError().code, AV::ErrorCode::FileNotFound);
}

// | A: source 0-9 | C: source 30-39, fading out over 15-19 | on a second track B: source 45-59
// from 15 to 30 |, frames of 1/30 s; the composition lasts 30 frames.
class PlayerSeekTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestSupport::MakeTempFolder("seeks");
    ClipRecipe spec;
    // Read from a member so that a derived fixture can set another length in its constructor,
    // which runs before SetUp.
    spec.frameCount = sourceFrames_;
    spec.withAudio = false;
    const std::string clip = folder_ + "/clip.mp4";
    ASSERT_TRUE(WriteClip(clip, spec));
    auto asset = AV::Asset::Open(clip);
    const int64_t video = asset->FirstTrack(AV::MediaType::Video)->trackID;
    // The second number is a length, not an end: range(30, 10) is frames 30 to 39, ticks 600 to
    // 799.
    auto range = [](int from, int frames) { return TimeRange{Frame(from), Frame(frames)}; };
    auto composition = std::make_shared<AV::Composition>();
    // A and C follow each other without a gap, so from the cut on, composition frame n shows
    // source frame n + 20: frame 17 shows 37.
    composition->AddMutableTrack(AV::MediaType::Video, 1)
        ->SetSegments({{clip, video, range(0, 10), range(0, 10)}, {clip, video, range(30, 10), range(10, 10)}});
    // The empty segment holds B back until frame 15. From there composition frame n shows source
    // frame n + 30, so 17 shows 47 and the last one, 29, shows 59.
    composition->AddMutableTrack(AV::MediaType::Video, 2)
        ->SetSegments({AV::CompositionTrackSegment::Empty(range(0, 15)), {clip, video, range(45, 15), range(15, 15)}});
    AV::VideoComposition v;
    v.renderSize = {160, 120};
    v.frameDuration = Frame(1);
    const Graphics::AffineTransform half{0.5, 0, 0, 0.5, 0, 0};
    AV::VideoCompositionInstruction before, dissolve, after;
    // The three instructions meet end to end at frames 15 and 20 and cover all 30 frames. Track 1
    // is left out of the last, since C ends at 20.
    before.timeRange = range(0, 15);
    before.layerInstructions.emplace_back(1);
    before.layerInstructions.back().SetTransformAtTime(half, Frame(0));
    dissolve.timeRange = range(15, 5);
    dissolve.layerInstructions.emplace_back(1);
    dissolve.layerInstructions.back().SetTransformAtTime(half, Frame(0));
    // Track 1 comes first in the list and lies over track 2, so fading it lets B through. Two of
    // the five frames in, at frame 17, its opacity is 0.6.
    dissolve.layerInstructions.back().SetOpacityRamp(1, 0, dissolve.timeRange);
    dissolve.layerInstructions.emplace_back(2);
    dissolve.layerInstructions.back().SetTransformAtTime(half, Frame(0));
    after.timeRange = range(20, 10);
    after.layerInstructions.emplace_back(2);
    after.layerInstructions.back().SetTransformAtTime(half, Frame(0));
    v.instructions = {before, dissolve, after};
    item_ = std::make_shared<AV::PlayerItem>(composition, v, AV::AudioMix{});
    player_ = std::make_unique<AV::Player>(item_);
    player_->SetFrameSink([this](std::shared_ptr<const AV::VideoFrame> frame) {
      {
        // The lock is let go before the main queue is woken, because the woken side takes it in
        // Count.
        std::lock_guard lock(mutex_);
        shown_.push_back(PixelAt(*frame, 80, 60));
      }
      Dispatch::MainQueue().Async([] {});  // wakes a main loop waiting for the picture
    });
    Dispatch::RunLoop::Main().RunUntil([&] { return item_->Status() != AV::PlayerItemStatus::Unknown; });
    ASSERT_EQ(item_->Status(), AV::PlayerItemStatus::ReadyToPlay) << item_->GetError();
  }
  static Time Frame(int n) { return Time(n * 20, 600); }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return shown_.size();
  }
  // Seeks, waits for the completion and returns the newest picture, so it relies on the picture
  // reaching the sink before the seek completes. A seek that was replaced fails the expectation.
  Colour SeekAndLook(const Time& time) {
    std::optional<bool> finished;
    player_->SeekToTime(time, [&](bool ok) { finished = ok; });
    Dispatch::RunLoop::Main().RunUntil([&] { return finished.has_value(); });
    EXPECT_TRUE(*finished);
    std::lock_guard lock(mutex_);
    return shown_.empty() ? Colour{-1, -1, -1} : shown_.back();
  }

  Dispatch::VirtualClock clock_;
  int sourceFrames_ = 60;  // B ends where its source ends
  std::string folder_;
  std::shared_ptr<AV::PlayerItem> item_;
  std::unique_ptr<AV::Player> player_;
  std::mutex mutex_;
  std::vector<Colour> shown_;
};

// The same composition over a source of 90 frames: B is cut before its source ends, so frame 60
// follows its out-point in the file.
class CutClipSeekTableTest : public PlayerSeekTableTest {
 protected:
  // Runs before SetUp, which then writes 90 frames in place of 60.
  CutClipSeekTableTest() { sourceFrames_ = 90; }
};

TEST_F(CutClipSeekTableTest, TheEndShowsTheOutPointsFrameNotTheOneAfterIt) {
  struct Seek {
    const char* what;
    Time time;
  };
  // The composition ends at tick 600 and its last frame fills 580 to 599. Reading one frame too
  // far would show source frame 60, which exists in this clip and differs from 59 in green and
  // red.
  const Seek seeks[] = {{"the last frame", Frame(29)},
                        {"the duration", Frame(30)},
                        {"a tick before the duration", Time(599, 600)},
                        {"beyond the end", Frame(45)}};
  for (const Seek& seek : seeks) {
    const Colour seen = SeekAndLook(seek.time);
    EXPECT_EQ(IndexOfColour(seen), 59) << seek.what << ": " << seen.b << "," << seen.g << "," << seen.r;
  }
  // Played to the end: the last picture is the out-point's frame too.
  SeekAndLook(Frame(25));
  // Pictures from the seeks are left out by starting here. Playback goes on from composition frame
  // 25, which is source frame 55, hence the lower bound below.
  const size_t before = Count();
  PlayToTheEndTickByTick(*player_, [&] { return Count(); }, 100);
  // Shows that the player paused at the end and the loop did not merely use up its 100 ticks.
  ASSERT_EQ(player_->Rate(), 0.0);
  // Taken only after playback, as the sink needs the same lock for every picture.
  std::lock_guard lock(mutex_);
  ASSERT_GT(shown_.size(), before);
  for (size_t i = before; i < shown_.size(); ++i) {
    EXPECT_GE(IndexOfColour(shown_[i]), 55) << i;
    EXPECT_LE(IndexOfColour(shown_[i]), 59) << i;
  }
  EXPECT_EQ(IndexOfColour(shown_.back()), 59);
}

TEST_F(PlayerSeekTableTest, EverySeekShowsTheFrameOnScreenAtItsTimeAndTheEndsShowTheFirstAndLastFrames) {
  // C at 60 % over B, two frames into the dissolve.
  const Colour c = FrameColour(37), b = FrameColour(47);
  // Three parts of C to two of B: frame 37 is (160, 96, 96) and frame 47 is (160, 224, 224), which
  // gives (160, 147, 147).
  const Colour blend{(c.b * 3 + b.b * 2) / 5, (c.g * 3 + b.g * 2) / 5, (c.r * 3 + b.r * 2) / 5};
  struct Seek {
    const char* what;
    Time time;
    Colour expected;
  };
  // Tick 199 is the last of composition frame 9 and 200 the first after the cut, where the source
  // jumps to frame 30. Times outside the composition show its nearest end.
  const Seek seeks[] = {
      {"the start", Frame(0), FrameColour(0)},
      {"before the cut", Time(199, 600), FrameColour(9)},
      {"the cut", Frame(10), FrameColour(30)},
      {"inside the dissolve", Frame(17), blend},
      {"the last frame", Frame(29), FrameColour(59)},
      {"the duration", Frame(30), FrameColour(59)},
      {"beyond the end", Frame(45), FrameColour(59)},
      {"before the start", Time(-100, 600), FrameColour(0)},
  };
  for (const Seek& seek : seeks) {
    const Colour seen = SeekAndLook(seek.time);
    // Compared with the colour itself, since the blend in the dissolve belongs to no single frame.
    EXPECT_TRUE(Near(seen, seek.expected, 24)) << seek.what << ": " << seen.b << "," << seen.g << "," << seen.r;
  }
  // The last seek asked for -100, so the time was held at the start and not only the picture.
  EXPECT_EQ(player_->CurrentTime(), Time(0, 600));
}

TEST_F(PlayerSeekTableTest, PlayingToTheEndShowsTheLastFrameLast) {
  SeekAndLook(Frame(25));
  PlayToTheEndTickByTick(*player_, [&] { return Count(); }, 100);
  ASSERT_EQ(player_->Rate(), 0.0);
  // Each tick is waited for until its picture is shown or dropped, so a slow machine alone gives
  // no reason to drop one.
  EXPECT_EQ(player_->FramesDropped(), 0);
  std::lock_guard lock(mutex_);
  ASSERT_GT(shown_.size(), 2u);
  // Looks at all of shown_, not just what playback added, so a picture shown before the seek to
  // frame 25 would fail here as well.
  for (const Colour& seen : shown_) EXPECT_GE(IndexOfColour(seen), 55) << seen.b << "," << seen.g << "," << seen.r;
  EXPECT_EQ(IndexOfColour(shown_.back()), 59);
}

// An item of one file plays its picture upright at its display size, with its sound; a file that
// does not open fails with its error.
TEST_F(PlayerTest, AnItemOfOneFilePlaysItsPictureAndSound) {
  item_ = AV::PlayerItem::WithFile(folder_ + "/clip.mp4");
  EXPECT_EQ(item_->Duration(), Time(600, 600));
  EXPECT_EQ(item_->GetComposition()->TracksWithMediaType(AV::MediaType::Audio).size(), 1u);
  EXPECT_EQ(item_->GetVideoComposition().renderSize, (Graphics::Size{320, 240}));
  // The clip's own frame length is taken over: 20/600, or 1/30 s.
  EXPECT_EQ(item_->GetVideoComposition().frameDuration, Time(20, 600));
  auto player = ReadyPlayer();
  ASSERT_EQ(item_->Status(), AV::PlayerItemStatus::ReadyToPlay);
  bool finished = false;
  player->SeekToTime(Time(13 * 20, 600), [&](bool) { finished = true; });
  Dispatch::RunLoop::Main().RunUntil([&] { return finished; });
  // The render size is now 320 by 240, so the sink's pixel (80, 60) is no longer the centre, but
  // it is still inside the picture and carries the frame's colour.
  EXPECT_EQ(LastShown(), 13);

  // Turned a quarter: shown 240 wide and 320 high, still filled by the picture.
  ASSERT_TRUE(Remux(folder_ + "/clip.mp4", folder_ + "/turned.mov", Graphics::AffineTransform{0, 1, -1, 0, 240, 0},
                    std::nullopt));
  auto turned = AV::PlayerItem::WithFile(folder_ + "/turned.mov");
  // The matrix sends (x, y) to (240 - y, x), so the 320 by 240 picture covers 240 by 320.
  EXPECT_EQ(turned->GetVideoComposition().renderSize, (Graphics::Size{240, 320}));

  for (const std::string& broken : {folder_ + "/none.mp4", folder_ + "/half.mp4"}) {
    SCOPED_TRACE(broken);
    // Only the second file is made, as the front half of the good clip; the first stays missing.
    if (broken == folder_ + "/half.mp4") {
      std::filesystem::copy_file(folder_ + "/clip.mp4", broken);
      std::filesystem::resize_file(broken, std::filesystem::file_size(broken) / 2);
    }
    item_ = AV::PlayerItem::WithFile(broken);
    // WithFile gives an item even for a broken file, so the failure is read from its status once a
    // player has been made on it.
    EXPECT_EQ(item_->Duration().value, 0) << "nothing to play";
    auto failing = ReadyPlayer();
    EXPECT_EQ(item_->Status(), AV::PlayerItemStatus::Failed);
    EXPECT_TRUE(item_->GetError());
  }
}

}  // namespace
