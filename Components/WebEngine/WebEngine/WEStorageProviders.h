// The storage services' providers in the registry: "Box", "Dropbox", "GoogleDrive", "OneDrive".
#pragma once

#include <map>
#include <string>

#include "Components/WebEngine/WebEngine/WEProviderProtocol.h"

namespace WebEngine {

void AddStorageProviders(std::map<std::string, WEProviderFactory>& registry);

}  // namespace WebEngine
