// Leading numbers and switches read from texts.
#include "Host/Foundation/TextNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Two tables of texts drive the functions that read numbers and switches. The first asks what a
// text starts with: an integer, a real number and a switch, each read from the same text. The
// second asks whether the text as a whole is a number or a switch, so "1.5s" is neither there,
// although a leading number could be read from it.
TEST(TextNumbers, ReadTheNumberThatStartsTheText) {
  struct Case {
    const char* text;
    int64_t integer;
    double real;
    bool flag;
  };
  // The three readings may disagree. For "1e3" the integer stops at the "e" and gives 1 while the
  // real number is 1000. For "1e-999" the real number sinks to 0, yet the switch is on.
  const Case cases[] = {
      {"3", 3, 3.0, true},
      {"8.0", 8, 8.0, true},
      {"10.3.1", 10, 10.3, true},
      {"  -12px", -12, -12.0, true},
      {"+5", 5, 5.0, true},
      {"007", 7, 7.0, true},
      {"0", 0, 0.0, false},
      {"0.5", 0, 0.5, false},
      {"1e3", 1, 1000.0, true},
      {"YES", 0, 0.0, true},
      {"yes", 0, 0.0, true},
      {"true", 0, 0.0, true},
      {"NO", 0, 0.0, false},
      {"false", 0, 0.0, false},
      {"", 0, 0.0, false},
      {"abc", 0, 0.0, false},
      {"99999999999999999999", std::numeric_limits<int64_t>::max(), 1e20, true},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min(), -1e20, true},
      {"1e-999", 1, 0.0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Foundation::IntegerFromText(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(Foundation::DoubleFromText(c.text), c.real) << c.text;
    EXPECT_EQ(Foundation::BoolFromText(c.text), c.flag) << c.text;
  }
  // A real number that is too large becomes infinite, unlike an integer, which stops at the limit
  // of int64_t.
  EXPECT_TRUE(std::isinf(Foundation::DoubleFromText("1e999")));
}

TEST(TextNumbers, AWholeTextIsANumberOrASwitchOrNeither) {
  // In these rows whatever is a number is also a switch, but "YES" or "FALSE" is a switch alone.
  // Spaces around the text are allowed; spaces inside, as in "3 4", are not.
  const struct {
    const char* text;
    bool number;
    bool flag;
  } cases[] = {
      {"3", true, true},     {" -2.5 ", true, true}, {"+5", true, true},     {"1e3", true, true},
      {".5", true, true},    {"1e999", true, true},  {"1.5s", false, false}, {"3 4", false, false},
      {"", false, false},    {"  ", false, false},   {"abc", false, false},  {"long", false, false},
      {"inf", false, false}, {"nan", false, false},  {"YES", false, true},   {" no ", false, true},
      {"True", false, true}, {"FALSE", false, true}, {"yess", false, false}, {"Y", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Foundation::IsNumberText(c.text), c.number) << c.text;
    EXPECT_EQ(Foundation::IsSwitchText(c.text), c.flag) << c.text;
  }
}

}  // namespace
