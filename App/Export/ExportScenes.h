// The export screens' scenes: "export-metadata-overlay", "export-multipicker-popover",
// "provider-popover" and "export-process-page" of "ExportImport", "error-overlay" of "CommonUI".
#pragma once

#include <memory>

#include "App/Shell/ScreenPresenters.h"

namespace UI {
class UIViewController;
}

namespace Export {

// Registers the scenes (the storyboard too, when it is not known yet).
void RegisterExportScenes();
// The "Other App" provider's Open In menu, over the document interaction controller.
void RegisterOpenInPresenter();
// The process page of "ExportImport" set up for the run, not yet shown; none when the storyboard
// has no page.
std::shared_ptr<UI::UIViewController> MakeProcessPage(const Shell::ExportProcessRun& run);

}  // namespace Export
