// The editing tools' own pictures, drawn in code: the step and mark indicators
// ("editorOneFrameBackIndicator" ... "editorMarkOutIndicator"), "voiceoverMarker", the bar's
// "markin" and "markout" handles, "jogwheel" and "jogwheel-shadow", the precision trimmer's
// "precisionTrimmerPreviewSelectionFrame", "precisionTrimmerNoMeatOut", "precisionTrimmerNoMeatIn"
// and its button icons. Registered with the shell's drawn pictures at start; a picture of the
// same name in the bundle wins.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Tools {

// The picture of that name at `scale` pixels a point; empty for a name not drawn here.
UI::UIImage DrawToolImage(const std::string& name, double scale);
// The picture of that name as every screen gets one (`KivImage`).
UI::UIImage ToolImageNamed(const std::string& name);

// The style catalogue's colour of that index at a share of its alpha (grey where there is none).
UI::Color ToolColor(int index, double alpha = 1);

}  // namespace Tools
