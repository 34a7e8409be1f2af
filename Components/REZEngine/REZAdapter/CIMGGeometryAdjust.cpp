// The title instance's handle drags: the border band moves, the outline handles resize (keeping
// the side or corner opposite the handle in place), the rotate handle turns the objects towards the
// pointer and the pivot handle moves the pivot. A drag ends by cancelling it or completing it,
// optionally as one undo step.
#include <cmath>
#include <initializer_list>
#include <string>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Matrix.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Bounds;
using REZEngine::Log;

namespace {

// Runs a drag as start, any number of do calls, then cancel or complete. Start saves the objects'
// values in geoData_ together with the pointer position; do computes from those saved values, so
// repeated calls do not add up; cancel writes them back. Complete restores first and applies the
// final position once more, which lets a transaction cover the whole drag. The four general
// entries pick the kind by adjustHandle_ and catch exceptions, whereas the methods of each kind
// take the lock but let exceptions through. All kinds share the same fields, so one instance
// carries one drag at a time.
constexpr const char* kWord = "CIMGInstance";
// Bits that combine in adjustAxes_: X and Y together are 3.
constexpr int32_t kAxisX = 1, kAxisY = 2, kAxisZ = 4;
// Degrees to radians as the resize has always turned them (3.14159 / 180).
constexpr double kResizeRadians = 0.017453277777777776;

// Layouts of the values a drag saves at its start; a cancel writes them back in this order.
const std::initializer_list<const char*> kMoveNames = {"PositionX", "PositionY", "PositionZ"};
// DoGeometryResize reads these by index (0 and 1 position, 3 and 4 scale), so a change of order
// here must be made there too.
const std::initializer_list<const char*> kResizeNames = {"PositionX", "PositionY", "PositionZ",
                                                         "ScaleX",    "ScaleY",    "ScaleZ"};
const std::initializer_list<const char*> kRotateNames = {"RotationX", "RotationY", "RotationZ"};
// DoGeometryPivot relies on this order: the position is at 0 to 2 and the pivot at 3 to 5.
const std::initializer_list<const char*> kPivotNames = {"PositionX", "PositionY", "PositionZ",
                                                        "PivotX",    "PivotY",    "PivotZ"};

// Corners: 3 bottom left, 5 bottom right, 7 top right, 9 top left, as GetPointHandle numbers them.
bool IsCorner(int32_t handle) { return handle == 3 || handle == 5 || handle == 7 || handle == 9; }
// Edges: 4 bottom, 6 right, 8 top, 10 left.
bool IsEdge(int32_t handle) { return handle == 4 || handle == 6 || handle == 8 || handle == 10; }

}  // namespace

// ---- Shared by the four kinds ----

void CIMGInstance::StartDrag(int32_t count, const int32_t* ids, int32_t axes, double x, double y,
                             std::initializer_list<const char*> names) {
  // Drops the values of an earlier drag. Null ids or a count of 0 leave the list empty; the drag
  // still starts, but changes no object.
  geoData_.clear();
  for (int32_t i = 0; ids && i < count; ++i) {
    GeoData entry;
    entry.objectID = ids[i];
    for (const char* name : names) entry.values.push_back(GetParmDouble(ids[i], name));
    geoData_.push_back(std::move(entry));
  }
  adjustAxes_ = static_cast<uint8_t>(axes);
  adjustStartX_ = x;
  adjustStartY_ = y;
}

// Leaves geoData_ filled, because completing a drag restores first and then computes from the same
// saved values.
void CIMGInstance::RestoreDrag(std::initializer_list<const char*> names) {
  for (const GeoData& entry : geoData_) {
    size_t index = 0;
    for (const char* name : names) {
      // Walks the names, not the values: a resize entry holds nine values, and the last three are
      // derived sizes and an angle that must not be written back.
      if (index < entry.values.size()) SetParmDouble(entry.objectID, name, entry.values[index]);
      ++index;
    }
  }
}

Bounds CIMGInstance::FirstDragBounds() {
  // The callers have just written parameters, so the outline has to be recalculated before it is
  // read. Only the first object's outline is reported, even when several are dragged.
  CalculateGeometryBounds();
  return geoData_.empty() ? Bounds() : GetGeometryBounds(geoData_.front().objectID);
}

