// The scene's fixed nodes and scene-wide values.
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"

#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/LightParameters.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZRenderOrsa {

using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Value;

namespace {

constexpr int32_t kLogSceneHandler = 71;

// The mixup node's modes in its own order.
const char* const kMixupModes =
    "enumstring,Normal=btoNormal,Average=btoAverage,Behind=btoBehind,Clear=btoClear,Darken=btoDarken,"
    "Lighten=btoLighten,Multiply=btoMultiply,Screen=btoScreen,ColorBurn=btoColorBurn,ColorDodge=btoColorDodge,"
    "Overlay=btoOverlay,SoftLight=btoSoftLight,HardLight=btoHardLight,Add=btoAdd,Subtract=btoSubtract,"
    "Difference=btoDifference,InverseDifference=btoInverseDifference,Exclusion=btoExclusion,"
    "AlphaMatte=btoAlphaMatte";

int32_t Index(const std::shared_ptr<Object>& object, const char* name) {
  return object->GetParameterList().GetIndex(name);
}

const Value& Calc(const std::shared_ptr<Object>& object, const char* name) {
  return object->GetParameterList().FindParameter(name).GetCalcValue();
}

}  // namespace

SceneHandler& SceneHandler::Shared() {
  static SceneHandler handler;
  return handler;
}

int32_t SceneHandler::MixupBlendMode(const std::string& postBlendMode) {
  if (postBlendMode.rfind("bfo", 0) != 0) return 0;
  return REZEngine::GetEnumStringIndex("bto" + postBlendMode.substr(3), kMixupModes);
}

bool SceneHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogSceneHandler, "SceneHandler::ResourceBegin(%d) - start\n", object->GetObjectID());
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  if (!scene) {
    Log(kLogSceneHandler, " - error, no OrsaScene interface\n");
    return false;
  }
  if (scene->GetNodeCount() > 0) {
    Log(kLogSceneHandler, " - error, ResourceBegin() called with scene that already has nodes\n");
    return false;
  }
  std::shared_ptr<Orsa::INode> target = scene->CreateNode("TargetNode", kTargetNode);
  scene->SetTargetNode(target);
  std::shared_ptr<Orsa::INode> mixup = scene->CreateNode("GeometryMixupNode", kSceneMixupNode);
  bridge.ResetMixupInputIndex();
  bridge.SetNodeParameter(ObjectName(kSceneMixupNode), "UseDepth", Calc(object, "DepthTest"));
  bridge.SetNodeParameter(ObjectName(""), "CameraNear", Calc(object, "FrontClip"));
  bridge.SetNodeParameter(ObjectName(""), "CameraFar", Calc(object, "BackClip"));
  if (Calc(object, "BlendFilterWithOriginal").AsBool()) {
    std::shared_ptr<Orsa::INode> blendBack = scene->CreateNode("MixupNode", kBlendBackNode);
    scene->ConnectNodes(mixup, blendBack, 0);
    scene->ConnectNodes(blendBack, target, 0);
  } else {
    scene->ConnectNodes(mixup, target, 0);
  }
  UpdateParameters(bridge, object);
  Log(kLogSceneHandler, "SceneHandler::ResourceBegin(%d) - end\n", object->GetObjectID());
  return true;
}

bool SceneHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const int32_t visible = Object::indexVisible;
  const int32_t opacity = Index(object, "Opacity");
  if (bridge.IsParameterDirty(object, visible) || bridge.IsParameterDirty(object, opacity)) {
    const bool shown = object->GetParameterList().GetParameter(visible).GetCalcValue().AsBool();
    bridge.SetNodeParameter(ObjectName(kTargetNode), "Opacity", Value(shown ? Calc(object, "Opacity").AsDouble() : 0.0));
  }
  if (Calc(object, "BlendFilterWithOriginal").AsBool()) {
    const int32_t mode = Index(object, "BlendFilterWithOriginalMode");
    if (bridge.IsParameterDirty(object, mode)) {
      const std::string name = object->GetParameterList().GetParameter(mode).GetCalcValue().AsString();
      bridge.SetNodeParameter(ObjectName(kBlendBackNode), "BlendMode", Value(MixupBlendMode(name)));
    }
  }
  bridge.UpdateNodeParameter(object, Index(object, "FrontClip"), ObjectName(""), "CameraNear");
  bridge.UpdateNodeParameter(object, Index(object, "BackClip"), ObjectName(""), "CameraFar");
  const bool defaultLight = Calc(object, "UseDefaultLight").AsBool();
  if (bridge.IsInResourceBegin() && defaultLight) {
    const ObjectName scene("");
    bridge.SetNodeParameter(scene, "lights[0].LightType", Value(int32_t{0}));
    bridge.SetNodeParameter(scene, "lights[0].RotationX", Value(-26.0186612));
    bridge.SetNodeParameter(scene, "lights[0].RotationY", Value(-29.2181263));
    bridge.SetNodeParameter(scene, "lights[0].RotationZ", Value(0.0));
    for (const char* name : {"lights[0].DiffuseRed", "lights[0].DiffuseGreen", "lights[0].DiffuseBlue",
                             "lights[0].SpecularRed", "lights[0].SpecularGreen", "lights[0].SpecularBlue",
                             "lights[0].AmbientRed", "lights[0].AmbientGreen", "lights[0].AmbientBlue"}) {
      bridge.SetNodeParameter(scene, name, Value(1.0));
    }
  }
  REZEngine::Parameter& force = object->GetParameterList().FindParameter("ForceLightUpdate");
  const bool forced = force.GetValue().AsBool();
  SetLightParameters(bridge, object, forced, defaultLight);
  if (forced) force.SetValue(Value(false));
  return true;
}

bool SceneHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  if (object->GetHaveCalcValuesChanged() || AnyLightChanged(object)) return UpdateParameters(bridge, object);
  return true;
}

bool SceneHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogSceneHandler, "SceneHandler::ResourceEnd(%d) - start\n", object->GetObjectID());
  for (const char* name : {kBlendBackNode, kSceneMixupNode, kTargetNode}) bridge.DestroyNode(ObjectName(name));
  object->SetRenderHandler(nullptr);
  return true;
}

}  // namespace REZRenderOrsa
