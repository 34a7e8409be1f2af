// Time curves: key editing, evaluation with the behaviours before and after the keys, and the
// archive form.
#include "Components/REZEngine/REZEngine/TimeCurve.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

// In seconds. It serves both as the stopping distance of the Bezier search and as the distance
// within which a time counts as standing on a key.
constexpr double kKeyTolerance = 0.00001;
// The bisection halves the interval; past this the step is below any time resolution.
constexpr int kMaxBisections = 60;

// The slope of the straight part from `a` towards `b`; a Bezier handle without time length
// has no slope of its own, so the chord stands in for it.
double EndSlope(CurveKeyType type, double handleY, double handleX, double ta, double ya, double tb, double yb) {
  // Handle X is a fraction of the segment's length and handle Y a value offset, so the division
  // gives value per second: Y 2 and X 0.25 over 4 seconds give 2 / (4 * 0.25) = 2. Types other
  // than Bezier and linear continue flat.
  switch (type) {
    case cktBezier:
      if (handleX != 0.0) return handleY / ((tb - ta) * handleX);
      return (yb - ya) / (tb - ta);
    case cktLinear: return (yb - ya) / (tb - ta);
    default: return 0.0;
  }
}

}  // namespace

TimeCurve::TimeCurve(const std::string& name, TimeCurveBehavior pre, TimeCurveBehavior post)
    : name_(name), preBehavior_(pre), postBehavior_(post) {}

void TimeCurve::SetKey(const CurveKey& key) {
  // Inserting into a set leaves an equivalent element in place, so the old key must go first for
  // the new one to replace it.
  keys_.erase(key);
  keys_.insert(key);
}

void TimeCurve::DeleteKey(const CurveKey& key) { keys_.erase(key); }

void TimeCurve::DeleteKeyAtTime(int32_t timeL) {
  CurveKey found = GetKeyAtTime(timeL);
  // A miss comes back as a default key, so the time is compared again. If the default key's own
  // time happens to match, the erase finds nothing and changes nothing.
  if (found.GetTimeL() == timeL) keys_.erase(found);
}

CurveKey TimeCurve::GetKeyAtTime(int32_t timeL) const {
  CurveKey probe;
  probe.SetTimeL(timeL);
  auto found = keys_.find(probe);
  return found == keys_.end() ? CurveKey() : *found;
}

CurveKey TimeCurve::GetKey(int32_t index) const {
  if (index < 0 || index >= GetKeyCount()) return CurveKey();
  // Set iterators advance one step at a time, so the cost grows with the index; loops over the
  // keys are cheaper with an iterator.
  return *std::next(keys_.begin(), index);
}

void TimeCurve::ShiftKeys(double offsetSeconds) {
  // Times order the set and its elements are const, so the moved keys go into a new set. When two
  // keys convert to the same integer time, the earlier one is kept.
  std::set<CurveKey> shifted;
  for (const CurveKey& key : keys_) {
    CurveKey moved = key;
    moved.SetTimeL(CurveKey::SecondsToTimeL(key.GetTime() + offsetSeconds));
    shifted.insert(moved);  // a key already at that time stays
  }
  keys_.swap(shifted);
}

