// The export screens' scenes, made anew on each instantiation.
#include "App/Export/ExportScenes.h"

#include <utility>

#include "App/Export/ErrorViewController.h"
#include "App/Export/ExportImportViewController.h"
#include "App/Export/ExportMetadataViewController.h"
#include "App/Export/ExportOpenInPresenter.h"
#include "App/Export/ExportProcessViewController.h"
#include "App/Export/ExportMultiPickerController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ProjectArchiveImport.h"
#include "App/Shell/SceneRegistry.h"

namespace Export {
namespace {

// The project page's listener for the import of a received archive.
class ReceivedArchiveListener : public ExportImportDelegate {
 public:
  explicit ReceivedArchiveListener(std::function<void(const std::string&)> imported) : imported_(std::move(imported)) {}
  void exportImportCancelled() override { tell(""); }
  void exportImportCompleteWithError(const ExportErrorRef& error,
                                     const std::optional<std::vector<std::string>>& items) override {
    tell(!error && items && !items->empty() ? items->front() : std::string());
  }

 private:
  void tell(const std::string& name) {
    // The listener may go during the call: the call works on its own copy.
    auto imported = std::exchange(imported_, nullptr);
    if (imported) imported(name);
  }
  std::function<void(const std::string&)> imported_;
};

std::shared_ptr<void> OpenReceivedArchive(const std::string& url, std::function<void(const std::string&)> imported) {
  auto* storyboard = Shell::KivGlobals::sharedGlobals().exportStoryboard();
  auto page = storyboard ? std::dynamic_pointer_cast<ExportProcessViewController>(
                               storyboard->instantiateViewControllerWithIdentifier("export-process-page"))
                         : nullptr;
  if (!page) return nullptr;
  auto listener = std::make_shared<ReceivedArchiveListener>(std::move(imported));
  page->setProviderName("AirDrop");
  page->setProcessType(ExportProcessImportProject);
  page->setDelegate(listener);
  page->setImportURL(url);
  Shell::KivStyle::presentOverlayViewController(page, true);
  return listener;
}

}  // namespace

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
  Shell::SetArchiveImportOpener(OpenReceivedArchive);
}

void RegisterOpenInPresenter() { WebEngine::WEProviderOtherApp::SetPresenter(MakeOpenInPresenter()); }

}  // namespace Export
