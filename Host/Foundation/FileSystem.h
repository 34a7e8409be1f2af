// Facts of the file system that holds a path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Foundation {

// Free bytes that an unprivileged process may use on the file system holding `path`; nothing
// when the path cannot be looked at.
std::optional<uint64_t> FileSystemFreeSize(const std::string& path);

}  // namespace Foundation