double TimeCurve::EvaluateBezier(const CurveKey& prev, const CurveKey& next, double time) const {
  double t0 = prev.GetTime(), t3 = next.GetTime();
  double v0 = prev.GetValue(), v3 = next.GetValue();
  double ds = t3 - t0;
  double t1, v1;
  if (prev.GetType() == cktBezier) {
    t1 = t0 + ds * prev.GetControl(ckcOutX);
    v1 = v0 + prev.GetControl(ckcOutY);
  } else {
    // Without a Bezier handle on the previous key, the first control point sits a third of the way
    // along and borrows a third of the next key's incoming offset.
    t1 = t0 + ds / 3;
    v1 = v0 + next.GetControl(ckcInY) / 3;
  }
  double t2 = t3 - ds * next.GetControl(ckcInX);
  double v2 = v3 + next.GetControl(ckcInY);
  // Coefficients of the cubics for time and value in the parameter u. With times 0 and 3 and
  // control points at 1 and 2, ct is 3 and bt and at are 0, so time is simply 3u.
  double ct = 3 * (t1 - t0), bt = 3 * (t2 - t1) - ct, at = t3 - t0 - ct - bt;
  double cv = 3 * (v1 - v0), bv = 3 * (v2 - v1) - cv, av = v3 - v0 - cv - bv;
  double lo = 0.0, hi = 1.0, u = 0.5;
  // Finds the u whose time matches, halving the interval on the assumption that time rises with u;
  // the value is then read at that u.
  for (int i = 0; i < kMaxBisections; ++i) {
    u = lo + (hi - lo) * 0.5;
    double x = ct * u + (bt * u * u + at * u * u * u) + t0;
    if (std::fabs(time - x) <= kKeyTolerance) break;
    if (x <= time) {
      lo = u;
    } else {
      hi = u;
    }
  }
  return v0 + (cv * u + (bv * u * u + av * u * u * u));
}

double TimeCurve::GetValueAtTime(double time, double defaultValue, double minimum, double maximum) const {
  double lower = minimum, upper = maximum;
  // Two zeros mean that no limits were given. Otherwise -1 switches off its own side: minimum 0
  // with maximum -1 keeps values from falling below 0 and leaves the top open.
  if (minimum == 0.0 && maximum == 0.0) {
    lower = -999999999.0;
    upper = 999999999.0;
  }
  auto limit = [&](double value) {
    if (lower != -1.0 && value < lower) return lower;
    if (upper != -1.0 && value > upper) return upper;
    return value;
  };
  if (keys_.empty()) return defaultValue;
  // A single key holds its value at any time, whatever the behaviours. Returning here also
  // guarantees the two keys that the end slopes below index.
  if (keys_.size() == 1) return limit(keys_.begin()->GetValue());
  if (!std::isfinite(time)) return defaultValue;

  const std::vector<CurveKey> k(keys_.begin(), keys_.end());
  const size_t n = k.size();
  const double first = k[0].GetTime(), last = k[n - 1].GetTime();
  const double span = last - first;
  const double rise = k[n - 1].GetValue() - k[0].GetValue();
  double offset = 0.0;

  // The repeating behaviours map the time into the keys; the mirror of a backward pass is
  // taken within the keys, so curves whose first key lies after 0 stay inside them too.
  auto repeat = [&](TimeCurveBehavior behavior) {
    if (span == 0.0) {
      time = first;
      return;
    }
    double mapped = first + time - span * std::floor(time / span);
    double passes = mapped > time ? (mapped - time) / span + 0.5 : (mapped - time) / span - 0.5;
    // The signed count of whole passes between the mapped and the asked time; the half added above
    // makes the truncation round to nearest. With keys of value 0 at 0 s and 10 at 2 s, time 5
    // maps to 1 with n = -2: ping-pong runs forward on the even pass, and progressive adds 20,
    // giving 25 on a linear segment. This n hides the key count outside the lambda.
    double n = std::trunc(passes);
    switch (behavior) {
      case tcbRepeat: time = mapped; break;
      case tcbPingPong: time = std::fmod(-n, 2.0) != 0.0 ? first + last - mapped : mapped; break;
      case tcbProgressive:
        offset = -n * rise;
        time = mapped;
        break;
      default: break;
    }
  };

  if (time < first) {
    switch (preBehavior_) {
      case tcbDefault: return defaultValue;
      case tcbConstant: return limit(k[0].GetValue());
      case tcbLinear: {
        double s = EndSlope(k[0].GetType(), k[0].GetControl(ckcOutY), k[0].GetControl(ckcOutX), first,
                            k[0].GetValue(), k[1].GetTime(), k[1].GetValue());
        return limit(k[0].GetValue() - s * (first - time));
      }
      case tcbRepeat:
      case tcbPingPong:
      case tcbProgressive: repeat(preBehavior_); break;
      default: break;
    }
  }
  if (time > last) {
    switch (postBehavior_) {
      case tcbDefault: return defaultValue;
      case tcbConstant: return limit(k[n - 1].GetValue());
      case tcbLinear: {
        const CurveKey& end = k[n - 1];
        const CurveKey& before = k[n - 2];
        // The incoming handle points back from the key, so its Y is negated to give the slope in
        // the forward direction.
        double s = EndSlope(end.GetType(), -end.GetControl(ckcInY), end.GetControl(ckcInX), before.GetTime(),
                            before.GetValue(), last, end.GetValue());
        return limit(end.GetValue() + s * (time - last));
      }
      case tcbRepeat:
      case tcbPingPong:
      case tcbProgressive: repeat(postBehavior_); break;
      default: break;
    }
  }

  // Inside the keys. A time still outside them (an unknown behaviour from a document) takes
  // the nearest end key.
  size_t next = 0;
  while (next < n && k[next].GetTime() < time) ++next;
  // next is the first key at or after the time, so running off the end means the time lies past
  // the last key.
  if (next == n) return limit(k[n - 1].GetValue() + offset);
  size_t prev = next == 0 ? 0 : next - 1;
  double result;
  // Snapping to a key lets a jump take its new value at the key's time despite rounding. prev
  // equals next only at the first key, where there is no segment to interpolate.
  if (std::fabs(time - k[next].GetTime()) < kKeyTolerance || prev == next) {
    result = k[next].GetValue();
  } else if (std::fabs(time - k[prev].GetTime()) < kKeyTolerance) {
    result = k[prev].GetValue();
  } else {
    // The type of the key that ends a segment decides its shape, so a jump holds the previous
    // value until that key is reached.
    switch (k[next].GetType()) {
      case cktJump: result = k[prev].GetValue(); break;
      case cktLinear:
        result = k[prev].GetValue() + ((time - k[prev].GetTime()) / (k[next].GetTime() - k[prev].GetTime())) *
                                          (k[next].GetValue() - k[prev].GetValue());
        break;
      case cktBezier: result = EvaluateBezier(k[prev], k[next], time); break;
      default: return defaultValue;
    }
  }
  // Limits apply after the progressive offset, so a curve that climbs with each pass stops at the
  // maximum.
  return limit(result + offset);
}