template <class Do>
int32_t CIMGInstance::CompleteDrag(bool doTransaction, Do&& apply) {
  // 0 means that no transaction was closed here, either because none was wanted or because the
  // caller's own is still open.
  if (!doTransaction) {
    apply();
    return 0;
  }
  // Within a transaction the caller opened, the drag joins it: closing it here would split or
  // lose the caller's undo step.
  const bool began = BeginTransaction(false);
  apply();
  return began ? EndTransaction() : 0;
}

// ---- Adjustment entries ----

bool CIMGInstance::StartGeometryAdjustments(int32_t count, const int32_t* ids, int32_t handle, bool keepAspect,
                                            double x, double y) {
  return Guarded(kWord, this, "StartGeometryAdjustments", false, [&] {
    Log(REZEngine::kLogAdapterGeometry,
        "CIMGGeometry(%X)::StartGeometryAdjustments(objectCount=%d, object[0]=%d, handle=%d)\n",
        static_cast<const void*>(this), count, count > 0 && ids ? ids[0] : -1, handle);
    // Stored before the choice below, so a refused handle also replaces the old one and later do,
    // cancel and complete calls are turned down.
    adjustHandle_ = handle;
    // These entries never ask for the Z axis in a move or for X and Y in a rotation; a direct call
    // of the Start method of that kind can.
    if (handle == 1) return StartGeometryMove(count, ids, kAxisX | kAxisY, x, y);
    if (handle == 2) return StartGeometryRotate(count, ids, kAxisZ, x, y);
    if (handle == 12) return StartGeometryPivot(count, ids, kAxisX | kAxisY, x, y);
    // 11 is accepted although GetPointHandle does not return it. Being neither corner nor edge, it
    // resizes without an aspect lock just as 5 does.
    if (handle >= 3 && handle <= 11) return StartGeometryResize(count, ids, handle, kAxisX | kAxisY, keepAspect, x, y);
    return false;
  });
}

bool CIMGInstance::DoGeometryAdjustments(double x, double y) {
  return Guarded(kWord, this, "DoGeometryAdjustments", false, [&] {
    Log(REZEngine::kLogAdapterGeometry, "CIMGGeometry(%X)::DoGeometryAdjustments(x=%g, y=%g) (handle=%d)\n",
        static_cast<const void*>(this), x, y, adjustHandle_);
    // Kept for CompleteGeometryAdjustments, which takes no position of its own and finishes at the
    // last one given here.
    adjustLastX_ = x;
    adjustLastY_ = y;
    if (adjustHandle_ == 1) DoGeometryMove(x, y);
    else if (adjustHandle_ == 2) DoGeometryRotate(x, y);
    else if (adjustHandle_ == 12) DoGeometryPivot(x, y);
    else if (adjustHandle_ >= 3 && adjustHandle_ <= 11) DoGeometryResize(x, y);
    else return false;
    return true;
  });
}

bool CIMGInstance::CancelGeometryAdjustments() {
  return Guarded(kWord, this, "CancelGeometryAdjustments", false, [&] {
    Log(REZEngine::kLogAdapterGeometry, "CIMGGeometry(%X)::CancelGeometryAdjustments()\n",
        static_cast<const void*>(this));
    // Handle and saved values stay in place after the cancel, until the next start replaces them.
    if (adjustHandle_ == 1) CancelGeometryMove();
    else if (adjustHandle_ == 2) CancelGeometryRotate();
    else if (adjustHandle_ == 12) CancelGeometryPivot();
    else if (adjustHandle_ >= 3 && adjustHandle_ <= 11) CancelGeometryResize();
    else return false;
    return true;
  });
}

int32_t CIMGInstance::CompleteGeometryAdjustments(bool doTransaction) {
  return Guarded(kWord, this, "CompleteGeometryAdjustments", 0, [&] {
    Log(REZEngine::kLogAdapterGeometry, "CIMGGeometry(%X)::CompleteGeometryAdjustments(doTransaction=%d)\n",
        static_cast<const void*>(this), doTransaction);
    if (adjustHandle_ == 1) return CompleteGeometryMove(doTransaction, adjustLastX_, adjustLastY_);
    if (adjustHandle_ == 2) return CompleteGeometryRotate(doTransaction, adjustLastX_, adjustLastY_);
    if (adjustHandle_ == 12) return CompleteGeometryPivot(doTransaction, adjustLastX_, adjustLastY_);
    if (adjustHandle_ >= 3 && adjustHandle_ <= 11) {
      return CompleteGeometryResize(doTransaction, adjustLastX_, adjustLastY_);
    }
    return 0;
  });
}

