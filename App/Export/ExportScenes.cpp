// The export screens' scenes, made anew on each instantiation.
#include "App/Export/ExportScenes.h"

#include "App/Export/ExportMetadataViewController.h"
#include "App/Export/ExportMultiPickerController.h"
#include "App/Shell/SceneRegistry.h"

namespace Export {

void RegisterExportScenes() {
  using Shell::SceneRegistry;
  SceneRegistry::registerStoryboard("ExportImport");
  SceneRegistry::registerScene("ExportImport", "export-metadata-overlay",
                               [] { return std::make_shared<ExportMetadataViewController>(); });
  SceneRegistry::registerScene("ExportImport", "export-multipicker-popover",
                               [] { return std::make_shared<ExportMultiPickerController>(); });
}

}  // namespace Export
