// The one re-entrant lock that guards the whole title engine, whatever the instance.
#pragma once

#include <cstdint>

namespace REZAdapter {

// Scoped: the constructor acquires, the destructor releases. A thread that holds the lock enters
// again without waiting; only its outermost release lets another thread in.
class APILock {
 public:
  APILock();
  ~APILock();
  APILock(const APILock&) = delete;
  APILock& operator=(const APILock&) = delete;

  // How deep the calling thread holds the lock (0 when it does not hold it).
  static int32_t HeldDepth();
};

// Writes "<word>(%X)::<operation>() - EXCEPTION CAUGHT!" in the adapter's exception category.
void LogCaughtException(const char* word, const void* receiver, const char* operation);

// The entry pattern: the lock, the body inside a catch-all, the neutral value on an exception.
template <class Result, class Body>
Result Guarded(const char* word, const void* receiver, const char* operation, Result neutral, Body&& body) {
  APILock lock;
  try {
    return body();
  } catch (...) {
    LogCaughtException(word, receiver, operation);
    return neutral;
  }
}

template <class Body>
void GuardedVoid(const char* word, const void* receiver, const char* operation, Body&& body) {
  APILock lock;
  try {
    body();
  } catch (...) {
    LogCaughtException(word, receiver, operation);
  }
}

}  // namespace REZAdapter
