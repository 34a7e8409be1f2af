// A progress view: a thin track filled from the left as far as the progress (0 to 1) goes.
#pragma once

#include <memory>
#include <optional>

#include "Host/UI/UIView.h"

namespace UI {

class UIProgressView : public UIView {
 public:
  explicit UIProgressView(const Rect& frame = Rect());

  double progress() const { return progress_; }
  // Kept within 0 to 1; animated, the fill grows or shrinks there.
  void setProgress(double progress, bool animated = false);
  // The fill's colour: the tint colour unless set.
  std::optional<Color> progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<Color> color);
  std::optional<Color> trackTintColor() const { return trackTint_; }
  void setTrackTintColor(std::optional<Color> color);

  static constexpr double kHeight = 2;

  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
  void layoutSubviews() override;
  void tintColorDidChange() override;

 private:
  void attachSubviews();
  void refreshLook();

  double progress_ = 0;
  std::optional<Color> progressTint_;
  std::optional<Color> trackTint_;
  std::shared_ptr<UIView> fill_;
  bool attached_ = false;
};

}  // namespace UI
