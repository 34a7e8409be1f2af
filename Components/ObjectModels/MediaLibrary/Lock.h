// The asset library's scoped lock: every operation on the library database or its caches holds it.
// One process-wide recursive mutex, so an operation may call others that lock again.
#pragma once

namespace LibraryModel {

class Lock {
 public:
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

}  // namespace LibraryModel
