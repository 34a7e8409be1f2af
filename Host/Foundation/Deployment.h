// The deployment configuration: what one installation is given and the source never holds (the
// web services' client ids, secrets, keys and hosts, the analytics ids). One JSON file in the
// settings folder, "Deployment.json":
//   {"providers": {"<provider name>": {"<key>": "<text>", ...}, ...},
//    "<section>": {"<key>": "<text>", ...}, ...}
// Missing, it is empty. Its values are never logged, not even when the file is damaged.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Foundation {

class DeploymentConfiguration {
 public:
  using Entries = std::map<std::string, std::string>;

  // ConfigFolder()/"Deployment.json", read on first use.
  static const DeploymentConfiguration& Standard();
  // Tests: the standard configuration is read again, from the config folder of the current home.
  static void ResetStandardForTesting();
  // The configuration in the file at `path`, read now. A damaged file is logged (where, never
  // what) and reads as empty; entries that are not texts are skipped.
  explicit DeploymentConfiguration(std::string path);

  // The entries of one web-service provider; empty for a provider the file does not name.
  Entries Provider(std::string_view name) const;
  // The entries of a top-level section other than "providers" (e.g. "analytics").
  Entries Section(std::string_view name) const;
  // One entry of a section; empty when absent.
  std::string Value(std::string_view section, std::string_view key) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::map<std::string, Entries> providers_;
  std::map<std::string, Entries> sections_;
};

}  // namespace Foundation
