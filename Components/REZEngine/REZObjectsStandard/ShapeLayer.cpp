// ShapeLayer's parameter table and type record, its generated materials, its segments and the
// meshes of its shapes.
#include "Components/REZEngine/REZObjectsStandard/ShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

// Turns a layer and its look into drawable parts: one generated material and one segment per look
// detail, with a single mesh shared by the segments. Materials are built before segments, because
// a segment stores its material's object ID and is left out when there is none. Initialize,
// Rebuild and PostSerializeRead all run that pair of steps. The geometry getters later answer by
// segment ID, going from the segment to the shape ID stored on it and from there to the mesh in
// shapes_. Without a look, one segment is drawn with the base material.
const std::vector<ParameterType>& ParameterTypes() {
  // OrigAspect is written to documents and its default of 0 means that no aspect correction is
  // waiting; PostSerializeRead puts it back to 0 after applying one.
  static const std::vector<ParameterType> types = {
      {"LookID", nullptr, Value(int32_t{-1}), "objectid,Look,0", "Shape", usageConstantNeedRebuild},
      {"ShapeType", nullptr, Value("stCircle"), "enumstring,Circle=stCircle,Ellipse=stEllipse,Square=stSquare,Rectangle=stRectangle,Triangle=stTriangle,Horizontal Pill=stHPill,Vertical Pill=stVPill", "Shape", usageConstantNeedRebuild},
      {"ShapeWidth", nullptr, Value(0.5), "slider,0,1,0.01", "Shape", usageConstantNeedRebuild},
      {"ShapeHeight", nullptr, Value(0.5), "slider,0,1,0.01", "Shape", usageConstantNeedRebuild},
      {"DetailChanged", nullptr, Value(false), "", "", usageInternal | usageNoSerialize | usageNoStateSerialize | usageConstantNeedRebuild},
      {"OrigAspect", nullptr, Value(0.0), "", "", usageInternal},
  };
  return types;
}

// One vertex of a shape table: its place at unit size and its curve coordinate.
struct TableVertex {
  // Depth, normal and colour are the same for each vertex, so FromTable supplies them and the
  // tables leave them out.
  float x, y, u, v;
};

// The curve coordinates follow the usual quadratic form, where u*u - v is negative inside the
// shape, zero on its edge and positive outside. With (0, 1) at each corner the value is -1
// throughout, so straight-sided shapes are filled whole.
const TableVertex kTriangle[] = {{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}, {0.0f, 0.5f, 0, 1}};
const uint16_t kTriangleIndices[] = {0, 1, 2};

const TableVertex kSquare[] = {{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}};
const uint16_t kSquareIndices[] = {0, 1, 2, 0, 2, 3};

// Vertex 0 is the centre. Around it run eight arcs, whose ends alternate between (0, 0) and (1,
// 1), both on the edge, with a control point of (0.5, 0) outside it. The ends lie at radius 0.5,
// as 0.5 * cos 45° = 0.35355, and the control points at 0.5 * tan 22.5° = 0.2071.
const TableVertex kCircle[] = {
    {0, 0, 0, 1},
    {-0.5f, 0, 0, 0},           {-0.5f, -0.2071f, 0.5f, 0}, {-0.35355f, -0.35355f, 1, 1}, {-0.2071f, -0.5f, 0.5f, 0},
    {0, -0.5f, 0, 0},           {0.2071f, -0.5f, 0.5f, 0},  {0.35355f, -0.35355f, 1, 1},  {0.5f, -0.2071f, 0.5f, 0},
    {0.5f, 0, 0, 0},            {0.5f, 0.2071f, 0.5f, 0},   {0.35355f, 0.35355f, 1, 1},   {0.2071f, 0.5f, 0.5f, 0},
    {0, 0.5f, 0, 0},            {-0.2071f, 0.5f, 0.5f, 0},  {-0.35355f, 0.35355f, 1, 1},  {-0.5f, 0.2071f, 0.5f, 0},
};
// Each arc takes two triangles: 0, 3, 1 fills from the centre to the chord and 1, 2, 3 holds the
// curved part beyond it. The two wind in opposite directions, so back-face culling would drop part
// of the disc.
const uint16_t kCircleIndices[] = {0,  3,  1,  0,  5,  3,  1,  2,  3,  3,  4,  5,  0,  5,  7,  0,
                                   7,  9,  5,  6,  7,  7,  8,  9,  0,  9,  11, 0,  11, 13, 9,  10,
                                   11, 11, 12, 13, 0,  13, 15, 0,  15, 1,  13, 14, 15, 15, 16, 1};

