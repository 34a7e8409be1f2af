// The render engine's node graph.
#include "Components/RenderEngine/OrsaScene.h"

#include <atomic>
#include <cstdio>

#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaLog.h"
#include "Components/RenderEngine/SceneParmMap.h"
#include "Host/Foundation/Format.h"

namespace Orsa {

namespace {

// Builds and edits a graph of named nodes and answers queries about it. Nodes come from the engine
// and are owned by the name map, while links are stored in the nodes themselves. Calls that edit
// the graph set changed_, and the next root geometry query rebuilds the parent and child hierarchy
// from it. Scene parameters take another path: they go through the name table shared by all scenes
// to the members of this one.
std::atomic<int32_t> liveScenes{0};

std::string NameOf(const std::shared_ptr<INode>& node) { return node ? node->GetName() : std::string(); }

// Gives null for a null node as well as for a foreign type, so callers need one test. The result
// does not own the node.
OrsaNode* AsOrsaNode(const std::shared_ptr<INode>& node) { return dynamic_cast<OrsaNode*>(node.get()); }

}  // namespace

OrsaScene::OrsaScene(const std::shared_ptr<IInstance>& instance)
    : instance_(instance), timers_(kLogTimers, '\0'), detailTimers_(kLogNodeTimers, '\0') {
  timers_.SetTitle(Foundation::Format("Scene %X", static_cast<const void*>(this)));
  timers_.SetTimerName(0, "Samples");
  timers_.SetTimerName(1, "SingleNodes");
  detailTimers_.SetTitle(Foundation::Format("SceneDetail %X", static_cast<const void*>(this)));
  static const char* const kDetailSlots[] = {"Uploads",         "Input Nodes",    "Filter Nodes", "Generator Nodes",
                                             "Geometry Nodes",  "Blend Nodes",    "Target Nodes", "SampleStart"};
  for (int i = 0; i < 8; ++i) detailTimers_.SetTimerName(i, kDetailSlots[i]);
  const int32_t count = ++liveScenes;
  Log(kLogScene, "OrsaScene(%X)::OrsaScene() count=%d\n", static_cast<const void*>(this), count);
  // Builds the shared name table now, so the first parameter call does not have to.
  SceneParmMap::Shared();
}

OrsaScene::~OrsaScene() {
  timers_.Print();
  detailTimers_.Print();
  const int32_t count = --liveScenes;
  Log(kLogScene, "OrsaScene(%X)::~OrsaScene() count=%d\n", static_cast<const void*>(this), count);
}

int32_t OrsaScene::GetLiveCount() { return liveScenes; }

std::shared_ptr<INode> OrsaScene::CreateNode(const std::string& className, const std::string& nodeName) {
  Log(kLogScene, "OrsaScene(%X)::CreateNode(%s, %s)\n", static_cast<const void*>(this), className, nodeName);
  // The cast is unchecked: GetEngine must return a live OrsaEngine here.
  auto engine = std::static_pointer_cast<OrsaEngine>(GetEngine());
  std::shared_ptr<INode> node = engine->CreateNode(className);
  if (!node) return nullptr;
  node->SetName(nodeName);
  // A name already in use is rebound to the new node, and the map lets go of the old one.
  nodes_[nodeName] = node;
  changed_ = true;
  return node;
}

bool OrsaScene::DestroyNode(const std::shared_ptr<INode>& node) {
  Log(kLogScene, "OrsaScene(%X)::DestroyNode(%s)\n", static_cast<const void*>(this), NameOf(node));
  // The entry is found by the node's current name, so a node must keep the name it was created
  // under. Only the map's reference goes; a target node is still held by targetNode_.
  if (node) nodes_.erase(node->GetName());
  changed_ = true;
  return true;
}

bool OrsaScene::SetTargetNode(const std::shared_ptr<INode>& node) {
  Log(kLogScene, "OrsaScene(%X)::SetTargetNode(%s)\n", static_cast<const void*>(this), NameOf(node));
  targetNode_ = node;
  changed_ = true;
  return true;
}

bool OrsaScene::ConnectNodes(const std::shared_ptr<INode>& from, const std::shared_ptr<INode>& to, int32_t index) {
  Log(kLogScene, "OrsaScene(%X)::ConnectNodes(%s, %s, %d)\n", static_cast<const void*>(this), NameOf(from), NameOf(to),
      index);
  OrsaNode* source = AsOrsaNode(from);
  OrsaNode* destination = AsOrsaNode(to);
  // Only nodes made by the engine can be linked; anything else is left alone.
  if (source && destination) {
    // Each call appends an output entry, even for a pair that is already linked. A node feeding
    // inputs 0 and 1 of the same destination therefore has two entries, and each DisconnectNodes
    // call takes one away.
    source->SetOutput(-1, to);
    // Once unsigned, a negative index would become a huge slot number, -1 turning into 4294967295,
    // so such a call records the output side alone.
    if (index >= 0) destination->SetInput(static_cast<uint32_t>(index), from);
  }
  changed_ = true;
  return true;
}

void OrsaScene::DisconnectNodes(const std::shared_ptr<INode>& from, const std::shared_ptr<INode>& to,
                                int32_t index) {
  Log(kLogScene, "OrsaScene(%X)::DisconnectNodes(%s, %s, %d)\n", static_cast<const void*>(this), NameOf(from),
      NameOf(to), index);
  OrsaNode* source = AsOrsaNode(from);
  OrsaNode* destination = AsOrsaNode(to);
  if (source) {
    const int32_t output = source->IndexOfOutput(to.get());
    if (output >= 0) source->RemoveOutput(static_cast<uint32_t>(output));
  }
  if (destination && index >= 0) destination->ClearInput(static_cast<uint32_t>(index));
  changed_ = true;
}

std::shared_ptr<INode> OrsaScene::GetNode(const std::string& name) const {
  auto found = nodes_.find(name);
  return found == nodes_.end() ? nullptr : found->second;
}

// Indices follow the sorted names, so adding or removing a node can shift the others. Each call
// walks the map from its start.
std::shared_ptr<INode> OrsaScene::GetNodeByIndex(uint32_t index) const {
  if (index >= nodes_.size()) return nullptr;
  auto entry = nodes_.begin();
  std::advance(entry, index);
  return entry->second;
}

ValueType OrsaScene::GetParameterType(const std::string& name) const { return GetParameterValue(name).type; }

bool OrsaScene::SetParameterValue(const std::string& name, const Value& value) {
  Log(kLogScene, "OrsaScene(%X)::SetParameterValue(%s)\n", static_cast<const void*>(this), name);
  return SceneParmMap::Shared().SetValue(name, value, this);
}

Value OrsaScene::GetParameterValue(const std::string& name) const {
  return SceneParmMap::Shared().GetValue(name, this);
}

// Reports a change once: a difference in any of the four lights copies all the types into the
// remembered set, so a second call without further edits returns false.
bool OrsaScene::LightTypesChanged() {
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && lights[i].LightType == lastLightTypes_[i];
  if (same) return false;
  for (int i = 0; i < 4; ++i) lastLightTypes_[i] = lights[i].LightType;
  return true;
}

bool OrsaScene::NodeHasParameter(const std::string& nodeName, const std::string& parameterName) const {
  auto node = GetNode(nodeName);
  return node && node->GetParameterType(parameterName) != vtNone;
}

uint32_t OrsaScene::GetRootGeometryCount() {
  UpdateHierarchy();
  return static_cast<uint32_t>(rootGeometry_.size());
}

std::shared_ptr<GeometryNode> OrsaScene::GetRootGeometry(uint32_t index) {
  UpdateHierarchy();
  return index < rootGeometry_.size() ? rootGeometry_[index] : nullptr;
}

// Roots are collected in name order. A parent is looked up in the whole map, so it may sort after
// its child. A geometry node whose "Parent" names no geometry node becomes neither a root nor a
// child.
void OrsaScene::UpdateHierarchy() {
  if (!changed_) return;
  rootGeometry_.clear();
  for (const auto& [name, node] : nodes_) {
    if (node->GetNodeType() != ntGeometry) continue;
    auto geometry = std::dynamic_pointer_cast<GeometryNode>(node);
    if (!geometry) continue;
    const Value parentName = node->GetParameterValue("Parent");
    const char* text = parentName.Text();
    // Missing text and empty text both mean that the node has no parent.
    if (!text || !*text) {
      rootGeometry_.push_back(geometry);
      continue;
    }
    auto parent = std::dynamic_pointer_cast<GeometryNode>(GetNode(text));
    if (parent && parent->GetNodeType() == ntGeometry) {
      geometry->SetParent(parent);
      parent->AddChild(geometry);
    }
  }
  changed_ = false;
}

void OrsaScene::DumpSceneGraph() const {
  if (!IsLogEnabled(kLogSceneGraph) || !targetNode_) return;
  std::fputs("Scene Graph\n", stderr);
  DumpNode(targetNode_, 0);
}

void OrsaScene::DumpNode(const std::shared_ptr<INode>& node, int depth) const {
  if (!node) return;
  // Depth 1 gets no spaces and depth 2 gets two; depth 0 is handled apart because the formula
  // would give -2, a huge size once unsigned.
  const std::string indent = depth > 0 ? std::string(static_cast<size_t>(depth * 2 - 2), ' ') : std::string();
  std::fprintf(stderr, "%s%s%s (%s)\n", indent.c_str(), depth > 0 ? "+-" : "", node->GetName().c_str(),
               node->GetClassName().c_str());
  // No visited set is kept, so a node with two consumers is printed under both, and the links must
  // not form a loop.
  for (uint32_t i = 0; i < node->GetInputCount(); ++i) DumpNode(node->GetInput(i), depth + 1);
}

}  // namespace Orsa
