// Type records of title object classes: class chains, attributes and allowed connections.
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
  // Counting down relies on names being added base class first. If both "Object" and a class
  // derived from it have entries, the derived class's entry wins, whatever connection type it
  // holds.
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
    : simpleClassName_(className), attributes_(attributes) {
  // The class chain is still empty at this point, so the line carries the simple name; the
  // destructor can log the full one.
  Log(kLogObjectType, "ObjectType(%X-%s)::ObjectType() Attributes=%X\n", static_cast<const void*>(this), className,
      attributes);
}

ObjectType::~ObjectType() {
  Log(kLogObjectType, "ObjectType(%X-%s)::~ObjectType()\n", static_cast<const void*>(this), fullClassName_);
}

// Documents can name an abstract class ("Object"): no object, and no error.
std::shared_ptr<Object> ObjectType::ConstructObject(int32_t) { return nullptr; }

// A type whose Cleanup is called has to override it: this one stops a debug build and does nothing
// where asserts are compiled out.
void ObjectType::Cleanup() { assert(false && "false"); }

// The self pointer can only be set once a shared pointer owns the type, hence not in the
// constructor. Parameters must be registered before this call, because the master list is filled
// here.
std::shared_ptr<ObjectType> ObjectType::Finish(const std::shared_ptr<ObjectType>& type) {
  if (!type) return type;
  type->SetSelf(type);
  type->GetMasterParameterList();
  return type;
}

std::string ObjectType::GetName(int32_t index) const {
  assert(index >= 0 && index < static_cast<int32_t>(classNames_.size()) &&
         "index < static_cast<int32_t>(classNames_.size())");
  // Repeats the assert's test so that a build without asserts returns an empty name instead of
  // reading past the chain.
  if (index < 0 || index >= GetClassNameCount()) return std::string();
  return classNames_[static_cast<size_t>(index)];
}

void ObjectType::AddClassName(const std::string& name) {
  classNames_.push_back(name);
  // Adding "Object" and then "Layer" gives "Object.Layer".
  if (!fullClassName_.empty()) fullClassName_ += '.';
  fullClassName_ += name;
}

bool ObjectType::IsKindOf(const std::string& className) const {
  return std::find(classNames_.begin(), classNames_.end(), className) != classNames_.end();
}

// The third definition added gets index 2, written through its slot, so code can address the
// parameter by that index in every list built from this type.
void ObjectType::AddParameterType(const ParameterType& definition) {
  parameterTypes_.push_back(definition);
  *parameterTypes_.back().GetIndexSlot() = static_cast<int32_t>(parameterTypes_.size() - 1);
}

// Overwriting in place leaves the positions of the other definitions alone. The new definition's
// slot receives the same index, and an index out of range changes nothing.
void ObjectType::ReplaceParameterType(int32_t index, const ParameterType& definition) {
  if (index < 0 || index >= GetParameterTypeCount()) return;
  parameterTypes_[static_cast<size_t>(index)] = definition;
  *parameterTypes_[static_cast<size_t>(index)].GetIndexSlot() = index;
}

const ParameterType& ObjectType::GetParameterType(int32_t index) const {
  if (index < 0 || index >= GetParameterTypeCount()) return ParameterType::Empty();
  return parameterTypes_[static_cast<size_t>(index)];
}

ParameterList& ObjectType::GetMasterParameterList() {
  // Filled on the first call only; a definition added after that does not enter the list.
  if (masterParameterList_.GetCount() == 0) masterParameterList_.AddFromTypeList(parameterTypes_);
  return masterParameterList_;
}

void ObjectType::AddAllowedParent(const AllowedConnection& allowed) {
  // A second entry for the same class name replaces the first, so a derived type can change a
  // connection type registered by its base.
  allowedParentConnections_[allowed.GetClassName()] = allowed.GetConnectionType();
}

void ObjectType::AddAllowedChild(const AllowedConnection& allowed) {
  allowedChildConnections_[allowed.GetClassName()] = allowed.GetConnectionType();
}

AllowedConnection ObjectType::GetAllowedParentConnection(int32_t index) const {
  assert(index >= 0 && index < GetAllowedParentCount() &&
         "index < static_cast<int32_t>(allowedParentConnections_.size())");
  if (index < 0 || index >= GetAllowedParentCount()) return AllowedConnection("", ctMAX);
  // The index counts in the map's alphabetical order, not the order of adding, so a new entry can
  // shift the later ones.
  auto entry = std::next(allowedParentConnections_.begin(), index);
  return AllowedConnection(entry->first, entry->second);
}

std::string ObjectType::GetAllowedChildClassName(int32_t index) const {
  assert(index >= 0 && index < GetAllowedChildCount() &&
         "index < static_cast<int32_t>(allowedChildConnections_.size())");
  if (index < 0 || index >= GetAllowedChildCount()) return std::string();
  return std::next(allowedChildConnections_.begin(), index)->first;
}

ConnectionType ObjectType::GetAllowedChildConnectionType(int32_t index) const {
  assert(index >= 0 && index < GetAllowedChildCount() &&
         "index < static_cast<int32_t>(allowedChildConnections_.size())");
  if (index < 0 || index >= GetAllowedChildCount()) return ctMAX;
  return std::next(allowedChildConnections_.begin(), index)->second;
}

bool ObjectType::CanConnectTo(const ObjectType& parentType) const {
  bool found = false;
  ConnectionType type = LookUp(allowedParentConnections_, parentType, found);
  // An entry holding ctMAX forbids the connection, even when a base class further up the parent's
  // chain has an entry that allows it.
  return found && type != ctMAX;
}

ConnectionType ObjectType::GetParentConnectionType(const ObjectType& parentType) const {
  bool found = false;
  return LookUp(allowedParentConnections_, parentType, found);
}

// Reads the parent type's own child table, which is filled separately from the parent table behind
// CanConnectTo; an entry in one does not imply one in the other.
ConnectionType ObjectType::GetChildConnectionType(const ObjectType& childType) const {
  bool found = false;
  return LookUp(allowedChildConnections_, childType, found);
}

}  // namespace REZEngine
