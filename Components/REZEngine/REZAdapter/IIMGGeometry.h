// Where the objects of a title lie on the frame, the handle drags that move, resize, turn and
// re-pivot them, and the arrangement of several objects.
#pragma once

#include <cstdint>

#include "Components/REZEngine/REZEngine/Bounds.h"

namespace REZAdapter {

// Handle numbers of an outline: 0 none, 1 the border band (move), 2 the rotate handle, 3 to 10
// the outline handles counter-clockwise from the bottom-left corner (3 leftBottom, 4 midBottom,
// 5 rightBottom, 6 rightMiddle, 7 rightTop, 8 midTop, 9 leftTop, 10 leftMiddle), 11 the centre
// (a grid position only), 12 the pivot.
class IIMGGeometry {
 public:
  virtual bool CalculateGeometryBounds() = 0;
  virtual int32_t GetGeometryCount() = 0;
  virtual int32_t GetGeometryObject(int32_t index) = 0;
  virtual bool IsGeometryNull(int32_t objectID) = 0;
  virtual REZEngine::Bounds GetGeometryBounds(int32_t objectID) = 0;
  virtual int32_t GetGeomtryItemCount(int32_t objectID) = 0;
  virtual REZEngine::Bounds GetGeomtryItemBounds(int32_t objectID, int32_t index) = 0;
  virtual bool IsPointInBounds(const REZEngine::Bounds& bounds, float x, float y) = 0;
  virtual bool DoBoundsIntersect(const REZEngine::Bounds& a, const REZEngine::Bounds& b) = 0;
  virtual int32_t GetPointHandle(const REZEngine::Bounds& bounds, float x, float y) = 0;

  virtual bool StartGeometryAdjustments(int32_t count, const int32_t* ids, int32_t handle, bool keepAspect, double x,
                                        double y) = 0;
  virtual bool DoGeometryAdjustments(double x, double y) = 0;
  virtual bool CancelGeometryAdjustments() = 0;
  // The id of the one transaction the drag made, or 0.
  virtual int32_t CompleteGeometryAdjustments(bool doTransaction) = 0;
  virtual bool StartGeometryMove(int32_t count, const int32_t* ids, int32_t axes, double x, double y) = 0;
  virtual REZEngine::Bounds DoGeometryMove(double x, double y) = 0;
  virtual REZEngine::Bounds CancelGeometryMove() = 0;
  virtual int32_t CompleteGeometryMove(bool doTransaction, double x, double y) = 0;
  virtual bool StartGeometryResize(int32_t count, const int32_t* ids, int32_t handle, int32_t axes, bool keepAspect,
                                   double x, double y) = 0;
  virtual REZEngine::Bounds DoGeometryResize(double x, double y) = 0;
  virtual REZEngine::Bounds CancelGeometryResize() = 0;
  virtual int32_t CompleteGeometryResize(bool doTransaction, double x, double y) = 0;
  virtual bool StartGeometryRotate(int32_t count, const int32_t* ids, int32_t axes, double x, double y) = 0;
  virtual REZEngine::Bounds DoGeometryRotate(double x, double y) = 0;
  virtual REZEngine::Bounds CancelGeometryRotate() = 0;
  virtual int32_t CompleteGeometryRotate(bool doTransaction, double x, double y) = 0;
  virtual bool StartGeometryPivot(int32_t count, const int32_t* ids, int32_t axes, double x, double y) = 0;
  virtual REZEngine::Bounds DoGeometryPivot(double x, double y) = 0;
  virtual REZEngine::Bounds CancelGeometryPivot() = 0;
  virtual int32_t CompleteGeometryPivot(bool doTransaction, double x, double y) = 0;

  virtual bool AlignGeometryObjects(int32_t count, const int32_t* ids, int32_t alignment) = 0;
  virtual bool PositionGeometryObjects(int32_t count, const int32_t* ids, int32_t position) = 0;
  virtual bool SpaceGeometryObjects(int32_t count, const int32_t* ids, int32_t direction) = 0;
  virtual bool FullScreenGeometryObjects(int32_t count, const int32_t* ids) = 0;

  virtual bool SetGeometryResolution(int32_t width, int32_t height, double pixelAspect, double fps) = 0;

 protected:
  ~IIMGGeometry() = default;
};

}  // namespace REZAdapter
