// The editing tools' own pictures, drawn in code: the step and mark indicators
// ("editorOneFrameBackIndicator" ... "editorMarkOutIndicator"), "voiceoverMarker", the bar's
// "markin" and "markout" handles, "jogwheel" and "jogwheel-shadow", the precision trimmer's
// "precisionTrimmerPreviewSelectionFrame", "precisionTrimmerNoMeatOut", "precisionTrimmerNoMeatIn"
// and its button icons. A picture of the same name in the bundle wins.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Tools {

// The bundle's picture of that name, else the one drawn here (once per name and screen scale),
// else the shell's (which logs a missing name).
UI::UIImage ToolImageNamed(const std::string& name);

// The style catalogue's colour of that index at a share of its alpha (grey where there is none).
UI::Color ToolColor(int index, double alpha = 1);

}  // namespace Tools
