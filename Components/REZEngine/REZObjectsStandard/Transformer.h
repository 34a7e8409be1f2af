// The behaviour that moves, scales and turns what it is attached to towards final values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Behavior.h"

namespace REZObjectsStandard {

class Transformer : public REZEngine::Behavior {
 public:
  class MyType : public REZEngine::Behavior::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Transformer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  bool Prepare() override;
  bool CalculateAffected(REZEngine::ParameterList& parameters) override;
};

}  // namespace REZObjectsStandard
