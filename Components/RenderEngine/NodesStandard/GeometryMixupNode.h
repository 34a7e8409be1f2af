// The geometry mixup node: the geometry nodes connected to it draw, in connection order, into one
// shared texture, which becomes its output. The instance does the gathering; the node draws nothing.
#pragma once

#include <memory>

#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaNodesStandard {

class GeometryMixupNode : public Orsa::OrsaNode {
 public:
  GeometryMixupNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  // 1: the geometry drawn into this mixup tests and writes depth.
  Orsa::Value UseDepth{int32_t{0}};
};

}  // namespace OrsaNodesStandard
