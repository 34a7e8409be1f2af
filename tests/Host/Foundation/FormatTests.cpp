// The formatter: printf formats, "%@" and odd arguments.
#include "Host/Foundation/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Foundation::Format;

namespace {

struct Point {
  int x, y;
};
std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "{" << p.x << ", " << p.y << "}"; }

TEST(Format, ConversionsTakeEachArgumentByItsRealType) {
  struct Case {
    std::string got, want;
  };
  const std::string title = "Trip";
  const Case cases[] = {
      {Format("[%s,%s] %s", "AREA_TIMELINE", "LOG_ERROR", "hello"), "[AREA_TIMELINE,LOG_ERROR] hello"},
      {Format("%@: %@", std::string("App"), title), "App: Trip"},
      {Format("%d.mp4", 7), "7.mp4"},
      {Format("%lld", std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      // A length modifier that does not match the argument reads the real value anyway.
      {Format("%d", std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {Format("%lld", 5), "5"},
      {Format("%u", 3000000000u), "3000000000"},
      {Format("%02lld:%02lld", 3, 7), "03:07"},
      {Format("%c%lld", '-', 12), "-12"},
      {Format("%f", 1.5), "1.500000"},
      {Format("%.2f", 2), "2.00"},
      {Format("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
      {Format("%.3s", "abcdef"), "abc"},
      {Format("%x %X", 255, 255u), "ff FF"},
      {Format("100%%"), "100%"},
      {Format("%@", Point{1, 2}), "{1, 2}"},
      {Format("%@ %@", 3, 2.5), "3 2.5"},
      {Format("%@", true), "1"},
      {Format("%2$@ %1$@", "world", "hello"), "hello world"},
      {Format("%*d|", 4, 7), "   7|"},
      {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
      // A missing argument writes nothing; extra arguments are ignored.
      {Format("a%@b"), "ab"},
      {Format("x", 1, 2), "x"},
      // "%n" never writes through an argument.
      {Format("a%nb", 1), "ab"},
      // A text argument given to a number conversion is written as text.
      {Format("%d", "seven"), "seven"},
      {Format("%s", std::string("caf\xC3\xA9")), "caf\xC3\xA9"},
      {Format("trailing %"), "trailing %"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, OutsideTextWithPlaceholdersStaysText) {
  std::string outside = "%s%s%n%d %@";
  EXPECT_EQ(Format("name=%@", outside), "name=%s%s%n%d %@");
  EXPECT_EQ(Foundation::FormatLocalised(std::string("%@ (%d)"), outside, 2), "%s%s%n%d %@ (2)");
}

}  // namespace
