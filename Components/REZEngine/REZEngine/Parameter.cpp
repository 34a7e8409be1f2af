// Title object parameters: set values, calculated values and their notifications.
#include "Components/REZEngine/REZEngine/Parameter.h"

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/HexText.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Holds a set value and a calculated value for one parameter and reports changes three ways:
// through its own flag and note bit, through marks on the owner and its graph factory, and through
// calls to observers. SetValue writes both values, SetCalcValue and ResetCalcValue write the
// calculated one, and reading in Serialize assigns both without going through the setters. Marks
// are set before observers are called, so a handler sees the new state. The definition is held by
// pointer and must outlive the parameter.
Parameter::Parameter(const ParameterType& definition, Object* owner)
    : calcValue_(definition.GetDefaultValue()),
      usage_(definition.GetUsage()),
      owner_(owner),
      value_(definition.GetDefaultValue()),
      definition_(&definition) {}

Parameter::Parameter(const Parameter& other)
    : calcValue_(other.calcValue_),
      changed_(other.changed_),
      usage_(other.usage_),
      owner_(other.owner_),
      value_(other.value_),
      definition_(other.definition_) {}

Parameter& Parameter::operator=(const Parameter& other) {
  // The temporary copy has no own range and no observers, so the target loses its own as well.
  if (this != &other) *this = Parameter(other);
  return *this;
}

// The note and its bit stay with the target because they describe its place in the holder, not its
// value. Erasing from a vector moves later parameters down this way: the one from place 3 arrives
// in place 2 and then reports on bit 2.
Parameter& Parameter::operator=(Parameter&& other) noexcept {
  if (this == &other) return *this;
  definition_ = other.definition_;
  usage_ = other.usage_;
  ownRange_ = std::move(other.ownRange_);
  swap(value_, other.value_);
  swap(calcValue_, other.calcValue_);
  changed_ = other.changed_;
  owner_ = other.owner_;
  observers_ = std::move(other.observers_);
  // The values may differ without the flag: the holder hears of it either way.
  NoteChange();
  return *this;
}

Parameter::~Parameter() = default;

Parameter& Parameter::Empty() {
  static Parameter empty(ParameterType::Empty());
  return empty;
}

const std::string& Parameter::GetRange() const { return ownRange_ ? *ownRange_ : definition_->GetRange(); }

void Parameter::SetRange(const std::string& range) { ownRange_ = std::make_unique<std::string>(range); }

void Parameter::SetChangeNote(uint64_t* note, int32_t bit) {
  changeNote_ = note;
  // A shift by 64 or more is undefined, so the bit is held to 0..63: -1 becomes 0 and 70 becomes
  // 63. Parameters from place 63 on therefore share the last bit.
  noteBit_ = static_cast<uint8_t>(bit < 0 ? 0 : bit > 63 ? 63 : bit);
  if (changed_) NoteChange();
}

// Needs an owner; both callers test for it first. Without a graph factory only the owner's
// calculated-values mark is set, and the rebuild mark is left alone too.
void Parameter::MarkOwnerChanged(bool crossesDefault) {
  owner_->SetHaveCalcValuesChanged(true);
  const std::shared_ptr<GraphFactory>& factory = owner_->GetGraphFactory();
  bool constant = (usage_ & (usageConstant | usageConstantNeedRebuild)) != 0;
  if (factory && (crossesDefault || constant)) {
    factory->SetResourceValuesChanged(true);
    if (usage_ & usageConstantNeedRebuild) owner_->SetNeedRebuild(true);
  }
}

void Parameter::SetValue(const Value& value) {
  // The comparison is with the set value, so setting the same value again does not undo a
  // differing calculated value; ResetCalcValue does that.
  if (value == value_) return;  // the current value is converted to the new value's type
  bool crossesDefault = false;
  // Must run before value_ is overwritten. With a default of 0, the changes 0 to 5 and 5 to 0
  // cross it, while 5 to 7 does not.
  if (usage_ & usageDefaultSensitive) crossesDefault = value_ == GetDefaultValue() || value == GetDefaultValue();
  value_ = value;
  calcValue_ = value;
  bool flags = (usage_ & usageNoFlags) == 0;
  if (flags) {
    changed_ = true;
    NoteChange();
  }
  if (!owner_) return;
  if (flags) MarkOwnerChanged(crossesDefault);
  NotifyObservers(9, owner_->GetSelf(), (usage_ & usageNotifyOwner) != 0);
}

