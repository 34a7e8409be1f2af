// The object wrapper as a keyframer editor (curves, keys, normalised keys, bulk key moves) and
// as a template editor (its parameter mappings).
#include <algorithm>
#include <cmath>
#include <vector>

#include "Components/REZEngine/REZAdapter/APILock.h"
#include "Components/REZEngine/REZAdapter/CIMGInstance.h"
#include "Components/REZEngine/REZAdapter/CIMGObject.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/Template.h"
#include "Components/REZEngine/REZObjectsStandard/Keyframer.h"
#include "Host/Foundation/TextSplit.h"

namespace REZAdapter {

using REZObjectsStandard::Keyframer;

namespace {

constexpr const char* kKeyframerWord = "IIMGKeyframer";
constexpr const char* kTemplateWord = "IIMGTemplate";

// Two key times closer than this are the same time.
constexpr double kSameTime = 0.0001;

// Constructing a std::string from a null pointer is undefined, so a null name is turned into an
// empty one here.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// a / b, or `fallback` where that is no finite number (an empty interval or range).
double Divided(double a, double b, double fallback) {
  // The zero test catches both 5 / 0 (infinity) and 0 / 0 (NaN); the check on the result then
  // catches overflow and operands that were not finite to begin with.
  if (b == 0.0) return fallback;
  const double result = a / b;
  return std::isfinite(result) ? result : fallback;
}

double Finite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The animated parameter names of a "ModifyParameters" text, as the keyframer reads them.
std::vector<std::string> CurveNames(const std::string& list) {
  std::vector<std::string> names;
  // Both separators are accepted and empty pieces dropped, so ";X,,Y" gives X and Y. AddCurve and
  // DeleteCurve rely on this when they put ";" in front of the first name.
  for (std::string& name : Foundation::SplitText(list, ";,")) {
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

// Null means either that the object is gone or that it offers no keyframer, and callers treat both
// alike. The returned pointer is borrowed and does not keep the object alive, so use it under the
// APILock and do not store it.
Keyframer* CIMGObject::LiveKeyframer() const {
  std::shared_ptr<REZEngine::Object> object = LiveObject();
  if (!object) return nullptr;
  return dynamic_cast<Keyframer*>(object->GetInterface("ITimeCurve"));
}

// Curves are matched by whole names: "Position" is not "PositionX", and deleting "X" leaves
// every other name whole.
bool CIMGObject::AddCurve(const char* name) {
  return Guarded(kKeyframerWord, this, "AddCurve", false, [&] {
    const std::string curve = Text(name);
    if (curve.empty() || !LiveObject()) return false;
    std::string list = instance_->GetParmString(objectID_, "ModifyParameters");
    for (const std::string& existing : CurveNames(list)) {
      // A name already listed leaves the text untouched and reports false, which keeps the names
      // added here unique.
      if (existing == curve) return false;
    }
    list += ";" + curve;
    instance_->SetParmString(objectID_, "ModifyParameters", list.c_str());
    return true;
  });
}

bool CIMGObject::DeleteCurve(const char* name) {
  return Guarded(kKeyframerWord, this, "DeleteCurve", false, [&] {
    const std::string curve = Text(name);
    if (curve.empty() || !LiveObject()) return false;
    bool found = false;
    std::string list;
    for (const std::string& existing : CurveNames(instance_->GetParmString(objectID_, "ModifyParameters"))) {
      if (existing == curve) {
        found = true;
      } else {
        // The list is rebuilt rather than cut, so every occurrence goes and commas become
        // semicolons: deleting X from "X,Y;X" leaves ";Y".
        list += ";" + existing;
      }
    }
    // Without a match nothing is written, so a failed deletion does not reformat the stored list.
    if (!found) return false;
    instance_->SetParmString(objectID_, "ModifyParameters", list.c_str());
    return true;
  });
}

void CIMGObject::SetEditGrouped(bool grouped) {
  APILock lock;
  if (LiveObject()) instance_->SetParmBool(objectID_, "EditGrouped", grouped);
}

bool CIMGObject::IsEditGrouped() {
  APILock lock;
  return LiveObject() && instance_->GetParmBool(objectID_, "EditGrouped");
}

int32_t CIMGObject::GetCurveCount() {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer ? keyframer->GetCurveCount() : 0;
}

const char* CIMGObject::GetCurveName(int32_t index) {
  APILock lock;
  // The text is shared by all wrappers and overwritten by the next call, so a caller that needs
  // the name longer must copy it, as GetKeyValueRange does.
  static std::string name;
  Keyframer* keyframer = LiveKeyframer();
  name = keyframer ? keyframer->GetCurveName(index) : std::string();
  return name.c_str();
}

bool CIMGObject::HasCurve(const char* name) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer && keyframer->HasCurve(Text(name));
}

int32_t CIMGObject::GetPreBehavior(const char* name) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer ? keyframer->GetPreBehavior(Text(name)) : 0;
}

bool CIMGObject::SetPreBehavior(const char* name, int32_t behavior) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer && keyframer->SetPreBehavior(Text(name), static_cast<REZEngine::TimeCurveBehavior>(behavior));
}

int32_t CIMGObject::GetPostBehavior(const char* name) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer ? keyframer->GetPostBehavior(Text(name)) : 0;
}

