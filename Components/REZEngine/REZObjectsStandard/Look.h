// A named set of details that letters and shapes are drawn with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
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

  // A detail connected or disconnected below the look makes the layers that use it rebuild.
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;

  // Whether the layers hear of look changes in the engine's current mode (1, 2 and 7).
  static bool IsNotifyingMode(const REZEngine::GraphFactory& factory);
  // Sets "DetailChanged" on every text layer with a letter of the look and every shape layer
  // whose "LookID" is it.
  static void MarkLayersUsingLook(REZEngine::GraphFactory& factory, int32_t lookID);
};

}  // namespace REZObjectsStandard
