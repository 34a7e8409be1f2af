// One key of a time curve: an integer time in 10-microsecond units, a value, the kind of the
// segment that ends at it and its Bezier handles. Keys compare by their integer time alone.
#pragma once

#include <array>
#include <cstdint>

namespace REZEngine {

class ArchiveItem;

enum CurveKeyType : int32_t {
  cktLinear = 0,
  cktBezier = 1,
  cktJump = 2,
};

enum CurveKeyControl : int32_t {
  ckcInX = 0,   // incoming handle: time before the key, a fraction of the incoming segment
  ckcInY = 1,   // incoming handle: value offset from the key's value
  ckcOutX = 2,  // outgoing handle: time after the key, a fraction of the outgoing segment
  ckcOutY = 3,  // outgoing handle: value offset
};

class CurveKey {
 public:
  static constexpr double kUnitsPerSecond = 100000.0;

  // Seconds to key time: the integer part of seconds x 100000 + 0.5, clamped to 32 bits (NaN 0).
  static int32_t SecondsToTimeL(double seconds);

  // The default key (Bezier, time -1, value -1), which lookups return when they find nothing.
  CurveKey() = default;
  CurveKey(CurveKeyType type, double timeSeconds, double value, double c0, double c1, double c2, double c3);

  void SetType(CurveKeyType type) { type_ = type; }
  void SetTime(double seconds) { time_ = SecondsToTimeL(seconds); }
  void SetTimeL(int32_t time) { time_ = time; }
  void SetValue(double value) { value_ = value; }
  void SetControl(CurveKeyControl control, double value);
  void SetContinuous(bool continuous) { continuous_ = continuous; }

  CurveKeyType GetType() const { return type_; }
  double GetTime() const { return time_ / kUnitsPerSecond; }
  int32_t GetTimeL() const { return time_; }
  double GetValue() const { return value_; }
  double GetControl(CurveKeyControl control) const;
  bool IsContinuous() const { return continuous_; }

  bool operator<(const CurveKey& other) const { return time_ < other.time_; }

  // "rezCurveKey": "Type" (unless Bezier), "TimeL", "Time", "Value", "Cont" (when set) and the
  // non-zero handles "C0" to "C3" of a Bezier key.
  void Serialize(ArchiveItem& item, int32_t direction);

 private:
  CurveKeyType type_ = cktBezier;
  int32_t time_ = -1;
  double value_ = -1.0;
  std::array<double, 4> controls_{};
  bool continuous_ = false;
};

}  // namespace REZEngine
