// A segmented object's nodes and geometry buffers: counted when its segment tree changes,
// refilled where the segments changed, handed to the drawing nodes as byte blocks.
#include "Components/REZEngine/REZRenderOrsa/SegmentHandler.h"

#include <cstdlib>
#include <string>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Segment.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZEngine/Transform.h"
#include "Components/REZEngine/REZRenderOrsa/GeometryHandler.h"
#include "Components/REZEngine/REZRenderOrsa/RenderOrsa.h"
#include "Components/REZEngine/REZRenderOrsa/SceneHandler.h"

namespace REZRenderOrsa {

using REZEngine::Log;
using REZEngine::Object;
using REZEngine::Segment;
using REZEngine::SegmentObject;
using REZEngine::Value;

namespace {

constexpr int32_t kLogSegmentHandler = 78;
constexpr int32_t kPostStage = 3;
// Segment trees are made by the layers; deeper ones are not walked.
constexpr int32_t kMaxDepth = 64;

// The kinds of data a segmented object copies out of its meshes.
enum MeshData : int32_t {
  mdIndices = 0,
  mdPositions = 1,
  mdNormals = 2,
  mdFill = 3,
  mdShape = 4,
  mdCurve = 5,
  mdColors = 6,
};

const Value& Calc(REZEngine::ParameterList& parameters, int32_t index) {
  return parameters.GetParameter(index).GetCalcValue();
}
const Value& Calc(const std::shared_ptr<Object>& object, const char* name) {
  return object->GetParameterList().FindParameter(name).GetCalcValue();
}
bool Changed(REZEngine::ParameterList& parameters, int32_t index) { return parameters.GetParameter(index).HasChanged(); }

int32_t StageOf(const std::shared_ptr<Object>& filter) {
  return std::atoi(Calc(filter, "TextureStage").AsString().c_str());
}

std::shared_ptr<Object> FirstParent(const std::shared_ptr<Object>& object) {
  REZEngine::ConnectionList& parents = object->GetParentConnections();
  if (parents.GetCount(REZEngine::ctParentToChild) == 0) return nullptr;
  return parents.Get(REZEngine::ctParentToChild, 0)->GetParent();
}

std::shared_ptr<Orsa::INode> NodeOf(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<ObjectData*>(object->GetRenderData());
  return data ? bridge.GetOrsaScene()->GetNode(data->name.name) : nullptr;
}

template <class T>
Value Bytes(const std::vector<T>& items) {
  return Value(reinterpret_cast<const uint8_t*>(items.data()), static_cast<int32_t>(items.size() * sizeof(T)));
}

std::string PlaneName(const ObjectName& node) { return node.name + "-fPlane"; }

}  // namespace

const Vertex SegmentHandler::kQuadPositions[4] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
const TexCoord SegmentHandler::kQuadCoordinates[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
const uint16_t SegmentHandler::kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

SegmentHandler& SegmentHandler::Shared() {
  static SegmentHandler handler;
  return handler;
}

ObjectName SegmentHandler::PartName(int32_t objectID, int32_t materialID, size_t part) {
  ObjectName name(objectID, static_cast<unsigned long long>(materialID < 0 ? 0 : materialID));
  if (materialID < 0) name.name = std::to_string(objectID) + "-" + std::to_string(materialID);
  if (part > 0) name.name += "-" + std::to_string(part);
  return name;
}

bool SegmentHandler::ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  const std::shared_ptr<Orsa::IScene>& scene = bridge.GetOrsaScene();
  if (!scene) return false;
  const int32_t id = object->GetObjectID();
  Log(kLogSegmentHandler, "SegmentHandler::ResourceBegin() start - object=%d\n", id);
  auto* data = static_cast<SegmentObjectData*>(bridge.AdoptObjectData(std::make_unique<SegmentObjectData>()));
  data->name.Set(id);
  object->SetRenderData(data);
  object->SetRenderHandler(this);
  REZEngine::ParameterList& parameters = object->GetParameterList();
  data->customVertices = Calc(parameters, SegmentObject::indexCustomVertices).AsBool() ||
                         Calc(parameters, SegmentObject::indexCustomVerticesPerSegment).AsBool();
  data->vectorArt = Calc(parameters, SegmentObject::indexIsVectorArt).AsBool();
  parameters.GetParameter(SegmentObject::indexSegmentsChanged).SetValue(Value(true));

  auto* segments = dynamic_cast<SegmentObject*>(object.get());
  ResetMaterialCounts(*data);
  if (segments) {
    for (int32_t i = 0; i < segments->GetRootSegmentCount(); ++i) {
      CountSegmentAndChildren(object, *data, segments->GetRootSegment(i), true, 0);
    }
  }
  SizeMaterialBuffers(*data);

  std::shared_ptr<Orsa::INode> mixup = scene->GetNode(SceneHandler::kSceneMixupNode);
  scene->CreateNode("NullNode", data->name.name);
  bridge.SetNodeParameter(data->name, "Distance", parameters.FindParameter("Distance").GetCalcValue());
  Log(kLogSegmentHandler, " - Created Root Null %s\n", data->name.name);

  const std::shared_ptr<REZEngine::GraphFactory>& factory = object->GetGraphFactory();
  const bool textLayer = object->GetType()->IsKindOf("TextLayer");
  for (auto& [materialID, material] : data->materials) {
    std::shared_ptr<Object> materialObject = factory ? factory->GetObjectByID(materialID) : nullptr;
    // A material that names no object draws nothing.
    if (!materialObject || !materialObject->GetType()->IsKindOf("Material")) {
      Log(REZEngine::kLogError, "SegmentHandler: object %d uses material %d, which does not exist; not drawn\n", id,
          materialID);
      continue;
    }
    int32_t sizeAmount = 0;
    int32_t blurAmount = 0;
    if (data->vectorArt || textLayer) {
      const int32_t detailID = Calc(materialObject, "DetailID").AsLong();
      std::shared_ptr<Object> detail = detailID >= 0 && factory ? factory->GetObjectByID(detailID) : nullptr;
      if (detail) {
        sizeAmount = static_cast<int32_t>((Calc(detail, "Size").AsDouble() - 1.0) * 32.0);
        blurAmount = static_cast<int32_t>(Calc(detail, "Blur").AsDouble() * 32.0);
      }
    }
    // Post filters: the material's first, then the object's own.
    std::vector<std::shared_ptr<Orsa::INode>> postFilters;
    for (std::shared_ptr<Object> filter = materialObject->FindChild(REZEngine::ctMaterialToFilter, nullptr); filter;
         filter = materialObject->FindChild(REZEngine::ctMaterialToFilter, filter)) {
      if (StageOf(filter) != kPostStage) continue;
      if (std::shared_ptr<Orsa::INode> node = NodeOf(bridge, filter)) postFilters.push_back(node);
      break;
    }
    REZEngine::ConnectionList& children = object->GetChildConnections();
    for (int32_t i = 0; i < children.GetCount(REZEngine::ctObjectToFilter); ++i) {
      std::shared_ptr<Object> filter = children.Get(REZEngine::ctObjectToFilter, i)->GetChild();
      if (!filter || StageOf(filter) != kPostStage) continue;
      if (std::shared_ptr<Orsa::INode> node = NodeOf(bridge, filter)) postFilters.push_back(node);
      break;
    }
    if (material.parts.empty()) material.parts.emplace_back();
    for (size_t p = 0; p < material.parts.size(); ++p) {
      SegmentPart& part = material.parts[p];
      part.name = PartName(id, materialID, p);
      std::shared_ptr<Orsa::INode> node =
          scene->CreateNode(data->vectorArt ? "TextLayerNode" : "CustomGeometryNode", part.name.name);
      if (!node) continue;
      if (data->vectorArt || textLayer) {
        bridge.SetNodeParameter(part.name, "Size", Value(sizeAmount));
        bridge.SetNodeParameter(part.name, "Blur", Value(blurAmount));
      }
      Log(kLogSegmentHandler, " - Created %s %s for material %d (sizeAmount=%d, blurAmount=%d)\n",
          data->vectorArt ? "TextLayer" : "CustomGeometry", part.name.name, materialID, sizeAmount, blurAmount);
      // Post filters take one picture: only the first part goes through them.
      if (postFilters.empty() || p > 0) {
        if (mixup) scene->ConnectNodes(node, mixup, bridge.NextMixupInputIndex());
      } else {
        scene->ConnectNodes(node, postFilters[0], 0);
        for (size_t f = 1; f < postFilters.size(); ++f) scene->ConnectNodes(postFilters[f - 1], postFilters[f], 0);
        std::shared_ptr<Orsa::INode> plane = scene->CreateNode("PlaneNode", PlaneName(part.name));
        if (plane) {
          scene->ConnectNodes(postFilters.back(), plane, 0);
          if (mixup) scene->ConnectNodes(plane, mixup, bridge.NextMixupInputIndex());
        }
      }
      data->materialMaps.push_back(MaterialMap{materialID, part.name});
      bridge.SetNodeParameter(part.name, "Parent", Value(data->name.name));
      if (Calc(parameters, REZEngine::Transform::indexLocalDepth).AsBool()) {
        bridge.SetNodeParameter(part.name, "UseDepth", parameters.FindParameter("DepthTest").GetCalcValue());
      } else if (std::shared_ptr<Object> sceneObject = bridge.GetCurrentScene()) {
        bridge.SetNodeParameter(part.name, "UseDepth", Calc(sceneObject, "DepthTest"));
      }
      material.builtParts = static_cast<int32_t>(p + 1);
    }
  }
  Log(kLogSegmentHandler, "SegmentHandler::ResourceBegin() end - object=%d\n", id);
  TransformHandler::ResourceBegin(bridge, object);
  return true;
}

bool SegmentHandler::ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  Log(kLogSegmentHandler, "SegmentHandler::ResourceEnd() start - object=%d\n", object->GetObjectID());
  Handler::ResourceEnd(bridge, object);
  if (auto* data = static_cast<SegmentObjectData*>(object->GetRenderData())) {
    for (const auto& [materialID, material] : data->materials) {
      for (const SegmentPart& part : material.parts) {
        bridge.DestroyNode(ObjectName(PlaneName(part.name).c_str()));
        bridge.DestroyNode(part.name);
      }
    }
    bridge.DestroyNode(data->name);
    object->SetRenderData(nullptr);
    bridge.ReleaseObjectData(data);
  }
  object->SetRenderHandler(nullptr);
  Log(kLogSegmentHandler, "SegmentHandler::ResourceEnd() end - object=%d\n", object->GetObjectID());
  return true;
}

