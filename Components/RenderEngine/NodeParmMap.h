// The parameter table of one node class: names mapped to the Value members that hold them.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "Components/RenderEngine/Value.h"

namespace Orsa {

class OrsaNode;

class NodeParmMap {
 public:
  using Member = Value OrsaNode::*;

  template <class NodeClass>
  void AddParameter(const std::string& name, Value NodeClass::*member) {
    entries_[name] = Entry{static_cast<Member>(member), -1};
  }
  // A Value that is no direct member (an element of a block array): its place inside the node.
  void AddParameterAt(const std::string& name, const OrsaNode& node, const Value& value);
  Value GetValue(const std::string& name, const OrsaNode& node) const;
  // Tries the entry after the last one found first, so sets in name order need no search.
  bool SetValue(const std::string& name, const Value& value, OrsaNode& node);
  size_t GetCount() const { return entries_.size(); }
  std::string GetNameAt(size_t index) const;

 private:
  struct Entry {
    Member member = nullptr;
    std::ptrdiff_t offset = -1;
  };
  using Entries = std::map<std::string, Entry>;
  static Value& At(OrsaNode& node, const Entry& entry);
  static const Value& At(const OrsaNode& node, const Entry& entry);
  Entries entries_;
};

}  // namespace Orsa
