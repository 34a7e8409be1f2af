// The null node: a geometry node that is never drawn, a transform that other geometry nodes can
// name as their "Parent".
#pragma once

#include <memory>

#include "Components/RenderEngine/GeometryNode.h"

namespace OrsaNodesStandard {

class NullNode : public Orsa::GeometryNode {
 public:
  NullNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;
};

}  // namespace OrsaNodesStandard