bool TimeCurve::Serialize(ArchiveItem& item, int32_t direction) {
  if (IsWriteDirection(direction)) {
    item.SetName("rezTimeCurve");
    item.SetAttribute("Name", Value(name_));
    item.SetAttribute("Pre", Value(static_cast<int32_t>(preBehavior_)));
    item.SetAttribute("Post", Value(static_cast<int32_t>(postBehavior_)));
    for (const CurveKey& key : keys_) {
      CurveKey copy = key;
      ArchiveItem child;
      copy.Serialize(child, direction);
      item.AddChild(std::move(child));
    }
    return true;
  }
  // Checked before any member is touched, so a refused element leaves the curve as it was.
  if (item.GetChildCount() > kMaxKeys) {
    Log(kLogError, "TimeCurve::Serialize(read) - %s: %d keys refused (at most %d)\n",
        item.GetAttribute("Name").AsString(), item.GetChildCount(), kMaxKeys);
    return false;
  }
  name_ = item.GetAttribute("Name").AsString();
  // The number is cast without a range check; evaluation sends unknown behaviours to the nearest
  // end key. A missing attribute reads as 0.
  preBehavior_ = static_cast<TimeCurveBehavior>(item.HasAttribute("Pre") ? item.GetAttributeAsLong("Pre") : 0);
  postBehavior_ = static_cast<TimeCurveBehavior>(item.HasAttribute("Post") ? item.GetAttributeAsLong("Post") : 0);
  keys_.clear();
  for (const ArchiveItem& child : item.GetChildren()) {
    CurveKey key;
    ArchiveItem copy = child;
    key.Serialize(copy, direction);
    // Going through SetKey means that of several stored keys with the same time, the last one read
    // wins.
    SetKey(key);
  }
  return true;
}

}  // namespace REZEngine
