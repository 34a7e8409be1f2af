// NullObject's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/NullObject.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines a placed object whose single parameter of its own selects a blend type, "btoNormal" by
// default. The type record registers it after the inherited geometry parameters, and each instance
// then selects the "REZNull" and "NullNode" objects in its constructor.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"BlendType", nullptr, Value("btoNormal"), "enumstring,Normal=btoNormal,Average=btoAverage,Behind=btoBehind,Clear=btoClear,Darken=btoDarken,Lighten=btoLighten,Multiply=btoMultiply,Screen=btoScreen,ColorBurn=btoColorBurn,ColorDodge=btoColorDodge,Overlay=btoOverlay,SoftLight=btoSoftLight,HardLight=btoHardLight,Add=btoAdd,Subtract=btoSubtract,Difference=btoDifference,InverseDifference=btoInverseDifference,Exclusion=btoExclusion,AlphaMatte=btoAlphaMatte", "Blend Type", usageConstant},
  };
  return types;
}

}  // namespace

NullObject::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("NullObject");
  MyType::RegisterParameters();
}

void NullObject::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

// The new instance receives this type record, from which its parameters are looked up by name.
std::shared_ptr<Object> NullObject::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<NullObject>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> NullObject::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("NullObject", 0));
}

// Only the two object names are changed; the strings that map parameters keep whatever the
// geometry base gave them.
NullObject::NullObject(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("REZNull"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("NullNode"));
}

// Geometry::Initialize is deliberately not called, so nothing it sets up takes place here,
// whatever the argument says.
bool NullObject::Initialize(bool) { return true; }

}  // namespace REZObjectsStandard
