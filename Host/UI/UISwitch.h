// A switch: on or off, turned over by a tap (touch up inside), which tells of the change. Off it
// shows a light track with a grey rim, on the on tint; the round knob slides across.
#pragma once

#include <memory>
#include <optional>

#include "Host/UI/UIControl.h"

namespace UI {

class UISwitch : public UIControl {
 public:
  explicit UISwitch(const Rect& frame = Rect());

  bool isOn() const { return on_; }
  // From code: no event is sent.
  void setOn(bool on, bool animated = false);

  std::optional<Color> onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<Color> color);
  std::optional<Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> color);

  static constexpr Size kSize{51, 31};

  Size sizeThatFits(Size size) const override { return kSize; }
  // Always the switch's own size, wherever its frame puts it.
  void setFrame(const Rect& frame) override;
  void layoutSubviews() override;
  void endTrackingWithTouch(const UITouch* touch, const UIEvent* event) override;

 protected:
  void controlStateDidChange() override;

 private:
  void attachSubviews();
  void refreshLook();

  bool on_ = false;
  std::optional<Color> onTint_;
  std::optional<Color> thumbTint_;
  std::shared_ptr<UIView> track_;
  std::shared_ptr<UIView> knob_;
  bool attached_ = false;
};

}  // namespace UI
