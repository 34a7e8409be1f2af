// The atlas of one text layer's rasterised glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/ImageProvider.h"

namespace REZObjectsStandard {

class ImageGlyphCache2 : public REZEngine::ImageProvider {
 public:
  class MyType : public REZEngine::ImageProvider::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  ImageGlyphCache2(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
};

}  // namespace REZObjectsStandard
