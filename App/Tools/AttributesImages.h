// The clip inspector's own pictures, drawn in code as white templates: "rotate" (a quarter-turn
// arrow), "sliptrim-frame" (the slip window's frame, drawn resizable), "fit-aspect", "fit-fill",
// "fit-fill-focus", "fit-stretch" (a picture in a frame for each fit mode), "duration-lock" (a
// padlock) and "switch-check" (a tick in a box). The app registers the drawer at start
// (Shell::AddImageDrawer); the screens take them by name from Shell::KivImage.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Tools {

// The picture of that name at `scale` pixels a point; empty for a name not drawn here.
UI::UIImage DrawAttributesImage(const std::string& name, double scale);

}  // namespace Tools
