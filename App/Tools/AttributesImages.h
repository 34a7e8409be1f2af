// The clip inspector's own pictures, drawn in code as white templates: "rotate" (a quarter-turn
// arrow), "projectDelete" (a cross in a ring), "sliptrim-frame" (the slip window's frame, drawn
// resizable), "fit-aspect", "fit-fill", "fit-fill-focus", "fit-stretch" (a picture in a frame
// for each fit mode), "duration-lock" (a padlock) and "switch-check" (a tick in a box). A picture
// of the same name in the bundle is taken first.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Tools {

// Empty (and logged as missing) for a name neither the bundle nor this file has.
UI::UIImage AttributesImageNamed(const std::string& name);

}  // namespace Tools
