// The export screens' own pictures, drawn in code: the metadata form's white templates "tags" (a
// label tag), "folder" (a folder) and "projectImportButton" (an arrow into a tray); the
// destination chooser's "exportIcon..." tiles; the portal sign-in banners "login-Brannoway" and
// "login-Tovelund". A picture of the same name in the bundle is taken first.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Export {

// Empty (and logged as missing) for a name neither the bundle nor this file has.
UI::UIImage ExportImageNamed(const std::string& name);

}  // namespace Export
