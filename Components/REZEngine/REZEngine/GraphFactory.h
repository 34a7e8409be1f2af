// The entry point of the title engine and the owner of one scene graph.
//
// Process-wide it keeps the registry of object types, filled from an injectable list of type
// creators (the core's own types, and the standard objects' through SetObjectTypeCreators) and
// shared by every graph factory; it is filled while at least one user has initialised it.
// Per instance it keeps the live objects and connections in tables indexed by their ids (freed
// ids are reused smallest first), the queue of destroyed objects whose render resources the
// render back end must still release, the transaction recorder, the registered traversers, and
// the archive operations that write and read scene-graph documents.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Bounds.h"
#include "Components/REZEngine/REZEngine/Connection.h"
#include "Components/REZEngine/REZEngine/Matrix.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/ObjectTime.h"
#include "Components/REZEngine/REZEngine/TransactionRecorder.h"
#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {

class Object;
class ObjectType;
class Segment;
class Traverser;

class GraphFactory {
 public:
  using ObjectTypeCreator = std::function<std::shared_ptr<ObjectType>()>;

  struct ObjectTypeLoader {
    std::string className;
    ObjectTypeCreator factory;
    std::shared_ptr<ObjectType> type;
  };

  // Requested object and connection ids beyond the tables are honoured only below this, so a
  // document cannot make a table grow without bound; others get a fresh id.
  static constexpr int32_t kMaxRequestedID = 65536;

  // The creators that registration calls, in order (a type's position is its id). The
  // default list holds the core's own types.
  static void SetObjectTypeCreators(std::vector<ObjectTypeCreator> creators);
  static std::vector<ObjectTypeCreator> GetCoreObjectTypeCreators();

  // Each title instance initialises the registry and shuts it down again. The first call
  // registers the types (each becomes an allowed child of the classes, and their derived
  // classes, that it names as allowed parents); the registry is emptied when the last user
  // shuts down, so one instance going away never takes the types from another.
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

  // Only while the registry is initialised.
  static std::shared_ptr<GraphFactory> CreateGraphFactory();

  virtual ~GraphFactory();
  GraphFactory(const GraphFactory&) = delete;
  GraphFactory& operator=(const GraphFactory&) = delete;

  // Object life cycle.
  //
  // The id: the requested one when it is free (and bounded, above), else 0 for a 3D render
  // engine and 1 for the scene when those are free, else the smallest freed id, else a new
  // one at the end. `initialize` lets the class create its dependent children.
  std::shared_ptr<Object> CreateObject(const std::shared_ptr<ObjectType>& objectType, bool initialize,
                                       int32_t objectID = -1);
  std::shared_ptr<Object> CreateObject(const std::string& className, bool initialize, int32_t objectID = -1);
  // Dependents go with the object; with destroyChildren every child does, even one that has
  // other parents. (Virtual, as DestroyConnection, so objects can be tested against a double.)
  virtual void DestroyObject(const std::shared_ptr<Object>& object, bool destroyChildren);
  void DestroyConnectionsForObject(const std::shared_ptr<Object>& object);
  // Empties the graph without notifying or journaling (an instance shutting down).
  void DestroyAllObjects();
  void DestroyAllButRenderEngine();
  std::shared_ptr<Object> DuplicateObject(const std::shared_ptr<Object>& source, bool doConnections,
                                          bool createDependents);
  // The new object takes the old one's connections (ids and places kept).
  bool ReplaceObject(const std::shared_ptr<Object>& oldObject, const std::shared_ptr<Object>& newObject,
                     bool deleteOldObject);
  // The render back end releases each destroyed object's resources and then finalises it.
  std::shared_ptr<Object> GetFirstDestroyedObject() const;
  bool FinalizeDestroyedObject(const std::shared_ptr<Object>& object);

  void SetREZMode(int32_t mode);
  int32_t GetREZMode() const { return rezMode_; }
  void SetRenderNaturalPosition(bool natural);
  bool GetRenderNaturalPosition() const { return renderNaturalPosition_; }
  void SetResourceValuesChanged(bool changed) { resourceValuesChanged_ = changed; }
  bool GetResourceValuesChanged() const { return resourceValuesChanged_; }
  void SetDefaultObjectTime(const ObjectTime& span);
  const ObjectTime& GetDefaultObjectTime() const { return defaultObjectTime_; }
  void SetNeedCalculateBounds();
  bool GetNeedCalculateBounds() const { return boundsNeedRecalculation_; }

