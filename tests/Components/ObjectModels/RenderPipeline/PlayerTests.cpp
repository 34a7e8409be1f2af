// The preview player on a fake timeline, headless on the real render engine: the states of a
// pass, its callbacks on the main queue, coalesced times, suspension, shut-down while inputs are
// out, a render instance that cannot be set up, the picture of a one-plane title, an input's
// colours frame by frame (also while scrubbing), and the loaded scene's text, fill colour and
// outlines reached through the player.
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "Host/Dispatch/Clock.h"
#include "Platform/Log/PI_Log.h"
#include "tests/Components/ObjectModels/RenderPipeline/PlayerFixture.h"
#include "tests/Components/REZEngine/REZEngine/TextLayerImpl2/FakeTextProvider.h"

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
  // Both before the first pass has started (the player queue held meanwhile).
  std::promise<void> gate;
  RenderModel::GetPlayerQueue().Async([opened = gate.get_future().share()] { opened.wait(); });
  player->SetCurrentTime(Time(60, 600));
  player->SetCurrentTime(Time(60, 600));
  gate.set_value();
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

TEST_F(PlayerTest, APassEndsWithoutTheMainThreadAndItsCallbacksWaitForIt) {
  auto clip = AddClip(OnePlaneScene(1, 0, 0));
  clip->AddVideoInput("1001");
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(300, 600));
  // The main queue is not pumped: the pass still runs to its end.
  ASSERT_TRUE(WaitUntilIdle(false));
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 0}));
  EXPECT_EQ(log.renderCompletes, 0);
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(log.renderCompletes, 1);
  EXPECT_EQ(log.processCompletes, 1);
}

TEST_F(PlayerTest, TheLoadedSceneReadyStateAndFreeingMemory) {
  auto clip = AddClip(OnePlaneScene(0, 1, 0), 0, 600);
  ASSERT_TRUE(Start());
  EXPECT_EQ(player->GetLoadedClip(), nullptr);
  EXPECT_EQ(player->WriteSceneToString().find("Plane"), std::string::npos);  // the empty scene
  // The player queue held, so the scene is still to be loaded.
  std::promise<void> gate;
  RenderModel::GetPlayerQueue().Async([opened = gate.get_future().share()] { opened.wait(); });
  player->SetCurrentTime(Time(60, 600));
  EXPECT_FALSE(player->IsSceneReady());
  EXPECT_EQ(player->GetREZInstance(false), nullptr);
  gate.set_value();
  ASSERT_TRUE(RunUntilRendered(1));
  EXPECT_TRUE(player->IsSceneReady());
  EXPECT_NE(player->GetREZInstance(false), nullptr);
  EXPECT_EQ(player->GetLoadedClip(), clip);
  EXPECT_NE(player->WriteSceneToString().find("Type=\"Plane\""), std::string::npos);

  player->FreeExtraMemory();  // the scene clip is current: nothing is freed
  EXPECT_EQ(player->GetLoadedClip(), clip);
  player->SetCurrentTime(Time(900, 600));  // past the clip: no scene clip is current
  EXPECT_FALSE(player->IsSceneClipCurrent());
  player->FreeExtraMemory();
  EXPECT_EQ(player->GetLoadedClip(), nullptr);
  EXPECT_EQ(player->WriteSceneToString().find("Plane"), std::string::npos);
  // Back on the clip, the scene is read again from the clip.
  player->SetCurrentTime(Time(120, 600));
  ASSERT_TRUE(RunUntilRendered(2));
  EXPECT_EQ(player->GetLoadedClip(), clip);
}