// Two half discs of radius 0.25 centred at x = -0.25 and 0.25, then the rectangle between them.
// Vertices 20 to 23 repeat the places of 5, 15, 16 and 6 with (0, 1): the cap vertices there carry
// (0, 0), which would put the whole rectangle on the curve's edge instead of inside it.
const TableVertex kPill[] = {
    {-0.25f, 0, 0, 1},          {-0.5f, 0, 0, 0},           {-0.5f, -0.10355f, 0.5f, 0},
    {-0.426775f, -0.176775f, 1, 1}, {-0.35355f, -0.25f, 0.5f, 0}, {-0.25f, -0.25f, 0, 0},
    {-0.25f, 0.25f, 0, 0},      {-0.35355f, 0.25f, 0.5f, 0}, {-0.426775f, 0.176775f, 1, 1},
    {-0.5f, 0.10355f, 0.5f, 0}, {0.25f, 0, 0, 1},           {0.5f, 0, 0, 0},
    {0.5f, -0.10355f, 0.5f, 0}, {0.426775f, -0.176775f, 1, 1}, {0.35355f, -0.25f, 0.5f, 0},
    {0.25f, -0.25f, 0, 0},      {0.25f, 0.25f, 0, 0},       {0.35355f, 0.25f, 0.5f, 0},
    {0.426775f, 0.176775f, 1, 1}, {0.5f, 0.10355f, 0.5f, 0}, {-0.25f, -0.25f, 0, 1},
    {0.25f, -0.25f, 0, 1},      {0.25f, 0.25f, 0, 1},       {-0.25f, 0.25f, 0, 1},
};
const uint16_t kPillIndices[] = {0,  1,  3,  0,  3,  5,  0,  8,  1,  0,  6,  8,  1,  2,  3,  3,  4,  5,
                                 6,  7,  8,  8,  9,  1,  10, 11, 13, 10, 13, 15, 10, 18, 11, 10, 16, 18,
                                 11, 12, 13, 13, 14, 15, 16, 17, 18, 18, 19, 11, 20, 21, 22, 20, 22, 23};

// The array sizes are deduced from the tables, so the counts can't drift from the data. Swapping
// the axes turns the horizontal pill into the vertical one.
template <size_t V, size_t I>
ShapeData FromTable(const TableVertex (&table)[V], const uint16_t (&indices)[I], float s, bool swapAxes) {
  ShapeData data;
  data.vertexCount = static_cast<int32_t>(V);
  data.indexCount = static_cast<int32_t>(I);
  data.indices.assign(indices, indices + I);
  for (const TableVertex& vertex : table) {
    const float x = (swapAxes ? vertex.y : vertex.x) * s;
    const float y = (swapAxes ? vertex.x : vertex.y) * s;
    data.positions.insert(data.positions.end(), {x, y, 0.0f});
    data.normals.insert(data.normals.end(), {0.0f, 0.0f, 1.0f});
    // Taken from the scaled and swapped place, so an image keeps its direction on a vertical pill.
    // At s = 0.5 a corner at -0.5 moves to -0.25 and gets the coordinate 0.25, so a square covers
    // 0.25 to 0.75 and not the full 0 to 1.
    data.texCoords.insert(data.texCoords.end(), {x + 0.5f, y + 0.5f});
    data.curveCoords.insert(data.curveCoords.end(), {vertex.u, vertex.v});
    data.colors.insert(data.colors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
  }
  return data;
}

Parameter& P(Object& object, const char* name) { return object.GetParameterList().FindParameter(name); }
// Reads the calculated value, while callers of P choose between reading the set value and writing
// a new one.
const Value& Calc(const std::shared_ptr<Object>& object, const char* name) {
  return object->GetParameterList().FindParameter(name).GetCalcValue();
}

}  // namespace

ShapeLayer::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::SegmentObject::MyType(className, attributes) {
  AddClassName("ShapeLayer");
  MyType::RegisterParameters();
}

void ShapeLayer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> ShapeLayer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<ShapeLayer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> ShapeLayer::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("ShapeLayer", 0));
}

ShapeLayer::ShapeLayer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::SegmentObject(objectID, type) {
  // The division names are given both as one comma-separated parameter and one by one below; the
  // two must list the same names.
  GetParameterList().GetParameter(Object::indexDivisions).SetValue(Value("Layer,Details"));
  AddDivision("Layer");
  AddDivision("Details");
}

