// One layer of a look: face, edge or shadow, with its colours, offsets, size and softness.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZObjectsStandard {

class Detail : public REZEngine::Object {
 public:
  class MyType : public REZEngine::Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  Detail(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  bool Initialize(bool createDependents) override;
  // "FillImage" and "ShapeImage" follow the images' new ids.
  bool FixupObjectIDs(REZEngine::IFixupCallback* callback) override;
  // A changed value makes the layers that use the detail's look rebuild.
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;
};

}  // namespace REZObjectsStandard
