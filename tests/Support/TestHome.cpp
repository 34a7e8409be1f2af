// The test home folders and the registry of resets run between test cases.
#include "tests/Support/TestHome.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace TestSupport {
namespace {

// Keeps the registered resets and switches TARNWICK_HOME between homes. The list is a
// function-local static, built on first use, so objects at namespace scope in other source files
// can register before main whatever the initialisation order. The temp folder functions read the
// variable at each call and so follow whichever TestHome set it last.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

std::filesystem::path TempFolderPath(const std::string& name) {
  const char* home = getenv("TARNWICK_HOME");
  return std::filesystem::path(home ? home : "/tmp") / "tmp" / name;
}

}  // namespace

TestHome::TestHome() {
  // An unset variable and an empty one are told apart by hadPrevious_, so the destructor can
  // restore either exactly.
  if (const char* previous = getenv("TARNWICK_HOME")) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test home");
  path_ = pattern;
  setenv("TARNWICK_HOME", path_.c_str(), 1);
}

TestHome::TestHome(std::string existing) : path_(std::move(existing)), owned_(false) {
  if (const char* previous = getenv("TARNWICK_HOME")) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  setenv("TARNWICK_HOME", path_.c_str(), 1);
}

TestHome::~TestHome() {
  if (hadPrevious_) {
    setenv("TARNWICK_HOME", previous_.c_str(), 1);
  } else {
    unsetenv("TARNWICK_HOME");
  }
  // A home that was passed in belongs to someone else and stays on disk.
  if (!owned_) return;
  std::error_code error;
  // The error_code overload reports a failed removal without throwing a filesystem error out of
  // the destructor.
  std::filesystem::remove_all(path_, error);
}

std::string TempFolder(const std::string& name) {
  const std::filesystem::path folder = TempFolderPath(name);
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string MakeTempFolder(const std::string& name) {
  std::error_code error;
  // Clears what an earlier call with the same name left; a folder that is not there is no error.
  std::filesystem::remove_all(TempFolderPath(name), error);
  return TempFolder(name);
}

ResetBeforeEachTest::ResetBeforeEachTest(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void RunResets() {
  for (const auto& reset : Resets()) reset();
}

}  // namespace TestSupport
