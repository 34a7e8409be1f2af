// The render handler of materials: a material has no node of its own; it links the nodes of its
// images (through a shader or a chain of texture filters) into the inputs of the nodes that draw
// its parent, and copies its tint, lighting, render states, blend code and texture rectangles
// onto them.
#pragma once

#include <cstdint>
#include <string>

#include "Components/REZEngine/REZRenderOrsa/Handler.h"

namespace REZRenderOrsa {

class MaterialHandler : public Handler {
 public:
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // False when the material has no parent or either has no render record.
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  // Links one image into input `input` of the parent's drawing nodes; `kind` selects the shader
  // (0 main, 1 second, 5 shape).
  void ConnectImage(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& material, int32_t imageID,
                    int32_t input, int32_t kind);

  // The drawing node's blend selection for a material blend mode.
  static int32_t BlendCode(const std::string& blendMode);
  // The narrowest visible share of a texture: a share of 0 would stretch it without end.
  static constexpr double kMinimumTexturePercent = 0.001;

  static MaterialHandler& Shared();
};

}  // namespace REZRenderOrsa
