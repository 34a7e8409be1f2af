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

  void SetSelf(const std::shared_ptr<ObjectType>& self) { self_ = self; }
  std::shared_ptr<ObjectType> GetSelf() const { return self_.lock(); }
  void SetID(int32_t id) { typeID_ = id; }
  int32_t GetID() const { return typeID_; }

  const std::string& GetSimpleClassName() const { return simpleClassName_; }
  const std::string& GetFullClassName() const { return fullClassName_; }
  int32_t GetClassNameCount() const { return static_cast<int32_t>(classNames_.size()); }
  std::string GetName(int32_t index) const;
  void AddClassName(const std::string& name);
  bool IsKindOf(const std::string& className) const;
  int32_t GetAttributes() const { return attributes_; }

  // Appends a copy and writes its position into the definition's index slot.
  void AddParameterType(const ParameterType& definition);
  // A derived type's own version of an inherited definition, at the same position.
  void ReplaceParameterType(int32_t index, const ParameterType& definition);
  const ParameterType& GetParameterType(int32_t index) const;
  int32_t GetParameterTypeCount() const { return static_cast<int32_t>(parameterTypes_.size()); }
  ParameterList& GetMasterParameterList();

  void AddAllowedParent(const AllowedConnection& allowed);
  void AddAllowedChild(const AllowedConnection& allowed);
  int32_t GetAllowedParentCount() const { return static_cast<int32_t>(allowedParentConnections_.size()); }
  AllowedConnection GetAllowedParentConnection(int32_t index) const;
  int32_t GetAllowedChildCount() const { return static_cast<int32_t>(allowedChildConnections_.size()); }
  std::string GetAllowedChildClassName(int32_t index) const;
  ConnectionType GetAllowedChildConnectionType(int32_t index) const;

  // Called on the child's type: whether the parent's type is allowed above it.
  bool CanConnectTo(const ObjectType& parentType) const;
  // Called on the child's type; ctMAX when not allowed.
  ConnectionType GetParentConnectionType(const ObjectType& parentType) const;
  // Called on the parent's type; ctMAX when not allowed.
  ConnectionType GetChildConnectionType(const ObjectType& childType) const;

 private:
  int32_t typeID_ = 0;
  std::string simpleClassName_;
  std::string fullClassName_;
  std::vector<std::string> classNames_;
  int32_t attributes_;
  std::deque<ParameterType> parameterTypes_;  // a deque keeps the parameters' definitions in place
  ParameterList masterParameterList_;
  std::map<std::string, ConnectionType> allowedChildConnections_;
  std::map<std::string, ConnectionType> allowedParentConnections_;
  std::weak_ptr<ObjectType> self_;
};

}  // namespace REZEngine