bool CIMGObject::SetPostBehavior(const char* name, int32_t behavior) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer && keyframer->SetPostBehavior(Text(name), static_cast<REZEngine::TimeCurveBehavior>(behavior));
}

double CIMGObject::GetCurveValue(const char* name, double time, double defaultValue, double minValue,
                                 double maxValue, double reserved) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  // The caller's own default stands in for the curve when there is no keyframer.
  if (!keyframer) return defaultValue;
  return keyframer->GetCurveValue(Text(name), time, defaultValue, minValue, maxValue, reserved);
}

int32_t CIMGObject::GetKeyCount(const char* name) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer ? keyframer->GetKeyCount(Text(name)) : 0;
}

CurveKey CIMGObject::GetKey(const char* name, int32_t index) {
  APILock lock;
  CurveKey key;
  Keyframer* keyframer = LiveKeyframer();
  const std::string curve = Text(name);
  // An index of -1 in the returned key is how the other methods here recognise a missing key, so
  // neighbours may be asked for without checking: index - 1 of the first key and index + 1 of the
  // last simply come back as missing.
  if (!keyframer || index < 0 || index >= keyframer->GetKeyCount(curve)) return key;
  // The fields are read into a second key so that a failed read cannot hand back a partly filled
  // one.
  CurveKey read;
  if (keyframer->GetKey(curve, index, &read.keyType, &read.time, &read.value, &read.ckcInX, &read.ckcInY,
                        &read.ckcOutX, &read.ckcOutY, &read.continuous)) {
    read.index = index;
    key = read;
  }
  return key;
}

CurveKey CIMGObject::GetKeyAtTime(const char* name, double time) {
  APILock lock;
  // GetKeyCount and GetKey take the APILock again while it is held here, so the lock has to allow
  // nesting on one thread.
  const int32_t count = GetKeyCount(name);
  for (int32_t i = 0; i < count; ++i) {
    CurveKey key = GetKey(name, i);
    // The first key within the tolerance wins: a search for 2.00005 finds a key at 2.0, one for
    // 2.0002 does not.
    if (key.index != -1 && std::fabs(key.time - time) < kSameTime) return key;
  }
  return CurveKey{};
}

// A part whose divisor is zero (no duration, no value range) comes back 0 rather than a value
// that is not a number.
CurveKey CIMGObject::GetNormalizedKey(const char* name, int32_t index, double minValue, double maxValue,
                                      double duration) {
  APILock lock;
  CurveKey key = GetKey(name, index);
  if (key.index == -1) return key;
  const CurveKey prev = GetKey(name, index - 1);
  CurveKey next = GetKey(name, index + 1);
  if (next.index == -1) next.time = duration;
  const int32_t count = GetKeyCount(name);
  // A stored X handle is a fraction of the interval to the neighbouring key. The first key has no
  // neighbour before it, so its interval starts at time 0; the last key's interval ends at the
  // duration.
  const double before = index < 1 ? key.time : key.time - prev.time;
  const double after = index < count - 1 ? next.time - key.time : duration - key.time;
  const double range = maxValue - minValue;
  // The handles come out as distances from the key, scaled to the whole duration. With a duration
  // of 10 and keys at 2 and 6, an in handle of 0.5 on the second key becomes 4 * 0.5 / 10 = 0.2.
  // SetNormalizedKey instead reads its handles as positions on the normalised axes, so the two
  // forms are not interchangeable.
  key.ckcInX = Divided(before * key.ckcInX, duration, 0.0);
  key.ckcOutX = Divided(after * key.ckcOutX, duration, 0.0);
  key.ckcInY = Divided(key.ckcInY, range, 0.0);
  key.ckcOutY = Divided(key.ckcOutY, range, 0.0);
  // The time is divided last because the intervals above are measured in unscaled time.
  key.time = Divided(key.time, duration, 0.0);
  key.value = Divided(key.value - minValue, range, 0.0);
  return key;
}

