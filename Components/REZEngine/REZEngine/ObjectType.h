// The type record of a title object class: its chain of class names, attribute bits,
// parameter definitions and master parameter list, and the classes it may be connected to.
// Every object class X has a nested X::MyType derived from it; the graph factory keeps one of
// each and makes objects through it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/AllowedConnection.h"
#include "Components/REZEngine/REZEngine/ParameterList.h"
#include "Components/REZEngine/REZEngine/ParameterType.h"

namespace REZEngine {

class Object;

class ObjectType {
 public:
  // Attribute bits; their names are the "Attributes" group of the name tables.
  enum Attribute : int32_t {
    NoRenderResources = 1,
    DoNotShowType = 16,
    BaseClass = 32,  // abstract: objects cannot be made of it
    SingleInstanceOnly = 256,
    VideoRenderEngine = 512,
    ObserveSelf = 1024,
    NoSerialize = 2048,
    NoSerializeState = 4096,
    OrsaDeprecated = 8192,
    OrsaOnly = 16384,
  };

  ObjectType(const std::string& className, int32_t attributes);
  virtual ~ObjectType();
  ObjectType(const ObjectType&) = delete;
  ObjectType& operator=(const ObjectType&) = delete;

  // Each MyType adds its parameter definitions and allowed connections.
  virtual void RegisterParameters() = 0;
  // A new object of the class under shared ownership with its self pointer set; null for an
  // abstract class.
  virtual std::shared_ptr<Object> ConstructObject(int32_t objectID);
  virtual void Cleanup();

  // Finishes a type made by a creator: its self pointer and its master list.
  static std::shared_ptr<ObjectType> Finish(const std::shared_ptr<ObjectType>& type);

  void SetSelf(const std::shared_ptr<ObjectType>& self) { _self = self; }
  std::shared_ptr<ObjectType> GetSelf() const { return _self.lock(); }
  void SetID(int32_t id) { _typeID = id; }
  int32_t GetID() const { return _typeID; }

  const std::string& GetSimpleClassName() const { return _simpleClassName; }
  const std::string& GetFullClassName() const { return _fullClassName; }
  int32_t GetClassNameCount() const { return static_cast<int32_t>(_classNames.size()); }
  std::string GetName(int32_t index) const;
  void AddClassName(const std::string& name);
  bool IsKindOf(const std::string& className) const;
  int32_t GetAttributes() const { return _attributes; }

  // Appends a copy and writes its position into the definition's index slot.
  void AddParameterType(const ParameterType& definition);
  // A derived type's own version of an inherited definition, at the same position.
  void ReplaceParameterType(int32_t index, const ParameterType& definition);
  const ParameterType& GetParameterType(int32_t index) const;
  int32_t GetParameterTypeCount() const { return static_cast<int32_t>(_parameterTypes.size()); }
  ParameterList& GetMasterParameterList();

  void AddAllowedParent(const AllowedConnection& allowed);
  void AddAllowedChild(const AllowedConnection& allowed);
  int32_t GetAllowedParentCount() const { return static_cast<int32_t>(_allowedParentConnections.size()); }
  AllowedConnection GetAllowedParentConnection(int32_t index) const;
  int32_t GetAllowedChildCount() const { return static_cast<int32_t>(_allowedChildConnections.size()); }
  std::string GetAllowedChildClassName(int32_t index) const;
  ConnectionType GetAllowedChildConnectionType(int32_t index) const;

  // Called on the child's type: whether the parent's type is allowed above it.
  bool CanConnectTo(const ObjectType& parentType) const;
  // Called on the child's type; ctMAX when not allowed.
  ConnectionType GetParentConnectionType(const ObjectType& parentType) const;
  // Called on the parent's type; ctMAX when not allowed.
  ConnectionType GetChildConnectionType(const ObjectType& childType) const;

 private:
  int32_t _typeID = 0;
  std::string _simpleClassName;
  std::string _fullClassName;
  std::vector<std::string> _classNames;
  int32_t _attributes;
  std::deque<ParameterType> _parameterTypes;  // a deque keeps the parameters' definitions in place
  ParameterList _masterParameterList;
  std::map<std::string, ConnectionType> _allowedChildConnections;
  std::map<std::string, ConnectionType> _allowedParentConnections;
  std::weak_ptr<ObjectType> _self;
};

}  // namespace REZEngine
