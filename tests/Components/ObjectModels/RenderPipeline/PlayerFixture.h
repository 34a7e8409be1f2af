// A source provider that answers (or holds) frame requests on a queue of its own, and a headless
// player on the real render engine over a fake timeline.
#pragma once

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Components/ObjectModels/RenderPipeline/Player.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/GL/GLFunctions.h"
#include "tests/Components/ObjectModels/RenderPipeline/FakeTimeline.h"

namespace RenderModelTest {

// Answers every request on its own queue, with the buffer painted in one colour, unless holding.
class FakeProvider : public RenderModel::ISourceProvider {
 public:
  struct Request {
    std::shared_ptr<IMedia> media;
    Time time;
    std::shared_ptr<Orsa::IBuffer> buffer;
    RenderModel::ProviderCallback callback;
    void* context;
  };

  void ReservedNoOp() override {}
  void ClearAllRequests() override {}
  bool SubmitRequest(std::shared_ptr<IMedia> media, Time time, std::shared_ptr<Orsa::IBuffer> buffer, bool, bool,
                     RenderModel::ProviderPriority, RenderModel::ProviderCallback callback, void* context,
                     Timecode) override {
    Request request{std::move(media), time, std::move(buffer), callback, context};
    std::lock_guard<std::mutex> hold(mutex);
    submitted.push_back(request);
    if (holding) {
      held.push_back(request);
    } else {
      Answer(request, RenderModel::pjSuccess);
    }
    return true;
  }
  void CancelRequest(const std::shared_ptr<IMedia>&, Time, RenderModel::ProviderPriority) override {
    std::lock_guard<std::mutex> hold(mutex);
    ++cancels;
    if (answerCancels) AnswerHeldLocked(RenderModel::pjError);
  }
  void ReleaseMedia(const std::shared_ptr<IMedia>&, RenderModel::ProviderPriority) override {}
  void ReleaseAllMedia() override {}

  void AnswerHeld(RenderModel::ProviderJobResult result) {
    std::lock_guard<std::mutex> hold(mutex);
    AnswerHeldLocked(result);
  }
  // Waits until every answer given so far has been delivered.
  void Drain() { queue.Sync([] {}); }
  size_t Submitted() {
    std::lock_guard<std::mutex> hold(mutex);
    return submitted.size();
  }

  std::mutex mutex;
  bool holding = false;
  bool answerCancels = false;
  int cancels = 0;
  uint8_t fill[4] = {0, 0, 255, 255};  // B, G, R, A
  std::vector<Request> submitted;
  std::vector<Request> held;
  std::atomic<int> answeredWithContextCurrent{0};
  Dispatch::SerialQueue queue{"test.sourceQueue"};

