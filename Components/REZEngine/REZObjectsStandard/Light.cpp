// The light's parameter table, its first update and the notices that make its parent resend it.
#include "Components/REZEngine/REZObjectsStandard/Light.h"

#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Each name here has to appear in kParameterNames too, since Initialize finds the parameters
// through that list. In each colour the red row carries the "color" control, while green and blue
// are marked as grouped.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"LightID", nullptr, Value(int32_t{0}), "enumnumeric,0,1,2,3,4", "Light", usageConstant},
      {"Type", nullptr, Value("ltDirectional"), "enumstring,Directional=ltDirectional,Point=ltPoint,Spotlight=ltSpot", "Light", usageConstant},
      {"Range", nullptr, Value(400.0), "slider,0,400,0.001", "Light", usageNormal},
      {"Attenuation", nullptr, Value(1.0), "slider,0,1000,0.001", "Light", usageNormal},
      {"PositionX", nullptr, Value(0.0), "slider,-40,40,0.01,-4,4,0.01", "Position", usageNormal},
      {"PositionY", nullptr, Value(0.0), "slider,-40,40,0.01,-4,4,0.01", "Position", usageNormal},
      {"PositionZ", nullptr, Value(95.0), "slider,-100,100,0.01,-100,100,0.01", "Position", usageNormal},
      {"DirectionX", nullptr, Value(0.0), "slider,-720,720,1.0", "Direction", usageNormal},
      {"DirectionY", nullptr, Value(0.0), "slider,-720,720,1.0", "Direction", usageNormal},
      {"DirectionZ", nullptr, Value(0.0), "slider,-720,720,1.0", "Direction", usageNormal},
      {"DiffuseRed", nullptr, Value(1.0), "color", "Light Colors", usageNormal},
      {"DiffuseGreen", nullptr, Value(1.0), "group", "Light Colors", usageGrouped},
      {"DiffuseBlue", nullptr, Value(1.0), "group", "Light Colors", usageGrouped},
      {"AmbientRed", nullptr, Value(0.3), "color", "Light Colors", usageNormal},
      {"AmbientGreen", nullptr, Value(0.3), "group", "Light Colors", usageGrouped},
      {"AmbientBlue", nullptr, Value(0.3), "group", "Light Colors", usageGrouped},
      {"SpecularRed", nullptr, Value(1.0), "color", "Light Colors", usageNormal},
      {"SpecularGreen", nullptr, Value(1.0), "group", "Light Colors", usageGrouped},
      {"SpecularBlue", nullptr, Value(1.0), "group", "Light Colors", usageGrouped},
      {"SpotInnerAngle", nullptr, Value(20.0), "slider,-360,360,1.0", "SpotLight", usageNormal},
      {"SpotOuterAngle", nullptr, Value(25.0), "slider,-360,360,1.0", "SpotLight", usageNormal},
      {"FalloffConstant", nullptr, Value(0.0), "slider,0,3,0.001", "Falloff", usageNormal},
      {"FalloffLinear", nullptr, Value(0.02), "slider,0,1,0.001", "Falloff", usageNormal},
      {"FalloffQuadratic", nullptr, Value(0.0), "slider,0,3,0.001", "Falloff", usageNormal},
  };
  return types;
}

// Looks the flag up by name and leaves objects without such a parameter alone, so callers can pass
// any parent without checking its type first.
void RaiseForceLightUpdate(const std::shared_ptr<Object>& object) {
  const int32_t index = object->GetParameterList().GetIndex("ForceLightUpdate");
  if (index >= 0) object->GetParameterList().GetParameter(index).SetValue(Value(true));
}

}  // namespace

// Has to match the 24 rows of ParameterTypes. A name that is missing or spelled differently here
// would leave its parameter unmarked by Initialize without an error, and a bound larger than the
// list would fill the rest with null pointers that the loop hands to GetIndex.
const char* const Light::kParameterNames[24] = {
    "LightID",       "Type",         "Range",         "Attenuation",     "PositionX",     "PositionY",
    "PositionZ",     "DirectionX",   "DirectionY",    "DirectionZ",      "DiffuseRed",    "DiffuseGreen",
    "DiffuseBlue",   "AmbientRed",   "AmbientGreen",  "AmbientBlue",     "SpecularRed",   "SpecularGreen",
    "SpecularBlue",  "SpotInnerAngle", "SpotOuterAngle", "FalloffConstant", "FalloffLinear", "FalloffQuadratic"};

// The class name is added on top of those from Object, and the light's parameters are registered
// after the base constructor has run, which places them behind Object's own.
Light::MyType::MyType(const std::string& className, int32_t attributes) : Object::MyType(className, attributes) {
  AddClassName("Light");
  MyType::RegisterParameters();
}

// Both parents use the same connection type, so the connection alone does not tell a scene light
// from an object light; HandleNotification looks at the parent's type for that.
void Light::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  AddAllowedParent(AllowedConnection("Scene", ctObjectToLight));
  AddAllowedParent(AllowedConnection("Geometry", ctObjectToLight));
}

std::shared_ptr<Object> Light::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Light>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Light::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("Light", ObjectType::ObserveSelf));
}

Light::Light(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Object(objectID, type) {}

bool Light::Initialize(bool createDependents) {
  ParameterList& parameters = GetParameterList();
  // "Alive" is reached through an index of its own because it is not among the names in
  // kParameterNames.
  parameters.GetParameter(indexAlive).SetHasChanged(true);
  for (const char* name : kParameterNames) {
    const int32_t index = parameters.GetIndex(name);
    // Just the change flag is set and the value stays. Without it, a parameter still at its
    // default would have no change to report and could be left out of the first update.
    if (index >= 0) parameters.GetParameter(index).SetHasChanged(true);
  }
  return Object::Initialize(createDependents);
}

// Acts on a light gaining or losing a parent and ignores other reasons. The result is false on
// every path, including the one that raises the flags.
bool Light::HandleNotification(int32_t reason, const std::shared_ptr<Object>&, const std::shared_ptr<Object>& changedObject,
                               const std::string&) {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  // The factory is tested before its mode is read, and mode 0 skips the work altogether.
  if (!factory || factory->GetREZMode() == 0) return false;
  if (reason != nrParentConnected && reason != nrParentDisconnected) return false;
  if (!changedObject) return false;
  // The notice itself carries the parent, so the one that has just been disconnected can still be
  // told to update.
  RaiseForceLightUpdate(changedObject);
  // A light below the scene also reaches the geometries, so they have to refresh as well. With 3
  // geometries, connecting a light to the scene flags 4 objects, while connecting it to one
  // geometry flags just that one.
  if (changedObject->GetType()->IsKindOf("Scene")) {
    const int32_t count = factory->GetObjectCountOfClass("Geometry");
    for (int32_t i = 0; i < count; ++i) {
      std::shared_ptr<Object> geometry = factory->GetObjectOfClass("Geometry", i);
      // An index within the count can still yield a null object, which is skipped.
      if (geometry) RaiseForceLightUpdate(geometry);
    }
  }
  return false;
}

}  // namespace REZObjectsStandard
