// A filter's node: made, put in front of the scene's final node for scene filters, updated, removed.
#include "Components/REZEngine/REZRenderOrsa/FilterHandler.h"

#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"
#include "Components/REZEngine/REZRenderOrsa/ShaderHandler.h"

namespace REZRenderOrsa {

using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Value;

namespace {

// Turns a filter object into a node, splices that node into the scene graph when needed and feeds
// it the filter's parameter values. ResourceBegin hangs an ObjectData on the object, and
// UpdateParameters later works from the node name and parameter list kept there. Process passes on
// to UpdateParameters when calculated values have changed, and ResourceEnd gives the node back.
constexpr int32_t kLogFilterHandler = 84;

}  // namespace

// Per-filter state lives in the object's ObjectData, so one handler instance can serve all
// filters.
FilterHandler& FilterHandler::Shared() {
  static FilterHandler handler;
  return handler;
}

bool FilterHandler::IsFilterNodeClass(const std::string& className) { return className == "CustomFilterNode"; }

// Empty pieces are dropped but spaces are kept: "a,,b," gives "a" and "b", while "a, b" gives "a"
// and " b".
std::vector<std::string> FilterHandler::ParseNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    if (end > start) names.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

bool FilterHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const int32_t id = object->GetObjectID();
  Log(kLogFilterHandler, "FilterHandler::ResourceBegin() - start - object=%d\n", id);
  ObjectData* data = bridge.AllocateObjectData();
  data->name.Set(id);
  object->SetRenderData(data);
  object->SetRenderHandler(this);
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  REZEngine::ParameterList& parameters = object->GetParameterList();
  const std::string nodeClass = parameters.FindParameter("OrsaFilter").GetCalcValue().AsString();
  std::shared_ptr<Orsa::INode> node;
  // A refused class leaves node null. The object still keeps its data and handler, and the method
  // still returns true, so one bad filter does not stop the rest.
  if (!IsFilterNodeClass(nodeClass)) {
    Log(REZEngine::kLogError, "FilterHandler: filter %d asks for node class \"%s\", which is not a filter; it is left out\n",
        id, nodeClass.c_str());
  } else if (scene) {
    node = scene->CreateNode(nodeClass, data->name.name);
  }

  // A scene filter goes directly in front of the scene's final node.
  if (node && object->GetParentConnections().GetCount(REZEngine::ctSceneToFilter) > 0) {
    std::shared_ptr<Object> sceneObject = bridge.GetCurrentScene();
    const bool blendBack =
        sceneObject && sceneObject->GetParameterList().FindParameter("BlendFilterWithOriginal").GetCalcValue().AsBool();
    // When blending with the original, the filtered picture enters input 1 of the blend-back node.
    // Otherwise, or without a current scene, it enters input 0 of the target node.
    const int32_t input = blendBack ? 1 : 0;
    std::shared_ptr<Orsa::INode> target =
        scene->GetNode(blendBack ? SceneHandler::kBlendBackNode : SceneHandler::kTargetNode);
    if (target) {
      std::shared_ptr<Orsa::INode> upstream = target->GetInput(static_cast<uint32_t>(input));
      // Whatever fed the target now feeds this filter, so scene filters chain in the order they
      // begin: mixup, first filter, second filter, target. If nothing was linked yet, the scene
      // mixup becomes the source.
      if (upstream) {
        scene->DisconnectNodes(upstream, target, input);
      } else {
        upstream = scene->GetNode(SceneHandler::kSceneMixupNode);
      }
      if (upstream) scene->ConnectNodes(upstream, node, 0);
      scene->ConnectNodes(node, target, input);
    }
  }

  for (const std::string& name : ParseNames(parameters.FindParameter("OrsaParameters").GetCalcValue().AsString())) {
    if (ShaderHandler::IsShaderTextParameter(name)) {
      Log(REZEngine::kLogError, "FilterHandler: filter %d names the node's shader text %s; dropped\n", id, name.c_str());
      continue;
    }
    // Object and node use the same parameter name here. UpdateParameters copies the value as it
    // is, without the scaling that geometry mappings get.
    ParmMap map;
    map.objectParameter = name;
    map.nodeParameter = name;
    data->parmMaps.push_back(map);
  }
  // Must follow the loop above, because it walks the parmMaps just filled.
  UpdateParameters(bridge, object);
  Log(kLogFilterHandler, "FilterHandler::ResourceBegin() - end - object=%d\n", id);
  return true;
}

bool FilterHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!data) return false;
  ForEachMappedParameter(*data, object->GetParameterList(), [&](const ParmMap& map, const REZEngine::Parameter& parameter) {
    // While resources begin, values still at their default are skipped and the new node keeps what
    // it starts with. Afterwards a value is sent when it has changed.
    if (bridge.IsInResourceBegin() ? parameter.IsCalcValueDefault() : !parameter.HasChanged()) return;
    bridge.SetNodeParameter(data->name, map.nodeParameter, parameter.GetCalcValue());
  });
  return true;
}

bool FilterHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogFilterHandler, "FilterHandler::Process() - start - object=%d\n", object->GetObjectID());
  if (object->GetHaveCalcValuesChanged()) return UpdateParameters(bridge, object);
  return true;
}

bool FilterHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogFilterHandler, "FilterHandler::ResourceEnd() - start - object=%d\n", object->GetObjectID());
  ReleaseOwnNode(bridge, object);
  Log(kLogFilterHandler, "FilterHandler::ResourceEnd() - end - object=%d\n", object->GetObjectID());
  return true;
}

}  // namespace REZRenderOrsa
