// The keyframe curve of one numeric parameter: keys ordered by time, one per integer time, and
// what the curve gives before its first key and after its last.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "Components/REZEngine/REZEngine/CurveKey.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine {

enum TimeCurveBehavior : int32_t {
  tcbDefault = 0,      // the caller's default value
  tcbConstant = 1,     // the end key's value
  tcbLinear = 2,       // extrapolated along the end tangent
  tcbRepeat = 3,       // the key span repeats
  tcbPingPong = 4,     // repeats, every other pass backwards
  tcbProgressive = 5,  // repeats, each pass shifted by the span's rise
};

class TimeCurve {
 public:
  // More keys than this in a document are refused.
  static constexpr int32_t kMaxKeys = 100000;

  TimeCurve() = default;
  TimeCurve(const std::string& name, TimeCurveBehavior pre, TimeCurveBehavior post);

  const std::string& GetName() const { return name_; }
  void SetPreBehavior(TimeCurveBehavior behavior) { preBehavior_ = behavior; }
  TimeCurveBehavior GetPreBehavior() const { return preBehavior_; }
  void SetPostBehavior(TimeCurveBehavior behavior) { postBehavior_ = behavior; }
  TimeCurveBehavior GetPostBehavior() const { return postBehavior_; }

  // Set or replace the key at the key's integer time.
  void SetKey(const CurveKey& key);
  void DeleteKey(const CurveKey& key);
  void DeleteKeyAtTime(int32_t timeL);
  // Copies; the default key when there is none.
  CurveKey GetKeyAtTime(int32_t timeL) const;
  int32_t GetKeyCount() const { return static_cast<int32_t>(keys_.size()); }
  CurveKey GetKey(int32_t index) const;

  // Moves every key; where two land on one time the earlier one stays.
  void ShiftKeys(double offsetSeconds);

  // `minimum` = `maximum` = 0 means no limits, and a limit of exactly -1 is no limit on that
  // side. Always finite for finite keys: a time that is not a number gives `defaultValue`.
  double GetValueAtTime(double time, double defaultValue, double minimum, double maximum) const;

  // "rezTimeCurve" with "Name", "Pre" and "Post" (numbers) and one "rezCurveKey" per key.
  // Reading replaces everything; it refuses (false, curve unchanged) more than kMaxKeys keys.
  bool Serialize(ArchiveItem& item, int32_t direction);

 private:
  double EvaluateBezier(const CurveKey& prev, const CurveKey& next, double time) const;

  std::string name_;
  TimeCurveBehavior preBehavior_ = tcbConstant;
  TimeCurveBehavior postBehavior_ = tcbConstant;
  std::set<CurveKey> keys_;
};

// What keyframing behaviours answer to GetInterface("ITimeCurve"): the core moves their keys
// with their spans.
class ITimeCurve : public ObjectInterface {
 public:
  // Moves the keys of every parameter curve of the object.
  virtual bool ShiftAllKeys(double delta) = 0;
};

}  // namespace REZEngine
