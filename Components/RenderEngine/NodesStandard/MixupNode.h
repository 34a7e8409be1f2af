// The mixup node: a base image and a blend layer, each scaled by its opacity, combined by one of
// twenty blend modes in one full-screen draw.
#pragma once

#include <memory>
#include <string>

#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaNodesStandard {

class MixupNode : public Orsa::OrsaNode {
 public:
  MixupNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  // The mode "BlendMode" selects: above 19 is Matte (18), below 0 is Normal (0).
  int32_t EffectiveMode() const;
  // The name the instance keeps the mode's program under.
  static std::string ProgramName(int32_t mode);
  // The pixel piece of a mode: the two reads, the operation and the alpha line.
  static std::string PixelOperation(int32_t mode);

  Orsa::Value Opacity1{1.0};
  Orsa::Value Opacity2{1.0};
  Orsa::Value BlendMode{int32_t{0}};
};

}  // namespace OrsaNodesStandard