// ---- Move ----

bool CIMGInstance::StartGeometryMove(int32_t count, const int32_t* ids, int32_t axes, double x, double y) {
  APILock lock;
  StartDrag(count, ids, axes, x, y, kMoveNames);
  return true;
}

Bounds CIMGInstance::DoGeometryMove(double x, double y) {
  APILock lock;
  CalculateGeometryBounds();
  for (const GeoData& entry : geoData_) {
    // Guards the indexes below, as geoData_ holds whatever the last start saved.
    if (entry.values.size() < 3) continue;
    // Pointer y grows downwards and PositionY upwards, hence the minus. A drag from (0.4, 0.5) to
    // (0.5, 0.3) adds 0.1 to PositionX and 0.2 to PositionY. Z has no screen direction of its own
    // and follows the vertical movement.
    if (adjustAxes_ & kAxisX) SetParmDouble(entry.objectID, "PositionX", entry.values[0] + (x - adjustStartX_));
    if (adjustAxes_ & kAxisY) SetParmDouble(entry.objectID, "PositionY", entry.values[1] - (y - adjustStartY_));
    if (adjustAxes_ & kAxisZ) SetParmDouble(entry.objectID, "PositionZ", entry.values[2] + (y - adjustStartY_));
  }
  return FirstDragBounds();
}

Bounds CIMGInstance::CancelGeometryMove() {
  APILock lock;
  RestoreDrag(kMoveNames);
  return FirstDragBounds();
}

int32_t CIMGInstance::CompleteGeometryMove(bool doTransaction, double x, double y) {
  APILock lock;
  // Back to the start values first, so that the transaction opens on them and its step spans the
  // whole drag instead of the last pointer movement.
  CancelGeometryMove();
  return CompleteDrag(doTransaction, [&] { DoGeometryMove(x, y); });
}

// ---- Resize ----

bool CIMGInstance::StartGeometryResize(int32_t count, const int32_t* ids, int32_t handle, int32_t axes,
                                       bool keepAspect, double x, double y) {
  // Fills geoData_ itself instead of using StartDrag, because each entry also needs its size,
  // angle and aspect at the start.
  APILock lock;
  const double sceneWidth = GetParmDouble(sceneObjectID_, "SceneWidth");
  const double sceneHeight = GetParmDouble(sceneObjectID_, "SceneHeight");
  const double pixelAspect = GetParmDouble(sceneObjectID_, "ScenePixelAspect");
  // Frame width over height as displayed: 1920 by 1080 with pixel aspect 1 gives about 1.78.
  frameAspect_ = sceneWidth * pixelAspect / sceneHeight;
  // A frame of unknown size is taken as square, so no quotient below runs away.
  if (!std::isfinite(frameAspect_) || frameAspect_ <= 0) frameAspect_ = 1;
  geoData_.clear();
  for (int32_t i = 0; ids && i < count; ++i) {
    const int32_t id = ids[i];
    std::shared_ptr<REZEngine::Object> object = FindObject(id);
    auto isKind = [&](const char* name) { return object && object->GetType() && object->GetType()->IsKindOf(name); };
    // The size parameters go by different names per kind; these two serve the objects that match
    // none of the kinds below.
    const char* widthName = "Width";
    const char* heightName = "Height";
    if (isKind("TextLayer")) {
      widthName = "TextWidth";
      heightName = "TextHeight";
    } else if (isKind("ShapeLayer")) {
      widthName = "ShapeWidth";
      heightName = "ShapeHeight";
    } else if (isKind("GroupLayer")) {
      CalculateGeometryBounds();  // keeps the group's size current
      widthName = "GroupWidth";
      heightName = "GroupHeight";
    }
    GeoData entry;
    entry.objectID = id;
    for (const char* name : kResizeNames) entry.values.push_back(GetParmDouble(id, name));
    // Size with its scale applied, as a share of the frame: a width of 0.25 at ScaleX 2 gives 0.5.
    // w counts in frame widths and h in frame heights.
    const double w = GetParmDouble(id, widthName) * GetParmDouble(id, "ScaleX");
    const double h = GetParmDouble(id, heightName) * GetParmDouble(id, "ScaleY");
    entry.values.push_back(w);
    entry.values.push_back(h);
    entry.values.push_back(GetParmDouble(id, "RotationZ") * kResizeRadians);
    if (id != -1) {
      const std::string shape = GetParmString(id, "ShapeType");
      // Circles and squares keep their proportions whatever the caller asks for.
      entry.lockAspect = shape == "stCircle" || shape == "stSquare";
    }
    if (entry.lockAspect || keepAspect) {
      // frameAspect_ brings both sizes to one unit: w 0.25 and h 0.5 in a frame of aspect 2 give
      // 1. A height of 0 gives no finite quotient and is stored as 0.
      entry.aspect = w * frameAspect_ / h;
      if (!std::isfinite(entry.aspect)) entry.aspect = 0;
    }
    geoData_.push_back(std::move(entry));
  }
  // Needed for direct callers, since DoGeometryResize takes the handle from this field.
  adjustHandle_ = handle;
  adjustAxes_ = static_cast<uint8_t>(axes);
  // An edge handle changes one side only, so the caller's wish is dropped there; circles and
  // squares are still held by lockAspect.
  adjustKeepAspect_ = IsEdge(handle) ? false : keepAspect;
  adjustStartX_ = x;
  adjustStartY_ = y;
  return true;
}

