// Keyframer: curves kept in step with "ModifyParameters", their per-frame values, key editing
// with undo and redo, time changes and the curve list in archives.
#include "Components/REZEngine/REZObjectsStandard/Keyframer.h"

#include <cmath>
#include <set>
#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Host/Foundation/TextSplit.h"

namespace REZObjectsStandard {

using namespace REZEngine;

namespace {

constexpr int32_t kLogShift = 52;
constexpr int32_t kLogShiftDetail = 53;
// Curves are written and looked up in archives under this name, so a changed name would leave the
// curves of existing archives unread.
constexpr const char* kCurveList = "rezTimeCurveList";
constexpr const char* kBehaviorGroup = "TimeCurveBehavior";
constexpr const char* kParmName = "parmName";
constexpr const char* kOldValue = "oldValue";
constexpr const char* kNewValue = "newValue";
// This attribute is written for edits of an existing key and left out for added keys; UndoCustom
// and RedoCustom tell the two cases apart by its presence.
constexpr const char* kOldTimeL = "oldTimeL";
constexpr const char* kNewTimeL = "newTimeL";
constexpr const char* kOldKey = "oldKey";
constexpr const char* kNewKey = "newKey";
constexpr const char* kKeyItem = "rezCurveKey";

// The table is built on the first call, so it does not depend on the order in which static objects
// of other source files are initialised.
const std::vector<ParameterType>& ParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"EditGrouped", nullptr, Value(true), "checkbox", "Keyframer", usageNormal},
      {"AdditiveMotion", nullptr, Value(false), "checkbox", "Keyframer", usageNormal},
  };
  return types;
}

// The range test relies on the enumerators running without gaps from tcbDefault to tcbProgressive.
// It also screens numbers that come back from journal text, before they are cast to the
// enumeration.
bool IsBehavior(int32_t value) { return value >= tcbDefault && value <= tcbProgressive; }

// Bezier handles of the keys the duration trims add.
CurveKey TrimKey(double timeSeconds, double value) { return CurveKey(cktBezier, timeSeconds, value, 0.33, 0.0, 0.33, 0.0); }

// Wraps the serialized key in a holder with the given name, so that one SetKey record can carry
// the old and the new key side by side. The key is copied first because Serialize needs an object
// it may modify.
ArchiveItem KeyChild(const char* name, const CurveKey& key) {
  ArchiveItem holder(name);
  CurveKey copy = key;
  ArchiveItem element;
  copy.Serialize(element, adWrite);
  holder.AddChild(std::move(element));
  return holder;
}

// Reverses KeyChild: it steps through the named holder to the key element and reads that. The
// lookup works while CurveKey::Serialize names its element as kKeyItem does.
CurveKey KeyFrom(const ArchiveItem& item, const char* name) {
  ArchiveItem element = item.FindChild(name).FindChild(kKeyItem);
  CurveKey key;
  key.Serialize(element, adRead);
  return key;
}

// Gives a curve with the same name and end behaviours but no keys. The duration changes fill such
// a curve instead of moving keys inside the one they are reading, where a moved key could change
// the order under the loop.
std::shared_ptr<TimeCurve> EmptyLike(const TimeCurve& curve) {
  return std::make_shared<TimeCurve>(curve.GetName(), curve.GetPreBehavior(), curve.GetPostBehavior());
}

}  // namespace

// The base constructor has run by now, and RegisterParameters counts on that because it fetches
// the "ModifyParameters" entry by index. The qualified call names this class's version, which is
// the one a constructor would reach in any case.
Keyframer::MyType::MyType(const std::string& className, int32_t attributes) : REZEngine::Behavior::MyType(className, attributes) {
  AddClassName("Keyframer");
  MyType::RegisterParameters();
}

void Keyframer::MyType::RegisterParameters() {
  for (const ParameterType& definition : ParameterTypes()) AddParameterType(definition);
  // A Keyframer animates only what its curves name, and editors set the list.
  const ParameterType& modify = GetParameterType(Behavior::indexModifyParameters);
  // Name, index slot, range and group are taken over from the existing entry, so lookups by
  // Behavior::indexModifyParameters stay valid; the default value and the usage are what differ.
  ReplaceParameterType(Behavior::indexModifyParameters,
                       ParameterType(modify.GetName(), modify.GetIndexSlot(), Value(""), modify.GetRange(),
                                     modify.GetGroup(), usageReadOnly));
  AddAllowedParent(AllowedConnection("Object", ctObjectToBehavior));
}

