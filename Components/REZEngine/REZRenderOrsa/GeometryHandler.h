// The render handler of placed objects that one node draws: the node of the class the object
// names, the blend node of a blending null object, the output plane after post filters, their
// links into the scene mixup or the parent's blend node, the object's parameter mapping, its
// size, visibility, menu-button tints and lights.
#pragma once

#include <string>
#include <vector>

#include "Components/REZEngine/REZRenderOrsa/ObjectData.h"
#include "Components/REZEngine/REZRenderOrsa/TransformHandler.h"

namespace REZRenderOrsa {

struct ButtonColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;
};

class GeometryHandler : public TransformHandler {
 public:
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Removes the nodes the object was given, so nothing of it draws after a rebuild.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  // The mapping text: groups of five fields (engine parameter, node parameter, scale, offset,
  // a fifth number); an empty field where a group would begin is skipped, an incomplete last
  // group dropped.
  static std::vector<ParmMap> ParseMapping(const std::string& text);
  // The node classes a placed object may be drawn with.
  static bool IsDrawingNodeClass(const std::string& className);
  static ButtonColor GetSimulateColor(const std::shared_ptr<REZEngine::Object>& groupLayer,
                                      const std::shared_ptr<REZEngine::Object>& sceneObject);
  static ButtonColor GetMaskColor(const std::shared_ptr<REZEngine::Object>& groupLayer);

  static GeometryHandler& Shared();
};

}  // namespace REZRenderOrsa
