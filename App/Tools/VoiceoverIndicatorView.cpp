// The voice-over range marker.
#include "App/Tools/VoiceoverIndicatorView.h"

#include "App/Shell/KivStyle.h"
#include "App/Tools/TrimToolImages.h"

namespace Tools {
// Lays a coloured band with a marker image at each end, placed again on every setFrame. The
// markers cannot be added here, since weak_from_this stays empty until a shared_ptr owns the view;
// the later calls each try attachSubviews, and attached_ lets it succeed once.
VoiceoverIndicatorView::VoiceoverIndicatorView(const UI::Rect& frame)
    : IVoiceoverIndicatorView(frame), leftMarker_(std::make_shared<UI::UIImageView>()), rightMarker_(std::make_shared<UI::UIImageView>()) {
  const UI::UIImage marker = ToolImageNamed("voiceoverMarker").Resizable(Graphics::EdgeInsets{2, 3, 2, 0});
  leftMarker_->setImage(marker);
  rightMarker_->setImage(marker);
  leftMarker_->setAccessibilityIdentifier("LeftMarker");
  rightMarker_->setAccessibilityIdentifier("RightMarker");
  setAccessibilityIdentifier("VoiceoverHighlight");
  setBackgroundColor(ToolColor(9, 0.4));
  placeMarkers();
}

void VoiceoverIndicatorView::attachSubviews() {
  if (attached_ || weak_from_this().expired()) return;
  attached_ = true;
  addSubview(leftMarker_);
  addSubview(rightMarker_);
}

void VoiceoverIndicatorView::setFrame(const UI::Rect& frame) {
  UIView::setFrame(frame);
  attachSubviews();
  placeMarkers();
}

void VoiceoverIndicatorView::placeMarkers() {
  if (!leftMarker_ || !rightMarker_) return;
  const UI::Rect b = bounds();
  leftMarker_->setFrame(UI::Rect(b.origin.x - 1, b.origin.y, 3, b.size.height));
  // Mirrors the left marker, which covers -1 to 2: at width 100 this one covers 98 to 101. Below
  // width 3 the two would overlap, so this one shrinks to nothing.
  rightMarker_->setFrame(UI::Rect(b.size.width - 2, b.origin.y, b.size.width < 3 ? 0 : 3, b.size.height));
}

void VoiceoverIndicatorView::setIsFrozen(bool frozen) {
  attachSubviews();
  isFrozen_ = frozen;
  // Replaces the colour set at construction, which stays until the first call here, even though
  // isFrozen_ is already false.
  setBackgroundColor(ToolColor(frozen ? 33 : 32));
  setAccessibilityValue(frozen ? "Color=White" : "Color=Red");
  setNeedsDisplay();
}

}  // namespace Tools
