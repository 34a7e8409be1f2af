// Look's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Look.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

Look::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Object::MyType(className, attributes) {
  AddClassName("Look");
  MyType::RegisterParameters();
}

void Look::MyType::RegisterParameters() {
  AddAllowedParent(AllowedConnection("Scene", ctSceneToLook));
}

std::shared_ptr<Object> Look::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Look>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Look::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Look", ObjectType::ObserveSelf));
}

Look::Look(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Object(objectID, type) {
}

}  // namespace REZObjectsStandard
