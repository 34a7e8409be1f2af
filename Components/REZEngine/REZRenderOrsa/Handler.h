// The base of the render handlers: the bridge serves each object through the handler of its
// kind, which makes, updates and releases the object's render-engine nodes. The plain handler
// makes nothing; it only marks the object as visited in a build.
#pragma once

#include <memory>

#include "Components/REZEngine/REZEngine/Object.h"

namespace REZRenderOrsa {

class RenderOrsa;

class Handler {
 public:
  Handler() = default;
  virtual ~Handler() = default;
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

  virtual bool ResourceBegin(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);
  virtual bool ResourceEnd(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);
  virtual bool Process(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);
  virtual bool UpdateParameters(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);

  // The shared instance of the plain handler.
  static Handler& Plain();

 protected:
  // Destroys the one node an object was given and lets go of its render data and handler.
  static void ReleaseOwnNode(RenderOrsa& bridge, const std::shared_ptr<REZEngine::Object>& object);
};

}  // namespace REZRenderOrsa
