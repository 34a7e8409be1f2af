// GL ES contexts over EGL: headless contexts, sharing, and displays that give none.
#include <gtest/gtest.h>

#include <string>

#include "Host/GL/Context.h"
#include "Host/GL/GLFunctions.h"

namespace GL {
namespace {

// Makes EGL contexts on the default display current, one after another on the test's own thread,
// and asks the driver through Api() what each one sees. Api() calls act on the current context, so
// MakeCurrent comes before each group of them and ClearCurrent ends the test. Refusals are checked
// as null results from Create.
TEST(ContextTest, AHeadlessContextSpeaksGLES2OrLater) {
  auto context = Context::Create(Display::Default());
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(context->MakeCurrent());
  EXPECT_TRUE(context->IsCurrent());
  const std::string version = reinterpret_cast<const char*>(Api().GetString(GL_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
  // The prefix "OpenGL ES " is ten characters long, so index 10 holds the major version digit.
  EXPECT_GE(version[10], '2');
  EXPECT_TRUE(context->SwapBuffers());  // headless: a flush
  Context::ClearCurrent();
  EXPECT_FALSE(context->IsCurrent());
}

TEST(ContextTest, SharedContextsSeeEachOthersTextures) {
  auto display = Display::Default();
  auto first = Context::Create(display);
  auto shared = Context::Create(display, first.get());
  auto apart = Context::Create(display);
  ASSERT_TRUE(first && shared && apart);
  ASSERT_TRUE(first->MakeCurrent());
  GLuint texture = 0;
  Api().GenTextures(1, &texture);
  Api().BindTexture(GL_TEXTURE_2D, texture);
  // GenTextures only reserves a name; the first bind makes it a texture object, and without that
  // IsTexture would be false in every context.
  Api().BindTexture(GL_TEXTURE_2D, 0);
  Api().Finish();
  ASSERT_TRUE(shared->MakeCurrent());
  EXPECT_TRUE(Api().IsTexture(texture));
  ASSERT_TRUE(apart->MakeCurrent());
  EXPECT_FALSE(Api().IsTexture(texture));
  Context::ClearCurrent();
}

TEST(ContextTest, ADisplayWithoutGLGivesNoContext) {
  EXPECT_EQ(Context::Create(Display::None()), nullptr);
  EXPECT_EQ(Context::Create(nullptr), nullptr);
  auto context = Context::Create(Display::Default());
  ASSERT_NE(context, nullptr);
  // Objects are shared only within one display.
  EXPECT_EQ(Context::Create(Display::None(), context.get()), nullptr);
}

}  // namespace
}  // namespace GL