CurveKey CIMGObject::GetNormalizedKeyAtTime(const char* name, double time, double minValue, double maxValue,
                                            double duration) {
  APILock lock;
  // If no key lies at the time, the index is -1 and GetNormalizedKey returns the missing key
  // unchanged.
  return GetNormalizedKey(name, GetKeyAtTime(name, time).index, minValue, maxValue, duration);
}

bool CIMGObject::SetKey(const char* name, const CurveKey& key, bool resetHandles) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  if (!keyframer) return false;
  // Reset handles sit halfway along the interval with no vertical offset, whatever the key
  // carries.
  const double inX = resetHandles ? 0.5 : key.ckcInX, inY = resetHandles ? 0.0 : key.ckcInY;
  const double outX = resetHandles ? 0.5 : key.ckcOutX, outY = resetHandles ? 0.0 : key.ckcOutY;
  return keyframer->SetKey(Text(name), key.index, key.keyType, key.continuous, key.time, key.value, inX, inY, outX,
                           outY);
}

bool CIMGObject::AddKey(const char* name, const CurveKey& key, bool resetHandles) {
  CurveKey added = key;
  // Index -1 asks for a new key, so an index left in the caller's record cannot overwrite an
  // existing one.
  added.index = -1;
  return SetKey(name, added, resetHandles);
}

// The first key at time 0 and the last at the duration have an empty interval on one side: a
// handle there keeps the current key's, so no value that is not a number reaches the curve.
bool CIMGObject::SetNormalizedKey(const char* name, const CurveKey& nkey, bool resetHandles, bool setInHandle,
                                  bool setOutHandle, double minValue, double maxValue, double duration) {
  APILock lock;
  CurveKey result;
  result.index = nkey.index;
  result.continuous = nkey.continuous;
  result.keyType = nkey.keyType;
  const CurveKey cur = GetKey(name, nkey.index);
  // The neighbours give the intervals against which the X handles are measured, and they are read
  // before the key is written.
  const CurveKey prev = GetKey(name, nkey.index - 1);
  CurveKey next = GetKey(name, nkey.index + 1);
  if (next.index == -1) next.time = duration;
  const int32_t count = GetKeyCount(name);
  // The handles of the current key, or a fresh pair.
  const double curInX = cur.index != -1 ? cur.ckcInX : 0.5, curInY = cur.index != -1 ? cur.ckcInY : 0.0;
  const double curOutX = cur.index != -1 ? cur.ckcOutX : 0.5, curOutY = cur.index != -1 ? cur.ckcOutY : 0.0;
  if (nkey.index != -1) {
    // The time and value are scaled back first because the handle formulas below are relative to
    // them. With a duration of 10 and a range from 0 to 200, 0.6 and 0.5 become time 6 and value
    // 100.
    result.time = Finite(nkey.time * duration, cur.time);
    const double range = maxValue - minValue;
    result.value = Finite(range * nkey.value + minValue, cur.value);
    if (resetHandles) {
      result.ckcInX = 0.5;
      result.ckcInY = 0.0;
      result.ckcOutX = 0.5;
      result.ckcOutY = 0.0;
    } else {
      const double before = nkey.index < 1 ? result.time : result.time - prev.time;
      const double after = nkey.index < count - 1 ? next.time - result.time : duration - result.time;
      // The handle arrives as a normalised position and leaves as a fraction of the interval. For
      // a key at time 6 after one at 2, with a duration of 10, an in handle at 0.4 lies at time 4
      // and gives (6 - 4) / 4 = 0.5.
      result.ckcInX = Divided(result.time - nkey.ckcInX * duration, before, curInX);
      result.ckcOutX = Divided(nkey.ckcOutX * duration - result.time, after, curOutX);
      // Y handles are kept as offsets from the key's value: with a range from 0 to 200 and the key
      // at 100, a handle at 0.75 means 150 and is stored as 50.
      result.ckcInY = Finite(range * nkey.ckcInY + minValue - result.value, curInY);
      result.ckcOutY = Finite(range * nkey.ckcOutY + minValue - result.value, curOutY);
    }
  }
  // These two overrides come last, so a handle that is not to be set keeps the current key's
  // values even when resetHandles is true.
  if (!setInHandle) {
    result.ckcInX = cur.ckcInX;
    result.ckcInY = cur.ckcInY;
  }
  if (!setOutHandle) {
    result.ckcOutX = cur.ckcOutX;
    result.ckcOutY = cur.ckcOutY;
  }
  // The handles are final by now; passing true would replace them with the defaults again.
  return SetKey(name, result, false);
}

