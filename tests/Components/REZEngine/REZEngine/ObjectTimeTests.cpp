// Object time spans: ordering, tolerance, percentages and their archive form.
#include <gtest/gtest.h>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/ObjectTime.h"

namespace REZEngine {
namespace {

// The end never lies before the start. The constructor lifts the end, so (5, 2) becomes 5 to 5;
// each setter keeps its own value and drags the other end along.
TEST(ObjectTimeTest, KeepsStartBeforeEnd) {
  ObjectTime swapped(5, 2);
  EXPECT_EQ(swapped.GetStart(), 5);
  EXPECT_EQ(swapped.GetEnd(), 5);
  ObjectTime span(2, 3);
  span.SetEnd(1);
  EXPECT_EQ(span.GetStart(), 1);
  EXPECT_EQ(span.GetEnd(), 1);
  span.SetStart(4);
  EXPECT_EQ(span.GetEnd(), 4);
  ObjectTime fresh;
  EXPECT_EQ(fresh.GetStart(), 0);
  EXPECT_EQ(fresh.GetEnd(), 1);
  EXPECT_EQ(ObjectTime(2, 5).GetDuration(), 3);
}

TEST(ObjectTimeTest, ComparesWithTolerance) {
  ObjectTime span(1, 2);
  EXPECT_FALSE(span != ObjectTime(1 + 0.5e-5, 2 - 0.5e-5));
  EXPECT_TRUE(span != ObjectTime(1 + 2e-5, 2));
  EXPECT_TRUE(span != ObjectTime(1, 2 + 2e-5));
  // The tolerance widens the span at both ends: 0.5e-5 outside still counts as inside, 2e-5 does
  // not.
  EXPECT_TRUE(span.Contains(1 - 0.5e-5));
  EXPECT_TRUE(span.Contains(2 + 0.5e-5));
  EXPECT_FALSE(span.Contains(2 + 2e-5));
}

TEST(ObjectTimeTest, Percent) {
  ObjectTime span(2, 4);
  EXPECT_EQ(span.GetPercent(1), 0);
  EXPECT_EQ(span.GetPercent(2), 0);
  EXPECT_EQ(span.GetPercent(3), 0.5);
  EXPECT_EQ(span.GetPercent(4), 1);
  // A span without length would mean dividing by zero, so it jumps from 0 to 1 at its point.
  ObjectTime point(3, 3);
  EXPECT_EQ(point.GetPercent(2.9), 0);
  EXPECT_EQ(point.GetPercent(3), 1);
}

TEST(ObjectTimeTest, OffsetScaleAndArchiveForm) {
  ObjectTime span(1, 2);
  // Order matters: 1.5 to 2.5 doubled is 3 to 5, while scaling first would give 2.5 to 4.5.
  span.Offset(0.5);
  span.Scale(2);
  EXPECT_EQ(span.GetStart(), 3);
  EXPECT_EQ(span.GetEnd(), 5);

  ArchiveItem item("rezObjectTime");
  span.Serialize(item, adWrite);
  EXPECT_EQ(item.GetAttribute("Ver").GetType(), vtLong);
  EXPECT_EQ(item.GetAttributeAsLong("Ver"), 2);
  ObjectTime read;
  read.Serialize(item, adRead);
  EXPECT_FALSE(read != span);
  // Reading an item without attributes overwrites the default 0 to 1 with 0 to 0.
  ObjectTime missing;
  ArchiveItem empty;
  missing.Serialize(empty, adStateRead);
  EXPECT_EQ(missing.GetStart(), 0);
  EXPECT_EQ(missing.GetEnd(), 0);
}

}  // namespace
}  // namespace REZEngine
