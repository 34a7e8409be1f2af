// Checked archive output and the safe names of files that come from archives.
#include "App/Export/Archive/ArchiveFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/PartialFiles.h"
#include "Platform/Paths/PI_Paths.h"

namespace Archive {

ArchiveOutput::ArchiveOutput(std::string path) : path_(std::move(path)), partPath_(PI_Paths_PartialPathFor(path_)) {}

ArchiveOutput::~ArchiveOutput() { Discard(); }

// Keeps the errno of the first failure only, so a later step such as the close cannot hide the
// real cause. EIO stands in when errno is 0, so a failed output never reports 0.
void ArchiveOutput::Fail() {
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool ArchiveOutput::Open() {
  // The x mode makes fopen fail if the partial file already exists. file_ then stays null, so
  // Discard leaves that other file alone.
  file_ = std::fopen(partPath_.c_str(), "wbx");
  if (!file_) Fail();
  return file_ != nullptr;
}

bool ArchiveOutput::Write(const void* bytes, size_t count) {
  if (failed_ || !file_) return false;
  if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) Fail();
  return !failed_;
}

bool ArchiveOutput::WriteInt64(int64_t value) { return WriteUInt64(static_cast<uint64_t>(value)); }

bool ArchiveOutput::WriteUInt64(uint64_t value) {
  uint8_t bytes[8];
  // Lowest byte first, whatever the machine's own order: 0x0102 goes out as 02 01 and six zero
  // bytes.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return Write(bytes, 8);
}

// Reads at most kBlockSize at a time and never past size, even if the file has grown: 70000 bytes
// go as 32768, 32768 and 4464. A file that cannot be opened counts as done when size is 0, since
// there is nothing to copy.
int ArchiveOutput::CopyFile(const std::string& path, uint64_t size,
                            const std::function<bool(uint64_t done)>& block) {
  std::FILE* input = std::fopen(path.c_str(), "rb");
  if (!input) return size == 0 ? 0 : 3;
  std::vector<char> buffer(kBlockSize);
  uint64_t done = 0;
  int result = 0;
  while (done < size) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size - done));
    const size_t got = std::fread(buffer.data(), 1, want, input);
    if (got == 0) {
      result = 3;
      break;
    }
    if (!Write(buffer.data(), got)) {
      result = 2;
      break;
    }
    done += got;
    if (block && !block(done)) {
      result = 1;
      break;
    }
  }
  std::fclose(input);
  return result;
}

bool ArchiveOutput::Commit() {
  if (!file_) return false;
  if (std::fflush(file_) != 0) Fail();
  // fclose gives up the stream even when it fails, so file_ is cleared either way and the
  // destructor has nothing left to do.
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
  // An older file of that name is replaced only now, by the whole new one, once it is on disk.
  if (!failed_ && !Foundation::MovePartialIntoPlace(partPath_, path_, Foundation::Placing::Replace)) Fail();
  if (failed_) ::unlink(partPath_.c_str());
  return !failed_;
}

void ArchiveOutput::Discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  ::unlink(partPath_.c_str());
}

ArchiveError OutputFailure(const ArchiveOutput& out) {
  const int error = out.Error() != 0 ? out.Error() : EIO;
  if (error == ENOENT || error == ENOTDIR) return *AEError::errorWithCode(AEError::kCannotOpen);
  return AEError::writeError(error, std::filesystem::path(out.Path()).parent_path().string());
}

bool FileFacts(const std::string& path, uint64_t& size, double& modified) {
  struct stat info {};
  // stat follows links, and only a regular file passes. On false, size and modified are left
  // untouched.
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  modified = static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
  return true;
}

std::string SafeFileName(const std::string& name, const std::string& fallback) {
  std::string safe;
  // Bytes are taken unsigned so that UTF-8 bytes from 0x80 up are kept, not mistaken for controls.
  // The name ../a/b.mov becomes .._a_b.mov here and _a_b.mov once the leading dots go.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
      safe += '_';
    } else {
      safe += static_cast<char>(c);
    }
  }
  size_t start = 0;
  while (start < safe.size() && (safe[start] == '.' || safe[start] == ' ')) ++start;
  safe.erase(0, start);
  while (!safe.empty() && safe.back() == ' ') safe.pop_back();
  safe = Foundation::ShortenedName(safe, kLongestSafeName);
  return safe.empty() ? fallback : safe;
}

std::string UniqueFilePath(const std::string& folder, const std::string& name,
                           const std::function<bool(const std::string& path)>& taken) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string candidate = (fs::path(folder) / name).string();
  // symlink_status does not follow links, so a dangling link also counts as taken. Each numbered
  // candidate goes through both checks again.
  while (fs::exists(fs::symlink_status(candidate, error)) || (taken && taken(candidate))) {
    std::vector<char> buffer(candidate.size() + 64);
    if (!PI_Paths_GetUniqueFilePath(candidate, buffer.data(), buffer.size())) return std::string();
    candidate = buffer.data();
  }
  return candidate;
}

}  // namespace Archive
