// Transform's placement parameters and its type record.
#include "Components/REZEngine/REZEngine/Transform.h"

#include <vector>

namespace REZEngine {

// Defines the placement parameters of Transform and the type record that makes Transform objects.
// Create builds the record, whose constructor registers the parameter table and the parents a
// Transform may have; ConstructObject then makes objects tied to that record. The table carries
// the addresses of these index variables, which start at -1, so none is a usable index before
// registration.
int32_t Transform::indexDistance = -1, Transform::indexPositionX = -1, Transform::indexPositionY = -1,
        Transform::indexPositionZ = -1, Transform::indexRotationX = -1, Transform::indexRotationY = -1,
        Transform::indexRotationZ = -1, Transform::indexScaleX = -1, Transform::indexScaleY = -1,
        Transform::indexScaleZ = -1, Transform::indexPivotX = -1, Transform::indexPivotY = -1,
        Transform::indexPivotZ = -1, Transform::indexLocalDepth = -1, Transform::indexDepthTest = -1;

namespace {

// The table is built on the first call and kept for the life of the program, so later
// registrations reuse the same definitions. By default an object sits unmoved and unrotated at
// scale 1.
const std::vector<ParameterType>& TransformParameterTypes() {
  // Shared by PositionX and PositionY; PositionZ has its own, wider range in the table, as PivotZ
  // does beside the other pivots.
  const char* const position = "slider,-400,400,0.001,-4,4,0.001";
  const char* const rotation = "slider,-4000,4000,0.1,-720,720,0.1";
  const char* const scale = "slider,0.001,10.0,0.001";
  const char* const pivot = "slider,-40,40,0.001,-4,4,0.001";
  static const std::vector<ParameterType> types = {
      {"Distance", &Transform::indexDistance, Value(100.0), "slider,10,190,0.1", "Object", usageConstant},
      {"PositionX", &Transform::indexPositionX, Value(0.0), position, "Position", usageKeyGroup},
      {"PositionY", &Transform::indexPositionY, Value(0.0), position, "Position", usageKeyGroup},
      {"PositionZ", &Transform::indexPositionZ, Value(0.0), "slider,-4200,3900,0.001,-100,200,0.001", "Position",
       usageKeyGroup},
      {"RotationX", &Transform::indexRotationX, Value(0.0), rotation, "Rotation", usageKeyGroup},
      {"RotationY", &Transform::indexRotationY, Value(0.0), rotation, "Rotation", usageKeyGroup},
      {"RotationZ", &Transform::indexRotationZ, Value(0.0), rotation, "Rotation", usageKeyGroup},
      {"ScaleX", &Transform::indexScaleX, Value(1.0), scale, "Scale", usageKeyGroup},
      {"ScaleY", &Transform::indexScaleY, Value(1.0), scale, "Scale", usageKeyGroup},
      {"ScaleZ", &Transform::indexScaleZ, Value(1.0), scale, "Scale", usageKeyGroup},
      {"PivotX", &Transform::indexPivotX, Value(0.0), pivot, "Pivot", usageKeyGroup},
      {"PivotY", &Transform::indexPivotY, Value(0.0), pivot, "Pivot", usageKeyGroup},
      {"PivotZ", &Transform::indexPivotZ, Value(0.0), "slider,-4000,4000,0.001,-100,100,0.001", "Pivot",
       usageKeyGroup},
      {"LocalDepth", &Transform::indexLocalDepth, Value(false), "checkbox", "Depth", usageConstant},
      {"DepthTest", &Transform::indexDepthTest, Value(false), "checkbox", "Depth", usageConstant},
  };
  return types;
}

}  // namespace

// "Transform" is added whatever className is passed, so a record made under another name also
// carries this one.
Transform::MyType::MyType(const std::string& className, int32_t attributes) : Object::MyType(className, attributes) {
  AddClassName("Transform");
  // Qualified, so this class's own version runs; virtual dispatch would not reach a derived class
  // from a constructor anyway.
  MyType::RegisterParameters();
}

void Transform::MyType::RegisterParameters() {
  for (const ParameterType& definition : TransformParameterTypes()) AddParameterType(definition);
  // A Transform can be the root below a Scene or a child of another Transform, which is what lets
  // transforms nest. The two cases use different connection types.
  AddAllowedParent(AllowedConnection("Scene", ctSceneToRoot));
  AddAllowedParent(AllowedConnection("Transform", ctParentToChild));
}

// Passes the object its id together with this record as its type.
std::shared_ptr<Object> Transform::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Transform>(objectID, GetSelf());
}

// The constructor has already registered names, parameters and parents by the time Finish receives
// the record.
std::shared_ptr<ObjectType> Transform::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Transform", BaseClass));
}

}  // namespace REZEngine
