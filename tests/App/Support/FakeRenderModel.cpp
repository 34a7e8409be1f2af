// The recording render-model player.
#include "tests/App/Support/FakeRenderModel.h"

#include <algorithm>

namespace AppTest {

// Keeps the calls made on the player as text in one list, which a test reads back, counts or
// clears, and stores the callbacks it is given until the test fires them through ReportActivity,
// CompleteRender or CompleteProcess. One mutex guards both the list and the callbacks with their
// contexts. Nothing is drawn and no callback fires by itself, so a test decides when a render or
// process ends.
void FakeRenderPlayer::Record(std::string call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> FakeRenderPlayer::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void FakeRenderPlayer::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// Matches whole entries, arguments included: after SetScrubbing(true), "SetScrubbing 1" counts 1
// and "SetScrubbing" counts 0.
size_t FakeRenderPlayer::Count(const std::string& call) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::count(calls_.begin(), calls_.end(), call);
}

bool FakeRenderPlayer::HasCallbacks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activity_ || renderComplete_ || processComplete_;
}

// Copies the callback and its context together under the lock, then calls with the lock released.
// The mutex is not recursive, so a callback that calls back into the player, say RenderSample,
// would otherwise deadlock in Record.
void FakeRenderPlayer::ReportActivity(bool active) {
  RenderModel::PlayerActivityCallback callback;
  void* context;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = activity_;
    context = activityContext_;
  }
  if (callback) callback(context, active);
}

void FakeRenderPlayer::CompleteRender() {
  RenderModel::PlayerCallback callback;
  void* context;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = renderComplete_;
    context = renderCompleteContext_;
  }
  if (callback) callback(context);
}

void FakeRenderPlayer::CompleteProcess() {
  RenderModel::PlayerCallback callback;
  void* context;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = processComplete_;
    context = processCompleteContext_;
  }
  if (callback) callback(context);
}

bool FakeRenderPlayer::Initialize(GL::Window* layer, int32_t width, int32_t height,
                                  std::shared_ptr<TimelineModel::ITimeline> timeline, double pixelAspect, double fps) {
  Record("Initialize");
  // Kept before the answer is decided, so refused attempts can be inspected too.
  initializations.push_back({layer, width, height, std::move(timeline), pixelAspect, fps});
  // A second Initialize without a Shutdown between answers false, yet the player stays
  // initialized.
  if (initialized_) return false;
  initialized_ = initializeAnswer;
  return initialized_;
}

void FakeRenderPlayer::Shutdown() {
  Record("Shutdown");
  initialized_ = false;
  // Locked only now because Record takes the same mutex and must have released it first.
  std::lock_guard<std::mutex> lock(mutex_);
  activity_ = nullptr;
  renderComplete_ = processComplete_ = nullptr;
}

void FakeRenderPlayer::WindowResize() { Record("WindowResize"); }

void FakeRenderPlayer::SetCurrentTime(TimelineModel::Time time) {
  Record("SetCurrentTime " + std::to_string(time.value));
}

void FakeRenderPlayer::RenderSample() { Record("RenderSample"); }

void FakeRenderPlayer::RefreshScene() { Record("RefreshScene"); }

void FakeRenderPlayer::SetEditClip(std::shared_ptr<TimelineModel::IClip> clip) {
  Record("SetEditClip");
  editClip = std::move(clip);
}

void FakeRenderPlayer::ClearEditClip() {
  Record("ClearEditClip");
  editClip.reset();
}

void FakeRenderPlayer::SetActivityCallback(RenderModel::PlayerActivityCallback callback, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  activity_ = callback;
  activityContext_ = context;
}

void FakeRenderPlayer::SetRenderCompleteCallback(RenderModel::PlayerCallback callback, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  renderComplete_ = callback;
  renderCompleteContext_ = context;
}

void FakeRenderPlayer::SetProcessCompleteCallback(RenderModel::PlayerCallback callback, void* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  processComplete_ = callback;
  processCompleteContext_ = context;
}

void FakeRenderPlayer::SetScrubbing(bool on) { Record(on ? "SetScrubbing 1" : "SetScrubbing 0"); }

void FakeRenderPlayer::FreeExtraMemory() {
  ++freed;
  // Goes to the test's own log, when one is set, rather than to the call list, so its place among
  // other objects' entries shows.
  if (log) log->push_back("player free");
}

}  // namespace AppTest
