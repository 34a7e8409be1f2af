// Segmented objects: their segment tree, division lists and the per-frame clearing of changes.
#include "Components/REZEngine/REZEngine/SegmentObject.h"

#include <vector>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Keeps the pieces of a segmented object as a tree and serves them as flat lists, one per
// division. Callers name the divisions, create segments, and hang them under a root segment or
// another segment; each such change to the tree marks the lists stale. The lookups by division
// refile the whole tree on the first read after that and use the lists as they are from then on.
// PostProcess ends a frame by clearing the change marks that the segments and the SegmentsChanged
// parameter have gathered.
int32_t SegmentObject::indexObjectColorRed = -1, SegmentObject::indexObjectColorGreen = -1,
        SegmentObject::indexObjectColorBlue = -1, SegmentObject::indexObjectColorAlpha = -1,
        SegmentObject::indexCustomVertices = -1, SegmentObject::indexCustomVerticesPerSegment = -1,
        SegmentObject::indexIsVectorArt = -1, SegmentObject::indexSegmentsChanged = -1;

namespace {

constexpr int32_t kLogSegments = 45;
// Segment trees come from text layout; deeper trees than this are not filed (a cycle made
// through AddChild would otherwise never end).
constexpr int32_t kMaxSegmentDepth = 64;

// SegmentsChanged starts as true, so a new object counts as changed until its first PostProcess,
// even with no segments.
const std::vector<ParameterType>& SegmentObjectParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"ObjectColorRed", &SegmentObject::indexObjectColorRed, Value(-1.0), "color,usecheck", "Geometry", usageNormal},
      {"ObjectColorGreen", &SegmentObject::indexObjectColorGreen, Value(-1.0), "", "Geometry", usageGrouped},
      {"ObjectColorBlue", &SegmentObject::indexObjectColorBlue, Value(-1.0), "", "Geometry", usageGrouped},
      {"ObjectColorAlpha", &SegmentObject::indexObjectColorAlpha, Value(-1.0), "slider,-1.0,1.0,0.001", "Geometry",
       usageNormal},
      {"CustomVertices", &SegmentObject::indexCustomVertices, Value(false), "", "",
       usageInternal | usageNoStateSerialize},
      {"CustomVerticesPerSegment", &SegmentObject::indexCustomVerticesPerSegment, Value(false), "", "",
       usageInternal | usageNoStateSerialize},
      {"IsVectorArt", &SegmentObject::indexIsVectorArt, Value(false), "", "", usageInternal},
      {"SegmentsChanged", &SegmentObject::indexSegmentsChanged, Value(true), "", "",
       usageInternal | usageNoStateSerialize | usageNoFlags},
  };
  return types;
}

// One list serves all segment objects as the answer for a missing item. It is handed out by
// mutable reference, so anything added to it would show up in every later failed lookup.
ParameterList& EmptyItem() {
  static ParameterList empty;
  return empty;
}

// Roots come in at depth 0 and each level adds one, so depths 0 to 64 are cleared and anything
// deeper keeps its marks. FileSegment uses the same limit, so the two cover the same part of the
// tree.
void ClearChangedTree(const std::shared_ptr<Segment>& segment, int32_t depth) {
  if (!segment || depth > kMaxSegmentDepth) return;
  segment->ClearChanged();
  const std::vector<std::shared_ptr<Segment>>& children = segment->GetChildren();
  // The children lie apart in memory: they are fetched together, not one after another.
  for (const std::shared_ptr<Segment>& child : children) __builtin_prefetch(child.get());
  for (const std::shared_ptr<Segment>& child : children) ClearChangedTree(child, depth + 1);
}

}  // namespace

SegmentObject::MyType::MyType(const std::string& className, int32_t attributes)
    : Transform::MyType(className, attributes) {
  AddClassName("SegmentObject");
  // The qualified name registers just this class's parameters. A derived type registers its own in
  // its constructor, which runs after this one.
  MyType::RegisterParameters();
}

void SegmentObject::MyType::RegisterParameters() {
  for (const ParameterType& definition : SegmentObjectParameterTypes()) AddParameterType(definition);
}

std::shared_ptr<Object> SegmentObject::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<SegmentObject>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> SegmentObject::MyType::Create() {
  return ObjectType::Finish(std::make_shared<MyType>("SegmentObject", DoNotShowType | BaseClass));
}

SegmentObject::SegmentObject(int32_t objectID, const std::shared_ptr<ObjectType>& type) : Transform(objectID, type) {
  GetParameterList().GetParameter(Transform::indexLocalDepth).SetCalcValue(Value(true));
}

SegmentObject::~SegmentObject() {
  divisions_.clear();
  rootSegments_.clear();
}