void SegmentHandler::ResetMaterialCounts(SegmentObjectData& data) {
  for (auto& [materialID, material] : data.materials) {
    material.segmentCount = 0;
    material.countPart = 0;
    for (SegmentPart& part : material.parts) {
      part.vertexCount = 0;
      part.indexCount = 0;
      part.indices.clear();
    }
  }
}

bool SegmentHandler::CountSegmentAndChildren(const std::shared_ptr<Object>& object, SegmentObjectData& data,
                                             const std::shared_ptr<Segment>& segment, bool createMissing,
                                             int32_t depth) {
  if (!segment || depth > kMaxDepth) return true;
  bool complete = true;
  REZEngine::ParameterList& p = segment->GetParameterList();
  if (!Calc(p, Segment::indexIsNull).AsBool()) {
    const int32_t id = Calc(p, Segment::indexMaterialID).AsLong();
    auto found = data.materials.find(id);
    if (found == data.materials.end()) {
      // A material first used after the build gets its node at the next one.
      if (!createMissing) return false;
      found = data.materials.emplace(id, SegmentMaterialData3{}).first;
      found->second.materialID = id;
    }
    SegmentMaterialData3& material = found->second;
    const int32_t slot = material.segmentCount++;
    material.segmentVertexCounts.resize(static_cast<size_t>(material.segmentCount));
    material.segmentIndexCounts.resize(static_cast<size_t>(material.segmentCount));
    material.segmentParts.resize(static_cast<size_t>(material.segmentCount));
    int32_t vertices = 4;
    int32_t indices = 6;
    bool quad = true;
    if (data.customVertices) {
      int32_t meshVertices = 0;
      int32_t meshIndices = 0;
      auto* owner = dynamic_cast<SegmentObject*>(object.get());
      if (owner && owner->GetCustomGeometryCounts(Calc(p, Segment::indexSegID).AsLong(), meshVertices, meshIndices)) {
        vertices = meshVertices;
        indices = meshIndices;
        quad = false;
      }
      // A mesh 16-bit indices cannot address, or with nonsense counts, is not drawn.
      if (vertices < 0 || indices < 0 || vertices > kMaxPartVertices) {
        Log(REZEngine::kLogError, "SegmentHandler: object %d has a mesh of %d vertices and %d indices; not drawn\n",
            object->GetObjectID(), vertices, indices);
        vertices = 0;
        indices = 0;
      }
    }
    if (material.parts.empty()) material.parts.emplace_back();
    SegmentPart& current = material.parts[static_cast<size_t>(material.countPart)];
    if (current.vertexCount > 0 && current.vertexCount + vertices > kMaxPartVertices) {
      ++material.countPart;
      if (static_cast<size_t>(material.countPart) >= material.parts.size()) material.parts.emplace_back();
    }
    const auto partIndex = static_cast<size_t>(material.countPart);
    SegmentPart& part = material.parts[partIndex];
    if (static_cast<int32_t>(partIndex) >= material.builtParts && !createMissing) complete = false;
    if (!data.customVertices) {
      for (uint16_t index : kQuadIndices) part.indices.push_back(static_cast<uint16_t>(part.vertexCount + index));
    } else if (quad && vertices == 4) {
      // Without a mesh of its own the segment keeps its quad slot but draws nothing.
      part.indices.resize(static_cast<size_t>(part.indexCount + indices), 0);
    }
    part.vertexCount += vertices;
    part.indexCount += indices;
    material.segmentVertexCounts[static_cast<size_t>(slot)] = vertices;
    material.segmentIndexCounts[static_cast<size_t>(slot)] = indices;
    material.segmentParts[static_cast<size_t>(slot)] = static_cast<int32_t>(partIndex);
  }
  for (int32_t i = 0; i < segment->GetChildCount(); ++i) {
    complete = CountSegmentAndChildren(object, data, segment->GetChild(i), createMissing, depth + 1) && complete;
  }
  return complete;
}

