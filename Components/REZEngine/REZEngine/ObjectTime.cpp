#include "Components/REZEngine/REZEngine/ObjectTime.h"

#include <algorithm>
#include <cmath>

#include "Components/REZEngine/REZEngine/Archive.h"

namespace REZEngine {

ObjectTime::ObjectTime(double start, double end) : _start(start), _end(std::max(start, end)) {}

void ObjectTime::SetStart(double start) {
  _start = start;
  if (start > _end) _end = start;
}

void ObjectTime::SetEnd(double end) {
  _end = end;
  if (end < _start) _start = end;
}

bool ObjectTime::operator!=(const ObjectTime& other) const {
  return !(std::fabs(_start - other._start) < kTolerance && std::fabs(_end - other._end) < kTolerance);
}

bool ObjectTime::Contains(double time) const {
  return (time >= _start || std::fabs(time - _start) < kTolerance) &&
         (time <= _end || std::fabs(time - _end) < kTolerance);
}

double ObjectTime::GetPercent(double time) const {
  if (time < _start) return 0.0;
  if (time >= _end) return 1.0;
  return (time - _start) / (_end - _start);
}

void ObjectTime::Offset(double delta) {
  _start += delta;
  _end += delta;
}

void ObjectTime::Scale(double factor) {
  _start *= factor;
  _end *= factor;
}

void ObjectTime::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    item.SetAttribute("Ver", Value(int32_t{2}));
    item.SetAttribute("Start", Value(_start));
    item.SetAttribute("End", Value(_end));
  } else {
    _start = item.GetAttributeAsDouble("Start");
    _end = item.GetAttributeAsDouble("End");
  }
}

}  // namespace REZEngine
