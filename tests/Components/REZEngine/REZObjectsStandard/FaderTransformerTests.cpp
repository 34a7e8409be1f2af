// The Fader and the Transformer: values at the start, middle and end of the span, reversed,
// and staggered over several items by MultiTiming; the Transformer's narrowed parameter list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Components/REZEngine/REZObjectsStandard/Fader.h"
#include "Components/REZEngine/REZObjectsStandard/Transformer.h"
#include "tests/Components/REZEngine/REZObjectsStandard/MotionFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::Fader;
using REZObjectsStandard::Transformer;

// Attaches a behavior to a plane, runs it at chosen times with Frame, and compares the calculated
// parameter with the stored one. The span runs from 0 to 10 s, so 5 s is the midpoint. Behaviors
// write only the calculated value, which is why tests can run several frames on one object without
// results building up. ModifyParameters tells which parameters a behavior currently drives.
class FaderTransformerTest : public MotionTesting::MotionTest {};

TEST_F(FaderTransformerTest, FaderOverItsSpan) {
  // Without Reverse the value runs from start to end in proportion to time: 0.2 + (0.8 - 0.2) *
  // 0.5 = 0.5 at 5 s. With Reverse the same run is played backwards, so start 1 and end 0 give 0
  // at the beginning and 1 at 10 s.
  struct Case {
    bool reverse;
    double start, end;
    std::vector<double> alphas;  // at 0, 5 and 10 s
  };
  const Case cases[] = {
      {false, 1, 0, {1, 0.5, 0}},
      {true, 1, 0, {0, 0.5, 1}},
      {false, 0.2, 0.8, {0.2, 0.5, 0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reverse) + " " + std::to_string(c.start));
    // Called by hand to give each case a new scene. The order keeps the calls paired with the
    // SetUp before the test body and the TearDown after it.
    TearDown();
    SetUp();
    std::shared_ptr<Object> plane = Plane(scene);
    auto fader = Attach<Fader>("Fader", plane);
    ASSERT_TRUE(fader);
    EXPECT_EQ(fader->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(), "ObjectColorAlpha");
    Set(fader, "Reverse", Value(c.reverse));
    Set(fader, "OpacityStart", Value(c.start));
    Set(fader, "OpacityEnd", Value(c.end));
    const double times[] = {0, 5, 10};
    for (size_t i = 0; i < 3; ++i) {
      Frame(fader, times[i]);
      // Compared with a tolerance because fractions such as 0.2 and 0.8 have no exact binary form.
      EXPECT_NEAR(Calc(plane, "ObjectColorAlpha"), c.alphas[i], 1e-12) << times[i];
    }
    EXPECT_DOUBLE_EQ(Stored(plane, "ObjectColorAlpha"), -1.0);  // the stored value stays unset
  }
}

