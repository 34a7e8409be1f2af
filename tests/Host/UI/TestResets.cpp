// What every case of the toolkit's tests starts from: an application that has not launched and
// the stand-in device, whatever an earlier case in the same process left behind.
#include "Host/Foundation/Device.h"
#include "Host/UI/UIApplication.h"
#include "tests/Host/UI/CompositorShutDown.h"
#include "tests/Support/TestHome.h"

namespace {

const TestSupport::ResetBeforeEachTest resetApplication([] {
  UI::UIApplication::shared().resetForTesting();
  Foundation::Device::SetProfile(Foundation::DeviceProfile{});
});

}  // namespace
