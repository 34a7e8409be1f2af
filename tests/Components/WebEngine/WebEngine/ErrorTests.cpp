// The error table, its fold by range, reasons and URLs, and completing errors of the HTTP client.
#include <gtest/gtest.h>

#include "Components/WebEngine/WebEngine/WEError.h"

using WebEngine::WEError;

TEST(WEError, CodesGetTheirRowOrTheRowOfTheirRange) {
  struct Case {
    int64_t code;
    std::string reason, url;
    std::string description, recovery;
  } cases[] = {
      {404, "", "", "An error was returned by the Server", ""},
      {503, "", "", "An error occurred on the Server", ""},
      {7, "", "", "Bad Request to Server", ""},
      {8, "", "", "Bad Request to Server", ""},
      {-1009, "", "", "Bad Request to Server", ""},
      {-7, "", "", "Bad Request to Server", ""},
      {650, "", "", "Bad Request to Server", ""},
      {401, "", "", "Unauthorized Request to Server", "Please sign-out and try again"},
      {401, "Token expired", "", "Token expired", ""},
      {507, "", "https://api.example/x", "There was not enough storage space", "Please check your account"},
      {3, "", "", "Provider Not Initialized", ""},
      {4, "Box cannot provide thumbnails", "", "Box cannot provide thumbnails", ""},
  };
  for (const auto& test : cases) {
    auto error = WEError::errorWithCode(test.code, test.reason, test.url);
    ASSERT_NE(error, nullptr) << test.code;
    EXPECT_EQ(error->domain, "WebEngine");
    EXPECT_EQ(error->code, test.code);
    EXPECT_EQ(error->localizedDescription(), test.description) << test.code;
    EXPECT_EQ(error->value(Net::kLocalizedRecoverySuggestionKey), test.recovery) << test.code;
    EXPECT_EQ(error->userInfo.count(Net::kLocalizedRecoverySuggestionKey), test.reason.empty() ? 1u : 0u) << test.code;
    EXPECT_EQ(error->value(Net::kFailingURLKey), test.url);
  }
  EXPECT_EQ(WEError::errorWithCode(0, "anything"), nullptr);
  EXPECT_EQ(WEError::getErrorData().at(997).description, "No network connection");
}

TEST(WEError, ErrorsOfTheHTTPClientAreCompletedWithEmptyTexts) {
  auto original = Net::MakeError(Net::kTransportDomain, -7, "Could not connect");
  auto completed = WEError::errorWithError(original);
  EXPECT_EQ(completed->domain, Net::kTransportDomain);
  EXPECT_EQ(completed->code, -7);
  EXPECT_EQ(completed->localizedDescription(), "Could not connect");
  EXPECT_EQ(completed->userInfo.count(Net::kLocalizedFailureReasonKey), 1u);
  EXPECT_EQ(completed->userInfo.count(Net::kLocalizedRecoverySuggestionKey), 1u);
  EXPECT_EQ(completed->userInfo.count(Net::kFailingURLKey), 1u);
  auto zero = Net::MakeError("X", 0);
  EXPECT_EQ(WEError::errorWithError(zero), zero);
}
