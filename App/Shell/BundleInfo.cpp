// Reads the bundle's "Info.json".
#include "App/Shell/BundleInfo.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "Host/Foundation/Folders.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {

// Turns a JSON file into a record of four texts and keeps one such record for the main bundle,
// read at the first request and handed out by reference. A test's replacement overwrites that same
// object, so references taken earlier show the new values.
BundleInfo ReadBundleInfo(const std::string& path) {
  BundleInfo info;
  std::ifstream in(path);
  // With exceptions off, a failed parse gives a discarded value, which is not an object, so a
  // missing file and broken JSON leave by the same exit.
  const auto json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) {
    PI_Log(AREA_UIAPP, LOG_ERROR, "bundle info %@ is missing or damaged", path);
    return info;
  }
  auto text = [&](const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  info.identifier = text("CFBundleIdentifier");
  info.version = text("CFBundleShortVersionString");
  info.build = text("CFBundleVersion");
  info.name = text("CFBundleName");
  return info;
}

namespace {

BundleInfo& MainBundle() {
  static auto* info = new BundleInfo(ReadBundleInfo(Foundation::BundleFolder() + "/Info.json"));
  return *info;
}

}  // namespace

const BundleInfo& MainBundleInfo() { return MainBundle(); }

void SetMainBundleInfoForTesting(const BundleInfo& info) { MainBundle() = info; }

}  // namespace Shell
