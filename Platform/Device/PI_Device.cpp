// Device facts of the platform layer, read from the host's device profile.
#include "Platform/Device/PI_Device.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "Host/Foundation/Device.h"
#include "Host/Foundation/TextNumbers.h"

bool PI_Device_IsRetinaScreen() { return Foundation::Device::ScreenScale() == 2.0; }

namespace {

// Read once, also when the first calls come from several threads at once.
struct KeptMajorVersion {
  std::mutex mutex;
  std::optional<int32_t> major;
};

KeptMajorVersion& Kept() {
  static KeptMajorVersion kept;
  return kept;
}

}  // namespace

int32_t PI_Device_GetIOSMajorVersion() {
  KeptMajorVersion& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (!kept.major) {
    std::string version = Foundation::Device::SystemVersion();
    int64_t value = Foundation::IntegerFromText(version.substr(0, version.find('.')));
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    kept.major = static_cast<int32_t>(value);
  }
  return *kept.major;
}

void PI_Device_ResetForTesting() {
  KeptMajorVersion& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  kept.major.reset();
}

bool PI_Device_IsPhone() {
  Foundation::UserInterfaceIdiom idiom = Foundation::Device::Idiom();
  return idiom == Foundation::UserInterfaceIdiom::Phone || idiom == Foundation::UserInterfaceIdiom::Unspecified;
}
