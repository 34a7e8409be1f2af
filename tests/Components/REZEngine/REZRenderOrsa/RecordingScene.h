// A render-engine scene, node and sample that record what the bridge asks of them: nodes by name
// with their inputs and values, the scene's own values and the sample's overrides.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Components/RenderEngine/IInstance.h"
#include "Components/RenderEngine/INode.h"
#include "Components/RenderEngine/IScene.h"
#include "Components/RenderEngine/ISample.h"

namespace REZRenderOrsaTest {

// Keeps in plain containers what is asked of the engine, so that tests can look at it afterwards;
// nothing is drawn. The scene owns its nodes by name, a node holds its links and its own values,
// and a sample holds the values set for one frame. Links and the target are weak references, so
// destroying a node in the scene really lets it go unless a caller still holds it. The idle
// instance completes the set with calls that mostly report success and supply nothing.
class RecordingNode : public Orsa::INode {
 public:
  RecordingNode(std::string className, std::string name) : className_(std::move(className)), name_(std::move(name)) {}
  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  // The same answer for every class name; a test that depends on the kind of a node has to
  // override it.
  Orsa::NodeType GetNodeType() const override { return Orsa::ntGeometry; }
  std::string GetClassName() const override { return className_; }
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  // Counts the links recorded, not the highest slot: a node linked only at index 2 has a count of
  // 1.
  uint32_t GetInputCount() const override { return static_cast<uint32_t>(inputs.size()); }
  // Null both for a slot never linked and for one whose source node has since been destroyed.
  std::shared_ptr<Orsa::INode> GetInput(uint32_t index) const override {
    auto it = inputs.find(index);
    return it == inputs.end() ? nullptr : it->second.lock();
  }
  uint32_t GetOutputCount() const override { return 0; }
  std::shared_ptr<Orsa::INode> GetOutput(uint32_t) const override { return nullptr; }
  // Every parameter is known to the node except those whose names begin with "Unknown".
  Orsa::ValueType GetParameterType(const std::string& name) const override {
    return name.rfind("Unknown", 0) == 0 ? Orsa::vtNone : Orsa::vtDouble;
  }
  Orsa::Value GetParameterValue(const std::string& name) const override {
    auto it = values.find(name);
    return it == values.end() ? Orsa::Value() : it->second;
  }
  // Accepts any name, even one GetParameterType calls vtNone, and keeps only the last value set.
  bool SetParameterValue(const std::string& name, const Orsa::Value& value) override {
    values[name] = value;
    return true;
  }

  // Weak, so a link does not keep its source alive. The entry outlasts the source, and size() goes
  // on counting it until the link is replaced or disconnected.
  std::map<uint32_t, std::weak_ptr<Orsa::INode>> inputs;
  std::map<std::string, Orsa::Value> values;

 private:
  std::string className_;
  std::string name_;
};

class RecordingScene : public Orsa::IScene {
 public:
  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  // An empty class name and "UnknownNode" stand for classes the engine refuses. A name used twice
  // replaces the earlier node in the map, while order lists both creations.
  std::shared_ptr<Orsa::INode> CreateNode(const std::string& className, const std::string& nodeName) override {
    if (className.empty() || className == "UnknownNode") return nullptr;
    auto node = std::make_shared<RecordingNode>(className, nodeName);
    nodes[nodeName] = node;
    order.push_back(nodeName);
    return node;
  }
  // Removal goes by name and gives false for null or for a name not in the map. The caller's
  // pointer keeps the node alive, so its name can still be read after the erase.
  bool DestroyNode(const std::shared_ptr<Orsa::INode>& node) override {
    if (!node || nodes.erase(node->GetName()) == 0) return false;
    destroyed.push_back(node->GetName());
    return true;
  }
  bool SetTargetNode(const std::shared_ptr<Orsa::INode>& node) override {
    target = node;
    return true;
  }
  bool ConnectNodes(const std::shared_ptr<Orsa::INode>& from, const std::shared_ptr<Orsa::INode>& to,
                    int32_t index) override {
    // The cast is unchecked: the receiving node must be a RecordingNode. A link already in this
    // slot is replaced.
    std::static_pointer_cast<RecordingNode>(to)->inputs[static_cast<uint32_t>(index)] = from;
    return true;
  }
  void DisconnectNodes(const std::shared_ptr<Orsa::INode>& from, const std::shared_ptr<Orsa::INode>& to,
                       int32_t index) override {
    auto& inputs = std::static_pointer_cast<RecordingNode>(to)->inputs;
    auto it = inputs.find(static_cast<uint32_t>(index));
    // Removes the link only if the slot still holds this source, so a late disconnect cannot cut a
    // newer link.
    if (it != inputs.end() && it->second.lock() == from) inputs.erase(it);
  }
  std::shared_ptr<Orsa::INode> GetTargetNode() const override { return target.lock(); }
  std::shared_ptr<Orsa::INode> GetNode(const std::string& name) const override {
    auto it = nodes.find(name);
    return it == nodes.end() ? nullptr : it->second;
  }
  uint32_t GetNodeCount() const override { return static_cast<uint32_t>(nodes.size()); }
  // The index counts in the order of the names, as the map sorts them, not in the order of
  // creation.
  std::shared_ptr<Orsa::INode> GetNodeByIndex(uint32_t index) const override {
    auto it = nodes.begin();
    std::advance(it, index);
    return it == nodes.end() ? nullptr : it->second;
  }
  void* GetInternalScene() override { return nullptr; }
  Orsa::ValueType GetParameterType(const std::string&) const override { return Orsa::vtNone; }
  bool SetParameterValue(const std::string& name, const Orsa::Value& value) override {
    values[name] = value;
    return true;
  }
  Orsa::Value GetParameterValue(const std::string& name) const override {
    auto it = values.find(name);
    return it == values.end() ? Orsa::Value() : it->second;
  }
  bool LightTypesChanged() override { return false; }

