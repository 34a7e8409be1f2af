// The parent link and placement values of a placed object's node.
#include "Components/REZEngine/REZRenderOrsa/TransformHandler.h"

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/Transform.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZRenderOrsa {

using REZEngine::Transform;

// Needs the record's name to be set already, because both the parent link and the placement are
// addressed to it. Only the first parent-to-child connection is used.
bool TransformHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  REZEngine::ConnectionList& parents = object->GetParentConnections();
  if (data && parents.GetCount(REZEngine::ctParentToChild) > 0) {
    std::shared_ptr<REZEngine::Object> parent = parents.Get(REZEngine::ctParentToChild, 0)->GetParent();
    // The parent's node name is worked out from its object ID, so the parent's own record is not
    // needed here.
    if (parent) bridge.SetNodeParameter(data->name, "Parent", REZEngine::Value(ObjectName(parent->GetObjectID()).name));
  }
  // The qualified call runs this class's version even when a subclass overrides UpdateParameters,
  // so the placement is sent in either case.
  TransformHandler::UpdateParameters(bridge, object);
  return true;
}

bool TransformHandler::Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) {
  if (object->GetHaveCalcValuesChanged()) TransformHandler::UpdateParameters(bridge, object);
  return true;
}

bool TransformHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!data) return false;
  // Holds pointers to the index variables rather than their values, and they are read anew at each
  // call.
  const struct {
    int32_t* index;
    const char* name;
  } placement[] = {{&Transform::indexPositionX, "PositionX"}, {&Transform::indexPositionY, "PositionY"},
                   {&Transform::indexPositionZ, "PositionZ"}, {&Transform::indexScaleX, "ScaleX"},
                   {&Transform::indexScaleY, "ScaleY"},       {&Transform::indexScaleZ, "ScaleZ"},
                   {&Transform::indexRotationX, "RotationX"}, {&Transform::indexRotationY, "RotationY"},
                   {&Transform::indexRotationZ, "RotationZ"}, {&Transform::indexPivotX, "PivotX"},
                   {&Transform::indexPivotY, "PivotY"},       {&Transform::indexPivotZ, "PivotZ"}};
  for (const auto& entry : placement) {
    const int32_t index = *entry.index;
    // The sign is tested first, so a negative index never reaches the dirty check or the parameter
    // list; that entry is skipped and the others still go out.
    if (index < 0 || !bridge.IsParameterDirty(object, index)) continue;
    const REZEngine::Value& value = object->GetParameterList().GetParameter(index).GetCalcValue();
    // The render engine's depth axis points the other way.
    if (index == Transform::indexPositionZ) {
      // A PositionZ of 5 goes out as -5. The scale, rotation and pivot values along Z are passed
      // on unchanged.
      bridge.SetNodeParameter(data->name, entry.name, REZEngine::Value(-value.AsDouble()));
    } else {
      bridge.SetNodeParameter(data->name, entry.name, value);
    }
  }
  return true;
}

}  // namespace REZRenderOrsa
