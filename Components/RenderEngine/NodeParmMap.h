// The parameter table of one node class: names mapped to the Value members that hold them.
#pragma once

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
    entries_[name] = static_cast<Member>(member);
  }
  Value GetValue(const std::string& name, const OrsaNode& node) const;
  // Tries the entry after the last one found first, so sets in name order need no search.
  bool SetValue(const std::string& name, const Value& value, OrsaNode& node);
  size_t GetCount() const { return entries_.size(); }
  std::string GetNameAt(size_t index) const;

 private:
  using Entries = std::map<std::string, Member>;
  Entries entries_;
};

}  // namespace Orsa
