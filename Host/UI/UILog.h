// Problems of the view toolkit, written to the standard error stream (the toolkit sits below the
// platform's log facility).
#pragma once

#include <string>

namespace UI {

void LogUIProblem(const std::string& message);

}  // namespace UI
