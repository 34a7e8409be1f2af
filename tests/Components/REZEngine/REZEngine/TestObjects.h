// Small object classes and a recording graph factory, so the engine core is tested without
// the standard objects.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/Object.h"

namespace REZEngine::Testing {

struct Notice {
  int32_t reason;
  const Object* sender;
  const Object* changed;
  std::string parameterName;
};

// A concrete object that records its notifications and can react to them.
class RecordingObject : public Object {
 public:
  using Object::Object;
  bool HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                          const std::shared_ptr<Object>& changedObject, const std::string& parameterName) override {
    notices.push_back({reason, sender.get(), changedObject.get(), parameterName});
    if (onNotice) onNotice();
    return true;
  }
  std::vector<Notice> notices;
  std::function<void()> onNotice;
};

// A type record configured by data: its class chain below "Object", parameters and parents.
class TestType : public Object::MyType {
 public:
  TestType(const std::string& className, const std::vector<std::string>& chain, int32_t attributes,
           const std::vector<ParameterType>& parameters, const std::vector<AllowedConnection>& parents)
      : Object::MyType(className, attributes) {
    for (const std::string& name : chain) AddClassName(name);
    for (const ParameterType& parameter : parameters) AddParameterType(parameter);
    for (const AllowedConnection& parent : parents) AddAllowedParent(parent);
  }
  void RegisterParameters() override {}
  std::shared_ptr<Object> ConstructObject(int32_t objectID) override {
    return Object::Make<RecordingObject>(objectID, GetSelf());
  }
};

inline GraphFactory::ObjectTypeCreator Creator(const std::string& className, std::vector<std::string> chain,
                                               int32_t attributes = 0, std::vector<ParameterType> parameters = {},
                                               std::vector<AllowedConnection> parents = {}) {
  return [=] {
    return ObjectType::Finish(std::make_shared<TestType>(className, chain, attributes, parameters, parents));
  };
}

inline std::shared_ptr<ObjectType> MakeType(const std::string& className, std::vector<std::string> chain,
                                            int32_t attributes = 0, std::vector<ParameterType> parameters = {},
                                            std::vector<AllowedConnection> parents = {}) {
  return Creator(className, chain, attributes, parameters, parents)();
}

inline std::shared_ptr<RecordingObject> MakeObject(const std::shared_ptr<ObjectType>& type, int32_t id) {
  return std::static_pointer_cast<RecordingObject>(type->ConstructObject(id));
}

// Records what objects ask of their graph and does the least of it: connections leave both
// ends, destroyed objects are marked.
class FakeGraphFactory : public GraphFactory {
 public:
  static std::shared_ptr<FakeGraphFactory> Create() {
    GraphFactory::Initialize();
    return std::shared_ptr<FakeGraphFactory>(new FakeGraphFactory());
  }
  void SetDuration(double duration) { _duration = duration; }
  void SetFPS(double fps) { _fps = fps; }

  void DestroyObject(const std::shared_ptr<Object>& object, bool destroyChildren) override {
    destroyedObjects.push_back(object.get());
    object->SetIsDestroyed();
  }
  void DestroyConnection(const std::shared_ptr<Connection>& connection) override {
    destroyedConnections.push_back(connection->GetConnectionID());
    connection->GetParent()->GetChildConnections().Remove(connection);
    connection->GetChild()->GetParentConnections().Remove(connection);
  }

  std::vector<const Object*> destroyedObjects;
  std::vector<int32_t> destroyedConnections;
};

inline std::shared_ptr<Connection> Connect(ConnectionType type, const std::shared_ptr<Object>& parent,
                                           const std::shared_ptr<Object>& child, int32_t id = 0) {
  auto connection = std::make_shared<Connection>(id, type, parent, child);
  parent->GetChildConnections().Add(connection);
  child->GetParentConnections().Add(connection);
  return connection;
}

}  // namespace REZEngine::Testing
