// Small object classes, a recording graph factory and a registry of stand-ins for the standard
// objects, so the engine core is tested without them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/IFixupCallback.h"
#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/ImageProvider.h"
#include "Components/REZEngine/REZEngine/Object.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZEngine/RenderEngine.h"
#include "Components/REZEngine/REZEngine/SegmentObject.h"
#include "Components/REZEngine/REZEngine/Transform.h"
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

// A text layer that names its fonts and looks as the real one does, with the real one's divisions.
class TextLayerStub : public RecordingOn<SegmentObject>, public ITextLayer {
 public:
  TextLayerStub(int32_t objectID, const std::shared_ptr<ObjectType>& type) : RecordingOn<SegmentObject>(objectID, type) {
    for (const char* division : {"Layer", "Lines", "Words", "Letters", "Details"}) AddDivision(division);
  }
  ObjectInterface* GetInterface(const std::string& name) override {
    return name == "ITextLayer" ? static_cast<ITextLayer*>(this) : nullptr;
  }
  int32_t GetFontCount() override { return static_cast<int32_t>(fontIDs.size()); }
  int32_t GetFontID(int32_t index) override { return fontIDs.at(static_cast<size_t>(index)); }
  int32_t GetLookCount() override { return static_cast<int32_t>(lookIDs.size()); }
  int32_t GetLookID(int32_t index) override { return lookIDs.at(static_cast<size_t>(index)); }
  bool IsFontInUse(int32_t fontID) override { return std::count(fontIDs.begin(), fontIDs.end(), fontID) != 0; }
  bool IsLookInUse(int32_t lookID) override { return std::count(lookIDs.begin(), lookIDs.end(), lookID) != 0; }
  std::vector<int32_t> fontIDs, lookIDs;
};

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
    if (this->IsKindOf("TextLayer")) return Object::Make<TextLayerStub>(objectID, this->GetSelf());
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

// The core's types followed by stand-ins for the standard objects, with the parameters and
// allowed parents the core relies on.
inline std::vector<GraphFactory::ObjectTypeCreator> StandInTypeCreators() {
  using A = AllowedConnection;
  std::vector<GraphFactory::ObjectTypeCreator> creators = GraphFactory::GetCoreObjectTypeCreators();
  // Placed classes build on the real Transform, which brings their placement and parents.
  const std::vector<ParameterType> size = {{"Width", nullptr, Value(1.0), "", "Geometry", 0},
                                           {"Height", nullptr, Value(1.0), "", "Geometry", 0},
                                           {"EnterMotionDur", nullptr, Value(0.0), "", "Motion", 0},
                                           {"ExitMotionDur", nullptr, Value(0.0), "", "Motion", 0},
                                           {"EmphasisMotionDur", nullptr, Value(0.0), "", "Motion", 0}};
  auto with = [](std::vector<ParameterType> list, const std::vector<ParameterType>& more) {
    list.insert(list.end(), more.begin(), more.end());
    return list;
  };
  std::vector<GraphFactory::ObjectTypeCreator> standIns = {
      // A recording stand-in in place of the real behaviour base, registered after it.
      Creator("Behavior", {"Behavior"}, 1073, {}, {A("Object", ctObjectToBehavior)}),
      Creator<Transform::MyType>("Geometry", {"Geometry"}, 48, size),
      Creator<Transform::MyType>("Plane", {"Geometry", "Plane"}, 0, size),
      Creator("Material", {"Material"}, 16,
              {{"MainImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "Textures", 0},
               {"SecondImage", nullptr, Value(int32_t{-1}), "objectid,ImageProvider,0", "Textures", 0},
               {"HostRef", nullptr, Value(int32_t{-1}), "refid", "", 0}},
              {A("Geometry", ctObjectToMaterial)}),
      Creator("Scene", {"Scene"}, 16,
              {{"SceneVersion", nullptr, Value(int32_t{0}), "", "Settings", 0},
               {"SceneWidth", nullptr, Value(int32_t{720}), "", "Settings", 0},
               {"SceneHeight", nullptr, Value(int32_t{480}), "", "Settings", 0},
               {"ScenePixelAspect", nullptr, Value(1.0), "", "Settings", 0},
               {"FileName", nullptr, Value(""), "filename", "Settings", 0},
               {"Count", nullptr, Value(int32_t{0}), "", "Settings", 0},
               {"Ratio", nullptr, Value(0.5), "", "Settings", 0},
               {"Title", nullptr, Value(""), "", "Settings", 0}},
              {A("RenderEngine", ctRenderToScene)}),
      Creator("Font", {"Font"}, 0, {}, {A("Scene", ctSceneToFont)}),
      Creator("Look", {"Look"}, 1024, {}, {A("Scene", ctSceneToLook)}),
      Creator<Transform::MyType>("GroupLayer", {"Geometry", "GroupLayer"}, 1024,
                                 with(size, {{"GroupPivotProcessed", nullptr, Value(false), "", "", 0},
                                             {"GroupCenterX", nullptr, Value(0.0), "", "", 0},
                                             {"GroupCenterY", nullptr, Value(0.0), "", "", 0},
                                             {"GroupWidth", nullptr, Value(0.0), "", "", 0},
                                             {"GroupHeight", nullptr, Value(0.0), "", "", 0}})),
      Creator<SegmentObject::MyType>("TextLayer", {"Geometry", "TextLayer"}, 0,
                                     with(size, {{"TextWidth", nullptr, Value(1.0), "", "", 0},
                                                 {"TextHeight", nullptr, Value(1.0), "", "", 0},
                                                 {"JustifyOffsetX", nullptr, Value(0.0), "", "", 0},
                                                 {"JustifyOffsetY", nullptr, Value(0.0), "", "", 0}})),
      Creator<SegmentObject::MyType>("ShapeLayer", {"Geometry", "ShapeLayer"}, 0,
                                     with(size, {{"ShapeWidth", nullptr, Value(1.0), "", "", 0},
                                                 {"ShapeHeight", nullptr, Value(1.0), "", "", 0}})),
      Creator("GlyphShader", {"GlyphShader"}, 10240, {}, {A("Material", ctMaterialToShader)}),
      Creator("RenderEngine3DServer", {"RenderEngine", "RenderEngine3DServer"}, 784),
      Creator("RenderOrsa", {"RenderEngine", "RenderOrsa"}, 784),
  };
  creators.insert(creators.end(), standIns.begin(), standIns.end());
  return creators;
}

// A real graph factory over the stand-in registry.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphFactory::SetObjectTypeCreators(StandInTypeCreators());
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
