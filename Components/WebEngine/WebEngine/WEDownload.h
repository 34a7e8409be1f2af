// One download job and the procedure every downloading provider follows: the answer goes
// straight into a file, a 0.25-second timer on the main run loop passes on the fraction
// downloaded when it changed, and the one completion ends it. A cancelled download ends with
// error 8, so that no caller takes a partial file for a whole one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Components/WebEngine/WebEngine/WEError.h"
#include "Components/WebEngine/WebEngine/WEFileObject.h"
#include "Host/Net/Request.h"

namespace Dispatch {
class Timer;
}
namespace Net {
class Fetcher;
class FetcherService;
}

namespace WebEngine {

class WEProvider;

class WEDownload : public std::enable_shared_from_this<WEDownload> {
 public:
  using ProgressHandler = std::function<void(float fraction)>;
  using CompletionHandler = std::function<void(WEErrorRef error)>;

  WEDownload(const std::shared_ptr<WEProvider>& provider, std::shared_ptr<WEFileObject> fileObject, std::string localFilePath,
             ProgressHandler progress, CompletionHandler completion);
  ~WEDownload();

  void updateProgress(float fraction);
  // Only the first counts.
  void complete(WEErrorRef error);
  bool isComplete() const { return completed_; }

  // The shared procedure: fetch `request` from `service` into `localFilePath`. `reasonOf` reads
  // the service's error text from a failed answer's body.
  void beginFetch(const std::shared_ptr<Net::FetcherService>& service, Net::URLRequest request,
                  std::function<std::string(const std::string& body)> reasonOf = nullptr);
  // Stops the fetch and the timer and completes with error 8; the partial file is removed.
  void cancel();

  float progress = 0;
  float lastProgress = 0;
  std::shared_ptr<WEFileObject> fileObject;
  std::string localFilePath;
  WEErrorRef error;
  std::shared_ptr<Net::Fetcher> downloadFetcher;
  int fileHandle = -1;
  std::shared_ptr<Dispatch::Timer> progressTimer;

  static constexpr double kProgressInterval = 0.25;

 private:
  void tick();
  void closeFile();

  std::weak_ptr<WEProvider> provider_;
  ProgressHandler progressHandler_;
  CompletionHandler completionHandler_;
  bool completed_ = false;
  std::shared_ptr<WEDownload> self_;  // the job lives while its fetch runs
};

}  // namespace WebEngine
