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

std::vector<std::string> WEConfiguredHosts(const WEAppDictionary& dictionary) {
  std::vector<std::string> hosts;
  for (const auto& [key, value] : dictionary) {
    if (key.rfind("host", 0) != 0) continue;
    std::string text = WEAppDictionaryString(dictionary, key);
    if (!text.empty()) hosts.push_back(text);
  }
  return hosts;
}

}  // namespace WebEngine
