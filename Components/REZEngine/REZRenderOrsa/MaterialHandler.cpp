// A material's images linked into its parent's drawing nodes, and its values copied onto them.
#include "Components/REZEngine/REZRenderOrsa/MaterialHandler.h"

#include <cstdlib>
#include <vector>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"

namespace REZRenderOrsa {

using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Value;

namespace {

constexpr int32_t kLogMaterialHandler = 77;

// Only the first parent connection counts. The result may be null, so callers test it before use.
std::shared_ptr<Object> ParentOf(const std::shared_ptr<Object>& material) {
  REZEngine::ConnectionList& parents = material->GetParentConnections();
  if (parents.GetCount(REZEngine::ctObjectToMaterial) == 0) return nullptr;
  return parents.Get(REZEngine::ctObjectToMaterial, 0)->GetParent();
}

// The stage is stored as text. Text that does not begin with a number reads as 0 and therefore
// matches stage 0.
int32_t StageOf(const std::shared_ptr<Object>& object) {
  return std::atoi(object->GetParameterList().FindParameter("TextureStage").GetCalcValue().AsString().c_str());
}

// Gives null for an object without render data, so callers treat it like one whose node was not
// found.
std::shared_ptr<Orsa::INode> NodeOf(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  return data ? bridge.GetOrsaScene()->GetNode(data->name.name) : nullptr;
}

const Value& Calc(const std::shared_ptr<Object>& object, const char* name) {
  return object->GetParameterList().FindParameter(name).GetCalcValue();
}

}  // namespace

MaterialHandler& MaterialHandler::Shared() {
  static MaterialHandler handler;
  return handler;
}

// The comparison is exact, and any name not listed here, an empty one included, gives 1.
int32_t MaterialHandler::BlendCode(const std::string& blendMode) {
  if (blendMode == "bmNoAlpha") return 0;
  if (blendMode == "bmInverseAlpha") return 8;
  if (blendMode == "bmMin") return 20;
  if (blendMode == "bmMax") return 21;
  if (blendMode == "bmOverlay") return 2;
  if (blendMode == "bmScreen") return 9;
  return 1;
}

// The material makes no node of its own; it works on the nodes listed in its parent's
// materialMaps. The parent, the images and any shaders or filters must therefore have their render
// data before this runs, or the links are left out. The material's own data is set before the
// images are connected, because ConnectImage gives up without it and may clear its available flag,
// which UpdateParameters then reads.
bool MaterialHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const int32_t id = object->GetObjectID();
  Log(kLogMaterialHandler, "MaterialHandler::ResourceBegin() - start - object=%d\n", id);
  ObjectData* data = bridge.AllocateObjectData();
  data->name.Set(id);
  object->SetRenderData(data);
  object->SetRenderHandler(this);
  const int32_t mainImage = Calc(object, "MainImage").AsLong();
  if (mainImage != -1) {
    Log(kLogMaterialHandler, " - connecting MainImage imageID=%d\n", mainImage);
    ConnectImage(bridge, object, mainImage, 0, 0);
  }
  const int32_t shapeImage = Calc(object, "ShapeImage").AsLong();
  // Both images would go into input 1, so a shape image wins and the second image is not even
  // looked at. An id of -1 means no image. The last argument differs, 5 or 1, so each kind finds
  // its own shader.
  if (shapeImage != -1) {
    Log(kLogMaterialHandler, " - connecting ShapeImage imageID=%d\n", shapeImage);
    ConnectImage(bridge, object, shapeImage, 1, 5);
  } else if (const int32_t secondImage = Calc(object, "SecondImage").AsLong(); secondImage != -1) {
    Log(kLogMaterialHandler, " - connecting SecondImage imageID=%d\n", secondImage);
    ConnectImage(bridge, object, secondImage, 1, 1);
  }
  // Marked as changed just before the update, which passes the flag on to the parent's nodes.
  object->GetParameterList().FindParameter("UseLighting").SetHasChanged(true);
  UpdateParameters(bridge, object);
  Handler::ResourceBegin(bridge, object);
  Log(kLogMaterialHandler, "MaterialHandler::ResourceBegin() - end - object=%d\n", id);
  return true;
}

