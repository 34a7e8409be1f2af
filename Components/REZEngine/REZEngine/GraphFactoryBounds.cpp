// The graph factory's bounds pass: screen outlines of placed objects and of text letters with
// the renderer's camera, group extents, hit tests, and object transforms as matrices.
#include <cmath>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Components/REZEngine/REZEngine/Transform.h"

namespace REZEngine {
namespace {

constexpr double kPi = 3.14159265358979;
// Outward margin for object outlines, in projected frame units where the frame runs from 0 to 1.
// Letter outlines get none.
constexpr float kMargin = 0.0075f;
// Documents cannot nest objects or segments deeper than this into the pass.
constexpr int32_t kMaxBoundsDepth = 256;

const void* Address(const GraphFactory* factory) { return factory; }

// Reads the calculated value, so the bounds follow the parameter as evaluated rather than as set.
double Calc(const Object& object, int32_t index) {
  return object.GetParameterList().GetParameter(index).GetCalcValue().AsDouble();
}

// Looks a parameter up by name for classes that may not have it. An empty name on the parameter
// found is the sign of a miss and selects the fallback.
double CalcNamed(const Object& object, const char* name, double fallback) {
  const Parameter& parameter = object.GetParameterList().FindParameter(name);
  return parameter.GetName().empty() ? fallback : parameter.GetCalcValue().AsDouble();
}

double SegmentValue(ParameterList& list, int32_t index) { return list.GetParameter(index).GetCalcValue().AsDouble(); }

BoundsPoint Midpoint(const BoundsPoint& a, const BoundsPoint& b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

// The coordinates are taken by value because ProjectVertex overwrites them with the projected
// position.
BoundsPoint Project(const Matrix& p, float x, float y, float z) {
  p.ProjectVertex(x, y, z);
  return {x, y};
}

// Derives whole degrees from the direction of the left edge, with y growing downwards. An upright
// outline has its left edge pointing straight down, which is 90, so the result is 0; a left edge
// pointing right gives 90 and one pointing left gives -90. A non-finite angle must return before
// the cast, since converting it to an integer is undefined.
int32_t Orientation(const Bounds& b) {
  double angle = std::atan2(static_cast<float>(b.leftBottom.y - b.leftTop.y), static_cast<float>(b.leftBottom.x - b.leftTop.x));
  double degrees = std::trunc(static_cast<float>(angle) * 180 / kPi);
  if (!std::isfinite(degrees)) return 0;
  return static_cast<int32_t>(90 - degrees);
}

// Depends on the four corners, so it has to run again whenever they are moved.
void FillMidpoints(Bounds& b) {
  b.midTop = Midpoint(b.leftTop, b.rightTop);
  b.leftMiddle = Midpoint(b.leftTop, b.leftBottom);
  b.rightMiddle = Midpoint(b.rightTop, b.rightBottom);
  b.midBottom = Midpoint(b.leftBottom, b.rightBottom);
}

// A layer's content outline as a fraction of its own quad. The defaults describe the full quad
// from -0.5 to 0.5; jx and jy are halved where they are applied.
struct Box {
  double w = 1, h = 1, jx = 0, jy = 0;
};

}  // namespace

// Rebuilds the whole bounds table from the scene's root connections. True means the table may be
// queried, even when this call did no work; false means there is no scene, and the flags then stay
// set so that a later call tries again.
bool GraphFactory::CalculateBounds() {
  if (!boundsNeedRecalculation_) return true;
  // Unless the pass is forced, a graph with a render engine keeps the entries it has. The stale
  // flag stays set in that case.
  if (!boundsRecalculationForced_ && GetRenderEngine()) return true;
  std::shared_ptr<Object> scene = GetScene();
  if (!scene) return false;
  Log(kLogBounds, "GraphFactory(%X)::CalculateBounds() - start\n", Address(this));
  // A scene of 1920 by 1080 with pixel aspect 1 gives a display aspect of 1.778. A missing size
  // reads as 0 and leads to the square fallback.
  double width = CalcNamed(*scene, "SceneWidth", 0), height = CalcNamed(*scene, "SceneHeight", 0);
  double aspect = CalcNamed(*scene, "ScenePixelAspect", 1);
  // A scene without a known size is measured square rather than with an endless aspect.
  displayAspect_ = width > 0 && height > 0 && aspect > 0 && std::isfinite(width * aspect / height)
                       ? width * aspect / height
                       : 1.0;
  Matrix projection;
  // Uses the same field of view and aspect as the visible sizes computed per object. If the two
  // differed, a full-size object would no longer fill the frame.
  projection.SetProjection(fieldOfView_, displayAspect_, 1, 200, 0, 0);
  // The index maps object ids to positions in the table, so both are emptied together.
  objectBounds_.clear();
  boundsIndex_.clear();
  groupPass_ = false;
  // The roots are gathered as owning pointers first and then walked from last to first, which
  // fixes the order of the entries that GetGeometryObjectID counts through.
  std::vector<std::shared_ptr<Object>> roots;
  const ConnectionList& children = scene->GetChildConnections();
  for (int32_t i = 0; i < children.GetCount(ctSceneToRoot); ++i) roots.push_back(children.Get(ctSceneToRoot, i)->GetChild());
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (*it) CalculateObjectBounds(*it, projection, Matrix(), 0);
  }
  // Cleared after the walk, so a request raised while it runs, when group sizes are written, is
  // dropped as well.
  boundsNeedRecalculation_ = false;
  boundsRecalculationForced_ = false;
  Log(kLogBounds, "GraphFactory(%X)::CalculateBounds() - end\n", Address(this));
  return true;
}

// Builds two matrices for the object: m includes its size and projects its outline, while g leaves
// the size out and is handed to children and letters. An object that is not a Transform ends the
// walk, so nothing below it is measured. During a group pass nothing is stored and outlines just
// widen the group extent.
bool GraphFactory::CalculateObjectBounds(const std::shared_ptr<Object>& object, const Matrix& projection,
                                         const Matrix& parent, double parentDistance) {
  // The counter is shared by all nested calls on the thread, including those of a group pass. The
  // guard is created after the early return and lowers the counter on every later exit.
  static thread_local int32_t depth = 0;
  if (depth > kMaxBoundsDepth || !object->GetType()->IsKindOf("Transform")) return true;
  struct Guard {
    Guard() { ++depth; }
    ~Guard() { --depth; }
  } guard;

  const Object& o = *object;
  const ObjectType& type = *o.GetType();
  ObjectBounds entry;
  entry.objectID = o.GetObjectID();
  double distance = Calc(o, Transform::indexDistance);
  // Height of the view at this distance: half the field of view in radians, through the tangent,
  // doubled. With 40 degrees and distance 10 it is 2 * 10 * tan(20 degrees) = 7.28.
  double visibleHeight = 2 * distance * std::tan(fieldOfView_ / 360 * kPi);
  double visibleWidth = displayAspect_ * visibleHeight;
  double width = visibleWidth, height = visibleHeight;
  if (type.IsKindOf("Geometry")) {
    width = visibleWidth * CalcNamed(o, "Width", 1);
    height = visibleHeight * CalcNamed(o, "Height", 1);
  }
  Box box;
  bool isText = type.IsKindOf("TextLayer");
  if (isText) {
    box.w = CalcNamed(o, "TextWidth", 1);
    // A text of zero width keeps a thin outline instead of collapsing to a line. SizesOf makes the
    // same substitution, so the two must change together.
    if (box.w == 0) box.w = 0.025;
    box.h = CalcNamed(o, "TextHeight", 1);
    box.jx = CalcNamed(o, "JustifyOffsetX", 0);
    box.jy = CalcNamed(o, "JustifyOffsetY", 0);
  } else if (type.IsKindOf("ShapeLayer")) {
    box.w = CalcNamed(o, "ShapeWidth", 1);
    box.h = CalcNamed(o, "ShapeHeight", 1);
  }
  // Places the object at its own distance from the camera whatever its parent's is. A root at
  // distance 10 moves by 0 - 10 = -10; its child at distance 8 moves by 10 - 8 = 2 and ends at -8.
  Matrix m = Matrix::Translation(0, 0, parentDistance - distance).Multiply(parent);

  bool isGroup = type.IsKindOf("GroupLayer");
  double left = 0, right = 0, top = 0, bottom = 0;
  // The members are measured before the group's own position, rotation and scale enter m. The flag
  // stops nested groups from starting a measurement of their own, which would reset the extent
  // being collected. The ordinary child walk below visits the members again to store their
  // entries, so an object two groups deep is measured twice and then stored.
  if (isGroup && !groupPass_) {
    groupPass_ = true;
    // Inverted limits, so the first finite point replaces them all. If minimum still exceeds
    // maximum afterwards, no member contributed.
    groupMinX_ = groupMinY_ = 9999;
    groupMaxX_ = groupMaxY_ = -9999;
    const ConnectionList& members = o.GetChildConnections();
    for (int32_t i = 0; i < members.GetCount(ctParentToChild); ++i) {
      if (auto member = members.Get(ctParentToChild, i)->GetChild()) CalculateObjectBounds(member, projection, m, distance);
    }
    groupPass_ = false;
    if (groupMinX_ > groupMaxX_) {  // no visible member: an empty extent at the centre
      groupMinX_ = groupMaxX_ = groupMinY_ = groupMaxY_ = 0.5f;
    }
    // Converts from frame coordinates, 0 to 1 with y down, to centred ones with y up. An extent of
    // x 0.2 to 0.6 and y 0.1 to 0.4 becomes left -0.3, right 0.1, top 0.4, bottom 0.1, hence width
    // 0.4, height 0.3 and centre (-0.1, 0.25).
    left = groupMinX_ - 0.5;
    right = groupMaxX_ - 0.5;
    top = 0.5 - groupMinY_;
    bottom = 0.5 - groupMaxY_;
    ParameterList& parameters = object->GetParameterList();
    // Writes the set value, not the calculated one, and skips names the class does not have.
    auto set = [&](const char* name, double value) {
      Parameter& parameter = parameters.FindParameter(name);
      if (!parameter.GetName().empty()) parameter.SetValue(Value(value));
    };
    set("GroupWidth", std::fabs(left - right));
    set("GroupHeight", std::fabs(top - bottom));
    set("GroupCenterX", right + (left - right) * 0.5);
    set("GroupCenterY", bottom + (top - bottom) * 0.5);
  }

  double rx = Calc(o, Transform::indexRotationX), ry = Calc(o, Transform::indexRotationY);
  double rz = Calc(o, Transform::indexRotationZ);
  double sx = Calc(o, Transform::indexScaleX), sy = Calc(o, Transform::indexScaleY);
  double sz = Calc(o, Transform::indexScaleZ);
  double px = Calc(o, Transform::indexPivotX), py = Calc(o, Transform::indexPivotY);
  double pz = Calc(o, Transform::indexPivotZ);
  // A matrix multiplied in later acts earlier on a vertex. The size therefore applies first and
  // the parent's placement last, and reordering these steps changes the result.
  m = Matrix::Translation(width * Calc(o, Transform::indexPositionX), height * Calc(o, Transform::indexPositionY),
                          -Calc(o, Transform::indexPositionZ))
          .Multiply(m);
  m.RotateX(-rx);
  m.RotateY(-ry);
  m.RotateZ(rz);
  // Holds this object's rotation alone, for the facing test near the end; m already contains the
  // parent's placement and cannot serve for that.
  Matrix rotation;
  rotation.RotateX(-rx);
  rotation.RotateY(-ry);
  rotation.RotateZ(rz);
  Matrix g = m;
  m = Matrix::Scale(sx, sy, sz).Multiply(m);
  g = Matrix::Scale(sx, sy, sz).Multiply(g);
  // Brings the pivot to the origin so that scale and rotation act around it. With width 4 and
  // pivot X 1 the shift is -2, which moves the right edge, at 0.5 * 4 = 2, to 0.
  Matrix pivotShift = Matrix::Translation(width * px * -0.5, height * py * -0.5, pz);
  m = pivotShift.Multiply(m);
  g = pivotShift.Multiply(g);
  // Kept out of g because children derive their size from the view at their own distance; with it
  // they would be scaled by the parent's size too.
  m = Matrix::Scale(width, height, visibleHeight).Multiply(m);

  // Skipped in a group pass, where the entry is thrown away. Segments whose division index is 3
  // receive an outline.
  if (isText && !groupPass_) {
    if (auto* segmented = dynamic_cast<SegmentObject*>(object.get())) {
      for (int32_t i = 0; i < segmented->GetRootSegmentCount(); ++i) {
        if (auto root = segmented->GetRootSegment(i)) CalculateSegmentBounds(entry, root, 3, projection, g, distance);
      }
    }
  }
  {
    // Children run before the visibility test below, so a hidden or dead parent does not keep them
    // from getting entries. They also come before the parent in the table.
    std::vector<std::shared_ptr<Object>> children;
    const ConnectionList& list = o.GetChildConnections();
    for (int32_t i = 0; i < list.GetCount(ctParentToChild); ++i) children.push_back(list.Get(ctParentToChild, i)->GetChild());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (*it) CalculateObjectBounds(*it, projection, g, distance);
    }
  }

