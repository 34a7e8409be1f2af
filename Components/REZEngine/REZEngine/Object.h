// The base class of every node of a title scene graph. It owns the object's parameters and
// time span, holds its connections to parents and children, notifies observer objects of
// changes and defines the operations through which the graph factory, the traversers, the
// archives and the render bridge drive every object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ConnectionList.h"
#include "Components/REZEngine/REZEngine/ObjectTime.h"
#include "Components/REZEngine/REZEngine/ObjectType.h"
#include "Components/REZEngine/REZEngine/ParameterList.h"

namespace REZEngine {

class ArchiveItem;
class GraphFactory;
class IFixupCallback;

// How a change of the scene duration treats an object's span.
enum TimeMode : int32_t {
  tmNoChange = 0,
  tmStretch = 1,
  tmTrimTail = 2,
  tmTrimFront = 3,
};

// The first argument of HandleNotification.
enum NotificationReason : int32_t {
  nrDestroyed = 1,           // to the destroyed object's observers
  nrBehaviorReserved = 2,    // accepted by behaviours, sent by nothing here
  nrChildConnected = 3,      // to the parent's observers, the child as changed object
  nrChildDisconnected = 4,
  nrParentConnected = 6,     // to the child's observers, the parent as changed object
  nrParentDisconnected = 7,
  nrValueChanged = 9,        // a parameter's value was set or read
  nrCalcValueChanged = 10,   // a parameter's calculated value was set
  nrNaturalPosition = 11,    // the graph factory's natural-position switch changed (behaviours)
  nrTimeChanged = 12,        // the object's time span changed
};

// Base of the interfaces that object classes answer through GetInterface ("ITextLayer", ...).
class ObjectInterface {
 public:
  virtual ~ObjectInterface() = default;
};

class Object {
 public:
  // Object's type record: the fifteen parameters every object has, no connections.
  class MyType : public ObjectType {
   public:
    // The base constructor of every class's MyType: the concrete class name and attributes.
    MyType(const std::string& className, int32_t attributes);
    void RegisterParameters() override;
    void Cleanup() override {}
    static std::shared_ptr<ObjectType> Create();
  };

  // Positions of Object's parameters in every object's list, set when the type registers them.
  static int32_t indexObjectID, indexSourceRefID, indexName, indexAlive, indexVisible, indexLocked, indexFlags,
      indexSelectMode, indexDivisions, indexInternal, indexModifiable, indexTimeType, indexUIHideChildren,
      indexDependent, indexIgnoreBehaviors;

  // For the ConstructObject of concrete types: the object under shared ownership, self set.
  template <class T>
  static std::shared_ptr<Object> Make(int32_t objectID, const std::shared_ptr<ObjectType>& type) {
    auto object = std::make_shared<T>(objectID, type);
    object->SetSelf(object);
    return object;
  }

  Object(int32_t objectID, const std::shared_ptr<ObjectType>& type);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Segmented objects answer these; the base has no divisions and no items.
  virtual int32_t GetDivisionCount();
  virtual std::string GetDivisionName(int32_t division);
  virtual int32_t GetItemCount(int32_t division);
  virtual int32_t GetItemCount(const std::string& division);
  virtual ParameterList& GetItem(int32_t division, int32_t item);
  virtual ParameterList& GetItem(const std::string& division, int32_t item);
  // Calls `function` with a copy of each item's parameters; true if any call returned true.
  virtual bool ForEachItem(int32_t division, const std::function<bool(ParameterList&)>& function);
  virtual bool ForEachItem(const std::string& division, const std::function<bool(ParameterList&)>& function);

  // Adapts the span to a new scene duration; true when the object destroyed itself.
  virtual bool ChangeDuration(int32_t timeMode, double oldDuration, double newDuration);
  virtual void ChangeMotionDuration(int32_t timeMode, double oldMotionDuration, double newMotionDuration);
  virtual void SetFrameDuration(double frameDuration);
  virtual bool ChangeResolution(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight,
                                double oldPixelAspect, double newPixelAspect, double factor);
  virtual bool DestroyDependents();
  virtual ObjectInterface* GetInterface(const std::string& name);
  virtual bool Initialize(bool createDependents);
  // The per-frame phases, in this order.
  virtual bool Prepare();
  virtual bool PreProcess();
  virtual bool Process();
  virtual bool PostProcess();
  virtual void SetNeedRebuild(bool needRebuild);
  virtual bool GetNeedRebuild();
  virtual bool Rebuild();
  // "rezObject": "Type", "ID", "RefID", then the span, dynamic definitions and parameters.
  virtual bool Serialize(ArchiveItem& item, int32_t direction);
  virtual bool FixupObjectIDs(IFixupCallback* callback);
  virtual bool PostSerializeRead();
  virtual bool HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                                  const std::shared_ptr<Object>& changedObject, const std::string& parameterName);
  virtual bool UndoCustom(const ArchiveItem& item);
  virtual bool RedoCustom(const ArchiveItem& item);

