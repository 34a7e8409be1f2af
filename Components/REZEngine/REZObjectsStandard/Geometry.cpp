// Geometry's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Geometry.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Width", nullptr, Value(1.0), "slider,0.01,4.0,0.001", "Object", usageConstant},
      {"Height", nullptr, Value(1.0), "slider,0.01,4.0,0.001", "Object", usageConstant},
      {"ObjectColorRed", nullptr, Value(-1.0), "color,usecheck", "Geometry", usageKeyGroup},
      {"ObjectColorGreen", nullptr, Value(-1.0), "", "Geometry", usageGrouped | usageKeyGroup},
      {"ObjectColorBlue", nullptr, Value(-1.0), "", "Geometry", usageGrouped | usageKeyGroup},
      {"ObjectColorAlpha", nullptr, Value(-1.0), "slider,-1.0,1.0,0.001", "Geometry", usageNormal},
      {"Object3DServer", nullptr, Value("Plane"), "string", "", usageInternal | usageNoSerialize},
      {"Parameters3DServer", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"Initial3DServer", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"AutoAdjustAspect", nullptr, Value(false), "checkbox", "Special", usageNormal},
      {"OrsaObject", nullptr, Value("PlaneNode"), "string", "", usageInternal | usageNoSerialize},
      {"OrsaParameters", nullptr, Value(""), "string", "", usageInternal | usageNoSerialize},
      {"ForceLightUpdate", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageConstant},
  };
  return types;
}

}  // namespace

Geometry::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Transform::MyType(className, attributes) {
  AddClassName("Geometry");
  MyType::RegisterParameters();
}

void Geometry::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> Geometry::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Geometry>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Geometry::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Geometry", ObjectType::DoNotShowType | ObjectType::BaseClass));
}

Geometry::Geometry(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Transform(objectID, type) {
}

}  // namespace REZObjectsStandard
