// Geometry's parameter table and type record.
#include "Components/REZEngine/REZObjectsStandard/Geometry.h"

#include <cmath>
#include <vector>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Registers Geometry's parameters and gives its objects a material, a colour override and a width
// correction. Create builds the type record, whose constructor registers the table below, and
// ConstructObject makes objects that are handed that record. Initialize may connect a material
// under ctObjectToMaterial, and Process walks those same connections to pass changed ObjectColor
// channels on as calculated diffuse values. The four colour parameters start at -1, which Process
// reads as no override. ChangeResolution works apart from this path and touches Width alone.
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
  // The qualified name pins the call to this class's table. A derived type record, such as
  // GroupLayer's, registers its own table in its own constructor, so Geometry's rows are in place
  // before the derived ones.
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

bool Geometry::ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                                double oldPixelAspect, double newPixelAspect, double factor) {
  // The base class runs whether or not the adjustment is on, and its result is what the early
  // exits below hand back.
  const bool result = REZEngine::Transform::ChangeResolution(oldWidth, oldHeight, newWidth, newHeight, oldPixelAspect,
                                                              newPixelAspect, factor);
  if (!GetParameterList().FindParameter("AutoAdjustAspect").GetValue().AsBool()) return result;
  // A factor within 0.00001 of 1 would change nothing worth storing. Zero, negative, infinite and
  // NaN factors are turned away because the division below would give a useless width; NaN passes
  // the first test and is caught by isfinite.
  if (std::fabs(factor - 1.0) < 0.00001 || !std::isfinite(factor) || factor <= 0.0) return result;
  Parameter& width = GetParameterList().FindParameter("Width");
  // Dividing undoes the horizontal stretch: Width 1.0 with factor 1.25 becomes 0.8, while Height
  // keeps its value.
  width.SetValue(Value(width.GetValue().AsDouble() / factor));
  return true;
}

bool Geometry::Initialize(bool createDependents) {
  if (createDependents) {
    // Without a factory, or when the factory makes no material, the object still initializes, and
    // Process later finds no connection to tint.
    if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) {
      if (std::shared_ptr<Object> material = factory->CreateObject("Material", true)) {
        // Journaled, so that a redo, which makes the material again without its dependents, marks it too.
        factory->GetTransactionRecorder().RecordSetValue(material, -1, -1, "Dependent", Value(true));
        material->SetIsDependent(true);
        factory->CreateConnection(ctObjectToMaterial, GetSelf(), material);
      }
    }
  }
  // Set on both paths, even when no material was made here.
  SetHasDependents(true);
  return REZEngine::Transform::Initialize(createDependents);
}

bool Geometry::Process() {
  if (GetHaveCalcValuesChanged()) {
    static const char* const kChannels[][2] = {{"ObjectColorRed", "DiffuseColorRed"},
                                               {"ObjectColorGreen", "DiffuseColorGreen"},
                                               {"ObjectColorBlue", "DiffuseColorBlue"},
                                               {"ObjectColorAlpha", "DiffuseColorAlpha"}};
    ParameterList& parameters = GetParameterList();
    bool changed[4] = {};
    double values[4] = {};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
      const Parameter& colour = parameters.FindParameter(kChannels[i][0]);
      // Flags and values are read once, before the walk, so that each connected material gets the
      // same set of channels.
      changed[i] = colour.HasChanged();
      values[i] = colour.GetCalcValue().AsDouble();
      any = any || changed[i];
    }
    if (any) {
      ConnectionList& children = GetChildConnections();
      for (int32_t c = 0; c < children.GetCount(ctObjectToMaterial); ++c) {
        std::shared_ptr<Object> material = children.Get(ctObjectToMaterial, c)->GetChild();
        if (!material) continue;
        for (int i = 0; i < 4; ++i) {
          // An unchanged channel is left alone on the material: when just the red changes, green,
          // blue and alpha keep the calculated values they have.
          if (!changed[i]) continue;
          Parameter& diffuse = material->GetParameterList().FindParameter(kChannels[i][1]);
          // Any negative value means "not set": the material's own value comes back.
          if (values[i] >= 0.0) {
            // Zero counts as a set colour, hence >= in the test: a red of 0.0 removes the
            // material's red, while -1.0 gives it back.
            diffuse.SetCalcValue(Value(values[i]));
          } else {
            diffuse.ResetCalcValue();
          }
        }
      }
    }
  }
  // The base step runs last and on every call, also when no calculated value changed.
  return REZEngine::Transform::Process();
}

}  // namespace REZObjectsStandard