TEST_F(PlayerTest, AChangeDuringAPassReloadsTheSceneAndTimesOutsideAPinnedClipRenderNothing) {
  auto first = AddClip(OnePlaneScene(1, 0, 0), 0, 600);
  auto second = AddClip(OnePlaneScene(0, 0, 1), 600, 600);
  first->AddVideoInput("1001");
  provider->holding = true;
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(60, 600));
  ASSERT_TRUE(WaitForState(RenderModel::psWaitingForInputs));
  player->SetCurrentTime(Time(660, 600));  // another clip while the first waits for its input
  provider->AnswerHeld(RenderModel::pjSuccess);
  ASSERT_TRUE(RunUntilRendered(1));
  EXPECT_EQ(player->GetLoadedClip(), second);
  // The first pass stopped at its next finished step and never rendered.
  EXPECT_EQ(log.renderCompletes, 1);

  player->SetEditClip(first);  // pinned: stays current for any time
  player->RefreshScene();      // drops the pinned clip until it is pinned again
  EXPECT_FALSE(player->IsSceneClipCurrent());
  player->SetEditClip(first);
  provider->holding = false;
  player->SetCurrentTime(Time(300, 600));
  ASSERT_TRUE(RunUntilRendered(2));
  EXPECT_EQ(player->GetLoadedClip(), first);
  ClearStates();
  player->SetCurrentTime(Time(900, 600));  // outside the pinned clip, which stays current
  EXPECT_TRUE(player->IsSceneClipCurrent());
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(States(), (std::vector<int32_t>{1, 4, 0}));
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

// `tick`: virtual time moves on whenever the wait of Shutdown is blocked; without it, time stands
// still unless Shutdown has not returned after 30 s, when it jumps 100 s so that the test ends.
ShutdownRun ShutDownOnVirtualTime(RenderModel::Player& player, bool tick) {
  ShutdownRun run;
  std::mutex mutex;
  PI_SystemLog_SetSink([&](std::string_view line) {
    if (line.find("LOG_ERROR") == std::string_view::npos) return;
    std::lock_guard<std::mutex> hold(mutex);
    run.errors.emplace_back(line);
  });
  Dispatch::VirtualClock clock(100.0);
  std::atomic<bool> finished{false};
  std::mutex doneMutex;
  std::condition_variable done;
  std::thread ticker([&] {
    if (!tick) {
      std::unique_lock<std::mutex> lock(doneMutex);
      if (!done.wait_for(lock, std::chrono::seconds(30), [&] { return finished.load(); })) {
        Dispatch::VirtualClock::Advance(100.0);
      }
      return;
    }
    while (!finished) {
      if (Dispatch::VirtualClock::TimedWaiterCount() > 0) Dispatch::VirtualClock::Advance(0.25);
      std::this_thread::yield();
    }
  });
  player.Shutdown();
  {
    std::lock_guard<std::mutex> hold(doneMutex);
    finished = true;
  }
  done.notify_all();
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

  const ShutdownRun run = ShutDownOnVirtualTime(*player, true);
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
  const ShutdownRun run = ShutDownOnVirtualTime(*player, false);
  EXPECT_TRUE(run.errors.empty());
  EXPECT_EQ(run.elapsed, 0.0);  // woken by the answer, before any wait ran out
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

// A scene's input shows the colours the source drew into its buffer (blue, green, red, alpha in
// memory); while scrubbing, as the preview is while it plays, every frame asks for the input's
// own frame at that time and shows it.
TEST_F(PlayerTest, AnInputShowsTheSourcesColoursFrameByFrameAlsoWhileScrubbing) {
  std::vector<std::string> inputs;
  auto clip = AddClip(MontageScene(1, &inputs), 0, 1200);
  clip->AddVideoInput(inputs.at(0));
  ASSERT_TRUE(Start());
  struct Frame {
    const char* what;
    std::vector<int> bgra;
  };
  const Frame frames[] = {{"red", {0, 0, 255, 255}},    {"green", {0, 255, 0, 255}},    {"blue", {255, 0, 0, 255}},
                          {"orange", {20, 120, 230, 255}}, {"grey", {128, 128, 128, 255}}, {"red again", {0, 0, 255, 255}}};
  int rendered = 0;
  for (const bool scrubbing : {false, true}) {
    player->SetScrubbing(scrubbing);
    for (size_t i = 0; i < std::size(frames); ++i) {
      SCOPED_TRACE(std::string(frames[i].what) + (scrubbing ? ", scrubbing" : ""));
      for (size_t k = 0; k < 4; ++k) provider->fill[k] = static_cast<uint8_t>(frames[i].bgra[k]);
      const size_t asked = provider->Submitted();
      const Time at((scrubbing ? 600 : 0) + 20 * static_cast<int64_t>(i), 600);
      player->SetCurrentTime(at);
      ASSERT_TRUE(RunUntilRendered(++rendered));
      ASSERT_EQ(provider->Submitted(), asked + 1);
      EXPECT_EQ(provider->submitted.back().time, at);
      const std::vector<int> shown = ShownPixel(kWidth / 2, kHeight / 2);
      for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], frames[i].bgra[k], 3) << "channel " << k;
    }
  }
}

