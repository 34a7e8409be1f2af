// A light of a title scene: it lights the whole scene when it hangs below the scene, one object
// when it hangs below a geometry; the render handler of its parent copies it into a light slot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZObjectsStandard {

class Light : public REZEngine::Object {
 public:
  class MyType : public REZEngine::Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  // The light's parameters in table order, after Object's.
  static const char* const kParameterNames[24];

  Light(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // Marks every value changed, so the first update after creation sends them all.
  bool Initialize(bool createDependents) override;
  // Connected below or disconnected from a parent while editing: the parent (and, for the
  // scene, every geometry) sends its light slots again.
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;
};

}  // namespace REZObjectsStandard
