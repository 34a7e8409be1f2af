// Folder watching: tells, on the main run loop, when entries are created in, deleted from or
// renamed within any of a list of folders. An in-place write of a file and any change inside a
// sub-folder are not changes of the watched folder's entries and tell nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Host/Dispatch/FileDescriptorSource.h"

namespace FileWatch {

class FolderWatcher {
 public:
  using ChangeHandler = std::function<void()>;

  // What counts as a change: the entries only, or also a file in a watched folder that was
  // written and closed (a copy that has just finished, say).
  enum class Events { Entries, EntriesAndFinishedWrites };

  // Watches `folders` through one inotify descriptor served by the main run loop; `onChange` runs
  // on the loop's thread once for each turn of the loop in which the entries of a watched folder
  // changed. A folder that cannot be watched is logged and skipped. Create, serve and destroy the
  // watcher on the main thread.
  FolderWatcher(std::vector<std::string> folders, ChangeHandler onChange, Events events = Events::Entries);
  // Stops watching: the handler is never called again.
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // The folders asked for, in their order.
  const std::vector<std::string>& Folders() const { return folders_; }
  // The folders still watched: a folder that is removed or moved away leaves the watch (logged).
  std::vector<std::string> WatchedFolders() const;
  bool IsWatching() const { return source_ && source_->IsValid(); }

 private:
  void Serve();
  void Stop(const std::string& why);

  const std::vector<std::string> folders_;
  ChangeHandler onChange_;
  uint32_t changeEvents_ = 0;
  int fd_ = -1;
  std::map<int, std::string> watches_;  // inotify watch descriptor -> folder
  std::shared_ptr<Dispatch::FileDescriptorSource> source_;
};

}  // namespace FileWatch
