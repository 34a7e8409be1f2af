// The documents-folder watcher over the host's folder watching.
#include "App/Shell/DocWatchHelper.h"

#include <algorithm>

#include "App/Shell/KivAppDelegate.h"
#include "Host/FileWatch/FolderWatcher.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {

// Connects a folder watcher to the notification centre: each callback of the watcher becomes one
// post with the helper as its sender. The folder list has to be stored before watching starts,
// because the check for folders left out compares that list with what the watcher reports.
std::shared_ptr<DocWatchHelper> DocWatchHelper::watcherForPaths(const std::vector<std::string>& paths) {
  auto helper = std::make_shared<DocWatchHelper>();
  helper->setPathArray(paths);
  helper->beginGeneratingDocumentNotificationsInArray(paths);
  return helper;
}

DocWatchHelper::~DocWatchHelper() {
  pathArray_.clear();
  watcher_.reset();
}

void DocWatchHelper::beginGeneratingDocumentNotificationsInArray(const std::vector<std::string>& paths) {
  watcher_.reset();
  // The callback holds a bare pointer to the helper, which owns the watcher and resets it in its
  // destructor.
  watcher_ = std::make_unique<FileWatch::FolderWatcher>(paths, [this] { kqueueFired(); });
  for (const auto& path : unwatchedPaths())
    PI_Log(AREA_UIAPP, LOG_WARNING, "DocWatchHelper: the folder %@ is not watched", path);
}

void DocWatchHelper::kqueueFired() {
  Foundation::NotificationCenter::Default().Post(kDocumentsFolderContentsDidChangeNotification, this);
}

// Paths are compared as exact text, and without a watcher every stored folder counts as unwatched.
std::vector<std::string> DocWatchHelper::unwatchedPaths() const {
  std::vector<std::string> missing;
  const auto watched = watcher_ ? watcher_->WatchedFolders() : std::vector<std::string>();
  for (const auto& path : pathArray_)
    if (std::find(watched.begin(), watched.end(), path) == watched.end()) missing.push_back(path);
  return missing;
}

}  // namespace Shell
