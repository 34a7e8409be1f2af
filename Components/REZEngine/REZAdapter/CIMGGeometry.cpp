// The title instance's outlines: their lazy recalculation, the queries on them, the hit test
// that turns a pointer position into a handle number, and the frame format they are made in.
#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZAdapter {

using REZEngine::Bounds;
using REZEngine::BoundsPoint;
using REZEngine::GraphFactory;
using REZEngine::Log;

namespace {

// Answers questions about the outlines held by the graph factory and turns a pointer position into
// a handle number. Each method runs its body through Guarded, so it holds the engine lock and
// gives a neutral value when there is no factory or an exception is caught.
// CalculateGeometryBounds brings the outlines up to date; the queries here do not call it
// themselves, so a caller that has changed parameters runs it first. GetPointHandle supplies the
// numbers that StartGeometryAdjustments accepts as its handle.
constexpr const char* kWord = "CIMGInstance";
// Half the side of a handle's box, and the half-width of the border band, in frame units.
constexpr double kHandleSize = 0.0075;

BoundsPoint Offset(const BoundsPoint& p, double dx, double dy) {
  return {static_cast<float>(p.x + dx), static_cast<float>(p.y + dy)};
}

// A quadrilateral for the containment test; the other points keep the unit default.
Bounds Quad(const BoundsPoint& leftTop, const BoundsPoint& rightTop, const BoundsPoint& rightBottom,
            const BoundsPoint& leftBottom) {
  Bounds b;
  b.leftTop = leftTop;
  b.rightTop = rightTop;
  b.rightBottom = rightBottom;
  b.leftBottom = leftBottom;
  return b;
}

// The box lies along the frame axes, also for a rotated outline, with y growing downwards: a point
// at (0.5, 0.5) gives 0.4925 to 0.5075 both ways.
Bounds HandleBox(const BoundsPoint& p) {
  return Quad(Offset(p, -kHandleSize, -kHandleSize), Offset(p, kHandleSize, -kHandleSize),
              Offset(p, kHandleSize, kHandleSize), Offset(p, -kHandleSize, kHandleSize));
}

// The band's outer (grow > 0) or inner (grow < 0) edge.
Bounds BandEdge(const Bounds& b, double grow) {
  return Quad(Offset(b.leftTop, -grow, -grow), Offset(b.rightTop, grow, -grow), Offset(b.rightBottom, grow, grow),
              Offset(b.leftBottom, -grow, grow));
}

}  // namespace

// True also covers "nothing to do" and a caught exception, so it does not prove that a calculation
// ran.
bool CIMGInstance::CalculateGeometryBounds() {
  return Guarded(kWord, this, "CalculateGeometryBounds", true, [&] {
    if (!graphFactory_ || !graphFactory_->GetNeedCalculateBounds()) return true;
    Log(REZEngine::kLogAdapterGeometry, "CIMGGeometry(%X)::CalculateGeometryBounds() - start\n",
        static_cast<const void*>(this));
    const bool calculated = graphFactory_->CalculateBounds();
    Log(REZEngine::kLogAdapterGeometry, "CIMGGeometry(%X)::CalculateGeometryBounds() - end\n",
        static_cast<const void*>(this));
    return calculated;
  });
}

int32_t CIMGInstance::GetGeometryCount() {
  return Guarded(kWord, this, "GetGeometryCount", 0, [&] { return graphFactory_ ? graphFactory_->GetGeometryCount() : 0; });
}

// -1 stands for "no object", since 0 could be taken for an id.
int32_t CIMGInstance::GetGeometryObject(int32_t index) {
  return Guarded(kWord, this, "GetGeometryObject", -1,
                 [&] { return graphFactory_ ? graphFactory_->GetGeometryObjectID(index) : -1; });
}

// An id that finds no object, or an object without a type, answers false.
bool CIMGInstance::IsGeometryNull(int32_t objectID) {
  return Guarded(kWord, this, "IsGeometryNull", false, [&] {
    std::shared_ptr<REZEngine::Object> object = FindObject(objectID);
    if (!object || !object->GetType()) return false;
    return object->GetType()->IsKindOf("NullObject") || object->GetType()->IsKindOf("GroupLayer");
  });
}

