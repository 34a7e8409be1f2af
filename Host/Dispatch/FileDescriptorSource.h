// A source of the main run loop that calls its handler on the loop's thread whenever a file
// descriptor can be read (or has hung up or failed), so event descriptors such as inotify's are
// served by the loop itself, without a thread of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace Dispatch {

class FileDescriptorSource;
using FileDescriptorHandler = std::function<void(FileDescriptorSource&)>;

class FileDescriptorSource {
 public:
  FileDescriptorSource(const FileDescriptorSource&) = delete;
  FileDescriptorSource& operator=(const FileDescriptorSource&) = delete;

  int Descriptor() const { return fd_; }
  // From any thread: the handler is not called by a later turn and the run loop lets go of the
  // source. The descriptor stays open: it belongs to whoever added the source.
  void Cancel() { valid_ = false; }
  bool IsValid() const { return valid_; }

 private:
  friend class RunLoop;
  FileDescriptorSource(int fd, FileDescriptorHandler handler) : fd_(fd), handler_(std::move(handler)) {}

  const int fd_;
  FileDescriptorHandler handler_;
  std::atomic<bool> valid_{true};
};

}  // namespace Dispatch
