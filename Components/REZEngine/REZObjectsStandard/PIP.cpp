// PIP's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/PIP.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"PipX", nullptr, Value(0.5), "slider,-0.5,1.5,0.001", "PIP", usageNormal},
      {"PipY", nullptr, Value(0.5), "slider,-0.5,1.5,0.001", "PIP", usageNormal},
      {"PipWidth", nullptr, Value(1.0), "slider,0.0,2.0,0.001", "PIP", usageNormal},
      {"PipHeight", nullptr, Value(1.0), "slider,0.0,2.0,0.001", "PIP", usageNormal},
      {"PipRotation", nullptr, Value(0.0), "slider,0,360,0.001", "PIP", usageNormal},
      {"Softness", nullptr, Value(0.0), "slider,0,1,0.001", "PIP", usageDefaultSensitive},
      {"CornerRadius", nullptr, Value(0.0), "slider,0,1,0.001", "PIP", usageNormal},
      {"GlobalOpacity", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "PIP", usageNormal},
      {"BorderSize", nullptr, Value(0.0), "slider,0,1,0.001", "PIP Border", usageNormal},
      {"BorderSoftness", nullptr, Value(0.0), "slider,0,1,0.001", "PIP Border", usageNormal},
      {"BorderRed", nullptr, Value(0.0), "color", "PIP Border", usageNormal},
      {"BorderGreen", nullptr, Value(0.0), "group", "PIP Border", usageGrouped},
      {"BorderBlue", nullptr, Value(0.0), "group", "PIP Border", usageGrouped},
      {"BorderOpacity", nullptr, Value(1.0), "slider,0.0,1.0,0.001", "PIP Border", usageNormal},
      {"ShadowOffset", nullptr, Value(0.0), "slider,0,1,0.001", "PIP Shadow", usageNormal},
      {"ShadowDirection", nullptr, Value(45.0), "slider,0,360,0.001", "PIP Shadow", usageNormal},
      {"ShadowSoftness", nullptr, Value(0.25), "slider,0,1,0.001", "PIP Shadow", usageNormal},
      {"ShadowRed", nullptr, Value(0.0), "color", "PIP Shadow", usageNormal},
      {"ShadowGreen", nullptr, Value(0.0), "group", "PIP Shadow", usageGrouped},
      {"ShadowBlue", nullptr, Value(0.0), "group", "PIP Shadow", usageGrouped},
      {"ShadowOpacity", nullptr, Value(0.5), "slider,0.0,1.0,0.001", "PIP Shadow", usageNormal},
  };
  return types;
}

}  // namespace

PIP::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("PIP");
  MyType::RegisterParameters();
}

void PIP::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> PIP::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<PIP>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> PIP::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("PIP", 0));
}

PIP::PIP(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("PiP"));
  GetParameterList().FindParameter("Initial3DServer").SetValue(Value("fwid,1.0,fhei,1.0"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("PipNode"));
}

}  // namespace REZObjectsStandard
