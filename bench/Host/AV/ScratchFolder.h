// A scratch folder for a media benchmark's movies, made on first use and removed when the
// program ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace BenchScratch {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    std::string pattern = "/tmp/tarnwick-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace BenchScratch
