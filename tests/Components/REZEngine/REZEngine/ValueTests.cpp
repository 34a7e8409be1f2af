// The value type's conversion, assignment and comparison rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {
namespace {

// Tables of inputs and expected results for the value type. A value carries a type tag, and the As
// methods convert from it on request. Assignment and comparison use the same conversions:
// assigning converts the source to the target's type, and == converts the right side to the left's
// type. A change to one conversion can therefore move results in several tests.
Value Bytes(std::initializer_list<uint8_t> bytes) { return Value(std::data(bytes), static_cast<int32_t>(bytes.size())); }

struct ConversionCase {
  const char* label;
  Value value;
  // Only an empty text and the exact text "0" are false; "00", "0.0" and "false" are true. A
  // double is true unless it is zero, so -0.4 is true although it rounds to 0.
  bool asBool;
  // Doubles round to nearest with halves away from zero (2.5 gives 3, -2.5 gives -3) and are held
  // to the 32-bit range. Text is cut at the first character that is not part of an integer, so
  // "12.5" gives 12 and "1e3" gives 1. An int64 keeps its low 32 bits: 5000000000 - 4294967296 =
  // 705032704.
  int32_t asLong;
  // Only a stored int64 uses the full width. Doubles and text pass through the 32-bit range first,
  // so 3e10 and "99999999999" both give 2147483647.
  int64_t asInt64;
  // Text is read as far as it makes a decimal number, exponent included: "1e3" is 1000 here but 1
  // as an integer. Overflow gives HUGE_VAL and underflow gives zero. Data answers with its length.
  double asDouble;
  // Doubles print with six significant digits, so a third becomes "0.333333" and 1234567.0 becomes
  // "1.23457e+06"; a text round trip loses precision.
  const char* asString;
};

TEST(TitleValueTest, ConversionTable) {
  const double third = 1.0 / 3.0;
  const ConversionCase cases[] = {
      {"undefined", Value(), false, 0, 0, 0.0, ""},
      {"bool true", Value(true), true, 1, 1, 1.0, "1"},
      {"bool false", Value(false), false, 0, 0, 0.0, "0"},
      {"long -42", Value(int32_t{-42}), true, -42, -42, -42.0, "-42"},
      {"int64 five thousand million", Value(int64_t{5000000000}), true, 705032704, 5000000000, 5e9, "5000000000"},
      {"int64 -1", Value(int64_t{-1}), true, -1, -1, -1.0, "-1"},
      {"double 2.5", Value(2.5), true, 3, 3, 2.5, "2.5"},
      {"double -2.5", Value(-2.5), true, -3, -3, -2.5, "-2.5"},
      {"double 2.49", Value(2.49), true, 2, 2, 2.49, "2.49"},
      {"double -0.4", Value(-0.4), true, 0, 0, -0.4, "-0.4"},
      {"double 3e10", Value(3.0e10), true, 2147483647, 2147483647, 3.0e10, "3e+10"},
      {"double -3e10", Value(-3.0e10), true, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
       -3.0e10, "-3e+10"},
      {"double 2.0", Value(2.0), true, 2, 2, 2.0, "2"},
      {"double 1234567", Value(1234567.0), true, 1234567, 1234567, 1234567.0, "1.23457e+06"},
      {"double 0.00001", Value(0.00001), true, 0, 0, 0.00001, "1e-05"},
      {"double one third", Value(third), true, 0, 0, third, "0.333333"},
      {"double 0", Value(0.0), false, 0, 0, 0.0, "0"},
      {"string empty", Value(""), false, 0, 0, 0.0, ""},
      {"string 0", Value("0"), false, 0, 0, 0.0, "0"},
      {"string 00", Value("00"), true, 0, 0, 0.0, "00"},
      {"string 0.0", Value("0.0"), true, 0, 0, 0.0, "0.0"},
      {"string false", Value("false"), true, 0, 0, 0.0, "false"},
      {"string blank 0", Value(" 0"), true, 0, 0, 0.0, " 0"},
      {"string 12.5", Value("12.5"), true, 12, 12, 12.5, "12.5"},
      {"string 3abc", Value("3abc"), true, 3, 3, 3.0, "3abc"},
      {"string -7 padded", Value("  -7xyz"), true, -7, -7, -7.0, "  -7xyz"},
      {"string 1e3", Value("1e3"), true, 1, 1, 1000.0, "1e3"},
      {"string hex float", Value("0x10"), true, 0, 0, 0.0, "0x10"},
      {"string huge", Value("99999999999"), true, 2147483647, 2147483647, 99999999999.0, "99999999999"},
      {"string overflow double", Value("1e999"), true, 1, 1, HUGE_VAL, "1e999"},
      {"string underflow double", Value("-1e-999"), true, -1, -1, 0.0, "-1e-999"},
      {"data 4 bytes", Bytes({1, 2, 3, 4}), true, 4, 4, 4.0, "4"},
      {"data empty", Bytes({}), false, 0, 0, 0.0, "0"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.AsBool(), c.asBool);
    EXPECT_EQ(c.value.AsLong(), c.asLong);
    EXPECT_EQ(c.value.AsInt(), c.asLong);
    EXPECT_EQ(c.value.AsInt64(), c.asInt64);
    EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.asDouble);
    EXPECT_EQ(c.value.AsString(), c.asString);
  }
}

TEST(TitleValueTest, NaNConversions) {
  Value nan(std::numeric_limits<double>::quiet_NaN());
  // NaN is not equal to zero, which is all the test for true asks.
  EXPECT_TRUE(nan.AsBool());
  EXPECT_EQ(nan.AsLong(), 0);
  EXPECT_EQ(nan.AsInt64(), 0);
  // The same object stands on both sides, so comparison must not take a shortcut for identical
  // addresses.
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
}