TEST_F(FaderTransformerTest, FaderStaggeredOverChildren) {
  std::shared_ptr<Object> parent = Plane(scene);
  std::shared_ptr<Object> first = Plane(parent);
  std::shared_ptr<Object> second = Plane(parent);
  // Attached to the parent, while Affects sends the effect to the children instead.
  auto fader = Attach<Fader>("Fader", parent);
  Set(fader, "Affects", Value("affChildren"));
  Set(fader, "MultiTiming", Value(1.0));
  // Two items at MultiTiming 1: each runs over half the span, the second after the first.
  struct Case {
    double time, first, second;
  };
  // The first child fades from 0 to 5 s and the second from 5 to 10 s. At 2.5 s the first is
  // halfway at 0.5 and the second still holds its start value 1; at 7.5 s the first stays at its
  // end value 0 while the second is halfway.
  const Case cases[] = {{0, 1, 1}, {2.5, 0.5, 1}, {5, 0, 1}, {7.5, 0, 0.5}, {10, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Frame(fader, c.time);
    EXPECT_NEAR(Calc(first, "ObjectColorAlpha"), c.first, 1e-12);
    EXPECT_NEAR(Calc(second, "ObjectColorAlpha"), c.second, 1e-12);
  }
  EXPECT_DOUBLE_EQ(Calc(parent, "ObjectColorAlpha"), -1.0);  // only the children
}

TEST_F(FaderTransformerTest, TransformerTowardsItsTargets) {
  std::shared_ptr<Object> plane = Plane(scene);
  Set(plane, "PositionX", Value(1.0));
  Set(plane, "ScaleX", Value(2.0));
  Set(plane, "ScaleY", Value(2.0));
  Set(plane, "RotationZ", Value(10.0));
  Set(plane, "PositionY", Value(0.25));
  auto transformer = Attach<Transformer>("Transformer", plane);
  ASSERT_TRUE(transformer);
  Set(transformer, "FinalPositionX", Value(2.0));
  Set(transformer, "FinalScaleX", Value(-1.0));
  Set(transformer, "FinalScaleY", Value(1.0));
  Set(transformer, "FinalRotationZ", Value(360.0));
  struct Case {
    double time, positionX, scaleX, scaleY, rotationZ;
  };
  // Despite their names the Final values are changes, not end values. Position and rotation are
  // added: 1 + 2 * 0.5 = 2 and 10 + 360 * 0.5 = 190 at 5 s. Scale is multiplied by one plus the
  // change: 2 * (1 - 0.5) = 1 for X and 2 * (1 + 0.5) = 3 for Y, ending at 0 and 4.
  const Case cases[] = {{0, 1, 2, 2, 10}, {5, 2, 1, 3, 190}, {10, 3, 0, 4, 370}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Frame(transformer, c.time);
    EXPECT_DOUBLE_EQ(Calc(plane, "PositionX"), c.positionX);
    EXPECT_DOUBLE_EQ(Calc(plane, "ScaleX"), c.scaleX);
    EXPECT_DOUBLE_EQ(Calc(plane, "ScaleY"), c.scaleY);
    EXPECT_DOUBLE_EQ(Calc(plane, "RotationZ"), c.rotationZ);
    // PositionY was given no target, so it keeps its stored value at each time.
    EXPECT_DOUBLE_EQ(Calc(plane, "PositionY"), 0.25);
  }
  // The list follows from the targets: only parameters whose target is not 0 appear.
  EXPECT_EQ(transformer->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(),
            "PositionX;ScaleX;ScaleY;RotationZ");
  // Still 1 after a frame that calculated 3. Each frame starts from this value, so running 10 s
  // again below gives 3 and not 5.
  EXPECT_DOUBLE_EQ(Stored(plane, "PositionX"), 1.0);

  // A target set back to 0 leaves its parameter at the stored value, not at the last frame's.
  Set(transformer, "FinalScaleX", Value(0.0));
  Frame(transformer, 10);
  EXPECT_EQ(transformer->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(),
            "PositionX;ScaleY;RotationZ");
  // The stored scale is 2; the last frame had left 0 here, which must not linger.
  EXPECT_DOUBLE_EQ(Calc(plane, "ScaleX"), 2.0);
  EXPECT_DOUBLE_EQ(Calc(plane, "PositionX"), 3.0);

  // FinalScaleX is already 0, so this clears the remaining targets and the list becomes empty.
  for (const char* name : {"FinalPositionX", "FinalScaleY", "FinalRotationZ"}) Set(transformer, name, Value(0.0));
  Frame(transformer, 10);
  EXPECT_EQ(transformer->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(), "");
  // With nothing left to drive, each parameter must fall back to its own stored value.
  for (const char* name : {"PositionX", "ScaleX", "ScaleY", "RotationZ"}) EXPECT_DOUBLE_EQ(Calc(plane, name), Stored(plane, name)) << name;
}

TEST_F(FaderTransformerTest, TransformerStaggeredOverSiblings) {
  std::shared_ptr<Object> parent = Plane(scene);
  std::vector<std::shared_ptr<Object>> children = {Plane(parent), Plane(parent), Plane(parent)};
  // Attached to one of the children, not to the parent, so the siblings are reached from the item
  // itself.
  auto transformer = Attach<Transformer>("Transformer", children[0]);
  Set(transformer, "Affects", Value("affSiblings"));
  Set(transformer, "MultiTiming", Value(0.5));
  Set(transformer, "FinalPositionY", Value(3.0));
  // The attached item first, then its two siblings; MultiTiming 0.5 over three items: each runs
  // for 2/3 of the span, starting 1/6 apart.
  struct Case {
    double time;
    std::vector<double> positionY;
  };
  // At half the span the first item has run 0.5 of its 2/3, which is 0.75. The second started at
  // 1/6 and has run 1/3 of the span, or 0.5 of its time; the third started at 1/3 and is at 0.25.
  // Each fraction is multiplied by the target 3.
  const Case cases[] = {
      {0, {0, 0, 0}},
      {5, {3 * 0.75, 3 * 0.5, 3 * 0.25}},
      {10, {3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Frame(transformer, c.time);
    for (size_t i = 0; i < children.size(); ++i) EXPECT_NEAR(Calc(children[i], "PositionY"), c.positionY[i], 1e-12) << i;
  }
  // The list names parameters, not items, so three moved planes still give one entry.
  EXPECT_EQ(transformer->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(), "PositionY");
}

TEST_F(FaderTransformerTest, ANewTransformerChangesNothing) {
  std::shared_ptr<Object> plane = Plane(scene);
  Set(plane, "PositionX", Value(0.7));
  auto transformer = Attach<Transformer>("Transformer", plane);
  // Taken mid-span, where a default target other than 0 would already show in the values.
  Frame(transformer, 5);
  EXPECT_EQ(transformer->GetParameterList().FindParameter("ModifyParameters").GetValue().AsString(), "");
  EXPECT_DOUBLE_EQ(Calc(plane, "PositionX"), 0.7);
  EXPECT_DOUBLE_EQ(Calc(plane, "ScaleX"), 1.0);
}

}  // namespace
