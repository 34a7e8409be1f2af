// A temporary folder that stands in for the user's home while a test runs, and the resets that
// put process-wide state back between the cases of one test program.
#pragma once

#include <functional>
#include <string>

namespace TestSupport {

class TestHome {
 public:
  TestHome();   // makes the folder and points TARNWICK_HOME at it
  // Points TARNWICK_HOME at a home that exists (a parent's, for its child case) and leaves it be.
  explicit TestHome(std::string existing);
  ~TestHome();  // removes a home it made and points TARNWICK_HOME back where it was
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
  bool owned_ = true;
};

// A fresh empty folder inside the test home, removed with it.
std::string MakeTempFolder(const std::string& name);
// That folder as it is (made when missing): where a child case finds what its parent made.
std::string TempFolder(const std::string& name);

// Runs `reset` before every test case, after its fresh home is made, so a case never sees what
// an earlier case left in process-wide state (cached folder roots, open databases, registries).
// Meant for a namespace-scope object in the test program: `TestSupport::ResetBeforeEachTest r(...)`.
struct ResetBeforeEachTest {
  explicit ResetBeforeEachTest(std::function<void()> reset);
};

// Runs the registered resets; the test main's listener calls it at the start of every case.
void RunResets();

}  // namespace TestSupport