TEST(TitleValueTest, AssignmentKeepsTheTargetType) {
  struct Case {
    const char* label;
    Value target;
    Value source;
    ValueType type;
    const char* text;
  } cases[] = {
      {"double given text", Value(0.0), Value("1.5"), vtDouble, "1.5"},
      {"long given double", Value(int32_t{0}), Value(2.6), vtLong, "3"},
      {"long given text 12.5", Value(int32_t{0}), Value("12.5"), vtLong, "12"},
      {"string given long", Value(""), Value(int32_t{7}), vtString, "7"},
      {"string given double", Value("x"), Value(1.0 / 3.0), vtString, "0.333333"},
      {"bool given text 0", Value(true), Value("0"), vtBool, "0"},
      {"undefined takes source type", Value(), Value(2.5), vtDouble, "2.5"},
      {"undefined takes data", Value(), Bytes({9, 9}), vtData, "2"},
      {"data given long", Bytes({1}), Value(int32_t{5}), vtUndefined, ""},
      {"int64 given text", Value(int64_t{0}), Value("-12"), vtInt64, "-12"},
  };
  // Not const, because the assignment under test changes the target.
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The source is converted as the As methods do it: 2.6 into a long gives 3, "12.5" gives 12.
    // An undefined target has no type to keep and takes the source's. Data cannot hold a number,
    // so that target ends up undefined.
    c.target = c.source;
    EXPECT_EQ(c.target.GetType(), c.type);
    EXPECT_EQ(c.target.AsString(), c.text);
  }
}

TEST(TitleValueTest, SelfAssignmentAndDeepCopies) {
  Value text("title");
  Value& alias = text;
  // Releasing the old text before copying the new would lose it here, since both are the same
  // object.
  text = alias;
  EXPECT_EQ(text.AsString(), "title");

  Value data = Bytes({0xAA, 0xBB});
  Value copy(data);
  Value textCopy(text);
  // The originals are cleared before the copies are read, so a copy sharing their storage would
  // show up.
  data.Clear();
  text.Clear();
  EXPECT_EQ(data.GetType(), vtUndefined);
  ASSERT_EQ(copy.GetType(), vtData);
  ASSERT_EQ(copy.GetDataLength(), 2);
  EXPECT_EQ(copy.AsData()[1], 0xBB);
  EXPECT_EQ(textCopy.AsString(), "title");

  Value target;
  target = std::move(copy);
  EXPECT_EQ(target.GetType(), vtData);
  Value typed(1.0);
  // Assigning from a temporary also converts instead of taking over the text.
  typed = Value("4.25");
  EXPECT_EQ(typed.GetType(), vtDouble);
}

TEST(TitleValueTest, ChangeType) {
  Value text("abc");
  // The call answers true even though text has no conversion to data and the value ends up
  // undefined.
  EXPECT_TRUE(text.ChangeType(vtData));
  EXPECT_EQ(text.GetType(), vtUndefined);

  Value same("keep");
  EXPECT_TRUE(same.ChangeType(vtString));
  EXPECT_EQ(same.AsString(), "keep");

  Value number(int32_t{3});
  number.ChangeType(vtDouble);
  EXPECT_EQ(number.GetType(), vtDouble);
  // A type number that does not exist also leaves the value undefined.
  number.ChangeType(99);
  EXPECT_EQ(number.GetType(), vtUndefined);
}

TEST(TitleValueTest, ComparisonConvertsTheRightSide) {
  // Because only the right side is converted, the order matters. Long 3 equals "3abc", which reads
  // as 3, but "3abc" does not equal 3, which turns into "3". In the same way long 2 equals 2.4,
  // rounded to 2, while 2.4 does not equal 2.
  struct Case {
    const char* label;
    Value left;
    Value right;
    bool equal;
  } cases[] = {
      {"long 0 vs undefined", Value(int32_t{0}), Value(), true},
      {"undefined vs long 0", Value(), Value(int32_t{0}), false},
      {"undefined vs undefined", Value(), Value(), true},
      {"long 3 vs text 3abc", Value(int32_t{3}), Value("3abc"), true},
      {"text 3abc vs long 3", Value("3abc"), Value(int32_t{3}), false},
      {"double 0 vs -0", Value(0.0), Value(-0.0), true},
      {"text case matters", Value("Abc"), Value("abc"), false},
      {"text prefix", Value("ab"), Value("abc"), false},
      {"data same bytes", Bytes({1, 2}), Bytes({1, 2}), true},
      {"data other bytes", Bytes({1, 2}), Bytes({1, 3}), false},
      {"data vs long", Bytes({1, 2}), Value(int32_t{2}), false},
      {"bool vs text 0", Value(false), Value("0"), true},
      {"int64 vs long", Value(int64_t{7}), Value(int32_t{7}), true},
      {"long 2 vs double 2.4", Value(int32_t{2}), Value(2.4), true},
      {"double 2.4 vs long 2", Value(2.4), Value(int32_t{2}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.left == c.right, c.equal);
    // Checked for each pair so that != stays the exact opposite of ==.
    EXPECT_EQ(c.left != c.right, !c.equal);
  }
}

TEST(TitleValueTest, Contains) {
  // A plain, case-sensitive search for a piece of text; the bar has no special meaning.
  EXPECT_TRUE(Value("fBackground|fMoveable").Contains("fMoveable"));
  EXPECT_TRUE(Value("abc").Contains(""));
  EXPECT_FALSE(Value("abc").Contains("B"));
  // Only text is searched: the number is not turned into "12" first.
  EXPECT_FALSE(Value(int32_t{12}).Contains("1"));
  // An undefined value contains nothing, not even the empty text that any string contains.
  EXPECT_FALSE(Value().Contains(""));
}

}  // namespace
}  // namespace REZEngine
