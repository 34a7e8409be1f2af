// Every case of this program drives the engine through the GL ES 2 back end: the host's one call
// that installs it runs before the first case.
#include <gtest/gtest.h>

#include "Components/RenderEngine/EGL2/RenderEGL2.h"

namespace {

class RenderInstall : public ::testing::Environment {
 public:
  void SetUp() override { OrsaRender::InstallRenderEGL2(); }
};

[[maybe_unused]] ::testing::Environment* const kRenderInstall = ::testing::AddGlobalTestEnvironment(new RenderInstall);

}  // namespace
