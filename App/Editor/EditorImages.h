// The editor's tool pictures, drawn in code as white templates that the tool buttons tint:
// the play, pause, jump, mark, split, delete, mixer, insert, undo, redo, voice-over, toolbox,
// story/timeline, projects, export, full-screen, settings and render buttons and the three
// delete looks of a drag.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Editor {

// The picture of that name at `scale` pixels a point; empty for a name not drawn here.
UI::UIImage DrawEditorImage(const std::string& name, double scale);

}  // namespace Editor
