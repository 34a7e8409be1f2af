// The title instance's arrangement of several objects by their outlines: aligned to the first,
// placed as one block at a grid position of the frame, spaced evenly, or made to fill the frame.
#include <cmath>
#include <set>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"

namespace REZAdapter {

using REZEngine::Bounds;

namespace {

// Moves, turns and scales scene objects by reading their outlines as fractions of the frame and
// writing the result back to their parameters. The four methods share one course:
// CalculateGeometryBounds brings the outlines up to date, the code reads them, SetParmDouble adds
// the shifts, and a last calculation refreshes the outlines for later readers. Outline y grows
// downward while PositionY grows upward, so a vertical shift changes sign on its way to the
// parameter. Extents reduces the nine points of an outline to a box, and SortItem orders the
// objects for spacing.
constexpr const char* kWord = "CIMGInstance";

// The box starts inside out so that the first point within the frame sets both sides. The start
// values take part in the comparisons: minX and minY cannot end above 1, nor maxX and maxY below
// 0. With no outline added they stay as they are.
struct Extents {
  float minX = 1, maxX = 0, minY = 1, maxY = 0;
  void Add(const Bounds& b) {
    for (const REZEngine::BoundsPoint* p : {&b.leftTop, &b.midTop, &b.rightTop, &b.leftMiddle, &b.center,
                                            &b.rightMiddle, &b.leftBottom, &b.midBottom, &b.rightBottom}) {
      // fmin and fmax return the other argument when one is NaN, so a NaN coordinate leaves the
      // box unchanged.
      minX = std::fmin(minX, p->x);
      maxX = std::fmax(maxX, p->x);
      minY = std::fmin(minY, p->y);
      maxY = std::fmax(maxY, p->y);
    }
  }
};

Extents ExtentsOf(const Bounds& b) {
  Extents e;
  e.Add(b);
  return e;
}

// Ordered by key alone: an item whose key is already taken is not added.
struct SortItem {
  int32_t objectID;
  float key;
  bool operator<(const SortItem& other) const { return key < other.key; }
};

}  // namespace

// The first id is the reference and is not moved. Fewer than two ids, or a null list, move
// nothing, yet the outlines are still calculated and the result is true.
bool CIMGInstance::AlignGeometryObjects(int32_t count, const int32_t* ids, int32_t alignment) {
  return Guarded(kWord, this, "AlignGeometryObjects", false, [&] {
    CalculateGeometryBounds();
    if (count >= 2 && ids) {
      const Bounds reference = GetGeometryBounds(ids[0]);
      const Extents ref = ExtentsOf(reference);
      for (int32_t i = 1; i < count; ++i) {
        const int32_t id = ids[i];
        const Bounds b = GetGeometryBounds(id);
        const Extents e = ExtentsOf(b);
        float dx = 1, dy = 1;
        std::shared_ptr<REZEngine::Object> object = FindObject(id);
        // For a Geometry the shift is divided by the object's own Width and Height; other objects
        // keep the divisor 1. A left edge at 0.5 with the reference at 0.2 and a Width of 2 gives
        // -0.3 / 2 = -0.15 on PositionX.
        if (object && object->GetType() && object->GetType()->IsKindOf("Geometry")) {
          dx = static_cast<float>(GetParmDouble(id, "Width"));
          dy = static_cast<float>(GetParmDouble(id, "Height"));
        }
        // A zero size gives no finite shift: that object stays where it is.
        auto shift = [&](const char* name, float change) {
          if (std::isfinite(change)) SetParmDouble(id, name, GetParmDouble(id, name) + change);
        };
        // 0, 1 and 2 match left edges, centers and right edges; 3, 4 and 6 match top edges,
        // centers and bottom edges; 7 matches both centers. Other values, 5 among them, move
        // nothing.
        switch (alignment) {
          case 0: shift("PositionX", -(e.minX - ref.minX) / dx); break;
          case 1: shift("PositionX", (reference.center.x - b.center.x) / dx); break;
          case 2: shift("PositionX", -(e.maxX - ref.maxX) / dx); break;
          case 3: shift("PositionY", (e.minY - ref.minY) / dy); break;
          case 4: shift("PositionY", -(reference.center.y - b.center.y) / dy); break;
          case 6: shift("PositionY", (e.maxY - ref.maxY) / dy); break;
          case 7:
            // Both shifts use the outline read before the first one, so their order does not
            // matter.
            shift("PositionY", -(reference.center.y - b.center.y) / dy);
            shift("PositionX", (reference.center.x - b.center.x) / dx);
            break;
          default: break;
        }
      }
    }
    CalculateGeometryBounds();
    return true;
  });
}

// The ids move as one block, so their distances to each other stay. Columns: 3, 9 and 10 left, 4,
// 8 and 11 middle, the rest right. Rows: 7, 8 and 9 top, 6, 10 and 11 middle, the rest bottom. So
// 9 is the top left, 11 the center, and an unknown value falls to the bottom right.
bool CIMGInstance::PositionGeometryObjects(int32_t count, const int32_t* ids, int32_t position) {
  return Guarded(kWord, this, "PositionGeometryObjects", false, [&] {
    CalculateGeometryBounds();
    Extents block;
    for (int32_t i = 0; ids && i < count; ++i) block.Add(GetGeometryBounds(ids[i]));
    constexpr float kNear = 0.1f, kFar = 0.9f;
    float horizontal, vertical;
    if (position == 3 || position == 9 || position == 10) {
      horizontal = kNear - block.minX;
    } else if (position == 4 || position == 8 || position == 11) {
      // A block from 0.2 to 0.6 gets 0.5 - 0.2 - 0.2 = 0.1 and then runs from 0.3 to 0.7.
      horizontal = 0.5f - (block.maxX - block.minX) / 2 - block.minX;
    } else {
      horizontal = kFar - block.maxX;
    }
    if (position == 7 || position == 8 || position == 9) {
      vertical = kNear - block.minY;
    } else if (position == 6 || position == 10 || position == 11) {
      vertical = 0.5f - (block.maxY - block.minY) / 2 - block.minY;
    } else {
      vertical = kFar - block.maxY;
    }
    for (int32_t i = 0; ids && i < count; ++i) {
      SetParmDouble(ids[i], "PositionX", GetParmDouble(ids[i], "PositionX") + horizontal);
      SetParmDouble(ids[i], "PositionY", GetParmDouble(ids[i], "PositionY") - vertical);
    }
    CalculateGeometryBounds();
    return true;
  });
}

// Direction 1 spaces the centers along x, other values along y. The outermost objects set the
// range, so fewer than three ids leave nothing to space and return false before the outlines are
// touched.
bool CIMGInstance::SpaceGeometryObjects(int32_t count, const int32_t* ids, int32_t direction) {
  if (count < 3 || !ids) return false;
  return Guarded(kWord, this, "SpaceGeometryObjects", false, [&] {
    CalculateGeometryBounds();
    std::set<SortItem> items;
    for (int32_t i = 0; i < count; ++i) {
      const Bounds b = GetGeometryBounds(ids[i]);
      items.insert({ids[i], direction == 1 ? b.center.x : b.center.y});
    }
    // At least three ids were inserted, so the set holds one item or more and both ends can be
    // read.
    const float first = items.begin()->key, last = items.rbegin()->key;
    // The step counts every id given, also those whose key was taken already.
    const float step = (last - first) / static_cast<float>(count - 1);
    int32_t d = 0;
    for (const SortItem& item : items) {
      // Centers at 0.1, 0.3 and 0.9 give a step of 0.4: the first shifts by 0, the middle one by
      // 0.5 - 0.3 = 0.2, the last by 0.
      const float shift = first + step * static_cast<float>(d++) - item.key;
      if (direction == 1) {
        SetParmDouble(item.objectID, "PositionX", GetParmDouble(item.objectID, "PositionX") + shift);
      } else {
        SetParmDouble(item.objectID, "PositionY", GetParmDouble(item.objectID, "PositionY") - shift);
      }
    }
    CalculateGeometryBounds();
    return true;
  });
}

bool CIMGInstance::FullScreenGeometryObjects(int32_t count, const int32_t* ids) {
  return Guarded(kWord, this, "FullScreenGeometryObjects", false, [&] {
    CalculateGeometryBounds();
    for (int32_t i = 0; ids && i < count; ++i) {
      const int32_t id = ids[i];
      Bounds b = GetGeometryBounds(id);
      // The size is measured below along the frame's axes, so a turned object first has its
      // rotations set to 0 and its outline read anew.
      if (b.orientation != 0) {
        for (const char* name : {"RotationX", "RotationY", "RotationZ"}) SetParmDouble(id, name, 0);
        CalculateGeometryBounds();
        b = GetGeometryBounds(id);
      }
      // An outline still turned after that, perhaps through something other than its own rotation,
      // is left without move or scale.
      if (b.orientation != 0) continue;
      SetParmDouble(id, "PositionX", GetParmDouble(id, "PositionX") + (0.5f - b.center.x));
      SetParmDouble(id, "PositionY", GetParmDouble(id, "PositionY") - (0.5f - b.center.y));
      CalculateGeometryBounds();
      // The missing part of the frame is added to the scale, not multiplied: a width of 0.4 at
      // ScaleX 0.4 adds 0.6 and gives 1. The width comes from the outline read before the move.
      SetParmDouble(id, "ScaleX", GetParmDouble(id, "ScaleX") + (1 - (b.rightTop.x - b.leftTop.x)));
      SetParmDouble(id, "ScaleY", GetParmDouble(id, "ScaleY") + (1 - (b.leftBottom.y - b.leftTop.y)));
    }
    CalculateGeometryBounds();
    return true;
  });
}

}  // namespace REZAdapter