void SegmentHandler::SizeMaterialBuffers(SegmentObjectData& data) {
  for (auto& [materialID, material] : data.materials) {
    for (SegmentPart& part : material.parts) {
      Log(kLogSegmentHandler, " - SizeMaterialBuffers - material %d, newVertexCount=%d\n", materialID, part.vertexCount);
      const auto vertices = static_cast<size_t>(part.vertexCount);
      part.vertices.resize(vertices);
      part.normals.resize(vertices);
      part.fillTexCoords.resize(vertices);
      part.shapeTexCoords.resize(vertices);
      part.colors.resize(vertices);
      // Exactly the counted indices: none left over that would point past the vertices.
      part.indices.resize(static_cast<size_t>(part.indexCount), 0);
      if (data.vectorArt) part.vectorTexCoords.resize(vertices);
    }
    material.segmentIDs.assign(static_cast<size_t>(material.segmentCount), -1);
  }
}

bool SegmentHandler::Process(RenderOrsa& bridge, const std::shared_ptr<Object>& object) {
  auto* data = static_cast<SegmentObjectData*>(object->GetRenderData());
  if (!data) return TransformHandler::Process(bridge, object);
  const int32_t id = object->GetObjectID();
  Log(kLogSegmentHandler, "SegmentHandler::Process() start - object=%d\n", id);
  REZEngine::ParameterList& parameters = object->GetParameterList();
  const bool segmentsChanged = Calc(parameters, SegmentObject::indexSegmentsChanged).AsBool() || data->recount;
  data->recount = false;
  if (!object->GetHaveCalcValuesChanged() && !segmentsChanged && !data->firstUpdate) {
    Log(kLogSegmentHandler, "SegmentHandler::Process() end - object=%d - nothing changed\n", id);
    return TransformHandler::Process(bridge, object);
  }
  if (segmentsChanged) {
    // A new tree is read whole.
    data->locals.clear();
    ResetMaterialCounts(*data);
    bool complete = true;
    if (auto* segments = dynamic_cast<SegmentObject*>(object.get())) {
      for (int32_t i = 0; i < segments->GetRootSegmentCount(); ++i) {
        complete = CountSegmentAndChildren(object, *data, segments->GetRootSegment(i), false, 0) && complete;
      }
    }
    SizeMaterialBuffers(*data);
    if (!complete) {
      // New materials or more parts than the nodes made: the host builds again before the next frame.
      Log(kLogSegmentHandler, " - segments need nodes the last build did not make\n");
      if (const std::shared_ptr<REZEngine::GraphFactory>& factory = object->GetGraphFactory()) {
        factory->SetResourceValuesChanged(true);
      }
    }
  }
  UpdateMaterials(bridge, object, *data);
  Log(kLogSegmentHandler, "SegmentHandler::Process() end - object=%d\n", id);
  return TransformHandler::Process(bridge, object);
}

