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

  const std::shared_ptr<ObjectType>& GetType() const { return type_; }
  int32_t GetObjectID() const { return objectID_; }
  ParameterList& GetParameterList() { return parameterList_; }
  const ParameterList& GetParameterList() const { return parameterList_; }
  const ObjectTime& GetObjectTime() const { return objectTime_; }
  ConnectionList& GetChildConnections() { return childConnections_; }
  const ConnectionList& GetChildConnections() const { return childConnections_; }
  ConnectionList& GetParentConnections() { return parentConnections_; }
  const ConnectionList& GetParentConnections() const { return parentConnections_; }

  void SetSelf(const std::shared_ptr<Object>& self) { self_ = self; }
  std::shared_ptr<Object> GetSelf() const { return self_.lock(); }
  // Also gives the object the factory's next reference id.
  void SetGraphFactory(const std::shared_ptr<GraphFactory>& factory);
  const std::shared_ptr<GraphFactory>& GetGraphFactory() const { return graphFactory_; }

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
  int32_t GetDynamicParameterCount() const { return static_cast<int32_t>(dynamicParameterTypes_.size()); }

  // Dependent children follow; observers hear reason 12.
  void SetObjectTime(const ObjectTime& span);

  bool IsDependent() const;
  void SetIsDependent(bool dependent);
  void SetHasDependents(bool hasDependents);
  bool GetHasDependents() const { return hasDependents_; }

  bool AddObserver(const std::shared_ptr<Object>& observer);
  bool RemoveObserver(const std::shared_ptr<Object>& observer);
  bool NotifyObservers(int32_t reason, const std::shared_ptr<Object>& changedObject);

  bool GetHaveCalcValuesChanged() const { return haveCalcValuesChanged_; }
  void SetHaveCalcValuesChanged(bool changed);
  bool GetHaveConnectionsChanged() const { return haveConnectionsChanged_; }
  void SetHaveConnectionsChanged(bool changed);
  bool GetIsNotifying() const { return isNotifying_; }
  void SetIsNotifying(bool notifying) { isNotifying_ = notifying; }
  bool IsDestroyed() const { return isDestroyed_; }
  void SetIsDestroyed();
  void SetIsGenerated(bool generated) { isGenerated_ = generated; }
  bool IsGenerated() const { return isGenerated_; }

  // Opaque to the engine: what the render bridge keeps on the object.
  void SetRenderData(void* data) { renderData_ = data; }
  void* GetRenderData() const { return renderData_; }
  void SetRenderHandler(void* handler) { renderHandler_ = handler; }
  void* GetRenderHandler() const { return renderHandler_; }

  // The "Name" parameter's text, for log lines.
  std::string GetNameText() const;

 private:
  std::shared_ptr<Object> Find(bool parents, int32_t type, const std::shared_ptr<Object>& previous) const;

  int32_t objectID_;
  ParameterList parameterList_;
  ConnectionList childConnections_;
  ConnectionList parentConnections_;
  ObjectTime objectTime_;
  bool isNotifying_ = false;
  bool hasDependents_ = false;
  bool haveCalcValuesChanged_ = false;
  bool haveConnectionsChanged_ = false;
  bool isDestroyed_ = false;
  bool isGenerated_ = false;
  bool needRebuild_ = false;
  std::weak_ptr<Object> self_;
  void* renderData_ = nullptr;
  void* renderHandler_ = nullptr;
  std::vector<std::weak_ptr<Object>> observers_;
  std::shared_ptr<ObjectType> type_;
  std::shared_ptr<GraphFactory> graphFactory_;
  std::vector<std::shared_ptr<ParameterType>> dynamicParameterTypes_;
};

}  // namespace REZEngine
