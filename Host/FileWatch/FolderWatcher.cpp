// The folder watcher over inotify: entry events of the watched folders (create, delete and both
// halves of a rename, and finished writes when asked), drained in one read per turn so a burst of
// changes is one notice.
#include "Host/FileWatch/FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Format.h"

namespace FileWatch {
namespace {

constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;

void Log(const std::string& message) {
  std::string line = "FileWatch: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

FolderWatcher::FolderWatcher(std::vector<std::string> folders, ChangeHandler onChange, Events events)
    : folders_(std::move(folders)),
      onChange_(std::move(onChange)),
      changeEvents_(events == Events::EntriesAndFinishedWrites ? kEntryEvents | IN_CLOSE_WRITE : kEntryEvents) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    Log(Foundation::Format("cannot create an inotify descriptor (%s); no folder is watched", std::strerror(errno)));
    return;
  }
  for (const auto& folder : folders_) {
    int wd = inotify_add_watch(fd_, folder.c_str(), changeEvents_ | kSelfEvents | IN_ONLYDIR);
    if (wd < 0) {
      Log(Foundation::Format("cannot watch the folder %@ (%s); it is skipped", folder, std::strerror(errno)));
      continue;
    }
    watches_[wd] = folder;
  }
  source_ = Dispatch::RunLoop::Main().AddReadSource(fd_, [this](Dispatch::FileDescriptorSource&) { Serve(); });
}

FolderWatcher::~FolderWatcher() {
  if (source_) source_->Cancel();
  if (fd_ >= 0) close(fd_);
}

std::vector<std::string> FolderWatcher::WatchedFolders() const {
  std::vector<std::string> watched;
  for (const auto& folder : folders_) {
    for (const auto& [wd, path] : watches_) {
      if (path == folder) {
        watched.push_back(folder);
        break;
      }
    }
  }
  return watched;
}

void FolderWatcher::Stop(const std::string& why) {
  Log(why);
  if (source_) source_->Cancel();
  watches_.clear();
}

void FolderWatcher::Serve() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool changed = false;
  for (;;) {
    ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length < 0 && errno == EAGAIN) break;
    if (length <= 0) {
      Stop(Foundation::Format("reading the inotify descriptor failed (%s); the watch ends",
                              length < 0 ? std::strerror(errno) : "end of file"));
      return;
    }
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        changed = true;  // events were lost: something changed
        continue;
      }
      auto watch = watches_.find(event->wd);
      if (watch == watches_.end()) continue;
      if (event->mask & changeEvents_) changed = true;
      if (event->mask & kSelfEvents) {
        // The folder itself went away: what it held is gone for the app too.
        changed = true;
        Log(Foundation::Format("the watched folder %@ was %s; it is no longer watched", watch->second,
                               (event->mask & IN_DELETE_SELF) ? "removed" : "moved away"));
        if (event->mask & IN_MOVE_SELF) inotify_rm_watch(fd_, event->wd);
        watches_.erase(watch);
      } else if (event->mask & IN_IGNORED) {
        watches_.erase(watch);
      }
    }
  }
  if (watches_.empty()) Stop("no watched folder is left; the watch ends");
  if (changed && onChange_) onChange_();
}

}  // namespace FileWatch
