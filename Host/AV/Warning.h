// What the media framework works around and goes on with (a file cut short played as far as it
// goes) is told here: to the handler the platform registers, else to standard error.
#pragma once

#include <functional>
#include <string>

namespace AV {

using WarningHandler = std::function<void(const std::string& text)>;

// From any thread; null puts back standard error.
void SetWarningHandler(WarningHandler handler);
void Warn(const std::string& text);

}  // namespace AV
