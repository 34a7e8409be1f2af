// The base of every placed object that one render-engine node draws: its size, colour override and node class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Transform.h"

namespace REZObjectsStandard {

class Geometry : public REZEngine::Transform {
 public:
  class MyType : public REZEngine::Transform::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Geometry(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // With `AutoAdjustAspect` on, rescales `Width` so the object keeps its on-screen proportions.
  bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight, double oldPixelAspect,
                        double newPixelAspect, double factor) override;
  // Made with its dependents, a geometry gets its own dependent material.
  bool Initialize(bool createDependents) override;
  // A set object colour tints the material: its calculated diffuse values, never its own.
  bool Process() override;
};

}  // namespace REZObjectsStandard