  // Bounds: each visible, alive placed object's outline projected with the renderer's camera
  // (and the letters of text layers), in post-order; group layers get their members' extent.
  struct ObjectBounds {
    int32_t objectID = -1;
    Bounds bounds;
    std::vector<Bounds> segmentBounds;
  };
  bool CalculateBounds();
  bool CalculateObjectBounds(const std::shared_ptr<Object>& object, const Matrix& projection, const Matrix& parent,
                             double parentDistance);
  bool CalculateSegmentBounds(ObjectBounds& entry, const std::shared_ptr<Segment>& segment, int32_t division,
                              const Matrix& projection, const Matrix& parent, double distance);
  void ExtendGroupExtent(const Bounds& bounds);
  int32_t GetGeometryCount() const { return static_cast<int32_t>(objectBounds_.size()); }
  int32_t GetGeometryObjectID(int32_t index) const;
  // The unit default for an object without an entry.
  Bounds GetBounds(int32_t objectID) const;
  int32_t GetGeometryItemCount(int32_t objectID) const;
  Bounds GetGeometryItemBounds(int32_t objectID, int32_t index) const;
  static bool IsPointInBounds(const Bounds& bounds, float x, float y);
  static bool DoBoundsIntersect(const Bounds& a, const Bounds& b);
  // The placement in frame units without the camera, and back (the calculated values).
  Matrix GetObjectTransformMatrix(int32_t objectID, const Matrix& parent, double zOffset);
  void SetObjectTransformFromMatrix(int32_t objectID, const Matrix& matrix, double zOffset);
  double GetDuration() const { return duration_; }
  double GetFPS() const { return fps_; }
  double GetCurrentTime() const { return currentTime_; }

  // Scene clock and frame geometry.
  //
  // Each object adapts its span by the mode; true if any did (one entirely outside the new
  // duration destroys itself). The first duration of a fresh factory is only stored.
  bool SetDuration(TimeMode mode, double duration);
  // Objects hear the frame duration of the rate being replaced.
  void SetFPS(double fps);
  // A time outside [0, duration] is not taken; every object's Alive follows the time kept.
  void SetCurrentTime(double seconds);
  // Objects are told only while the old and the new sizes are all known (not 0), so the
  // aspect factor is always finite.
  bool SetResolution(int32_t width, int32_t height, double pixelAspect);
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  double GetPixelAspect() const { return pixelAspect_; }

  // Motions: the behaviours below an object or its materials whose Flags name the kind
  // ("fMotionEnter", "fMotionExit", "fMotionEmphasis"). A negative newTime only shifts.
  bool ChangeMotionDuration(const std::shared_ptr<Object>& object, const std::string& kind, double newTime,
                            double shift);
  bool DeleteMotion(const std::shared_ptr<Object>& object, const std::string& kind);
  // Through the object's subtree: Transform, Material, Look and Detail objects (visibility),
  // Transform and Material objects (locking).
  bool SetVisible(const std::shared_ptr<Object>& object, bool visible);
  bool SetLocked(const std::shared_ptr<Object>& object, bool locked);
  // The per-object steps of the operations above.
  bool ApplyMotionDuration(const std::shared_ptr<Object>& behavior);
  bool DeleteMotionBehavior(const std::shared_ptr<Object>& behavior);
  bool SetVisibleFunction(const std::shared_ptr<Object>& object);
  bool SetLockedFunction(const std::shared_ptr<Object>& object);

  bool BeginTransaction(bool recordState);
  std::string EndTransaction();
  bool UndoTransaction(const std::string& xml);
  bool RedoTransaction(const std::string& xml);
  TransactionRecorder& GetTransactionRecorder() { return transactionRecorder_; }

  // Reference ids count from 1001 per factory.
  int32_t GetNextRefID() { return nextRefID_ < std::numeric_limits<int32_t>::max() ? nextRefID_++ : nextRefID_; }
  // Raises the counter above an id read from an archive.
  void UpdateNextRefID(int32_t refID);
  void ResetNextRefID() { nextRefID_ = kFirstRefID; }

  void SetReadLayers(bool readLayers) { readLayers_ = readLayers; }
  bool GetReadLayers() const { return readLayers_; }
  void DumpObjects();
  void FinishCleanup() {}

