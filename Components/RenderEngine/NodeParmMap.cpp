// The parameter table of one node class.
#include "Components/RenderEngine/NodeParmMap.h"

#include <iterator>

#include "Components/RenderEngine/OrsaNode.h"

namespace Orsa {

namespace {

// The cursor is per thread: preview and export render on their own threads with the same classes.
thread_local const void* cursorTable = nullptr;


}  // namespace

// Maps parameter names to Value objects inside a node and reads or writes them through the node
// passed in. An entry locates its Value by member pointer or, when that is null, by byte offset;
// both overloads of At resolve this for GetValue and SetValue. The table holds no values itself,
// so one table can serve all nodes of a class.
Value& NodeParmMap::At(OrsaNode& node, const Entry& entry) {
  if (entry.member) return node.*(entry.member);
  return *reinterpret_cast<Value*>(reinterpret_cast<char*>(&node) + entry.offset);
}

const Value& NodeParmMap::At(const OrsaNode& node, const Entry& entry) {
  if (entry.member) return node.*(entry.member);
  return *reinterpret_cast<const Value*>(reinterpret_cast<const char*>(&node) + entry.offset);
}

// The offset measured on this node is applied to others, so the value must lie inside the node
// object itself, not in memory it points to.
void NodeParmMap::AddParameterAt(const std::string& name, const OrsaNode& node, const Value& value) {
  entries_[name] = Entry{nullptr, reinterpret_cast<const char*>(&value) - reinterpret_cast<const char*>(&node)};
}

Value NodeParmMap::GetValue(const std::string& name, const OrsaNode& node) const {
  auto found = entries_.find(name);
  if (found == entries_.end()) return Value();
  return At(node, found->second);
}

bool NodeParmMap::SetValue(const std::string& name, const Value& value, OrsaNode& node) {
  thread_local Entries::const_iterator cursor;
  // The table is compared first because iterators of different maps must not be compared. After
  // "a", setting "b" takes one step; a miss falls through to the search.
  if (cursorTable == this && cursor != entries_.end()) {
    auto next = std::next(cursor);
    cursor = next;
    if (next != entries_.end() && next->first == name) {
      At(node, next->second) = value;
      return true;
    }
  }
  cursorTable = this;
  cursor = entries_.find(name);
  // An unknown name leaves the cursor at the end, so the next call searches.
  if (cursor == entries_.end()) return false;
  At(node, cursor->second) = value;
  return true;
}

// The index counts in name order, not in order of registration, and each call walks there from the
// start.
std::string NodeParmMap::GetNameAt(size_t index) const {
  if (index >= entries_.size()) return std::string();
  return std::next(entries_.begin(), static_cast<long>(index))->first;
}

}  // namespace Orsa
