// The notification centre: named notifications delivered to the observers that asked for them.
// Posting calls the observers at once on the posting thread; PostOnMainQueue delivers later on
// the main queue. Observers may be added and removed from any thread, also during a delivery.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Foundation {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, if any
  std::any userInfo;             // what the sender attaches; empty when nothing
};

// Identifies one observer for removal. 0 is no observer.
struct ObserverToken {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const ObserverToken&) const = default;
};

class NotificationCenter;

// Owns one observer and removes it when destroyed or reset, so an observer that captures a
// short-lived object cannot outlive it. Move-only; an empty one owns nothing.
class ScopedObserver {
 public:
  ScopedObserver() = default;
  ScopedObserver(NotificationCenter& center, ObserverToken token) : center_(&center), token_(token) {}
  ~ScopedObserver() { reset(); }
  ScopedObserver(ScopedObserver&& other) noexcept { *this = std::move(other); }
  ScopedObserver& operator=(ScopedObserver&& other) noexcept;
  ScopedObserver(const ScopedObserver&) = delete;
  ScopedObserver& operator=(const ScopedObserver&) = delete;

  // Removes the observer now (nothing when empty).
  void reset();
  ObserverToken token() const { return token_; }
  explicit operator bool() const { return bool(token_); }

 private:
  NotificationCenter* center_ = nullptr;
  ObserverToken token_;
};

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;

  static NotificationCenter& Default();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // `observer` receives the notifications named `name` (every name when empty) from `sender`
  // (every sender when null).
  ObserverToken AddObserver(std::string name, const void* sender, Observer observer);
  // Once it returns, the observer is never called again by a later post; a delivery already
  // running on another thread may still be inside it. Removing an observer twice does nothing.
  void RemoveObserver(ObserverToken token);
  // AddObserver, with the observer removed when the answer is destroyed.
  [[nodiscard]] ScopedObserver AddScopedObserver(std::string name, const void* sender, Observer observer);

  // Calls every observer of the notification in the order they were added, before it returns.
  // An observer removed by an earlier one during this delivery is skipped; one added during it
  // waits for the next post.
  void Post(const Notification& notification);
  void Post(std::string name, const void* object = nullptr, std::any userInfo = {});
  // Posts from the main queue, so observers run on the main thread in a later turn of its loop.
  void PostOnMainQueue(Notification notification);

 private:
  struct Entry {
    uint64_t id;
    std::string name;
    const void* sender;
    Observer observer;
    bool removed = false;  // guarded by the centre's mutex
  };

  std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace Foundation