  // Connections.
  //
  // The connection takes the smallest freed id (or a new one); it goes before insertBefore in
  // the parent's child list, or at its end, and at the end of the child's parent list. The
  // parent's observers hear reason 3, then the child's reason 6. Nothing checks that the
  // classes may be connected: callers ask Object::GetChildConnectionType first.
  std::shared_ptr<Connection> CreateConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                               const std::shared_ptr<Object>& child,
                                               const std::shared_ptr<Connection>& insertBefore);
  std::shared_ptr<Connection> CreateConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                               const std::shared_ptr<Object>& child);
  // The replays' form: the connection gets back the id it had (when free) and its places in
  // both lists (-1 appends).
  std::shared_ptr<Connection> RestoreConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                                const std::shared_ptr<Object>& child, int32_t connectionID,
                                                int32_t childListIndex, int32_t parentListIndex);
  // Reorders the parent's children: nothing is notified or journaled.
  void MoveConnection(const std::shared_ptr<Connection>& connection, const std::shared_ptr<Connection>& moveBefore);
  // The parent's observers hear reason 4, then the child's reason 7.
  virtual void DestroyConnection(const std::shared_ptr<Connection>& connection);
  std::shared_ptr<Connection> GetConnectionByID(int32_t connectionID) const;
  // Marks stale every registered traverser whose root is the object or one of its ancestors.
  void CheckTraversers(const std::shared_ptr<Object>& changedObject);
  bool IsObjectOrAncestor(const std::shared_ptr<Object>& candidate, const std::shared_ptr<Object>& object) const;

  // Queries; none throws, misses give empty pointers.
  int32_t GetObjectCount() const { return static_cast<int32_t>(usedObjectIDs_.size()); }
  // The n-th live object in ascending id order; a loop over n = 0, 1, ... walks the ids once.
  std::shared_ptr<Object> GetObject(int32_t n);
  std::shared_ptr<Object> GetObjectByID(int32_t objectID) const;
  std::shared_ptr<Object> GetObjectByRefID(int32_t refID) const;
  std::shared_ptr<Object> GetObjectByName(const std::string& name) const;
  // Objects whose class chain holds the name (so "Geometry" counts planes and layers too).
  int32_t GetObjectCountOfClass(const std::string& className);
  std::shared_ptr<Object> GetObjectOfClass(const std::string& className, int32_t n);
  std::shared_ptr<Object> GetScene();
  std::shared_ptr<Object> GetRenderEngine();

  // Traversers the factory keeps stale when the graph below their roots changes.
  std::shared_ptr<Traverser> CreateTraverser(const std::string& orderList);
  bool DestroyTraverser(const std::shared_ptr<Traverser>& traverser);
  void DumpObjectTree();
  void DumpObjectSubtree(const std::shared_ptr<Object>& object, const std::shared_ptr<Connection>& connection,
                         int32_t depth);

  // Scene-graph documents ("rezDocument" of type "Scene", version "1.2"). `text` is handed to
  // the archive as it is and never written. Class lists are names split at "," and ";".
  bool WriteToArchiveXML(const std::string& fileName, const std::shared_ptr<Object>& rootObject,
                         bool followReferences, const std::string& text, bool includeScene);
  // The document text as a string value, or an undefined value.
  Value WriteToArchiveXML(const std::shared_ptr<Object>& rootObject, bool followReferences, const std::string& text,
                          bool includeScene);
  Value MultiWriteToArchiveXML(const std::shared_ptr<Object>* rootObjects, int32_t count, bool followReferences,
                               const std::string& text, bool includeScene);
  // Also the objects that ordinary writes leave out.
  Value WriteStateToArchiveXML(const std::shared_ptr<Object>& rootObject, const std::string& text);
  std::shared_ptr<Object> ReadFromArchiveXML(const std::string& fileName, bool postSerializeRead,
                                             const std::string& includeClasses, const std::string& excludeClasses,
                                             const std::string& rootClass, bool useDefaultObjectTime);
  // The roots read are connected below `attachFrom` where their classes allow it.
  std::shared_ptr<Object> ReadFromArchiveXML(const std::string& fileName, const std::shared_ptr<Object>& attachFrom,
                                             const std::string& includeClasses, const std::string& excludeClasses,
                                             const std::string& rootClass, bool useDefaultObjectTime);
  // `roots` (may be null) receives the root of each object list.
  std::shared_ptr<Object> ReadFromArchiveXMLString(const std::string& text, bool postSerializeRead,
                                                   const std::string& includeClasses,
                                                   const std::string& excludeClasses, bool freshRefIDs,
                                                   const std::string& rootClass, bool useDefaultObjectTime,
                                                   std::vector<std::shared_ptr<Object>>* roots = nullptr);
  std::shared_ptr<Object> ReadFromArchiveXMLString(const std::string& text, const std::shared_ptr<Object>& attachFrom,
                                                   const std::string& includeClasses,
                                                   const std::string& excludeClasses, bool freshRefIDs,
                                                   const std::string& rootClass, bool useDefaultObjectTime,
                                                   std::vector<std::shared_ptr<Object>>* roots = nullptr);
  std::shared_ptr<Object> ReadStateFromArchiveXMLString(const std::string& text);

  // Brings a version-0 scene up to date for the render engine: a geometry with a material
  // does not outlast the image its material shows. Runs once per scene.
  void FixupSceneForOrsa(const std::shared_ptr<Object>& scene);

 protected:
  static constexpr int32_t kFirstRefID = 1001;

  // Graph factories exist only while the registry is initialized.
  GraphFactory();

  double duration_ = 0.0;
  double fps_ = 0.0;
  double currentTime_ = 0.0;

 private:
  int32_t ChooseObjectID(const ObjectType& type, int32_t requestedID) const;
  void ClaimObjectID(int32_t objectID);
  int32_t ChooseConnectionID(int32_t requestedID) const;
  void ClaimConnectionID(int32_t connectionID);
  std::shared_ptr<Connection> MakeConnection(ConnectionType type, const std::shared_ptr<Object>& parent,
                                             const std::shared_ptr<Object>& child, int32_t requestedID,
                                             const std::shared_ptr<Connection>& insertBefore,
                                             int32_t childListIndex, int32_t parentListIndex);
  void QueueDestroyed(const std::shared_ptr<Object>& object);
  void InvalidateObjectCaches();
  std::shared_ptr<Object> AttachRoots(const std::shared_ptr<Object>& root,
                                      const std::vector<std::shared_ptr<Object>>& roots,
                                      const std::shared_ptr<Object>& attachFrom);
  std::shared_ptr<GraphFactory> GetSelf() const { return self_.lock(); }

  bool boundsNeedRecalculation_ = true;
  bool boundsRecalculationForced_ = true;
  int32_t rezMode_ = 0;
  ObjectTime defaultObjectTime_;
  std::vector<std::shared_ptr<Object>> objects_;
  std::set<std::shared_ptr<Object>> destroyedObjects_;
  std::set<int32_t> usedObjectIDs_;
  std::set<int32_t> freeObjectIDs_;
  std::set<std::shared_ptr<Traverser>> traversers_;
  std::weak_ptr<Object> sceneCache_;
  std::weak_ptr<Object> renderEngineCache_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::set<int32_t> usedConnectionIDs_;
  std::set<int32_t> freeConnectionIDs_;
  bool resourceValuesChanged_ = true;
  int32_t width_ = 0;
  int32_t height_ = 0;
  double pixelAspect_ = 0.0;
  TransactionRecorder transactionRecorder_;
  std::weak_ptr<GraphFactory> self_;
  bool renderNaturalPosition_ = false;
  std::set<int32_t>::const_iterator getObjectPosition_;
  int32_t getObjectIndex_ = -1;
  std::string classCacheName_;
  int32_t classCacheIndex_ = -1;
  int32_t classCachePosition_ = -1;
  bool dumpEnabled_ = true;
  bool readLayers_ = false;
  int32_t nextRefID_ = kFirstRefID;
  // The arguments of the motion, visibility and locking operations while their steps run.
  double motionNewDuration_ = 0.0;
  std::string motionChangeKind_;
  std::string motionDeleteKind_;
  double motionShift_ = 0.0;
  double motionOldDuration_ = 0.0;
  bool visibleValue_ = true;
  bool lockedValue_ = false;
  std::vector<ObjectBounds> objectBounds_;
  std::map<int32_t, size_t> boundsIndex_;
  double displayAspect_ = 1.0;
  double fieldOfView_ = 40.0;
  bool groupPass_ = false;
  float groupMinX_ = 9999, groupMinY_ = 9999, groupMaxX_ = -9999, groupMaxY_ = -9999;
};

}  // namespace REZEngine