  const ParameterList& parameters = o.GetParameterList();
  if (!parameters.GetParameter(Object::indexVisible).GetCalcValue().AsBool() ||
      !parameters.GetParameter(Object::indexAlive).GetCalcValue().AsBool()) {
    return true;
  }
  Matrix p = m.Multiply(projection);
  struct Point3 {
    double x, y;
  };
  Point3 lt{-0.5, 0.5}, rt{0.5, 0.5}, c{0, 0}, lb{-0.5, -0.5}, rb{0.5, -0.5};
  double k = 0.5;
  // k is the distance from the centre to the top edge, which the rotate handle needs. Since m
  // already holds the group's own transform, the measured extent is used here as local
  // coordinates.
  if (isGroup && !groupPass_) {
    lt = {left, top};
    rt = {right, top};
    c = {left + (right - left) * 0.5, bottom + (top - bottom) * 0.5};
    lb = {left, bottom};
    rb = {right, bottom};
    k = top - c.y;
  } else if (box.w != 1 || box.h != 1 || box.jx != 0 || box.jy != 0) {
    // A width of 0.4 with an offset of 0.2 gives a left edge of 0.1 - 0.2 = -0.1 and a right edge
    // of 0.1 + 0.2 = 0.3.
    lt = {box.jx / 2 - box.w / 2, box.jy / 2 + box.h / 2};
    rt = {box.jx / 2 + box.w / 2, box.jy / 2 + box.h / 2};
    c = {box.jx / 2, box.jy / 2};
    lb = {box.jx / 2 - box.w / 2, box.jy / 2 - box.h / 2};
    rb = {box.jx / 2 + box.w / 2, box.jy / 2 - box.h / 2};
  }
  Bounds& b = entry.bounds;
  auto f = [](double v) { return static_cast<float>(v); };
  b.leftTop = Project(p, f(lt.x), f(lt.y), 0);
  b.rightTop = Project(p, f(rt.x), f(rt.y), 0);
  b.center = Project(p, f(c.x), f(c.y), 0);
  b.leftBottom = Project(p, f(lb.x), f(lb.y), 0);
  b.rightBottom = Project(p, f(rb.x), f(rb.y), 0);
  b.pivot = Project(p, f(px * 0.5), f(py * 0.5), f(pz));
  // A zero ScaleY puts the handle at the pivot's height instead of at infinity.
  double handleLift = sy != 0 ? 0.065 / sy : 0;
  // The lift was divided by ScaleY because the matrix multiplies it back, which keeps the handle
  // equally far above the outline at any scale. With ScaleY 2 it is 0.0325 here and 0.065 once
  // scaled.
  b.rotateHandle = Project(p, f(px * 0.5), f(py * 0.5 + box.h * k + handleLift), f(pz));