// Divisions are numbered from 0 in the order they are added, and that number is what a segment's
// DivisionIndex refers to. Adding one does not mark the lists stale, so divisions belong before
// the first read of the segments.
void SegmentObject::AddDivision(const std::string& name) { divisions_.push_back({name, {}}); }

// Builds a segment that belongs to this object but hangs nowhere yet: AddRootSegment or AddChild
// must place it before the lists can show it. Parameters not passed in, such as position, scale
// and colour, keep the defaults of the master list.
std::shared_ptr<Segment> SegmentObject::CreateSegment(int32_t divisionIndex, bool isNull, double segmentX,
                                                      double segmentY, double segmentWidth, double segmentHeight,
                                                      int32_t materialID, double fillLeft, double fillBottom,
                                                      double fillWidth, double fillHeight, double shapeLeft,
                                                      double shapeBottom, double shapeWidth, double shapeHeight) {
  Log(kLogSegments, "SegmentObject::CreateSegment\n");
  auto segment = std::make_shared<Segment>();
  // The self pointer and owner are set before the segment is handed out, because AddChild copies
  // the first into its children and reports tree changes to the second.
  segment->SetSelf(segment);
  segment->SetOwner(this);
  ParameterList& p = segment->GetParameterList();
  // The index slots are valid here because constructing the segment above has filled them. The
  // counter is raised after its value is taken, so the first segment gets 1, and 0 remains the
  // mark of a segment built without this method.
  p.GetParameter(Segment::indexSegID).SetValue(Value(nextSegmentID_++));
  p.GetParameter(Segment::indexDivisionIndex).SetValue(Value(divisionIndex));
  p.GetParameter(Segment::indexIsNull).SetValue(Value(isNull));
  p.GetParameter(Segment::indexSegmentX).SetValue(Value(segmentX));
  p.GetParameter(Segment::indexSegmentY).SetValue(Value(segmentY));
  p.GetParameter(Segment::indexSegmentWidth).SetValue(Value(segmentWidth));
  p.GetParameter(Segment::indexSegmentHeight).SetValue(Value(segmentHeight));
  p.GetParameter(Segment::indexMaterialID).SetValue(Value(materialID));
  p.GetParameter(Segment::indexFillLeft).SetValue(Value(fillLeft));
  p.GetParameter(Segment::indexFillBottom).SetValue(Value(fillBottom));
  p.GetParameter(Segment::indexFillWidth).SetValue(Value(fillWidth));
  p.GetParameter(Segment::indexFillHeight).SetValue(Value(fillHeight));
  p.GetParameter(Segment::indexShapeLeft).SetValue(Value(shapeLeft));
  p.GetParameter(Segment::indexShapeBottom).SetValue(Value(shapeBottom));
  p.GetParameter(Segment::indexShapeWidth).SetValue(Value(shapeWidth));
  p.GetParameter(Segment::indexShapeHeight).SetValue(Value(shapeHeight));
  // Raised on creation, before the segment is in the tree, and kept until PostProcess lowers it.
  GetParameterList().GetParameter(indexSegmentsChanged).SetValue(Value(true));
  Log(kLogSegments, "SegmentObject::CreateSegment - finished\n");
  return segment;
}

bool SegmentObject::AddRootSegment(const std::shared_ptr<Segment>& segment) {
  rootSegments_.push_back(segment);
  SetDivisionsDirty();
  return true;
}

std::shared_ptr<Segment> SegmentObject::GetRootSegment(int32_t index) const {
  if (index < 0 || index >= GetRootSegmentCount()) return nullptr;
  return rootSegments_[static_cast<size_t>(index)];
}

// Empties the tree but keeps the divisions and their names, so new segments can be filed under the
// same numbers. The lists are emptied at once, since they hold strong references that would
// otherwise keep the old segments alive until the next read.
bool SegmentObject::ClearAllSegments() {
  GetParameterList().GetParameter(indexSegmentsChanged).SetValue(Value(true));
  Log(kLogSegments, "SegmentObject::ClearAllSegments - start\n");
  for (DivisionData& division : divisions_) division.segments.clear();
  rootSegments_.clear();
  // Numbers start over, so an id remembered from before can now name a different segment; the tree
  // revision, raised just below, tells holders of such ids to look again.
  nextSegmentID_ = 1;
  SetDivisionsDirty();
  Log(kLogSegments, "SegmentObject::ClearAllSegments - end\n");
  return true;
}

bool SegmentObject::ClearUnusedSegments() {
  Log(kLogSegments, "SegmentObject::ClearUnusedSegments - start\n");
  Log(kLogSegments, "SegmentObject::ClearUnusedSegments - end\n");
  return true;
}

