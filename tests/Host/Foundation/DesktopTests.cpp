// The desktop opener: only web, mail and file addresses reach it; a double records the requests.
#include "Host/Foundation/Desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The double set as the opener appends what it is given to a list and reports success, so a row
// can check three things: the verdict of IsOpenableURL, the result of OpenURL, and whether the
// opener was reached. A refused address must leave the list empty. An accepted one must arrive
// unchanged, with its upper-case scheme and its escapes kept, as the HTTPS row shows.
TEST(Desktop, OnlyWebMailAndFileAddressesAreHandedOn) {
  std::vector<std::string> opened;
  Foundation::SetDesktopOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool handedOn;
  };
  const Case cases[] = {
      {"http://example.org/forum", true},
      {"HTTPS://example.org/survey?id=1&x=%20", true},
      {"mailto:support@example.org?subject=Log", true},
      {"file:///home/user/Documents/movie.mp4", true},
      {"javascript:alert(1)", false},
      {"ftp://example.org/file", false},
      {"smb://server/share", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {"-e http://example.org", false},
      {"", false},
      {":", false},
      {"http:example.org", false},
      {"file:relative/path", false},
      {"mailto:", false},
      {"http://example.org/a b", false},
      {"http://example.org/\nrm", false},
      {"x-app-scheme://open", false},
      {"data:text/html,<script>", false},
  };
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    EXPECT_EQ(Foundation::IsOpenableURL(c.url), c.handedOn) << c.url;
    // The list is shared by the rows and compared as a whole below, so an address left from the
    // row before would fail this one.
    opened.clear();
    EXPECT_EQ(Foundation::OpenURL(c.url), c.handedOn) << c.url;
    EXPECT_EQ(opened, c.handedOn ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("refused"), std::string::npos);
  EXPECT_EQ(log.find("javascript"), std::string::npos) << "the refused address is not logged";

  Foundation::SetDesktopOpener([](const std::string&) { return false; });
  EXPECT_FALSE(Foundation::OpenURL("https://example.org")) << "the opener's failure is the answer";
  // The opener outlives the test, so an empty function takes the double away before later tests in
  // the process run.
  Foundation::SetDesktopOpener({});
}

}  // namespace