  // Turns the margin with the object's Z rotation so that corners move out along its own
  // diagonals. Without rotation every corner moves 0.0075 vertically and 0.0075 divided by the
  // aspect horizontally, about 0.0042 at 1.778, which looks equal on screen. A negative scale
  // flips the sign, since mirrored corners lie on the opposite side.
  float theta = static_cast<float>(rz) * 3.14159f / 180;
  float cm = kMargin * std::cos(theta), sm = kMargin * std::sin(theta);
  float kx = (sx < 0 ? -1.0f : 1.0f) / static_cast<float>(displayAspect_), ky = sy < 0 ? -1.0f : 1.0f;
  b.leftTop.x -= (cm + sm) * kx;
  b.leftTop.y -= (cm - sm) * ky;
  b.rightTop.x += (cm - sm) * kx;
  b.rightTop.y -= (cm + sm) * ky;
  b.leftBottom.x -= (cm - sm) * kx;
  b.leftBottom.y += (cm + sm) * ky;
  b.rightBottom.x += (cm + sm) * kx;
  b.rightBottom.y += (cm - sm) * ky;
  // Runs after the margin so that the edge midpoints lie on the widened outline.
  FillMidpoints(b);
  b.orientation = Orientation(b);

  // Negative when the object's own rotation turns its face away, as a half turn about Y does.
  // Corners are then swapped until left and top are so on screen again, because IsPointInBounds
  // relies on their clockwise order.
  if (rotation.At(2, 2) + rotation.At(3, 2) < 0) {
    if (b.leftTop.x > b.rightTop.x) {
      std::swap(b.leftTop, b.rightTop);
      std::swap(b.leftBottom, b.rightBottom);
      std::swap(b.leftMiddle, b.rightMiddle);
    }
    if (b.leftTop.y > b.leftBottom.y) {
      std::swap(b.leftTop, b.leftBottom);
      std::swap(b.rightTop, b.rightBottom);
      std::swap(b.midTop, b.midBottom);
    }
  }
  if (!groupPass_) {
    // Recorded before the push, while the table size still equals the position the entry is about
    // to take. The log also has to read the entry before it is moved away.
    boundsIndex_[entry.objectID] = objectBounds_.size();
    Log(kLogBounds, " - bounds for %d (index=%d) ltrb=(%g, %g, %g, %g)\n", entry.objectID,
        static_cast<int32_t>(objectBounds_.size()), b.leftTop.x, b.leftTop.y, b.rightBottom.x, b.rightBottom.y);
    // A nested group adds nothing itself in a group pass: its own extent was not measured, and its
    // default quad would count as content. Its members widen the extent instead.
    objectBounds_.push_back(std::move(entry));
  } else if (!isGroup) {
    ExtendGroupExtent(b);
  }
  return true;
}

