// The device facts, behind a mutex since any thread may read them.
#include "Host/Foundation/Device.h"

#include <mutex>

namespace Foundation {
namespace {

struct Current {
  std::mutex mutex;
  DeviceProfile profile;
};

Current& GetCurrent() {
  static Current current;
  return current;
}

}  // namespace

DeviceProfile Device::Profile() {
  Current& current = GetCurrent();
  std::lock_guard<std::mutex> lock(current.mutex);
  return current.profile;
}

void Device::SetProfile(DeviceProfile profile) {
  Current& current = GetCurrent();
  std::lock_guard<std::mutex> lock(current.mutex);
  current.profile = std::move(profile);
}

}  // namespace Foundation
