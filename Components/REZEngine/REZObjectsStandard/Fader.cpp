// Fader: its parameter table, type record and the fade of each affected item's opacity.
#include "Components/REZEngine/REZObjectsStandard/Fader.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Fades opacity from a start to an end value as the behaviour's progress advances. The constructor
// names ObjectColorAlpha as the parameter being modified, and CalculateAffected writes that same
// parameter for each list it is given, so the two names must agree. By default an item goes from
// fully opaque to fully transparent.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"OpacityStart", nullptr, Value(1.0), "slider,0,1,0.001", "Fader", usageNormal},
      {"OpacityEnd", nullptr, Value(0.0), "slider,0,1,0.001", "Fader", usageNormal},
  };
  return types;
}

}  // namespace

Fader::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Behavior::MyType(className, attributes) {
  AddClassName("Fader");
  MyType::RegisterParameters();
}

void Fader::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // A fader may hang below a Geometry or a SegmentObject, both through the same connection kind.
  AddAllowedParent(AllowedConnection("Geometry", ctObjectToBehavior));
  AddAllowedParent(AllowedConnection("SegmentObject", ctObjectToBehavior));
}

std::shared_ptr<Object> Fader::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Fader>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Fader::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Fader", ObjectType::NoRenderResources | ObjectType::ObserveSelf));
}

Fader::Fader(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Behavior(objectID, type) {
  GetParameterList().FindParameter("ModifyParameters").SetValue(Value("ObjectColorAlpha"));
}

bool Fader::CalculateAffected(ParameterList& parameters) {
  double p = GetMultiPercent();
  const ParameterList& own = GetParameterList();
  double start = own.FindParameter("OpacityStart").GetCalcValue().AsDouble();
  double end = own.FindParameter("OpacityEnd").GetCalcValue().AsDouble();
  // The item's list is the object's own, or a segment's for a division item.
  int32_t index = parameters.GetIndex("ObjectColorAlpha", true);
  // A list without an opacity parameter is left untouched and reported as false.
  if (index < 0) return false;
  // Linear blend written to the calculated value: start 1.0, end 0.0 and p 0.25 give 0.75. The
  // result is not clamped here.
  parameters.GetParameter(index).SetCalcValue(Value(start + p * (end - start)));
  return true;
}

}  // namespace REZObjectsStandard
