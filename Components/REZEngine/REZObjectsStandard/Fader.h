// The behaviour that fades the opacity of what it is attached to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Behavior.h"

namespace REZObjectsStandard {

// Adds a start and an end opacity to the general behaviour and overrides the calculation that
// applies them.
class Fader : public REZEngine::Behavior {
 public:
  class MyType : public REZEngine::Behavior::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Fader(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // Writes into the list passed in, while the start and end values come from the fader's own
  // parameters.
  bool CalculateAffected(REZEngine::ParameterList& parameters) override;
};

}  // namespace REZObjectsStandard
