// The base of every object that has a place in the scene: fifteen placement parameters, and
// the rule that it hangs below the scene or below another placed object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

class Transform : public Object {
 public:
  class MyType : public Object::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<ObjectType> Create();
  };

  // The same positions in every class derived from Transform.
  static int32_t indexDistance, indexPositionX, indexPositionY, indexPositionZ, indexRotationX, indexRotationY,
      indexRotationZ, indexScaleX, indexScaleY, indexScaleZ, indexPivotX, indexPivotY, indexPivotZ, indexLocalDepth,
      indexDepthTest;

  using Object::Object;
};

}  // namespace REZEngine
