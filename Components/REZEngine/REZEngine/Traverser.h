// Lists the objects below a root object (through child connections) grouped by class, in the
// order an order list such as "-Behavior,Template,Material,Object" gives, and calls one member
// function on every listed object. An object goes to the group of the most derived of its
// classes that the list names; inside a group an object comes before its children, or after
// them when the name is written with a leading "-". The list is built once and kept until the
// graph below the root changes.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {

class GraphFactory;
class Object;

// The names of a list such as "Transform,Material;Look": split at "," and ";", empty names
// dropped, nothing trimmed.
std::vector<std::string> SplitNameList(const std::string& text);

class Traverser {
 public:
  struct ProcessClass {
    std::string className;
    bool reverse = false;
    std::vector<std::shared_ptr<Object>> objects;
  };

  using ObjectFunction = bool (Object::*)();
  using FactoryFunction = bool (GraphFactory::*)(const std::shared_ptr<Object>&);

  Traverser();
  explicit Traverser(const std::string& orderList);
  Traverser(const std::shared_ptr<Object>& rootObject, const std::string& orderList);
  virtual ~Traverser();
  Traverser(const Traverser&) = delete;
  Traverser& operator=(const Traverser&) = delete;

  // Needed for the scene (include scene) and for following references by id.
  void SetGraphFactory(const std::shared_ptr<GraphFactory>& factory);
  void SetRootObject(const std::shared_ptr<Object>& rootObject);
  const std::shared_ptr<Object>& GetRootObject() const { return rootObject_; }
  // Also list the objects named by "objectid" parameters and a text layer's fonts and looks.
  void SetFollowReferences(bool follow);
  // Put the factory's scene into the list first (its subgraph is not walked for it).
  void SetIncludeScene(bool include);
  void Invalidate() { rebuildNeeded_ = true; }
  bool IsRebuildNeeded() const { return rebuildNeeded_; }

  // True when the root was listed (or there is no root).
  bool BuildProcessList();
  // True if this object itself was put into a group.
  bool AddToProcessList(const std::shared_ptr<Object>& object);
  // The first group of exactly that name, or -1.
  int32_t FindProcessClass(const std::string& className) const;
  const std::vector<ProcessClass>& GetProcessList() const { return processList_; }

  // Each calls every listed object, group by group, and answers the AND of the results; a
  // false does not stop the walk. A called function may change the graph: the list changes
  // only at a later rebuild.
  bool ProcessFunction(ObjectFunction function, bool rebuildFirst);
  // Objects whose condition (when given) does not answer `wanted` are skipped.
  bool ProcessMemberFunction(ObjectFunction function, ObjectFunction condition, bool wanted, bool rebuildFirst);
  template <class Target>
  bool ProcessObjectMemberFunction(Target& target, bool (Target::*function)(const std::shared_ptr<Object>&),
                                   bool rebuildFirst);
  bool ProcessFactoryFunction(const std::shared_ptr<GraphFactory>& factory, FactoryFunction function,
                              bool rebuildFirst);

  // Rebuilds a stale list first.
  int32_t GetObjectCount();

 protected:
  std::vector<ProcessClass>& MutableProcessList() { return processList_; }
  std::shared_ptr<GraphFactory> GetGraphFactory() const { return graphFactory_.lock(); }
  // For log lines: this traverser's address.
  const void* Address() const { return this; }

 private:
  void ParseOrderList();
  void RebuildIfStale(bool rebuildFirst);
  void FollowReference(int32_t objectID);
  template <class Call>
  bool CallEachListed(Call&& call);

  std::string orderList_;
  std::shared_ptr<Object> rootObject_;
  std::vector<ProcessClass> processList_;
  bool rebuildNeeded_ = true;
  std::weak_ptr<GraphFactory> graphFactory_;
  bool followReferences_ = false;
  std::set<int32_t> followedIDs_;
  bool includeScene_ = false;
};

template <class Target>
bool Traverser::ProcessObjectMemberFunction(Target& target, bool (Target::*function)(const std::shared_ptr<Object>&),
                                            bool rebuildFirst) {
  RebuildIfStale(rebuildFirst);
  Log(kLogTraverser, "  Traverser::ProcessObjectMemberFunction - start\n");
  bool result = CallEachListed([&](const std::shared_ptr<Object>& object) { return (target.*function)(object); });
  Log(kLogTraverser, "  Traverser::ProcessObjectMemberFunction - end\n");
  return result;
}

template <class Call>
bool Traverser::CallEachListed(Call&& call) {
  bool result = true;
  // Each object is held while it is called: the call may destroy it in the graph.
  for (size_t g = 0; g < processList_.size(); ++g) {
    for (size_t i = 0; i < processList_[g].objects.size(); ++i) {
      std::shared_ptr<Object> object = processList_[g].objects[i];
      result = call(object) && result;
    }
  }
  return result;
}

}  // namespace REZEngine
