// Device facts of the platform layer, read from the host's device profile.
#include "Platform/Device/PI_Device.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Host/Foundation/Device.h"
#include "Host/Foundation/TextNumbers.h"

bool PI_Device_IsRetinaScreen() { return Foundation::Device::ScreenScale() == 2.0; }

int32_t PI_Device_GetIOSMajorVersion() {
  // A function-local static: computed once even when the first calls come from several threads.
  static const int32_t major = [] {
    std::string version = Foundation::Device::SystemVersion();
    int64_t value = Foundation::IntegerFromText(version.substr(0, version.find('.')));
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
  }();
  return major;
}

bool PI_Device_IsPhone() {
  Foundation::UserInterfaceIdiom idiom = Foundation::Device::Idiom();
  return idiom == Foundation::UserInterfaceIdiom::Phone || idiom == Foundation::UserInterfaceIdiom::Unspecified;
}
