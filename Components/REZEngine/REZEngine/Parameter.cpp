#include "Components/REZEngine/REZEngine/Parameter.h"

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

Parameter::Parameter(const ParameterType& definition, Object* owner)
    : _definition(&definition),
      _usage(definition.GetUsage()),
      _value(definition.GetDefaultValue()),
      _calcValue(definition.GetDefaultValue()),
      _owner(owner) {}

Parameter::Parameter(const Parameter& other)
    : _definition(other._definition),
      _usage(other._usage),
      _value(other._value),
      _calcValue(other._calcValue),
      _changed(other._changed),
      _owner(other._owner) {}

Parameter& Parameter::operator=(const Parameter& other) {
  if (this != &other) *this = Parameter(other);
  return *this;
}

Parameter& Parameter::operator=(Parameter&& other) noexcept {
  if (this == &other) return *this;
  _definition = other._definition;
  _usage = other._usage;
  _ownRange = std::move(other._ownRange);
  swap(_value, other._value);
  swap(_calcValue, other._calcValue);
  _changed = other._changed;
  _owner = other._owner;
  _observers = std::move(other._observers);
  return *this;
}

Parameter::~Parameter() = default;

Parameter& Parameter::Empty() {
  static Parameter empty(ParameterType::Empty());
  return empty;
}

const std::string& Parameter::GetRange() const { return _ownRange ? *_ownRange : _definition->GetRange(); }

void Parameter::SetRange(const std::string& range) { _ownRange = std::make_unique<std::string>(range); }

void Parameter::MarkOwnerChanged(bool crossesDefault) {
  _owner->SetHaveCalcValuesChanged(true);
  const std::shared_ptr<GraphFactory>& factory = _owner->GetGraphFactory();
  bool constant = (_usage & (usageConstant | usageConstantNeedRebuild)) != 0;
  if (factory && (crossesDefault || constant)) {
    factory->SetResourceValuesChanged(true);
    if (_usage & usageConstantNeedRebuild) _owner->SetNeedRebuild(true);
  }
}

void Parameter::SetValue(const Value& value) {
  if (value == _value) return;  // the current value is converted to the new value's type
  bool crossesDefault = false;
  if (_usage & usageDefaultSensitive) crossesDefault = _value == GetDefaultValue() || value == GetDefaultValue();
  _value = value;
  _calcValue = value;
  bool flags = (_usage & usageNoFlags) == 0;
  if (flags) _changed = true;
  if (!_owner) return;
  if (flags) MarkOwnerChanged(crossesDefault);
  NotifyObservers(9, _owner->GetSelf(), (_usage & usageNotifyOwner) != 0);
}

void Parameter::SetCalcValue(const Value& value) {
  if (value == _calcValue) return;
  _calcValue = value;
  _changed = true;
  if (!_owner) return;
  if ((_usage & usageNoFlags) == 0) MarkOwnerChanged(false);
  NotifyObservers(10, _owner->GetSelf(), (_usage & usageNotifyOwner) != 0);
}

void Parameter::ResetCalcValue() {
  _changed = true;
  SetCalcValue(_value);
}

bool Parameter::AddObserver(const std::shared_ptr<Object>& observer) {
  if (!_observers) _observers = std::make_unique<std::vector<std::weak_ptr<Object>>>();
  _observers->push_back(observer);
  return true;
}

void Parameter::NotifyObservers(int32_t reason, const std::shared_ptr<Object>& changedObject, bool notifyOwner) {
  std::shared_ptr<Object> owner = _owner ? _owner->GetSelf() : nullptr;
  bool ownerReached = false;
  if (_observers) {
    for (size_t i = 0; i < _observers->size();) {
      std::shared_ptr<Object> observer = (*_observers)[i].lock();
      if (!observer) {
        _observers->erase(_observers->begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
      if (observer.get() == _owner) ownerReached = true;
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
    item.SetContent(fileName ? Value(SystemToPath(_value.AsString())) : _value);
    return;
  }
  Value input;
  if (item.HasAttribute("Value")) {
    input = item.GetAttribute("Value");
  } else {
    switch (_value.GetType()) {
      case vtBool:
      case vtLong: input = Value(item.GetContentAsLong()); break;
      case vtDouble: input = Value(item.GetContentAsDouble()); break;
      // Text keeps its text even where the reader decoded hex-looking text as bytes.
      case vtString: input = Value(item.GetContentText()); break;
      default: input = item.GetContent(); break;
    }
  }
  _value = input;
  if (fileName) {
    std::string path = PathToSystem(_value.AsString());
    if (!IsPathInAppFolders(path)) {
      Log(kLogError, "Parameter::Serialize(read) - %s: file name outside the app's folders refused: %s\n", GetName(),
          path);
      path.clear();
    }
    _value = Value(path);
  }
  _calcValue = _value;
  _changed = true;
  if (_owner) NotifyObservers(9, _owner->GetSelf(), (_usage & usageNotifyOwner) != 0);
}

}  // namespace REZEngine