std::shared_ptr<Object> Keyframer::MyType::ConstructObject(int32_t objectID) {
  return Object::Make<Keyframer>(objectID, GetSelf());
}

std::shared_ptr<ObjectType> Keyframer::MyType::Create() {
  // HandleNotification reacts to changes of the Keyframer's own "ModifyParameters", so the type
  // has to keep ObserveSelf among its attributes.
  return ObjectType::Finish(std::make_shared<MyType>("Keyframer", ObjectType::NoRenderResources | ObjectType::DoNotShowType | ObjectType::ObserveSelf));
}

Keyframer::Keyframer(int32_t objectID, const std::shared_ptr<ObjectType>& type) : REZEngine::Behavior(objectID, type) {
}

Keyframer::~Keyframer() { timeCurves_.clear(); }

ObjectInterface* Keyframer::GetInterface(const std::string& name) {
  // The cast selects the ITimeCurve base explicitly; with two base classes its address can differ
  // from that of the Keyframer itself.
  if (name == "ITimeCurve") return static_cast<ITimeCurve*>(this);
  return nullptr;
}

std::shared_ptr<TimeCurve> Keyframer::GetTimeCurve(const std::string& parmName) const {
  auto found = timeCurves_.find(parmName);
  return found == timeCurves_.end() ? nullptr : found->second;
}

// ---- curves following "ModifyParameters"

void Keyframer::SetModesFrom(const std::string& text) {
  // Without "AdditiveMotion", which is off by default, the flags stay as they are and curve values
  // replace the calculated ones.
  if (!GetParameterList().FindParameter("AdditiveMotion").GetCalcValue().AsBool()) return;
  // This is a substring search over the whole list, and "Scale" is tested first. A list with both
  // "PositionX" and "ScaleX" therefore selects multiplying, and the mode applies to every curve of
  // this Keyframer, not just to the scale ones.
  if (text.find("Scale") != std::string::npos) {
    multiplyMode_ = true;
  } else if (text.find("Position") != std::string::npos || text.find("Rotation") != std::string::npos) {
    additiveMode_ = true;
  }
}

// Brings the curve map in line with the list while keeping the keys of names that remain. With
// curves for PositionX and ScaleX and a new list of PositionX and PositionY, PositionX keeps its
// curve, PositionY gets one without keys and ScaleX is erased.
void Keyframer::FollowModifyParameters() {
  std::string text = GetParameterList().GetParameter(Behavior::indexModifyParameters).GetValue().AsString();
  std::set<std::string> names;
  for (std::string& name : Foundation::SplitText(text, ";,")) {
    if (name.empty()) continue;
    if (!HasCurve(name)) timeCurves_[name] = std::make_shared<TimeCurve>(name, tcbConstant, tcbConstant);
    // The name is moved from last, since the lines above still need its text as the map key and
    // the curve name.
    names.insert(std::move(name));
  }
  // Whole names only: a curve named "Scale" goes when the list holds "ScaleX" but not "Scale".
  for (auto curve = timeCurves_.begin(); curve != timeCurves_.end();) {
    // Erasing invalidates the iterator it is given, so the loop continues from the one erase
    // returns and advances by itself only when the curve stays.
    curve = names.count(curve->first) == 0 ? timeCurves_.erase(curve) : std::next(curve);
  }
  SetModesFrom(text);
}

// The curves are brought up to date before the base class sees the notice, so whatever it does in
// response finds a map that matches the new list.
bool Keyframer::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                   const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  // Only its own list: the Keyframer also observes the objects it affects.
  if (reason == nrValueChanged && parameterName == "ModifyParameters" && sender.get() == this) FollowModifyParameters();
  return Behavior::HandleNotification(reason, sender, changedObject, parameterName);
}

// ---- per frame

