// The project browser's scene "project-page" of the phone and tablet project storyboards
// ("ProjectUI_iPhone", "ProjectUI_iPad"), each with its own layout of the "project-cell" cell.
#pragma once

namespace Projects {

// Registers the scene in both storyboards (the storyboards too, when they are not known yet).
void RegisterProjectBrowserScenes();

}  // namespace Projects
