// The app bundle's identity: the bundle identifier, version and build number, settings of the
// build written into the bundle's "Info.json" and read from there.
#pragma once

#include <string>

namespace Shell {

struct BundleInfo {
  std::string identifier;
  std::string version;
  std::string build;  // "CFBundleVersion"
  std::string name;
};

// The main bundle's, read once; empty fields when the file is missing or damaged (logged).
const BundleInfo& MainBundleInfo();
// Tests: the main bundle answers `info` from now on.
void SetMainBundleInfoForTesting(const BundleInfo& info);
// The bundle info in the file at `path`.
BundleInfo ReadBundleInfo(const std::string& path);

}  // namespace Shell
