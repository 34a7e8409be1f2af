// Behaviours: the affected set, the orders, the per-frame reset and the staggered progress.
#include "Components/REZEngine/REZEngine/Behavior.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"
#include "Host/Foundation/TextSplit.h"

namespace REZEngine {

int32_t Behavior::indexAffects = -1, Behavior::indexAffectsDivision = -1, Behavior::indexAffectsNames = -1,
        Behavior::indexAffectsItems = -1, Behavior::indexModifyParameters = -1, Behavior::indexOrder = -1,
        Behavior::indexReverse = -1, Behavior::indexMultiTiming = -1, Behavior::indexHoldAtEnd = -1,
        Behavior::indexCurrentPercent = -1, Behavior::indexCanAffect = -1, Behavior::indexAffectedDataSize = -1,
        Behavior::indexNoObjectIfItems = -1;

namespace {

constexpr int32_t kLogBehavior = 23;
constexpr int32_t kLogBehaviorObjects = 24;
// Scratch blocks and descendant walks from documents are bounded.
constexpr int32_t kMaxAffectedDataSize = 1 << 16;
constexpr int32_t kMaxDescendantDepth = 256;

const std::vector<ParameterType>& BehaviorParameterTypes() {
  static const std::vector<ParameterType> types = {
      {"Affects", &Behavior::indexAffects, Value("affAttached"),
       "enumstring,Attached=affAttached,Siblings=affSiblings,Children=affChildren,Descendents=affDescendents,All="
       "affAll",
       "Behavior-Affects", usageNoModify},
      {"AffectsDivision", &Behavior::indexAffectsDivision, Value("None"), "enumstring,None=None", "Behavior-Affects",
       usageNoModify},
      {"AffectsNames", &Behavior::indexAffectsNames, Value(""), "string", "Behavior-Affects", usageNoModify},
      {"AffectsItems", &Behavior::indexAffectsItems, Value(""), "string", "Behavior-Affects", usageNoModify},
      {"ModifyParameters", &Behavior::indexModifyParameters,
       Value("PositionX;PositionY;PositionZ;RotationX;RotationY;RotationZ;ScaleX;ScaleY;ScaleZ"), "attachedparameters",
       "Behavior-Affects", usageInternal | usageConstant},
      {"Order", &Behavior::indexOrder, Value("ordFirstToLast"),
       "enumstring,First-To-Last=ordFirstToLast,Last-To-First=ordLastToFirst,Center-Out=ordCenterOut,Outer-In="
       "ordOuterIn,Random=ordRandom",
       "Behavior-Order", usageNoModify},
      {"Reverse", &Behavior::indexReverse, Value(false), "checkbox", "Behavior-Timing", usageNormal},
      {"MultiTiming", &Behavior::indexMultiTiming, Value(0.0), "slider,0,10,0.001", "Behavior-Timing", usageNormal},
      {"HoldAtEnd", &Behavior::indexHoldAtEnd, Value(true), "checkbox", "Behavior-Timing", usageNormal},
      {"CurrentPercent", &Behavior::indexCurrentPercent, Value(0.0), "slider,0,1,0.001", "Behavior-Timing",
       usageInternal | usageNoSerialize | usageNoStateSerialize},
      {"CanAffect", &Behavior::indexCanAffect, Value("Attached,Siblings,All"), "", "", usageInternal},
      {"AffectedDataSize", &Behavior::indexAffectedDataSize, Value(int32_t{0}), "", "", usageInternal},
      {"NoObjectIfItems", &Behavior::indexNoObjectIfItems, Value(true), "", "", usageInternal},
  };
  return types;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> entries;
  for (std::string& entry : Foundation::SplitText(text, ";,")) {
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

const void* Address(const Object* object) { return object; }

}  // namespace

Behavior::AffectedData::AffectedData(const std::shared_ptr<Object>& affected, ParameterList& list)
    : parameters(&list), object(affected) {}

Behavior::MyType::MyType(const std::string& className, int32_t attributes) : Object::MyType(className, attributes) {
  AddClassName("Behavior");
  MyType::RegisterParameters();
}

void Behavior::MyType::RegisterParameters() {
  for (const ParameterType& definition : BehaviorParameterTypes()) AddParameterType(definition);
}

// The base has no calculation of its own: documents naming it get no object.
std::shared_ptr<Object> Behavior::MyType::ConstructObject(int32_t) { return nullptr; }

std::shared_ptr<ObjectType> Behavior::MyType::Create() {
  return ObjectType::Finish(
      std::make_shared<MyType>("Behavior", NoRenderResources | DoNotShowType | BaseClass | ObserveSelf));
}

Behavior::~Behavior() {
  affectedObjects_.clear();
  affected_.clear();
  modifyParameters_.clear();
}

bool Behavior::Initialize(bool createDependents) {
  GetParameterList().GetParameter(indexModifyParameters).AddObserver(GetSelf());
  if (GetGraphFactory()) naturalPosition_ = GetGraphFactory()->GetRenderNaturalPosition();
  return true;
}

std::vector<int32_t> Behavior::OrderPositions(const std::string& order, int32_t n) {
  std::vector<int32_t> positions;
  if (n <= 0) return positions;
  positions.reserve(static_cast<size_t>(n));
  if (order == "ordLastToFirst") {
    for (int32_t i = n - 1; i >= 0; --i) positions.push_back(i);
  } else if (order == "ordCenterOut") {
    int32_t c = (n - 1) / 2;
    positions.push_back(c);
    for (int32_t offset = 1; static_cast<int32_t>(positions.size()) < n; ++offset) {
      if (c + offset < n) positions.push_back(c + offset);
      if (static_cast<int32_t>(positions.size()) < n && c - offset >= 0) positions.push_back(c - offset);
    }
  } else if (order == "ordOuterIn") {
    for (int32_t lo = 0, hi = n - 1; lo <= hi; ++lo, --hi) {
      positions.push_back(lo);
      if (hi != lo) positions.push_back(hi);
    }
  } else if (order == "ordRandom") {
    // A private generator: the same graph gives the same order on every platform and run.
    std::minstd_rand generator(741);
    std::vector<bool> taken(static_cast<size_t>(n), false);
    for (int32_t k = 0; k < n; ++k) {
      int32_t i;
      do {
        i = static_cast<int32_t>(static_cast<double>(generator()) / 2147483647.0 * n);
      } while (i >= n || taken[static_cast<size_t>(i)]);
      taken[static_cast<size_t>(i)] = true;
      positions.push_back(i);
    }
  } else {
    for (int32_t i = 0; i < n; ++i) positions.push_back(i);
  }
  return positions;
}

std::vector<int32_t> Behavior::SelectItems(const std::string& items, int32_t count) {
  std::vector<int32_t> selected;
  if (items.empty()) {
    for (int32_t i = 0; i < count; ++i) selected.push_back(i);
    return selected;
  }
  for (const std::string& entry : SplitList(items)) {
    size_t colon = entry.find(':');
    if (colon != std::string::npos) {
      long long a = std::atoll(entry.substr(0, colon).c_str());
      long long b = std::atoll(entry.substr(colon + 1).c_str());
      if (b <= 0) continue;
      for (long long i = a; i < count; i += b) {
        if (i >= 0) selected.push_back(static_cast<int32_t>(i));
      }
      continue;
    }
    double value = std::atof(entry.c_str());
    if (!(value < count) || !(value > -1.0)) continue;  // NaN and out of range select nothing
    auto index = static_cast<int32_t>(value);
    if (index >= 0) selected.push_back(index);
  }
  return selected;
}

bool Behavior::NameMatches(const std::string& names, const std::string& name) {
  if (names.empty()) return true;
  for (const std::string& entry : SplitList(names)) {
    size_t star = entry.find('*');
    if (star == std::string::npos) {
      if (entry == name) return true;
      continue;
    }
    std::string first = entry.substr(0, star), second = entry.substr(star + 1);
    if ((first.empty() || name.find(first) != std::string::npos) &&
        (second.empty() || name.find(second) != std::string::npos)) {
      return true;
    }
  }
  return false;
}

std::vector<std::shared_ptr<Object>> Behavior::AttachedObjects() const {
  std::vector<std::shared_ptr<Object>> attached;
  const ConnectionList& parents = GetParentConnections();
  for (int32_t i = 0; i < parents.GetCount(ctObjectToBehavior); ++i) {
    if (auto parent = parents.Get(ctObjectToBehavior, i)->GetParent()) attached.push_back(parent);
  }
  return attached;
}

bool Behavior::AddAffectedObject(const std::shared_ptr<Object>& object, bool attached) {
  if (!object || !CanConnectTo(*object)) return false;
  const ParameterList& list = object->GetParameterList();
  if (list.GetParameter(Object::indexIgnoreBehaviors).GetCalcValue().AsBool()) return false;
  if (!affectedObjects_.insert(object).second) return true;
  ParameterList& own = GetParameterList();
  if (!NameMatches(own.GetParameter(indexAffectsNames).GetCalcValue().AsString(),
                   list.GetParameter(Object::indexName).GetCalcValue().AsString())) {
    return false;
  }
  object->AddObserver(GetSelf());
  if (object->GetType()->IsKindOf("SegmentObject")) {
    object->GetParameterList().FindParameter("SegmentsChanged").AddObserver(GetSelf());
  }
  std::string division = own.GetParameter(indexAffectsDivision).GetCalcValue().AsString();
  std::vector<int32_t> selected;
  if (division != "None") {
    int32_t n = object->GetItemCount(division);
    if (n > 0) selected = SelectItems(own.GetParameter(indexAffectsItems).GetCalcValue().AsString(), n);
  }
  auto itemCount = static_cast<int32_t>(selected.size());
  Log(kLogBehaviorObjects, "  - Adding Object %X-%s itemCount=%d\n", Address(object.get()), object->GetNameText(),
      itemCount);
  int32_t dataSize = own.GetParameter(indexAffectedDataSize).GetCalcValue().AsLong();
  if (dataSize < 0 || dataSize > kMaxAffectedDataSize) dataSize = 0;
  if (itemCount == 0 || !own.GetParameter(indexNoObjectIfItems).GetCalcValue().AsBool()) {
    AffectedData item(object, object->GetParameterList());
    item.isObjectItem = true;
    item.attached = attached;
    item.hasItems = division != "None" && itemCount > 0;
    item.data.assign(static_cast<size_t>(dataSize), 0);
    affected_.push_back(std::move(item));
  }
  auto* segmented = dynamic_cast<SegmentObject*>(object.get());
  int32_t divisionIndex = -1;
  for (int32_t d = 0; segmented && d < segmented->GetDivisionCount(); ++d) {
    if (segmented->GetDivisionName(d) == division) {
      divisionIndex = d;
      break;
    }
  }
  for (int32_t k = 0; k < itemCount; ++k) {
    AffectedData item(object, object->GetItem(division, selected[static_cast<size_t>(k)]));
    if (segmented) item.segment = segmented->GetSegment(divisionIndex, selected[static_cast<size_t>(k)]);
    item.attached = attached;
    item.index = k;
    item.count = itemCount;
    item.data.assign(static_cast<size_t>(dataSize), 0);
    affected_.push_back(std::move(item));
  }
  return true;
}

void Behavior::AddAffectedChildren(const std::shared_ptr<Object>& object, bool recursive, int32_t depth) {
  if (depth > kMaxDescendantDepth) return;
  const ConnectionList& children = object->GetChildConnections();
  for (int32_t i = 0; i < children.GetCount(ctParentToChild); ++i) {
    std::shared_ptr<Object> child = children.Get(ctParentToChild, i)->GetChild();
    if (!child) continue;
    AddAffectedObject(child, false);
    if (recursive) AddAffectedChildren(child, true, depth + 1);
  }
}

void Behavior::CalculateAffectedSet() {
  affected_.clear();
  affectedObjects_.clear();
  ParameterList& own = GetParameterList();
  std::string affects = own.GetParameter(indexAffects).GetCalcValue().AsString();
  Log(kLogBehavior, " - Affects=%s AffectsDivision=%s\n", affects,
      own.GetParameter(indexAffectsDivision).GetCalcValue().AsString());
  Log(kLogBehavior, " - Adding Attached items\n");
  std::vector<std::shared_ptr<Object>> attached = AttachedObjects();
  bool children = affects == "affChildren" || affects == "affDescendents";
  if (!children) {
    for (const auto& object : attached) AddAffectedObject(object, true);
  } else {
    for (const auto& object : attached) AddAffectedChildren(object, affects == "affDescendents", 0);
  }
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (affects == "affAll" && factory) {
    Log(kLogBehavior, " - Adding other objects\n");
    for (int32_t n = 0; n < factory->GetObjectCount(); ++n) AddAffectedObject(factory->GetObject(n), false);
  }
  if (affects == "affSiblings") {
    Log(kLogBehavior, " - Adding Siblings\n");
    for (const auto& object : attached) {
      const ConnectionList& parents = object->GetParentConnections();
      for (int32_t type = 0; type < ctMAX; ++type) {
        if (parents.GetCount(type) == 0) continue;
        std::shared_ptr<Object> parent = parents.Get(type, 0)->GetParent();
        if (parent) {
          const ConnectionList& siblings = parent->GetChildConnections();
          for (int32_t i = 0; i < siblings.GetCount(type); ++i) {
            std::shared_ptr<Object> sibling = siblings.Get(type, i)->GetChild();
            if (sibling && sibling != object) AddAffectedObject(sibling, false);
          }
        }
        break;
      }
    }
  }
  total_ = static_cast<int32_t>(affected_.size());
  Log(kLogBehavior, " - totalAffected=%d\n", total_);
  affectedObjects_.clear();
  Log(kLogBehavior, " - Sorting affected items\n");
  std::vector<int32_t> order = OrderPositions(own.GetParameter(indexOrder).GetCalcValue().AsString(), total_);
  std::vector<AffectedData> sorted;
  sorted.reserve(affected_.size());
  for (int32_t position : order) sorted.push_back(affected_[static_cast<size_t>(position)]);
  affected_.swap(sorted);
}

void Behavior::ReadModifyParameters() {
  modifyParameters_ = SplitList(GetParameterList().GetParameter(indexModifyParameters).GetCalcValue().AsString());
}

void Behavior::MakeCurrent(int32_t number, const AffectedData& item) {
  currentItem_ = number;
  currentIsObjectItem_ = item.isObjectItem;
  currentAttached_ = item.attached;
  currentHasItems_ = item.hasItems;
  currentIndex_ = item.isObjectItem ? -1 : item.index;
  currentCount_ = item.isObjectItem ? -1 : item.count;
  currentObject_ = item.object;
}

std::shared_ptr<Object> Behavior::GetCurrentAffectedObject() const { return currentObject_.lock(); }

std::string Behavior::GetModifyParameter(int32_t index) const {
  if (index < 0 || index >= GetModifyParametersCount()) return std::string();
  return modifyParameters_[static_cast<size_t>(index)];
}

bool Behavior::PreProcess() {
  Log(kLogBehavior, "Behavior(%X)::Prepare()\n", Address(this));
  if (naturalPosition_ && !refreshOnce_) return true;
  ParameterList& own = GetParameterList();
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  bool selectionChanged = false;
  for (int32_t index : {indexAffects, indexAffectsDivision, indexAffectsNames, indexAffectsItems, indexOrder}) {
    selectionChanged = selectionChanged || own.GetParameter(index).HasChanged();
  }
  if (affectedSetDirty_ || selectionChanged || (factory && factory->GetResourceValuesChanged()) || total_ < 0) {
    CalculateAffectedSet();
    affectedSetDirty_ = false;
  }
  refreshOnce_ = false;
  changed_ = own.HasChanges();

  double t = factory ? factory->GetCurrentTime() : 0.0;
  const ObjectTime& span = GetObjectTime();
  double p = span.GetPercent(t);
  if (t > span.GetEnd() && !own.GetParameter(indexHoldAtEnd).GetCalcValue().AsBool()) p = -1.0;
  if (t < span.GetStart()) p = -1.0;
  reverse_ = own.GetParameter(indexReverse).GetCalcValue().AsBool();
  if (reverse_ && p != -1.0) p = 1.0 - p;
  Parameter& current = own.GetParameter(indexCurrentPercent);
  if (!(std::fabs(current.GetCalcValue().AsDouble() - p) < 0.00001)) {
    changed_ = true;
    current.SetValue(Value(p));
  }
  if (!changed_ && p == -1.0) {
    Log(kLogBehavior, "Behavior(%X)::Prepare() - Finished (nothing affected)\n", Address(this));
    return true;
  }
  if (modifyParameters_.empty() || own.GetParameter(indexModifyParameters).HasChanged()) ReadModifyParameters();
  for (size_t i = 0; i < affected_.size(); ++i) {
    MakeCurrent(static_cast<int32_t>(i), affected_[i]);
    std::shared_ptr<Object> object = affected_[i].object.lock();
    if (!object) continue;  // its parameters went with it
    ResetAffectedParameters(*affected_[i].parameters);
    object->SetHaveCalcValuesChanged(true);
  }
  Log(kLogBehavior, "Behavior(%X)::Prepare() - Finished\n", Address(this));
  return true;
}

bool Behavior::Process() {
  Log(kLogBehavior, "Behavior(%X)::Process()\n", Address(this));
  Object::Process();
  if (naturalPosition_) return true;
  ParameterList& own = GetParameterList();
  double p = own.GetParameter(indexCurrentPercent).GetCalcValue().AsDouble();
  if (p == -1.0) return true;
  double m = own.GetParameter(indexMultiTiming).GetCalcValue().AsDouble();
  if (!std::isfinite(m) || m < 0.0) m = 0.0;
  int32_t n = static_cast<int32_t>(affected_.size());
  multiTiming_ = m;
  share_ = n > 0 ? 1.0 / n : 1.0;
  // m above 1 with n items: each runs for share / m. A single item has nothing to stagger
  // against and runs over the whole progress, whatever m.
  itemDuration_ = m <= 1.0 ? 1.0 - m * (share_ * (n - 1)) : share_ / m;
  if (n < 2) itemDuration_ = 1.0;
  if (itemDuration_ > 1.0) itemDuration_ = 1.0;
  stagger_ = n >= 2 ? (1.0 - itemDuration_) / (n - 1) : 0.0;
  const ObjectTime& span = GetObjectTime();
  for (int32_t i = 0; i < n; ++i) {
    AffectedData& item = affected_[static_cast<size_t>(i)];
    std::shared_ptr<Object> object = item.object.lock();
    if (!object) continue;
    MakeCurrent(i, item);
    double start = i * stagger_;
    if (start < 0.0) start = 0.0;
    // An item without duration (m = 1 over a huge count rounds to 0) jumps at its start.
    double percent = itemDuration_ > 0.0 ? (p - start) / itemDuration_ : (p >= start ? 1.0 : 0.0);
    multiPercent_ = percent < 0.0 ? 0.0 : (percent > 1.0 ? 1.0 : percent);
    multiTime_ = span.GetStart() + span.GetDuration() * multiPercent_;
    Log(kLogBehavior, "Behavior(%X)::Process() - Calculating %d of %d (multiPercent=%f, multiTime=%f\n",
        Address(this), currentIndex_, currentCount_, multiPercent_, multiTime_);
    CalculateAffected(*item.parameters);
    if (!item.isObjectItem && item.parameters->HasChanges()) object->SetHaveCalcValuesChanged(true);
  }
  Log(kLogBehavior, "Behavior(%X)::Process() - Finished\n", Address(this));
  return true;
}

bool Behavior::ResetAffectedParameters(ParameterList& parameters) {
  try {
    for (const std::string& name : modifyParameters_) {
      int32_t index = parameters.GetIndex(name, true);
      if (index >= 0) parameters.GetParameter(index).ResetCalcValue();
    }
  } catch (...) {
  }
  return true;
}

void Behavior::ResetAllAffectedValues() {
  for (AffectedData& item : affected_) {
    std::shared_ptr<Object> object = item.object.lock();
    if (!object || object->IsDestroyed()) continue;
    try {
      ResetAffectedParameters(*item.parameters);
      object->SetHaveCalcValuesChanged(true);
    } catch (...) {
      Log(kLogBehavior, "Exception while resetting affected values on ResourceEnd\n");
    }
  }
}

void Behavior::RefreshAffectsDivision() {
  const ConnectionList& parents = GetParentConnections();
  if (parents.GetCount(ctObjectToBehavior) > 0) {
    if (std::shared_ptr<Object> object = parents.Get(ctObjectToBehavior, 0)->GetParent()) {
      std::string range = "enumstring,None=None";
      for (const std::string& name :
           SplitList(object->GetParameterList().GetParameter(Object::indexDivisions).GetCalcValue().AsString())) {
        range += "," + name + "=" + name;
      }
      GetParameterList().GetParameter(indexAffectsDivision).SetRange(range);
    }
  }
  affectedSetDirty_ = true;
}

bool Behavior::HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                  const std::shared_ptr<Object>& changedObject, const std::string& parameterName) {
  Object::HandleNotification(reason, sender, changedObject, parameterName);
  switch (reason) {
    case nrDestroyed:
    case nrBehaviorReserved:
      if (sender.get() == this) {
        ResetAllAffectedValues();
      } else {
        RefreshAffectsDivision();
      }
      break;
    case nrParentConnected:
      if (sender.get() == this && changedObject) AddObserver(changedObject);
      RefreshAffectsDivision();
      break;
    case nrValueChanged:
      if (parameterName == "ModifyParameters") ReadModifyParameters();
      if (parameterName == "SegmentsChanged" && changedObject &&
          changedObject->GetParameterList().FindParameter("SegmentsChanged").GetValue().AsBool()) {
        ResetAllAffectedValues();
        affected_.clear();
        affectedObjects_.clear();
        affectedSetDirty_ = true;
      }
      break;
    case nrCalcValueChanged: SetHaveCalcValuesChanged(true); break;
    case nrNaturalPosition:
      if (GetGraphFactory() && GetGraphFactory()->GetRenderNaturalPosition() != naturalPosition_) {
        SetHaveCalcValuesChanged(true);
        naturalPosition_ = GetGraphFactory()->GetRenderNaturalPosition();
        refreshOnce_ = true;
      }
      break;
    default: break;
  }
  return true;
}

}  // namespace REZEngine
