// The scenes of the project screens' overlays and popovers in the storyboard "CommonUI":
// "naming-overlay", "settings-popover", "help-overlay" and "credits-overlay".
#pragma once

namespace Projects {

// Registers the four scenes (the storyboard too, when it is not known yet).
void RegisterProjectsScenes();

}  // namespace Projects
