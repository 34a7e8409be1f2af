// Title object time spans and their tolerant comparisons.
#include "Components/REZEngine/REZEngine/ObjectTime.h"

#include <algorithm>
#include <cmath>

#include "Components/REZEngine/REZEngine/Archive.h"

namespace REZEngine {

ObjectTime::ObjectTime(double start, double end) : start_(start), end_(std::max(start, end)) {}

void ObjectTime::SetStart(double start) {
  start_ = start;
  if (start > end_) end_ = start;
}

void ObjectTime::SetEnd(double end) {
  end_ = end;
  if (end < start_) start_ = end;
}

// One end off by the tolerance or more is enough to make two spans differ.
bool ObjectTime::operator!=(const ObjectTime& other) const {
  return !(std::fabs(start_ - other.start_) < kTolerance && std::fabs(end_ - other.end_) < kTolerance);
}

// Both ends count as inside, widened by the tolerance, so a time on the border shared by two
// adjoining spans lies in both.
bool ObjectTime::Contains(double time) const {
  return (time >= start_ || std::fabs(time - start_) < kTolerance) &&
         (time <= end_ || std::fabs(time - end_) < kTolerance);
}

double ObjectTime::GetPercent(double time) const {
  if (time < start_) return 0.0;
  // Testing the end before dividing lets an empty span answer 1 instead of dividing by zero. In a
  // span of 2 to 6, time 3 gives 0.25.
  if (time >= end_) return 1.0;
  return (time - start_) / (end_ - start_);
}

void ObjectTime::Offset(double delta) {
  start_ += delta;
  end_ += delta;
}

// Scales about time zero, so the start moves too: 2 to 4 by 1.5 becomes 3 to 6.
void ObjectTime::Scale(double factor) {
  start_ *= factor;
  end_ *= factor;
}

void ObjectTime::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    item.SetAttribute("Ver", Value(int32_t{2}));
    item.SetAttribute("Start", Value(start_));
    item.SetAttribute("End", Value(end_));
  } else {
    start_ = item.GetAttributeAsDouble("Start");
    end_ = item.GetAttributeAsDouble("End");
  }
}

}  // namespace REZEngine
