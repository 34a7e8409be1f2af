// The app's folder roots from the XDG folders, TARNWICK_HOME and the bundle.
#include "Host/Foundation/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifndef TARNWICK_DEFAULT_BUNDLE
// Used unless the build defines its own path. Being relative, it is resolved against the working
// directory.
#define TARNWICK_DEFAULT_BUNDLE "Tarnwick.app"
#endif

namespace Foundation {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An XDG base folder: TARNWICK_HOME/<homeSub>, else $<xdgVar>, else $HOME/<fallback>.
std::string XdgBase(const char* xdgVar, const char* homeSub, const char* fallback) {
  std::string root = Env("TARNWICK_HOME");
  if (!root.empty()) return root + "/" + homeSub;
  std::string xdg = Env(xdgVar);
  // A relative value is passed over, as the XDG rules ask, and the folder under HOME is used.
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  std::string home = Env("HOME");
  if (home.empty()) home = "/tmp";
  return home + "/" + fallback;
}

}  // namespace

std::string DocumentsFolder() {
  return XdgBase("XDG_DATA_HOME", "data", ".local/share") + "/Tarnwick/Documents";
}

std::string CachesFolder() { return XdgBase("XDG_CACHE_HOME", "cache", ".cache") + "/Tarnwick"; }

std::string ConfigFolder() { return XdgBase("XDG_CONFIG_HOME", "config", ".config") + "/Tarnwick"; }

// Tries TARNWICK_BUNDLE first, taken without a check that it exists, then looks around the
// executable, and last falls back to the built-in default.
std::string BundleFolder() {
  std::string fromEnv = Env("TARNWICK_BUNDLE");
  if (!fromEnv.empty()) return fromEnv;
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // The executable's own folder comes before the one above it: for /opt/app/bin/program, first
    // /opt/app/bin/Tarnwick.app, then /opt/app/Tarnwick.app.
    for (auto dir : {exe.parent_path(), exe.parent_path().parent_path()}) {
      auto candidate = dir / "Tarnwick.app";
      if (std::filesystem::is_directory(candidate, error)) return candidate.string();
    }
  }
  return TARNWICK_DEFAULT_BUNDLE;
}

std::string BundleContentFolder() { return BundleFolder() + "/Content"; }

// Looks up `key` in the desktop's user-dirs.dirs. It reads the environment directly instead of
// through XdgBase, so TARNWICK_HOME does not move these folders. Empty when nothing is found and
// HOME is unset.
std::string DesktopUserFolder(const std::string& key, const std::string& fallbackName) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home ? home : "";
  const std::string file =
      config && *config ? std::string(config) + "/user-dirs.dirs" : homeFolder + "/.config/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string prefix = key + "=";
  while (std::getline(in, line)) {
    // The key must open the line, so lines commented out with "#" are passed over.
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The file writes paths relative to the home folder as "$HOME/Downloads"; the 5 characters of
    // "$HOME" give way to its value, so with HOME=/home/me this reads /home/me/Downloads.
    if (value.rfind("$HOME", 0) == 0) value = homeFolder + value.substr(5);
    // A value that is still not absolute is ignored and the search goes on to later lines.
    if (!value.empty() && value.front() == '/') return value;
  }
  return homeFolder.empty() ? std::string() : homeFolder + "/" + fallbackName;
}

}  // namespace Foundation
