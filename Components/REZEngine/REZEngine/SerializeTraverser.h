// Writes the subgraph below a root object into a scene-graph archive, and reads such an
// archive back into new objects of the graph factory: ids that collide with the live graph are
// renumbered (and the objects told, through FixupObjectIDs), reference ids kept or renumbered,
// and the connections between the objects read restored.
//
// The document: "rezDocument" holding, per written root, a "rezObjectList" (one "rezObject"
// per object, in traversal order) followed by a "rezConnectionList" (each written object's
// parent connections as "rezConnection" with "FromID", "ToID" and "Type").
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZEngine/Traverser.h"

namespace REZEngine {

class Archive;
class ArchiveItem;
class Connection;

class SerializeTraverser : public Traverser, public IFixupCallback {
 public:
  // For reading; the archive must outlive the traverser.
  explicit SerializeTraverser(Archive* archive);
  // For writing the subgraph below the root.
  SerializeTraverser(Archive* archive, const std::shared_ptr<Object>& rootObject);
  ~SerializeTraverser() override;

  // A read object must be a kind of one of the included classes (when there are any) and of
  // none of the excluded ones.
  void SetIncludeClasses(const std::string& classes) { includeClasses_ = SplitNameList(classes); }
  void SetExcludeClasses(const std::string& classes) { excludeClasses_ = SplitNameList(classes); }
  // The first object read that is a kind of it becomes the root; without it, the first that
  // is not an image provider.
  void SetRootClass(const std::string& rootClass) { rootClass_ = rootClass; }
  void SetUseDefaultObjectTime(bool use) { useDefaultObjectTime_ = use; }
  void SetPostSerializeRead(bool postSerializeRead) { postSerializeRead_ = postSerializeRead; }

  // Once per traverser.
  bool Write();
  // The root of the last object list read (empty if none); `roots` receives each list's root.
  const std::shared_ptr<Object>& Read(std::vector<std::shared_ptr<Object>>* roots = nullptr);

  int32_t FixupObjectID(int32_t objectID) override;
  int32_t FixupRefID(int32_t refID) override;

 private:
  bool IsLeftOut(const Object& object) const;
  bool PassesClassFilter(const std::string& typeName) const;
  void ReadObjectList(const ArchiveItem& list);
  void ReadConnectionList(const ArchiveItem& list);

  Archive* archive_;
  bool stateWrite_;
  std::vector<std::shared_ptr<Connection>> collectedConnections_;
  std::map<int32_t, int32_t> objectIDMap_;
  std::map<int32_t, int32_t> refIDMap_;
  std::set<int32_t> readIDs_;
  std::vector<std::string> includeClasses_;
  std::vector<std::string> excludeClasses_;
  std::string rootClass_;
  bool useDefaultObjectTime_ = false;
  bool postSerializeRead_ = false;
};

}  // namespace REZEngine