void SegmentHandler::UpdateMaterials(RenderOrsa& bridge, const std::shared_ptr<Object>& object,
                                     SegmentObjectData& data) {
  REZEngine::ParameterList& parameters = object->GetParameterList();
  const int32_t red = SegmentObject::indexObjectColorRed, green = SegmentObject::indexObjectColorGreen,
                blue = SegmentObject::indexObjectColorBlue, alpha = SegmentObject::indexObjectColorAlpha;
  if (data.firstUpdate || Changed(parameters, alpha)) {
    const double value = Calc(parameters, alpha).AsDouble();
    data.objectAlpha = value == -1.0 ? 1.0 : value;
  }
  data.walkSlot = 0;
  for (auto& [materialID, material] : data.materials) {
    material.segmentCursor = 0;
    for (SegmentPart& part : material.parts) {
      part.indexCursor = 0;
      part.vertexCursor = 0;
      part.verticesChanged = part.fillChanged = part.shapeChanged = part.colorsChanged = false;
    }
  }
  if (auto* segments = dynamic_cast<SegmentObject*>(object.get())) {
    for (int32_t i = 0; i < segments->GetRootSegmentCount(); ++i) {
      State state;
      state.red = Calc(parameters, red).AsDouble();
      state.green = Calc(parameters, green).AsDouble();
      state.blue = Calc(parameters, blue).AsDouble();
      state.alpha = data.objectAlpha;
      state.colorChanged = Changed(parameters, red) || Changed(parameters, green) || Changed(parameters, blue) ||
                           Changed(parameters, alpha) || data.firstUpdate;
      ProcessSegmentAndChildren(object, data, segments->GetRootSegment(i), state, 0);
    }
  }

  bool visible = true;
  bool visibilityChanged = false;
  if (data.firstUpdate || bridge.IsParameterDirty(object, Object::indexAlive) ||
      bridge.IsParameterDirty(object, Object::indexVisible)) {
    visible = Calc(parameters, Object::indexAlive).AsLong() != 0 && Calc(parameters, Object::indexVisible).AsLong() != 0;
    visibilityChanged = true;
  }
  data.firstUpdate = false;
  const std::shared_ptr<REZEngine::GraphFactory>& factory = object->GetGraphFactory();
  const int32_t mode = factory ? factory->GetREZMode() : 0;

  for (auto& [materialID, material] : data.materials) {
    for (size_t p = 0; p < material.parts.size() && static_cast<int32_t>(p) < material.builtParts; ++p) {
      SegmentPart& part = material.parts[p];
      const ObjectName& node = part.name;
      Log(kLogSegmentHandler, " - material %d, customNode=%s\n", materialID, node.name);
      if (part.verticesChanged) {
        bridge.SetNodeParameter(node, "CustomVB", Bytes(part.vertices));
        bridge.SetNodeParameter(node, "CustomNB", Bytes(part.normals));
        bridge.SetNodeParameter(node, "CustomIB", Bytes(part.indices));
        if (data.vectorArt) {
          bridge.SetNodeParameter(node, "CustomTB2", Bytes(part.vectorTexCoords));
          bridge.SetNodeParameter(node, "UsageTB2", Value("txuFloat2"));
        }
      }
      if (part.fillChanged) bridge.SetNodeParameter(node, "CustomTB0", Bytes(part.fillTexCoords));
      if (part.shapeChanged) bridge.SetNodeParameter(node, "CustomTB1", Bytes(part.shapeTexCoords));
      if (part.colorsChanged) {
        bridge.SetNodeParameter(node, "CustomTB3", Bytes(part.colors));
        bridge.SetNodeParameter(node, "UsageTB3", Value("txuColor"));
      }
      // Menu buttons: their simulated or mask colours; in the mask modes everything else is hidden.
      if (mode == 3 || mode == 4 || mode == 5) {
        const bool highlight =
            Calc(parameters, Object::indexFlags).AsString().find("fDVDButtonHighlight") != std::string::npos;
        std::shared_ptr<Object> parent = FirstParent(object);
        if (highlight && parent) {
          std::shared_ptr<Object> group = parent;
          while (group && !group->GetType()->IsKindOf("GroupLayer")) group = FirstParent(group);
          if (group && Calc(group->GetParameterList(), Object::indexVisible).AsBool() &&
              Calc(group, "ButtonHighlight").AsString() == "dhAlpha") {
            if (mode == 3) {
              const ButtonColor colour = GeometryHandler::GetSimulateColor(group, bridge.GetCurrentScene());
              if (colour.alpha > 0.0) {
                bridge.SetNodeParameter(node, "TintRed", Value(colour.red));
                bridge.SetNodeParameter(node, "TintGreen", Value(colour.green));
                bridge.SetNodeParameter(node, "TintBlue", Value(colour.blue));
                bridge.SetNodeParameter(node, "TintDVDSim", Value(int32_t{1}));
              }
            } else {
              const ButtonColor colour = GeometryHandler::GetMaskColor(group);
              bridge.SetNodeParameter(node, "TintRed", Value(colour.red));
              bridge.SetNodeParameter(node, "TintGreen", Value(colour.green));
              bridge.SetNodeParameter(node, "TintBlue", Value(colour.blue));
              bridge.SetNodeParameter(node, "TintDVDMask", Value(int32_t{1}));
            }
          }
        } else if (mode == 4 || mode == 5) {
          visible = false;
          visibilityChanged = true;
        }
      }
      if (visibilityChanged) {
        Log(kLogSegmentHandler, "   - changed Visible to %d\n", visible ? 1 : 0);
        bridge.SetNodeParameter(node, "Visible", Value(int32_t{visible ? 1 : 0}));
      }
    }
  }
}

