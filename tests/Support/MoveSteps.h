// The steps of every move into place made while a recorder lives (Foundation::MovePartialIntoPlace),
// for tests that check a writer puts its file in place through it.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class MoveStepRecorder {
 public:
  using Step = std::pair<std::string, std::string>;  // "sync", "rename" or "sync folder", and the path

  MoveStepRecorder();
  ~MoveStepRecorder();
  MoveStepRecorder(const MoveStepRecorder&) = delete;
  MoveStepRecorder& operator=(const MoveStepRecorder&) = delete;

  // From now on the step `step` fails with `error` (0: it goes ahead again).
  void Fail(const std::string& step, int error);
  // From now on `action` runs at each step, on the mover's thread, before the step is taken: at
  // "sync folder" the file already lies under its own name.
  void OnEachStep(std::function<void(const Step&)> action);
  std::vector<Step> Steps() const;
  // Whether the steps hold, in this order and one after the other, the sync of a partial file beside
  // `path`, the rename to `path` and the sync of its folder.
  bool MovedIntoPlace(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Step> steps_;
  std::map<std::string, int> failures_;
  std::function<void(const Step&)> action_;
};

}  // namespace TestSupport
