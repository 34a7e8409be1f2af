// Watching a whole folder tree: the folder and every folder below it (links to folders are not
// followed), with files that were written and closed counting as changes too. Folders made later
// are watched from the notice that told of them on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Host/FileWatch/FolderWatcher.h"

namespace FileWatch {

class FolderTreeWatcher {
 public:
  // `onChange` runs on the main run loop once for each turn with changes anywhere in the tree.
  // Create, serve and destroy the watcher on the main thread.
  FolderTreeWatcher(std::string root, std::function<void()> onChange);
  ~FolderTreeWatcher();
  FolderTreeWatcher(const FolderTreeWatcher&) = delete;
  FolderTreeWatcher& operator=(const FolderTreeWatcher&) = delete;

  const std::string& Root() const { return root_; }
  bool IsWatching() const { return watcher_ && watcher_->IsWatching(); }

 private:
  void Watch();

  const std::string root_;
  std::function<void()> onChange_;
  std::unique_ptr<FolderWatcher> watcher_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace FileWatch