bool Keyframer::CalculateAffected(ParameterList& parameters) {
  double t = GetMultiTime();
  for (int32_t i = 0; i < GetModifyParametersCount(); ++i) {
    std::string name = GetModifyParameter(i);
    int32_t index = parameters.GetIndex(name, true);
    if (index < 0) continue;
    std::shared_ptr<TimeCurve> curve = GetTimeCurve(name);
    if (!curve) continue;
    Parameter& parameter = parameters.GetParameter(index);
    // The parameter's stored value goes in as the default and its own minimum and maximum as the
    // bounds. These bounds concern the curve value alone, because the calculated value is combined
    // with it afterwards.
    double v = curve->GetValueAtTime(t, parameter.GetValue().AsDouble(), parameter.GetMin(), parameter.GetMax());
    double current = parameter.GetCalcValue().AsDouble();
    // With a curve value of 2 and a calculated value of 3 the result is 6 when multiplying, 5 when
    // adding and 2 in neither mode. Multiplying is tested first and wins if both flags are set.
    if (multiplyMode_) {
      v *= current;
    } else if (additiveMode_) {
      v += current;
    }
    // Writing the calculated value leaves the stored one intact, so the next frame again starts
    // from the same default instead of from this frame's result.
    parameter.SetCalcValue(Value(v));
  }
  return true;
}

// ---- time changes

bool Keyframer::ChangeDuration(int32_t timeMode, double oldDuration, double newDuration) {
  // A scene without length gives no ratio to scale by; its keys stay.
  bool valid = std::isfinite(oldDuration) && std::isfinite(newDuration) && oldDuration > 0.0 && newDuration >= 0.0;
  if (valid && newDuration != oldDuration && timeMode != tmNoChange) {
    int32_t newL = CurveKey::SecondsToTimeL(newDuration);
    double cut = oldDuration - newDuration;
    // Key times are compared in the integer units of GetTimeL, so a key lying on the cut is not
    // lost to a rounding difference in seconds.
    int32_t cutL = CurveKey::SecondsToTimeL(cut);
    for (auto& [name, curve] : timeCurves_) {
      std::shared_ptr<TimeCurve> fresh = EmptyLike(*curve);
      int32_t count = curve->GetKeyCount();
      // Stretching keeps each key's relative place: from 10 to 5 seconds, a key at 4 moves to 2.
      if (timeMode == tmStretch) {
        for (int32_t k = 0; k < count; ++k) {
          CurveKey key = curve->GetKey(k);
          key.SetTime(key.GetTime() * newDuration / oldDuration);
          fresh->SetKey(key);
        }
      } else if (timeMode == tmTrimTail) {
        // When keys beyond the new end are about to go, a key with the curve's value at that point
        // is added, so the curve still arrives at the value it had there. From 10 to 6 seconds
        // with keys at 2 and 8, the result has keys at 2 and 6.
        if (newDuration < oldDuration && count > 0 && curve->GetKey(count - 1).GetTimeL() > newL) {
          fresh->SetKey(TrimKey(newDuration, curve->GetValueAtTime(newDuration, 0.0, -1.0, -1.0)));
        }
        // The curve's own keys go in after the trim key, so one that lies exactly at the new end
        // is set last.
        for (int32_t k = 0; k < count; ++k) {
          CurveKey key = curve->GetKey(k);
          if (key.GetTimeL() <= newL) fresh->SetKey(key);
        }
      } else if (timeMode == tmTrimFront) {
        // Cutting 10 seconds to 6 removes the first 4: a key at 3 is dropped, one at 5 moves to 1,
        // and a key at 0 takes the value the curve had at 4. A longer duration makes the cut
        // negative; from 10 to 12, a key at 1 moves to 3 and no key is added.
        if (newDuration < oldDuration && count > 0 && curve->GetKey(0).GetTimeL() < cutL) {
          fresh->SetKey(TrimKey(0.0, curve->GetValueAtTime(cut, 0.0, -1.0, -1.0)));
        }
        for (int32_t k = 0; k < count; ++k) {
          CurveKey key = curve->GetKey(k);
          if (key.GetTimeL() < cutL) continue;
          key.SetTime(key.GetTime() - cut);
          fresh->SetKey(key);
        }
      } else {
        // Any other time mode leaves this curve as it was, because the replacement is dropped
        // before it is assigned.
        continue;
      }
      // The map entry now points to the new curve. A pointer obtained earlier from GetTimeCurve
      // still refers to the old keys and has to be fetched again.
      curve = fresh;
    }
  }
  return Behavior::ChangeDuration(timeMode, oldDuration, newDuration);
}