Bounds CIMGInstance::DoGeometryResize(double x, double y) {
  APILock lock;
  CalculateGeometryBounds();
  const double A = frameAspect_;
  const int32_t handle = adjustHandle_;
  // Writes only what can be stored: a zero size gives no finite scale, and that scale stays.
  auto write = [&](int32_t id, const char* name, double value) {
    if (std::isfinite(value)) SetParmDouble(id, name, value);
  };
  for (const GeoData& entry : geoData_) {
    // Six saved parameters plus width, height and angle; an entry from another kind of drag is
    // passed over.
    if (entry.values.size() < 9) continue;
    const double SX0 = entry.values[3], SY0 = entry.values[4];
    const double X0 = entry.values[0], Y0 = entry.values[1];
    const double W = entry.values[6], H = entry.values[7], theta = entry.values[8];
    const double c = std::cos(theta), s = std::sin(theta);
    // Every object starts from the pointer's own movement.
    double ex = x - adjustStartX_;
    // Turned so that up is positive, as in PositionY.
    double ey = -(y - adjustStartY_);
    // The movement along the object's own width (u) and height (w). x is multiplied by the frame
    // aspect first because a rotation holds only when both axes use the same unit, here the frame
    // height. With no rotation, aspect 2 and a movement of 0.1 right and 0.05 down, u is 0.2 and w
    // is -0.05.
    double u = ex * A * c + ey * s;
    double w = ey * c - ex * A * s;
    const bool constrained = entry.lockAspect || adjustKeepAspect_;
    if (constrained) {
      if (IsCorner(handle)) {
        const double sx = handle == 3 || handle == 9 ? -1 : 1;
        const double sy = handle == 3 || handle == 5 ? -1 : 1;
        // The diagonal towards the dragged corner. The movement is projected on it, so both sides
        // change by the same share k: for a diagonal of (0.8, 0.6) and a movement of (0.1, 0), k
        // is 0.08 and the movement becomes (0.064, 0.048).
        const double gx = sx * W * A, gy = sy * H;
        const double length = gx * gx + gy * gy;
        const double k = length > 0 ? (u * gx + w * gy) / length : 0;
        u = k * gx;
        w = k * gy;
      } else if (IsEdge(handle)) {
        const double a = entry.aspect;
        if (handle == 6) w = -u * a;
        if (handle == 10) w = u * a;
        // A stored aspect of 0 marks a size without a usable quotient, so nothing is divided by
        // it.
        if (handle == 4) u = a != 0 ? -w / a : 0;
        if (handle == 8) u = a != 0 ? w / a : 0;
      }
      // Turns the limited movement back to frame axes; the corner case below places the object
      // with it, so position and scale stay in step.
      ex = (c * u - s * w) / A;
      ey = s * u + c * w;
    }
    const double su = u / A;
    // A free edge writes one scale; a constrained edge has to write both.
    const bool onlyY = !constrained && (handle == 4 || handle == 8);
    const bool onlyX = !constrained && (handle == 6 || handle == 10);
    const bool left = handle == 3 || handle == 9 || handle == 10;
    const bool top = handle == 7 || handle == 8 || handle == 9;
    // Left handles grow the object when moving towards negative u, right ones towards positive.
    // Continuing the example with handle 5 and W 0.4, su is 0.1 and the scale is multiplied by 0.5
    // / 0.4 = 1.25.
    if (!onlyY) write(entry.objectID, "ScaleX", SX0 * (left ? W - su : W + su) / W);
    // w is positive upwards, so top handles add it and bottom ones subtract it: H 0.5 and w -0.05
    // at handle 5 give 0.55 / 0.5 = 1.1.
    if (!onlyX) write(entry.objectID, "ScaleY", SY0 * (top ? H + w : H - w) / H);
    if (handle == 4 || handle == 8) {
      // These equal the sine and cosine of theta. Only movement along the object's height shifts
      // it, and by half, so the opposite edge stays; a sideways pointer movement has no effect.
      const double sv = std::cos(1.570796326794895 - theta), cv = std::sin(1.570796326794895 - theta);
      write(entry.objectID, "PositionX", X0 - (w / 2) * sv / A);
      write(entry.objectID, "PositionY", Y0 + (w / 2) * cv);
    } else if (handle == 6 || handle == 10) {
      write(entry.objectID, "PositionX", X0 + (u / 2) * c / A);
      write(entry.objectID, "PositionY", Y0 + (u / 2) * s);
    } else {
      // The centre moves half as far as the corner, which keeps the opposite corner still: 0.1 to
      // the right widens the object by 0.1 and shifts it by 0.05.
      write(entry.objectID, "PositionX", X0 + ex / 2);
      write(entry.objectID, "PositionY", Y0 + ey / 2);
    }
  }
  return FirstDragBounds();
}

