// One input stream over a list of pieces (byte blocks and files), read in bounded chunks on the
// HTTP client's thread, with the fraction read posted to the main queue after every read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEMimeDocument.h"
#include "Host/Net/Request.h"

namespace WebEngine {

enum class WEStreamStatus { NotOpen, Open, AtEnd, Closed, Error };

class WEMultiInputStream : public Net::InputStream {
 public:
  using ProgressHandler = std::function<void(float fraction)>;
  static constexpr uint64_t kDefaultChunkSize = 262144;

  static std::shared_ptr<WEMultiInputStream> streamWithArray(std::vector<WEStreamPiece> pieces, uint64_t chunkSize,
                                                              ProgressHandler progress);
  WEMultiInputStream(std::vector<WEStreamPiece> pieces, uint64_t chunkSize, ProgressHandler progress);
  ~WEMultiInputStream() override;

  // The sum of the byte blocks and of the files' sizes, taken at creation.
  uint64_t getBytesTotal() const { return bytesTotal_; }
  uint64_t bytesReturned() const { return bytesReturned_; }

  void open() override;
  int64_t read(uint8_t* buffer, size_t capacity) override;
  void close() override;
  bool hasBytesAvailable() const { return true; }
  WEStreamStatus streamStatus() const { return status_; }

  // Where the stream's complaints go (the system log by default).
  static void SetLogSink(std::function<void(const std::string&)> sink);

 private:
  void closeCurrent();
  bool openCurrent();

  std::vector<WEStreamPiece> pieces_;
  uint64_t chunkSize_;
  ProgressHandler progress_;
  uint64_t bytesTotal_ = 0;
  uint64_t bytesReturned_ = 0;
  size_t index_ = 0;
  bool hasCurrent_ = false;
  int currentFd_ = -1;
  size_t currentOffset_ = 0;
  std::atomic<WEStreamStatus> status_{WEStreamStatus::NotOpen};
};

}  // namespace WebEngine
