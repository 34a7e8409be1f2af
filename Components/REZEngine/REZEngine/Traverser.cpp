// Walks below a root object and lists what it finds by class.
#include "Components/REZEngine/REZEngine/Traverser.h"

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Host/Foundation/TextSplit.h"

namespace REZEngine {

// Builds and walks grouped lists of the objects below a root. An order list is split into named
// groups when the traverser is constructed; a later walk fills those groups by following child
// connections and, if asked, references by id. The setters mark the list stale only when something
// changes, and the Process calls refill a stale list only when their rebuildFirst argument is
// true. Groups are visited in the order list's sequence, so that text decides which classes are
// handled before others.
std::vector<std::string> SplitNameList(const std::string& text) {
  std::vector<std::string> names = Foundation::SplitText(text, ",;");
  // Dropping empty names means ParseOrderList finds a first character in each entry it reads:
  // "Look;;Object" gives two groups, not three.
  std::erase_if(names, [](const std::string& name) { return name.empty(); });
  return names;
}

// With the single group "Object", an object is listed if "Object" is among its type's class names,
// and parents come before their children.
Traverser::Traverser() : orderList_("Object") {
  Log(kLogTraverser, "Traverser(%X)::Traverser()\n", Address());
  ParseOrderList();
}

Traverser::Traverser(const std::string& orderList) : orderList_(orderList) {
  Log(kLogTraverser, "Traverser(%X)::Traverser(orderList=%s)\n", Address(), orderList);
  ParseOrderList();
}

// The root is only stored here. rebuildNeeded_ starts out true, so the walk waits for the first
// call that rebuilds.
Traverser::Traverser(const std::shared_ptr<Object>& rootObject, const std::string& orderList)
    : orderList_(orderList), rootObject_(rootObject) {
  if (IsLogEnabled(kLogTraverser)) {
    Log(kLogTraverser, "Traverser(%X)::Traverser(rootObject=%s, orderList=%s)\n", Address(),
        rootObject ? rootObject->GetNameText() : std::string(), orderList);
  }
  ParseOrderList();
}

Traverser::~Traverser() { Log(kLogTraverser, "Traverser(%X)::~Traverser()\n", Address()); }

// Turns "-Behavior,Object" into two groups: Behavior with reverse set, then Object without it. The
// minus sign must be cut off because FindProcessClass compares the whole name.
void Traverser::ParseOrderList() {
  processList_.clear();
  for (std::string name : SplitNameList(orderList_)) {
    bool reverse = name[0] == '-';
    if (reverse) name.erase(0, 1);
    processList_.push_back({name, reverse, {}});
  }
}

// The factory is held weakly, so this does not keep it alive. Once it is gone, references are no
// longer followed and the scene is not listed.
void Traverser::SetGraphFactory(const std::shared_ptr<GraphFactory>& factory) { graphFactory_ = factory; }

void Traverser::SetRootObject(const std::shared_ptr<Object>& rootObject) {
  // Setting the same root again keeps the finished list; after a change inside that root's graph,
  // Invalidate is what marks it stale.
  if (rootObject == rootObject_) return;
  rootObject_ = rootObject;
  rebuildNeeded_ = true;
}

void Traverser::SetFollowReferences(bool follow) {
  if (follow == followReferences_) return;
  followReferences_ = follow;
  rebuildNeeded_ = true;
}

void Traverser::SetIncludeScene(bool include) {
  if (include == includeScene_) return;
  includeScene_ = include;
  rebuildNeeded_ = true;
}

int32_t Traverser::FindProcessClass(const std::string& className) const {
  for (size_t i = 0; i < processList_.size(); ++i) {
    if (processList_[i].className == className) return static_cast<int32_t>(i);
  }
  return -1;
}

bool Traverser::BuildProcessList() {
  Log(kLogTraverser, "Traverser(%X)::BuildProcessList - started\n", Address());
  // Ids followed in an earlier build must be forgotten, or their objects would be missing from
  // this one.
  followedIDs_.clear();
  // Only the objects are dropped; the groups, their order and their reverse flags stay as
  // ParseOrderList made them.
  for (ProcessClass& group : processList_) group.objects.clear();
  if (includeScene_) {
    // The scene goes to the "Scene" group, else to "Object"; if the order list names neither, it
    // is left out without affecting the result.
    int32_t group = FindProcessClass("Scene");
    if (group < 0) group = FindProcessClass("Object");
    std::shared_ptr<GraphFactory> factory = GetGraphFactory();
    std::shared_ptr<Object> scene = factory ? factory->GetScene() : nullptr;
    if (group >= 0 && scene) processList_[static_cast<size_t>(group)].objects.push_back(scene);
  }
  bool result = rootObject_ ? AddToProcessList(rootObject_) : true;
  // Cleared even when the result is false, since a root that fits no group still leaves a complete
  // list of what lies below it.
  rebuildNeeded_ = false;
  if (IsLogEnabled(kLogTraversal)) {
    Log(kLogTraversal, "Traverser(%X)::BuildProcessList - Completed List\n", Address());
    for (const ProcessClass& group : processList_) {
      for (const auto& object : group.objects) {
        Log(kLogTraversal, " - %d - %s\n", object->GetObjectID(), object->GetNameText());
      }
    }
  }
  return result;
}

// Recursive, depth-first walk. Only this object's own listing decides the result; what happens to
// children and references is not reported.
bool Traverser::AddToProcessList(const std::shared_ptr<Object>& object) {
  if (!object) return false;
  if (IsLogEnabled(kLogTraversal)) {
    Log(kLogTraversal, "Traverser(%X)::AddToProcessList(%s)\n", Address(), object->GetNameText());
  }
  const ObjectType& type = *object->GetType();
  int32_t groupIndex = -1;
  // Searches from the last class name down to the first, so the most specific match wins. With the
  // list "Behavior,Object", a type named Object, Behavior, Fader misses on Fader and lands in
  // Behavior.
  for (int32_t i = type.GetClassNameCount() - 1; i >= 0 && groupIndex < 0; --i) {
    groupIndex = FindProcessClass(type.GetName(i));
  }
  // An object without a group is still walked, so its children can be listed.
  if (groupIndex < 0) Log(kLogTraversal, "  - Object will not be added, class not found in order list\n");
  bool listed = false;
  auto list = [&] {
    if (groupIndex < 0) return;
    processList_[static_cast<size_t>(groupIndex)].objects.push_back(object);
    listed = true;
  };
  bool reverse = groupIndex >= 0 && processList_[static_cast<size_t>(groupIndex)].reverse;
  // The object is added either here or after the child loop, never both. The position matters only
  // within a group, because each group has its own vector.
  if (!reverse) list();
  const ConnectionList& children = object->GetChildConnections();
  for (int32_t kind = 0; kind < ctMAX; ++kind) {
    for (int32_t i = 0; i < children.GetCount(kind); ++i) AddToProcessList(children.Get(kind, i)->GetChild());
  }
  if (reverse) list();
  if (followReferences_) {
    ParameterList& parameters = object->GetParameterList();
    for (int32_t i = 0; i < parameters.GetCount(); ++i) {
      const Parameter& parameter = parameters.GetParameter(i);
      // The calculated value is followed, not the stored one, and any range text containing
      // "objectid" counts, such as "objectid,ImageProvider,0".
      if (parameter.GetRange().find("objectid") != std::string::npos) FollowReference(parameter.GetCalcValue().AsLong());
    }
    if (type.IsKindOf("TextLayer")) {
      if (auto* textLayer = dynamic_cast<ITextLayer*>(object->GetInterface("ITextLayer"))) {
        for (int32_t i = 0; i < textLayer->GetFontCount(); ++i) FollowReference(textLayer->GetFontID(i));
        for (int32_t i = 0; i < textLayer->GetLookCount(); ++i) FollowReference(textLayer->GetLookID(i));
      }
    }
  }
  return listed;
}

void Traverser::FollowReference(int32_t objectID) {
  // The id is recorded before its object is walked, so two objects that refer to each other cannot
  // recurse without end. An id of -1 means no object.
  if (objectID == -1 || !followedIDs_.insert(objectID).second) return;
  std::shared_ptr<GraphFactory> factory = GetGraphFactory();
  if (!factory) return;
  if (std::shared_ptr<Object> referenced = factory->GetObjectByID(objectID)) AddToProcessList(referenced);
}

void Traverser::RebuildIfStale(bool rebuildFirst) {
  if (rebuildFirst && rebuildNeeded_) BuildProcessList();
}

// With rebuildFirst false, the existing list is used even if stale. An empty list gives true.
bool Traverser::ProcessFunction(ObjectFunction function, bool rebuildFirst) {
  Log(kLogTraverser, "  Traverser::ProcessMemberFunction - start\n");
  RebuildIfStale(rebuildFirst);
  bool result = CallEachListed([&](const std::shared_ptr<Object>& object) { return ((*object).*function)(); });
  Log(kLogTraverser, "  Traverser::ProcessFunction - end\n");
  return result;
}

bool Traverser::ProcessMemberFunction(ObjectFunction function, ObjectFunction condition, bool wanted,
                                      bool rebuildFirst) {
  Log(kLogTraverser, "  Traverser::ProcessMemberFunction - start\n");
  RebuildIfStale(rebuildFirst);
  bool result = CallEachListed([&](const std::shared_ptr<Object>& object) {
    // Without a condition, `wanted` has no effect and each listed object is called.
    if (condition && ((*object).*condition)() != wanted) return true;  // skipped objects do not count
    return ((*object).*function)();
  });
  Log(kLogTraverser, "  Traverser::ProcessMemberFunction - end\n");
  return result;
}

// The factory passed here receives the calls and must not be null; it is independent of the one
// given to SetGraphFactory.
bool Traverser::ProcessFactoryFunction(const std::shared_ptr<GraphFactory>& factory, FactoryFunction function,
                                       bool rebuildFirst) {
  RebuildIfStale(rebuildFirst);
  Log(kLogTraverser, "  Traverser::ProcessFactoryFunction() - start\n");
  bool result = CallEachListed([&](const std::shared_ptr<Object>& object) { return ((*factory).*function)(object); });
  Log(kLogTraverser, "  Traverser::ProcessFactoryFunction(conditional) - end\n");
  return result;
}

int32_t Traverser::GetObjectCount() {
  if (rebuildNeeded_) BuildProcessList();
  int32_t count = 0;
  for (const ProcessClass& group : processList_) count += static_cast<int32_t>(group.objects.size());
  return count;
}

}  // namespace REZEngine
