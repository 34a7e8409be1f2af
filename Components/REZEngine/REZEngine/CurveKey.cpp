// Curve keys: time conversion, handles and their archive form.
#include "Components/REZEngine/REZEngine/CurveKey.h"

#include <cmath>
#include <limits>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"

namespace REZEngine {
namespace {
// Converts key times between seconds and integer units and moves keys to and from archive items,
// with these names for the four handles. Writing leaves out what equals a default, and reading
// fills the gaps with the same defaults, so both halves of Serialize must change together.
const char* const kControlNames[4] = {"C0", "C1", "C2", "C3"};
}

int32_t CurveKey::SecondsToTimeL(double seconds) {
  // Adding a half before cutting rounds positive times to the nearest unit: 0.000016 s is 1.6
  // units, 2.1 after the addition, and becomes 2.
  double units = std::trunc(seconds * kUnitsPerSecond + 0.5);
  // Tested before the cast, because converting NaN to an integer is undefined.
  if (std::isnan(units)) return 0;
  if (units >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (units <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(units);
}

CurveKey::CurveKey(CurveKeyType type, double timeSeconds, double value, double c0, double c1, double c2, double c3)
    : type_(type), time_(SecondsToTimeL(timeSeconds)), value_(value), controls_{c0, c1, c2, c3} {}

void CurveKey::SetControl(CurveKeyControl control, double value) {
  if (control >= ckcInX && control <= ckcOutY) controls_[static_cast<size_t>(control)] = value;
}

double CurveKey::GetControl(CurveKeyControl control) const {
  if (control < ckcInX || control > ckcOutY) return 0.0;
  return controls_[static_cast<size_t>(control)];
}

void CurveKey::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    item.SetName("rezCurveKey");
    if (type_ != cktBezier) item.SetAttribute("Type", Value(EnumToString(type_, "CurveKeyType")));
    item.SetAttribute("TimeL", Value(time_));
    item.SetAttribute("Time", Value(GetTime()));
    item.SetAttribute("Value", Value(value_));
    if (continuous_) item.SetAttribute("Cont", Value(true));
    if (type_ == cktBezier) {
      for (size_t i = 0; i < 4; ++i) {
        if (controls_[i] != 0.0) item.SetAttribute(kControlNames[i], Value(controls_[i]));
      }
    }
    return;
  }
  if (item.HasAttribute("Type")) {
    // An unknown name gives -1, fails the range test and leaves the type as it was.
    int32_t type = StringToEnum(item.GetAttribute("Type").AsString(), "CurveKeyType");
    if (type >= cktLinear && type <= cktJump) type_ = static_cast<CurveKeyType>(type);
  }
  // The integer is preferred because it needs no rounding; seconds serve items without it.
  if (item.HasAttribute("TimeL")) {
    time_ = item.GetAttributeAsLong("TimeL");
  } else {
    time_ = SecondsToTimeL(item.HasAttribute("Time") ? item.GetAttributeAsDouble("Time") : 0.0);
  }
  value_ = item.HasAttribute("Value") ? item.GetAttributeAsDouble("Value") : 0.0;
  if (item.HasAttribute("Cont")) continuous_ = item.GetAttributeAsLong("Cont") != 0;
  if (type_ == cktBezier) {
    for (size_t i = 0; i < 4; ++i) {
      // Zero handles are not written, so a missing one is read as zero.
      controls_[i] = item.HasAttribute(kControlNames[i]) ? item.GetAttributeAsDouble(kControlNames[i]) : 0.0;
    }
  }
}

}  // namespace REZEngine
