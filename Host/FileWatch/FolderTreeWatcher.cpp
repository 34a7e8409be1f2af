// The tree watcher: one folder watcher over the tree's folders, made again after each notice so
// that new folders join.
#include "Host/FileWatch/FolderTreeWatcher.h"

#include <filesystem>
#include <vector>

#include "Host/Dispatch/MainQueue.h"

namespace fs = std::filesystem;

namespace FileWatch {

FolderTreeWatcher::FolderTreeWatcher(std::string root, std::function<void()> onChange)
    : root_(std::move(root)), onChange_(std::move(onChange)) {
  Watch();
}

FolderTreeWatcher::~FolderTreeWatcher() { *alive_ = false; }

void FolderTreeWatcher::Watch() {
  std::vector<std::string> folders{root_};
  std::error_code error;
  for (fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code entryError;
    if (it->is_directory(entryError) && !it->is_symlink(entryError)) folders.push_back(it->path().string());
  }
  std::weak_ptr<bool> alive = alive_;
  watcher_ = std::make_unique<FolderWatcher>(
      std::move(folders),
      [this, alive] {
        // Not replaced from inside its own call: on the next turn.
        Dispatch::MainQueue().Async([this, alive] {
          if (!alive.expired()) Watch();
        });
        onChange_();
      },
      FolderWatcher::Events::EntriesAndFinishedWrites);
}

}  // namespace FileWatch
