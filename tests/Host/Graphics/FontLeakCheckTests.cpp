// Under the sanitizer build: the leak check leaves out only what the font configuration's own
// load keeps, so a fontconfig pattern of ours that is never destroyed is reported.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Host/Graphics/FontConfiguration.h"

// The leak checker, there only in the sanitizer build.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace Graphics {
namespace {

TEST(FontLeakCheck, APatternNeverDestroyedIsReportedAndTheConfigurationsLoadIsNot) {
  if (!__lsan_do_recoverable_leak_check) GTEST_SKIP() << "the leak check runs in the sanitizer build";
  ASSERT_NE(FontConfiguration(), nullptr);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the configuration's load leaves nothing";
  // A pattern as the text rasteriser makes one, dropped on a thread that then ends, so that no
  // stale copy of its address stays on a stack.
  EXPECT_EXIT(
      {
        std::thread([] {
          FcPattern* pattern = FcPatternCreate();
          FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("HelveticaNeue"));
          FcConfigSubstitute(FontConfiguration(), pattern, FcMatchPattern);
        }).join();
        std::_Exit(__lsan_do_recoverable_leak_check() ? 1 : 0);
      },
      ::testing::ExitedWithCode(1), "FcPatternCreate");
}

}  // namespace
}  // namespace Graphics
