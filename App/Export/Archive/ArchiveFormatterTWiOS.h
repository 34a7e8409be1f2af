// The app's own project archive ("aefTWiOS", ".rado"): the project database and its media files
// in chunks, written on share and read into a new project on import.
#pragma once

#include <cstdint>
#include <string>

#include "App/Export/Archive/ArchiveFormatter.h"

namespace Archive {

class ArchiveEngine;

// Identifiers: four letters in the low bytes, so that on disk the letters come first.
constexpr uint64_t ChunkID(const char (&letters)[5]) {
  return uint64_t(uint8_t(letters[0])) | uint64_t(uint8_t(letters[1])) << 8 | uint64_t(uint8_t(letters[2])) << 16 |
         uint64_t(uint8_t(letters[3])) << 24;
}
inline constexpr uint64_t kMagicTWiOS = ChunkID("PMXI");
inline constexpr uint64_t kMagicTWiOSEnded = ChunkID("2MXI");
inline constexpr uint64_t kChunkDatabase = ChunkID("BDRP");
inline constexpr uint64_t kChunkDescription = ChunkID("MDEM");
inline constexpr uint64_t kChunkFile = ChunkID("FDEM");
inline constexpr uint64_t kChunkEnd = ChunkID("2DNE");
// Descriptions are a few hundred bytes; a larger one is not from our writer.
inline constexpr int64_t kMaxDescriptionSize = 1 << 20;

class ArchiveFormatterTWiOS : public ArchiveFormatterProtocol {
 public:
  explicit ArchiveFormatterTWiOS(ArchiveEngine& engine) : engine_(engine) {}
  bool doesFormatRequireRenderedREZ() const override { return false; }
  void writeArchive() override;
  void readArchive() override;

  static std::string fullToToken(const std::string& url);

 private:
  void writeArchiveFile();
  void readArchiveFile();

  ArchiveEngine& engine_;
};

}  // namespace Archive
