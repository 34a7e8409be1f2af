// A stepper: a minus and a plus half that take a step off or add one to a value within a range,
// on touch down and again and again while held (autorepeat), telling of every change. At an end
// its half is greyed, unless the value wraps round.
#pragma once

#include <memory>

#include "Host/UI/UIControl.h"

namespace Dispatch {
class Timer;
}

namespace UI {

class UIStepper : public UIControl {
 public:
  explicit UIStepper(const Rect& frame = Rect());
  ~UIStepper() override;

  double value() const { return value_; }
  void setValue(double value);
  double minimumValue() const { return minimumValue_; }
  void setMinimumValue(double value);
  double maximumValue() const { return maximumValue_; }
  void setMaximumValue(double value);
  double stepValue() const { return stepValue_; }
  void setStepValue(double step);
  bool wraps() const { return wraps_; }
  void setWraps(bool wraps);
  bool autorepeat() const { return autorepeat_; }
  void setAutorepeat(bool autorepeat) { autorepeat_ = autorepeat; }
  // Not continuous: while held, one event when the finger lifts.
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  static constexpr Size kSize{94, 29};
  // Held, the first repeat comes after this, the next ones this often.
  static constexpr double kRepeatDelay = 0.5;
  static constexpr double kRepeatInterval = 0.1;

  Size sizeThatFits(Size size) const override { return kSize; }
  // Always the stepper's own size, wherever its frame puts it.
  void setFrame(const Rect& frame) override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;
  void tintColorDidChange() override { setNeedsDisplay(); }
  bool beginTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  bool continueTrackingWithTouch(const UITouch& touch, const UIEvent* event) override;
  void endTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;
  void cancelTrackingWithEvent(const UIEvent* event) override;

 private:
  // -1 the minus half, +1 the plus half.
  bool canStep(int direction) const;
  void step();
  void stopRepeating();

  double value_ = 0;
  double minimumValue_ = 0;
  double maximumValue_ = 100;
  double stepValue_ = 1;
  bool wraps_ = false;
  bool autorepeat_ = true;
  bool continuous_ = true;
  int pressed_ = 0;
  bool changedWhileHeld_ = false;
  std::shared_ptr<Dispatch::Timer> timer_;
};

}  // namespace UI
