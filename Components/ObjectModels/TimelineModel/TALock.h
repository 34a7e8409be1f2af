// The one lock of every project database in the process. It is recursive, so a write called from
// inside another locked operation (the replay of an undo, a write that calls another) takes it again.
#pragma once

namespace TimelineModel {

class TALock {
 public:
  TALock();
  ~TALock();
  TALock(const TALock&) = delete;
  TALock& operator=(const TALock&) = delete;
};

}  // namespace TimelineModel
