// An activity indicator: a ring of spokes that turns while animating. Stopped, it hides itself
// unless told not to.
#pragma once

#include <memory>
#include <optional>

#include "Host/UI/UIView.h"

namespace Dispatch {
class Timer;
}

namespace UI {

// The platform's numbering.
enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class UIActivityIndicatorView : public UIView {
 public:
  explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
  ~UIActivityIndicatorView() override;

  UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
  // The spokes' colour: the style's (white or grey) unless set.
  Color color() const;
  void setColor(std::optional<Color> color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }
  // Which spoke is brightest now (0 to 11, clockwise from the top).
  int step() const { return step_; }

  static constexpr int kSpokes = 12;
  static constexpr double kTurnDuration = 1;  // seconds a turn

  Size sizeThatFits(Size size) const override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;

 private:
  UIActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  int step_ = 0;
  std::shared_ptr<Dispatch::Timer> timer_;
};

}  // namespace UI