// Scales the keys about the object's start time, so a key at the start stays put. With a start of
// 2 and a motion going from 4 to 8 seconds, a key at 3 moves to 2 + 1 * 8 / 4 = 4. The start is
// read and the keys are replaced before the base class handles the change.
void Keyframer::ChangeMotionDuration(int32_t timeMode, double oldMotionDuration, double newMotionDuration) {
  bool valid = std::isfinite(oldMotionDuration) && std::isfinite(newMotionDuration) && oldMotionDuration > 0.0;
  if (valid && newMotionDuration != oldMotionDuration) {
    double start = GetObjectTime().GetStart();
    for (auto& [name, curve] : timeCurves_) {
      std::shared_ptr<TimeCurve> fresh = EmptyLike(*curve);
      for (int32_t k = 0; k < curve->GetKeyCount(); ++k) {
        CurveKey key = curve->GetKey(k);
        key.SetTime(start + (key.GetTime() - start) * newMotionDuration / oldMotionDuration);
        fresh->SetKey(key);
      }
      curve = fresh;
    }
  }
  Behavior::ChangeMotionDuration(timeMode, oldMotionDuration, newMotionDuration);
}

// Shifts the curves in place, unlike the duration changes, so pointers already taken from
// GetTimeCurve see the moved keys.
bool Keyframer::ShiftAllKeys(double delta) {
  Log(kLogShift, "Shift Keyframer %d\n", GetObjectID());
  for (auto& [name, curve] : timeCurves_) {
    curve->ShiftKeys(delta);
    for (int32_t k = 0; k < curve->GetKeyCount(); ++k) {
      Log(kLogShiftDetail, "Keyframer Detail %d: Index=%d Time=%g\n", GetObjectID(), k, curve->GetKey(k).GetTime());
    }
    Log(kLogShiftDetail, "\n");
  }
  return true;
}

// ---- curve editing

std::string Keyframer::GetCurveName(int32_t index) const {
  if (index < 0 || index >= GetCurveCount()) return std::string();
  // The index follows the map's sorted names: with ScaleX and PositionX, index 0 is PositionX.
  // Adding or removing a curve can therefore change the index of the others.
  return std::next(timeCurves_.begin(), index)->first;
}

TimeCurveBehavior Keyframer::GetPreBehavior(const std::string& parmName) const {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  // The answer for a missing curve equals that of a curve set to tcbDefault; HasCurve tells them
  // apart.
  return curve ? curve->GetPreBehavior() : tcbDefault;
}

TimeCurveBehavior Keyframer::GetPostBehavior(const std::string& parmName) const {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  return curve ? curve->GetPostBehavior() : tcbDefault;
}

bool Keyframer::SetPreBehavior(const std::string& parmName, TimeCurveBehavior behavior) {
  return SetBehavior(parmName, behavior, true);
}

bool Keyframer::SetPostBehavior(const std::string& parmName, TimeCurveBehavior behavior) {
  return SetBehavior(parmName, behavior, false);
}

// Shared by both setters and by undo and redo. An unknown curve or a value out of range is refused
// before anything is recorded or changed.
bool Keyframer::SetBehavior(const std::string& parmName, TimeCurveBehavior behavior, bool pre) {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  if (!curve || !IsBehavior(behavior)) return false;
  if (IsJournaling()) {
    ArchiveItem item(pre ? "SetPreBehavior" : "SetPostBehavior");
    item.SetAttribute(kParmName, Value(parmName));
    // The record has to be made before the change, since the old behaviour is read from the curve.
    // Both values are stored as enumeration names, which undo and redo turn back into numbers.
    item.SetAttribute(kOldValue, Value(EnumToString(pre ? curve->GetPreBehavior() : curve->GetPostBehavior(), kBehaviorGroup)));
    item.SetAttribute(kNewValue, Value(EnumToString(behavior, kBehaviorGroup)));
    Journal(item);
  }
  if (pre) {
    curve->SetPreBehavior(behavior);
  } else {
    curve->SetPostBehavior(behavior);
  }
  return true;
}

double Keyframer::GetCurveValue(const std::string& parmName, double time, double defaultValue, double minimum,
                                double maximum, double) const {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  // A missing curve gives 0.0 and not defaultValue.
  return curve ? curve->GetValueAtTime(time, defaultValue, minimum, maximum) : 0.0;
}

int32_t Keyframer::GetKeyCount(const std::string& parmName) const {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  return curve ? curve->GetKeyCount() : 0;
}

