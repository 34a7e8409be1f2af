// Under the sanitizer build: the leak check leaves out only what the GL driver keeps of its own,
// so GL work we lose is reported. A texture left in a context that ends is freed with it; one
// left in a context we lose is reported through the context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Host/GL/Context.h"
#include "Host/GL/GLFunctions.h"

// The leak checker, there only in the sanitizer build.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace GL {
namespace {

// A context current on this thread with a 64 x 64 texture of its own, never deleted.
Context* ContextWithAForgottenTexture() {
  Context* context = Context::Create(Display::Default()).release();
  if (!context || !context->MakeCurrent()) return context;
  GLuint texture = 0;
  Api().GenTextures(1, &texture);
  Api().BindTexture(GL_TEXTURE_2D, texture);
  const std::vector<uint8_t> pixels(64 * 64 * 4, 0x80);
  Api().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  Api().Finish();
  return context;
}

TEST(GLLeakCheck, AContextLostWithItsTextureIsReportedAndTheDriversOwnStartIsNot) {
  if (!__lsan_do_recoverable_leak_check) GTEST_SKIP() << "the leak check runs in the sanitizer build";
  // The child starts GL afresh instead of inheriting the driver's threads through a fork.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    std::unique_ptr<Context> ended(ContextWithAForgottenTexture());
    ASSERT_TRUE(ended);
    Context::ClearCurrent();
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the driver's start and an ended context leave nothing";
  // Lost on a thread that then ends, so that no stale copy of its address stays on a stack.
  EXPECT_EXIT(
      {
        std::thread([] {
          if (ContextWithAForgottenTexture() != nullptr) Context::ClearCurrent();
        }).join();
        std::_Exit(__lsan_do_recoverable_leak_check() ? 1 : 0);
      },
      ::testing::ExitedWithCode(1), "ContextWithAForgottenTexture");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace GL
