// The export screens' scenes: "export-metadata-overlay", "export-multipicker-popover",
// "provider-popover" and "export-process-page" of "ExportImport", "error-overlay" of "CommonUI".
#pragma once

namespace Export {

// Registers the scenes (the storyboard too, when it is not known yet).
void RegisterExportScenes();
// The "Other App" provider's Open In menu, over the document interaction controller.
void RegisterOpenInPresenter();

}  // namespace Export
