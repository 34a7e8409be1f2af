#include "Components/REZEngine/REZEngine/ObjectType.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

// Walks `other`'s class chain from its most derived name and answers the first entry found.
ConnectionType LookUp(const std::map<std::string, ConnectionType>& allowed, const ObjectType& other, bool& found) {
  for (int32_t i = other.GetClassNameCount() - 1; i >= 0; --i) {
    auto entry = allowed.find(other.GetName(i));
    if (entry != allowed.end()) {
      found = true;
      return entry->second;
    }
  }
  found = false;
  return ctMAX;
}

}  // namespace

ObjectType::ObjectType(const std::string& className, int32_t attributes)
    : _simpleClassName(className), _attributes(attributes) {
  Log(kLogObjectType, "ObjectType(%X-%s)::ObjectType() Attributes=%X\n", static_cast<const void*>(this), className,
      attributes);
}

ObjectType::~ObjectType() {
  Log(kLogObjectType, "ObjectType(%X-%s)::~ObjectType()\n", static_cast<const void*>(this), _fullClassName);
}

// Documents can name an abstract class ("Object"): no object, and no error.
std::shared_ptr<Object> ObjectType::ConstructObject(int32_t) { return nullptr; }

void ObjectType::Cleanup() { assert(false && "false"); }

std::shared_ptr<ObjectType> ObjectType::Finish(const std::shared_ptr<ObjectType>& type) {
  if (!type) return type;
  type->SetSelf(type);
  type->GetMasterParameterList();
  return type;
}

std::string ObjectType::GetName(int32_t index) const {
  assert(index >= 0 && index < static_cast<int32_t>(_classNames.size()) &&
         "index < static_cast<int32_t>(_classNames.size())");
  if (index < 0 || index >= GetClassNameCount()) return std::string();
  return _classNames[static_cast<size_t>(index)];
}

void ObjectType::AddClassName(const std::string& name) {
  _classNames.push_back(name);
  if (!_fullClassName.empty()) _fullClassName += '.';
  _fullClassName += name;
}

bool ObjectType::IsKindOf(const std::string& className) const {
  return std::find(_classNames.begin(), _classNames.end(), className) != _classNames.end();
}

void ObjectType::AddParameterType(const ParameterType& definition) {
  _parameterTypes.push_back(definition);
  *_parameterTypes.back().GetIndexSlot() = static_cast<int32_t>(_parameterTypes.size() - 1);
}

void ObjectType::ReplaceParameterType(int32_t index, const ParameterType& definition) {
  if (index < 0 || index >= GetParameterTypeCount()) return;
  _parameterTypes[static_cast<size_t>(index)] = definition;
  *_parameterTypes[static_cast<size_t>(index)].GetIndexSlot() = index;
}

const ParameterType& ObjectType::GetParameterType(int32_t index) const {
  if (index < 0 || index >= GetParameterTypeCount()) return ParameterType::Empty();
  return _parameterTypes[static_cast<size_t>(index)];
}

ParameterList& ObjectType::GetMasterParameterList() {
  if (_masterParameterList.GetCount() == 0) _masterParameterList.AddFromTypeList(_parameterTypes);
  return _masterParameterList;
}

void ObjectType::AddAllowedParent(const AllowedConnection& allowed) {
  _allowedParentConnections[allowed.GetClassName()] = allowed.GetConnectionType();
}

void ObjectType::AddAllowedChild(const AllowedConnection& allowed) {
  _allowedChildConnections[allowed.GetClassName()] = allowed.GetConnectionType();
}

AllowedConnection ObjectType::GetAllowedParentConnection(int32_t index) const {
  assert(index >= 0 && index < GetAllowedParentCount() &&
         "index < static_cast<int32_t>(_allowedParentConnections.size())");
  if (index < 0 || index >= GetAllowedParentCount()) return AllowedConnection("", ctMAX);
  auto entry = std::next(_allowedParentConnections.begin(), index);
  return AllowedConnection(entry->first, entry->second);
}

std::string ObjectType::GetAllowedChildClassName(int32_t index) const {
  assert(index >= 0 && index < GetAllowedChildCount() &&
         "index < static_cast<int32_t>(_allowedChildConnections.size())");
  if (index < 0 || index >= GetAllowedChildCount()) return std::string();
  return std::next(_allowedChildConnections.begin(), index)->first;
}

ConnectionType ObjectType::GetAllowedChildConnectionType(int32_t index) const {
  assert(index >= 0 && index < GetAllowedChildCount() &&
         "index < static_cast<int32_t>(_allowedChildConnections.size())");
  if (index < 0 || index >= GetAllowedChildCount()) return ctMAX;
  return std::next(_allowedChildConnections.begin(), index)->second;
}

bool ObjectType::CanConnectTo(const ObjectType& parentType) const {
  bool found = false;
  ConnectionType type = LookUp(_allowedParentConnections, parentType, found);
  return found && type != ctMAX;
}

ConnectionType ObjectType::GetParentConnectionType(const ObjectType& parentType) const {
  bool found = false;
  return LookUp(_allowedParentConnections, parentType, found);
}

ConnectionType ObjectType::GetChildConnectionType(const ObjectType& childType) const {
  bool found = false;
  return LookUp(_allowedChildConnections, childType, found);
}

}  // namespace REZEngine
