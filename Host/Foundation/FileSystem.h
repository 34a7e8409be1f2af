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

}  // namespace Foundation
