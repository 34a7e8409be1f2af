// One row of the settings popover as plain data: the setting it stores under, the action bits it
// adds, the kind of control, its label key, the value format and the range of its values.
#pragma once

#include <memory>
#include <string>

namespace Projects {

// The kinds of control a row shows.
enum SettingsControlType : int {
  sctButton = 0,
  sctSlider = 1,
  sctSwitch = 2,
  sctStepper = 3,
  sctFitMode = 4,
};

struct SettingsItem {
  // The user-defaults key, or a plain identifier for rows that store nothing; also the
  // accessibility label of the row's controls.
  std::string settingName;
  int dismissAction = 0;
  int controlType = sctButton;
  // A localised-string key (the button title for buttons).
  std::string displayLabel;
  // A format for one double (sliders); empty otherwise.
  std::string valueFormat;
  // Sliders: "min-max[-step]" or numbers joined by ","; steppers: "label:value" pairs joined by ",".
  std::string range;

  static std::shared_ptr<SettingsItem> itemWithSettingName(std::string settingName, int action, int controlType,
                                                           std::string label, std::string format, std::string range) {
    auto item = std::make_shared<SettingsItem>();
    item->settingName = std::move(settingName);
    item->dismissAction = action;
    item->controlType = controlType;
    item->displayLabel = std::move(label);
    item->valueFormat = std::move(format);
    item->range = std::move(range);
    return item;
  }
};

}  // namespace Projects