// Ellipse shares the circle's mesh and rectangle the square's; the types differ in how
// ChangeResolution treats them. An unknown type gives an empty shape, which is still stored and
// found like any other.
ShapeData ShapeLayer::MakeShape(const std::string& shapeType, float scale) {
  if (shapeType == "stCircle" || shapeType == "stEllipse") return FromTable(kCircle, kCircleIndices, scale, false);
  if (shapeType == "stSquare" || shapeType == "stRectangle") return FromTable(kSquare, kSquareIndices, scale, false);
  if (shapeType == "stTriangle") return FromTable(kTriangle, kTriangleIndices, scale, false);
  if (shapeType == "stHPill") return FromTable(kPill, kPillIndices, scale, false);
  if (shapeType == "stVPill") return FromTable(kPill, kPillIndices, scale, true);
  return ShapeData{};
}

// The map holds weak references, so this returns null both for a detail never seen and for a
// material already freed. A material that is still held elsewhere may be marked destroyed, so
// callers test IsDestroyed as well.
std::shared_ptr<Object> ShapeLayer::GetDetailMaterial(int32_t detailID) const {
  auto found = materialsByDetail_.find(detailID);
  return found == materialsByDetail_.end() ? nullptr : found->second.lock();
}

// Without createDependents nothing is built here, and the materials and segments come from
// PostSerializeRead or Rebuild. The vertex and vector art flags are set in both cases, before the
// base class initializes.
bool ShapeLayer::Initialize(bool createDependents) {
  if (createDependents) {
    BuildMaterials();
    BuildSegments();
  }
  SetHasDependents(true);
  ParameterList& parameters = GetParameterList();
  parameters.GetParameter(indexCustomVertices).SetValue(Value(true));
  parameters.GetParameter(indexCustomVerticesPerSegment).SetValue(Value(true));
  parameters.GetParameter(indexIsVectorArt).SetValue(Value(true));
  return REZEngine::SegmentObject::Initialize(createDependents);
}

// Makes a material marked as dependent and generated, but doesn't connect or record it; the caller
// does both. A detail ID of -1 marks the base material. Returns null without a factory or when
// creation fails.
std::shared_ptr<Object> ShapeLayer::NewMaterial(int32_t detailID) {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory) return nullptr;
  std::shared_ptr<Object> material = factory->CreateObject("Material", true);
  if (!material) return nullptr;
  material->SetIsDependent(true);
  P(*material, "UseLighting").SetValue(Value(false));
  P(*material, "DetailID").SetValue(Value(detailID));
  // Made again from the look whenever the layer is built: never written to documents.
  material->SetIsGenerated(true);
  return material;
}

// Brings the materials in line with the look: a live one is reused, a missing or destroyed one is
// made, and one whose detail has gone is destroyed. Running it again with nothing changed
// therefore makes no second set.
void ShapeLayer::BuildMaterials() {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory) return;
  std::shared_ptr<Object> base = baseMaterial_.lock();
  if (!base || base->IsDestroyed()) {
    base = NewMaterial(-1);
    if (base) factory->CreateConnection(ctObjectToMaterial, GetSelf(), base);
    baseMaterial_ = base;
  }
  std::set<int32_t> seen;
  const int32_t lookID = P(*this, "LookID").GetValue().AsLong();
  std::shared_ptr<Object> look = lookID >= 0 ? factory->GetObjectByID(lookID) : nullptr;
  if (look && look->GetType()->IsKindOf("Look")) {
    ConnectionList& details = look->GetChildConnections();
    for (int32_t i = 0; i < details.GetCount(ctLookToDetail); ++i) {
      std::shared_ptr<Object> detail = details.Get(ctLookToDetail, i)->GetChild();
      if (!detail) continue;
      const int32_t detailID = detail->GetObjectID();
      seen.insert(detailID);
      std::shared_ptr<Object> material = GetDetailMaterial(detailID);
      // A material destroyed from outside the layer is made again.
      const bool created = !material || material->IsDestroyed();
      if (created) material = NewMaterial(detailID);
      if (!material) continue;
      // A substring test, so any fill type whose name contains ftImage counts. BuildSegments makes
      // the same test, and the two must agree, as the material's image and the segment's texture
      // rectangle belong together.
      if (Calc(detail, "FillType").AsString().find("ftImage") != std::string::npos) {
        P(*material, "MainImage").SetValue(Value(int32_t{Calc(detail, "FillImage").AsLong()}));
        P(*material, "ShapeImage").SetValue(Value(int32_t{Calc(detail, "ShapeImage").AsLong()}));
        P(*material, "VazeShape").SetValue(Value(Calc(detail, "VazeShape").AsBool()));
        for (const char* name : {"FillX", "FillY", "FillWidth", "FillHeight", "ShapeX", "ShapeY", "ShapeWidth", "ShapeHeight"}) {
          P(*material, name).SetValue(Value(Calc(detail, name).AsDouble()));
        }
      }
      // Only a new material is recorded and connected; connecting a reused one again would repeat
      // its link to the layer.
      if (created) {
        materialsByDetail_[detailID] = material;
        factory->CreateConnection(ctObjectToMaterial, GetSelf(), material);
      }
    }
  }
  // Materials for details 5 and 7 with a look that now holds only 7 leave 5 to be destroyed and
  // erased. With no look, seen is empty and every detail material goes. Erasing returns the next
  // iterator, so the loop itself advances only past entries it keeps.
  for (auto it = materialsByDetail_.begin(); it != materialsByDetail_.end();) {
    if (seen.count(it->first) != 0) {
      ++it;
      continue;
    }
    if (std::shared_ptr<Object> material = it->second.lock(); material && !material->IsDestroyed()) {
      factory->DestroyObject(material, true);
    }
    it = materialsByDetail_.erase(it);
  }
}

