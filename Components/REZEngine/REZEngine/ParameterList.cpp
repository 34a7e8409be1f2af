// An object's parameters in definition order, looked up by name or index.
#include "Components/REZEngine/REZEngine/ParameterList.h"

#include <algorithm>
#include <cassert>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

// Keeps parameters in a vector and finds them by name through a map from name to position. The map
// is shared between lists and cloned by MakeOwnNameIndex before a borrower changes it, so objects
// built from one master need no map of their own. Lookups go from name to position to bounds
// check, and a miss ends at the shared empty parameter. Positions in the map must follow the
// vector's order, which is why Remove rebuilds it.
ParameterList::ParameterList(const ParameterList& other) : parmList_(other.parmList_), nameList_(other.nameList_) {}

ParameterList& ParameterList::operator=(const ParameterList& other) {
  if (this != &other) {
    parmList_ = other.parmList_;
    nameList_ = other.nameList_;
    // Marks the index as borrowed, so the next Add or Remove clones it instead of changing the
    // source's map.
    ownNameList_ = false;
  }
  return *this;
}

// Must be called before any write to the map. The clone is made once; a list without a map starts
// with an empty one.
void ParameterList::MakeOwnNameIndex() {
  if (ownNameList_) return;
  nameList_ = nameList_ ? std::make_shared<NameIndex>(*nameList_) : std::make_shared<NameIndex>();
  ownNameList_ = true;
}

int32_t ParameterList::Add(const Parameter& parameter) {
  parmList_.push_back(parameter);
  // A parameter added to a segment's list reports its changes to the segment like the others.
  if (parmList_.size() > 1) {
    // The stored copy has no note, so it takes the first parameter's and its own position as the
    // bit: the fourth parameter gets bit 3. If it is already flagged as changed, it reports at
    // once.
    parmList_.back().SetChangeNote(parmList_.front().GetChangeNote(), static_cast<int32_t>(parmList_.size() - 1));
  }
  MakeOwnNameIndex();
  auto position = static_cast<int32_t>(parmList_.size() - 1);
  (*nameList_)[parameter.GetName()] = position;
  return position;
}

void ParameterList::Remove(const std::string& name) {
  // Searched in the vector because the map leads to the last of several equal names. With A, B, A
  // the map gives A as 2, but place 0 is erased and the rebuilt map gives A as 1.
  auto found = std::find_if(parmList_.begin(), parmList_.end(),
                            [&](const Parameter& parameter) { return parameter.GetName() == name; });
  if (found == parmList_.end()) return;
  parmList_.erase(found);
  MakeOwnNameIndex();
  nameList_->clear();
  // Rebuilt in order, so a name held twice finds its later parameter, as after Add.
  for (size_t i = 0; i < parmList_.size(); ++i) (*nameList_)[parmList_[i].GetName()] = static_cast<int32_t>(i);
}

int32_t ParameterList::AddFromTypeList(const std::deque<ParameterType>& definitions) {
  parmList_.reserve(parmList_.size() + definitions.size());
  // The parameter keeps a pointer to the definition, so the loop must bind to the deque's own
  // elements and not to copies.
  for (const ParameterType& definition : definitions) Add(Parameter(definition));
  return GetCount();
}

bool ParameterList::AddFromMasterList(const ParameterList& master, Object* owner) {
  // Starting from an empty list without a map is required: the master's positions fit here only if
  // its first parameter lands in place 0.
  assert(!ownNameList_ && !nameList_ && "!ownNameList_ && !nameList_");
  parmList_.reserve(master.parmList_.size());
  for (const Parameter& parameter : master.parmList_) {
    parmList_.push_back(parameter);
    // The copy carries the master's owner, so the new owner is set afterwards.
    parmList_.back().SetOwner(owner);
  }
  assert(parmList_.size() == master.parmList_.size() && "parmList_.size() == masterList.parmList_.size()");
  nameList_ = master.nameList_;
  ownNameList_ = false;
  return true;
}

Parameter& ParameterList::GetParameter(int32_t index) {
  // The -1 that GetIndex returns for an unknown name lands here, which is how FindParameter gets
  // the empty parameter.
  if (index < 0 || index >= GetCount()) return Parameter::Empty();
  return parmList_[static_cast<size_t>(index)];
}

const Parameter& ParameterList::GetParameter(int32_t index) const {
  if (index < 0 || index >= GetCount()) return Parameter::Empty();
  return parmList_[static_cast<size_t>(index)];
}

Parameter& ParameterList::FindParameter(const std::string& name) { return GetParameter(GetIndex(name)); }

const Parameter& ParameterList::FindParameter(const std::string& name) const { return GetParameter(GetIndex(name)); }

int32_t ParameterList::GetIndex(const std::string& name, bool logMiss) const {
  if (!nameList_) return -1;
  auto found = nameList_->find(name);
  // A shared map can name places this list lacks, because the list that owns it adds to it
  // directly. Place 5 is refused in a list of 5.
  if (found != nameList_->end() && found->second < GetCount()) return found->second;
  if (logMiss) {
    Log(kLogParameters, "ParameterList::GetIndex(%s) - Parameter not found\n", name);
    Log(kLogWarning, "ParameterList::GetIndex(%s) - Parameter not found\n", name);
  }
  return -1;
}

void ParameterList::Serialize(ArchiveItem& container, int32_t direction) {
  if (IsWriteDirection(direction)) {
    for (Parameter& parameter : parmList_) {
      int32_t usage = parameter.GetUsage();
      if (usage & usageNoStateSerialize) continue;
      // Skipped in ordinary writes only; other write directions still store these parameters.
      if ((usage & usageNoSerialize) && direction == adWrite) continue;
      // Values at their default are left out, and reading touches only the parameters named in the
      // container. A reader must therefore start from defaults to get the written state back.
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
    // The children are const and Parameter::Serialize takes a mutable item, so it works on a copy.
    ArchiveItem item = child;
    parmList_[static_cast<size_t>(index)].Serialize(item, direction);
  }
}

bool ParameterList::HasChanges() const {
  return std::any_of(parmList_.begin(), parmList_.end(), [](const Parameter& parameter) { return parameter.HasChanged(); });
}

void ParameterList::SetAllChanged(bool changed) {
  // Passing true also sets the note bits. Passing false clears only the flags; the holder must
  // clear its own mask.
  for (Parameter& parameter : parmList_) parameter.SetHasChanged(changed);
}

}  // namespace REZEngine