void SegmentHandler::ProcessSegmentAndChildren(const std::shared_ptr<Object>& object, SegmentObjectData& data,
                                               const std::shared_ptr<Segment>& segment, State state, int32_t depth) {
  if (!segment || depth > kMaxDepth) return;
  // The state is a copy: what this segment changes reaches its subtree only.
  UpdateSegmentBuffers(object, data, segment, state);
  const std::vector<std::shared_ptr<Segment>>& children = segment->GetChildren();
  // The children lie apart in memory: they are fetched together, not one after another.
  for (const std::shared_ptr<Segment>& child : children) __builtin_prefetch(child.get());
  for (const std::shared_ptr<Segment>& child : children) {
    ProcessSegmentAndChildren(object, data, child, state, depth + 1);
  }
}

void SegmentHandler::ReadSegmentLocal(Segment& segment, SegmentLocal& local, uint64_t changes) {
  REZEngine::ParameterList& p = segment.GetParameterList();
  const auto wanted = [changes](int32_t index) { return (changes & Segment::ChangeBit(index)) != 0; };
  const auto number = [&](float& field, int32_t index) {
    if (wanted(index)) field = static_cast<float>(Calc(p, index).AsDouble());
  };
  const auto real = [&](double& field, int32_t index) {
    if (wanted(index)) field = Calc(p, index).AsDouble();
  };
  local.segment = &segment;
  if (wanted(Segment::indexIsNull)) local.isNull = Calc(p, Segment::indexIsNull).AsBool();
  if (wanted(Segment::indexSegID)) local.segID = Calc(p, Segment::indexSegID).AsLong();
  if (wanted(Segment::indexMaterialID)) local.materialID = Calc(p, Segment::indexMaterialID).AsLong();
  real(local.red, Segment::indexObjectColorRed);
  real(local.green, Segment::indexObjectColorGreen);
  real(local.blue, Segment::indexObjectColorBlue);
  real(local.alpha, Segment::indexObjectColorAlpha);
  number(local.positionX, Segment::indexPositionX);
  number(local.positionY, Segment::indexPositionY);
  number(local.positionZ, Segment::indexPositionZ);
  real(local.rotationX, Segment::indexRotationX);
  real(local.rotationY, Segment::indexRotationY);
  real(local.rotationZ, Segment::indexRotationZ);
  number(local.scaleX, Segment::indexScaleX);
  number(local.scaleY, Segment::indexScaleY);
  number(local.scaleZ, Segment::indexScaleZ);
  number(local.x, Segment::indexSegmentX);
  number(local.y, Segment::indexSegmentY);
  number(local.width, Segment::indexSegmentWidth);
  number(local.height, Segment::indexSegmentHeight);
  number(local.fillLeft, Segment::indexFillLeft);
  number(local.fillBottom, Segment::indexFillBottom);
  number(local.fillWidth, Segment::indexFillWidth);
  number(local.fillHeight, Segment::indexFillHeight);
  number(local.shapeLeft, Segment::indexShapeLeft);
  number(local.shapeBottom, Segment::indexShapeBottom);
  number(local.shapeWidth, Segment::indexShapeWidth);
  number(local.shapeHeight, Segment::indexShapeHeight);
}