void Parameter::SetCalcValue(const Value& value) {
  if (value == calcValue_) return;
  calcValue_ = value;
  // Set whatever the usage says; here usageNoFlags only keeps the owner from being marked.
  changed_ = true;
  NoteChange();
  if (!owner_) return;
  if ((usage_ & usageNoFlags) == 0) MarkOwnerChanged(false);
  NotifyObservers(10, owner_->GetSelf(), (usage_ & usageNotifyOwner) != 0);
}

void Parameter::ResetCalcValue() {
  // Marked first because SetCalcValue returns early when the values already agree; a reset thus
  // always flags the parameter but notifies only on a real difference.
  changed_ = true;
  NoteChange();
  SetCalcValue(value_);
}

bool Parameter::AddObserver(const std::shared_ptr<Object>& observer) {
  if (!observers_) observers_ = std::make_unique<std::vector<std::weak_ptr<Object>>>();
  // Held weakly, so observing does not keep the object alive. Duplicates are not filtered: an
  // object added twice is called twice.
  observers_->push_back(observer);
  return true;
}

void Parameter::NotifyObservers(int32_t reason, const std::shared_ptr<Object>& changedObject, bool notifyOwner) {
  std::shared_ptr<Object> owner = owner_ ? owner_->GetSelf() : nullptr;
  bool ownerReached = false;
  if (observers_) {
    for (size_t i = 0; i < observers_->size();) {
      std::shared_ptr<Object> observer = (*observers_)[i].lock();
      if (!observer) {
        // The next entry slides into place i, so the index is not advanced here. An index also
        // stays usable when a handler adds observers and the vector grows.
        observers_->erase(observers_->begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
      // Noted before the busy test below, so an owner that is also an observer is not told a
      // second time after the loop.
      if (observer.get() == owner_) ownerReached = true;
      // An observer already handling a notification is skipped, which stops endless recursion when
      // its handler changes a parameter it observes.
      if (observer->GetIsNotifying()) continue;
      observer->SetIsNotifying(true);
      observer->HandleNotification(reason, owner, changedObject, GetName());
      observer->SetIsNotifying(false);
    }
  }
  if (notifyOwner && owner && !ownerReached && changedObject && !changedObject->GetIsNotifying()) {
    changedObject->SetIsNotifying(true);
    changedObject->HandleNotification(reason, owner, owner, GetName());
    changedObject->SetIsNotifying(false);
  }
}

void Parameter::Serialize(ArchiveItem& item, int32_t direction) {
  bool fileName = IsFileNameRange(GetRange());
  if (IsWriteDirection(direction)) {
    item.SetName("rezParm");
    item.SetAttribute("Name", Value(GetName()));
    Value content = fileName ? Value(SystemToPath(value_.AsString())) : value_;
    // Text that looks like hex data ("0123456789") goes into the attribute, so readers that
    // decode such content as bytes still take it as text.
    if (content.GetType() == vtString && CountHexPairs(content.AsString()) >= 5) {
      item.SetAttribute("Value", content);
      return;
    }
    item.SetContent(content);
    return;
  }
  Value input;
  if (item.HasAttribute("Value")) {
    input = item.GetAttribute("Value");
  } else {
    switch (value_.GetType()) {
      case vtBool:
      case vtLong: input = Value(item.GetContentAsLong()); break;
      case vtDouble: input = Value(item.GetContentAsDouble()); break;
      // Text keeps its text even where the reader decoded hex-looking text as bytes.
      case vtString: input = Value(item.GetContentText()); break;
      default: input = item.GetContent(); break;
    }
  }
  // Assigned without an equality test, so observers hear of a read even when the value is the
  // same.
  value_ = input;
  if (fileName) {
    // Folder tokens are expanded before the check, which needs the real path. A refused name
    // leaves an empty string, not the previous value.
    std::string path = PathToSystem(value_.AsString());
    if (!IsPathInAppFolders(path)) {
      Log(kLogError, "Parameter::Serialize(read) - %s: file name outside the app's folders refused: %s\n", GetName(),
          path);
      path.clear();
    }
    value_ = Value(path);
  }
  calcValue_ = value_;
  changed_ = true;
  NoteChange();
  if (owner_) NotifyObservers(9, owner_->GetSelf(), (usage_ & usageNotifyOwner) != 0);
}

}  // namespace REZEngine