Bounds CIMGInstance::CancelGeometryResize() {
  APILock lock;
  RestoreDrag(kResizeNames);
  return FirstDragBounds();
}

int32_t CIMGInstance::CompleteGeometryResize(bool doTransaction, double x, double y) {
  APILock lock;
  CancelGeometryResize();
  return CompleteDrag(doTransaction, [&] { DoGeometryResize(x, y); });
}

// ---- Rotate ----

bool CIMGInstance::StartGeometryRotate(int32_t count, const int32_t* ids, int32_t axes, double x, double y) {
  APILock lock;
  StartDrag(count, ids, axes, x, y, kRotateNames);
  return true;
}

Bounds CIMGInstance::DoGeometryRotate(double x, double y) {
  APILock lock;
  // front() below needs at least one entry.
  if (geoData_.empty()) return Bounds();
  CalculateGeometryBounds();
  // The first object's pivot sets the angle for the whole selection.
  const REZEngine::BoundsPoint pivot = GetGeometryBounds(geoData_.front().objectID).pivot;
  const double angle = std::atan2(pivot.y - y, pivot.x - x);
  // Whole degrees only. A pointer straight above the pivot gives 90 and so RotationZ 0; one level
  // with it on the left gives 0 and so 90.
  const int32_t degrees = static_cast<int32_t>(std::trunc(angle * 180 / 3.14159265358979 + 0.5));
  for (const GeoData& entry : geoData_) {
    if (entry.values.size() < 3) continue;
    // A full frame height of movement is one turn, so 0.25 adds 90 degrees to the saved angle.
    if (adjustAxes_ & kAxisX) SetParmDouble(entry.objectID, "RotationX", entry.values[0] + (y - adjustStartY_) * 360);
    if (adjustAxes_ & kAxisY) SetParmDouble(entry.objectID, "RotationY", entry.values[1] + (x - adjustStartX_) * 360);
    // Absolute: the rotate handle points from the pivot to the pointer, 0 straight above it.
    if (adjustAxes_ & kAxisZ) SetParmDouble(entry.objectID, "RotationZ", 90 - degrees);
  }
  return FirstDragBounds();
}

