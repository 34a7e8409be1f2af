// Registry entries of the storage services' providers.
#include "Components/WebEngine/WebEngine/WEStorageProviders.h"

#include "Components/WebEngine/WebEngine/WEProviderBox.h"
#include "Components/WebEngine/WebEngine/WEProviderDropbox.h"
#include "Components/WebEngine/WebEngine/WEProviderGoogleDrive.h"
#include "Components/WebEngine/WebEngine/WEProviderSkydrive.h"

namespace WebEngine {

// Fills the registry with one factory per storage service, keyed by the name used to look it up.
// Each factory builds a new provider around the given parent and ignores the requested name; an
// entry already under the same key is replaced.
void AddStorageProviders(std::map<std::string, WEProviderFactory>& registry) {
  registry["Box"] = [](const std::shared_ptr<WEProvider>& parent, const std::string&) { return std::make_unique<WEProviderBox>(parent); };
  registry["Dropbox"] = [](const std::shared_ptr<WEProvider>& parent, const std::string&) { return std::make_unique<WEProviderDropbox>(parent); };
  registry["GoogleDrive"] = [](const std::shared_ptr<WEProvider>& parent, const std::string&) {
    return std::make_unique<WEProviderGoogleDrive>(parent);
  };
  // The key differs from the class name here; lookups must use "OneDrive".
  registry["OneDrive"] = [](const std::shared_ptr<WEProvider>& parent, const std::string&) { return std::make_unique<WEProviderSkydrive>(parent); };
}

}  // namespace WebEngine
