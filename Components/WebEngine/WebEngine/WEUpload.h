// One upload job: what to send and where, the state a provider keeps while it runs, and the
// relay of progress and of the one completion to the app's handlers (logged through the facade).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Components/WebEngine/WebEngine/WEConstants.h"
#include "Components/WebEngine/WebEngine/WEError.h"

namespace Net {
class Fetcher;
class ResumableUploadFetcher;
}

namespace WebEngine {

class WEProvider;

class WEUpload {
 public:
  using ProgressHandler = std::function<void(float fraction)>;
  using CompletionHandler = std::function<void(const std::optional<WEResult>& result, WEErrorRef error)>;

  WEUpload(const std::shared_ptr<WEProvider>& provider, std::string filePath, WEMetadata metaData, ProgressHandler progress,
           CompletionHandler completion);

  void updateProgress(float fraction);
  // The end: stores the error, calls the completion, lets the fetcher go. Only the first counts.
  void complete(const std::optional<WEResult>& result, WEErrorRef error);
  bool isComplete() const { return completed_; }

  float progress = 0;
  std::string filePath;
  // The name the service is told: the file's final name, which a partial path does not show; the
  // path's last component unless the facade is told another.
  std::string fileName;
  std::string folderId;
  std::string folderRoot;
  WEMetadata metaData;
  uint64_t fileSize = 0;
  WEErrorRef error;
  std::string uploadUrl;
  std::shared_ptr<Net::Fetcher> uploadFetcher;
  std::shared_ptr<Net::ResumableUploadFetcher> resumableFetcher;
  std::string uploadLocation;
  std::string ticketID;
  std::string uploadResultID;
  uint64_t uploadOffset = 0;
  std::string uploadData;

 private:
  std::weak_ptr<WEProvider> provider_;
  ProgressHandler progressHandler_;
  CompletionHandler completionHandler_;
  bool completed_ = false;
};

}  // namespace WebEngine
