// Transformer's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Transformer.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"FinalPositionX", nullptr, Value(0.0), "slider,-40,40,0.01,-10,10,0.01", "Position", usageNormal},
      {"FinalPositionY", nullptr, Value(0.0), "slider,-40,40,0.01,-10,10,0.01", "Position", usageNormal},
      {"FinalPositionZ", nullptr, Value(0.0), "slider,-100,100,0.01,-100,100,0.01", "Position", usageNormal},
      {"FinalScaleX", nullptr, Value(0.0), "slider,-8,8,0.01", "Scale", usageNormal},
      {"FinalScaleY", nullptr, Value(0.0), "slider,-8,8,0.01", "Scale", usageNormal},
      {"FinalScaleZ", nullptr, Value(0.0), "slider,-8,8,0.01", "Scale", usageNormal},
      {"FinalRotationX", nullptr, Value(0.0), "slider,-3600,3600,1,-720,720,1", "Rotation", usageNormal},
      {"FinalRotationY", nullptr, Value(0.0), "slider,-3600,3600,1,-720,720,1", "Rotation", usageNormal},
      {"FinalRotationZ", nullptr, Value(0.0), "slider,-3600,3600,1,-720,720,1", "Rotation", usageNormal},
  };
  return types;
}

}  // namespace

Transformer::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Behavior::MyType(className, attributes) {
  AddClassName("Transformer");
  MyType::RegisterParameters();
}

void Transformer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  AddAllowedParent(AllowedConnection("Transform", ctObjectToBehavior));
}

std::shared_ptr<Object> Transformer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Transformer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Transformer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Transformer", ObjectType::NoRenderResources | ObjectType::ObserveSelf));
}

Transformer::Transformer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Behavior(objectID, type) {
  GetParameterList().FindParameter("ModifyParameters").SetValue(Value("PositionX;PositionY;PositionZ;ScaleX;ScaleY;ScaleZ;RotationX;RotationY;RotationZ"));
}

bool Transformer::CalculateAffected(ParameterList&) { return true; }

}  // namespace REZObjectsStandard
