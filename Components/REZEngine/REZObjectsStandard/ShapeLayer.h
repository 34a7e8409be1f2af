// A titler layer that draws one filled shape (circle, ellipse, square, rectangle, triangle or
// pill) in the styles of a look: one generated material and one segment per detail of the look,
// each segment carrying the shape's mesh, whose curved edges are quadratic curve triangles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/ShapeID2.h"

namespace REZObjectsStandard {

// A tessellated mesh: positions and normals 3 floats a vertex, texture and curve coordinates 2,
// colours 4, 16-bit triangle indices.
struct ShapeData {
  int32_t vertexCount = 0;
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> texCoords;
  std::vector<float> curveCoords;
  std::vector<float> colors;
  int32_t indexCount = 0;
  std::vector<uint16_t> indices;
};

class ShapeLayer : public REZEngine::SegmentObject {
 public:
  class MyType : public REZEngine::SegmentObject::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<REZEngine::ObjectType> Create();
  };

  // The id of the layer's one shape.
  static constexpr uint64_t kShapeIDLower = 0xff00;
  static constexpr uint64_t kShapeIDUpper = 0;

  ShapeLayer(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type);

  // Circles and squares stay round and square.
  bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                        double oldPixelAspect, double newPixelAspect, double factor) override;
  // The generated materials go with the layer.
  bool DestroyDependents() override;
  bool Initialize(bool createDependents) override;
  bool Rebuild() override;
  bool FixupObjectIDs(REZEngine::IFixupCallback* callback) override;
  bool PostSerializeRead() override;
  bool GetCustomGeometryCounts(int32_t segID, int32_t& vertexCount, int32_t& indexCount) override;
  bool GetCustomGeometryData(int32_t segID, int32_t bufferType, void* destination) override;

  // The mesh of a shape type at unit scale times `scale`; an unknown type gives an empty mesh.
  static ShapeData MakeShape(const std::string& shapeType, float scale);

  int32_t GetDetailMaterialCount() const { return static_cast<int32_t>(materialsByDetail_.size()); }
  std::shared_ptr<REZEngine::Object> GetBaseMaterial() const { return baseMaterial_.lock(); }
  std::shared_ptr<REZEngine::Object> GetDetailMaterial(int32_t detailID) const;

 private:
  void BuildMaterials();
  void BuildSegments();
  void BuildShapeData(uint64_t lower, uint64_t upper, float scale);
  void ClearShapeData() { shapes_.clear(); }
  const ShapeData* FindShape(int32_t segID);
  std::shared_ptr<REZEngine::Object> NewMaterial(int32_t detailID);

  std::map<int32_t, std::weak_ptr<REZEngine::Object>> materialsByDetail_;
  std::weak_ptr<REZEngine::Object> baseMaterial_;
  std::map<REZEngine::ShapeID2, ShapeData> shapes_;
  int32_t cachedSegID_ = -1;
  REZEngine::ShapeID2 cachedShapeID_;
};

}  // namespace REZObjectsStandard
