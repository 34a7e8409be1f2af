// A placed object's nodes: made, linked into the scene mixup or its parent's blend node,
// updated from the object's parameters and removed again.
#include "Components/REZEngine/REZRenderOrsa/GeometryHandler.h"

#include <cstdlib>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZRenderOrsa/LightParameters.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"

namespace REZRenderOrsa {

using REZEngine::Object;
using REZEngine::Value;

namespace {

// Builds a small node chain for each placed object and keeps it in step with the object's
// parameters. ResourceBegin creates the main node, adds post filters, a blend node and an output
// plane where needed, and links the end of the chain to the parent's blend node or the scene
// mixup. Node names are derived from object IDs, so children, UpdateParameters and ResourceEnd
// find the nodes again by rebuilding the name. A parent has to begin before its children, and
// filters before the objects using them, because both are looked up through their render data.
constexpr int32_t kPostStage = 3;

// Derived from the main node's name, so ResourceEnd can rebuild it without the plane being
// recorded anywhere.
std::string OutputPlaneName(const ObjectName& main) { return main.name + "-fPlane"; }

// The stage is stored as text. Text without a leading number becomes 0 and so does not count as
// the post stage.
int32_t StageOf(const std::shared_ptr<Object>& filter) {
  return std::atoi(filter->GetParameterList().FindParameter("TextureStage").GetCalcValue().AsString().c_str());
}

// Looks at the first parent connection and ignores further ones. Returns null for an object
// without a parent.
std::shared_ptr<Object> FirstParent(const std::shared_ptr<Object>& object) {
  REZEngine::ConnectionList& parents = object->GetParentConnections();
  if (parents.GetCount(REZEngine::ctParentToChild) == 0) return nullptr;
  return parents.Get(REZEngine::ctParentToChild, 0)->GetParent();
}

// Gives null for an object that has no render data yet, so a filter that has not begun is left out
// of the chain. The scene must exist; ResourceBegin checks that first.
std::shared_ptr<Orsa::INode> NodeOf(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  if (!data) return nullptr;
  return bridge.GetOrsaScene()->GetNode(data->name.name);
}

// A null object blends its children when its blend type is not btoNormal and it has exactly two
// children, neither missing nor itself a null object. The count of two matches the two inputs, 0
// and 1, that ResourceBegin hands out to children of a blend node.
bool IsBlendingNullObject(const std::shared_ptr<Object>& object) {
  if (object->GetParameterList().FindParameter("BlendType").GetCalcValue().AsString() == "btoNormal") return false;
  REZEngine::ConnectionList& children = object->GetChildConnections();
  if (children.GetCount(REZEngine::ctParentToChild) != 2) return false;
  for (int32_t i = 0; i < 2; ++i) {
    std::shared_ptr<Object> child = children.Get(REZEngine::ctParentToChild, i)->GetChild();
    if (!child || child->GetType()->IsKindOf("NullObject")) return false;
  }
  return true;
}

// Does nothing when either end is null, so callers can pass on the result of a failed lookup or
// creation.
void Connect(const std::shared_ptr<Orsa::IScene>& scene, const std::shared_ptr<Orsa::INode>& from,
             const std::shared_ptr<Orsa::INode>& to, int32_t index) {
  if (from && to) scene->ConnectNodes(from, to, index);
}

}  // namespace

GeometryHandler& GeometryHandler::Shared() {
  static GeometryHandler handler;
  return handler;
}

// The class name comes from an object parameter, so ResourceBegin checks it against this list
// before creating the node.
bool GeometryHandler::IsDrawingNodeClass(const std::string& className) {
  return className == "PlaneNode" || className == "NullNode" || className == "PipNode";
}

// Reads groups of five fields: object parameter, node parameter, scale, offset and a fifth number.
// "Opacity,Alpha,0.01,0,0" maps an Opacity of 50 to an Alpha of 50 * 0.01 + 0 = 0.5.
std::vector<ParmMap> GeometryHandler::ParseMapping(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::vector<ParmMap> maps;
  size_t i = 0;
  while (i < fields.size()) {
    // Empty fields are skipped between groups, which tolerates doubled or trailing commas. Inside
    // a group they count as fields, and an empty number reads as 0.
    if (fields[i].empty()) {
      ++i;
      continue;
    }
    // An incomplete last group is dropped; the groups before it are kept.
    if (fields.size() - i < 5) break;
    ParmMap map;
    map.objectParameter = fields[i];
    map.nodeParameter = fields[i + 1];
    map.scale = std::atof(fields[i + 2].c_str());
    map.offset = std::atof(fields[i + 3].c_str());
    map.fifth = std::atof(fields[i + 4].c_str());
    maps.push_back(map);
    i += 5;
  }
  return maps;
}

bool GeometryHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  // Leaves before any data is allocated or attached, so the object stays without render data.
  if (!scene) return false;
  const REZEngine::ObjectType& type = *object->GetType();
  ObjectData* data = bridge.AllocateObjectData();
  data->name.Set(object->GetObjectID());
  data->isREZPlane = type.IsKindOf("REZPlane");
  data->isNullObject = type.IsKindOf("NullObject");
  object->SetRenderData(data);
  object->SetRenderHandler(this);

