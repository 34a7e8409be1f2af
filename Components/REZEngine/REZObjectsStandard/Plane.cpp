// Plane's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Plane.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines a flat plane with two edge smoothing parameters, both 0.0 by default. The type record
// registers them, and the constructor names the render objects and maps the parameters to them by
// name.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"SmoothX", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "Plane", usageConstant},
      {"SmoothY", nullptr, Value(0.0), "slider,0.0,1.0,0.001", "Plane", usageNormal},
  };
  return types;
}

}  // namespace

Plane::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("Plane");
  MyType::RegisterParameters();
}

void Plane::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> Plane::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Plane>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Plane::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Plane", 0));
}

// The first mapping string uses four fields an entry and passes both SmoothX and SmoothY. The
// second uses five and passes SmoothX alone, under the name EdgeSmooth. The names on the left must
// match the table.
Plane::Plane(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("Plane"));
  GetParameterList().FindParameter("Parameters3DServer").SetValue(Value("SmoothX,smox,1,0,SmoothY,smoy,1,0"));
  GetParameterList().FindParameter("OrsaObject").SetValue(Value("PlaneNode"));
  GetParameterList().FindParameter("OrsaParameters").SetValue(Value("SmoothX,EdgeSmooth,1,0,0"));
}

}  // namespace REZObjectsStandard
