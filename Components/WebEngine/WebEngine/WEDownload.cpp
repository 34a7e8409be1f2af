// The download record and the shared download procedure.
#include "Components/WebEngine/WebEngine/WEDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Net/Fetcher.h"

namespace WebEngine {

WEDownload::WEDownload(const std::shared_ptr<WEProvider>& provider, std::shared_ptr<WEFileObject> object, std::string path,
                       ProgressHandler progress, CompletionHandler completion)
    : fileObject(std::move(object)),
      localFilePath(std::move(path)),
      provider_(provider),
      progressHandler_(std::move(progress)),
      completionHandler_(std::move(completion)) {}

WEDownload::~WEDownload() {
  if (progressTimer) progressTimer->Invalidate();
  if (downloadFetcher) downloadFetcher->stopFetching();
  closeFile();
}

void WEDownload::closeFile() {
  if (fileHandle >= 0) ::close(fileHandle);
  fileHandle = -1;
}

void WEDownload::updateProgress(float fraction) {
  if (completed_) return;
  if (auto provider = provider_.lock()) provider->logWithLevel(4, "Download progress " + std::to_string(fraction));
  progress = fraction;
  if (progressHandler_) progressHandler_(fraction);
}

void WEDownload::complete(WEErrorRef failure) {
  if (completed_) return;
  completed_ = true;
  if (auto provider = provider_.lock()) {
    provider->logWithLevel(4, "Download complete");
    if (failure) provider->logError(failure, "download complete");
  }
  error = failure;
  CompletionHandler handler = std::move(completionHandler_);
  completionHandler_ = nullptr;
  progressHandler_ = nullptr;
  if (handler) handler(failure);
  downloadFetcher.reset();
  auto keep = std::move(self_);
}

void WEDownload::beginFetch(const std::shared_ptr<Net::FetcherService>& service, Net::URLRequest request,
                            std::function<std::string(const std::string&)> reasonOf) {
  fileHandle = ::open(localFilePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fileHandle < 0) {
    complete(WEError::errorWithCode(WEErrorGeneral, "The download file could not be created", localFilePath));
    return;
  }
  std::string url = request.url;
  self_ = shared_from_this();
  downloadFetcher = service->fetcherWithRequest(std::move(request));
  downloadFetcher->setDownloadFileDescriptor(fileHandle);
  lastProgress = 0;
  std::weak_ptr<WEDownload> weak = weak_from_this();
  progressTimer = Dispatch::RunLoop::Main().ScheduleTimer(kProgressInterval, true, [weak](Dispatch::Timer&) {
    if (auto download = weak.lock()) download->tick();
  });
  auto fetcher = downloadFetcher;
  fetcher->beginFetch([weak, url, reasonOf](const std::string& data, WEErrorRef fetchError) {
    auto download = weak.lock();
    if (!download) return;
    if (download->progressTimer) download->progressTimer->Invalidate();
    download->progressTimer.reset();
    download->closeFile();
    WEErrorRef error;
    if (fetchError) {
      error = WEError::errorWithFetchError(fetchError, reasonOf ? reasonOf(fetchError->data) : std::string(), url);
      ::unlink(download->localFilePath.c_str());  // no partial file left as if it were whole
    }
    download->complete(error);
  });
}

void WEDownload::tick() {
  if (!downloadFetcher) return;
  auto expected = downloadFetcher->expectedContentLength();
  float fraction = expected && *expected > 0 ? static_cast<float>(static_cast<double>(downloadFetcher->downloadedLength()) /
                                                                  static_cast<double>(*expected))
                                              : 0.f;
  if (fraction != lastProgress) {
    lastProgress = fraction;
    updateProgress(fraction);
  }
}

void WEDownload::cancel() {
  if (downloadFetcher) downloadFetcher->stopFetching();
  if (progressTimer) progressTimer->Invalidate();
  progressTimer.reset();
  bool hadFile = fileHandle >= 0;
  closeFile();
  if (hadFile) ::unlink(localFilePath.c_str());
  complete(WEError::errorWithCode(WEErrorCancelled));
}

}  // namespace WebEngine
