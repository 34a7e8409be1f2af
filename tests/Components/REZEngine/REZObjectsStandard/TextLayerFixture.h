// A scene graph whose text layers lay out over the deterministic fake provider, with helpers
// for scenes, looks with details and layers holding a text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZEngine/TextLayerImpl2/FakeTextProvider.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace TitleObjectsTest {

class TextLayerFixture : public TitleObjectsFixture {
 protected:
  void SetUp() override {
    TitleObjectsFixture::SetUp();
    REZObjectsStandard::TextLayer::SetLayoutMaker([this](int32_t width, int32_t height, double pixelAspect) {
      providers.push_back(std::make_shared<REZEngine::Testing::FakeTextProvider>());
      return REZEngine::TextLayerImpl2::Create(width, height, pixelAspect, providers.back());
    });
  }
  void TearDown() override {
    REZObjectsStandard::TextLayer::SetLayoutMaker(nullptr);
    TitleObjectsFixture::TearDown();
  }

  std::shared_ptr<REZEngine::Object> NewScene(int32_t width = 720, int32_t height = 480) {
    std::shared_ptr<REZEngine::Object> scene = factory->CreateObject("Scene", true);
    Set(scene, "SceneWidth", REZEngine::Value(width));
    Set(scene, "SceneHeight", REZEngine::Value(height));
    return scene;
  }
  // A look below the scene with `count` details.
  std::shared_ptr<REZEngine::Object> NewLook(const std::shared_ptr<REZEngine::Object>& scene, int32_t count,
                                             std::vector<std::shared_ptr<REZEngine::Object>>* details = nullptr) {
    std::shared_ptr<REZEngine::Object> look = factory->CreateObject("Look", true);
    factory->CreateConnection(REZEngine::ctSceneToLook, scene, look);
    for (int32_t i = 0; i < count; ++i) {
      std::shared_ptr<REZEngine::Object> detail = factory->CreateObject("Detail", true);
      factory->CreateConnection(REZEngine::ctLookToDetail, look, detail);
      if (details) details->push_back(detail);
    }
    return look;
  }
  // A layer whose text uses the look, built as the engine builds it after a new look.
  std::shared_ptr<REZObjectsStandard::TextLayer> NewLayer(const std::string& text, int32_t lookID = -1) {
    auto layer = Make<REZObjectsStandard::TextLayer>("TextLayer");
    Set(layer, "CurrentLookID", REZEngine::Value(lookID));
    Set(layer, "TextString", REZEngine::Value(text));
    layer->Rebuild();
    return layer;
  }

  std::vector<std::shared_ptr<REZEngine::Testing::FakeTextProvider>> providers;
};

}  // namespace TitleObjectsTest