// Replaces all segments with a root and one child for each detail that has a live material. A look
// with no details gives a root alone, while a missing look, or an ID that names some other kind of
// object, falls back to one child with the base material.
void ShapeLayer::BuildSegments() {
  ClearAllSegments();
  // The remembered ID belongs to a segment that has just been cleared; kept, it could make
  // FindShape answer from the old segment's shape ID.
  cachedSegID_ = -1;
  std::shared_ptr<Segment> root = CreateSegment(0, true, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1);
  AddRootSegment(root);
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  const int32_t lookID = P(*this, "LookID").GetValue().AsLong();
  std::shared_ptr<Object> look = factory && lookID >= 0 ? factory->GetObjectByID(lookID) : nullptr;
  if (look && !look->GetType()->IsKindOf("Look")) look.reset();
  const int32_t count = look ? look->GetChildConnections().GetCount(ctLookToDetail) : 1;
  for (int32_t i = 0; i < count; ++i) {
    std::shared_ptr<Object> detail = look ? look->GetChildConnections().Get(ctLookToDetail, i)->GetChild() : nullptr;
    if (look && !detail) continue;
    // The IDs are the same on each pass, so the mesh is made once and later passes return at once.
    BuildShapeData(kShapeIDLower, kShapeIDUpper, 1.0f);
    std::shared_ptr<Object> material = detail ? GetDetailMaterial(detail->GetObjectID()) : baseMaterial_.lock();
    if (!material || material->IsDestroyed()) continue;
    const bool image = detail && Calc(detail, "FillType").AsString().find("ftImage") != std::string::npos;
    // A square's texture coordinates run from 0.25 to 0.75. An image rectangle starting at -0.5
    // with size 2 stretches them to the full range: -0.5 + 2 * 0.25 = 0 and -0.5 + 2 * 0.75 = 1.
    // Bottom comes to 1 + 0.5 - 2 = -0.5, and for other fills to 0.
    const double left = image ? -0.5 : 0.0;
    const double size = image ? 2.0 : 1.0;
    const double bottom = 1.0 - left - size;
    const double offsetX = detail ? Calc(detail, "OffsetX").AsDouble() : 0.0;
    const double offsetY = detail ? Calc(detail, "OffsetY").AsDouble() : 0.0;
    std::shared_ptr<Segment> segment = CreateSegment(1, false, offsetX, offsetY, 1, 1, material->GetObjectID(), left,
                                                     bottom, size, size, left, bottom, size, size);
    ParameterList& p = segment->GetParameterList();
    if (detail) {
      p.GetParameter(Segment::indexObjectColorRed).SetCalcValue(Value(Calc(detail, "FillColorRed").AsDouble()));
      p.GetParameter(Segment::indexObjectColorGreen).SetCalcValue(Value(Calc(detail, "FillColorGreen").AsDouble()));
      p.GetParameter(Segment::indexObjectColorBlue).SetCalcValue(Value(Calc(detail, "FillColorBlue").AsDouble()));
      // A hidden detail keeps its segment and is given alpha 0, whatever its opacity.
      const bool visible = Calc(detail, "Visible").AsBool();
      p.GetParameter(Segment::indexObjectColorAlpha).SetCalcValue(Value(visible ? Calc(detail, "Opacity").AsDouble() : 0.0));
    }
    // Stored as signed 64-bit values and cast back in FindShape, which restores the same bits.
    p.GetParameter(Segment::indexUniqueShapeIDLower).SetValue(Value(static_cast<int64_t>(kShapeIDLower)));
    p.GetParameter(Segment::indexUniqueShapeIDUpper).SetValue(Value(static_cast<int64_t>(kShapeIDUpper)));
    root->AddChild(segment);
  }
}

