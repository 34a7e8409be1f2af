// Watches a list of folders and posts "DocumentsFolderContentsDidChangeNotification" on the main
// thread whenever the entries of one of them change (created, deleted or renamed in it). Changes
// inside sub-folders and files written in place post nothing. Nothing in the app makes one by
// itself: whoever wants the notices makes a watcher and keeps it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace FileWatch {
class FolderWatcher;
}

namespace Shell {

class DocWatchHelper {
 public:
  // A watcher of `paths`, watching from now on. Create and release it on the main thread.
  static std::shared_ptr<DocWatchHelper> watcherForPaths(const std::vector<std::string>& paths);
  DocWatchHelper() = default;
  ~DocWatchHelper();
  DocWatchHelper(const DocWatchHelper&) = delete;
  DocWatchHelper& operator=(const DocWatchHelper&) = delete;

  // Starts watching `paths` (a watcher started before stops). A folder that cannot be watched is
  // logged and skipped; the others are watched.
  void beginGeneratingDocumentNotificationsInArray(const std::vector<std::string>& paths);
  // Posts the notification once; the folder watcher calls it once per run-loop turn with changes.
  void kqueueFired();

  const std::vector<std::string>& pathArray() const { return pathArray_; }
  void setPathArray(std::vector<std::string> paths) { pathArray_ = std::move(paths); }
  // The folders of the array that are not watched (could not be opened, or went away).
  std::vector<std::string> unwatchedPaths() const;

 private:
  std::vector<std::string> pathArray_;
  std::unique_ptr<FileWatch::FolderWatcher> watcher_;
};

}  // namespace Shell
