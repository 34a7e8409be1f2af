// Time arithmetic, rounding to frame steps and the timecode text.
#include "Components/ObjectModels/TimelineModel/Time.h"

#include <iterator>

#include "Components/ObjectModels/TimelineModel/TickMath.h"
#include "Host/Foundation/Format.h"

namespace TimelineModel {

namespace {

// Works on times as whole ticks, with one table row per mode for its timescale and frame step. The
// operators bring the right side to the left side's timescale through Rescale and then compare or
// add plain integers. Rounding runs in 128 bits and returns through FitMultiple, while results
// computed in double return through SaturatingTicks. Helpers that take a mode read the value as
// ticks of that mode without looking at the time's own timescale.
struct TimecodeEntry {
  int32_t timescale;
  int32_t step;
};

// Indexed by the Timecode number, so the rows must stay in the order of the enum: row 1 is tc25,
// and 600 / 24 gives 25 frames per second.
constexpr TimecodeEntry kTimecodes[] = {
    {600, 25}, {600, 24}, {600, 20}, {600, 20}, {600, 12}, {600, 10}, {2997, 125}, {2997, 100}, {5994, 100},
};
constexpr TimecodeEntry kOtherTimecode = {600, 20};

const TimecodeEntry& Lookup(Timecode mode) {
  // Taken as unsigned, so a negative mode is "any other mode" too.
  const auto index = static_cast<uint32_t>(mode);
  return index < std::size(kTimecodes) ? kTimecodes[index] : kOtherTimecode;
}

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// A 128-bit result brought back to 64 bits as the nearest multiple of step that fits.
int64_t FitMultiple(__int128 multiple, int32_t step) {
  // Widened before the negation, because the smallest 32-bit step has no positive 32-bit
  // counterpart. The loops matter near the limits: the 64-bit maximum rounded to step 12 comes out
  // 5 above it, and one step back gives 7 below it.
  const __int128 magnitude = step < 0 ? -static_cast<__int128>(step) : step;
  while (multiple > kMax) multiple -= magnitude;
  while (multiple < kMin) multiple += magnitude;
  return static_cast<int64_t>(multiple);
}

int64_t TruncateTicks(int64_t value, int32_t step) {
  if (step == 0) return value;
  return FitMultiple(static_cast<__int128>(value) / step * step, step);
}

// Half a step is added before the truncating division: with step 20, 29 becomes 20 and 30 becomes
// 40.
int64_t RoundTicks(int64_t value, int32_t step) {
  if (step == 0) return value;
  // In 128 bits so that the half step added to the infinite duration cannot overflow.
  return FitMultiple((static_cast<__int128>(value) + step / 2) / step * step, step);
}

// Added as unsigned numbers because signed overflow is undefined: the infinite value plus 1
// becomes the 64-bit minimum.
int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

int64_t WrappingSubtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

}  // namespace

// One tick at 600 becomes 2997 x (1 / 600) + 0.5 = 5.495, so 5 ticks at 2997.
Time Time::Rescale(const Time& time, int32_t targetTimescale) {
  if (time.timescale == targetTimescale || time.timescale == 0) return time;
  // The quotient first, then the scale: callers rely on this exact rounding.
  const double scaled =
      static_cast<double>(targetTimescale) * (static_cast<double>(time.value) / time.timescale) + 0.5;
  return Time(SaturatingTicks(scaled), targetTimescale);
}

bool Time::operator<(const Time& other) const { return value < Rescale(other, timescale).value; }
bool Time::operator<=(const Time& other) const { return value <= Rescale(other, timescale).value; }
bool Time::operator>(const Time& other) const { return value > Rescale(other, timescale).value; }
bool Time::operator>=(const Time& other) const { return value >= Rescale(other, timescale).value; }
// Equality depends on the side too: 1 at 600 equals 4 at 2997, which rounds to 1, but 4 at 2997
// does not equal 1 at 600, which rounds to 5.
bool Time::operator==(const Time& other) const { return value == Rescale(other, timescale).value; }
bool Time::operator!=(const Time& other) const { return value != Rescale(other, timescale).value; }

Time Time::operator+(const Time& other) const {
  return Time(WrappingAdd(value, Rescale(other, timescale).value), timescale);
}

Time Time::operator-(const Time& other) const {
  return Time(WrappingSubtract(value, Rescale(other, timescale).value), timescale);
}

Time& Time::operator+=(const Time& other) {
  *this = *this + other;
  return *this;
}

Time& Time::operator-=(const Time& other) {
  *this = *this - other;
  return *this;
}

int32_t Time::GetTimeScale(Timecode mode) { return Lookup(mode).timescale; }

int32_t Time::GetTimeStep(Timecode mode) { return Lookup(mode).step; }

double Time::GetFrameRate(Timecode mode) {
  const TimecodeEntry& entry = Lookup(mode);
  return static_cast<double>(entry.timescale) / entry.step;
}

Time Time::TruncateToStep(const Time& time, int32_t step) {
  return Time(TruncateTicks(time.value, step), time.timescale);
}

Time Time::RoundToStep(const Time& time, int32_t step) { return Time(RoundTicks(time.value, step), time.timescale); }

Time Time::FromSeconds(Timecode mode, double seconds) {
  const int32_t timescale = GetTimeScale(mode);
  // 1.5 seconds at tc2997 are 4495.5 ticks and become 4495.
  return Time(SaturatingTicks(seconds * timescale), timescale);
}

double Time::ToSeconds(const Time& time) { return static_cast<double>(time.value) / time.timescale; }

int64_t Time::ToFrames(const Time& time, Timecode mode) { return time.value / GetTimeStep(mode); }

Time Time::FractionOf(const Time& time, Timecode mode, double fraction) {
  // Cut down to a frame start: half of 90 ticks at tc30 is 45, which becomes 40. The lower bound
  // comes last, so a negative duration gives 0.
  int64_t ticks = TruncateTicks(SaturatingTicks(static_cast<double>(time.value) * fraction), GetTimeStep(mode));
  if (ticks > time.value) ticks = time.value;
  if (ticks < 0) ticks = 0;
  return Time(ticks, time.timescale);
}

Time Time::Multiply(const Time& time, Timecode mode, double factor) {
  if (factor == 0.0) return time;
  return Time(RoundTicks(SaturatingTicks(static_cast<double>(time.value) * factor), GetTimeStep(mode)),
              time.timescale);
}

Time Time::Divide(const Time& time, Timecode mode, double divisor) {
  const int32_t step = GetTimeStep(mode);
  if (divisor == 0.0) return Time(step, time.timescale);
  return Time(RoundTicks(SaturatingTicks(static_cast<double>(time.value) / divisor), step), time.timescale);
}

std::string Time::ToTimecodeString(const Time& time, Timecode mode, bool compact) {
  const TimecodeEntry& entry = Lookup(mode);
  // Whole frames per second, by integer division: 2997 / 125 gives 23.
  const int64_t rate = entry.timescale / entry.step;
  // At tc30, 700 ticks are 35 frames, which at 30 a second read as 1 second and frame 5.
  int64_t frames = RoundTicks(time.value, entry.step) / entry.step;
  if (frames < 0) frames = -frames;  // never the 64-bit minimum: it was divided by the step

  const int64_t totalSeconds = frames / rate;
  const int64_t frame = frames % rate;
  // Hours start again at 0 after 23, so 25 hours show as 1.
  const int64_t hours = (totalSeconds / 3600) % 24;
  const int64_t minutes = (totalSeconds / 60) % 60;
  const int64_t seconds = totalSeconds % 60;

  if (!compact) {
    return Foundation::Format("%c%lld:%02lld:%02lld.%02lld", time.value < 0 ? '-' : ' ', hours, minutes, seconds,
                              frame);
  }
  if (hours > 0) return Foundation::Format("%lld:%02lld:%02lld.%02lld", hours, minutes, seconds, frame);
  if (minutes >= 1) return Foundation::Format("%lld:%02lld.%02lld", minutes, seconds, frame);
  return Foundation::Format("%lld.%02lld", seconds, frame);
}

std::ostream& operator<<(std::ostream& os, const Time& time) { return os << time.value << "/" << time.timescale; }

}  // namespace TimelineModel
