// The multi stream over byte blocks and files.
#include "Components/WebEngine/WebEngine/WEMultiInputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "Host/Dispatch/MainQueue.h"

namespace WebEngine {
namespace {

// Presents byte blocks and files as one continuous stream. The constructor adds up the sizes, open
// goes back to the first piece, and read copies from the piece at index_, moving on when it runs
// short. The descriptor, offset and hasCurrent_ describe that one piece and are reset together by
// closeCurrent. Complaints go through a log sink shared by all streams and guarded by the mutex.
std::mutex gSinkMutex;
std::function<void(const std::string&)> gSink;

// The lock is held while the sink runs, so a sink must not call SetLogSink or read from a stream
// that may log.
void Log(const std::string& text) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  if (gSink) {
    gSink(text);
  } else {
    syslog(LOG_NOTICE, "%s", text.c_str());
  }
}

std::string FilePath(const std::string& url) {
  const std::string scheme = "file://";
  return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : std::string();
}

}  // namespace

void WEMultiInputStream::SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  gSink = std::move(sink);
}

std::shared_ptr<WEMultiInputStream> WEMultiInputStream::streamWithArray(std::vector<WEStreamPiece> pieces, uint64_t chunkSize,
                                                                         ProgressHandler progress) {
  return std::make_shared<WEMultiInputStream>(std::move(pieces), chunkSize, std::move(progress));
}

WEMultiInputStream::WEMultiInputStream(std::vector<WEStreamPiece> pieces, uint64_t chunkSize, ProgressHandler progress)
    : pieces_(std::move(pieces)), chunkSize_(chunkSize), progress_(std::move(progress)) {
  for (const auto& piece : pieces_) {
    if (piece.kind == WEStreamPiece::Kind::Bytes && piece.bytes) {
      bytesTotal_ += piece.bytes->size();
    } else if (piece.kind == WEStreamPiece::Kind::URL) {
      std::string path = FilePath(piece.url);
      struct stat info {};
      if (path.empty()) {
        Log("WEMultiInputStream: URL is not a file URL");
      } else if (::stat(path.c_str(), &info) == 0) {
        // A file that cannot be examined adds nothing to the total.
        bytesTotal_ += static_cast<uint64_t>(info.st_size);
      }
    } else {
      Log("WEMultiInputStream: Invalid object in array, objects must be NSData or NSURL");
    }
  }
}

WEMultiInputStream::~WEMultiInputStream() { closeCurrent(); }

void WEMultiInputStream::closeCurrent() {
  if (currentFd_ >= 0) ::close(currentFd_);
  currentFd_ = -1;
  currentOffset_ = 0;
  hasCurrent_ = false;
}

void WEMultiInputStream::open() {
  // Reading can start over from the first piece, but not after close, which drops the pieces.
  index_ = 0;
  closeCurrent();
  bytesReturned_ = 0;
  status_ = WEStreamStatus::Open;
}

bool WEMultiInputStream::openCurrent() {
  const WEStreamPiece& piece = pieces_[index_];
  if (piece.kind == WEStreamPiece::Kind::Bytes && piece.bytes) {
    hasCurrent_ = true;
    currentOffset_ = 0;
    return true;
  }
  if (piece.kind == WEStreamPiece::Kind::URL) {
    std::string path = FilePath(piece.url);
    currentFd_ = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    hasCurrent_ = true;  // an unreadable file reads as an error, then as finished
    return true;
  }
  return false;
}

int64_t WEMultiInputStream::read(uint8_t* buffer, size_t capacity) {
  // One call gives at most chunkSize_ bytes: with a chunk size of 262144, a buffer of 1000000 is
  // filled only to 262144.
  uint64_t wanted = std::min<uint64_t>(capacity, chunkSize_);
  int64_t result = 0;
  while (wanted > 0) {
    if (index_ >= pieces_.size()) break;
    if (!hasCurrent_ && !openCurrent()) {
      Log("WEMultiInputStream: Skipping unknown object when reading, objects must be NSData or NSURL");
      ++index_;
      continue;
    }
    const WEStreamPiece& piece = pieces_[index_];
    int64_t count = 0;
    // bytes cannot be null here, because openCurrent refuses such a piece and the loop skips it.
    if (piece.kind == WEStreamPiece::Kind::Bytes) {
      size_t left = piece.bytes->size() - currentOffset_;
      // With blocks of 3 and 10 bytes and 8 wanted, the first pass copies 3 and moves on, the
      // second copies 5 and stops at offset 5 of the second block.
      count = static_cast<int64_t>(std::min<uint64_t>(left, wanted));
      std::memcpy(buffer + result, piece.bytes->data() + currentOffset_, static_cast<size_t>(count));
      currentOffset_ += static_cast<size_t>(count);
    } else {
      ssize_t got = currentFd_ >= 0 ? ::read(currentFd_, buffer + result, static_cast<size_t>(wanted)) : -1;
      if (got < 0) {
        Log("WEMultiInputStream: Error reading stream");
        // A failed read counts as 0 bytes, so the code below finishes this piece and goes on with
        // the next.
        got = 0;
      }
      count = got;
    }
    bytesReturned_ += static_cast<uint64_t>(count);
    result += count;
    wanted -= static_cast<uint64_t>(count);
    if (wanted > 0) {
      // The piece gave less than was wanted: it is finished. (One used up exactly gives 0 next time.)
      closeCurrent();
      ++index_;
    }
  }
  // The read that delivers the last bytes leaves the status as it was; the following one, which
  // gives 0, sets AtEnd.
  if (result == 0) status_ = WEStreamStatus::AtEnd;
  if (progress_) {
    // 262144 of 1048576 bytes gives 0.25. An empty total reports 1 instead of dividing by zero.
    float fraction = bytesTotal_ == 0 ? 1.0f : static_cast<float>(static_cast<double>(bytesReturned_) / static_cast<double>(bytesTotal_));
    // The block captures a copy of the handler and not the stream, which may be gone when the main
    // queue runs it.
    ProgressHandler handler = progress_;
    Dispatch::MainQueue().Async([handler, fraction] { handler(fraction); });
  }
  return result;
}

void WEMultiInputStream::close() {
  closeCurrent();
  // Dropping the pieces releases the shared byte blocks; a later read finds no piece and returns
  // 0.
  pieces_.clear();
  index_ = 0;
  status_ = WEStreamStatus::Closed;
}

}  // namespace WebEngine