// Places one segment under its parent's matrix, recurses, and appends an outline if the segment
// belongs to the requested division. Segments of other divisions still pass their placement on to
// their children.
bool GraphFactory::CalculateSegmentBounds(ObjectBounds& entry, const std::shared_ptr<Segment>& segment,
                                          int32_t division, const Matrix& projection, const Matrix& parent,
                                          double distance) {
  static thread_local int32_t depth = 0;
  if (!segment || depth > kMaxBoundsDepth) return true;
  struct Guard {
    Guard() { ++depth; }
    ~Guard() { --depth; }
  } guard;
  ParameterList& s = segment->GetParameterList();
  double visibleHeight = 2 * distance * std::tan(fieldOfView_ / 360 * kPi);
  double visibleWidth = displayAspect_ * visibleHeight;
  Matrix m = Matrix::Translation(visibleWidth * SegmentValue(s, Segment::indexPositionX),
                                 visibleHeight * SegmentValue(s, Segment::indexPositionY),
                                 -SegmentValue(s, Segment::indexPositionZ))
                 .Multiply(parent);
  // The scale is multiplied in before the rotations here, whereas the object pass does it after
  // them, so the two sequences cannot be swapped or shared.
  m = Matrix::Scale(SegmentValue(s, Segment::indexScaleX), SegmentValue(s, Segment::indexScaleY),
                    SegmentValue(s, Segment::indexScaleZ))
          .Multiply(m);
  m.RotateX(-SegmentValue(s, Segment::indexRotationX));
  m.RotateY(-SegmentValue(s, Segment::indexRotationY));
  m.RotateZ(SegmentValue(s, Segment::indexRotationZ));
  double px = SegmentValue(s, Segment::indexPivotX), py = SegmentValue(s, Segment::indexPivotY);
  m = Matrix::Translation(visibleWidth * px * -0.5, visibleHeight * py * -0.5, SegmentValue(s, Segment::indexPivotZ))
          .Multiply(m);
  // Children get the matrix without this segment's width and height. Their outlines are appended
  // first, and that order is the item index GetGeometryItemBounds takes.
  for (int32_t i = 0; i < segment->GetChildCount(); ++i) {
    CalculateSegmentBounds(entry, segment->GetChild(i), division, projection, m, distance);
  }
  if (s.GetParameter(Segment::indexDivisionIndex).GetCalcValue().AsLong() != division) return true;
  double sw = SegmentValue(s, Segment::indexSegmentWidth), sh = SegmentValue(s, Segment::indexSegmentHeight);
  // Read from left to right as a vertex meets it: size, then the offset within the segment, then
  // placement. SegmentY counts downwards, hence the minus sign.
  Matrix m2 = Matrix::Scale(visibleWidth * sw, visibleHeight * sh, visibleHeight * sw)
                  .Multiply(Matrix::Translation(visibleWidth * SegmentValue(s, Segment::indexSegmentX),
                                                -(visibleHeight * SegmentValue(s, Segment::indexSegmentY)), 0))
                  .Multiply(m);
  Matrix p = m2.Multiply(projection);
  Bounds b;
  b.leftTop = Project(p, -0.5f, 0.5f, 0);
  b.rightTop = Project(p, 0.5f, 0.5f, 0);
  b.center = Project(p, 0, 0, 0);
  b.leftBottom = Project(p, -0.5f, -0.5f, 0);
  b.rightBottom = Project(p, 0.5f, -0.5f, 0);
  b.pivot = Project(p, static_cast<float>(px * 0.5), static_cast<float>(py * 0.5), 0);
  b.rotateHandle = Project(p, static_cast<float>(px * 0.5), static_cast<float>(py * 0.5 + 0.85), 0);
  FillMidpoints(b);
  b.orientation = Orientation(b);
  Log(kLogBounds, " - segment bounds for %d (segment=%d) ltrb=(%g, %g, %g, %g)\n", entry.objectID,
      s.GetParameter(Segment::indexSegID).GetValue().AsLong(), b.leftTop.x, b.leftTop.y, b.rightBottom.x,
      b.rightBottom.y);
  entry.segmentBounds.push_back(b);
  return true;
}

