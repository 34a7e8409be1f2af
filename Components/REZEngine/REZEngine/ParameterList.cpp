#include "Components/REZEngine/REZEngine/ParameterList.h"

#include <algorithm>
#include <cassert>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

ParameterList::ParameterList(const ParameterList& other) : _parmList(other._parmList), _nameList(other._nameList) {}

ParameterList& ParameterList::operator=(const ParameterList& other) {
  if (this != &other) {
    _parmList = other._parmList;
    _nameList = other._nameList;
    _ownNameList = false;
  }
  return *this;
}

void ParameterList::MakeOwnNameIndex() {
  if (_ownNameList) return;
  _nameList = _nameList ? std::make_shared<NameIndex>(*_nameList) : std::make_shared<NameIndex>();
  _ownNameList = true;
}

int32_t ParameterList::Add(const Parameter& parameter) {
  _parmList.push_back(parameter);
  MakeOwnNameIndex();
  auto position = static_cast<int32_t>(_parmList.size() - 1);
  (*_nameList)[parameter.GetName()] = position;
  return position;
}

void ParameterList::Remove(const std::string& name) {
  auto found = std::find_if(_parmList.begin(), _parmList.end(),
                            [&](const Parameter& parameter) { return parameter.GetName() == name; });
  if (found == _parmList.end()) return;
  _parmList.erase(found);
  MakeOwnNameIndex();
  _nameList->clear();
  // Rebuilt in order, so a name held twice finds its later parameter, as after Add.
  for (size_t i = 0; i < _parmList.size(); ++i) (*_nameList)[_parmList[i].GetName()] = static_cast<int32_t>(i);
}

int32_t ParameterList::AddFromTypeList(const std::deque<ParameterType>& definitions) {
  _parmList.reserve(_parmList.size() + definitions.size());
  for (const ParameterType& definition : definitions) Add(Parameter(definition));
  return GetCount();
}

bool ParameterList::AddFromMasterList(const ParameterList& master, Object* owner) {
  assert(!_ownNameList && !_nameList && "!_ownNameList && !_nameList");
  _parmList.reserve(master._parmList.size());
  for (const Parameter& parameter : master._parmList) {
    _parmList.push_back(parameter);
    _parmList.back().SetOwner(owner);
  }
  assert(_parmList.size() == master._parmList.size() && "_parmList.size() == masterList._parmList.size()");
  _nameList = master._nameList;
  _ownNameList = false;
  return true;
}

Parameter& ParameterList::GetParameter(int32_t index) {
  if (index < 0 || index >= GetCount()) return Parameter::Empty();
  return _parmList[static_cast<size_t>(index)];
}

const Parameter& ParameterList::GetParameter(int32_t index) const {
  if (index < 0 || index >= GetCount()) return Parameter::Empty();
  return _parmList[static_cast<size_t>(index)];
}

Parameter& ParameterList::FindParameter(const std::string& name) { return GetParameter(GetIndex(name)); }

const Parameter& ParameterList::FindParameter(const std::string& name) const { return GetParameter(GetIndex(name)); }

int32_t ParameterList::GetIndex(const std::string& name, bool logMiss) const {
  if (!_nameList) return -1;
  auto found = _nameList->find(name);
  if (found != _nameList->end() && found->second < GetCount()) return found->second;
  if (logMiss) {
    Log(kLogParameters, "ParameterList::GetIndex(%s) - Parameter not found\n", name);
    Log(kLogWarning, "ParameterList::GetIndex(%s) - Parameter not found\n", name);
  }
  return -1;
}

void ParameterList::Serialize(ArchiveItem& container, int32_t direction) {
  if (IsWriteDirection(direction)) {
    for (Parameter& parameter : _parmList) {
      int32_t usage = parameter.GetUsage();
      if (usage & usageNoStateSerialize) continue;
      if ((usage & usageNoSerialize) && direction == adWrite) continue;
      if (!(parameter.GetValue() != parameter.GetDefaultValue())) continue;
      ArchiveItem item;
      parameter.Serialize(item, direction);
      container.AddChild(std::move(item));
    }
    return;
  }
  for (const ArchiveItem& child : container.GetChildren()) {
    std::string name = child.GetAttribute("Name").AsString();
    int32_t index = GetIndex(name);
    if (index < 0) {
      Log(kLogParameters, "ParameterList::Serialize(read) - Warning, parameter %s not found in list\n", name);
      Log(kLogWarning, "ParameterList::Serialize(read) - Warning, parameter %s not found in list\n", name);
      continue;
    }
    ArchiveItem item = child;
    _parmList[static_cast<size_t>(index)].Serialize(item, direction);
  }
}

bool ParameterList::HasChanges() const {
  return std::any_of(_parmList.begin(), _parmList.end(), [](const Parameter& parameter) { return parameter.HasChanged(); });
}

void ParameterList::SetAllChanged(bool changed) {
  for (Parameter& parameter : _parmList) parameter.SetHasChanged(changed);
}

}  // namespace REZEngine
