// Arranging title objects by their outlines: aligned to the first, placed as a block at a grid
// position inside the frame's margins, spaced evenly, and made to fill the frame.
#include <gtest/gtest.h>

#include "tests/Components/REZEngine/REZAdapter/TitleGeometryFixture.h"

namespace AdapterGeometryTest {
namespace {

// Creates rectangles in a title scene, runs one of the four arranging operations on them and
// measures their outlines again. Coordinates are fractions of the frame, with y growing downwards,
// and a rectangle is given by its centre and its size. ExtentsOf reduces the outlines of one or
// more objects to a common box, which is what the alignment and grid tests compare. The table
// tests start a new scene for each case, so objects from earlier cases do not take part.
class ArrangementTest : public TitleGeometryFixture {
 protected:
  struct Extents {
    // The box starts inside out, so the first corner within the frame sets both ends of a range.
    // This holds for outlines inside 0 to 1; one lying wholly past 1 would leave a minimum at 1.
    float minX = 1, maxX = 0, minY = 1, maxY = 0;
  };
  Extents ExtentsOf(std::initializer_list<int32_t> ids) {
    Extents e;
    for (int32_t id : ids) {
      const REZEngine::Bounds b = Outline(id);
      // All four corners are visited, because on a turned object any of them can be the outermost.
      for (const REZEngine::BoundsPoint* p : {&b.leftTop, &b.rightTop, &b.leftBottom, &b.rightBottom}) {
        e.minX = std::min(e.minX, p->x);
        e.maxX = std::max(e.maxX, p->x);
        e.minY = std::min(e.minY, p->y);
        e.maxY = std::max(e.maxY, p->y);
      }
    }
    return e;
  }
};

TEST_F(ArrangementTest, AlignmentTable) {
  struct Case {
    int32_t alignment;
    bool left, centreX, right, top, centreY, bottom;  // what matches the first object afterwards
    bool moves;
  };
  // A false flag means "not checked", not "must differ". Values 5 and 8 move nothing, and 7
  // matches both centres.
  const Case cases[] = {
      {0, true, false, false, false, false, false, true},  {1, false, true, false, false, false, false, true},
      {2, false, false, true, false, false, false, true},  {3, false, false, false, true, false, false, true},
      {4, false, false, false, false, true, false, true},  {5, false, false, false, false, false, false, false},
      {6, false, false, false, false, false, true, true},  {7, false, true, false, false, true, false, true},
      {8, false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
    const int32_t first = AddRectangle(0.3, 0.3, 0.2, 0.1);
    // The sizes differ on purpose, so that one matching edge does not imply another. The first
    // object spans 0.2 to 0.4 across and the second is 0.1 wide: aligned left it spans 0.2 to 0.3,
    // and neither its centre nor its right edge matches.
    const int32_t second = AddRectangle(0.6, 0.7, 0.1, 0.3);
    const int32_t ids[] = {first, second};
    // Taken before the call, since the cases that move nothing compare against it with a tolerance
    // of 0.
    const REZEngine::Bounds before = Outline(second);
    ASSERT_TRUE(geometry->AlignGeometryObjects(2, ids, c.alignment));
    const Extents a = ExtentsOf({first}), b = ExtentsOf({second});
    const REZEngine::Bounds ra = Outline(first), rb = Outline(second);
    if (c.left) {
      EXPECT_NEAR(b.minX, a.minX, 1e-5) << c.alignment;
    }
    if (c.right) {
      EXPECT_NEAR(b.maxX, a.maxX, 1e-5) << c.alignment;
    }
    if (c.centreX) {
      EXPECT_NEAR(rb.center.x, ra.center.x, 1e-5) << c.alignment;
    }
    if (c.top) {
      EXPECT_NEAR(b.minY, a.minY, 1e-5) << c.alignment;
    }
    if (c.bottom) {
      EXPECT_NEAR(b.maxY, a.maxY, 1e-5) << c.alignment;
    }
    if (c.centreY) {
      EXPECT_NEAR(rb.center.y, ra.center.y, 1e-5) << c.alignment;
    }
    if (!c.moves) {
      ExpectNear(rb, before, 0, "unmoved");
    }
    EXPECT_NEAR(Outline(first).center.x, 0.3, 1e-5);  // the reference stays
  }
  // Left edges 0.2 and 0.3: the second object's PositionX drops by 0.1.
  ASSERT_TRUE(edit->CreateNewScene());
  scene = edit->GetSceneObjectID();
  const int32_t one = AddRectangle(0.3, 0.3, 0.2, 0.1), two = AddRectangle(0.4, 0.6, 0.2, 0.1);
  const double x = instance->GetParmDouble(two, "PositionX");
  const int32_t pair[] = {one, two};
  ASSERT_TRUE(geometry->AlignGeometryObjects(2, pair, 0));
  EXPECT_NEAR(instance->GetParmDouble(two, "PositionX"), x - 0.1, 1e-6);
  // A single object is accepted, although there is nothing to align with the reference.
  EXPECT_TRUE(geometry->AlignGeometryObjects(1, pair, 0));
  // A plane without width moves by no endless amount.
  const int32_t flat = edit->CreateObject("Plane", scene, -1, false);
  instance->SetParmDouble(flat, "PositionX", 0.3);
  // A width of 0 would give an infinite or undefined result if a distance were divided by it, so
  // the test asks only for a finite position.
  instance->SetParmDouble(flat, "Width", 0.0);
  const int32_t withFlat[] = {one, flat};
  ASSERT_TRUE(geometry->AlignGeometryObjects(2, withFlat, 0));
  EXPECT_TRUE(std::isfinite(instance->GetParmDouble(flat, "PositionX")));
}

TEST_F(ArrangementTest, GridPositionsInsideTheMargins) {
  struct Case {
    int32_t position;
    float minX, maxX, minY, maxY;  // the block's extent afterwards, -1 where it is not checked
    bool centred;
  };
  // The block is held between 0.1 and 0.9. Positions 9, 7, 3 and 5 are the top left, top right,
  // bottom left and bottom right corners, and 11 is the centre; 0 and 12 end up at the bottom
  // right like 5.
  const Case cases[] = {
      {9, 0.1f, -1, 0.1f, -1, false}, {7, -1, 0.9f, 0.1f, -1, false}, {3, 0.1f, -1, -1, 0.9f, false},
      {5, -1, 0.9f, -1, 0.9f, false}, {0, -1, 0.9f, -1, 0.9f, false}, {12, -1, 0.9f, -1, 0.9f, false},
      {11, -1, -1, -1, -1, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(edit->CreateNewScene());
    scene = edit->GetSceneObjectID();
    const int32_t a = AddRectangle(0.3, 0.3, 0.2, 0.1), b = AddRectangle(0.5, 0.6, 0.1, 0.2);
    // The distance between the centres, 0.2 here, must survive the move. Together the two span 0.2
    // to 0.55 across and 0.25 to 0.7 down, so position 9 shifts both by -0.1 and -0.15 instead of
    // placing each one at the margin.
    const float gap = Outline(b).center.x - Outline(a).center.x;
    const int32_t ids[] = {a, b};
    ASSERT_TRUE(geometry->PositionGeometryObjects(2, ids, c.position));
    const Extents e = ExtentsOf({a, b});
    if (c.minX >= 0) {
      EXPECT_NEAR(e.minX, c.minX, 1e-5) << c.position;
    }
    if (c.maxX >= 0) {
      EXPECT_NEAR(e.maxX, c.maxX, 1e-5) << c.position;
    }
    if (c.minY >= 0) {
      EXPECT_NEAR(e.minY, c.minY, 1e-5) << c.position;
    }
    if (c.maxY >= 0) {
      EXPECT_NEAR(e.maxY, c.maxY, 1e-5) << c.position;
    }
    if (c.centred) {
      EXPECT_NEAR((e.minX + e.maxX) / 2, 0.5, 1e-5);
      EXPECT_NEAR((e.minY + e.maxY) / 2, 0.5, 1e-5);
    }
    EXPECT_NEAR(Outline(b).center.x - Outline(a).center.x, gap, 1e-5) << "the block keeps its layout";
  }
}

TEST_F(ArrangementTest, EvenSpacing) {
  const int32_t a = AddRectangle(0.2, 0.5, 0.05, 0.05);
  const int32_t b = AddRectangle(0.3, 0.5, 0.05, 0.05);
  const int32_t c = AddRectangle(0.8, 0.5, 0.05, 0.05);
  const int32_t two[] = {a, b};
  // Two objects are refused, as there is none between them to move.
  EXPECT_FALSE(geometry->SpaceGeometryObjects(2, two, 1));
  // The ids are passed out of order, so the result shows that objects are sorted by where they
  // stand. The outer centres 0.2 and 0.8 give a step of 0.6 / 2 = 0.3, which puts b at 0.5.
  const int32_t ids[] = {c, a, b};
  ASSERT_TRUE(geometry->SpaceGeometryObjects(3, ids, 1));
  EXPECT_NEAR(Outline(a).center.x, 0.2, 1e-5);
  EXPECT_NEAR(Outline(b).center.x, 0.5, 1e-5);
  EXPECT_NEAR(Outline(c).center.x, 0.8, 1e-5);

  // Vertically, with two equal keys: the later one drops out of the order, yet the step still
  // counts it, so the last object comes in to the middle.
  const int32_t d = AddRectangle(0.5, 0.2, 0.05, 0.05);
  const int32_t e = AddRectangle(0.6, 0.2, 0.05, 0.05);
  const int32_t f = AddRectangle(0.5, 0.8, 0.05, 0.05);
  // The step is (0.8 - 0.2) / 2 = 0.3 for three objects, but only d and f are left in the order,
  // so f lands one step after d at 0.5 and e is not touched.
  const int32_t column[] = {d, e, f};
  ASSERT_TRUE(geometry->SpaceGeometryObjects(3, column, 0));
  EXPECT_NEAR(Outline(d).center.y, 0.2, 1e-5);
  EXPECT_NEAR(Outline(e).center.y, 0.2, 1e-5);
  EXPECT_NEAR(Outline(f).center.y, 0.5, 1e-5);
}

TEST_F(ArrangementTest, FullScreen) {
  const int32_t upright = AddRectangle(0.3, 0.7, 0.5, 0.2);
  // The outline must be read before the call, because the new scale is worked out from the old
  // extent. A width of 0.5 gives 1 + 0.5 = 1.5, and a height of 0.2 gives 1 + 0.8 = 1.8.
  const REZEngine::Bounds b = Outline(upright);
  const int32_t one[] = {upright};
  ASSERT_TRUE(geometry->FullScreenGeometryObjects(1, one));
  // The scale grows by the part of the frame the outline did not cover.
  EXPECT_NEAR(instance->GetParmDouble(upright, "ScaleX"), 1 + (1 - (b.rightTop.x - b.leftTop.x)), 1e-6);
  EXPECT_NEAR(instance->GetParmDouble(upright, "ScaleY"), 1 + (1 - (b.leftBottom.y - b.leftTop.y)), 1e-6);
  EXPECT_NEAR(Outline(upright).center.x, 0.5, 1e-5);
  EXPECT_NEAR(Outline(upright).center.y, 0.5, 1e-5);

  // The object is turned about two axes, and the call must set all three rotations back to 0 as
  // well as centre and enlarge it.
  const int32_t turned = AddRectangle(0.7, 0.3, 0.2, 0.2);
  instance->SetParmDouble(turned, "RotationZ", 30);
  instance->SetParmDouble(turned, "RotationX", 10);
  const int32_t other[] = {turned};
  ASSERT_TRUE(geometry->FullScreenGeometryObjects(1, other));
  for (const char* name : {"RotationX", "RotationY", "RotationZ"}) {
    EXPECT_DOUBLE_EQ(instance->GetParmDouble(turned, name), 0.0) << name;
  }
  EXPECT_NEAR(Outline(turned).center.x, 0.5, 1e-5);
  // Only a lower bound is tested, since the width of the turned outline is not worked out here.
  EXPECT_GT(instance->GetParmDouble(turned, "ScaleX"), 1.5);
}

}  // namespace
}  // namespace AdapterGeometryTest
