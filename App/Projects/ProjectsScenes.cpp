// The project screens' scenes, made anew on each instantiation.
#include "App/Projects/ProjectsScenes.h"

#include "App/Projects/CreditsController.h"
#include "App/Projects/HelpViewController.h"
#include "App/Projects/NamingController.h"
#include "App/Projects/SettingsController.h"
#include "App/Shell/SceneRegistry.h"

namespace Projects {

// Fills the scene registry with one factory per screen, so that a controller is built when its
// identifier is asked for, as the settings popover does with "settings-popover".
void RegisterProjectsScenes() {
  using Shell::SceneRegistry;
  SceneRegistry::registerStoryboard("CommonUI");
  // The identifiers are matched as text, so a name changed here must change at its callers too.
  SceneRegistry::registerScene("CommonUI", "naming-overlay", [] { return std::make_shared<NamingController>(); });
  SceneRegistry::registerScene("CommonUI", "settings-popover", [] { return std::make_shared<SettingsController>(); });
  SceneRegistry::registerScene("CommonUI", "help-overlay", [] { return std::make_shared<HelpViewController>(); });
  SceneRegistry::registerScene("CommonUI", "credits-overlay", [] { return std::make_shared<CreditsController>(); });
}

}  // namespace Projects
