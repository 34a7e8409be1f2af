// A titler layer that draws a simple vector shape with a look.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/SegmentObject.h"

namespace REZObjectsStandard {

class ShapeLayer : public REZEngine::SegmentObject {
 public:
  class MyType : public REZEngine::SegmentObject::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  ShapeLayer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
};

}  // namespace REZObjectsStandard
