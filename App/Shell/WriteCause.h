// Why a file cannot be written where the app puts it, in the words the user is told.
#pragma once

#include <string>

namespace Shell {

// What keeps a write at `path` from happening: the nearest folder above it that exists cannot be
// written or its disk has no room (PI_Paths_WriteFailureCause, naming that folder), or the file
// that is there may not be written (naming the file). "" when nothing tells why.
std::string WriteCauseAt(const std::string& path);

}  // namespace Shell
