// The text a settings slider shows for its value: the row's value format (a localised format for
// one double) with the number's decimal point written as the user's locale writes it.
#pragma once

#include <string>

namespace Projects {

std::string SettingsValueText(const std::string& format, double value);

}  // namespace Projects
