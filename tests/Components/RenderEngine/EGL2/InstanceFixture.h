// A headless render instance made through the engine, with helpers for image formats and for
// asking its pools for textures directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaInstance.h"
#include "tests/Components/RenderEngine/TestImages.h"

namespace OrsaTest {

// A headless instance, initialised 64 x 32 in the given resource mode.
inline std::shared_ptr<Orsa::OrsaInstance> MakeInstance(Orsa::ResourceMode mode = Orsa::rmMinimum) {
  auto instance = std::static_pointer_cast<Orsa::OrsaInstance>(Orsa::GetEngine()->CreateInstance());
  Orsa::InstanceSettings settings(nullptr, 64, 32, Orsa::pfBGRA32, 1.0, 0, true, "");
  settings.resourceMode = mode;
  EXPECT_TRUE(instance->Initialize(settings));
  return instance;
}

class InstanceFixture : public ::testing::Test {
 protected:
  void SetUp() override { instance = MakeInstance(); }
  void TearDown() override {
    if (instance) instance->Shutdown();
  }

  std::shared_ptr<OrsaRender::IResource> Request(Orsa::BufferResourceType type, const Orsa::ImageSettings& image,
                                                 bool createNew = false, int32_t contentID = 0) {
    return instance->GetBufferResource("test", type, image, createNew, contentID, 100);
  }
  void Return(Orsa::BufferResourceType type, const std::shared_ptr<OrsaRender::IResource>& resource) {
    instance->ReturnBufferResource("test", type, resource);
  }

  std::shared_ptr<Orsa::OrsaInstance> instance;
};

}  // namespace OrsaTest