  std::shared_ptr<Object> parent = FirstParent(object);

  // Post filters: the material's first, then the object's own.
  std::vector<std::shared_ptr<Orsa::INode>> postFilters;
  REZEngine::ConnectionList& children = object->GetChildConnections();
  if (children.GetCount(REZEngine::ctObjectToMaterial) > 0) {
    std::shared_ptr<Object> material = children.Get(REZEngine::ctObjectToMaterial, 0)->GetChild();
    if (material) {
      // Ties the material's ID to this object's main node name.
      MaterialMap entry;
      entry.materialID = material->GetObjectID();
      entry.node = data->name;
      data->materialMaps.push_back(entry);
      for (std::shared_ptr<Object> filter = material->FindChild(REZEngine::ctMaterialToFilter, nullptr); filter;
           filter = material->FindChild(REZEngine::ctMaterialToFilter, filter)) {
        // The search stops at the first post stage filter, even if that one has no node. Together
        // with the same break in the loop below, this keeps postFilters at two entries or fewer,
        // which the linking further down relies on.
        if (StageOf(filter) != kPostStage) continue;
        if (std::shared_ptr<Orsa::INode> node = NodeOf(bridge, filter)) postFilters.push_back(node);
        break;
      }
      for (int32_t i = 0; i < children.GetCount(REZEngine::ctObjectToFilter); ++i) {
        std::shared_ptr<Object> filter = children.Get(REZEngine::ctObjectToFilter, i)->GetChild();
        if (!filter || StageOf(filter) != kPostStage) continue;
        if (std::shared_ptr<Orsa::INode> node = NodeOf(bridge, filter)) postFilters.push_back(node);
        break;
      }
    }
  }

  // The main node, of a class a placed object may be drawn with.
  const std::string nodeClass = object->GetParameterList().FindParameter("OrsaObject").GetCalcValue().AsString();
  std::shared_ptr<Orsa::INode> main;
  // With a refused class main stays null. The picture is then not linked, but the object keeps its
  // render data and the remaining steps still run.
  if (IsDrawingNodeClass(nodeClass)) {
    main = scene->CreateNode(nodeClass, data->name.name);
  } else {
    REZEngine::Log(REZEngine::kLogError, "GeometryHandler: object %d asks for node class \"%s\", which does not draw a placed object; it is not drawn\n",
                   object->GetObjectID(), nodeClass.c_str());
  }

  std::shared_ptr<Orsa::INode> blend;
  // The blend node's name is the object ID combined with 1, which keeps it apart from the main
  // node. mixupCreated tells the children, which begin later, to link to this node, and tells
  // UpdateParameters to send it the blend mode.
  if (data->isNullObject && main && IsBlendingNullObject(object)) {
    blend = scene->CreateNode("MixupNode", ObjectName(object->GetObjectID(), 1ULL).name);
    data->mixupCreated = blend != nullptr;
  }