 private:
  void AnswerHeldLocked(RenderModel::ProviderJobResult result) {
    for (const Request& request : held) Answer(request, result);
    held.clear();
  }
  void Answer(const Request& request, RenderModel::ProviderJobResult result) {
    queue.Async([this, request, result] {
      // Buffers are plain memory here: no GL context may be needed, or current.
      if (eglGetCurrentContext() != EGL_NO_CONTEXT) ++answeredWithContextCurrent;
      if (result == RenderModel::pjSuccess && request.buffer) {
        Orsa::ImageSettings image;
        request.buffer->GetImageSettings(image);
        OrsaRender::LockedData locked = request.buffer->Lock(false);
        auto* bytes = static_cast<uint8_t*>(locked.data);
        for (int32_t y = 0; bytes && y < static_cast<int32_t>(image.height); ++y) {
          for (int32_t x = 0; x < static_cast<int32_t>(image.width); ++x) std::memcpy(bytes + y * locked.pitch + x * 4, fill, 4);
        }
        request.buffer->Unlock(false);
      }
      request.callback(request.media, request.time, request.buffer, result, request.context, request.time);
    });
  }
};

struct CallbackLog {
  std::atomic<int> renderCompletes{0};
  std::atomic<int> processCompletes{0};
  std::atomic<int> offMainThread{0};
  std::vector<bool> activity;
};

class PlayerTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 320;
  static constexpr int32_t kHeight = 180;

  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  }
  void SetUp() override {
    provider = std::make_shared<FakeProvider>();
    player = std::make_unique<RenderModel::Player>(nullptr, provider);
    player->SetStateObserver([this](int32_t state) {
      {
        std::lock_guard<std::mutex> hold(statesMutex);
        states.push_back(state);
      }
      stateSeen.notify_all();
    });
    SetCallbacks();
  }
  // Shutdown clears them.
  void SetCallbacks() {
    player->SetRenderCompleteCallback(
        [](void* context) {
          auto* log = static_cast<CallbackLog*>(context);
          if (!Dispatch::IsMainThread()) ++log->offMainThread;
          ++log->renderCompletes;
        },
        &log);
    player->SetProcessCompleteCallback([](void* context) { ++static_cast<CallbackLog*>(context)->processCompletes; },
                                       &log);
    player->SetActivityCallback(
        [](void* context, bool active) { static_cast<CallbackLog*>(context)->activity.push_back(active); }, &log);
  }
  void TearDown() override {
    player.reset();
    provider->AnswerHeld(RenderModel::pjError);
    provider->Drain();
    Dispatch::RunLoop::Main().RunUntilIdle();
  }

  // A scene clip over 0 to 2 s.
  std::shared_ptr<FakeSceneClip> AddClip(const std::string& xml, int64_t start = 0, int64_t duration = 1200) {
    auto clip = std::make_shared<FakeSceneClip>(xml, Time(start, 600), Time(duration, 600));
    timeline->track->clips.push_back(clip);
    return clip;
  }
  bool Start() { return player->Initialize(nullptr, kWidth, kHeight, timeline, 1.0, 30.0); }
  // Pumps the main queue until the count of frames is reached (each is a post that wakes the
  // loop), then lets the machine come to rest.
  bool RunUntilRendered(int frames) {
    const bool done = Dispatch::RunLoop::Main().RunUntil([&] { return log.renderCompletes >= frames; }, 60.0);
    return done && WaitUntilIdle();
  }
  // Waits until the machine is back at rest after states were seen (a condition wait).
  bool WaitUntilIdle(bool pumpMainQueue = true) {
    bool idle = false;
    {
      std::unique_lock<std::mutex> lock(statesMutex);
      idle = stateSeen.wait_for(lock, std::chrono::seconds(60),
                                [&] { return !states.empty() && states.back() == RenderModel::psNotRunning; });
    }
    if (pumpMainQueue) Settle();
    return idle;
  }
  // Waits until the machine has taken the state (a condition wait, woken by each change).
  bool WaitForState(int32_t state) {
    std::unique_lock<std::mutex> lock(statesMutex);
    return stateSeen.wait_for(lock, std::chrono::seconds(60),
                              [&] { return std::find(states.begin(), states.end(), state) != states.end(); });
  }
  // Every task queued so far on the player queue and the main queue has run.
  void Settle() {
    RenderModel::GetPlayerQueue().Sync([] {});
    provider->Drain();
    RenderModel::GetPlayerQueue().Sync([] {});
    Dispatch::RunLoop::Main().RunUntilIdle();
  }
  std::vector<int32_t> States() {
    std::lock_guard<std::mutex> hold(statesMutex);
    return states;
  }
  void ClearStates() {
    std::lock_guard<std::mutex> hold(statesMutex);
    states.clear();
  }
  // B, G, R, A of the shown picture at (x, y) from the top, read where its context is current.
  std::vector<int> ShownPixel(int x, int y) {
    uint8_t rgba[4] = {0, 0, 0, 0};
    RenderModel::GetPlayerQueue().Sync(
        [&] { GL::Api().ReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba); });
    return {rgba[2], rgba[1], rgba[0], rgba[3]};
  }

  std::shared_ptr<FakeTimeline> timeline = std::make_shared<FakeTimeline>();
  std::shared_ptr<FakeProvider> provider;
  std::unique_ptr<RenderModel::Player> player;
  CallbackLog log;
  std::mutex statesMutex;
  std::condition_variable stateSeen;
  std::vector<int32_t> states;
};

}  // namespace RenderModelTest
