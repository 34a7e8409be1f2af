// How the surfaces of its parent are drawn: textures, tint, lighting colours and render states.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZObjectsStandard {

class Material : public REZEngine::Object {
 public:
  class MyType : public REZEngine::Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Material(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // With `AutoAspectZoom` on, a narrower frame shows the middle of the texture, a wider one all of it.
  bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight, double oldPixelAspect,
                        double newPixelAspect, double factor) override;
  // Marks `UseLighting` changed, so the first update sends it even at its default.
  bool Initialize(bool createDependents) override;
  // The three image ids follow their providers to their new ids.
  bool FixupObjectIDs(REZEngine::IFixupCallback* callback) override;
};

}  // namespace REZObjectsStandard
