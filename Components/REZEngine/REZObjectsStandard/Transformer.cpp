// Transformer: its parameter table, type record and the move, scale and turn of each affected item.
#include "Components/REZEngine/REZObjectsStandard/Transformer.h"

#include <cmath>
#include <string>
#include <vector>

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Nine final values drive nine animated parameters, each found by dropping "Final" from its name.
// When calculated values have changed, Prepare lists the active targets in ModifyParameters before
// handing over to Behavior::Prepare. CalculateAffected then works on one item's parameter list,
// blending each active target in by the current percentage. Both walk the same table with the same
// activity test, so the list and the values written stay in step.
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

// Begins with all nine names listed; Prepare narrows the list to the active targets once
// calculated values have changed.
Transformer::Transformer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Behavior(objectID, type) {
  GetParameterList().FindParameter("ModifyParameters").SetValue(Value("PositionX;PositionY;PositionZ;ScaleX;ScaleY;ScaleZ;RotationX;RotationY;RotationZ"));
}

namespace {

// Must equal the number of rows in the parameter table, because both loops use it to index the
// table without a bounds check.
constexpr int32_t kFinalCount = 9;

// The animated parameter of a target: its name without "Final".
std::string AnimatedName(const std::string& finalName) {
  std::string name = finalName;
  for (size_t at = name.find("Final"); at != std::string::npos; at = name.find("Final")) name.erase(at, 5);
  return name;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool IsScale(const std::string& name) { return name.rfind("Scale", 0) == 0; }

// A target at its default (0) animates nothing; neither does one that is not a number.
bool IsActive(const Value& final, const ParameterType& target) {
  double f = final.AsDouble();
  return std::isfinite(f) && f != target.GetDefaultValue().AsDouble();
}

}  // namespace

bool Transformer::Prepare() {
  if (GetHaveCalcValuesChanged()) {
    ParameterList& own = GetParameterList();
    std::string names;
    std::vector<std::string> dropped;
    // With only FinalPositionX = 5 and FinalScaleY = 1 set, names becomes "PositionX;ScaleY" and
    // the other seven go to dropped.
    for (int32_t k = 0; k < kFinalCount; ++k) {
      const ParameterType& target = ParameterTypes()[static_cast<size_t>(k)];
      std::string name = AnimatedName(target.GetName());
      if (!IsActive(own.FindParameter(target.GetName()).GetCalcValue(), target)) {
        dropped.push_back(name);
        continue;
      }
      if (!names.empty()) names += ";";
      names += name;
    }
    Parameter& modify = own.GetParameter(Behavior::indexModifyParameters);
    // The order of names follows the table, so equal sets of active targets give equal strings and
    // the reset below runs only on a real change.
    if (modify.GetValue().AsString() != names) {
      // A target going back to 0 is no longer reset each frame: put its items' values back once.
      std::string previous = modify.GetValue().AsString();
      for (const AffectedData& item : GetAffectedItems()) {
        if (item.object.expired()) continue;
        for (const std::string& name : dropped) {
          // Only names that were listed until now are put back; a parameter this behaviour was not
          // modifying keeps its value.
          if (previous.find(name) == std::string::npos) continue;
          int32_t index = item.parameters->GetIndex(name);
          if (index >= 0) item.parameters->GetParameter(index).ResetCalcValue();
        }
      }
      modify.SetValue(Value(names));
    }
  }
  return Behavior::Prepare();
}

bool Transformer::CalculateAffected(ParameterList& parameters) {
  double p = GetMultiPercent();
  const ParameterList& own = GetParameterList();
  for (int32_t k = 0; k < kFinalCount; ++k) {
    const ParameterType& target = ParameterTypes()[static_cast<size_t>(k)];
    const Value& final = own.FindParameter(target.GetName()).GetCalcValue();
    if (!IsActive(final, target)) continue;
    std::string name = AnimatedName(target.GetName());
    int32_t index = parameters.GetIndex(name);
    if (index < 0) continue;  // segment items may carry no transform
    Parameter& parameter = parameters.GetParameter(index);
    double f = final.AsDouble();
    double c = parameter.GetCalcValue().AsDouble();
    // Scale is relative and the rest is additive, both on top of the value already calculated. At
    // p = 0.5, a scale of 2 with final 1 gives 2 * 1.5 = 3, while a position of 1 with final 10
    // gives 1 + 5 = 6. A final scale of -1 reaches zero size at p = 1.
    parameter.SetCalcValue(Value(IsScale(name) ? c * (1.0 + p * f) : c + p * f));
  }
  return true;
}

}  // namespace REZObjectsStandard
