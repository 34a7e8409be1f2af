// Facts of the file system that holds a path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Foundation {

// Free bytes that an unprivileged process may use on the file system holding `path`; nothing
// when the path cannot be looked at.
std::optional<uint64_t> FileSystemFreeSize(const std::string& path);
// The device of the file system holding `path` (one number for every path on it); nothing when
// the path cannot be looked at.
std::optional<uint64_t> FileSystemDevice(const std::string& path);

// The first `limit` bytes of a file, fewer when it is shorter; empty when it cannot be read.
std::vector<uint8_t> ReadFileHead(const std::string& path, size_t limit);

// A small file read whole, as settings and stores are: only a regular file (a link to one too) of
// at most `limit` bytes, opened without blocking, so a named pipe, a device or a folder in its
// place never holds the reader up or fills its memory.
struct WholeFileRead {
  enum class Outcome {
    Read,        // `bytes` holds the file
    Missing,     // nothing at the path (or a link to nothing)
    NotAFile,    // a folder, a named pipe, a device or a socket: `problem` says which
    TooLarge,    // more than `limit` bytes
    Unreadable,  // the system's reason in `problem`
  };
  Outcome outcome = Outcome::Missing;
  std::string bytes;
  std::string problem;  // in words, for a log line; empty when read
};
WholeFileRead ReadWholeRegularFile(const std::string& path, size_t limit);

}  // namespace Foundation
