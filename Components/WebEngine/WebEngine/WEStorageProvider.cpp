// The storage services' providers' common part.
#include "Components/WebEngine/WebEngine/WEStorageProvider.h"

#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEStorageRequests.h"
#include "Host/Dispatch/MainQueue.h"

namespace WebEngine {

// Gives the storage providers their shared host lookup and load sequence. The facade is held
// weakly and locked at each use, so a provider outliving it returns empty results. A download
// first loads its item through the concrete provider's loadFileObject, and only then asks for the
// content address and starts the fetch.
std::vector<std::string> WEStorageProvider::getAuthorizedHosts() {
  auto facade = parentProvider_.lock();
  return facade ? WEConfiguredHosts(facade->appDictionary()) : std::vector<std::string>();
}

std::string WEStorageProvider::hostURL(const char* hostKey, const std::string& path) const {
  auto facade = parentProvider_.lock();
  return facade ? StorageRequests::HostURL(*facade, hostKey, path) : std::string();
}

bool WEStorageProvider::servedWithoutRequest(WEFileObject& object, const std::string& rootId, const Completion& completion) {
  if (object.objectId.empty()) {
    // Filled in even when false is returned, so the caller can build its request from the id.
    object.objectId = rootId;
    object.type = WEFileObjectTypeFolder;
  }
  if (!object.isFullInfoLoaded) return false;
  // The completion is copied into the queued block because the reference may not outlive this
  // call.
  Dispatch::MainQueue().Async([completion] { completion(nullptr); });
  return true;
}

void WEStorageProvider::cancelDownload(const std::shared_ptr<WEDownload>& download) { download->cancel(); }

void WEStorageProvider::downloadAfterLoadingItem(const std::shared_ptr<WEDownload>& download,
                                                 std::function<std::string(const WEFileObject&)> contentURL,
                                                 std::function<std::string(const std::string&)> reasonOf) {
  std::weak_ptr<WEProvider> weak = parentProvider_;
  // The download is captured strongly, keeping it alive during the load; contentURL runs only
  // afterwards, since it may need fields that the load fills in.
  loadFileObject(download->fileObject, [weak, download, contentURL = std::move(contentURL), reasonOf = std::move(reasonOf)](WEErrorRef error) {
    auto facade = weak.lock();
    if (!facade || download->isComplete()) return;  // cancelled while the item loaded
    if (error) return download->complete(error);
    download->beginFetch(facade->fetcherService(), Net::URLRequest(contentURL(*download->fileObject)), reasonOf);
  });
}

}  // namespace WebEngine
