// A placed object's node: made, linked into the scene mixup, updated and removed.
#include "Components/REZEngine/REZRenderOrsa/GeometryHandler.h"

#include "Components/REZEngine/REZRenderOrsa/LightParameters.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"

namespace REZRenderOrsa {

using REZEngine::Object;
using REZEngine::Value;

GeometryHandler& GeometryHandler::Shared() {
  static GeometryHandler handler;
  return handler;
}

bool GeometryHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  object->SetRenderHandler(this);
  if (!scene) return false;
  const std::string nodeClass = object->GetParameterList().FindParameter("OrsaObject").GetCalcValue().AsString();
  ObjectData* data = bridge.AllocateObjectData();
  data->name.Set(object->GetObjectID());
  std::shared_ptr<Orsa::INode> node = scene->CreateNode(nodeClass, data->name.name);
  if (!node) return false;
  object->SetRenderData(data);
  if (std::shared_ptr<Orsa::INode> mixup = scene->GetNode(SceneHandler::kSceneMixupNode)) {
    scene->ConnectNodes(node, mixup, bridge.NextMixupInputIndex());
    data->mixupCreated = true;
  }
  UpdateParameters(bridge, object);
  TransformHandler::ResourceBegin(bridge, object);
  return true;
}

bool GeometryHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  if (auto* data = static_cast<ObjectData*>(object->GetRenderData())) bridge.DestroyNode(data->name);
  object->SetRenderData(nullptr);
  object->SetRenderHandler(nullptr);
  return true;
}

bool GeometryHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  if (object->GetHaveCalcValuesChanged() || AnyLightChanged(object)) UpdateParameters(bridge, object);
  return TransformHandler::Process(bridge, object);
}

bool GeometryHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!data) return false;
  REZEngine::ParameterList& parameters = object->GetParameterList();
  const int32_t visible = Object::indexVisible;
  if (bridge.IsParameterDirty(object, visible)) {
    bridge.SetNodeParameter(data->name, "Visible", Value(int32_t{parameters.GetParameter(visible).GetCalcValue().AsBool()}));
  }
  bridge.UpdateNodeDoubleParameter(object, parameters.GetIndex("Width"), data->name, "Width");
  bridge.UpdateNodeDoubleParameter(object, parameters.GetIndex("Height"), data->name, "Height");
  // A set colour (not negative) tints the node in place of its material's.
  const char* const colour[][2] = {{"ObjectColorRed", "TintRed"}, {"ObjectColorGreen", "TintGreen"},
                                   {"ObjectColorBlue", "TintBlue"}, {"ObjectColorAlpha", "Opacity"}};
  for (const auto& entry : colour) {
    const int32_t index = parameters.GetIndex(entry[0]);
    if (index < 0 || !bridge.IsParameterDirty(object, index)) continue;
    const double value = parameters.GetParameter(index).GetCalcValue().AsDouble();
    if (value >= 0.0) bridge.SetNodeParameter(data->name, entry[1], Value(value));
  }
  REZEngine::Parameter& force = parameters.FindParameter("ForceLightUpdate");
  const bool forced = force.GetValue().AsBool();
  SetLightParameters(bridge, object, forced, false);
  if (forced) force.SetValue(Value(false));
  return true;
}

}  // namespace REZRenderOrsa
