// The app dictionary of a service from the deployment configuration: the client ids, secrets,
// the portal's partner and key and the service's hosts ("host..." entries) are given to each
// installation and never held by the source.
#pragma once

#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEConstants.h"
#include "Host/Foundation/Deployment.h"

namespace WebEngine {

// Every entry of the provider's section under its own key, and "appname".
WEAppDictionary WEAppDictionaryFromDeployment(const Foundation::DeploymentConfiguration& deployment, const std::string& providerName,
                                              const std::string& appName);
// The values of the dictionary's "host..." entries: the addresses a provider's sign-in may sign.
std::vector<std::string> WEConfiguredHosts(const WEAppDictionary& dictionary);
// The "host..." entries of the provider's section: the service's addresses, for a dictionary made
// otherwise.
Foundation::DeploymentConfiguration::Entries WEDeploymentHosts(const Foundation::DeploymentConfiguration& deployment,
                                                               const std::string& providerName);

}  // namespace WebEngine
