// One piece of a segmented object (a line, word or letter of a text, a part of a shape): its
// own parameters and its child pieces. The owner lists the pieces by division.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Components/REZEngine/REZEngine/ParameterList.h"

namespace REZEngine {

class SegmentObject;

class Segment {
 public:
  // The same positions in every segment.
  static int32_t indexSegID, indexDivisionIndex, indexIsNull, indexSegmentX, indexSegmentY, indexSegmentWidth,
      indexSegmentHeight, indexMaterialID, indexFillLeft, indexFillBottom, indexFillWidth, indexFillHeight,
      indexShapeLeft, indexShapeBottom, indexShapeWidth, indexShapeHeight, indexPositionX, indexPositionY,
      indexPositionZ, indexRotationX, indexRotationY, indexRotationZ, indexScaleX, indexScaleY, indexScaleZ,
      indexPivotX, indexPivotY, indexPivotZ, indexObjectColorRed, indexObjectColorGreen, indexObjectColorBlue,
      indexObjectColorAlpha, indexUniqueShapeIDUpper, indexUniqueShapeIDLower;

  // A copy of the segments' master list; no parent, owner or children.
  Segment();
  // Its parameters report their changes to it: it is neither copied nor moved.
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;

  void SetSelf(const std::shared_ptr<Segment>& self) { self_ = self; }
  void SetOwner(SegmentObject* owner) { owner_ = owner; }
  SegmentObject* GetOwner() const { return owner_; }
  std::shared_ptr<Segment> GetParent() const { return parent_.lock(); }

  // The child's parent becomes this segment (whose self pointer must be set); the owner's
  // divisions are listed again on the next read.
  bool AddChild(const std::shared_ptr<Segment>& child);
  int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }
  std::shared_ptr<Segment> GetChild(int32_t index) const;
  const std::vector<std::shared_ptr<Segment>>& GetChildren() const { return children_; }

  ParameterList& GetParameterList() { return parameterList_; }
  // The parameters that changed since the last ClearChanged: a bit for each of the first 63, the
  // last bit for all beyond. A parameter whose bit is clear has no changed flag.
  uint64_t GetChanges() const { return changes_; }
  bool HasChanges() const { return changes_ != 0; }
  static uint64_t ChangeBit(int32_t index) { return uint64_t{1} << (index < 0 ? 0 : index > 63 ? 63 : index); }
  // Clears the changed flags of the parameters that changed.
  void ClearChanged();

 private:
  ParameterList parameterList_;
  uint64_t changes_ = ~uint64_t{0};
  std::weak_ptr<Segment> self_;
  std::weak_ptr<Segment> parent_;
  SegmentObject* owner_ = nullptr;
  std::vector<std::shared_ptr<Segment>> children_;
};

}  // namespace REZEngine
