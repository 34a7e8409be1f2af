// REZPlane's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/REZPlane.h"

#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Defines a plane that places a fill and a shape separately, each with a position and a size on
// both axes. The type record registers these eight parameters, and the constructor maps every one
// of them to a code of the "REZFillAndShape" object.
const std::vector<ParameterType>& ParameterTypes() {
  // Positions default to 0.0 and sizes to 1.0, the same defaults that Material gives its own fill
  // and shape parameters.
  static const std::vector<ParameterType> types = {
      {"FillPosX", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "REZPlane", usageNormal},
      {"FillWidth", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "REZPlane", usageNormal},
      {"FillPosY", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "REZPlane", usageNormal},
      {"FillHeight", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "REZPlane", usageNormal},
      {"ShapePosX", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "REZPlane", usageNormal},
      {"ShapeWidth", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10.0,0.001", "REZPlane", usageNormal},
      {"ShapePosY", nullptr, Value(0.0), "slider,-100,100,0.001,-4,4,0.001", "REZPlane", usageNormal},
      {"ShapeHeight", nullptr, Value(1.0), "slider,0,100,0.001,0.0,10,0.001", "REZPlane", usageNormal},
  };
  return types;
}

}  // namespace

REZPlane::MyType::MyType(const std::string& className, int32_t attributes) : Geometry::MyType(className, attributes) {
  AddClassName("REZPlane");
  MyType::RegisterParameters();
}

void REZPlane::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> REZPlane::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<REZPlane>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> REZPlane::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("REZPlane", 0));
}

// No "OrsaObject" is set here, so that parameter keeps its inherited value.
REZPlane::REZPlane(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Geometry(objectID, type) {
  GetParameterList().FindParameter("Object3DServer").SetValue(Value("REZFillAndShape"));
  // Four fields an entry, in the order of the table. The fill parameters use codes beginning with
  // t0 and the shape parameters codes beginning with t1; for instance FillPosX goes to t0px and
  // ShapePosX to t1px. A new table row reaches the object only if it gets an entry here too.
  GetParameterList().FindParameter("Parameters3DServer").SetValue(Value(
      "FillPosX,t0px,1,0,FillWidth,t0sx,1,0,FillPosY,t0py,1,0,FillHeight,t0sy,1,0,ShapePosX,t1px,1,0,ShapeWidth,t1sx,1,0,"
      "ShapePosY,t1py,1,0,ShapeHeight,t1sy,1,0"));
}

}  // namespace REZObjectsStandard
