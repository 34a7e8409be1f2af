// The voice-over range on the timeline: a translucent band with a thin marker at each end, red
// while the take may still grow and white once it is frozen.
#pragma once

#include <memory>

#include "App/Editor/EditingToolViews.h"
#include "Host/UI/UIImageView.h"

namespace Tools {

class VoiceoverIndicatorView : public Editor::IVoiceoverIndicatorView {
 public:
  explicit VoiceoverIndicatorView(const UI::Rect& frame = UI::Rect());
  void setFrame(const UI::Rect& frame) override;
  void didMoveToSuperview() override { attachSubviews(); }
  void layoutSubviews() override { attachSubviews(); }
  bool isFrozen() const override { return isFrozen_; }
  void setIsFrozen(bool frozen) override;

  const std::shared_ptr<UI::UIImageView>& leftMarker() const { return leftMarker_; }
  const std::shared_ptr<UI::UIImageView>& rightMarker() const { return rightMarker_; }

 private:
  void placeMarkers();
  // Subviews go in once the view is shared.
  void attachSubviews();
  bool attached_ = false;
  std::shared_ptr<UI::UIImageView> leftMarker_;
  std::shared_ptr<UI::UIImageView> rightMarker_;
  bool isFrozen_ = false;
};

}  // namespace Tools
