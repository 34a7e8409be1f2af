// The time span of a title object in seconds. Spans compare with a tolerance of 1e-5 s.
#pragma once

#include <cstdint>

namespace REZEngine {

class ArchiveItem;

class ObjectTime {
 public:
  static constexpr double kTolerance = 1e-5;

  ObjectTime() = default;
  // The end becomes the later of the two.
  ObjectTime(double start, double end);

  // Each setter moves the other end along when the span would turn negative.
  void SetStart(double start);
  void SetEnd(double end);
  double GetStart() const { return start_; }
  double GetEnd() const { return end_; }
  double GetDuration() const { return end_ - start_; }

  bool operator!=(const ObjectTime& other) const;
  bool Contains(double time) const;
  // 0 before the start, 1 from the end on, the fraction in between.
  double GetPercent(double time) const;

  // Neither keeps start <= end for negative arguments; callers clamp.
  void Offset(double delta);
  void Scale(double factor);

  // Writes "Ver" 2, "Start" and "End"; reading takes "Start" and "End" (missing ones read 0).
  void Serialize(ArchiveItem& item, int32_t direction);

 private:
  double start_ = 0.0;
  double end_ = 1.0;
};

}  // namespace REZEngine