// Files a segment before its children, which gives the lists their reading order. With divisions
// "Lines" (0) and "Words" (1), a line holding two words puts the line in list 0 and the words in
// list 1, so GetSegment(1, 1) is the second word.
void SegmentObject::FileSegment(const std::shared_ptr<Segment>& segment, int32_t depth) {
  if (!segment || depth > kMaxSegmentDepth) return;
  int32_t division = segment->GetParameterList().GetParameter(Segment::indexDivisionIndex).GetValue().AsLong();
  // A piece naming no division is left out of the lists, its children are still filed.
  if (division >= 0 && division < GetDivisionCount()) divisions_[static_cast<size_t>(division)].segments.push_back(segment);
  for (const std::shared_ptr<Segment>& child : segment->GetChildren()) FileSegment(child, depth + 1);
}

// The division of a segment is read here and not watched afterwards: a DivisionIndex changed later
// takes effect at the next rebuild, which needs SetDivisionsDirty. The old lists are emptied
// first, or each segment would be listed twice.
void SegmentObject::RebuildDivisions() {
  if (!divisionsDirty_) return;
  for (DivisionData& division : divisions_) division.segments.clear();
  for (const auto& root : rootSegments_) FileSegment(root, 0);
  divisionsDirty_ = false;
}

std::shared_ptr<Segment> SegmentObject::GetSegment(int32_t divisionIndex, int32_t index) {
  RebuildDivisions();
  if (divisionIndex < 0 || divisionIndex >= GetDivisionCount()) return nullptr;
  const auto& segments = divisions_[static_cast<size_t>(divisionIndex)].segments;
  if (index < 0 || index >= static_cast<int32_t>(segments.size())) return nullptr;
  return segments[static_cast<size_t>(index)];
}

// Searches the division lists, not the tree, so a segment whose DivisionIndex matches no division
// is not found even though it hangs in the tree. Gives null when no listed segment has the id.
std::shared_ptr<Segment> SegmentObject::FindSegmentByID(int32_t segID) {
  RebuildDivisions();
  for (const DivisionData& division : divisions_) {
    for (const auto& segment : division.segments) {
      if (segment->GetParameterList().GetParameter(Segment::indexSegID).GetValue().AsLong() == segID) return segment;
    }
  }
  return nullptr;
}

int32_t SegmentObject::GetDivisionCount() { return static_cast<int32_t>(divisions_.size()); }

std::string SegmentObject::GetDivisionName(int32_t division) {
  if (division < 0 || division >= GetDivisionCount()) return std::string();
  return divisions_[static_cast<size_t>(division)].name;
}

int32_t SegmentObject::GetItemCount(int32_t division) {
  RebuildDivisions();
  if (division < 0 || division >= GetDivisionCount()) return 0;
  return static_cast<int32_t>(divisions_[static_cast<size_t>(division)].segments.size());
}

// The first division with that name counts; an unknown name gives 0, the same as an empty
// division.
int32_t SegmentObject::GetItemCount(const std::string& division) {
  RebuildDivisions();
  for (const DivisionData& data : divisions_) {
    if (data.name == division) return static_cast<int32_t>(data.segments.size());
  }
  return 0;
}

// The reference points into the segment, and the local pointer is gone on return. It stays good
// only while the tree or something else holds the segment, so it must not be kept across
// ClearAllSegments.
ParameterList& SegmentObject::GetItem(int32_t division, int32_t item) {
  std::shared_ptr<Segment> segment = GetSegment(division, item);
  return segment ? segment->GetParameterList() : EmptyItem();
}

ParameterList& SegmentObject::GetItem(const std::string& division, int32_t item) {
  RebuildDivisions();
  for (size_t i = 0; i < divisions_.size(); ++i) {
    if (divisions_[i].name == division) return GetItem(static_cast<int32_t>(i), item);
  }
  return EmptyItem();
}

// The question whether values changed is asked before the base step, which may reset the answer.
// If nothing changed, the walk over the segments is skipped and their marks stay until a later
// frame that reports a change.
bool SegmentObject::PostProcess() {
  bool changed = GetHaveCalcValuesChanged();
  Object::PostProcess();
  if (changed) {
    for (const auto& root : rootSegments_) ClearChangedTree(root, 0);
  }
  // Lowered on each pass, whether or not the tree was walked, so true means that segments were
  // created or cleared since the last PostProcess.
  GetParameterList().GetParameter(indexSegmentsChanged).SetValue(Value(false));
  return true;
}

// Neither method writes to its output arguments, so a caller must check for false before using the
// counts or the buffer.
bool SegmentObject::GetCustomGeometryCounts(int32_t, int32_t&, int32_t&) { return false; }
bool SegmentObject::GetCustomGeometryData(int32_t, int32_t, void*) { return false; }

}  // namespace REZEngine
