// The app's font set: fontconfig loaded from the bundle's Content/Fonts/fonts.conf, which maps
// the font names the app asks for onto installed fonts and then reads the system's own
// configuration. Every Pango font map of the app works over it.
#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <string>

namespace Graphics {

// Made on first use and made the process's current fontconfig configuration. Without the
// bundle's file the system configuration is used.
FcConfig* FontConfiguration();

// The configuration file in use; empty when the bundle has none.
std::string FontConfigurationFile();

// The calling thread's Pango font map over FontConfiguration() (Pango font maps are not shared
// between threads). Owned by the thread; released when it ends.
PangoFontMap* FontMap();

// A new Pango context over FontMap() with the app's text settings (grey antialiasing, no
// hinting, sizes in points). The caller releases it with g_object_unref.
PangoContext* CreateTextContext();

}  // namespace Graphics
