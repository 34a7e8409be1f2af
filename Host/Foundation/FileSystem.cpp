// File-system facts through statvfs, stat and pathconf, and names cut to fit.
#include "Host/Foundation/FileSystem.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace Foundation {

std::optional<uint64_t> FileSystemFreeSize(const std::string& path) {
  struct statvfs facts;
  if (statvfs(path.c_str(), &facts) != 0) return std::nullopt;
  return static_cast<uint64_t>(facts.f_bavail) * static_cast<uint64_t>(facts.f_frsize);
}

std::optional<uint64_t> FileSystemDevice(const std::string& path) {
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) return std::nullopt;
  return static_cast<uint64_t>(facts.st_dev);
}

size_t LongestFileName(const std::string& folder, std::string_view sideSuffix) {
  long limit = -1;
  std::filesystem::path at = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  // A folder not made yet takes the limit of the one it will be made in.
  for (;;) {
    errno = 0;
    limit = pathconf(at.c_str(), _PC_NAME_MAX);
    if (limit > 0 || errno != ENOENT || !at.has_relative_path()) break;
    at = at.parent_path();
  }
  const size_t longest = limit > 0 ? size_t(limit) : size_t(NAME_MAX);
  return longest > sideSuffix.size() ? longest - sideSuffix.size() : 0;
}

namespace {

// The first `longest` bytes of `text`, or fewer so that no character is cut in two.
std::string CutAtCharacter(const std::string& text, size_t longest) {
  if (text.size() <= longest) return text;
  size_t keep = longest;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return text.substr(0, keep);
}

}  // namespace

std::string ShortenedName(const std::string& name, size_t longest, bool keepExtension) {
  if (name.size() <= longest) return name;
  const std::string extension = keepExtension ? std::filesystem::path(name).extension().string() : std::string();
  if (extension.empty() || extension.size() >= longest) return CutAtCharacter(name, longest);
  const std::string stem = CutAtCharacter(name.substr(0, name.size() - extension.size()), longest - extension.size());
  return stem.empty() ? CutAtCharacter(name, longest) : stem + extension;
}

std::string NumberedName(const std::string& name, int64_t number, size_t longest) {
  const std::string suffix = " " + std::to_string(number);
  if (longest <= suffix.size()) return name + suffix;
  return ShortenedName(name, longest - suffix.size(), false) + suffix;
}

std::vector<uint8_t> ReadFileHead(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(limit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

}  // namespace Foundation
