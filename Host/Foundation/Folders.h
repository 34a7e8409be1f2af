// The app's folder roots on Linux: XDG data, cache and config folders and the app bundle.
// TARNWICK_HOME, when set, moves every user-domain root under that one folder (tests use it).
#pragma once

#include <string>

namespace Foundation {

// User-domain Documents folder: $XDG_DATA_HOME/Tarnwick/Documents. Not created.
std::string DocumentsFolder();

// User-domain caches folder: $XDG_CACHE_HOME/Tarnwick. Not created.
std::string CachesFolder();

// Folder of the settings store: $XDG_CONFIG_HOME/Tarnwick. Not created.
std::string ConfigFolder();

// The app bundle folder "Tarnwick.app": TARNWICK_BUNDLE, else next to the executable, else the
// build tree's bundle.
std::string BundleFolder();

// The bundle's "Content" folder of built-in content.
std::string BundleContentFolder();

// A desktop user folder named by its key in the user's "user-dirs.dirs" ("XDG_MUSIC_DIR"), else
// `fallbackName` in the home folder ("Music"); "" without a home folder.
std::string DesktopUserFolder(const std::string& key, const std::string& fallbackName);

}  // namespace Foundation
