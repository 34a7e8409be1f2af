// Device facts of the platform layer over the host's device profile.
#include "Platform/Device/PI_Device.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "Host/Foundation/Device.h"
#include "tests/Support/TestHome.h"

using Foundation::Device;
using Foundation::DeviceProfile;
using Foundation::UserInterfaceIdiom;

namespace {

// Each case starts from the stand-in profile with no major version read yet.
const TestSupport::ResetBeforeEachTest resetDevice([] {
  // Checks how the platform layer turns the host's device profile into a phone flag, a retina flag
  // and a major version. A test installs a profile with SetProfile and reads it back through the
  // PI_Device calls. Scale and idiom follow each new profile, while the major version is kept
  // after its first read, which is why the reset has to clear that as well as the profile.
  Device::SetProfile(DeviceProfile{});
  PI_Device_ResetForTesting();
});

TEST(PI_Device, TheStandInIsATabletWithAScale2ScreenOnVersion8) {
  EXPECT_FALSE(PI_Device_IsPhone());
  EXPECT_TRUE(PI_Device_IsRetinaScreen());
  EXPECT_EQ(PI_Device_GetIOSMajorVersion(), 8);
}

TEST(PI_Device, ScreenAndIdiomFollowTheProfile) {
  struct Case {
    double scale;
    UserInterfaceIdiom idiom;
    bool retina, phone;
  };
  // Retina means a scale of exactly 2: both 3.0 and 1.999 give false. Unspecified counts as a
  // phone, since only Tablet gives false.
  const Case cases[] = {
      {2.0, UserInterfaceIdiom::Tablet, true, false},
      {3.0, UserInterfaceIdiom::Phone, false, true},
      {1.0, UserInterfaceIdiom::Unspecified, false, true},
      {0.0, UserInterfaceIdiom::Tablet, false, false},
      {1.999, UserInterfaceIdiom::Tablet, false, false},
  };
  for (const auto& c : cases) {
    DeviceProfile profile;
    profile.screenScale = c.scale;
    profile.idiom = c.idiom;
    Device::SetProfile(profile);
    EXPECT_EQ(PI_Device_IsRetinaScreen(), c.retina) << c.scale;
    EXPECT_EQ(PI_Device_IsPhone(), c.phone) << c.scale;
  }
}

TEST(PI_Device, TheMajorVersionIsReadOnceEvenFromManyThreadsAtOnce) {
  DeviceProfile profile;
  profile.systemVersion = "10.3.1";
  Device::SetProfile(profile);
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<int32_t> seen(kThreads, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // Holds each thread until all eight have arrived, so the first reads overlap. Each thread
      // writes only its own element of `seen`, so no lock is needed.
      start.arrive_and_wait();
      seen[i] = PI_Device_GetIOSMajorVersion();
    });
  }
  for (auto& thread : threads) thread.join();
  for (int32_t major : seen) EXPECT_EQ(major, 10);
  profile.systemVersion = "7.1";
  Device::SetProfile(profile);
  EXPECT_EQ(PI_Device_GetIOSMajorVersion(), 10) << "kept from the first call";
}

}  // namespace
