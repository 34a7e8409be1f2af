// The preview player on a fake timeline, headless on the real render engine: the states of a
// pass, its callbacks on the main queue, coalesced times, suspension, shut-down while inputs are
// out, a render instance that cannot be set up, and the picture of a one-plane title.
#include <thread>

#include "Host/Dispatch/Clock.h"
#include "Platform/Log/PI_Log.h"
#include "tests/Components/ObjectModels/RenderPipeline/PlayerFixture.h"

namespace RenderModelTest {
namespace {

using RenderModel::psNotRunning;

TEST_F(PlayerTest, APassRunsEveryStateAndCallsBackOnceOnTheMainQueue) {
  auto clip = AddClip(OnePlaneScene(1, 0, 0));
  clip->AddVideoInput("1001");
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(300, 600));
  ASSERT_TRUE(RunUntilRendered(1));
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 0}));
  EXPECT_EQ(log.renderCompletes, 1);
  EXPECT_EQ(log.processCompletes, 1);
  EXPECT_EQ(log.offMainThread, 0);
  EXPECT_EQ(log.activity, (std::vector<bool>{true, false}));
  EXPECT_EQ(player->GetLoadedClip(), clip);
  EXPECT_TRUE(player->IsSceneReady());
  ASSERT_EQ(provider->Submitted(), 1u);
  EXPECT_EQ(provider->submitted[0].time, Time(300, 600));  // the input runs with the clip
  EXPECT_EQ(provider->answeredWithContextCurrent, 0);
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);  // never current on the main thread

  // A new time on the loaded clip starts at processing; the input's new frame is asked for.
  ClearStates();
  player->SetCurrentTime(Time(600, 600));
  ASSERT_TRUE(RunUntilRendered(2));
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 4, 5, 7, 8, 9, 10, 11, 0}));
  EXPECT_EQ(provider->Submitted(), 2u);
}

TEST_F(PlayerTest, TheSameTimeGivenTwiceMakesOnePass) {
  AddClip(OnePlaneScene(0, 1, 0));
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(60, 600));
  player->SetCurrentTime(Time(60, 600));  // before the first pass has even started
  ASSERT_TRUE(RunUntilRendered(1));
  player->SetCurrentTime(Time(60, 600));  // and once it is done
  Settle();
  EXPECT_EQ(log.renderCompletes, 1);
  // Without inputs the machine goes from preparing straight to complete.
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 9, 10, 11, 0}));
  player->RenderSample();  // asked for again: one more pass
  ASSERT_TRUE(RunUntilRendered(2));
  EXPECT_EQ(log.renderCompletes, 2);
}

TEST_F(PlayerTest, NothingHappensWhileSuspendedOrWithoutASceneClip) {
  AddClip(OnePlaneScene(0, 0, 1), 600, 600);
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(0, 600));  // no clip under this time
  EXPECT_FALSE(player->IsSceneClipCurrent());
  EXPECT_TRUE(player->IsSceneReady());
  player->SetSuspended(true);
  player->SetCurrentTime(Time(700, 600));
  EXPECT_FALSE(player->IsSceneClipCurrent());  // not even the current clip changes
  player->RenderSample();
  Settle();
  EXPECT_TRUE(States().empty());
  EXPECT_EQ(log.renderCompletes, 0);
  player->SetSuspended(false);
  player->SetCurrentTime(Time(700, 600));
  ASSERT_TRUE(RunUntilRendered(1));
}

// Shuts the player down on this thread while another moves virtual time on whenever the wait
// of Shutdown is blocked: the error lines it logged, and how much virtual time passed.
struct ShutdownRun {
  std::vector<std::string> errors;
  double elapsed = 0.0;
};

ShutdownRun ShutDownOnVirtualTime(RenderModel::Player& player) {
  ShutdownRun run;
  std::mutex mutex;
  PI_SystemLog_SetSink([&](std::string_view line) {
    if (line.find("LOG_ERROR") == std::string_view::npos) return;
    std::lock_guard<std::mutex> hold(mutex);
    run.errors.emplace_back(line);
  });
  Dispatch::VirtualClock clock(100.0);
  std::atomic<bool> finished{false};
  std::thread ticker([&] {
    while (!finished) {
      if (Dispatch::VirtualClock::TimedWaiterCount() > 0) Dispatch::VirtualClock::Advance(0.25);
      std::this_thread::yield();
    }
  });
  player.Shutdown();
  finished = true;
  ticker.join();
  run.elapsed = Dispatch::Now() - 100.0;
  PI_SystemLog_SetSink(nullptr);
  return run;
}

