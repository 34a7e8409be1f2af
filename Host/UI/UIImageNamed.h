// Pictures of the app bundle by name. A name may carry a folder and an extension ("Play",
// "Icons/Play.png"); without one ".png" then ".jpg" is tried. The screen's scale picks the
// variant: "Play@2x.png" on a screen of scale 2, else the nearest other scale, else the plain
// file. Folders searched in turn: the bundle's "Content/Images", "Content", then its root.
#pragma once

#include <string>
#include <string_view>

#include "Host/UI/UIImageView.h"

namespace UI {

// Cached: a name is read once and shared until the cache is purged (also on a memory warning).
// Empty when there is no such picture or the name leaves the bundle ("..", absolute paths).
UIImage imageNamed(std::string_view name);
// The same lookup read anew, not kept.
UIImage imageNamedUncached(std::string_view name);
// A file read now, its scale from an "@2x" or "@3x" suffix; empty when it cannot be read.
UIImage imageWithContentsOfFile(const std::string& path);
void purgeNamedImages();
size_t namedImageCacheCount();

}  // namespace UI
