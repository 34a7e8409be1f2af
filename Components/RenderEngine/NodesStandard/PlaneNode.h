// The plane node: the engine's unit quad, placed, tinted and lit by the geometry base.
#pragma once

#include <memory>

#include "Components/RenderEngine/GeometryNode.h"

namespace OrsaNodesStandard {

class PlaneNode : public Orsa::GeometryNode {
 public:
  PlaneNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

 private:
  Orsa::ResourcePtr positions_;
  Orsa::ResourcePtr normals_;
  Orsa::ResourcePtr coordinates_;
  Orsa::ResourcePtr indices_;
};

}  // namespace OrsaNodesStandard
