// Facts about the device the app runs on. On Linux these are fixed stand-ins (a tablet with a
// scale-2 screen on a system version new enough for the newer photo paths); tests set others.
#pragma once

#include <string>

namespace Foundation {

enum class UserInterfaceIdiom { Unspecified, Phone, Tablet };

struct DeviceProfile {
  std::string modelName = "Tablet";
  UserInterfaceIdiom idiom = UserInterfaceIdiom::Tablet;
  double screenScale = 2.0;  // points to pixels of the main screen; 0 when the screen does not tell
  std::string systemVersion = "8.0";
};

class Device {
 public:
  static DeviceProfile Profile();
  // Replaces the facts for the rest of the process (tests, or a host that measures the screen).
  static void SetProfile(DeviceProfile profile);

  static std::string ModelName() { return Profile().modelName; }
  static UserInterfaceIdiom Idiom() { return Profile().idiom; }
  static double ScreenScale() { return Profile().screenScale; }
  static std::string SystemVersion() { return Profile().systemVersion; }
};

}  // namespace Foundation
