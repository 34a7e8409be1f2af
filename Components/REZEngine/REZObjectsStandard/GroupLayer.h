// A titler layer that groups the layers below it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Components/REZEngine/REZObjectsStandard/Geometry.h"

namespace REZObjectsStandard {

class GroupLayer : public Geometry {
 public:
  class MyType : public Geometry::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  GroupLayer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // A group gets no material of its own.
  bool Initialize(bool createDependents) override;
  // Menu-button links ("NavUp" ... "NavRight") and the thumbnail follow new ids.
  bool FixupObjectIDs(REZEngine::IFixupCallback* callback) override;
  // Watches its members and spans their union, moving its motions along.
  bool HandleNotification(int32_t reason, const std::shared_ptr<REZEngine::Object>& sender,
                          const std::shared_ptr<REZEngine::Object>& changedObject,
                          const std::string& parameterName) override;

 private:
  void FollowMembers();
  void RenameButtonLabels();

  // Moving a motion reports its new span to the group, which watches it: that report must not
  // start another round while the factory is still moving this round's motions.
  bool following_ = false;
};

}  // namespace REZObjectsStandard