// Callers may pass null for outputs they do not need. Without a curve the outputs are left
// untouched, so the return value has to be checked before they are used.
bool Keyframer::GetKey(const std::string& parmName, int32_t index, int32_t* type, double* time, double* value,
                       double* c0, double* c1, double* c2, double* c3, bool* continuous) const {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  if (!curve) return false;
  CurveKey key = curve->GetKey(index);
  if (type) *type = key.GetType();
  if (time) *time = key.GetTime();
  if (value) *value = key.GetValue();
  if (c0) *c0 = key.GetControl(ckcInX);
  if (c1) *c1 = key.GetControl(ckcInY);
  if (c2) *c2 = key.GetControl(ckcOutX);
  if (c3) *c3 = key.GetControl(ckcOutY);
  if (continuous) *continuous = key.IsContinuous();
  return index >= 0 && index < curve->GetKeyCount();
}

// Edits a copy of the key and puts it into the curve at the end. For index -1 the copy starts as a
// default key, otherwise as the existing one, so a type out of range or a time of -1 keeps what
// the copy already had.
bool Keyframer::SetKey(const std::string& parmName, int32_t index, int32_t type, bool continuous, double time,
                       double value, double c0, double c1, double c2, double c3) {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  if (!curve) return false;
  bool journaling = IsJournaling();
  ArchiveItem item("SetKey");
  item.SetAttribute(kParmName, Value(parmName));
  CurveKey key;
  if (index != -1) {
    key = curve->GetKey(index);
    // The old key is recorded here because the lines below overwrite the copy.
    if (journaling) {
      item.SetAttribute(kOldTimeL, Value(key.GetTimeL()));
      item.AddChild(KeyChild(kOldKey, key));
    }
  }
  if (type >= cktLinear && type <= cktJump) key.SetType(static_cast<CurveKeyType>(type));
  if (time != -1.0) {
    // Keys are addressed by time, so a key that moves is first removed from its old place;
    // otherwise moving one from 1 to 2 seconds would leave keys at both. The removal has to
    // precede SetTime, while the copy still holds the old time.
    if (index != -1 && key.GetTime() != time) curve->DeleteKeyAtTime(key.GetTimeL());
    key.SetTime(time);
  }
  key.SetValue(value);
  key.SetControl(ckcInX, c0);
  key.SetControl(ckcInY, c1);
  key.SetControl(ckcOutX, c2);
  key.SetControl(ckcOutY, c3);
  key.SetContinuous(continuous);
  // The new key is recorded after all its fields are set, because redo puts back this stored key
  // and does not repeat the edit.
  if (journaling) {
    item.AddChild(KeyChild(kNewKey, key));
    item.SetAttribute(kNewTimeL, Value(key.GetTimeL()));
    Journal(item);
  }
  curve->SetKey(key);
  return true;
}

// The whole key goes into the record, not just its time, so that undo can restore its value and
// handles as well.
bool Keyframer::DeleteKey(const std::string& parmName, int32_t index) {
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  if (!curve || index < 0 || index >= curve->GetKeyCount()) return false;
  CurveKey key = curve->GetKey(index);
  if (IsJournaling()) {
    ArchiveItem item("DeleteKey");
    item.SetAttribute(kParmName, Value(parmName));
    item.AddChild(KeyChild(kOldKey, key));
    Journal(item);
  }
  curve->DeleteKeyAtTime(key.GetTimeL());
  return true;
}

// ---- journal

bool Keyframer::IsJournaling() const {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (!factory) return false;
  TransactionRecorder& recorder = factory->GetTransactionRecorder();
  return recorder.IsInTransaction() && !recorder.IsRecordingState();
}

void Keyframer::Journal(const ArchiveItem& item) {
  if (const std::shared_ptr<GraphFactory>& factory = GetGraphFactory()) {
    factory->GetTransactionRecorder().RecordCustom(GetSelf(), item);
  }
}

