// Keyframer's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Keyframer.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"EditGrouped", nullptr, Value(true), "checkbox", "Keyframer", usageNormal},
      {"AdditiveMotion", nullptr, Value(false), "checkbox", "Keyframer", usageNormal},
  };
  return types;
}

}  // namespace

Keyframer::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Behavior::MyType(className, attributes) {
  AddClassName("Keyframer");
  MyType::RegisterParameters();
}

void Keyframer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  AddAllowedParent(AllowedConnection("Object", ctObjectToBehavior));
}

std::shared_ptr<Object> Keyframer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Keyframer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Keyframer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Keyframer", ObjectType::NoRenderResources | ObjectType::DoNotShowType | ObjectType::ObserveSelf));
}

Keyframer::Keyframer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Behavior(objectID, type) {
}

bool Keyframer::CalculateAffected(ParameterList&) { return true; }

}  // namespace REZObjectsStandard
