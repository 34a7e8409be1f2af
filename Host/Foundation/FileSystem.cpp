// File-system facts through statvfs.
#include "Host/Foundation/FileSystem.h"

#include <sys/statvfs.h>

namespace Foundation {

std::optional<uint64_t> FileSystemFreeSize(const std::string& path) {
  struct statvfs facts;
  if (statvfs(path.c_str(), &facts) != 0) return std::nullopt;
  return static_cast<uint64_t>(facts.f_bavail) * static_cast<uint64_t>(facts.f_frsize);
}

}  // namespace Foundation
