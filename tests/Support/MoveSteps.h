// The steps of every move into place made while a recorder lives (Foundation::MovePartialIntoPlace)
// and the syncs the system was asked for meanwhile, for tests that check a writer puts its file in
// place through it and that its data and its name reach the disk. And a file system without the
// no-replace rename, as NFS is.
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
  // "sync", "rename" or "sync folder" as the move tells them, with the path; and "fsync" for each
  // sync the system made, with the path of what it synced as the system names it then.
  using Step = std::pair<std::string, std::string>;

  MoveStepRecorder();
  ~MoveStepRecorder();
  MoveStepRecorder(const MoveStepRecorder&) = delete;
  MoveStepRecorder& operator=(const MoveStepRecorder&) = delete;

  // From now on the step `step` ("sync", "rename" or "sync folder") fails with `error` (0: it goes
  // ahead again).
  void Fail(const std::string& step, int error);
  // From now on `seen` hears each step as it comes, before it is made (a test may end the
  // process there).
  void OnStep(std::function<void(const Step& step)> seen);
  std::vector<Step> Steps() const;
  // Whether the steps hold, in this order, the sync of a partial file beside `path` (told and made
  // by the system), the rename to `path`, and the sync of its folder (told and made).
  bool MovedIntoPlace(const std::string& path) const;

 private:
  friend void NoteSystemSync(const std::string& path);

  mutable std::mutex mutex_;
  std::vector<Step> steps_;
  std::map<std::string, int> failures_;
  std::function<void(const Step&)> seen_;
};

// While one lives, the rename that never replaces answers EINVAL, as it does on a file system
// that has none (NFS); other renames are made as ever.
class NoReplaceRenameUnsupported {
 public:
  NoReplaceRenameUnsupported();
  ~NoReplaceRenameUnsupported();
  NoReplaceRenameUnsupported(const NoReplaceRenameUnsupported&) = delete;
  NoReplaceRenameUnsupported& operator=(const NoReplaceRenameUnsupported&) = delete;
};

}  // namespace TestSupport
