// The notification centre: a list of observers, copied for each delivery so that observers can
// add and remove observers (themselves too) while they are called.
#include "Host/Foundation/NotificationCenter.h"

#include <algorithm>
#include <utility>

#include "Host/Dispatch/MainQueue.h"

namespace Foundation {

NotificationCenter& NotificationCenter::Default() {
  // The local static is initialised once even when threads race here, and nothing deletes it, so
  // posts during program exit still find it.
  static NotificationCenter* center = new NotificationCenter();  // lives as long as any poster
  return *center;
}

ObserverToken NotificationCenter::AddObserver(std::string name, const void* sender, Observer observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t id = nextId_++;
  entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(name), sender, std::move(observer)}));
  return ObserverToken{id};
}

// A running delivery holds its own shared pointers, so erasing the entry does not stop it; the
// flag set under the mutex does.
void NotificationCenter::RemoveObserver(ObserverToken token) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == token.id; });
  if (it == entries_.end()) return;
  (*it)->removed = true;
  entries_.erase(it);
}

ScopedObserver NotificationCenter::AddScopedObserver(std::string name, const void* sender, Observer observer) {
  return ScopedObserver(*this, AddObserver(std::move(name), sender, std::move(observer)));
}

ScopedObserver& ScopedObserver::operator=(ScopedObserver&& other) noexcept {
  if (this != &other) {
    // The observer held so far is removed before its token is overwritten, or nothing could remove
    // it later. The move constructor arrives here empty, so this does nothing then.
    reset();
    center_ = std::exchange(other.center_, nullptr);
    token_ = std::exchange(other.token_, ObserverToken{});
  }
  return *this;
}

void ScopedObserver::reset() {
  if (center_ && token_) center_->RemoveObserver(token_);
  center_ = nullptr;
  token_ = ObserverToken{};
}

void NotificationCenter::Post(const Notification& notification) {
  // The mutex is not recursive, so it is released before an observer runs; one that adds or
  // removes observers would otherwise deadlock.
  std::vector<std::shared_ptr<Entry>> matching;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : entries_) {
      if ((entry->name.empty() || entry->name == notification.name) &&
          (!entry->sender || entry->sender == notification.object)) {
        matching.push_back(entry);
      }
    }
  }
  for (const auto& entry : matching) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // If A, B and C match and A removes B, B is skipped here and C is still called.
      if (entry->removed) continue;
    }
    entry->observer(notification);
  }
}

void NotificationCenter::Post(std::string name, const void* object, std::any userInfo) {
  Post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::PostOnMainQueue(Notification notification) {
  // Observers are matched when the block runs, not now. The block holds a bare `this`, so the
  // centre must outlive it.
  Dispatch::MainQueue().Async([this, notification = std::move(notification)] { Post(notification); });
}

}  // namespace Foundation
