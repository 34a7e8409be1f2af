// A placed object that draws nothing itself and blends what is placed below it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZObjectsStandard/Geometry.h"

namespace REZObjectsStandard {

class NullObject : public Geometry {
 public:
  class MyType : public Geometry::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  NullObject(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // A null object draws nothing, so it gets no material.
  bool Initialize(bool createDependents) override;
};

}  // namespace REZObjectsStandard
