// The set of hooks already reported as unset.
#include "Platform/Log/PI_UnsetHook.h"

#include <mutex>
#include <set>
#include <string>

namespace {

struct Reported {
  std::mutex mutex;
  std::set<std::string> hooks;
};

Reported& GetReported() {
  static Reported* reported = new Reported();  // hooks may be called from static destructors
  return *reported;
}

}  // namespace

void PI_Log_UnsetHook(PI_LogArea area, const char* hookName) {
  {
    std::lock_guard<std::mutex> lock(GetReported().mutex);
    if (!GetReported().hooks.insert(hookName).second) return;
  }
  PI_Log(area, LOG_ERROR, "%s called while unset: nothing registered it at start", hookName);
}

void PI_Log_ResetUnsetHooksForTesting() {
  std::lock_guard<std::mutex> lock(GetReported().mutex);
  GetReported().hooks.clear();
}