  // Where the picture goes: the parent's blend node, or the scene's mixup.
  std::shared_ptr<Orsa::INode> parentBlend;
  // The parent's first child feeds input 0 of the blend node and the other child input 1,
  // regardless of which of them begins first.
  int32_t parentInput = 0;
  if (parent) {
    auto* parentData = static_cast<ObjectData*>(parent->GetRenderData());
    if (parentData && parentData->mixupCreated) {
      parentBlend = scene->GetNode(ObjectName(parent->GetObjectID(), 1ULL).name);
      REZEngine::ConnectionList& siblings = parent->GetChildConnections();
      const bool first = siblings.GetCount(REZEngine::ctParentToChild) > 0 &&
                         siblings.Get(REZEngine::ctParentToChild, 0)->GetChild() == object;
      parentInput = first ? 0 : 1;
    }
  }
  std::shared_ptr<Orsa::INode> mixup = scene->GetNode(SceneHandler::kSceneMixupNode);
  // An input index of the scene mixup is taken just when a picture is really linked there. A null
  // source or a child of a blend node takes none, so the numbering gets no gaps from them.
  auto toTarget = [&](const std::shared_ptr<Orsa::INode>& from) {
    if (!from) return;
    if (parentBlend) {
      Connect(scene, from, parentBlend, parentInput);
    } else if (mixup) {
      Connect(scene, from, mixup, bridge.NextMixupInputIndex());
    }
  };
  if (main) {
    if (postFilters.empty()) {
      toTarget(main);
      // The blend node's result needs a drawing node of its own, so it goes through an extra
      // plane. That plane takes the mixup input after the main node's, so the order of the two
      // toTarget calls matters.
      if (!parentBlend && blend) {
        std::shared_ptr<Orsa::INode> plane = scene->CreateNode("PlaneNode", OutputPlaneName(data->name));
        Connect(scene, blend, plane, 0);
        toTarget(plane);
      }
    } else {
      // With two post filters the chain is main, material filter, object filter, plane, target.
      // The main node itself is not linked to the target here, otherwise the unfiltered picture
      // would show up as well.
      Connect(scene, main, postFilters[0], 0);
      if (postFilters.size() > 1) Connect(scene, postFilters[0], postFilters[1], 0);
      std::shared_ptr<Orsa::INode> plane = scene->CreateNode("PlaneNode", OutputPlaneName(data->name));
      Connect(scene, postFilters.back(), plane, 0);
      toTarget(plane);
    }
  }

  // Mapped parameters the node does not have are dropped.
  const std::string mapping = object->GetParameterList().FindParameter("OrsaParameters").GetCalcValue().AsString();
  for (const ParmMap& map : ParseMapping(mapping)) {
    // The type check needs a main node to ask. Without one the mapping is kept unchecked.
    if (main && main->GetParameterType(map.nodeParameter) == Orsa::vtNone) {
      REZEngine::Log(REZEngine::kLogError, "GeometryHandler: object %d maps %s onto \"%s\", which its %s has not; dropped\n",
                     object->GetObjectID(), map.objectParameter.c_str(), map.nodeParameter.c_str(), nodeClass.c_str());
      continue;
    }
    data->parmMaps.push_back(map);
  }

  // The parent is given by the name of its main node, not of its blend node. This link is separate
  // from the picture connections made above.
  if (parent) bridge.SetNodeParameter(data->name, "Parent", Value(ObjectName(parent->GetObjectID()).name));
  REZEngine::ParameterList& parameters = object->GetParameterList();
  // An object with LocalDepth uses its own DepthTest, others take the scene's. This is settled
  // here once; UpdateParameters has no step of its own for it.
  if (parameters.FindParameter("LocalDepth").GetCalcValue().AsBool()) {
    bridge.SetNodeParameter(data->name, "UseDepth", parameters.FindParameter("DepthTest").GetCalcValue());
  } else if (std::shared_ptr<Object> sceneObject = bridge.GetCurrentScene()) {
    bridge.SetNodeParameter(data->name, "UseDepth", sceneObject->GetParameterList().FindParameter("DepthTest").GetCalcValue());
  }
  // Comes after parmMaps, isREZPlane and mixupCreated are set, since UpdateParameters decides by
  // them what to send.
  UpdateParameters(bridge, object);
  TransformHandler::ResourceBegin(bridge, object);
  return true;
}

// Asks for the output plane and the blend node to be destroyed whether or not ResourceBegin made
// them, then for the main node.
bool GeometryHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Handler::ResourceEnd(bridge, object);
  if (auto* data = static_cast<ObjectData*>(object->GetRenderData())) {
    bridge.DestroyNode(ObjectName(OutputPlaneName(data->name).c_str()));
    bridge.DestroyNode(ObjectName(object->GetObjectID(), 1ULL));
    bridge.DestroyNode(data->name);
  }
  // Cleared last because the node names above are read from this data. From here on NodeOf returns
  // null for the object and UpdateParameters returns false.
  object->SetRenderData(nullptr);
  object->SetRenderHandler(nullptr);
  return true;
}

bool GeometryHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  // A changed light counts even if the object's own values stand still, because light values reach
  // the node through UpdateParameters.
  if (!object->GetHaveCalcValuesChanged() && !AnyLightChanged(object)) return true;
  UpdateParameters(bridge, object);
  return TransformHandler::Process(bridge, object);
}