  // Gives the recording type itself, so tests reach inputs and values without a cast. The pointer
  // does not own the node and is good only while something holds it.
  RecordingNode* Node(const std::string& name) const {
    auto it = nodes.find(name);
    return it == nodes.end() ? nullptr : it->second.get();
  }

  std::map<std::string, std::shared_ptr<RecordingNode>> nodes;
  // Names in order of creation; removing a node does not shorten the list.
  std::vector<std::string> order;
  // Tells a node that was removed from one that was never made, which a null from Node cannot do.
  std::vector<std::string> destroyed;
  std::weak_ptr<Orsa::INode> target;
  std::map<std::string, Orsa::Value> values;
};

// Stands for one frame's sample. Values set here stay apart from the nodes' own, so a test can see
// what was sent in this frame alone.
class RecordingSample : public Orsa::ISample {
 public:
  struct Override {
    std::string node;
    std::string parameter;
    Orsa::Value value;
  };
  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  bool SetScene(const std::shared_ptr<Orsa::IScene>&) override { return true; }
  bool SetHostContext(void*) override { return true; }
  void* GetHostContext() const override { return nullptr; }
  bool SetSampleNumber(int32_t) override { return true; }
  bool SetFieldMode(Orsa::FieldMode) override { return true; }
  int32_t GetSampleNumber() const override { return 0; }
  Orsa::FieldMode GetFieldMode() const override { return Orsa::FieldMode{}; }
  // Refuses input buffers; a test about pictures overrides this to collect them.
  bool SetInputBuffer(const std::string&, const std::shared_ptr<Orsa::IBuffer>&) override { return false; }
  std::shared_ptr<Orsa::IBuffer> GetInputBuffer(const std::string&) const override { return nullptr; }
  bool SetOutputBuffer(const std::shared_ptr<Orsa::IBuffer>&) override { return true; }
  std::shared_ptr<Orsa::IBuffer> GetOutputBuffer() const override { return nullptr; }
  bool SetParameterValue(const std::string& node, const std::string& parameter, const Orsa::Value& value) override {
    overrides.push_back({node, parameter, value});
    return true;
  }
  Orsa::Value GetParameterValue(const std::string& node, const std::string& parameter) const override {
    for (const Override& entry : overrides) {
      if (entry.node == node && entry.parameter == parameter) return entry.value;
    }
    return Orsa::Value();
  }
  uint32_t GetParameterCount() const override { return static_cast<uint32_t>(overrides.size()); }
  // at() throws for an index out of range, so a wrong index fails loudly.
  std::string GetParameterNodeName(uint32_t index) const override { return overrides.at(index).node; }
  std::string GetParameterName(uint32_t index) const override { return overrides.at(index).parameter; }

  // Kept in the order they were set, with repeats, so whoever wants the latest value must search
  // from the back.
  std::vector<Override> overrides;
};

// An instance that only stands for one: the bridge needs one set before it builds.
class IdleInstance : public Orsa::IInstance {
 public:
  void SetUserData(void*, int32_t) override {}
  void* GetUserData(int32_t) const override { return nullptr; }
  bool Initialize(Orsa::InstanceSettings&) override { return true; }
  bool Shutdown() override { return true; }
  // Reports success but leaves the caller's settings untouched.
  bool GetSettings(Orsa::InstanceSettings&) const override { return true; }
  int32_t GetState() const override { return 0; }
  std::shared_ptr<Orsa::IScene> CreateScene() override { return nullptr; }
  std::shared_ptr<Orsa::ISample> CreateSample(const std::shared_ptr<Orsa::IScene>&) override { return nullptr; }
  // No buffer is ever given. A test that needs pixels derives from this class and overrides the
  // call.
  std::shared_ptr<Orsa::IBuffer> GetBuffer(Orsa::BufferType, Orsa::ImageSettings&, int32_t, int32_t, bool) override {
    return nullptr;
  }
  bool RenderSample(const std::shared_ptr<Orsa::IScene>&, const std::shared_ptr<Orsa::ISample>&) override { return true; }
  bool Display(const std::shared_ptr<Orsa::ISample>&, int32_t) override { return true; }
  bool DoReadback(const std::shared_ptr<Orsa::ISample>&) override { return true; }
  bool WindowResize() override { return true; }
  Orsa::LogTimer* GetTimers() override { return nullptr; }
  Orsa::LogTimer* GetSceneTimers(const std::shared_ptr<Orsa::IScene>&) override { return nullptr; }
  Orsa::LogTimer* GetSceneDetailTimers(const std::shared_ptr<Orsa::IScene>&) override { return nullptr; }
  bool SetName(const std::string&) override { return true; }
  bool ReleaseExtraMemory(bool) override { return true; }
};

}  // namespace REZRenderOrsaTest
