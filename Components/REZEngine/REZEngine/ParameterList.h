// The parameters of an object (or of a type's master list), in definition order, then the
// dynamic ones, with a name index. An object's list shares its type's name index until a
// parameter is added to or removed from it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Parameter.h"

namespace REZEngine {

class ArchiveItem;
class Object;

class ParameterList {
 public:
  using NameIndex = std::map<std::string, int32_t>;

  ParameterList() = default;
  // Copies the parameters and shares the name index without owning it.
  ParameterList(const ParameterList& other);
  ParameterList& operator=(const ParameterList& other);
  ParameterList(ParameterList&&) noexcept = default;
  ParameterList& operator=(ParameterList&&) noexcept = default;

  // Appends a copy and returns its position; the name now finds it.
  int32_t Add(const Parameter& parameter);
  // Removes the first parameter of that name; the others keep their state and order.
  void Remove(const std::string& name);
  // One parameter without owner per definition; the definitions must stay where they are.
  int32_t AddFromTypeList(const std::deque<ParameterType>& definitions);
  // Copies the master's parameters with `owner` as their owner and shares the master's index.
  bool AddFromMasterList(const ParameterList& master, Object* owner);

  int32_t GetCount() const { return static_cast<int32_t>(parmList_.size()); }
  // The parameter, or the shared empty parameter for a bad index or an unknown name.
  Parameter& GetParameter(int32_t index);
  const Parameter& GetParameter(int32_t index) const;
  Parameter& FindParameter(const std::string& name);
  const Parameter& FindParameter(const std::string& name) const;
  // The position, or -1 (logged when `logMiss`).
  int32_t GetIndex(const std::string& name, bool logMiss = false) const;
  bool OwnsNameIndex() const { return ownNameList_; }
  const NameIndex* GetNameIndex() const { return nameList_.get(); }

  // Writes every written parameter that is not at its default into `container`; reading
  // finds each child's parameter by its "Name".
  void Serialize(ArchiveItem& container, int32_t direction);

  bool HasChanges() const;
  void SetAllChanged(bool changed);

 private:
  void MakeOwnNameIndex();

  std::vector<Parameter> parmList_;
  std::shared_ptr<NameIndex> nameList_;
  bool ownNameList_ = false;
};

}  // namespace REZEngine
