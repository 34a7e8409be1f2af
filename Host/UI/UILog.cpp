// One line per problem on stderr.
#include "Host/UI/UILog.h"

#include <cstdio>

namespace UI {

void LogUIProblem(const std::string& message) {
  std::string line = "UI: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace UI
