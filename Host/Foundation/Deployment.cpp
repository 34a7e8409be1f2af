// Reading the deployment file. Parse errors are reported by byte offset only: the library's own
// messages quote the text around the error, which may be a secret.
#include "Host/Foundation/Deployment.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"

namespace Foundation {
namespace {

using Json = nlohmann::json;

void LogProblem(const std::string& message) {
  std::string line = "Deployment: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

DeploymentConfiguration::Entries TextEntries(const Json& object, const std::string& where, const std::string& path) {
  DeploymentConfiguration::Entries entries;
  if (!object.is_object()) {
    LogProblem(Format("%@ in %@ is not an object; it is ignored", where, path));
    return entries;
  }
  for (const auto& [key, value] : object.items()) {
    if (value.is_string()) {
      entries[key] = value.get<std::string>();
    } else {
      LogProblem(Format("the entry \"%@\" of %@ in %@ is not a text; it is ignored", key, where, path));
    }
  }
  return entries;
}

}  // namespace

namespace {

DeploymentConfiguration& StandardConfiguration() {
  static DeploymentConfiguration* standard = new DeploymentConfiguration(ConfigFolder() + "/Deployment.json");
  return *standard;
}

}  // namespace

const DeploymentConfiguration& DeploymentConfiguration::Standard() { return StandardConfiguration(); }

void DeploymentConfiguration::ResetStandardForTesting() {
  StandardConfiguration() = DeploymentConfiguration(ConfigFolder() + "/Deployment.json");
}

DeploymentConfiguration::DeploymentConfiguration(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  struct stat facts;
  if (stat(path_.c_str(), &facts) == 0 && (facts.st_mode & (S_IRWXG | S_IRWXO))) {
    LogProblem(Format("%@ can be read by other users; it holds secrets and should be private (chmod 600)", path_));
  }
  std::ostringstream text;
  text << in.rdbuf();
  Json root;
  try {
    root = Json::parse(text.str());
  } catch (const Json::parse_error& error) {
    LogProblem(Format("%@ is damaged near byte %zu; every deployment value is empty", path_, error.byte));
    return;
  }
  if (!root.is_object()) {
    LogProblem(Format("%@ does not hold an object; every deployment value is empty", path_));
    return;
  }
  for (const auto& [name, value] : root.items()) {
    if (name == "version") continue;
    if (name == "providers") {
      if (!value.is_object()) {
        LogProblem(Format("\"providers\" in %@ is not an object; it is ignored", path_));
        continue;
      }
      for (const auto& [provider, entries] : value.items()) {
        providers_[provider] = TextEntries(entries, "the provider \"" + provider + "\"", path_);
      }
    } else {
      sections_[name] = TextEntries(value, "the section \"" + name + "\"", path_);
    }
  }
}

DeploymentConfiguration::Entries DeploymentConfiguration::Provider(std::string_view name) const {
  auto found = providers_.find(std::string(name));
  return found == providers_.end() ? Entries() : found->second;
}

DeploymentConfiguration::Entries DeploymentConfiguration::Section(std::string_view name) const {
  auto found = sections_.find(std::string(name));
  return found == sections_.end() ? Entries() : found->second;
}

std::string DeploymentConfiguration::Value(std::string_view section, std::string_view key) const {
  auto found = sections_.find(std::string(section));
  if (found == sections_.end()) return "";
  auto entry = found->second.find(std::string(key));
  return entry == found->second.end() ? "" : entry->second;
}

}  // namespace Foundation