void ShapeLayer::BuildShapeData(uint64_t lower, uint64_t upper, float scale) {
  const ShapeID2 id{lower, upper};
  // An ID that is already present keeps its mesh even if ShapeType has changed since, which is why
  // Rebuild clears the shape data first.
  if (shapes_.count(id) != 0) return;
  // The tables span -0.5 to 0.5, so a scale of 1 gives a square reaching from -0.25 to 0.25.
  shapes_[id] = MakeShape(P(*this, "ShapeType").GetValue().AsString(), scale * 0.5f);
}

// Remembers the shape ID of the last segment asked for, so that asking for the counts and then for
// each buffer searches the segments once. An unknown segment returns null and leaves the cache as
// it was. The pointer leads into shapes_ and must not be held across a rebuild.
const ShapeData* ShapeLayer::FindShape(int32_t segID) {
  if (segID != cachedSegID_) {
    std::shared_ptr<Segment> segment = FindSegmentByID(segID);
    if (!segment) return nullptr;
    ParameterList& p = segment->GetParameterList();
    cachedShapeID_.high = static_cast<uint64_t>(p.GetParameter(Segment::indexUniqueShapeIDUpper).GetValue().AsInt64());
    cachedShapeID_.low = static_cast<uint64_t>(p.GetParameter(Segment::indexUniqueShapeIDLower).GetValue().AsInt64());
    cachedSegID_ = segID;
  }
  auto found = shapes_.find(cachedShapeID_);
  return found == shapes_.end() ? nullptr : &found->second;
}

bool ShapeLayer::GetCustomGeometryCounts(int32_t segID, int32_t& vertexCount, int32_t& indexCount) {
  const ShapeData* shape = FindShape(segID);
  if (!shape) return false;
  vertexCount = shape->vertexCount;
  indexCount = shape->indexCount;
  return true;
}

// The destination must have room for the whole buffer, worked out from GetCustomGeometryCounts: a
// square's 4 vertices need 12 position values, 8 texture values and 16 colour values. An unknown
// segment returns false.
bool ShapeLayer::GetCustomGeometryData(int32_t segID, int32_t bufferType, void* destination) {
  const ShapeData* shape = FindShape(segID);
  if (!shape) return false;
  // A buffer type above 6 or a null destination writes nothing and still counts as success.
  if (bufferType > 6 || !destination) return true;
  const auto copy = [destination](const auto& items) {
    if (!items.empty()) std::memcpy(destination, items.data(), items.size() * sizeof(items[0]));
  };
  switch (bufferType) {
    case 0:
      copy(shape->indices);
      break;
    case 1:
      copy(shape->positions);
      break;
    case 2:
      copy(shape->normals);
      break;
    case 5:
      copy(shape->curveCoords);
      break;
    case 6:
      copy(shape->colors);
      break;
    // Types 3 and 4 both receive the one set of texture coordinates.
    default:
      copy(shape->texCoords);
      break;
  }
  return true;
}

// Handles the detail materials itself and leaves baseMaterial_ alone, so BuildMaterials can use
// the base again if it is still alive. The map is emptied even without a factory.
bool ShapeLayer::DestroyDependents() {
  if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) {
    for (auto& [detailID, weak] : materialsByDetail_) {
      if (std::shared_ptr<Object> material = weak.lock(); material && !material->IsDestroyed()) {
        factory->DestroyObject(material, true);
      }
    }
  }
  materialsByDetail_.clear();
  return REZEngine::SegmentObject::DestroyDependents();
}

