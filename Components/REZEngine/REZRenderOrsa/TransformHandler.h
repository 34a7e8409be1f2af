// The base of the handlers of placed objects: links an object's node to its parent's node and
// sends its placement, in full at a build and what changed in each frame.
#pragma once

#include "Components/REZEngine/REZRenderOrsa/Handler.h"

namespace REZRenderOrsa {

class TransformHandler : public Handler {
 public:
  // Leaves storing the render handler to the subclasses, which call it after making their nodes.
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // False when the object has no render data.
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
};

}  // namespace REZRenderOrsa
