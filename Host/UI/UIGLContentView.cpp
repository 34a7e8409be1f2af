// GL content views: their layer shows an outside texture.
#include "Host/UI/UIGLContentView.h"

#include <cmath>

#include "Host/UI/Compositor.h"
#include "Host/UI/UIWindow.h"

namespace UI {

// Passes another context's texture to the layer and asks the window to composite again when its
// pixels change.
GL::Context* UIGLContentView::shareContext() {
  Compositor* compositor = Compositor::shared();
  return compositor ? &compositor->context() : nullptr;
}

void UIGLContentView::setContentTexture(uint32_t texture, int pixelWidth, int pixelHeight, bool bottomRowFirst,
                                        bool blueFirst) {
  layer().setExternalTexture({texture, pixelWidth, pixelHeight, bottomRowFirst, blueFirst});
}

void UIGLContentView::contentDidChange() {
  if (auto w = window()) w->setNeedsComposite();
}

// The 1e-9 absorbs floating-point error before rounding up: 200.0000000001 gives 200 rather than
// 201, while 100.25 points at scale 2 make 200.5 and so 201.
int UIGLContentView::preferredPixelWidth() const {
  return int(std::ceil(bounds().Width() * layer().contentsScale() - 1e-9));
}

int UIGLContentView::preferredPixelHeight() const {
  return int(std::ceil(bounds().Height() * layer().contentsScale() - 1e-9));
}

}  // namespace UI
