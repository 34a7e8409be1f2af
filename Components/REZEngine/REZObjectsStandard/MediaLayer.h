// A titler layer that shows a picture or movie on a flat plane.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZObjectsStandard/Geometry.h"

namespace REZObjectsStandard {

class MediaLayer : public Geometry {
 public:
  class MyType : public Geometry::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  MediaLayer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // Its images go with it, unless something else still shows them.
  bool DestroyDependents() override;
  // Finds its material and, in 4:3 scenes, takes its own horizontal position.
  bool Initialize(bool createDependents) override;
  bool FixupObjectIDs(REZEngine::IFixupCallback* callback) override;
  // "FillImage" and "ShapeImage" reach the material at once.
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;

 private:
  std::shared_ptr<REZEngine::Object> Material();
  // Whether an object other than this layer and its material names the image by id.
  bool IsImageUsedElsewhere(int32_t imageID);

  std::weak_ptr<REZEngine::Object> material_;
};

}  // namespace REZObjectsStandard
