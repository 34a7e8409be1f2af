// The render handler of the scene object: the fixed frame of every render-engine scene (the
// target, the mixup all placed objects are blended into and, on request, the post blend of the
// filtered picture with the unfiltered one), and the scene-wide values: opacity, post-blend
// mode, camera clip distances, the default light and the scene's lights.
#pragma once

#include <cstdint>
#include <string>

#include "Components/REZEngine/REZRenderOrsa/Handler.h"

namespace REZRenderOrsa {

class SceneHandler : public Handler {
 public:
  static constexpr const char* kTargetNode = "target";
  static constexpr const char* kSceneMixupNode = "scenemixup";
  static constexpr const char* kBlendBackNode = "blendback";

  // Not stored as the scene's handler, so every build meets it again.
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Also removes the fixed nodes, so the next build lays them down afresh.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  // The mixup node's mode for a post-blend mode of the scene, matched by name ("bfoScreen" to
  // the mode of "btoScreen"); Normal for names the mixup does not know.
  static int32_t MixupBlendMode(const std::string& postBlendMode);

  static SceneHandler& Shared();
};

}  // namespace REZRenderOrsa