void SegmentHandler::UpdateSegmentBuffers(const std::shared_ptr<Object>& object, SegmentObjectData& data,
                                          const std::shared_ptr<Segment>& segment, State& state) {
  REZEngine::ParameterList& p = segment->GetParameterList();
  bool force = data.firstUpdate;
  // A segment gives what it gave the frame before, but for the parameters that changed since.
  if (data.walkSlot >= data.locals.size()) data.locals.resize(data.walkSlot + 1);
  SegmentLocal& local = data.locals[data.walkSlot++];
  const bool whole = force || local.segment != segment.get();
  const uint64_t changes = whole ? ~uint64_t{0} : segment->GetChanges();
  if (changes != 0) ReadSegmentLocal(*segment, local, changes);
  const auto changed = [&](int32_t index) { return (changes & Segment::ChangeBit(index)) != 0 && Changed(p, index); };
  const bool isNull = local.isNull;
  const int32_t segID = local.segID;
  SegmentMaterialData3* material = nullptr;
  if (!isNull) {
    auto found = data.materials.find(local.materialID);
    if (found != data.materials.end()) material = &found->second;
    if (material && material->segmentCursor < material->segmentCount &&
        material->segmentIDs[static_cast<size_t>(material->segmentCursor)] != segID) {
      material->segmentIDs[static_cast<size_t>(material->segmentCursor)] = segID;
      force = true;
    }
  }

  if (force || state.colorChanged || changed(Segment::indexObjectColorRed) ||
      changed(Segment::indexObjectColorGreen) || changed(Segment::indexObjectColorBlue) ||
      changed(Segment::indexObjectColorAlpha)) {
    if (local.red != -1.0) {
      state.red = local.red;
      state.green = local.green;
      state.blue = local.blue;
    }
    if (local.alpha != -1.0) state.alpha = state.alpha == -1.0 ? local.alpha : local.alpha * state.alpha;
    state.colorChanged = true;
  }

  const REZEngine::Matrix translation =
      REZEngine::Matrix::Translation(local.positionX, local.positionY, local.positionZ);
  state.matrix = translation.Multiply(state.matrix);
  if (force || changed(Segment::indexPositionX) || changed(Segment::indexPositionY) ||
      changed(Segment::indexPositionZ)) {
    state.positionChanged = true;
  }
  state.matrix.RotateX(local.rotationX);
  state.matrix.RotateY(local.rotationY);
  state.matrix.RotateZ(local.rotationZ);
  if (force || changed(Segment::indexRotationX) || changed(Segment::indexRotationY) ||
      changed(Segment::indexRotationZ)) {
    state.positionChanged = true;
  }
  const REZEngine::Matrix scale = REZEngine::Matrix::Scale(local.scaleX, local.scaleY, local.scaleZ);
  state.matrix = scale.Multiply(state.matrix);
  if (force || changed(Segment::indexScaleX) || changed(Segment::indexScaleY) || changed(Segment::indexScaleZ)) {
    state.positionChanged = true;
  }

  if (isNull || !material || material->segmentCursor >= material->segmentCount) return;
  const auto slot = static_cast<size_t>(material->segmentCursor++);
  const int32_t partIndex = material->segmentParts[slot];
  SegmentPart& part = material->parts[static_cast<size_t>(partIndex)];
  const int32_t n = material->segmentVertexCounts[slot];
  const int32_t k = material->segmentIndexCounts[slot];
  const int32_t v0 = part.vertexCursor;
  const int32_t i0 = part.indexCursor;
  part.vertexCursor += n;
  part.indexCursor += k;
  if (n == 0 || partIndex >= material->builtParts) return;

  part.verticesChanged = part.verticesChanged || state.positionChanged || changed(Segment::indexSegmentX) ||
                         changed(Segment::indexSegmentY) || changed(Segment::indexSegmentWidth) ||
                         changed(Segment::indexSegmentHeight) || force;
  bool doFill = false;
  if (part.fillChanged || force || changed(Segment::indexFillLeft) || changed(Segment::indexFillBottom) ||
      changed(Segment::indexFillWidth) || changed(Segment::indexFillHeight)) {
    part.fillChanged = doFill = true;
  }
  bool doShape = false;
  if (part.shapeChanged || force || changed(Segment::indexShapeLeft) || changed(Segment::indexShapeBottom) ||
      changed(Segment::indexShapeWidth) || changed(Segment::indexShapeHeight)) {
    part.shapeChanged = doShape = true;
  }
  part.colorsChanged = part.colorsChanged || state.colorChanged || force;

  const float sx = local.x, sw = local.width;
  const float sy = local.y, sh = local.height;
  const float fillLeft = local.fillLeft, fillBottom = local.fillBottom;
  const float fillWidth = local.fillWidth, fillHeight = local.fillHeight;
  const float shapeLeft = local.shapeLeft, shapeBottom = local.shapeBottom;
  const float shapeWidth = local.shapeWidth, shapeHeight = local.shapeHeight;

  bool custom = false;
  if (data.customVertices) {
    auto* owner = dynamic_cast<SegmentObject*>(object.get());
    int32_t meshVertices = 0;
    int32_t meshIndices = 0;
    // The mesh must still be the one counted, or its data would not fit the slot.
    // Without a mesh the slot stays empty.
    if (!owner || !owner->GetCustomGeometryCounts(segID, meshVertices, meshIndices)) return;
    // The mesh must still be the one counted, or its data would not fit the slot: count again.
    if (meshVertices != n || meshIndices != k) {
      data.recount = true;
      return;
    }
    custom = true;
    if (part.verticesChanged) {
      owner->GetCustomGeometryData(segID, mdPositions, &part.vertices[static_cast<size_t>(v0)]);
      owner->GetCustomGeometryData(segID, mdNormals, &part.normals[static_cast<size_t>(v0)]);
      owner->GetCustomGeometryData(segID, mdIndices, &part.indices[static_cast<size_t>(i0)]);
      for (int32_t j = 0; j < k; ++j) {
        uint16_t& index = part.indices[static_cast<size_t>(i0 + j)];
        // An index outside its own mesh would reach another segment's vertices.
        index = static_cast<uint16_t>((index < n ? index : 0) + v0);
      }
    }
    if (force && data.vectorArt) {
      owner->GetCustomGeometryData(segID, mdCurve, &part.vectorTexCoords[static_cast<size_t>(v0)]);
    }
    if (part.colorsChanged) owner->GetCustomGeometryData(segID, mdColors, &part.colors[static_cast<size_t>(v0)]);
    if (part.fillChanged) owner->GetCustomGeometryData(segID, mdFill, &part.fillTexCoords[static_cast<size_t>(v0)]);
    if (part.shapeChanged) owner->GetCustomGeometryData(segID, mdShape, &part.shapeTexCoords[static_cast<size_t>(v0)]);
  }

  const VColor colour{static_cast<float>(state.red < 0.0 ? 1.0 : state.red),
                      static_cast<float>(state.green < 0.0 ? 1.0 : state.green),
                      static_cast<float>(state.blue < 0.0 ? 1.0 : state.blue), static_cast<float>(state.alpha)};
  for (int32_t j = 0; j < n; ++j) {
    const auto at = static_cast<size_t>(v0 + j);
    if (part.verticesChanged) {
      Vertex& vertex = part.vertices[at];
      if (custom) {
        vertex.x = sx + sw * vertex.x;
        vertex.y = sy + sh * vertex.y;
      } else {
        vertex.x = sx + sw * kQuadPositions[j].x;
        vertex.y = sy + sh * kQuadPositions[j].y;
        vertex.z = 0.0f;
        part.normals[at] = Normal{0.0f, 0.0f, 1.0f};
      }
      state.matrix.TransformVertex(vertex.x, vertex.y, vertex.z);
    }
    if (state.colorChanged) part.colors[at] = colour;
    if (doFill) {
      const TexCoord uv = custom ? part.fillTexCoords[at] : kQuadCoordinates[j];
      part.fillTexCoords[at] = TexCoord{fillLeft + fillWidth * uv.u, fillBottom + fillHeight * uv.v};
    }
    if (doShape) {
      const TexCoord uv = custom ? part.shapeTexCoords[at] : kQuadCoordinates[j];
      part.shapeTexCoords[at] = TexCoord{shapeLeft + shapeWidth * uv.u, shapeBottom + shapeHeight * uv.v};
    }
  }
}

}  // namespace REZRenderOrsa
