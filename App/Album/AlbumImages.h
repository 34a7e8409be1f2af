// The album's own pictures, drawn in code as white templates at 28 x 28 points: the tab buttons
// ("tab-video", "tab-photo", "tab-music", "tab-transition", "tab-title", "tab-theme"), the
// category icons ("cat-events", "cat-albums-video", "cat-albums-photo", "cat-albums-music",
// "cat-faces", "cat-artists", "cat-playlist", "cat-effects" and the never-shown "cat-"), the
// bar buttons ("album-home", "album-import", "album-capture") and the selected-tab backgrounds
// of small screens ("close-up", "close-left") and the thumbnails' in-use mark ("inuse"). The
// pictures of assets without an icon ("videoicon", "photoicon", "libraryDefaultAudioIcon") are the
// shell's, shared with the drop-zone chooser, and come through here too. A picture of the same
// name in the bundle wins.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Album {

// Empty (and logged as missing) for a name neither the bundle nor this file has.
UI::UIImage AlbumImageNamed(const std::string& name);

}  // namespace Album
