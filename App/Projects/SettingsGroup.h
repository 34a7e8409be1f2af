// One titled section of the settings popover: its title key and its rows in display order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Projects/SettingsItem.h"

namespace Projects {

struct SettingsGroup {
  std::string displayLabel;
  std::vector<std::shared_ptr<SettingsItem>> items;

  static std::shared_ptr<SettingsGroup> groupWithLabel(std::string label,
                                                       std::vector<std::shared_ptr<SettingsItem>> items) {
    auto group = std::make_shared<SettingsGroup>();
    group->displayLabel = std::move(label);
    group->items = std::move(items);
    return group;
  }
};

}  // namespace Projects
