// The render handler of segmented objects (text and shape layers): a null node that carries the
// object's placement, and per material of its segments one drawing node fed with vertex, normal,
// texture-coordinate, colour and index buffers holding all the segments of that material. Each
// frame only the buffer groups whose inputs changed are rewritten and handed over.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Components/REZEngine/REZEngine/Matrix.h"
#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/TransformHandler.h"

namespace REZEngine {
class Segment;
}

namespace REZRenderOrsa {

struct Vertex {
  float x, y, z;
};
struct Normal {
  float x, y, z;
};
struct TexCoord {
  float u, v;
};
struct VColor {
  float r, g, b, a;
};

// One drawing node's share of a material: its buffers hold the segments of consecutive slots.
// Indices are 16 bits, so a material with more vertices than they address is drawn by several
// parts.
struct SegmentPart {
  ObjectName name;
  std::vector<Vertex> vertices;
  std::vector<Normal> normals;
  std::vector<TexCoord> fillTexCoords;
  std::vector<TexCoord> shapeTexCoords;
  std::vector<TexCoord> vectorTexCoords;
  std::vector<VColor> colors;
  std::vector<uint16_t> indices;
  bool verticesChanged = true, fillChanged = true, shapeChanged = true, colorsChanged = true;
  int32_t vertexCount = 0, indexCount = 0;
  int32_t indexCursor = 0, vertexCursor = 0;
};

struct SegmentMaterialData3 {
  int32_t materialID = 0;
  // The parts that have nodes; counting may ask for more, which needs a new build.
  std::vector<SegmentPart> parts;
  int32_t builtParts = 0;
  // Per segment slot, in walk order.
  std::vector<int32_t> segmentIDs;
  std::vector<int32_t> segmentVertexCounts;
  std::vector<int32_t> segmentIndexCounts;
  std::vector<int32_t> segmentParts;
  int32_t segmentCount = 0;
  int32_t segmentCursor = 0;
  int32_t countPart = 0;  // the part being filled while counting
};

// What the walk read from one segment, by its place in the walk: while the segment has no
// changes, the walk takes these values instead of reading its parameters again.
struct SegmentLocal {
  const REZEngine::Segment* segment = nullptr;
  bool isNull = true;
  int32_t segID = 0;
  int32_t materialID = 0;
  double red = -1.0, green = -1.0, blue = -1.0, alpha = -1.0;
  float positionX = 0.0f, positionY = 0.0f, positionZ = 0.0f;
  double rotationX = 0.0, rotationY = 0.0, rotationZ = 0.0;
  float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
  float fillLeft = 0.0f, fillBottom = 0.0f, fillWidth = 1.0f, fillHeight = 1.0f;
  float shapeLeft = 0.0f, shapeBottom = 0.0f, shapeWidth = 1.0f, shapeHeight = 1.0f;
};

struct SegmentObjectData : ObjectData {
  std::map<int32_t, SegmentMaterialData3> materials;
  std::vector<SegmentLocal> locals;
  size_t walkSlot = 0;
  double objectAlpha = 1.0;
  bool customVertices = false;
  bool vectorArt = false;
  bool firstUpdate = true;
  // A mesh no longer matched its count: count again at the next frame.
  bool recount = false;
};

class SegmentHandler : public TransformHandler {
 public:
  // A part holds at most this many vertices, all that 16-bit indices address.
  static constexpr int32_t kMaxPartVertices = 65536;

  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Removes the object's nodes, so nothing of it draws after a rebuild, and frees its record.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  // The unit quad of segments without a mesh of their own.
  static const Vertex kQuadPositions[4];
  static const TexCoord kQuadCoordinates[4];
  static const uint16_t kQuadIndices[6];

  static SegmentHandler& Shared();

 private:
  // The walk's state: the placement and colour the segments above hand down.
  struct State {
    REZEngine::Matrix matrix;
    double red = -1.0, green = -1.0, blue = -1.0, alpha = -1.0;
    bool positionChanged = false;
    bool colorChanged = false;
  };

  static void ResetMaterialCounts(SegmentObjectData& data);
  // False when a segment found a material or part without a node.
  static bool CountSegmentAndChildren(const std::shared_ptr<REZEngine::Object>& object, SegmentObjectData& data,
                                      const std::shared_ptr<REZEngine::Segment>& segment, bool createMissing,
                                      int32_t depth);
  static void SizeMaterialBuffers(SegmentObjectData& data);
  void UpdateMaterials(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object, SegmentObjectData& data);
  void ProcessSegmentAndChildren(const std::shared_ptr<REZEngine::Object>& object, SegmentObjectData& data,
                                 const std::shared_ptr<REZEngine::Segment>& segment, State state, int32_t depth);
  // Reads the values of the parameters named in `changes` (bits as the segment's).
  static void ReadSegmentLocal(REZEngine::Segment& segment, SegmentLocal& local, uint64_t changes);
  void UpdateSegmentBuffers(const std::shared_ptr<REZEngine::Object>& object, SegmentObjectData& data,
                            const std::shared_ptr<REZEngine::Segment>& segment, State& state);
  static ObjectName PartName(int32_t objectID, int32_t materialID, size_t part);
};

}  // namespace REZRenderOrsa