// Links one image to every parent node drawn with this material. `input` is the input of the
// target node and also the stage a filter must have; `kind` is the stage a shader must have. A
// matching shader node stands between image and target; without one, up to two filters do; without
// those, the image is linked directly.
void MaterialHandler::ConnectImage(RenderOrsa& bridge, const std::shared_ptr<Object>& material, int32_t imageID,
                                   int32_t input, int32_t kind) {
  std::shared_ptr<Object> parent = ParentOf(material);
  if (!parent || !parent->GetRenderData()) return;
  const std::shared_ptr<REZEngine::GraphFactory>& factory = material->GetGraphFactory();
  std::shared_ptr<Object> image = factory ? factory->GetObjectByID(imageID) : nullptr;
  if (!image || !image->GetRenderData() || !material->GetRenderData()) return;
  auto* imageData = static_cast<ObjectData*>(image->GetRenderData());
  auto* materialData = static_cast<ObjectData*>(material->GetRenderData());
  // An unavailable image makes the whole material unavailable and nothing is linked for it.
  // UpdateParameters then hides the nodes that use the material.
  if (!imageData->available) {
    materialData->available = false;
    return;
  }
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  std::shared_ptr<Orsa::INode> imageNode = scene->GetNode(imageData->name.name);
  if (!imageNode) return;

  std::shared_ptr<Orsa::INode> shaderNode;
  // Passing the previous shader to FindChild moves on to the next one. The first shader with the
  // right stage ends the search even if it has no node, and the filters are then tried instead.
  for (std::shared_ptr<Object> shader = material->FindChild(REZEngine::ctMaterialToShader, nullptr); shader;
       shader = material->FindChild(REZEngine::ctMaterialToShader, shader)) {
    if (StageOf(shader) != kind) continue;
    shaderNode = NodeOf(bridge, shader);
    break;
  }
  std::vector<std::shared_ptr<Orsa::INode>> filters;
  // Filters count only when no shader node was found. The material's own filter is added before
  // the parent's, so the picture passes through them in that order; each search ends at its first
  // matching stage.
  if (!shaderNode) {
    for (std::shared_ptr<Object> filter = material->FindChild(REZEngine::ctMaterialToFilter, nullptr); filter;
         filter = material->FindChild(REZEngine::ctMaterialToFilter, filter)) {
      if (StageOf(filter) != input) continue;
      if (std::shared_ptr<Orsa::INode> node = NodeOf(bridge, filter)) filters.push_back(node);
      break;
    }
    REZEngine::ConnectionList& children = parent->GetChildConnections();
    for (int32_t i = 0; i < children.GetCount(REZEngine::ctObjectToFilter); ++i) {
      std::shared_ptr<Object> filter = children.Get(REZEngine::ctObjectToFilter, i)->GetChild();
      if (!filter || StageOf(filter) != input) continue;
      if (std::shared_ptr<Orsa::INode> node = NodeOf(bridge, filter)) filters.push_back(node);
      break;
    }
  }

  auto* parentData = static_cast<ObjectData*>(parent->GetRenderData());
  // One material may be listed for several nodes. Each of them is linked to the same image, shader
  // and filter nodes, which are not copied.
  for (const MaterialMap& entry : parentData->materialMaps) {
    if (entry.materialID != material->GetObjectID()) continue;
    std::shared_ptr<Orsa::INode> target = scene->GetNode(entry.node.name);
    if (!target) continue;
    if (shaderNode) {
      scene->ConnectNodes(imageNode, shaderNode, 0);
      scene->ConnectNodes(shaderNode, target, input);
    } else if (filters.empty()) {
      scene->ConnectNodes(imageNode, target, input);
    } else {
      // With two filters the links are image to first filter, first to second, and second to the
      // target's input. With one filter the loop does nothing and that filter is both front and
      // back.
      scene->ConnectNodes(imageNode, filters.front(), 0);
      for (size_t i = 1; i < filters.size(); ++i) scene->ConnectNodes(filters[i - 1], filters[i], 0);
      scene->ConnectNodes(filters.back(), target, input);
    }
  }
}

