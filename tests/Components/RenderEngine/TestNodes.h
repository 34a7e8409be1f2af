// Small node classes for scene and sample tests, registered as the engine's node-class table.
#pragma once

#include <memory>

#include "Components/RenderEngine/GeometryNode.h"
#include "Components/RenderEngine/OrsaEngine.h"
#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaTest {

// Provides a filter node with one input and an Amount parameter, and a plain geometry node, and
// registers both with the engine so that it can create them by type and class name.
class TestFilterNode : public Orsa::OrsaNode {
 public:
  TestFilterNode() : OrsaNode(Orsa::ntFilter, "TestFilterNode") {
    SetInputCount(1);
    TestFilterNode::RegisterParameters();
  }
  Orsa::NodeParmMap& GetParameterMap() const override {
    // One map serves every TestFilterNode. It is given a pointer to the member, not a value, so
    // each node keeps its own Amount.
    static Orsa::NodeParmMap map;
    return map;
  }
  void RegisterParameters() override {
    AddBaseParameters(GetParameterMap());
    GetParameterMap().AddParameter("Amount", &TestFilterNode::Amount);
  }
  Orsa::Value Amount{0.0};
};

class TestPlaneNode : public Orsa::GeometryNode {
 public:
  TestPlaneNode() : GeometryNode("TestPlaneNode") {}
};

inline void RegisterTestNodes() {
  Orsa::OrsaEngine::SetNodeClassTable({
      {Orsa::ntFilter, "TestFilterNode", [] { return std::shared_ptr<Orsa::INode>(std::make_shared<TestFilterNode>()); }},
      {Orsa::ntGeometry, "TestPlaneNode", [] { return std::shared_ptr<Orsa::INode>(std::make_shared<TestPlaneNode>()); }},
  });
}

}  // namespace OrsaTest
