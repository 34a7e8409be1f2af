// The render handler of placed objects that one node draws: the node of the class the object
// names, blended into the scene mixup, with its size, visibility, colour and placement.
// This is the first road through it; materials, filters, parameter maps, lights and menu
// buttons join it later.
#pragma once

#include "Components/REZEngine/REZRenderOrsa/TransformHandler.h"

namespace REZRenderOrsa {

class GeometryHandler : public TransformHandler {
 public:
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Removes the object's node from the render-engine scene.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  static GeometryHandler& Shared();
};

}  // namespace REZRenderOrsa
