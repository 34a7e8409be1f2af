// The page's opener hears the end of a run through the shell's delegate, which the editor and the
// album hold without knowing the export screens.
#pragma once

#include "App/Export/ExportError.h"
#include "App/Shell/ExportImportDelegate.h"

namespace Export {

using ExportImportDelegate = Shell::ExportImportDelegate;

}  // namespace Export
