// The screens' golden check: the no-GL declaration, then the shared comparison under one rule.
#include "tests/App/Support/Golden.h"

#include <cstdlib>
#include <string_view>

#include "tests/Support/GoldenImage.h"

namespace AppTest {

// Turns a picture comparison into a gtest result: an empty image is settled first, as a skip or a
// failure by the environment flag, and any other goes to the shared comparison, whose problem text
// becomes the failure message.
bool RunDeclaresNoGL() {
  const char* flag = std::getenv("TARNWICK_TESTS_NO_GL");
  return flag && std::string_view(flag) == "1";
}

testing::AssertionResult MatchesGolden(const Graphics::Image& image, const std::string& path) {
  if (!image) {
    if (RunDeclaresNoGL()) {
      // GTEST_SKIP returns from the function it stands in with no value, hence the lambda.
      [] { GTEST_SKIP() << "no GL in this run (TARNWICK_TESTS_NO_GL=1)"; }();
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the snapshot for " << path << " is empty: nothing was drawn";
  }
  const std::string problem =
      TestSupport::CompareWithGoldenFile(image, path, kGoldenChannelTolerance, kGoldenBadPixels);
  if (!problem.empty()) return testing::AssertionFailure() << problem;
  return testing::AssertionSuccess();
}

}  // namespace AppTest