// A missing factory gives a default Bounds, which the caller cannot tell from a real outline by a
// status.
Bounds CIMGInstance::GetGeometryBounds(int32_t objectID) {
  return Guarded(kWord, this, "GetGeometryBounds", Bounds(),
                 [&] { return graphFactory_ ? graphFactory_->GetBounds(objectID) : Bounds(); });
}

int32_t CIMGInstance::GetGeomtryItemCount(int32_t objectID) {
  return Guarded(kWord, this, "GetGeomtryItemCount", 0,
                 [&] { return graphFactory_ ? graphFactory_->GetGeometryItemCount(objectID) : 0; });
}

Bounds CIMGInstance::GetGeomtryItemBounds(int32_t objectID, int32_t index) {
  return Guarded(kWord, this, "GetGeomtryItemBounds", Bounds(),
                 [&] { return graphFactory_ ? graphFactory_->GetGeometryItemBounds(objectID, index) : Bounds(); });
}

bool CIMGInstance::IsPointInBounds(const Bounds& bounds, float x, float y) {
  return Guarded(kWord, this, "IsPointInBounds", false, [&] { return GraphFactory::IsPointInBounds(bounds, x, y); });
}

bool CIMGInstance::DoBoundsIntersect(const Bounds& a, const Bounds& b) {
  return Guarded(kWord, this, "DoBoundsIntersect", false, [&] { return GraphFactory::DoBoundsIntersect(a, b); });
}

// Numbers run counter-clockwise from the bottom left corner: 3 to 10 around the outline, with
// corners odd and edges even. 1 is the border, 2 the rotate handle, 12 the pivot and 0 no hit.
int32_t CIMGInstance::GetPointHandle(const Bounds& b, float x, float y) {
  return Guarded(kWord, this, "GetPointHandle", 0, [&] {
    // Corners and edge handles before the rotate handle: the first box that holds the pointer wins.
    const std::pair<const BoundsPoint*, int32_t> handles[] = {
        {&b.leftTop, 9},    {&b.midTop, 8},    {&b.rightTop, 7},     {&b.leftMiddle, 10},   {&b.rightMiddle, 6},
        {&b.leftBottom, 3}, {&b.midBottom, 4}, {&b.rightBottom, 5},  {&b.rotateHandle, 2}};
    // Order matters once boxes overlap: with corners at x 0.5 and 0.51, a pointer at 0.505 on the
    // top side lies in both boxes and gets 9, not 7.
    for (const auto& [point, number] : handles) {
      if (GraphFactory::IsPointInBounds(HandleBox(*point), x, y)) return number;
    }
    // Tested before the band, so a pivot lying on the border gives 12 instead of 1.
    if (graphFactory_ && graphFactory_->GetREZMode() == 7 && GraphFactory::IsPointInBounds(HandleBox(b.pivot), x, y)) {
      return 12;
    }
    // With a left side at x 0.2 the band runs from 0.1925 to 0.2075: 0.205 gives 1, while 0.21 is
    // already interior and gives 0.
    const bool inOuter = GraphFactory::IsPointInBounds(BandEdge(b, kHandleSize), x, y);
    const bool inInner = GraphFactory::IsPointInBounds(BandEdge(b, -kHandleSize), x, y);
    return inOuter && !inInner ? 1 : 0;
  });
}

bool CIMGInstance::SetGeometryResolution(int32_t width, int32_t height, double pixelAspect, double fps) {
  return Guarded(kWord, this, "SetGeometryResolution", false, [&] {
    if (!graphFactory_) return true;
    graphFactory_->SetResolution(width, height, pixelAspect);
    // An fps of 0 keeps the current frame rate and changes the resolution alone.
    if (fps != 0) graphFactory_->SetFPS(fps);
    return true;
  });
}

}  // namespace REZAdapter
