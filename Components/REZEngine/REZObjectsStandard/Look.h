// A named set of details that letters and shapes are drawn with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZObjectsStandard {

class Look : public REZEngine::Object {
 public:
  class MyType : public REZEngine::Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Look(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);
};

}  // namespace REZObjectsStandard