// Widens the extent by the corners, midpoints and centre; the pivot and rotate handle do not count
// as content. One infinite coordinate would spoil the extent for the rest of the pass, so such
// points are skipped.
void GraphFactory::ExtendGroupExtent(const Bounds& b) {
  for (const BoundsPoint* point : {&b.leftTop, &b.midTop, &b.rightTop, &b.leftMiddle, &b.center, &b.rightMiddle,
                                   &b.leftBottom, &b.midBottom, &b.rightBottom}) {
    if (!std::isfinite(point->x) || !std::isfinite(point->y)) continue;
    groupMinX_ = std::min(groupMinX_, point->x);
    groupMinY_ = std::min(groupMinY_, point->y);
    groupMaxX_ = std::max(groupMaxX_, point->x);
    groupMaxY_ = std::max(groupMaxY_, point->y);
  }
}

// Returns -1 for a position outside the table.
int32_t GraphFactory::GetGeometryObjectID(int32_t index) const {
  if (index < 0 || index >= GetGeometryCount()) return -1;
  return objectBounds_[static_cast<size_t>(index)].objectID;
}

Bounds GraphFactory::GetBounds(int32_t objectID) const {
  auto found = boundsIndex_.find(objectID);
  if (found == boundsIndex_.end()) {
    Log(kLogBounds, "GraphFactory(%X)::GetBounds(objectID=%d) NOT FOUND!\n", Address(this), objectID);
    return Bounds();
  }
  const Bounds& b = objectBounds_[found->second].bounds;
  Log(kLogBounds, "GraphFactory(%X)::GetBounds(objectID=%d) ltrb=(%g, %g, %g, %g)\n", Address(this), objectID,
      b.leftTop.x, b.leftTop.y, b.rightBottom.x, b.rightBottom.y);
  return b;
}