// Copies the material's values onto each parent node listed for it. False means there was no
// parent or one side has no render data, and then nothing was sent.
bool MaterialHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  std::shared_ptr<Object> parent = ParentOf(object);
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!parent || !data || !parent->GetRenderData()) return false;
  auto* parentData = static_cast<ObjectData*>(parent->GetRenderData());
  REZEngine::ParameterList& parameters = object->GetParameterList();
  auto index = [&](const char* name) { return parameters.GetIndex(name); };
  const bool rezPlane = parent->GetType()->IsKindOf("REZPlane");
  for (const MaterialMap& entry : parentData->materialMaps) {
    if (entry.materialID != object->GetObjectID()) continue;
    const ObjectName& node = entry.node;
    // A node of an unavailable material is only hidden; none of its other values are sent.
    if (!data->available) {
      bridge.SetNodeParameter(node, "Visible", Value(false));
      continue;
    }
    bridge.UpdateNodeEnumParameter(object, index("CullMode"), node, "CullMode");
    bridge.UpdateNodeEnumParameter(object, index("DrawMode"), node, "DrawMode");
    bridge.UpdateNodeParameter(object, index("UseLighting"), node, "UseLighting");
    bridge.UpdateNodeDoubleParameter(object, index("DiffuseColorRed"), node, "TintRed");
    bridge.UpdateNodeDoubleParameter(object, index("DiffuseColorGreen"), node, "TintGreen");
    bridge.UpdateNodeDoubleParameter(object, index("DiffuseColorBlue"), node, "TintBlue");
    bridge.UpdateNodeDoubleParameter(object, index("DiffuseColorAlpha"), node, "Opacity");
    // The lighting colours are passed on only while the material uses lighting.
    if (Calc(object, "UseLighting").AsBool()) {
      const char* const lighting[][2] = {{"AmbientColorRed", "matAmbientRed"},
                                         {"AmbientColorGreen", "matAmbientGreen"},
                                         {"AmbientColorBlue", "matAmbientBlue"},
                                         {"SpecularColorRed", "matSpecularRed"},
                                         {"SpecularColorGreen", "matSpecularGreen"},
                                         {"SpecularColorBlue", "matSpecularBlue"},
                                         {"SpecularPower", "matSpecularShine"},
                                         {"CameraSpecularFalloff", "matCameraSpecularFalloff"},
                                         {"EmissiveColorRed", "matEmissiveRed"},
                                         {"EmissiveColorGreen", "matEmissiveGreen"},
                                         {"EmissiveColorBlue", "matEmissiveBlue"}};
      for (const auto& pair : lighting) bridge.UpdateNodeParameter(object, index(pair[0]), node, pair[1]);
    }
    // The blend mode goes through BlendCode instead of the enum update used for CullMode, because
    // its codes are not consecutive positions.
    if (bridge.IsParameterDirty(object, index("BlendMode"))) {
      bridge.SetNodeParameter(node, "SpecialBlend", Value(BlendCode(Calc(object, "BlendMode").AsString())));
    }
    // Nodes of a REZPlane parent take no fill, shape or texture placement from the material.
    if (rezPlane) continue;
    // Texture position and percent are turned into fill values only while all four fill parameters
    // are exactly at 0, 0, 1, 1. Any other fill takes precedence over them.
    const bool fillAtDefaults = Calc(object, "FillX").AsDouble() == 0.0 && Calc(object, "FillY").AsDouble() == 0.0 &&
                                Calc(object, "FillWidth").AsDouble() == 1.0 &&
                                Calc(object, "FillHeight").AsDouble() == 1.0;
    // Sent before the texture values are worked out, since those write the same FillX, FillY,
    // FillWidth and FillHeight and must come last to hold.
    for (const char* name : {"FillX", "FillY", "FillWidth", "FillHeight", "ShapeX", "ShapeY", "ShapeWidth",
                             "ShapeHeight", "ShapeInvert", "VazeShape"}) {
      bridge.UpdateNodeParameter(object, index(name), node, name);
    }
    if (!fillAtDefaults) continue;
    // The lower limit is applied before the percent is used as a divisor, so a very small value
    // cannot blow up the fill size.
    auto percentOf = [&](const char* name) {
      const double percent = Calc(object, name).AsDouble();
      return percent < kMinimumTexturePercent ? kMinimumTexturePercent : percent;
    };
    // FillX depends on both position and percent, so a change of either one recomputes the pair.
    if (bridge.IsParameterDirty(object, index("TexturePositionX")) ||
        bridge.IsParameterDirty(object, index("TexturePercentX"))) {
      const double percent = percentOf("TexturePercentX");
      // With percent 0.5 and position 0.1, FillX is 0.5 * 0.5 - 0.1 = 0.15 and FillWidth is 1 /
      // 0.5 = 2.
      bridge.SetNodeParameter(node, "FillX", Value((1.0 - percent) * 0.5 - Calc(object, "TexturePositionX").AsDouble()));
      bridge.SetNodeParameter(node, "FillWidth", Value(1.0 / percent));
    }
    if (bridge.IsParameterDirty(object, index("TexturePositionY")) ||
        bridge.IsParameterDirty(object, index("TexturePercentY"))) {
      const double percent = percentOf("TexturePercentY");
      // Both terms have the opposite sign to those of FillX: percent 0.5 and position 0.1 give 0.1
      // - 0.25 = -0.15, with a FillHeight of 2.
      bridge.SetNodeParameter(node, "FillY", Value(Calc(object, "TexturePositionY").AsDouble() - (1.0 - percent) * 0.5));
      bridge.SetNodeParameter(node, "FillHeight", Value(1.0 / percent));
    }
  }
  return true;
}

// The result of the update is not passed on, so a material without a parent does not make the
// frame fail.
bool MaterialHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  UpdateParameters(bridge, object);
  return Handler::Process(bridge, object);
}

// There is no node to destroy, as ResourceBegin made none; only the render data and the handler
// are let go. The links made by ConnectImage are not undone here.
bool MaterialHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogMaterialHandler, "MaterialHandler::ResourceEnd() - start - object=%d\n", object->GetObjectID());
  Handler::ResourceEnd(bridge, object);
  object->SetRenderData(nullptr);
  object->SetRenderHandler(nullptr);
  Log(kLogMaterialHandler, "MaterialHandler::ResourceEnd() - end - object=%d\n", object->GetObjectID());
  return true;
}

}  // namespace REZRenderOrsa
