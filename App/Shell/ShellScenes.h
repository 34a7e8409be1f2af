// The shell's own scenes: the storyboards of the app and the first-time progress overlay. The
// screens register their own scenes into these storyboards.
#pragma once

namespace Shell {

// Registers the storyboards "CommonUI", "ExportImport", "ProjectUI_iPhone" and "ProjectUI_iPad"
// and the scene "firsttime-progress-overlay" of "CommonUI".
void RegisterShellScenes();

}  // namespace Shell