// Gives 0 both for an object without an entry and for one without letters.
int32_t GraphFactory::GetGeometryItemCount(int32_t objectID) const {
  auto found = boundsIndex_.find(objectID);
  return found == boundsIndex_.end() ? 0 : static_cast<int32_t>(objectBounds_[found->second].segmentBounds.size());
}

Bounds GraphFactory::GetGeometryItemBounds(int32_t objectID, int32_t index) const {
  auto found = boundsIndex_.find(objectID);
  if (found == boundsIndex_.end()) return Bounds();
  const auto& items = objectBounds_[found->second].segmentBounds;
  if (index < 0 || index >= static_cast<int32_t>(items.size())) return Bounds();
  return items[static_cast<size_t>(index)];
}

// The point is inside if it lies on the inner side of all four edges, taken clockwise on screen
// with y down. For the square from (0, 0) to (1, 1), the point (0.5, 0.5) gives 0.5 at the top
// edge and (0.5, -0.1) gives -0.1, which ends the test. Points on an edge count as inside, and the
// negated comparison rejects NaN.
bool GraphFactory::IsPointInBounds(const Bounds& b, float x, float y) {
  const BoundsPoint* q[4] = {&b.leftTop, &b.rightTop, &b.rightBottom, &b.leftBottom};
  for (int i = 0; i < 4; ++i) {
    const BoundsPoint& a = *q[i];
    const BoundsPoint& c = *q[(i + 1) % 4];
    float cross = (c.x - a.x) * (y - a.y) - (c.y - a.y) * (x - a.x);
    if (!(cross >= 0)) return false;
  }
  return true;
}

