// File work shared by the formats: an output written under its partial name with every write checked,
// block copies of an exact size, file facts, and names from outside made into one safe name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "App/Export/Archive/AEError.h"

namespace Archive {

inline constexpr size_t kBlockSize = 32768;
// An import reads its archive in larger blocks: each is compared, written and reported once.
inline constexpr size_t kImportBlockSize = 1 << 20;

// The archive being written. Nothing stands at the path until Commit renames the partial file
// (over an older file of that name, which stays until then); a writer dropped without Commit
// removes it.
class ArchiveOutput {
 public:
  explicit ArchiveOutput(std::string path);
  ~ArchiveOutput();
  ArchiveOutput(const ArchiveOutput&) = delete;
  ArchiveOutput& operator=(const ArchiveOutput&) = delete;

  bool Open();  // false when the partial file cannot be made
  bool Write(const void* bytes, size_t count);  // false once any write failed
  bool WriteInt64(int64_t value);
  bool WriteUInt64(uint64_t value);
  // Appends exactly `size` bytes of the file in blocks; `block` gets the bytes done so far after
  // each block and answers false to stop. Result: 0 done, 1 stopped, 2 write failed, 3 the file
  // gave fewer bytes than declared (or could not be read).
  int CopyFile(const std::string& path, uint64_t size, const std::function<bool(uint64_t done)>& block);
  bool Commit();   // flushes, closes and moves into place; false (partial file removed) when anything failed
  void Discard();  // closes and removes the partial file
  bool Failed() const { return failed_; }
  // The system's error of the first step that failed (0 when none did).
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  void Fail();

  std::string path_;
  std::string partPath_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
};

// Why an archive could not be made or written: error 1 when its folder is not there, else error 2
// with the cause told for the folder (full, or not writable).
ArchiveError OutputFailure(const ArchiveOutput& out);

// Size and date of a file; false when it cannot be looked at.
bool FileFacts(const std::string& path, uint64_t& size, double& modified);

// A name from outside is cut to this many bytes: room to spare under any folder's limit for a
// number added to it.
inline constexpr size_t kLongestSafeName = 200;

// A name from an archive as one path component: separators, controls and leading dots go; "",
// "." and ".." become `fallback`. A longer name than kLongestSafeName loses the end of its stem,
// never its extension or half a character.
std::string SafeFileName(const std::string& name, const std::string& fallback);

// The name in the folder, or the next free numbered form of it when a file is there or `taken`
// (optional) says the path is spoken for ("" when none can be made).
std::string UniqueFilePath(const std::string& folder, const std::string& name,
                           const std::function<bool(const std::string& path)>& taken = {});

}  // namespace Archive
