// The project browser's own pictures, drawn in code: "projectPageCreateProjectButton" (the create
// row's plus in a rounded frame with its caption) and "projectPageEmptyThumbnail" (the picture of a
// project whose thumbnail is not made yet). A picture of the same name in the bundle is taken first.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Projects {

// Empty for a name not drawn here.
UI::UIImage DrawBrowserImage(const std::string& name, double scale);
// The bundle's picture, else the drawn one; empty (and logged as missing) for any other name.
UI::UIImage BrowserImageNamed(const std::string& name);

}  // namespace Projects