  const std::shared_ptr<ObjectType>& GetType() const { return _type; }
  int32_t GetObjectID() const { return _objectID; }
  ParameterList& GetParameterList() { return _parameterList; }
  const ParameterList& GetParameterList() const { return _parameterList; }
  const ObjectTime& GetObjectTime() const { return _objectTime; }
  ConnectionList& GetChildConnections() { return _childConnections; }
  const ConnectionList& GetChildConnections() const { return _childConnections; }
  ConnectionList& GetParentConnections() { return _parentConnections; }
  const ConnectionList& GetParentConnections() const { return _parentConnections; }

  void SetSelf(const std::shared_ptr<Object>& self) { _self = self; }
  std::shared_ptr<Object> GetSelf() const { return _self.lock(); }
  // Also gives the object the factory's next reference id.
  void SetGraphFactory(const std::shared_ptr<GraphFactory>& factory);
  const std::shared_ptr<GraphFactory>& GetGraphFactory() const { return _graphFactory; }

  bool CanConnectTo(const Object& parent) const;
  ConnectionType GetChildConnectionType(const Object& child) const;
  // The parents (children) reached through connections of `type`, direct ones first, then
  // depth first through every kind of connection; the one after `previous`, or the first.
  std::shared_ptr<Object> FindParent(int32_t type, const std::shared_ptr<Object>& previous) const;
  std::shared_ptr<Object> FindChild(int32_t type, const std::shared_ptr<Object>& previous) const;

  bool AddDynamicParameter(const std::string& name, const Value& defaultValue, const std::string& range,
                           const std::string& group, int32_t usage);
  bool UpdateDynamicParameter(const std::string& name, const Value& defaultValue, const std::string& range,
                              const std::string& group, int32_t usage);
  bool RemoveDynamicParameter(const std::string& name);
  int32_t GetDynamicParameterCount() const { return static_cast<int32_t>(_dynamicParameterTypes.size()); }

  // Dependent children follow; observers hear reason 12.
  void SetObjectTime(const ObjectTime& span);

  bool IsDependent() const;
  void SetIsDependent(bool dependent);
  void SetHasDependents(bool hasDependents);
  bool GetHasDependents() const { return _hasDependents; }

  bool AddObserver(const std::shared_ptr<Object>& observer);
  bool RemoveObserver(const std::shared_ptr<Object>& observer);
  bool NotifyObservers(int32_t reason, const std::shared_ptr<Object>& changedObject);

  bool GetHaveCalcValuesChanged() const { return _haveCalcValuesChanged; }
  void SetHaveCalcValuesChanged(bool changed);
  bool GetHaveConnectionsChanged() const { return _haveConnectionsChanged; }
  void SetHaveConnectionsChanged(bool changed);
  bool GetIsNotifying() const { return _isNotifying; }
  void SetIsNotifying(bool notifying) { _isNotifying = notifying; }
  bool IsDestroyed() const { return _isDestroyed; }
  void SetIsDestroyed();
  void SetIsGenerated(bool generated) { _isGenerated = generated; }
  bool IsGenerated() const { return _isGenerated; }

  // Opaque to the engine: what the render bridge keeps on the object.
  void SetRenderData(void* data) { _renderData = data; }
  void* GetRenderData() const { return _renderData; }
  void SetRenderHandler(void* handler) { _renderHandler = handler; }
  void* GetRenderHandler() const { return _renderHandler; }

  // The "Name" parameter's text, for log lines.
  std::string GetNameText() const;

 private:
  std::shared_ptr<Object> Find(bool parents, int32_t type, const std::shared_ptr<Object>& previous) const;

  int32_t _objectID;
  ParameterList _parameterList;
  ConnectionList _childConnections;
  ConnectionList _parentConnections;
  ObjectTime _objectTime;
  bool _isNotifying = false;
  bool _hasDependents = false;
  bool _haveCalcValuesChanged = false;
  bool _haveConnectionsChanged = false;
  bool _isDestroyed = false;
  bool _isGenerated = false;
  bool _needRebuild = false;
  std::weak_ptr<Object> _self;
  void* _renderData = nullptr;
  void* _renderHandler = nullptr;
  std::vector<std::weak_ptr<Object>> _observers;
  std::shared_ptr<ObjectType> _type;
  std::shared_ptr<GraphFactory> _graphFactory;
  std::vector<std::shared_ptr<ParameterType>> _dynamicParameterTypes;
};

}  // namespace REZEngine
