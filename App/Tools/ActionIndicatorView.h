// The flash over a preview that confirms a step of one or ten frames or a mark set: an icon on a
// rounded translucent square that slides in or fades in, stays a moment and fades out.
#pragma once

#include <memory>

#include "App/Editor/EditingToolViews.h"
#include "Host/UI/UIImageView.h"

namespace Tools {

class ActionIndicatorView : public Editor::IActionIndicatorView {
 public:
  ActionIndicatorView();
  void layoutSubviews() override;
  void didMoveToSuperview() override { attachSubviews(); }
  // Types 0 to 5 (Editor::ActionIndicatorType); any other does nothing.
  void animateWithType(int type) override;
  void animateFrameIndicatorWithOffset(double dx);
  void animateMarkInOutIndicator();

  const std::shared_ptr<UI::UIImageView>& image() const { return image_; }
  const std::shared_ptr<UI::UIView>& background() const { return background_; }

 private:
  void fadeOutLater();
  // Subviews go in once the view is shared.
  void attachSubviews();
  bool attached_ = false;
  std::shared_ptr<UI::UIImageView> image_;
  std::shared_ptr<UI::UIView> background_;
};

}  // namespace Tools
