// Facts of the file system that holds a path, and how long a name in a folder may be.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

// Free bytes that an unprivileged process may use on the file system holding `path`; nothing
// when the path cannot be looked at.
std::optional<uint64_t> FileSystemFreeSize(const std::string& path);
// The device of the file system holding `path` (one number for every path on it); nothing when
// the path cannot be looked at.
std::optional<uint64_t> FileSystemDevice(const std::string& path);

// The one word on how long a name may be: the longest file name, in bytes, that `folder` takes (its
// file system's limit, asked of the nearest folder above that is there; 255 where none answers),
// less the `sideSuffix` of a file made beside it under its name (a database's "-journal"). Every
// name the app accepts is checked against it. A file written first under its partial name needs
// no room of its own: the partial name gives way (see PartialPathFor).
size_t LongestFileName(const std::string& folder, std::string_view sideSuffix = {});

// `name` in at most `longest` bytes, no character cut in two: the end of its stem goes, and its
// extension stays when `keepExtension` and it leaves room for a stem; `name` itself when it fits.
std::string ShortenedName(const std::string& name, size_t longest, bool keepExtension = true);

// "<name> <number>" in at most `longest` bytes: the end of the name gives way to the number.
std::string NumberedName(const std::string& name, int64_t number, size_t longest);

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
