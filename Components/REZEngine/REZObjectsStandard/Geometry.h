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
};

}  // namespace REZObjectsStandard