// The order matters: old materials and shapes go first so that nothing is reused, then materials
// are made ahead of the segments that refer to them.
bool ShapeLayer::Rebuild() {
  DestroyDependents();
  ClearShapeData();
  BuildMaterials();
  BuildSegments();
  P(*this, "DetailChanged").SetValue(Value(false));
  return REZEngine::SegmentObject::Rebuild();
}

bool ShapeLayer::PostSerializeRead() {
  // A shape stays vector art after a read: its curve coordinates and its details' size and
  // blur are drawn as when it was made.
  GetParameterList().GetParameter(indexIsVectorArt).SetValue(Value(true));
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  Parameter& origAspect = P(*this, "OrigAspect");
  std::shared_ptr<Object> scene = factory ? factory->GetScene() : nullptr;
  if (origAspect.GetValue().AsDouble() != 0.0 && scene) {
    const double width = Calc(scene, "SceneWidth").AsDouble();
    const double height = Calc(scene, "SceneHeight").AsDouble();
    const double aspect = Calc(scene, "ScenePixelAspect").AsDouble();
    // How much wider the scene is now than the one the shape was made for. A 1920 x 1080 scene
    // with square pixels and an OrigAspect of 4/3 gives 1.7778 / 1.3333 = 1.3333, so a ScaleX of 1
    // becomes 0.75. A scene height of 0 gives 0, which skips the correction.
    const double factor = height > 0.0 ? width * aspect / height / origAspect.GetValue().AsDouble() : 0.0;
    if (std::isfinite(factor) && factor > 0.0) {
      Parameter& scaleX = P(*this, "ScaleX");
      scaleX.SetValue(Value(scaleX.GetValue().AsDouble() / factor));
      // Cleared so that a later read doesn't divide ScaleX a second time.
      origAspect.SetValue(Value(0.0));
    }
  }
  if (factory && factory->GetRenderEngine() && scene) {
    const int32_t picon = scene->GetParameterList().GetIndex("PiconScale");
    // The scene may lack this parameter, so its index is checked before use.
    if (picon >= 0 && scene->GetParameterList().GetParameter(picon).GetValue().AsBool()) {
      Parameter& scaleX = P(*this, "ScaleX");
      Parameter& scaleY = P(*this, "ScaleY");
      const double largest = std::max(scaleX.GetValue().AsDouble(), scaleY.GetValue().AsDouble());
      if (largest > 0.0) {
        // One factor for both axes brings the larger scale to 1.75 and keeps the proportions: 0.7
        // and 0.35 give 2.5, and so 1.75 and 0.875. ScaleX has already had its aspect correction
        // by now.
        const double f = 1.75 / largest;
        scaleX.SetValue(Value(scaleX.GetValue().AsDouble() * f));
        scaleY.SetValue(Value(scaleY.GetValue().AsDouble() * f));
      }
    }
  }
  // Built last, after the scales above have their final values.
  BuildMaterials();
  BuildSegments();
  return true;
}

bool ShapeLayer::ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                                  double oldPixelAspect, double newPixelAspect, double factor) {
  const bool result = REZEngine::SegmentObject::ChangeResolution(oldWidth, oldHeight, newWidth, newHeight,
                                                                 oldPixelAspect, newPixelAspect, factor);
  // A factor of about 1 needs no correction, and one that is zero, negative or not finite can't be
  // divided by, so the base result stands.
  if (std::fabs(factor - 1.0) < 0.00001 || !std::isfinite(factor) || factor <= 0.0) return result;
  const std::string type = P(*this, "ShapeType").GetValue().AsString();
  // Circles and squares must keep equal sides when the frame's shape changes, so their width is
  // divided by the factor: at 1.3333 a ScaleX of 1 becomes 0.75. The other types are left to
  // stretch with the frame.
  if (type == "stCircle" || type == "stSquare") {
    Parameter& scaleX = P(*this, "ScaleX");
    scaleX.SetValue(Value(scaleX.GetValue().AsDouble() / factor));
  }
  return true;
}

// Replaces the look's ID with the one the callback gives for it. The -1 that stands for no look is
// passed on too, so the callback has to cope with it. A null callback leaves the ID unchanged and
// still returns true.
bool ShapeLayer::FixupObjectIDs(IFixupCallback* callback) {
  if (!callback) return true;
  Parameter& look = P(*this, "LookID");
  look.SetValue(Value(int32_t{callback->FixupObjectID(look.GetValue().AsLong())}));
  return true;
}

}  // namespace REZObjectsStandard
