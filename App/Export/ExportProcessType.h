// The export screens name the shell's process types in their own namespace.
#pragma once

#include "App/Shell/ExportProcessType.h"

namespace Export {

using Shell::ExportProcessType;
using enum Shell::ExportProcessType;

}  // namespace Export