// Matches the record by the name the editing method gave it and reverses that edit. A record whose
// curve no longer exists is passed over, and the result is false whether or not anything was
// changed.
bool Keyframer::UndoCustom(const ArchiveItem& item) {
  const std::string& name = item.GetName();
  std::string parmName = item.GetAttribute(kParmName).AsString();
  if (name == "SetPreBehavior" || name == "SetPostBehavior") {
    int32_t behavior = StringToEnum(item.GetAttribute(kOldValue).AsString(), kBehaviorGroup);
    if (IsBehavior(behavior)) SetBehavior(parmName, static_cast<TimeCurveBehavior>(behavior), name == "SetPreBehavior");
    return false;
  }
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  if (!curve) return false;
  if (name == "SetKey") {
    // The edited key is looked up by the time it was given, since indexes may have changed in the
    // meantime.
    CurveKey key = curve->GetKeyAtTime(item.GetAttributeAsLong(kNewTimeL));
    if (item.HasAttribute(kOldTimeL)) {
      int32_t placed = key.GetTimeL();
      double placedValue = key.GetValue();
      key = KeyFrom(item, kOldKey);
      // After a move from 1 to 2 seconds, the key at 2 is removed and the old one returns at 1. If
      // time and value agree to within 0.00001, the removal is skipped and the old key is set
      // directly.
      if (placed != key.GetTimeL() || std::fabs(placedValue - key.GetValue()) >= 0.00001) curve->DeleteKeyAtTime(placed);
      curve->SetKey(key);
    } else {
      curve->DeleteKeyAtTime(key.GetTimeL());  // the edit added this key
    }
  } else if (name == "DeleteKey") {
    curve->SetKey(KeyFrom(item, kOldKey));
  }
  return false;
}

// Applies the recorded result again instead of recalculating it: the stored new key for SetKey,
// the new behaviour name for the behaviours and the time of the stored old key for DeleteKey.
bool Keyframer::RedoCustom(const ArchiveItem& item) {
  const std::string& name = item.GetName();
  std::string parmName = item.GetAttribute(kParmName).AsString();
  if (name == "SetPreBehavior" || name == "SetPostBehavior") {
    int32_t behavior = StringToEnum(item.GetAttribute(kNewValue).AsString(), kBehaviorGroup);
    if (IsBehavior(behavior)) SetBehavior(parmName, static_cast<TimeCurveBehavior>(behavior), name == "SetPreBehavior");
    return false;
  }
  std::shared_ptr<TimeCurve> curve = GetTimeCurve(parmName);
  if (!curve) return false;
  if (name == "SetKey") {
    if (item.HasAttribute(kOldTimeL)) {
      int32_t oldTimeL = item.GetAttributeAsLong(kOldTimeL);
      // The comparison makes sure that the key found really lies at the old time, so a different
      // key is not deleted in its place.
      if (curve->GetKeyAtTime(oldTimeL).GetTimeL() == oldTimeL) curve->DeleteKeyAtTime(oldTimeL);
    }
    curve->SetKey(KeyFrom(item, kNewKey));
  } else if (name == "DeleteKey") {
    curve->DeleteKeyAtTime(KeyFrom(item, kOldKey).GetTimeL());
  }
  return false;
}

// ---- archive

bool Keyframer::Serialize(ArchiveItem& item, int32_t direction) {
  // The base class goes first, because on reading the modes are derived at the end from parameters
  // that have to be loaded by then.
  bool result = Behavior::Serialize(item, direction);
  if (IsWriteDirection(direction)) {
    ArchiveItem list(kCurveList);
    for (auto& [name, curve] : timeCurves_) {
      ArchiveItem element;
      curve->Serialize(element, direction);
      list.AddChild(std::move(element));
    }
    item.AddChild(std::move(list));
    return result;
  }
  // Reading replaces the present curves and does not merge with them.
  timeCurves_.clear();
  ArchiveItem list = item.FindChild(kCurveList);  // a copy: FindChild gives one
  for (const ArchiveItem& child : list.GetChildren()) {
    auto curve = std::make_shared<TimeCurve>();
    ArchiveItem element = child;
    // A curve that fails to read or has no name is logged and skipped; the remaining ones are
    // still read and the result stays that of the base class.
    if (!curve->Serialize(element, direction) || curve->GetName().empty()) {
      Log(kLogError, "Keyframer(%d)::Serialize(read) - a curve was refused\n", GetObjectID());
      continue;
    }
    // If two curves in the archive share a name, the later one replaces the earlier.
    timeCurves_[curve->GetName()] = curve;
  }
  // The mode flags are not stored with the curves, so they are worked out again from the
  // parameters just read.
  SetModesFrom(GetParameterList().GetParameter(Behavior::indexModifyParameters).GetCalcValue().AsString());
  return result;
}

}  // namespace REZObjectsStandard
