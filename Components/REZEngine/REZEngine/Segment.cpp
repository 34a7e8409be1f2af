// Segments: their thirty-four parameters and the tree they form.
#include "Components/REZEngine/REZEngine/Segment.h"

#include <deque>

#include "Components/REZEngine/REZEngine/SegmentObject.h"

namespace REZEngine {

// Gives segments one common set of parameters and links them into a tree. Building the first
// Segment creates the shared definitions and a master list and fills these index slots on the way;
// each segment then starts as a copy of the master. A parameter that changes marks a bit in its
// segment's mask, and ClearChanged uses that mask to reset just the marked ones. Parents hold
// their children strongly while children point back weakly, so the back links keep nothing alive.
int32_t Segment::indexSegID = -1, Segment::indexDivisionIndex = -1, Segment::indexIsNull = -1,
        Segment::indexSegmentX = -1, Segment::indexSegmentY = -1, Segment::indexSegmentWidth = -1,
        Segment::indexSegmentHeight = -1, Segment::indexMaterialID = -1, Segment::indexFillLeft = -1,
        Segment::indexFillBottom = -1, Segment::indexFillWidth = -1, Segment::indexFillHeight = -1,
        Segment::indexShapeLeft = -1, Segment::indexShapeBottom = -1, Segment::indexShapeWidth = -1,
        Segment::indexShapeHeight = -1, Segment::indexPositionX = -1, Segment::indexPositionY = -1,
        Segment::indexPositionZ = -1, Segment::indexRotationX = -1, Segment::indexRotationY = -1,
        Segment::indexRotationZ = -1, Segment::indexScaleX = -1, Segment::indexScaleY = -1,
        Segment::indexScaleZ = -1, Segment::indexPivotX = -1, Segment::indexPivotY = -1, Segment::indexPivotZ = -1,
        Segment::indexObjectColorRed = -1, Segment::indexObjectColorGreen = -1, Segment::indexObjectColorBlue = -1,
        Segment::indexObjectColorAlpha = -1, Segment::indexUniqueShapeIDUpper = -1,
        Segment::indexUniqueShapeIDLower = -1;

namespace {

// Built once; the definitions stay where they are for the parameters that point at them.
const ParameterList& MasterList() {
  // Runs when the first Segment is constructed. Until then the index slots hold -1, so they must
  // not be used to look up a parameter before a segment exists.
  static const std::deque<ParameterType> definitions = [] {
    struct Entry {
      const char* name;
      int32_t* slot;
      Value defaultValue;
    };
    const Entry entries[] = {
        {"SegID", &Segment::indexSegID, Value(int32_t{0})},
        {"DivisionIndex", &Segment::indexDivisionIndex, Value(int32_t{0})},
        {"IsNull", &Segment::indexIsNull, Value(false)},
        {"SegmentX", &Segment::indexSegmentX, Value(0.0)},
        {"SegmentY", &Segment::indexSegmentY, Value(0.0)},
        {"SegmentWidth", &Segment::indexSegmentWidth, Value(1.0)},
        {"SegmentHeight", &Segment::indexSegmentHeight, Value(1.0)},
        {"MaterialID", &Segment::indexMaterialID, Value(int32_t{0})},
        {"FillLeft", &Segment::indexFillLeft, Value(0.0)},
        {"FillBottom", &Segment::indexFillBottom, Value(0.0)},
        {"FillWidth", &Segment::indexFillWidth, Value(1.0)},
        {"FillHeight", &Segment::indexFillHeight, Value(1.0)},
        {"ShapeLeft", &Segment::indexShapeLeft, Value(0.0)},
        {"ShapeBottom", &Segment::indexShapeBottom, Value(0.0)},
        {"ShapeWidth", &Segment::indexShapeWidth, Value(1.0)},
        {"ShapeHeight", &Segment::indexShapeHeight, Value(1.0)},
        {"PositionX", &Segment::indexPositionX, Value(0.0)},
        {"PositionY", &Segment::indexPositionY, Value(0.0)},
        {"PositionZ", &Segment::indexPositionZ, Value(0.0)},
        {"RotationX", &Segment::indexRotationX, Value(0.0)},
        {"RotationY", &Segment::indexRotationY, Value(0.0)},
        {"RotationZ", &Segment::indexRotationZ, Value(0.0)},
        {"ScaleX", &Segment::indexScaleX, Value(1.0)},
        {"ScaleY", &Segment::indexScaleY, Value(1.0)},
        {"ScaleZ", &Segment::indexScaleZ, Value(1.0)},
        {"PivotX", &Segment::indexPivotX, Value(0.0)},
        {"PivotY", &Segment::indexPivotY, Value(0.0)},
        {"PivotZ", &Segment::indexPivotZ, Value(0.0)},
        {"ObjectColorRed", &Segment::indexObjectColorRed, Value(-1.0)},
        {"ObjectColorGreen", &Segment::indexObjectColorGreen, Value(-1.0)},
        {"ObjectColorBlue", &Segment::indexObjectColorBlue, Value(-1.0)},
        {"ObjectColorAlpha", &Segment::indexObjectColorAlpha, Value(-1.0)},
        {"UniqueShapeIDUpper", &Segment::indexUniqueShapeIDUpper, Value(int64_t{0})},
        {"UniqueShapeIDLower", &Segment::indexUniqueShapeIDLower, Value(int64_t{0})},
    };
    std::deque<ParameterType> list;
    // The list's size before an entry is added is that entry's index: SegID gets 0, DivisionIndex
    // 1 and UniqueShapeIDLower, the last, 33. All of them lie below 63, so each parameter has a
    // bit of its own in the change mask.
    for (const Entry& entry : entries) {
      *entry.slot = static_cast<int32_t>(list.size());
      list.emplace_back(entry.name, entry.slot, entry.defaultValue, "", "", usageNormal);
    }
    return list;
  }();
  // Must follow the definitions, which it reads while it is being built.
  static const ParameterList master = [] {
    ParameterList list;
    list.AddFromTypeList(definitions);
    return list;
  }();
  return master;
}

}  // namespace

// Each parameter is given the address of this segment's own mask and its bit number, which is why
// a segment has to stay where it was built. The mask starts with all bits set, so a new segment
// counts as changed throughout until its first ClearChanged.
Segment::Segment() : parameterList_(MasterList()) {
  for (int32_t i = 0; i < parameterList_.GetCount(); ++i) parameterList_.GetParameter(i).SetChangeNote(&changes_, i);
}

// Costs nothing for an unchanged segment and otherwise touches the marked parameters alone: with
// mask 0b110 just DivisionIndex and IsNull are reset. The mask is zeroed last because the loop
// still reads it.
void Segment::ClearChanged() {
  if (changes_ == 0) return;
  const int32_t count = parameterList_.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (changes_ & ChangeBit(i)) parameterList_.GetParameter(i).SetHasChanged(false);
  }
  changes_ = 0;
}

// A null child is refused. The parent link is copied from the self pointer, so without an earlier
// SetSelf the child would report no parent. Only this segment's owner is told of the change; the
// child's own owner pointer is left as it is.
bool Segment::AddChild(const std::shared_ptr<Segment>& child) {
  if (!child) return false;
  child->parent_ = self_;
  children_.push_back(child);
  if (owner_) owner_->SetDivisionsDirty();
  return true;
}

// Gives null for a negative index or one past the last child.
std::shared_ptr<Segment> Segment::GetChild(int32_t index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

}  // namespace REZEngine