// Builds the name of a scene parameter from state and colour: dsActive with ButtonColor 1 gives
// "DVDActiveB", and the red part is read from "DVDActiveBRed". A group without ButtonColor counts
// as 3, which is D, and one without DVDSimulate counts as Normal.
ButtonColor GeometryHandler::GetSimulateColor(const std::shared_ptr<Object>& groupLayer,
                                              const std::shared_ptr<Object>& sceneObject) {
  REZEngine::ParameterList& group = groupLayer->GetParameterList();
  const int32_t colourIndex = group.GetIndex("ButtonColor");
  const int32_t colour = colourIndex >= 0 ? group.GetParameter(colourIndex).GetCalcValue().AsLong() : 3;
  const int32_t stateIndex = group.GetIndex("DVDSimulate");
  const std::string state = stateIndex >= 0 ? group.GetParameter(stateIndex).GetCalcValue().AsString() : "Normal";
  std::string prefix = "DVD";
  prefix += state == "dsActive" ? "Active" : state == "dsSelect" ? "Selected" : "Normal";
  prefix += colour == 0 ? "A" : colour == 1 ? "B" : colour == 2 ? "C" : "D";
  ButtonColor result;
  // Without a scene there is nothing to look up, so the default ButtonColor is returned.
  if (!sceneObject) return result;
  REZEngine::ParameterList& scene = sceneObject->GetParameterList();
  result.red = scene.FindParameter(prefix + "Red").GetCalcValue().AsDouble();
  result.green = scene.FindParameter(prefix + "Green").GetCalcValue().AsDouble();
  result.blue = scene.FindParameter(prefix + "Blue").GetCalcValue().AsDouble();
  result.alpha = scene.FindParameter(prefix + "Alpha").GetCalcValue().AsDouble();
  return result;
}

// Fixed colours by button index: 1 is blue, 2 magenta, 3 yellow, anything else black. A group
// without the parameter gets yellow, the same as index 3, in line with the fallback in
// GetSimulateColor.
ButtonColor GeometryHandler::GetMaskColor(const std::shared_ptr<Object>& groupLayer) {
  REZEngine::ParameterList& group = groupLayer->GetParameterList();
  const int32_t colourIndex = group.GetIndex("ButtonColor");
  if (colourIndex < 0) return ButtonColor{1.0, 1.0, 0.0, 1.0};
  switch (group.GetParameter(colourIndex).GetCalcValue().AsLong()) {
    case 1:
      return ButtonColor{0.0, 0.0, 1.0, 1.0};
    case 2:
      return ButtonColor{1.0, 0.0, 1.0, 1.0};
    case 3:
      return ButtonColor{1.0, 1.0, 0.0, 1.0};
    default:
      return ButtonColor{0.0, 0.0, 0.0, 1.0};
  }
}

