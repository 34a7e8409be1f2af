// App dictionaries from the deployment configuration.
#include "Components/WebEngine/WebEngine/WEDeployment.h"

namespace WebEngine {

WEAppDictionary WEAppDictionaryFromDeployment(const Foundation::DeploymentConfiguration& deployment, const std::string& providerName,
                                              const std::string& appName) {
  WEAppDictionary dictionary;
  for (const auto& [key, value] : deployment.Provider(providerName)) dictionary[key] = value;
  dictionary[WEKeyAppName] = appName;
  return dictionary;
}

namespace {

bool IsHostKey(const std::string& key) { return key.rfind("host", 0) == 0; }

}  // namespace

std::vector<std::string> WEConfiguredHosts(const WEAppDictionary& dictionary) {
  std::vector<std::string> hosts;
  for (const auto& [key, value] : dictionary) {
    if (!IsHostKey(key)) continue;
    std::string text = WEAppDictionaryString(dictionary, key);
    if (!text.empty()) hosts.push_back(text);
  }
  return hosts;
}

Foundation::DeploymentConfiguration::Entries WEDeploymentHosts(const Foundation::DeploymentConfiguration& deployment,
                                                               const std::string& providerName) {
  Foundation::DeploymentConfiguration::Entries hosts;
  for (const auto& [key, value] : deployment.Provider(providerName)) {
    if (IsHostKey(key)) hosts[key] = value;
  }
  return hosts;
}

}  // namespace WebEngine