// Only the index of the record counts; its time and value are not compared with the stored key.
bool CIMGObject::DeleteKeyRecord(const char* name, const CurveKey& key) { return DeleteKey(name, key.index); }

bool CIMGObject::DeleteKey(const char* name, int32_t index) {
  APILock lock;
  Keyframer* keyframer = LiveKeyframer();
  return keyframer && keyframer->DeleteKey(Text(name), index);
}

namespace {

// Visits the keys from the last to the first when `backwards`, else from the first; `change`
// gives a key its new time or value and says whether it was in range.
template <class Change>
bool ChangeKeys(CIMGObject& object, const char* name, bool backwards, Change&& change) {
  // The count is taken once, before any key is changed. The result says whether `change` accepted
  // at least one key.
  const int32_t count = object.GetKeyCount(name);
  bool changed = false;
  for (int32_t n = 0; n < count; ++n) {
    CurveKey key = object.GetKey(name, backwards ? count - 1 - n : n);
    if (key.index == -1 || !change(key)) continue;
    // Passing false keeps each key's own handles while its time or value changes.
    object.SetKey(name, key, false);
    changed = true;
  }
  return changed;
}

}  // namespace

// The walking order keeps a moved key from landing on one still to be moved.
bool CIMGObject::ShiftKeys(const char* name, double from, double to, double delta) {
  APILock lock;
  if (delta == 0.0) return false;
  // With keys at 1 and 2 and a delta of 1, the last key moves first, 2 to 3, and then 1 moves to
  // the free place at 2. A negative delta needs the opposite order.
  return ChangeKeys(*this, name, delta > 0.0, [&](CurveKey& key) {
    // Both ends of the range are inclusive, and the test uses the key's time before the move.
    if (key.time < from || key.time > to) return false;
    key.time += delta;
    return true;
  });
}

bool CIMGObject::ScaleKeys(const char* name, double from, double to, double factor) {
  APILock lock;
  if (factor == 1.0) return false;
  // Times are scaled about 0 and not about `from`: a factor of 2 takes keys at 2 and 4 to 4 and 8.
  // Growing positive times go last to first so that 4 is free before 2 arrives there; shrinking
  // ones go first to last.
  return ChangeKeys(*this, name, factor > 1.0, [&](CurveKey& key) {
    if (key.time < from || key.time > to) return false;
    key.time *= factor;
    return true;
  });
}

bool CIMGObject::OffsetKeyValues(const char* name, double from, double to, double delta) {
  APILock lock;
  // Times stay as they are, so keys cannot collide and either order would do. Unlike the time
  // moves, a delta of 0 still rewrites the keys in range and returns true.
  return ChangeKeys(*this, name, false, [&](CurveKey& key) {
    if (key.time < from || key.time > to) return false;
    key.value += delta;
    return true;
  });
}

