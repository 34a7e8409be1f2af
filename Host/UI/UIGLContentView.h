// A view whose content is a GL texture drawn by another context (the render preview, the video
// view): that context shares textures with the compositor's, draws into the texture (through a
// framebuffer of its own), finishes, and says so with contentDidChange.
#pragma once

#include <cstdint>

#include "Host/GL/Context.h"
#include "Host/UI/UIView.h"

namespace UI {

class UIGLContentView : public UIView {
 public:
  using UIView::UIView;

  // The context to share textures with; null when nothing is composited (no GL ES 2).
  static GL::Context* shareContext();

  // Shows `texture` (in the compositor's share group) over the background, stretched to the
  // bounds; 0 shows the background only. GL draws bottom row first, hence the default; pictures
  // uploaded from memory come top row first, and decoded video with blue first.
  void setContentTexture(uint32_t texture, int pixelWidth, int pixelHeight, bool bottomRowFirst = true,
                         bool blueFirst = false);
  const ExternalTexture& contentTexture() const { return layer().externalTexture(); }
  // The texture has new pixels: the window composites again.
  void contentDidChange();
  // The pixel size that matches the bounds at the layer's scale: what the texture should have.
  int preferredPixelWidth() const;
  int preferredPixelHeight() const;
};

}  // namespace UI
