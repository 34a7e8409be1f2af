// A temporary folder that stands in for the user's home while a test process runs.
#pragma once

#include <string>

namespace TestSupport {

class TestHome {
 public:
  TestHome();   // makes the folder and points TARNWICK_HOME at it
  ~TestHome();  // removes it
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A fresh empty folder inside the test home, removed with it.
std::string MakeTempFolder(const std::string& name);

}  // namespace TestSupport
