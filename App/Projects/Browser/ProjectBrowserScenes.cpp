// The project browser's scenes, made anew on each instantiation.
#include "App/Projects/Browser/ProjectBrowserScenes.h"

#include "App/Projects/Browser/ProjectViewController.h"
#include "App/Shell/SceneRegistry.h"

namespace Projects {

// Both storyboards get the same scene name and differ in the layout flag. The factory captures
// that flag by value, because the loop variable is gone when a scene is made later.
void RegisterProjectBrowserScenes() {
  using Shell::SceneRegistry;
  for (const bool phone : {true, false}) {
    const char* storyboard = phone ? "ProjectUI_iPhone" : "ProjectUI_iPad";
    SceneRegistry::registerStoryboard(storyboard);
    SceneRegistry::registerScene(storyboard, "project-page",
                                 [phone] { return std::make_shared<ProjectViewController>(phone); });
  }
}

}  // namespace Projects
