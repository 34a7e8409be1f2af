// The rows of the settings popover, one cell class per kind of control, and the section header.
// Each cell carries its row's setting name and action bits, so that the popover can find the cell
// of a control by the control's accessibility label and collect the row's actions. A reused cell
// keeps its lists, step and current value until the popover fills it again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Shell/StyledWidgets.h"
#include "Host/UI/UIStepper.h"
#include "Host/UI/UITableViewCell.h"

namespace Projects {

class SettingsCell : public Shell::UIKivPopTableViewCell {
 public:
  explicit SettingsCell(const std::string& reuseIdentifier);
  std::string settingName;
  int dismissAction = 0;

 protected:
  // The content view's width inset by the margin at both sides.
  double innerWidth() const;
  static constexpr double kMargin = 15;
};

class SettingsButtonCell : public SettingsCell {
 public:
  static constexpr const char* kIdentifier = "settings-button-cell";
  explicit SettingsButtonCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopButton> button() const { return button_.lock(); }
  void layoutSubviews() override;

 private:
  std::weak_ptr<Shell::UIKivPopButton> button_;
};

class SettingsSliderCell : public SettingsCell {
 public:
  static constexpr const char* kIdentifier = "settings-slider-cell";
  explicit SettingsSliderCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopLabel> sliderLabel() const { return sliderLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopSlider> slider() const { return slider_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> sliderValueLabel() const { return sliderValueLabel_.lock(); }
  void layoutSubviews() override;
  // Shows the current value through the value format.
  void showCurrentValue();

  double step = 0;
  std::string valueFormat;
  // Empty for a continuous range.
  std::vector<double> valueArray;
  double currentValue = 0;
  // While a finger holds the slider, each step is shown and set in memory; the settings file
  // takes the value once, when the finger lifts.
  bool held = false;
  bool changedWhileHeld = false;

 private:
  std::weak_ptr<Shell::UIKivPopLabel> sliderLabel_;
  std::weak_ptr<Shell::UIKivPopSlider> slider_;
  std::weak_ptr<Shell::UIKivPopLabel> sliderValueLabel_;
};

class SettingsSwitchCell : public SettingsCell {
 public:
  static constexpr const char* kIdentifier = "settings-switch-cell";
  explicit SettingsSwitchCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopLabel> switchLabel() const { return switchLabel_.lock(); }
  // A button whose selected state is the switch's state.
  std::shared_ptr<Shell::UIKivPopButton> switchControl() const { return switchControl_.lock(); }
  void layoutSubviews() override;

 private:
  std::weak_ptr<Shell::UIKivPopLabel> switchLabel_;
  std::weak_ptr<Shell::UIKivPopButton> switchControl_;
};

class SettingsStepperCell : public SettingsCell {
 public:
  static constexpr const char* kIdentifier = "settings-stepper-cell";
  explicit SettingsStepperCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopLabel> stepperLabel() const { return stepperLabel_.lock(); }
  std::shared_ptr<UI::UIStepper> stepperControl() const { return stepperControl_.lock(); }
  std::shared_ptr<Shell::UIKivPopLabel> stepperValue() const { return stepperValue_.lock(); }
  void layoutSubviews() override;

  std::vector<std::string> displayArray;
  std::vector<std::string> valueArray;

 private:
  std::weak_ptr<Shell::UIKivPopLabel> stepperLabel_;
  std::weak_ptr<UI::UIStepper> stepperControl_;
  std::weak_ptr<Shell::UIKivPopLabel> stepperValue_;
};

class SettingsFitModeCell : public SettingsCell {
 public:
  static constexpr const char* kIdentifier = "settings-fitmode-cell";
  explicit SettingsFitModeCell(const std::string& reuseIdentifier = kIdentifier);
  std::shared_ptr<Shell::UIKivPopLabel> fitModeLabel() const { return fitModeLabel_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> buttonAspectFit() const { return buttonAspectFit_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> buttonAspectFill() const { return buttonAspectFill_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> buttonAspectFillFocus() const { return buttonAspectFillFocus_.lock(); }
  std::shared_ptr<Shell::UIKivPopButton> buttonStretch() const { return buttonStretch_.lock(); }
  // The four buttons in the order of their fit modes (fit, fill, stretch, fill with focus).
  std::vector<std::shared_ptr<Shell::UIKivPopButton>> buttonsByMode() const;
  // Exactly the button of `mode` is selected.
  void selectMode(int64_t mode);
  void layoutSubviews() override;

 private:
  std::weak_ptr<Shell::UIKivPopLabel> fitModeLabel_;
  std::weak_ptr<Shell::UIKivPopButton> buttonAspectFit_;
  std::weak_ptr<Shell::UIKivPopButton> buttonAspectFill_;
  std::weak_ptr<Shell::UIKivPopButton> buttonAspectFillFocus_;
  std::weak_ptr<Shell::UIKivPopButton> buttonStretch_;
};

// A section title: the label is inset 18 points at the sides and 2 at top and bottom.
class SettingsHeaderView : public UI::UITableViewHeaderFooterView {
 public:
  static constexpr const char* kIdentifier = "settings-header";
  static constexpr double kSideInset = 18;
  static constexpr double kTopInset = 2;
  explicit SettingsHeaderView(std::string reuseIdentifier = kIdentifier);
  const std::shared_ptr<Shell::UIKivPopLabel>& label() const { return label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<Shell::UIKivPopLabel> label_;
};

}  // namespace Projects
