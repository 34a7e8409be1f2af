// The resumable upload's chunk loop.
#include "Host/Net/ResumableUpload.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Host/Dispatch/RunLoop.h"

namespace Net {

// Sends a file as a chain of PUT requests, one at a time, where each answer decides the next step.
// beginFetch starts sendChunk, and chunkDone either moves offset_ and calls sendChunk again or
// ends through finish. While fetching_ is true, self_ keeps the object alive, since the callbacks
// hold only weak pointers. offset_ is not reset by beginFetch, so a start after stopFetching goes
// on from the last confirmed byte.
std::shared_ptr<ResumableUploadFetcher> ResumableUploadFetcher::Create(std::string uploadLocation, int fd, std::string mimeType,
                                                                       uint64_t chunkSize, std::shared_ptr<FetcherService> service) {
  auto upload = std::shared_ptr<ResumableUploadFetcher>(new ResumableUploadFetcher());
  upload->location_ = std::move(uploadLocation);
  upload->fd_ = fd;
  upload->mimeType_ = std::move(mimeType);
  upload->chunkSize_ = chunkSize == 0 ? 256 * 1024 : chunkSize;
  upload->service_ = std::move(service);
  struct stat info {};
  if (fd >= 0 && fstat(fd, &info) == 0) upload->length_ = static_cast<uint64_t>(info.st_size);
  return upload;
}

bool ResumableUploadFetcher::beginFetch(Fetcher::Completion completion) {
  if (fetching_) return false;
  completion_ = std::move(completion);
  fetching_ = true;
  self_ = shared_from_this();
  if (fd_ < 0) {
    std::weak_ptr<ResumableUploadFetcher> weak = self_;
    Dispatch::RunLoop::Main().Post([weak] {
      if (auto upload = weak.lock()) upload->finish({}, MakeError(kNetDomain, kErrorRefusedRequest, "no file to upload"));
    });
    return false;
  }
  sendChunk();
  return true;
}

void ResumableUploadFetcher::sendChunk() {
  // Needs offset_ <= length_, or the unsigned subtraction would wrap; chunkDone checks this. With
  // a length of 600000 and chunks of 262144, the counts are 262144, 262144 and 75712.
  uint64_t count = std::min(chunkSize_, length_ - offset_);
  URLRequest request(location_, "PUT");
  request.body.resize(count);
  size_t done = 0;
  while (done < count) {
    // pread leaves the caller's file position alone and may return less than asked, hence the
    // loop. A result of 0 means the file ended before the length taken in Create.
    ssize_t result = pread(fd_, request.body.data() + done, count - done, static_cast<off_t>(offset_ + done));
    if (result <= 0) {
      finish({}, MakeError(kNetDomain, kErrorRefusedRequest, "the file could not be read"));
      return;
    }
    done += static_cast<size_t>(result);
  }
  request.setValue("Content-Type", mimeType_);
  // Nothing left to send: the file is empty, or the service holds all of it but still answered
  // 308.
  if (count == 0) {
    request.setValue("Content-Range", "bytes */" + std::to_string(length_));
  } else {
    request.setValue("Content-Range", "bytes " + std::to_string(offset_) + "-" + std::to_string(offset_ + count - 1) + "/" +
                                          std::to_string(length_));
  }
  current_ = service_->fetcherWithRequest(std::move(request));
  ++chunks_;
  std::weak_ptr<ResumableUploadFetcher> weak = self_;
  current_->setSentDataHandler([weak](uint64_t step, uint64_t, uint64_t) {
    auto upload = weak.lock();
    if (!upload || !upload->fetching_) return;
    // Counts bytes sent again after a short range too, so the total can pass length_.
    upload->sentTotal_ += step;
    if (upload->sentHandler_) upload->sentHandler_(step, upload->sentTotal_, upload->length_);
  });
  current_->beginFetch([weak](const std::string& data, ErrorRef error) {
    if (auto upload = weak.lock()) upload->chunkDone(data, error);
  });
}

void ResumableUploadFetcher::chunkDone(const std::string& data, ErrorRef error) {
  if (!fetching_) return;
  response_ = current_->response();
  status_ = current_->statusCode();
  if (error && error->domain == kHTTPStatusDomain && error->code == 308) {
    // "Range: bytes=0-N": the service holds N + 1 bytes; without one it holds none.
    std::string range = response_.value("Range");
    size_t dash = range.rfind('-');
    // The offset can also move back: after sending bytes 0-262143, an answer of "bytes=0-99999"
    // makes the next chunk start at 100000.
    offset_ = (range.empty() || dash == std::string::npos) ? 0 : std::stoull(range.substr(dash + 1)) + 1;
    if (offset_ > length_) {
      finish({}, MakeError(kNetDomain, kErrorMalformedAnswer, "the service holds more than the file", location_));
      return;
    }
    sendChunk();
    return;
  }
  if (!error) offset_ = length_;
  finish(data, error);
}

void ResumableUploadFetcher::finish(const std::string& data, ErrorRef error) {
  if (!fetching_) return;
  fetching_ = false;
  // Holds the object until this method returns, as self_ may be the last reference. The completion
  // is moved out before the call, so it can start a new fetch without its own completion being
  // cleared.
  auto keep = std::move(self_);
  current_.reset();
  Fetcher::Completion completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(data, error);
}

void ResumableUploadFetcher::stopFetching() {
  if (!fetching_) return;
  fetching_ = false;
  if (current_) current_->stopFetching();
  current_.reset();
  completion_ = nullptr;
  auto keep = std::move(self_);
}

}  // namespace Net