// Text layers laid out by the deterministic provider, in the scenes made here and in the player.
class PlayerSceneAccessTest : public PlayerTest {
 protected:
  void SetUp() override {
    REZObjectsStandard::TextLayer::SetLayoutMaker([](int32_t width, int32_t height, double pixelAspect) {
      return REZEngine::TextLayerImpl2::Create(width, height, pixelAspect,
                                               std::make_shared<REZEngine::Testing::FakeTextProvider>());
    });
    PlayerTest::SetUp();
  }
  void TearDown() override {
    PlayerTest::TearDown();
    REZObjectsStandard::TextLayer::SetLayoutMaker(nullptr);
  }
  // A title of one text layer with `text` (none: an empty layer) and a plane behind it.
  static std::string OneTextScene(const std::string& text) {
    std::shared_ptr<REZAdapter::IIMGInstance> title = REZAdapter::CreateREZInstance();
    title->Initialize("instanceInternal", 0);
    std::shared_ptr<REZAdapter::IIMGSceneEdit> edit = title->GetSceneEdit();
    edit->SetDuration(0, 2.0);
    edit->CreateNewScene();
    const int32_t scene = edit->GetSceneObjectID();
    title->SetParmDouble(scene, "SceneDuration", 2.0);
    const int32_t plane = edit->CreateObject("Plane", scene, -1, false);
    title->SetParmDouble(plane, "ScaleX", 0.5);
    title->SetParmDouble(plane, "ScaleY", 0.5);
    title->SetParmDouble(plane, "PositionX", 0.25);
    const int32_t layer = edit->CreateObject("TextLayer", scene, -1, false);
    std::shared_ptr<REZEngine::Object> object = static_cast<REZAdapter::CIMGInstance*>(title.get())->FindObject(layer);
    object->GetParameterList().FindParameter("TextString").SetValue(REZEngine::Value(text));
    object->Rebuild();
    // A look whose last detail is the letters' fill.
    const int32_t look = edit->CreateObject("Look", scene, -1, false);
    edit->CreateObject("Detail", look, -1, false);
    edit->CreateObject("Detail", look, -1, false);
    std::shared_ptr<REZAdapter::IIMGTextLayer> letters = edit->GetObjectByID(layer)->GetTextLayer();
    for (int32_t i = 0; i < letters->GetLetterCount(); ++i) letters->SetLook(i, look);
    const std::string archive = edit->WriteSceneToString("");
    title->Shutdown();
    return archive;
  }
  // The id of the first object of the class in the player's scene, read while the machine rests.
  int32_t Loaded(const char* className) { return player->GetREZInstance(false)->GetSceneEdit()->GetObject(className, 0); }
};

