// The export screens' scenes in the storyboard "ExportImport": "export-metadata-overlay" and
// "export-multipicker-popover".
#pragma once

namespace Export {

// Registers the scenes (the storyboard too, when it is not known yet).
void RegisterExportScenes();

}  // namespace Export
