// The entry point of the title engine and the owner of one scene graph.
//
// This file holds the process-wide registry of object types, filled from an injectable list
// of type creators (so the core can be tested with its own types and small stand-ins, and the
// standard objects register theirs), and the services that objects and parameters call back
// into: reference ids, the render-resource flag, the scene's duration and frame rate, and the
// destruction of objects and connections, which the graph's life cycle implements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace REZEngine {

class Connection;
class Object;
class ObjectType;

class GraphFactory {
 public:
  using ObjectTypeCreator = std::function<std::shared_ptr<ObjectType>()>;

  struct ObjectTypeLoader {
    std::string className;
    ObjectTypeCreator factory;
    std::shared_ptr<ObjectType> type;
  };

  // The creators that registration calls, in order (a type's position is its id). The
  // default list holds the core's own types.
  static void SetObjectTypeCreators(std::vector<ObjectTypeCreator> creators);
  static std::vector<ObjectTypeCreator> GetCoreObjectTypeCreators();

  // Registers the types once; each type becomes an allowed child of the classes (and their
  // derived classes) that it names as allowed parents.
  static void Initialize();
  static bool ReloadObjectTypes();
  static bool AddObjectTypesFromList();
  static void Shutdown();
  static bool IsInitialized();
  static int32_t GetObjectTypeCount();
  // Empty pointers for bad positions and unknown names.
  static std::shared_ptr<ObjectType> GetObjectTypeAt(int32_t position);
  static std::shared_ptr<ObjectType> GetObjectTypeByID(int32_t typeID);
  static std::shared_ptr<ObjectType> GetObjectType(const std::string& className);
  static int32_t GetObjectTypeIndex(const std::string& className);

  virtual ~GraphFactory();
  GraphFactory(const GraphFactory&) = delete;
  GraphFactory& operator=(const GraphFactory&) = delete;

  // Reference ids count from 1001 per factory.
  int32_t GetNextRefID() { return _nextRefID++; }
  // Raises the counter above an id read from an archive.
  void UpdateNextRefID(int32_t refID);
  void ResetNextRefID() { _nextRefID = kFirstRefID; }

  void SetResourceValuesChanged(bool changed) { _resourceValuesChanged = changed; }
  bool GetResourceValuesChanged() const { return _resourceValuesChanged; }

  double GetDuration() const { return _duration; }
  double GetFPS() const { return _fps; }

  virtual void DestroyObject(const std::shared_ptr<Object>& object, bool destroyChildren) = 0;
  virtual void DestroyConnection(const std::shared_ptr<Connection>& connection) = 0;

 protected:
  static constexpr int32_t kFirstRefID = 1001;

  // Graph factories exist only while the registry is initialized.
  GraphFactory();

  double _duration = 0.0;
  double _fps = 0.0;

 private:
  bool _resourceValuesChanged = true;
  int32_t _nextRefID = kFirstRefID;
};

}  // namespace REZEngine
