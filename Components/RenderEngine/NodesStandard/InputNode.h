// The input node: turns an input image (BGRA, RGBA, YUVA, UYVY or YUYV, straight or premultiplied,
// a field or a frame) into the engine's working image: red, green, blue, alpha, premultiplied,
// progressive, placed by "FitMode".
#pragma once

#include <memory>

#include "Components/RenderEngine/OrsaNode.h"

namespace OrsaNodesStandard {

class InputNode : public Orsa::OrsaNode {
 public:
  InputNode();
  static std::shared_ptr<Orsa::INode> Create();

  Orsa::NodeParmMap& GetParameterMap() const override;
  void RegisterParameters() override;
  bool Render(const std::shared_ptr<Orsa::IInstanceInternal>& instance, const std::shared_ptr<Orsa::IScene>& scene,
              const std::shared_ptr<Orsa::ISample>& sample, const Orsa::RenderPtr& renderer) override;

  Orsa::Value FitMode{int32_t{0}};
};

}  // namespace OrsaNodesStandard
