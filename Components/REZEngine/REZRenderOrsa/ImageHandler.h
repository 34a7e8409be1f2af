// The render handler of image providers: one node per provider, named after its reference id.
// Explicit images get an input node the host feeds; a provider naming a generator node class
// gets that node; every other provider draws its own pixels into an input buffer, refilled
// only when its content changed, and hands it to each frame.
#pragma once

#include <memory>
#include <string>

#include "Components/REZEngine/REZRenderOrsa/Handler.h"

namespace REZRenderOrsa {

class ImageHandler : public Handler {
 public:
  bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  // Lets go of the buffer and removes the provider's node from the render-engine scene.
  bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;
  bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object) override;

  static ImageHandler& Shared();

 private:
  // Takes the render instance's input size when it has one.
  static void TakeInstanceSize(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);
  static void RefreshLocalImage(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);
  // A generator node must make pictures: a node of another kind, or of no class, is refused.
  static bool MakeGenerator(RenderOrsa& bridge, const std::string& nodeClass, const std::string& nodeName);
};

}  // namespace REZRenderOrsa
