// Light slots of the scene and of geometry nodes.
#include "Components/REZEngine/REZRenderOrsa/LightParameters.h"

#include <string>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZRenderOrsa {

using REZEngine::Object;
using REZEngine::Value;

namespace {

// Light parameter and slot parameter, in the order they are sent after the kind.
const char* const kSlotParameters[][2] = {
    {"PositionX", "PositionX"},         {"PositionY", "PositionY"},         {"PositionZ", "PositionZ"},
    {"DirectionX", "RotationX"},        {"DirectionY", "RotationY"},        {"DirectionZ", "RotationZ"},
    {"DiffuseRed", "DiffuseRed"},       {"DiffuseGreen", "DiffuseGreen"},   {"DiffuseBlue", "DiffuseBlue"},
    {"AmbientRed", "AmbientRed"},       {"AmbientGreen", "AmbientGreen"},   {"AmbientBlue", "AmbientBlue"},
    {"SpecularRed", "SpecularRed"},     {"SpecularGreen", "SpecularGreen"}, {"SpecularBlue", "SpecularBlue"},
    {"SpotInnerAngle", "SpotInner"},    {"SpotOuterAngle", "SpotOuter"},    {"FalloffConstant", "FalloffConstant"},
    {"FalloffLinear", "FalloffLinear"}, {"FalloffQuadratic", "FalloffQuadratic"}};

std::string Prefix(int32_t slot) { return "lights[" + std::to_string(slot) + "]."; }

// True only when the flag is both dirty and now false. A flag that has just become true, or one
// that did not change, gives false.
bool SwitchedOff(RenderOrsa& bridge, const std::shared_ptr<Object>& light, int32_t index) {
  return bridge.IsParameterDirty(light, index) &&
         !light->GetParameterList().GetParameter(index).GetCalcValue().AsBool();
}

}  // namespace

// Stops at the first changed light; a connection without a child is passed over.
bool AnyLightChanged(const std::shared_ptr<Object>& object) {
  const REZEngine::ConnectionList& children = object->GetChildConnections();
  const int32_t count = children.GetCount(REZEngine::ctObjectToLight);
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<Object> light = children.Get(REZEngine::ctObjectToLight, i)->GetChild();
    if (light && light->GetHaveCalcValuesChanged()) return true;
  }
  return false;
}

bool SetLightParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object, bool force, bool keepSlot0) {
  const REZEngine::ConnectionList& children = object->GetChildConnections();
  const int32_t count = children.GetCount(REZEngine::ctObjectToLight);
  // Without lights and without force the slots keep what they hold. With force the call goes on,
  // skips the empty light loop and reaches the last loop, which switches the slots off.
  if (count == 0 && !force) return false;
  const auto* data = static_cast<const ObjectData*>(object->GetRenderData());
  const ObjectName target = data ? data->name : ObjectName("");
  bool used[kLightSlotCount] = {false, false, false, false};
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<Object> light = children.Get(REZEngine::ctObjectToLight, i)->GetChild();
    if (!light) continue;
    REZEngine::ParameterList& parameters = light->GetParameterList();
    const int32_t slot = parameters.FindParameter("LightID").GetCalcValue().AsLong();
    // A document may name any slot; only the four that exist are written or marked.
    if (slot < 0 || slot >= kLightSlotCount) continue;
    // Marked before the on/off test, so a slot that is switched off just below is not sent a
    // second -1 by the last loop. Two lights naming the same slot both write to it, in connection
    // order.
    used[slot] = true;
    const std::string prefix = Prefix(slot);
    if (SwitchedOff(bridge, light, Object::indexAlive) || SwitchedOff(bridge, light, Object::indexVisible)) {
      bridge.SetNodeParameter(target, prefix + "LightType", Value(int32_t{-1}));
      continue;
    }
    const int32_t type = parameters.GetIndex("Type");
    // During a build or a forced call the kind is sent whether or not it is dirty, as a number
    // looked up from its text in the parameter's range. Otherwise the bridge's enum update handles
    // it.
    if (force || bridge.IsInResourceBegin()) {
      const REZEngine::Parameter& kind = parameters.GetParameter(type);
      bridge.SetNodeParameter(target, prefix + "LightType",
                              Value(REZEngine::GetEnumStringIndex(kind.GetCalcValue().AsString(), kind.GetRange())));
    } else {
      bridge.UpdateNodeEnumParameter(light, type, target, prefix + "LightType");
    }
    // The first name is looked up on the light and the second is appended to the slot prefix.
    // DirectionX of a light in slot 2 thus goes to "lights[2].RotationX".
    for (const auto& entry : kSlotParameters) {
      bridge.UpdateNodeParameter(light, parameters.GetIndex(entry[0]), target, prefix + entry[1]);
    }
  }
  // Slots that no light claimed are switched off, so a removed light does not stay on in its old
  // slot. With lights in slots 1 and 3, slots 0 and 2 get -1, or only slot 2 when keepSlot0 is
  // set.
  for (int32_t slot = 0; slot < kLightSlotCount; ++slot) {
    if (used[slot] || (slot == 0 && keepSlot0)) continue;
    bridge.SetNodeParameter(target, Prefix(slot) + "LightType", Value(int32_t{-1}));
  }
  return true;
}

}  // namespace REZRenderOrsa
