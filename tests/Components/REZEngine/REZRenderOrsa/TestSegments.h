// A small segmented object for the segment handler's tests and benchmark: its segments are made
// by the caller, as quads, or as meshes the caller hands it per segment id.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"

namespace REZRenderOrsaTest {

// Keeps a map from segment id to mesh and answers the two geometry overrides from it. Piece
// creates a segment, SetMesh may store a mesh under its id, and GetCustomGeometryCounts and
// GetCustomGeometryData then look that id up. Both return false when no mesh is stored. The nested
// type constructs the object, and UseTypesWithTestSegments puts its Create function into the
// factory's list of creators.
class TestSegments : public REZEngine::SegmentObject {
 public:
  class MyType : public REZEngine::SegmentObject::MyType {
   public:
    MyType() : REZEngine::SegmentObject::MyType("TestSegments", 0) { AddClassName("TestSegments"); }
    void RegisterParameters() override {}
    std::shared_ptr<REZEngine::Object> ConstructObject(int32_t objectID) override {
      return REZEngine::Object::Make<TestSegments>(objectID, GetSelf());
    }
    static std::shared_ptr<REZEngine::ObjectType> Create() {
      return REZEngine::ObjectType::Finish(std::make_shared<MyType>());
    }
  };

  struct Mesh {
    std::vector<float> positions;  // 3 a vertex
    std::vector<uint16_t> indices;
  };

  TestSegments(int32_t objectID, const std::shared_ptr<REZEngine::ObjectType>& type)
      : REZEngine::SegmentObject(objectID, type) {
    AddDivision("Pieces");
  }

  // A segment of division 0 with the whole fill and shape rectangles.
  std::shared_ptr<REZEngine::Segment> Piece(bool isNull, int32_t materialID, double x = 0.0, double y = 0.0,
                                            double width = 1.0, double height = 1.0) {
    return CreateSegment(0, isNull, x, y, width, height, materialID, 0, 0, 1, 1, 0, 0, 1, 1);
  }
  // A second mesh for the same id replaces the first.
  void SetMesh(int32_t segID, Mesh mesh) { meshes_[segID] = std::move(mesh); }

  bool GetCustomGeometryCounts(int32_t segID, int32_t& vertexCount, int32_t& indexCount) override {
    auto found = meshes_.find(segID);
    if (found == meshes_.end()) return false;
    // 12 floats count as 4 vertices. Positions must hold a multiple of 3 floats: this division
    // rounds down, while kind 1 below copies every float.
    vertexCount = static_cast<int32_t>(found->second.positions.size() / 3);
    indexCount = static_cast<int32_t>(found->second.indices.size());
    return true;
  }
  // The destination must have room for the whole stream, as no size is passed. With 4 vertices and
  // 6 indices that is 12 bytes for kind 0, 48 for kinds 1 and 2, 32 for kinds 3 to 5 and 64 for
  // kind 6.
  bool GetCustomGeometryData(int32_t segID, int32_t kind, void* destination) override {
    auto found = meshes_.find(segID);
    if (found == meshes_.end()) return false;
    const Mesh& mesh = found->second;
    const size_t vertices = mesh.positions.size() / 3;
    if (kind == 0) {
      std::memcpy(destination, mesh.indices.data(), mesh.indices.size() * 2);
    } else if (kind == 1) {
      std::memcpy(destination, mesh.positions.data(), mesh.positions.size() * 4);
    } else if (kind == 2) {
      // A mesh stores no normals, so every vertex gets +z.
      std::vector<float> normals;
      for (size_t i = 0; i < vertices; ++i) normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
      std::memcpy(destination, normals.data(), normals.size() * 4);
    } else if (kind == 3 || kind == 4 || kind == 5) {
      std::memset(destination, 0, vertices * 8);
    } else if (kind == 6) {
      std::vector<float> colours(vertices * 4, 1.0f);
      std::memcpy(destination, colours.data(), colours.size() * 4);
    }
    return true;
  }

 private:
  std::map<int32_t, Mesh> meshes_;
};

// The standard catalogue with the test object after it.
inline void UseTypesWithTestSegments() {
  // A copy, so the built-in list itself doesn't gain the test type.
  auto creators = REZObjectsStandard::BuiltInTypeList();
  creators.push_back(&TestSegments::MyType::Create);
  REZEngine::GraphFactory::SetObjectTypeCreators(creators);
}

}  // namespace REZRenderOrsaTest
