// Media files of random bytes for the archive benchmarks, listed as the archive engine lists a
// project's media.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "App/Export/Archive/ArchiveEngine.h"
#include "Platform/Paths/PI_Paths.h"

namespace BenchSupport {

// `files` movies of `total` bytes together in `folder`.
inline std::vector<Archive::MediaInfo> WriteGeneratedMedia(const std::string& folder, uint64_t total, int files,
                                                           uint64_t seed) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  std::vector<Archive::MediaInfo> list;
  // A fixed seed gives the same bytes on every run, and random words leave compression almost
  // nothing to gain.
  std::mt19937_64 random(seed);
  // 131,072 words of 8 bytes, so 1 MiB a block.
  std::vector<uint64_t> block(1 << 17);
  for (int i = 0; i < files; ++i) {
    const std::string path = folder + "/clip" + std::to_string(i) + ".mov";
    std::ofstream out(path, std::ios::binary);
    // Whole blocks only, so sizes round up: 500 MiB in eight files is 62.5 blocks each, written as
    // 63.
    for (uint64_t written = 0; written < total / files; written += block.size() * 8) {
      for (uint64_t& word : block) word = random();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
    // Closing flushes the stream; the file size read below would otherwise miss buffered bytes.
    out.close();
    Archive::MediaInfo info;
    info.assetType = LibraryModel::atVideo;
    info.originalURL = PI_Paths_FileURLForPath(path);
    // The original itself is packed, without an exported copy.
    info.exportFileURL = info.originalURL;
    info.baseName = fs::path(path).filename().string();
    info.exportFileSize = fs::file_size(path);
    // IDs count from 1, file names from 0: clip0.mov has "1".
    info.mediaIDArray = {std::to_string(i + 1)};
    list.push_back(info);
  }
  return list;
}

}  // namespace BenchSupport