Bounds CIMGInstance::CancelGeometryRotate() {
  APILock lock;
  RestoreDrag(kRotateNames);
  return FirstDragBounds();
}

int32_t CIMGInstance::CompleteGeometryRotate(bool doTransaction, double x, double y) {
  APILock lock;
  CancelGeometryRotate();
  return CompleteDrag(doTransaction, [&] { DoGeometryRotate(x, y); });
}

// ---- Pivot ----

bool CIMGInstance::StartGeometryPivot(int32_t count, const int32_t* ids, int32_t axes, double x, double y) {
  APILock lock;
  StartDrag(count, ids, axes, x, y, kPivotNames);
  return true;
}

Bounds CIMGInstance::DoGeometryPivot(double x, double y) {
  APILock lock;
  CalculateGeometryBounds();
  const Bounds b = geoData_.empty() ? Bounds() : GetGeometryBounds(geoData_.front().objectID);
  REZEngine::Matrix m;
  // Turning pointer and corners by the opposite angle makes the outline upright, so the position
  // inside it can be read along plain x and y.
  m.RotateZ(-b.orientation);
  // Undo the object's on-screen rotation.
  auto upright = [&](float px, float py) {
    float z = 0;
    // The result comes back through px and py themselves.
    m.TransformVertex(px, py, z);
    return REZEngine::BoundsPoint{px, py};
  };
  const REZEngine::BoundsPoint p = upright(static_cast<float>(x), static_cast<float>(y));
  const REZEngine::BoundsPoint lt = upright(b.leftTop.x, b.leftTop.y);
  const REZEngine::BoundsPoint lb = upright(b.leftBottom.x, b.leftBottom.y);
  const REZEngine::BoundsPoint rb = upright(b.rightBottom.x, b.rightBottom.y);
  // An outline without width or height gives no pivot along that axis: it stays.
  const double tx = (p.x - lb.x) / static_cast<double>(rb.x - lb.x);
  const double ty = (p.y - lb.y) / static_cast<double>(lt.y - lb.y);
  // From a share of the side, 0 to 1, to the pivot's range of -1 to 1 with 0 in the middle: a
  // quarter of the way from the left gives -0.5. For y, -1 is the bottom and 1 the top.
  const double px = 2 * tx - 1, py = 2 * ty - 1;
  for (const GeoData& entry : geoData_) {
    if (entry.values.size() < 6) continue;
    // The two axes are checked apart, so a flat outline can still have its pivot moved along the
    // side it does have.
    if ((adjustAxes_ & kAxisX) && std::isfinite(px)) {
      SetParmDouble(entry.objectID, "PivotX", px);
      // Both terms count from the saved pivot and position: a pivot going from 0 to 0.5 adds 0.25
      // to the starting PositionX, however many calls came between.
      SetParmDouble(entry.objectID, "PositionX", entry.values[0] + (px - entry.values[3]) / 2);
    }
    if ((adjustAxes_ & kAxisY) && std::isfinite(py)) {
      SetParmDouble(entry.objectID, "PivotY", py);
      SetParmDouble(entry.objectID, "PositionY", entry.values[1] + (py - entry.values[4]) / 2);
    }
    // Position and pivot take the same vertical movement here, with no outline involved.
    if (adjustAxes_ & kAxisZ) {
      SetParmDouble(entry.objectID, "PositionZ", entry.values[2] + (y - adjustStartY_));
      SetParmDouble(entry.objectID, "PivotZ", entry.values[5] + (y - adjustStartY_));
    }
  }
  return FirstDragBounds();
}

Bounds CIMGInstance::CancelGeometryPivot() {
  APILock lock;
  RestoreDrag(kPivotNames);
  return FirstDragBounds();
}

int32_t CIMGInstance::CompleteGeometryPivot(bool doTransaction, double x, double y) {
  APILock lock;
  // The pivot changes two groups of parameters, and both are put back before the final apply.
  CancelGeometryPivot();
  return CompleteDrag(doTransaction, [&] { DoGeometryPivot(x, y); });
}

}  // namespace REZAdapter