TEST_F(PlayerTest, ShutdownWhileWaitingForInputsReturnsWithinItsLimit) {
  auto clip = AddClip(OnePlaneScene(1, 1, 0));
  clip->AddVideoInput("1001");
  provider->holding = true;
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(30, 600));
  ASSERT_TRUE(WaitForState(RenderModel::psWaitingForInputs));

  const ShutdownRun run = ShutDownOnVirtualTime(*player);
  // The full wait, then the error, then the tear-down regardless.
  EXPECT_GE(run.elapsed, 10.0);
  ASSERT_EQ(run.errors.size(), 1u);
  EXPECT_NE(run.errors[0].find("Player could not shutdown properly - waiting for inputs"), std::string::npos);
  EXPECT_FALSE(player->IsInitialized());
  EXPECT_EQ(player->GetRenderInstance(), nullptr);
  EXPECT_EQ(provider->cancels, 1);  // the request out was withdrawn
  // The late answer reaches a player that is shut down and changes nothing.
  provider->AnswerHeld(RenderModel::pjSuccess);
  provider->Drain();
  EXPECT_EQ(player->GetProcessState(), psNotRunning);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(log.renderCompletes, 0);
  // The player starts again after it.
  provider->holding = false;
  SetCallbacks();
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(60, 600));
  EXPECT_TRUE(RunUntilRendered(1));
}

TEST_F(PlayerTest, ShutdownEndsBeforeItsLimitWhenTheWithdrawnRequestIsAnswered) {
  auto clip = AddClip(OnePlaneScene(1, 1, 0));
  clip->AddVideoInput("1001");
  provider->holding = true;
  provider->answerCancels = true;
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(30, 600));
  ASSERT_TRUE(WaitForState(RenderModel::psWaitingForInputs));
  const ShutdownRun run = ShutDownOnVirtualTime(*player);
  EXPECT_TRUE(run.errors.empty());
  EXPECT_LT(run.elapsed, 10.0);
  EXPECT_EQ(player->GetProcessState(), psNotRunning);
}

TEST_F(PlayerTest, InitialiseFailsWhenTheRenderInstanceCannotBeSetUp) {
  AddClip(OnePlaneScene(1, 0, 0));
  EXPECT_FALSE(player->Initialize(nullptr, 0, 0, timeline, 1.0, 30.0));
  EXPECT_FALSE(player->IsInitialized());
  EXPECT_EQ(player->GetRenderInstance(), nullptr);
  player->SetCurrentTime(Time(30, 600));
  Settle();
  EXPECT_TRUE(States().empty());
  // A later set-up with a usable size works, and a second one is refused.
  EXPECT_TRUE(Start());
  EXPECT_FALSE(Start());
}

TEST_F(PlayerTest, AOnePlaneTitleShowsItsColour) {
  // Two titles one after the other: the second is a clip change on a running player.
  // A plane fills the frame; at half scale it covers the middle half of each side.
  AddClip(OnePlaneScene(1, 0, 0), 0, 1200);
  AddClip(OnePlaneScene(0, 0, 1, 0.5), 1200, 1200);
  ASSERT_TRUE(Start());
  struct Pixel {
    int x, y;
    std::vector<int> bgra;
  };
  struct Case {
    const char* what;
    int64_t time;
    std::vector<Pixel> pixels;
  };
  const std::vector<int> red{0, 0, 255, 255};
  const std::vector<int> blue{255, 0, 0, 255};
  const std::vector<int> clear{0, 0, 0, -1};  // the view's alpha is its own
  int frames = 0;
  for (const Case& c : {Case{"red, whole frame", 120, {{kWidth / 2, kHeight / 2, red}, {2, 2, red}, {kWidth - 3, kHeight - 3, red}}},
                        Case{"blue, half size", 1320, {{kWidth / 2, kHeight / 2, blue}, {kWidth / 4 + 4, kHeight / 4 + 4, blue},
                                                       {kWidth * 3 / 4 - 4, kHeight * 3 / 4 - 4, blue}, {2, 2, clear},
                                                       {kWidth - 3, kHeight / 2, clear}, {kWidth / 2, kHeight - 3, clear}}}}) {
    SCOPED_TRACE(c.what);
    player->SetCurrentTime(Time(c.time, 600));
    ASSERT_TRUE(RunUntilRendered(++frames));
    for (const auto& [x, y, bgra] : c.pixels) {
      const std::vector<int> shown = ShownPixel(x, y);
      for (size_t i = 0; i < 4; ++i) {
        if (bgra[i] >= 0) {
          EXPECT_NEAR(shown[i], bgra[i], 3) << x << "," << y << " channel " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace RenderModelTest
