// The target node: writes the working image into every texture of the sample's output buffer,
// converted per texture: BGRA or RGBA byte order, YUVA, packed 4:2:2 (YUYV, UYVY), straight alpha,
// opaque for display, one field of an interlaced frame, placed by "FitMode".
#pragma once

#include <memory>

#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaNodesStandard {

class TargetNode : public Orsa::OrsaNode {
 public:
  TargetNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  Orsa::Value FitMode{int32_t{0}};
};

}  // namespace OrsaNodesStandard
