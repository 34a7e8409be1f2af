// The GL function table: every function the app calls is found in the driver, and a test's table
// replaces it for every caller.
#include <gtest/gtest.h>

#include "Host/GL/Context.h"
#include "Host/GL/GLFunctions.h"
#include "tests/Host/GL/GLRecorder.h"

namespace GL {
namespace {

TEST(GLFunctionsTest, TheDriverHasEveryFunction) {
  auto context = Context::Create(Display::Default());
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(context->MakeCurrent());
  const Functions& driver = DriverApi();
#define TARNWICK_GL_CHECK(name) EXPECT_NE(driver.name, nullptr) << #name;
  TARNWICK_GL_FUNCTIONS(TARNWICK_GL_CHECK)
#undef TARNWICK_GL_CHECK
  EXPECT_EQ(&Api(), &driver);
}

TEST(GLFunctionsTest, AnInstalledTableSeesEveryCall) {
  auto context = Context::Create(Display::Default());
  ASSERT_TRUE(context && context->MakeCurrent());
  OrsaTest::GLRecorder recorder;
  recorder.Start();
  Api().Enable(GL_BLEND);
  Api().Disable(GL_BLEND);
  ASSERT_EQ(recorder.Calls().size(), 2u);
  EXPECT_EQ(recorder.Calls()[0].name, "Enable");
  EXPECT_EQ(recorder.Calls()[0].args[0], GL_BLEND);
  EXPECT_EQ(recorder.Calls()[1].name, "Disable");
}

}  // namespace
}  // namespace GL
