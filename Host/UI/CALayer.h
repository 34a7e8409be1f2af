// A view's layer: how the compositor styles the view (rounded corners, a border drawn above the
// subviews, a shadow below the view, masking to the bounds) and what it shows as content: the
// pixels the view drew, or a GL texture someone else draws into.
#pragma once

#include <cstdint>
#include <memory>

#include "Host/UI/BackingStore.h"
#include "Host/UI/Geometry.h"

namespace UI {

class UIView;

// A texture of the compositor's share group, drawn by another context.
struct ExternalTexture {
  uint32_t name = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool bottomRowFirst = true;  // as GL draws into a framebuffer
  bool blueFirst = false;       // bytes uploaded in BGRA order (decoded video) into an RGBA texture
  explicit operator bool() const { return name != 0 && pixelWidth > 0 && pixelHeight > 0; }
};

class CALayer {
 public:
  explicit CALayer(UIView& view);
  CALayer(const CALayer&) = delete;
  CALayer& operator=(const CALayer&) = delete;

  // Rounds the background and the border; clips content and subviews only with masksToBounds.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  // Drawn inside the bounds, above the subviews.
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  const Color& borderColor() const { return borderColor_; }
  void setBorderColor(const Color& color);
  // The view's clipsToBounds.
  bool masksToBounds() const;
  void setMasksToBounds(bool masks);

  // The shadow is cast by the view's own background and content (not by its subviews), blurred
  // by the radius and moved by the offset (y down); none while the opacity is 0.
  const Color& shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& color);
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius);

  // Pixels a point of the content; the screen's unless set (0 goes back to the screen's).
  double contentsScale() const;
  void setContentsScale(double scale);
  // Accepted and ignored: drawing happens in the display pass either way.
  bool drawsAsynchronously() const { return drawsAsynchronously_; }
  void setDrawsAsynchronously(bool asynchronous) { drawsAsynchronously_ = asynchronous; }

  UIView& view() const { return view_; }

  // --- For the display pass and the compositor.
  BackingStore& contents() { return contents_; }
  BackingStore& shadowStore() { return shadow_; }
  // What the shadow store was made from; a different key makes it again.
  struct ShadowKey {
    Size size;
    double scale = 0, radius = 0, opacity = 0, cornerRadius = 0;
    Color color, background;
    uint64_t contentsGeneration = 0;
    friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
  };
  ShadowKey shadowKey;
  const ExternalTexture& externalTexture() const { return external_; }
  void setExternalTexture(const ExternalTexture& texture);

 private:
  void changed() const;

  UIView& view_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_ = Color::Black();
  Color shadowColor_ = Color::Black();
  double shadowOpacity_ = 0;
  Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  double contentsScale_ = 0;
  bool drawsAsynchronously_ = false;
  BackingStore contents_;
  BackingStore shadow_;
  ExternalTexture external_;
};

}  // namespace UI
