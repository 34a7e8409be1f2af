// The upload record.
#include "Components/WebEngine/WebEngine/WEUpload.h"

#include <sys/stat.h>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Host/Net/Fetcher.h"
#include "Host/Net/ResumableUpload.h"

namespace WebEngine {

// Records one upload and relays its progress and single completion to the app's handlers. The
// first completion closes the record: later progress and completions are ignored, and the handlers
// and fetchers are released.
WEUpload::WEUpload(const std::shared_ptr<WEProvider>& provider, std::string path, WEMetadata metadata, ProgressHandler progress,
                   CompletionHandler completion)
    : filePath(std::move(path)),
      metaData(std::move(metadata)),
      provider_(provider),
      progressHandler_(std::move(progress)),
      completionHandler_(std::move(completion)) {
  // Reads the member, as the parameter has been moved from. Without a slash, npos + 1 wraps to 0
  // and the whole path is the name.
  fileName = filePath.substr(filePath.find_last_of('/') + 1);
  folderId = WEMetadataString(metaData, WEMetadataFolderID);
  folderRoot = WEMetadataString(metaData, WEMetadataFolderRoot);
  struct stat info {};
  // A file that cannot be examined leaves the size at 0.
  if (::stat(filePath.c_str(), &info) == 0) fileSize = static_cast<uint64_t>(info.st_size);
}

void WEUpload::updateProgress(float fraction) {
  if (completed_) return;
  if (auto provider = provider_.lock()) provider->logWithLevel(4, "Upload progress " + std::to_string(fraction));
  progress = fraction;
  if (progressHandler_) progressHandler_(fraction);
}

void WEUpload::complete(const std::optional<WEResult>& result, WEErrorRef failure) {
  if (completed_) return;
  completed_ = true;
  if (auto provider = provider_.lock()) provider->logWithLevel(4, "Upload complete, error=" + (failure ? failure->text() : "(null)"));
  error = failure;
  // Moved out first, so a handler that calls back into this record finds it already finished.
  CompletionHandler handler = std::move(completionHandler_);
  completionHandler_ = nullptr;
  progressHandler_ = nullptr;
  if (handler) handler(result, failure);
  uploadFetcher.reset();
  resumableFetcher.reset();
}

}  // namespace WebEngine
