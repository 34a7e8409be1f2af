#include "tests/Support/TestHome.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace TestSupport {

TestHome::TestHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test home");
  path_ = pattern;
  setenv("TARNWICK_HOME", path_.c_str(), 1);
}

TestHome::~TestHome() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string MakeTempFolder(const std::string& name) {
  const char* home = getenv("TARNWICK_HOME");
  std::filesystem::path folder = std::filesystem::path(home ? home : "/tmp") / "tmp" / name;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace TestSupport
