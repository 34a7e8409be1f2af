// The base of placed objects made of pieces (text and shape layers): a tree of segments and,
// per division ("Lines", "Words", "Letters" ...), the list of the segments of that division in
// tree pre-order, rebuilt lazily after the tree changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Segment.h"
#include "Components/REZEngine/REZEngine/Transform.h"

namespace REZEngine {

class SegmentObject : public Transform {
 public:
  class MyType : public Transform::MyType {
   public:
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    std::shared_ptr<Object> ConstructObject(int32_t objectID) override;
    static std::shared_ptr<ObjectType> Create();
  };

  struct DivisionData {
    std::string name;
    std::vector<std::shared_ptr<Segment>> segments;
  };

  static int32_t indexObjectColorRed, indexObjectColorGreen, indexObjectColorBlue, indexObjectColorAlpha,
      indexCustomVertices, indexCustomVerticesPerSegment, indexIsVectorArt, indexSegmentsChanged;

  // LocalDepth's calculated value is on for segmented objects.
  SegmentObject(int32_t objectID, const std::shared_ptr<ObjectType>& type);
  ~SegmentObject() override;

  void AddDivision(const std::string& name);
  // A segment numbered with the next id (1, 2, ... until the next ClearAllSegments), not yet
  // in the tree.
  std::shared_ptr<Segment> CreateSegment(int32_t divisionIndex, bool isNull, double segmentX, double segmentY,
                                         double segmentWidth, double segmentHeight, int32_t materialID,
                                         double fillLeft, double fillBottom, double fillWidth, double fillHeight,
                                         double shapeLeft, double shapeBottom, double shapeWidth,
                                         double shapeHeight);
  bool AddRootSegment(const std::shared_ptr<Segment>& segment);
  int32_t GetRootSegmentCount() const { return static_cast<int32_t>(rootSegments_.size()); }
  std::shared_ptr<Segment> GetRootSegment(int32_t index) const;
  bool ClearAllSegments();
  bool ClearUnusedSegments();
  // Null for an index out of range.
  std::shared_ptr<Segment> GetSegment(int32_t divisionIndex, int32_t index);
  // The first in division order, then list order.
  std::shared_ptr<Segment> FindSegmentByID(int32_t segID);
  void SetDivisionsDirty() {
    divisionsDirty_ = true;
    ++treeRevision_;
  }
  // Counts the changes of the segment tree (segments added, the tree cleared): what was looked
  // up in the tree holds while it stays the same.
  uint64_t GetTreeRevision() const { return treeRevision_; }

  int32_t GetDivisionCount() override;
  std::string GetDivisionName(int32_t division) override;
  int32_t GetItemCount(int32_t division) override;
  int32_t GetItemCount(const std::string& division) override;
  // Indexes out of range give a shared empty list.
  ParameterList& GetItem(int32_t division, int32_t item) override;
  ParameterList& GetItem(const std::string& division, int32_t item) override;
  bool PostProcess() override;

  // Custom meshes of segments, by the segment's id; the base has none.
  virtual bool GetCustomGeometryCounts(int32_t segID, int32_t& vertexCount, int32_t& indexCount);
  virtual bool GetCustomGeometryData(int32_t segID, int32_t bufferType, void* destination);

 private:
  void RebuildDivisions();
  void FileSegment(const std::shared_ptr<Segment>& segment, int32_t depth);

  std::vector<std::shared_ptr<Segment>> rootSegments_;
  std::vector<DivisionData> divisions_;
  int32_t nextSegmentID_ = 1;
  bool divisionsDirty_ = true;
  uint64_t treeRevision_ = 0;
};

}  // namespace REZEngine
