// A resumable upload: the file is sent in chunks of PUT requests to the session address the
// service gave ("Content-Range: bytes a-b/total"). The service answers 308 with the "Range" it
// holds, and the next chunk starts right after it (a short range makes the rest be sent again),
// until an answer below 300 ends the upload with its body.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Host/Net/Fetcher.h"

namespace Net {

class ResumableUploadFetcher : public std::enable_shared_from_this<ResumableUploadFetcher> {
 public:
  // `fd` is an open, readable descriptor of the file; it stays the caller's.
  static std::shared_ptr<ResumableUploadFetcher> Create(std::string uploadLocation, int fd, std::string mimeType,
                                                        uint64_t chunkSize, std::shared_ptr<FetcherService> service);

  bool beginFetch(Fetcher::Completion completion);
  // No completion follows.
  void stopFetching();
  bool isFetching() const { return fetching_; }

  // Bytes of the file the service confirmed, total sent so far, file length.
  void setSentDataHandler(Fetcher::SentDataHandler handler) { sentHandler_ = std::move(handler); }
  uint64_t offset() const { return offset_; }
  uint64_t fileLength() const { return length_; }
  long statusCode() const { return status_; }
  const URLResponse& response() const { return response_; }
  // How many chunk requests were sent (tests).
  int chunkCount() const { return chunks_; }

 private:
  ResumableUploadFetcher() = default;
  void sendChunk();
  void chunkDone(const std::string& data, ErrorRef error);
  void finish(const std::string& data, ErrorRef error);

  std::string location_;
  int fd_ = -1;
  std::string mimeType_;
  uint64_t chunkSize_ = 0;
  uint64_t length_ = 0;
  uint64_t offset_ = 0;
  uint64_t sentTotal_ = 0;
  int chunks_ = 0;
  long status_ = 0;
  bool fetching_ = false;
  std::shared_ptr<FetcherService> service_;
  std::shared_ptr<Fetcher> current_;
  Fetcher::Completion completion_;
  Fetcher::SentDataHandler sentHandler_;
  URLResponse response_;
  std::shared_ptr<ResumableUploadFetcher> self_;
};

}  // namespace Net
