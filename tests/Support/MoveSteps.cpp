// The move-step recorder over the partial files' test hook.
#include "tests/Support/MoveSteps.h"

#include <filesystem>

#include "Host/Foundation/PartialFiles.h"

namespace TestSupport {

// Installs a hook that logs each move step and answers it with the error set for that step name,
// or 0. The log, the failures and the action share one mutex, because steps may arrive on another
// thread than the test's. MovedIntoPlace then searches a copy of the log for three adjacent steps.
MoveStepRecorder::MoveStepRecorder() {
  Foundation::SetMoveStepHookForTesting([this](const std::string& step, const std::string& path) {
    std::function<void(const Step&)> action;
    int answer = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_.emplace_back(step, path);
      const auto failure = failures_.find(step);
      answer = failure == failures_.end() ? 0 : failure->second;
      action = action_;
    }
    // Runs on a copy with the mutex released, so the action may call Steps() or Fail() without
    // deadlock. The answer is already chosen by then, so a Fail() made here counts from the next
    // step.
    if (action) action(Step{step, path});
    return answer;
  });
}

// The hook holds `this`, so it must be replaced before the members go.
MoveStepRecorder::~MoveStepRecorder() { Foundation::SetMoveStepHookForTesting({}); }

void MoveStepRecorder::Fail(const std::string& step, int error) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[step] = error;
}

void MoveStepRecorder::OnEachStep(std::function<void(const Step&)> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  action_ = std::move(action);
}

std::vector<MoveStepRecorder::Step> MoveStepRecorder::Steps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_;
}

bool MoveStepRecorder::MovedIntoPlace(const std::string& path) const {
  const std::filesystem::path file(path);
  const std::string folder = file.parent_path().string();
  // For "/a/b.txt" this gives "/a/.b.txt", the start a partial file's path must have.
  const std::string partialStart = (file.parent_path() / ("." + file.filename().string())).string();
  const std::vector<Step> steps = Steps();
  // Adding to i rather than subtracting from size() keeps a log of fewer than three steps from
  // wrapping around.
  for (size_t i = 0; i + 2 < steps.size(); ++i) {
    if (steps[i].first == "sync" && steps[i].second.starts_with(partialStart) &&
        Foundation::IsPartialName(std::filesystem::path(steps[i].second).filename().string()) &&
        steps[i + 1] == Step{"rename", path} && steps[i + 2] == Step{"sync folder", folder})
      return true;
  }
  return false;
}

}  // namespace TestSupport