TEST_F(PlayerSceneAccessTest, TextAndFillColourOfTheLoadedTitle) {
  AddClip(OneTextScene("Hello"), 0, 1200);
  AddClip(OneTextScene(""), 1200, 1200);
  ASSERT_TRUE(Start());
  player->SetCurrentTime(Time(60, 600));
  ASSERT_TRUE(RunUntilRendered(1));
  const int32_t text = Loaded("TextLayer");
  const int32_t plane = Loaded("Plane");
  ASSERT_GE(text, 0);
  ASSERT_GE(plane, 0);
  EXPECT_EQ(player->GetText(text), "Hello");
  std::shared_ptr<REZAdapter::IIMGTextLayer> direct =
      player->GetREZInstance(false)->GetSceneEdit()->GetObjectByID(text)->GetTextLayer();
  EXPECT_EQ(player->GetFontID(text, 0), direct->GetFontID(0));
  EXPECT_EQ(player->GetFontID(text, 99), -1);

  // A whole text replaced; the next pass renders it and the scene stores it.
  player->SetText(text, "Bye now");
  EXPECT_EQ(player->GetText(text), "Bye now");
  player->RenderSample();
  ASSERT_TRUE(RunUntilRendered(2));
  EXPECT_EQ(player->GetText(text), "Bye now");
  EXPECT_NE(player->WriteSceneToString().find("Bye now"), std::string::npos);

  double rgba[4] = {-1, -1, -1, -1};
  player->SetTextFillColor(text, 0.25, 0.5, 0.75, 1.0);
  player->GetTextFillColor(text, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  EXPECT_NEAR(rgba[0], 0.25, 1e-6);
  EXPECT_NEAR(rgba[1], 0.5, 1e-6);
  EXPECT_NEAR(rgba[2], 0.75, 1e-6);
  EXPECT_NEAR(rgba[3], 1.0, 1e-6);

  // Objects that are not text layers answer neutrally and leave the outputs alone.
  for (int32_t id : {plane, 987654, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(player->GetText(id), "");
    EXPECT_EQ(player->GetFontID(id, 0), -1);
    double untouched[4] = {7, 8, 9, 10};
    player->GetTextFillColor(id, &untouched[0], &untouched[1], &untouched[2], &untouched[3]);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[3], 10);
    player->SetText(id, "ignored");
    player->SetTextFillColor(id, 0, 0, 0, 0);
  }
  EXPECT_EQ(player->GetText(text), "Bye now");

  // An empty layer takes the new text in its first font.
  player->SetCurrentTime(Time(1260, 600));
  ASSERT_TRUE(RunUntilRendered(3));
  const int32_t empty = Loaded("TextLayer");
  EXPECT_EQ(player->GetText(empty), "");
  const int32_t firstFont = player->GetFontID(empty, 0);
  player->SetText(empty, "New");
  EXPECT_EQ(player->GetText(empty), "New");
  std::shared_ptr<REZAdapter::IIMGTextLayer> layer =
      player->GetREZInstance(false)->GetSceneEdit()->GetObjectByID(empty)->GetTextLayer();
  EXPECT_EQ(layer->GetLetterCount(), 3);
  EXPECT_EQ(layer->GetFont(0), firstFont);
}

TEST_F(PlayerSceneAccessTest, OutlinesFollowThePlacementAndNoSceneAnswersNeutrally) {
  AddClip(OneTextScene("Hi"), 0, 1200);
  ASSERT_TRUE(Start());
  // Nothing loaded yet: the empty scene finds nothing.
  const REZEngine::Bounds none;
  double untouched = 5;
  EXPECT_EQ(player->GetText(1), "");
  EXPECT_EQ(player->GetFontID(1, 0), -1);
  player->GetTextFillColor(1, &untouched, &untouched, &untouched, &untouched);
  EXPECT_EQ(untouched, 5);
  player->SetText(1, "x");
  EXPECT_EQ(player->GetGeometryBounds(1).leftTop.x, none.leftTop.x);
  EXPECT_EQ(player->GetGeometryBounds(1).rightBottom.y, none.rightBottom.y);

  player->SetCurrentTime(Time(60, 600));
  ASSERT_TRUE(RunUntilRendered(1));
  const int32_t plane = Loaded("Plane");
  // Half the frame, moved a quarter frame to the right.
  REZEngine::Bounds bounds = player->GetGeometryBounds(plane);
  // The outline lies a pixel and a bit outside the plane.
  EXPECT_NEAR(bounds.leftTop.x, 0.5, 0.01);
  EXPECT_NEAR(bounds.leftTop.y, 0.25, 0.01);
  EXPECT_NEAR(bounds.rightBottom.x, 1.0, 0.01);
  EXPECT_NEAR(bounds.rightBottom.y, 0.75, 0.01);
  EXPECT_NEAR(bounds.center.x, 0.75, 0.01);
  // A change made just before shows at once.
  player->GetREZInstance(false)->SetParmDouble(plane, "PositionX", 0.0);
  bounds = player->GetGeometryBounds(plane);
  EXPECT_NEAR(bounds.center.x, 0.5, 0.01);
  EXPECT_NEAR(bounds.leftTop.x, 0.25, 0.01);

  // After shut-down there is no scene at all.
  player->Shutdown();
  EXPECT_EQ(player->GetLoadedClip(), nullptr);
  EXPECT_EQ(player->GetText(plane), "");
  EXPECT_EQ(player->GetGeometryBounds(plane).center.x, none.center.x);
  EXPECT_EQ(player->WriteSceneToString(), "");
}

}  // namespace
}  // namespace RenderModelTest