bool CIMGObject::GetKeyValueRange(const char* name, double* minValue, double* maxValue) {
  APILock lock;
  // The limits start crossed so that the first key read replaces both, provided its value lies
  // between them.
  double low = 99999999.0, high = -99999999.0;
  const std::string curve = Text(name);
  if (!curve.empty()) {
    const int32_t count = GetKeyCount(name);
    for (int32_t i = 0; i < count; ++i) {
      const CurveKey key = GetKey(name, i);
      if (key.index == -1) continue;
      low = std::min(low, key.value);
      high = std::max(high, key.value);
    }
  } else {
    // A null or empty name asks for the range over all curves, gathered by calling this method
    // once for each.
    const int32_t curves = GetCurveCount();
    for (int32_t i = 0; i < curves; ++i) {
      // The name is copied because GetCurveName returns a shared text that its next call
      // overwrites.
      const std::string each = GetCurveName(i);
      double a = 0.0, b = 0.0;
      GetKeyValueRange(each.c_str(), &a, &b);
      low = std::min(low, a);
      high = std::max(high, b);
    }
  }
  // The range is widened by a tenth on each side: values from 0 to 10 give -1 to 11. Over all
  // curves the inner results already carry their margin, so that same curve alone gives -2.2 to
  // 12.2.
  double margin = (high - low) * 0.1;
  // A flat curve has no height to take a tenth of, so a value of 5 gives 4.9 to 5.1 instead of an
  // empty range.
  if (margin == 0.0) margin = 0.1;
  low -= margin;
  high += margin;
  if (minValue) *minValue = low;
  if (maxValue) *maxValue = high;
  return true;
}

// Templates.

namespace {

// Null covers both a missing object and one that is not a template. The pointer is borrowed from
// the object and must not be kept.
REZEngine::ITemplate* TemplateOf(const std::shared_ptr<REZEngine::Object>& object) {
  return object ? dynamic_cast<REZEngine::ITemplate*>(object->GetInterface("ITemplate")) : nullptr;
}

}  // namespace

bool CIMGObject::AddMapping(const char* parmName, const char* mapObjectName, const char* mapParmName,
                            const char* mapExpression) {
  return Guarded(kTemplateWord, this, "AddMapping", false, [&] {
    REZEngine::ITemplate* mappings = TemplateOf(LiveObject());
    return mappings &&
           mappings->AddMapping(Text(parmName), Text(mapObjectName), Text(mapParmName), Text(mapExpression));
  });
}

bool CIMGObject::DeleteMapping(const char* parmName, const char* mapObjectName, const char* mapParmName) {
  return Guarded(kTemplateWord, this, "DeleteMapping", false, [&] {
    REZEngine::ITemplate* mappings = TemplateOf(LiveObject());
    if (!mappings) return false;
    const std::string parm = Text(parmName), object = Text(mapObjectName), mapParm = Text(mapParmName);
    const int32_t count = mappings->GetMappingCount();
    for (int32_t i = 0; i < count; ++i) {
      std::string a, b, c, expression;
      if (!mappings->GetMappingValues(i, a, b, c, expression)) continue;
      // The expression plays no part in the match. Only the first matching mapping is deleted, and
      // returning at once means the loop never continues with indices that the deletion may have
      // shifted.
      if (a == parm && b == object && c == mapParm) return mappings->DeleteMapping(i);
    }
    return false;
  });
}

int32_t CIMGObject::GetMappingCount() {
  return Guarded(kTemplateWord, this, "GetMappingCount", 0, [&] {
    REZEngine::ITemplate* mappings = TemplateOf(LiveObject());
    return mappings ? mappings->GetMappingCount() : 0;
  });
}

bool CIMGObject::GetMappingValues(int32_t index, std::string& parmName, std::string& mapObjectName,
                                  std::string& mapParmName, std::string& mapExpression) {
  return Guarded(kTemplateWord, this, "GetMappingValues", false, [&] {
    REZEngine::ITemplate* mappings = TemplateOf(LiveObject());
    // The values are collected in locals and moved out only on success, so the caller's strings
    // stay unchanged when the call returns false.
    std::string a, b, c, d;
    if (!mappings || !mappings->GetMappingValues(index, a, b, c, d)) return false;
    parmName = std::move(a);
    mapObjectName = std::move(b);
    mapParmName = std::move(c);
    mapExpression = std::move(d);
    return true;
  });
}

}  // namespace REZAdapter
