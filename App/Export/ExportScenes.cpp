// The export screens' scenes, made anew on each instantiation.
#include "App/Export/ExportScenes.h"

#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Export/ExportMetadataViewController.h"
#include "App/Export/ExportOpenInPresenter.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Export/ExportMultiPickerController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/SceneRegistry.h"

namespace Export {

// Registers a factory for each export screen under its storyboard and identifier, installs the
// Open In presenter, and turns a run description into a configured process page. The page is made
// through the storyboard, so the identifier registered here and the one MakeProcessPage asks for
// must stay the same string. MakeProcessPage then copies the run's values through the page's
// setters and hands it back unshown.
void RegisterExportScenes() {
  using Shell::SceneRegistry;
  SceneRegistry::registerStoryboard("ExportImport");
  SceneRegistry::registerScene("ExportImport", "export-metadata-overlay",
                               [] { return std::make_shared<ExportMetadataViewController>(); });
  SceneRegistry::registerScene("ExportImport", "export-multipicker-popover",
                               [] { return std::make_shared<ExportMultiPickerController>(); });
  SceneRegistry::registerScene("ExportImport", "provider-popover",
                               [] { return std::make_shared<ExportImportViewController>(); });
  SceneRegistry::registerScene("ExportImport", "export-process-page",
                               [] { return std::make_shared<ExportProcessViewController>(); });
  SceneRegistry::registerStoryboard("CommonUI");
  SceneRegistry::registerScene("CommonUI", "error-overlay", [] { return std::make_shared<ErrorViewController>(); });
}

void RegisterOpenInPresenter() { WebEngine::WEProviderOtherApp::SetPresenter(MakeOpenInPresenter()); }

std::shared_ptr<UI::UIViewController> MakeProcessPage(const Shell::ExportProcessRun& run) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().exportStoryboard();
  auto page = storyboard ? std::dynamic_pointer_cast<ExportProcessViewController>(
                               storyboard->instantiateViewControllerWithIdentifier("export-process-page"))
                         : nullptr;
  // A missing storyboard, an unknown scene and a controller of another class all end here as null,
  // so callers have to test the result.
  if (!page) return nullptr;
  page->setProcessType(run.processType);
  page->setProviderName(run.providerName);
  page->setWebProvider(run.webProvider);
  // The run and the page both hold the delegate weakly. One that is already gone becomes null
  // here, and the page is still returned.
  page->setDelegate(run.delegate.lock());
  page->setImportURL(run.importURL);
  page->setShowLoginSwitch(run.showLoginSwitch);
  page->setOutputSettings(run.outputSettings);
  return page;
}

}  // namespace Export