bool GeometryHandler::UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  // Objects that have not begun, or have already ended, have no node to update.
  if (!data) return false;
  REZEngine::ParameterList& parameters = object->GetParameterList();
  const int32_t alive = Object::indexAlive;
  const int32_t visible = Object::indexVisible;
  // Either flag can change the result, so both are tested and the combined value is sent. This has
  // to stay ahead of the menu button code below, which may set Visible to false again.
  if (bridge.IsParameterDirty(object, alive) || bridge.IsParameterDirty(object, visible)) {
    const bool shown = parameters.GetParameter(alive).GetCalcValue().AsLong() != 0 &&
                       parameters.GetParameter(visible).GetCalcValue().AsLong() != 0;
    bridge.SetNodeParameter(data->name, "Visible", Value(int32_t{shown ? 1 : 0}));
  }
  bridge.UpdateNodeParameter(object, parameters.GetIndex("Distance"), data->name, "Distance");
  bridge.UpdateNodeParameter(object, parameters.GetIndex("Width"), data->name, "Width");
  bridge.UpdateNodeParameter(object, parameters.GetIndex("Height"), data->name, "Height");

  ForEachMappedParameter(*data, parameters, [&](const ParmMap& map, const REZEngine::Parameter& parameter) {
    // The same rule as for filters: non-default values while resources begin, changed values
    // afterwards.
    if (bridge.IsInResourceBegin() ? parameter.IsCalcValueDefault() : !parameter.HasChanged()) return;
    // An enumeration is sent as the position of its text in the range list. Scale and offset are
    // not applied to it.
    if (parameter.GetRange().find("enumstring,") != std::string::npos) {
      const int32_t position = REZEngine::GetEnumStringIndex(parameter.GetCalcValue().AsString(), parameter.GetRange());
      bridge.SetNodeParameter(data->name, map.nodeParameter, Value(position));
    } else {
      bridge.SetNodeParameter(data->name, map.nodeParameter,
                              Value(parameter.GetCalcValue().AsDouble() * map.scale + map.offset));
    }
  });

  // The fill and shape rectangles go to REZPlane objects alone. Positions change their name on the
  // way, such as FillPosX to FillX, while widths and heights keep theirs.
  if (data->isREZPlane) {
    const char* const rectangles[][2] = {{"FillPosX", "FillX"},       {"FillPosY", "FillY"},
                                         {"FillWidth", "FillWidth"},   {"FillHeight", "FillHeight"},
                                         {"ShapePosX", "ShapeX"},      {"ShapePosY", "ShapeY"},
                                         {"ShapeWidth", "ShapeWidth"}, {"ShapeHeight", "ShapeHeight"}};
    for (const auto& entry : rectangles) {
      bridge.UpdateNodeParameter(object, parameters.GetIndex(entry[0]), data->name, entry[1]);
    }
  }
  // The blend mode belongs to the separate blend node, hence the name built with 1 instead of
  // data->name.
  if (data->mixupCreated) {
    bridge.UpdateNodeEnumParameter(object, parameters.GetIndex("BlendType"), ObjectName(object->GetObjectID(), 1ULL),
                                   "BlendMode");
  }

  // Menu buttons: their simulated or mask colours, or hidden.
  const std::shared_ptr<REZEngine::GraphFactory>& factory = object->GetGraphFactory();
  // Without a factory the mode is 0, which skips all the button handling below.
  const int32_t mode = factory ? factory->GetREZMode() : 0;
  if (mode == 3 || mode == 4 || mode == 5) {
    std::shared_ptr<Object> parent = FirstParent(object);
    const bool highlight =
        parameters.GetParameter(Object::indexFlags).GetCalcValue().AsString().find("fDVDButtonHighlight") !=
        std::string::npos;
    if (highlight && parent) {
      // Climbs through the first parents, starting with the direct one, to the nearest GroupLayer.
      // It ends with null if the chain has none.
      std::shared_ptr<Object> group = parent;
      while (group && !group->GetType()->IsKindOf("GroupLayer")) group = FirstParent(group);
      // A highlight whose group is missing, hidden or not set to dhAlpha is left as it is: it gets
      // no tint here and is not hidden either.
      if (group && group->GetParameterList().GetParameter(Object::indexVisible).GetCalcValue().AsBool() &&
          group->GetParameterList().FindParameter("ButtonHighlight").GetCalcValue().AsString() == "dhAlpha") {
        if (mode == 3) {
          const ButtonColor colour = GetSimulateColor(group, bridge.GetCurrentScene());
          // Mode 3 tints with the scene's colour for the button's state. An alpha of 0 means no
          // tint values are sent.
          if (colour.alpha > 0.0) {
            bridge.SetNodeParameter(data->name, "TintRed", Value(colour.red));
            bridge.SetNodeParameter(data->name, "TintGreen", Value(colour.green));
            bridge.SetNodeParameter(data->name, "TintBlue", Value(colour.blue));
            bridge.SetNodeParameter(data->name, "TintDVDSim", Value(int32_t{1}));
          }
        } else {
          // Modes 4 and 5 tint with the fixed mask colour instead and raise TintDVDMask rather
          // than TintDVDSim.
          const ButtonColor colour = GetMaskColor(group);
          bridge.SetNodeParameter(data->name, "TintRed", Value(colour.red));
          bridge.SetNodeParameter(data->name, "TintGreen", Value(colour.green));
          bridge.SetNodeParameter(data->name, "TintBlue", Value(colour.blue));
          bridge.SetNodeParameter(data->name, "TintDVDMask", Value(int32_t{1}));
        }
      }
    } else if (mode == 5 || (mode == 4 && !object->GetType()->IsKindOf("OverlayPlane"))) {
      // Hides what is not a highlight with a parent. Mode 5 hides every such object, mode 4 spares
      // overlay planes, and mode 3 hides nothing.
      bridge.SetNodeParameter(data->name, "Visible", Value(false));
    }
  }

  REZEngine::Parameter& force = parameters.FindParameter("ForceLightUpdate");
  // Works as a one-shot request: the flag is read, handed to the light update and reset
  // afterwards, so the next update is not forced again. It uses the stored value, not the
  // calculated one, since that is what SetValue resets.
  const bool forced = force.GetValue().AsBool();
  SetLightParameters(bridge, object, forced, false);
  if (forced) force.SetValue(Value(false));
  return true;
}

}  // namespace REZRenderOrsa