// Separating-axis test for two convex quads: they are apart if their projections onto the normal
// of some edge leave a gap. The normals of both quads must be tried, since one quad's edges alone
// can miss the separation.
bool GraphFactory::DoBoundsIntersect(const Bounds& a, const Bounds& b) {
  const BoundsPoint qa[4] = {a.leftTop, a.rightTop, a.rightBottom, a.leftBottom};
  const BoundsPoint qb[4] = {b.leftTop, b.rightTop, b.rightBottom, b.leftBottom};
  for (int e = 0; e < 8; ++e) {
    const BoundsPoint* q = e < 4 ? qa : qb;
    BoundsPoint from = q[e % 4], to = q[(e + 1) % 4];
    float ex = to.x - from.x, ey = to.y - from.y;
    float length = std::sqrt(ex * ex + ey * ey);
    if (!(length > 0)) continue;  // a degenerate edge separates nothing
    float nx = -ey / length, ny = ex / length;
    auto range = [&](const BoundsPoint* quad, float& lo, float& hi) {
      lo = hi = quad[0].x * nx + quad[0].y * ny;
      for (int i = 1; i < 4; ++i) {
        float d = quad[i].x * nx + quad[i].y * ny;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
    };
    float min1, max1, min2, max2;
    range(qa, min1, max1);
    range(qb, min2, max2);
    // Measures the gap from the end of the range that starts first. Ranges 0 to 0.4 and 0.5 to 0.8
    // leave 0.1, so the quads are apart; touching ranges leave 0 and count as intersecting.
    if (min1 < min2 ? min2 - max1 > 0 : min1 - max2 > 0) return false;
  }
  return true;
}

namespace {

struct Sizes {
  double e = 1, f = 1, sw = 1, sh = 1;
  bool group = false;
};

// Shared by the two matrix functions below so that one divides by the same sizes the other
// multiplied in. The substitute for a zero text width also keeps that divisor from being zero.
Sizes SizesOf(const Object& o) {
  Sizes s;
  const ObjectType& type = *o.GetType();
  if (type.IsKindOf("Geometry")) {
    s.e = CalcNamed(o, "Width", 1);
    s.f = CalcNamed(o, "Height", 1);
  }
  if (type.IsKindOf("TextLayer")) {
    s.sw = CalcNamed(o, "TextWidth", 1);
    if (s.sw == 0) s.sw = 0.025;
    s.sh = CalcNamed(o, "TextHeight", 1);
  } else if (type.IsKindOf("ShapeLayer")) {
    s.sw *= CalcNamed(o, "ShapeWidth", 1);
    s.sh *= CalcNamed(o, "ShapeHeight", 1);
  }
  s.group = type.IsKindOf("GroupLayer");
  return s;
}

}  // namespace

// Composes the placement in the order the bounds pass uses, but without the visible size at the
// object's distance. An unknown id or an object that is not a Transform hands back the parent
// matrix unchanged.
Matrix GraphFactory::GetObjectTransformMatrix(int32_t objectID, const Matrix& parent, double zOffset) {
  std::shared_ptr<Object> object = GetObjectByID(objectID);
  if (!object || !object->GetType()->IsKindOf("Transform")) return parent;
  const Object& o = *object;
  Sizes s = SizesOf(o);
  double kx = s.group ? 1 : s.sw, ky = s.group ? 1 : s.sh;
  Matrix m = Matrix::Translation(0, 0, zOffset).Multiply(parent);
  m = Matrix::Translation(s.e * Calc(o, Transform::indexPositionX), s.f * Calc(o, Transform::indexPositionY),
                          -Calc(o, Transform::indexPositionZ))
          .Multiply(m);
  m.RotateX(-Calc(o, Transform::indexRotationX));
  m.RotateY(-Calc(o, Transform::indexRotationY));
  m.RotateZ(Calc(o, Transform::indexRotationZ));
  m = Matrix::Scale(kx * Calc(o, Transform::indexScaleX), ky * Calc(o, Transform::indexScaleY),
                    Calc(o, Transform::indexScaleZ))
          .Multiply(m);
  m = Matrix::Translation(s.e * Calc(o, Transform::indexPivotX) * -0.5, s.f * Calc(o, Transform::indexPivotY) * -0.5,
                          Calc(o, Transform::indexPivotZ))
          .Multiply(m);
  return Matrix::Scale(s.e, s.f, 1).Multiply(m);
}

// Takes position, scale and Z rotation out of the matrix; rotation about X and Y and the pivot are
// left as they are. A matrix mirrored in X comes back as a half turn with a negative ScaleY, which
// describes the same placement.
void GraphFactory::SetObjectTransformFromMatrix(int32_t objectID, const Matrix& m, double zOffset) {
  std::shared_ptr<Object> object = GetObjectByID(objectID);
  if (!object || !object->GetType()->IsKindOf("Transform")) return;
  Sizes s = SizesOf(*object);
  double kx = s.group ? 1 : s.sw, ky = s.group ? 1 : s.sh;
  // A zero size or scale makes a quotient meaningless: that value is left as it is.
  auto quotient = [](double a, double b, double current) {
    double q = a / b;
    return std::isfinite(q) ? q : current;
  };
  ParameterList& list = object->GetParameterList();
  auto current = [&](int32_t index) { return list.GetParameter(index).GetCalcValue().AsDouble(); };
  double positionX = quotient(m.At(3, 0), s.e, current(Transform::indexPositionX));
  double positionY = quotient(m.At(3, 1), s.f, current(Transform::indexPositionY));
  // Undoes the offset and the sign of the composition: PositionZ 2 with offset -10 is stored as
  // -12, and -(-12 + 10) gives 2 again.
  double positionZ = -(m.At(3, 2) - zOffset);
  float angle = std::atan2(m.At(0, 1), m.At(0, 0));
  double rotationZ = angle * 57.295827908797776;
  double scaleX, scaleY;
  // Near a quarter turn the cosine approaches 0 and the diagonal elements with it, so the scales
  // are taken from the sine elements instead. With size 0.5, scale 2 and 60 degrees, the first
  // element is 0.5 * 2 * 0.5 = 0.5, and 0.5 / (0.5 * 0.5) returns 2.
  if (std::fabs(std::cos(angle)) > 0.001) {
    scaleX = quotient(m.At(0, 0), s.e * kx * std::cos(angle), current(Transform::indexScaleX));
    scaleY = quotient(m.At(1, 1), s.f * ky * std::cos(angle), current(Transform::indexScaleY));
  } else {
    scaleX = quotient(m.At(0, 1), s.e * kx * std::sin(angle), current(Transform::indexScaleX));
    scaleY = quotient(m.At(1, 0), -(s.f * ky * std::sin(angle)), current(Transform::indexScaleY));
  }
  double scaleZ = m.At(2, 2);
  // All results are worked out before the first write, so the fallbacks read the old values. The
  // set values stay untouched.
  list.GetParameter(Transform::indexPositionX).SetCalcValue(Value(positionX));
  list.GetParameter(Transform::indexPositionY).SetCalcValue(Value(positionY));
  list.GetParameter(Transform::indexPositionZ).SetCalcValue(Value(positionZ));
  list.GetParameter(Transform::indexScaleX).SetCalcValue(Value(scaleX));
  list.GetParameter(Transform::indexScaleY).SetCalcValue(Value(scaleY));
  list.GetParameter(Transform::indexScaleZ).SetCalcValue(Value(scaleZ));
  list.GetParameter(Transform::indexRotationZ).SetCalcValue(Value(rotationZ));
}

}  // namespace REZEngine
