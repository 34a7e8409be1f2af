// The shell's storyboards and its own scene.
#include "App/Shell/ShellScenes.h"

#include "App/Shell/FirstTimeProgressController.h"
#include "App/Shell/SceneRegistry.h"

namespace Shell {

// Registers the four storyboards by name, then the overlay scene under "CommonUI"; the scene is
// given as a factory, so a controller is made only when one is asked for.
void RegisterShellScenes() {
  for (const char* storyboard : {"CommonUI", "ExportImport", "ProjectUI_iPhone", "ProjectUI_iPad"})
    SceneRegistry::registerStoryboard(storyboard);
  SceneRegistry::registerScene("CommonUI", "firsttime-progress-overlay",
                               [] { return std::make_shared<FirstTimeProgressController>(); });
}

}  // namespace Shell
