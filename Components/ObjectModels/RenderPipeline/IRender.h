// The offline renderer as the manager holds it; its job operations come with the renderer.
#pragma once

namespace RenderModel {

class IRender {
 public:
  virtual ~IRender() = default;
  virtual void Shutdown() = 0;
};

}  // namespace RenderModel
