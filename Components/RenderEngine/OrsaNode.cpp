// The base of every render node.
#include "Components/RenderEngine/OrsaNode.h"

namespace Orsa {

OrsaNode::OrsaNode(NodeType kind, const std::string& className) : kind_(kind), className_(className) {
  OrsaNode::RegisterParameters();
}

std::shared_ptr<INode> OrsaNode::GetInput(uint32_t index) const {
  if (index >= inputLinks_.size()) return nullptr;
  return inputLinks_[index].lock();
}

std::shared_ptr<INode> OrsaNode::GetOutput(uint32_t index) const {
  if (index >= outputLinks_.size()) return nullptr;
  return outputLinks_[index].lock();
}

NodeParmMap& OrsaNode::GetParameterMap() const {
  static NodeParmMap map;
  return map;
}

void OrsaNode::RegisterParameters() { AddBaseParameters(GetParameterMap()); }

void OrsaNode::AddBaseParameters(NodeParmMap& map) {
  map.AddParameter("Visible", &OrsaNode::Visible);
  map.AddParameter("Projection", &OrsaNode::Projection);
  map.AddParameter("ModelView", &OrsaNode::ModelView);
}

ValueType OrsaNode::GetParameterType(const std::string& name) const {
  return GetParameterMap().GetValue(name, *this).type;
}

Value OrsaNode::GetParameterValue(const std::string& name) const { return GetParameterMap().GetValue(name, *this); }

bool OrsaNode::SetParameterValue(const std::string& name, const Value& value) {
  return GetParameterMap().SetValue(name, value, *this);
}

void OrsaNode::SetInputCount(uint32_t count) {
  if (count == UINT32_MAX) {
    anyInputs_ = true;
    return;
  }
  inputLinks_.resize(count);
}

void OrsaNode::SetInput(uint32_t index, const std::shared_ptr<INode>& node) {
  if (index >= inputLinks_.size()) {
    if (!anyInputs_) return;
    inputLinks_.resize(static_cast<size_t>(index) + 1);
  }
  inputLinks_[index] = node;
}

void OrsaNode::ClearInput(uint32_t index) {
  if (index < inputLinks_.size()) inputLinks_[index].reset();
}

void OrsaNode::SetOutput(int32_t index, const std::shared_ptr<INode>& node) {
  size_t slot = index < 0 ? outputLinks_.size() : static_cast<size_t>(index);
  if (slot >= outputLinks_.size()) outputLinks_.resize(slot + 1);
  outputLinks_[slot] = node;
}

void OrsaNode::RemoveOutput(uint32_t index) {
  if (index < outputLinks_.size()) outputLinks_.erase(outputLinks_.begin() + index);
}

int32_t OrsaNode::IndexOfInput(const INode* node) const {
  for (size_t i = 0; i < inputLinks_.size(); ++i) {
    auto linked = inputLinks_[i].lock();
    if (linked && linked.get() == node) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t OrsaNode::IndexOfOutput(const INode* node) const {
  for (size_t i = 0; i < outputLinks_.size(); ++i) {
    auto linked = outputLinks_[i].lock();
    if (linked && linked.get() == node) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace Orsa
