// File-system facts through statvfs, stat and pathconf, and names cut to fit.
#include "Host/Foundation/FileSystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Host/Foundation/Format.h"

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

namespace {

// What stands at a path instead of a file, in words.
const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

}  // namespace

WholeFileRead ReadWholeRegularFile(const std::string& path, size_t limit) {
  using Outcome = WholeFileRead::Outcome;
  WholeFileRead read;
  const auto failed = [&read](Outcome outcome, std::string problem) {
    read.outcome = outcome;
    read.problem = std::move(problem);
    read.bytes.clear();
    return read;
  };
  const auto tooLarge = [&] { return failed(Outcome::TooLarge, Format("it is larger than %@ bytes", limit)); };
  // Looked at before it is opened: opening a device or a pipe may already do something.
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return failed(Outcome::Missing, std::strerror(error));
    return failed(Outcome::Unreadable, std::strerror(error));
  }
  if (!S_ISREG(facts.st_mode))
    return failed(Outcome::NotAFile, Format("it is %@, not a file", KindOfNonFile(facts.st_mode)));
  if (static_cast<uint64_t>(facts.st_size) > limit) return tooLarge();
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return failed(error == ENOENT ? Outcome::Missing : Outcome::Unreadable, std::strerror(error));
  }
  // What was opened may have taken the path's place since it was looked at.
  if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
    const std::string kind = KindOfNonFile(facts.st_mode);
    close(fd);
    return failed(Outcome::NotAFile, Format("it is %@, not a file", kind));
  }
  // One byte more than allowed tells a file that grew past the limit while it was read.
  read.bytes.resize(std::min<uint64_t>(static_cast<uint64_t>(facts.st_size), limit) + 1);
  size_t have = 0;
  for (;;) {
    if (have == read.bytes.size()) {
      if (have > limit) break;
      read.bytes.resize(std::min(limit + 1, have * 2 + 1));
    }
    const ssize_t got = ::read(fd, read.bytes.data() + have, read.bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      return failed(Outcome::Unreadable, std::strerror(error));
    }
    if (got == 0) break;
    have += static_cast<size_t>(got);
  }
  close(fd);
  if (have > limit) return tooLarge();
  read.bytes.resize(have);
  read.outcome = Outcome::Read;
  return read;
}

}  // namespace Foundation
