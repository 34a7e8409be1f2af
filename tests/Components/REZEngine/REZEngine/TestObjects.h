// Small object classes, a recording graph factory and the registry of the standard catalogue
// with the tests' own classes built on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Behavior.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/ImageProvider.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/RenderEngine.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/Transform.h"
#include "Components/REZEngine/REZObjectsStandard/Geometry.h"
#include "Components/REZEngine/REZObjectsStandard/Look.h"
#include "Components/REZEngine/REZObjectsStandard/Material.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Support/TestHome.h"

namespace REZEngine::Testing {

// The type registry and the path macros are one per process: every case starts from an empty
// registry with the core creators, whatever Initialize calls an earlier case left unmatched, and
// from macros of its own home.
inline const TestSupport::ResetBeforeEachTest resetRegistry([] {
  while (GraphFactory::IsInitialized()) GraphFactory::Shutdown();
  GraphFactory::SetObjectTypeCreators(GraphFactory::GetCoreObjectTypeCreators());
  ResetPathMacros();
});

struct Notice {
  int32_t reason;
  const Object* sender;
  const Object* changed;
  std::string parameterName;
};

// A concrete object that records its notifications and can react to them.
template <class Base>
class RecordingOn : public Base {
 public:
  using Base::Base;
  bool HandleNotification(int32_t reason, const std::shared_ptr<Object>& sender,
                          const std::shared_ptr<Object>& changedObject, const std::string& parameterName) override {
    notices.push_back({reason, sender.get(), changedObject.get(), parameterName});
    if (onNotice) onNotice();
    return true;
  }
  // As classes that refer to other objects do: "objectid" parameters follow the objects' new
  // ids, "refid" ones their new reference ids.
  bool FixupObjectIDs(IFixupCallback* callback) override {
    ++fixups;
    ParameterList& parameters = this->GetParameterList();
    for (int32_t i = 0; i < parameters.GetCount(); ++i) {
      Parameter& parameter = parameters.GetParameter(i);
      int32_t id = parameter.GetValue().AsLong();
      if (parameter.GetRange() == "objectid,ImageProvider,0") parameter.SetValue(Value(callback->FixupObjectID(id)));
      if (parameter.GetRange() == "refid") parameter.SetValue(Value(callback->FixupRefID(id)));
    }
    return true;
  }
  std::vector<Notice> notices;
  std::function<void()> onNotice;
  int fixups = 0;
};
using RecordingObject = RecordingOn<Object>;

// The real text layer whose fonts and looks in use a test sets.
class TestTextLayer : public RecordingOn<REZObjectsStandard::TextLayer> {
 public:
  using RecordingOn<REZObjectsStandard::TextLayer>::RecordingOn;
  int32_t GetFontCount() override { return static_cast<int32_t>(fontIDs.size()); }
  int32_t GetFontID(int32_t index) override { return fontIDs.at(static_cast<size_t>(index)); }
  int32_t GetLookCount() override { return static_cast<int32_t>(lookIDs.size()); }
  int32_t GetLookID(int32_t index) override { return lookIDs.at(static_cast<size_t>(index)); }
  bool IsFontInUse(int32_t fontID) override { return std::count(fontIDs.begin(), fontIDs.end(), fontID) != 0; }
  bool IsLookInUse(int32_t lookID) override { return std::count(lookIDs.begin(), lookIDs.end(), lookID) != 0; }
  std::vector<int32_t> fontIDs, lookIDs;
};

// A behaviour that records its notifications and affects nothing.
class RecordingBehavior : public RecordingOn<Behavior> {
 public:
  using RecordingOn<Behavior>::RecordingOn;
  bool CalculateAffected(ParameterList&) override { return true; }
};

using RecordingGeometry = RecordingOn<REZObjectsStandard::Geometry>;
using RecordingLook = RecordingOn<REZObjectsStandard::Look>;
using RecordingMaterial = RecordingOn<REZObjectsStandard::Material>;

// A test class built on a real one: the real chain and parameter table under a class name of
// its own, with more parameters when a test needs them, making objects of the test's class.
template <class Real, class Made>
class TestKindType : public Real::MyType {
 public:
  TestKindType(const std::string& className, int32_t attributes, const std::vector<ParameterType>& more)
      : Real::MyType(className, attributes) {
    this->AddClassName(className);
    for (const ParameterType& parameter : more) this->AddParameterType(parameter);
  }
  std::shared_ptr<Object> ConstructObject(int32_t objectID) override {
    return Object::Make<Made>(objectID, this->GetSelf());
  }
};

template <class Real, class Made = RecordingOn<Real>>
GraphFactory::ObjectTypeCreator TestKind(const std::string& className, int32_t attributes,
                                         std::vector<ParameterType> more = {}) {
  return [=] { return ObjectType::Finish(std::make_shared<TestKindType<Real, Made>>(className, attributes, more)); };
}

// A type record configured by data: its class chain below the base's, parameters and parents.
template <class Base>
class TestTypeOn : public Base {
 public:
  TestTypeOn(const std::string& className, const std::vector<std::string>& chain, int32_t attributes,
             const std::vector<ParameterType>& parameters, const std::vector<AllowedConnection>& parents)
      : Base(className, attributes) {
    for (const std::string& name : chain) this->AddClassName(name);
    for (const ParameterType& parameter : parameters) this->AddParameterType(parameter);
    for (const AllowedConnection& parent : parents) this->AddAllowedParent(parent);
  }
  void RegisterParameters() override {}
  std::shared_ptr<Object> ConstructObject(int32_t objectID) override {
    return Object::Make<RecordingObject>(objectID, this->GetSelf());
  }
};
using TestType = TestTypeOn<Object::MyType>;

template <class Base = Object::MyType>
GraphFactory::ObjectTypeCreator Creator(const std::string& className, std::vector<std::string> chain,
                                        int32_t attributes = 0, std::vector<ParameterType> parameters = {},
                                        std::vector<AllowedConnection> parents = {}) {
  return [=] {
    return ObjectType::Finish(std::make_shared<TestTypeOn<Base>>(className, chain, attributes, parameters, parents));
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
  void SetDuration(double duration) { duration_ = duration; }
  void SetFPS(double fps) { fps_ = fps; }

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

// The standard catalogue followed by the tests' own classes, each under a name of its own.
inline std::vector<GraphFactory::ObjectTypeCreator> TestTypeCreators() {
  std::vector<GraphFactory::ObjectTypeCreator> creators = REZObjectsStandard::BuiltInTypeList();
  const std::vector<GraphFactory::ObjectTypeCreator> testKinds = {
      // The engine the graph prefers for id 0; the catalogue's own is the render bridge.
      TestKind<RenderEngine, RenderEngine>("RenderEngine3DServer",
                                           ObjectType::DoNotShowType | ObjectType::SingleInstanceOnly |
                                               ObjectType::VideoRenderEngine),
      TestKind<REZObjectsStandard::Geometry>("RecordingGeometry", ObjectType::DoNotShowType),
      TestKind<REZObjectsStandard::Look>("RecordingLook", ObjectType::ObserveSelf),
      TestKind<Behavior, RecordingBehavior>("RecordingBehavior", ObjectType::NoRenderResources |
                                                                     ObjectType::DoNotShowType |
                                                                     ObjectType::ObserveSelf),
      // A material that also holds a reference id, as hosts of other objects do.
      TestKind<REZObjectsStandard::Material>("RecordingMaterial", ObjectType::DoNotShowType,
                                             {{"HostRef", nullptr, Value(int32_t{-1}), "refid", "", 0}}),
      TestKind<REZObjectsStandard::TextLayer, TestTextLayer>("TestTextLayer", 0),
  };
  creators.insert(creators.end(), testKinds.begin(), testKinds.end());
  return creators;
}

// A real graph factory over the catalogue and the test classes.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphFactory::SetObjectTypeCreators(TestTypeCreators());
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  void TearDown() override {
    factory->DestroyAllObjects();
    GraphFactory::Shutdown();
    GraphFactory::SetObjectTypeCreators(GraphFactory::GetCoreObjectTypeCreators());
  }

  std::shared_ptr<Object> New(const std::string& className, int32_t id = -1) {
    return factory->CreateObject(className, false, id);
  }
  template <class T = RecordingObject>
  std::shared_ptr<T> NewAs(const std::string& className, int32_t id = -1) {
    return std::dynamic_pointer_cast<T>(New(className, id));
  }
  std::shared_ptr<Connection> Link(const std::shared_ptr<Object>& parent, const std::shared_ptr<Object>& child,
                                   ConnectionType type = ctParentToChild) {
    return factory->CreateConnection(type, parent, child);
  }
  static Value Parm(const std::shared_ptr<Object>& object, const std::string& name) {
    return object->GetParameterList().FindParameter(name).GetValue();
  }
  static void SetParm(const std::shared_ptr<Object>& object, const std::string& name, const Value& value) {
    object->GetParameterList().FindParameter(name).SetValue(value);
  }
  // The children of one type, in order.
  static std::vector<Object*> Children(const std::shared_ptr<Object>& parent, ConnectionType type = ctParentToChild) {
    std::vector<Object*> children;
    const ConnectionList& list = parent->GetChildConnections();
    for (int32_t i = 0; i < list.GetCount(type); ++i) children.push_back(list.Get(type, i)->GetChild().get());
    return children;
  }

  std::shared_ptr<GraphFactory> factory;
};

}  // namespace REZEngine::Testing
