// A title scene drawn by the real render engine, headless: the standard title objects under the
// render bridge, built into a scene of the engine's standard nodes on the GL ES 2 back end
// (surfaceless EGL), rendered and read back as premultiplied BGRA, top row first.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/RenderEngine/EGL2/RenderEGL2.h"
#include "Components/RenderEngine/IBuffer.h"
#include "Components/RenderEngine/IEngine.h"
#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/InstanceSettings.h"
#include "Components/RenderEngine/NodesStandard/NodesStandard.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Host/Graphics/Image.h"
#include "tests/Support/GoldenImage.h"

namespace TitleRenderTest {

struct Pixel {
  uint8_t b, g, r, a;
};

inline Orsa::ImageSettings BGRA(int32_t width, int32_t height) { return Orsa::TopDownImage(Orsa::pfBGRA32, width, height); }

class TitleRenderFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OrsaRender::InstallRenderEGL2();
    OrsaNodesStandard::InstallNodesStandard();
  }

  void SetUp() override {
    while (REZEngine::GraphFactory::IsInitialized()) REZEngine::GraphFactory::Shutdown();
    REZObjectsStandard::UseStandardObjectTypes();
    REZEngine::GraphFactory::Initialize();
    factory = REZEngine::GraphFactory::CreateGraphFactory();
    bridge = std::dynamic_pointer_cast<REZRenderOrsa::RenderOrsa>(factory->CreateObject("RenderOrsa", true));
    scene = factory->CreateObject("Scene", true);
    ASSERT_TRUE(bridge && scene);
  }

  void TearDown() override {
    if (bridge && built_) bridge->ResourceEnd();
    bridge.reset();
    scene.reset();
    factory->DestroyAllObjects();
    factory.reset();
    REZEngine::GraphFactory::Shutdown();
    output.reset();
    sample.reset();
    orsaScene.reset();
    if (instance) instance->Shutdown();
    instance.reset();
    engine.reset();
  }

  // The engine's instance, scene and sample for pictures of this size, handed to the bridge,
  // and the title scene, of the same size, put below the bridge.
  void MakeTitle(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    factory->SetResolution(width, height, 1.0);
    Set(scene, "SceneWidth", REZEngine::Value(width));
    Set(scene, "SceneHeight", REZEngine::Value(height));
    Set(scene, "ScenePixelAspect", REZEngine::Value(1.0));
    engine = Orsa::GetEngine();
    instance = engine->CreateInstance();
    Orsa::InstanceSettings settings(nullptr, width, height, Orsa::pfBGRA32, 1.0, 0, true, "");
    settings.input = BGRA(width, height);
    settings.output = BGRA(width, height);
    ASSERT_TRUE(instance->Initialize(settings));
    orsaScene = instance->CreateScene();
    sample = instance->CreateSample(orsaScene);
    ASSERT_TRUE(orsaScene && sample);
    Orsa::ImageSettings image = BGRA(width, height);
    output = instance->GetBuffer(Orsa::btOutput, image, 0, 0, false);
    sample->SetOutputBuffer(output);
    bridge->SetOrsaInterfaces(instance, orsaScene);
    bridge->SetOrsaSample(sample);
    factory->CreateConnection(REZEngine::ctRenderToScene, bridge, scene);
  }

  // A layer placed at the scene's root.
  std::shared_ptr<REZEngine::Object> Placed(const char* className) {
    std::shared_ptr<REZEngine::Object> object = factory->CreateObject(className, true);
    factory->CreateConnection(REZEngine::ctSceneToRoot, scene, object);
    return object;
  }
  static void Set(const std::shared_ptr<REZEngine::Object>& object, const char* name, const REZEngine::Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }

  // Builds on the first call (and after a change that needs it), runs the frame's bridge pass,
  // renders and reads back.
  std::vector<uint8_t> RenderFrame() {
    if (!built_ || factory->GetResourceValuesChanged()) {
      if (built_) bridge->ResourceEnd();
      EXPECT_TRUE(bridge->ResourceBegin());
      built_ = true;
    }
    EXPECT_TRUE(bridge->Process());
    EXPECT_TRUE(instance->RenderSample(orsaScene, sample));
    EXPECT_TRUE(instance->DoReadback(sample));
    OrsaRender::LockedData locked = output->Lock(false);
    std::vector<uint8_t> bytes;
    if (locked.data) {
      const auto* data = static_cast<const uint8_t*>(locked.data);
      for (int32_t y = 0; y < height_; ++y) {
        bytes.insert(bytes.end(), data + static_cast<size_t>(locked.pitch) * y,
                     data + static_cast<size_t>(locked.pitch) * y + static_cast<size_t>(width_) * 4);
      }
    }
    output->Unlock(false);
    return bytes;
  }

  Pixel At(const std::vector<uint8_t>& bytes, int32_t x, int32_t y) const {
    Pixel p{};
    std::memcpy(&p, &bytes[(static_cast<size_t>(y) * width_ + x) * 4], 4);
    return p;
  }

  // Empty when the picture matches golden/<name>.png within the tolerance on every channel of all
  // but maxBadPixels pixels, else what differs.
  std::string CompareWithGolden(const std::vector<uint8_t>& bytes, const std::string& name, int tolerance,
                                int maxBadPixels = 0) const {
    const Graphics::Image image =
        Graphics::Image::FromPixels(width_, height_, bytes.data(), static_cast<size_t>(width_) * 4);
    return TestSupport::CompareWithGoldenFile(image, std::string(TARNWICK_TITLE_GOLDEN_DIR) + "/" + name + ".png",
                                              tolerance, maxBadPixels);
  }

  std::shared_ptr<REZEngine::GraphFactory> factory;
  std::shared_ptr<REZRenderOrsa::RenderOrsa> bridge;
  std::shared_ptr<REZEngine::Object> scene;
  std::shared_ptr<Orsa::IEngine> engine;
  std::shared_ptr<Orsa::IInstance> instance;
  std::shared_ptr<Orsa::IScene> orsaScene;
  std::shared_ptr<Orsa::ISample> sample;
  std::shared_ptr<Orsa::IBuffer> output;
  int32_t width_ = 0;
  int32_t height_ = 0;

 private:
  bool built_ = false;
};

}  // namespace TitleRenderTest
