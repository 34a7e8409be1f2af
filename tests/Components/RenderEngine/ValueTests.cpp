// Conversions, copies and comparisons of the render engine's tagged value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Components/RenderEngine/ImageSettings.h"
#include "Components/RenderEngine/Value.h"

namespace Orsa {
namespace {

// Checks how the tagged Value converts, compares, copies and changes type, and which fields decide
// whether two ImageSettings are equal. Conversions and comparisons run from tables whose labels
// appear in a failure; ownership is checked by comparing buffer pointers and by altering the
// source after a copy. Translation builds the matrices for the tables, with x, y and z in elements
// 3, 7 and 11 and the rest as a new Matrix has them.
Matrix Translation(float x, float y, float z) {
  Matrix m;
  m.m[3] = x;
  m.m[7] = y;
  m.m[11] = z;
  return m;
}

struct ConversionCase {
  const char* label;
  Value value;
  double asDouble;
  int asInt;
  long long asLong;
};

// Values with several components convert through the first, and fractions are cut toward zero, so
// -2.75 becomes -2. The int64 4294967301 is 2^32 + 5: it survives as long long, while int keeps
// the low 32 bits, 5. Data, strings and an empty value give 0.
TEST(ValueTest, ConversionsFollowTheTypeTable) {
  const uint8_t bytes[] = {1, 2, 3};
  const std::vector<ConversionCase> cases = {
      {"float", Value(2.75f), 2.75, 2, 2},
      {"negative float truncates", Value(-2.75f), -2.75, -2, -2},
      {"float2 reads the first", Value(3.5f, 9.0f), 3.5, 3, 3},
      {"float4 reads the first", Value(-1.5f, 2.0f, 3.0f, 4.0f), -1.5, -1, -1},
      {"matrix reads element 0", Value(Translation(7, 8, 9)), 1.0, 1, 1},
      {"double -2.7", Value(-2.7), -2.7, -2, -2},
      {"short", Value(int16_t{-300}), -300.0, -300, -300},
      {"int32", Value(int32_t{-70000}), -70000.0, -70000, -70000},
      {"int64 2^32+5", Value(int64_t{(1ll << 32) + 5}), 4294967301.0, 5, (1ll << 32) + 5},
      {"data", Value(bytes, 3), 0.0, 0, 0},
      {"string of digits is not parsed", Value("12"), 0.0, 0, 0},
      {"none", Value(), 0.0, 0, 0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(static_cast<double>(c.value), c.asDouble);
    EXPECT_EQ(static_cast<int>(c.value), c.asInt);
    EXPECT_EQ(static_cast<long long>(c.value), c.asLong);
  }
}

struct EqualityCase {
  const char* label;
  Value a;
  Value b;
  bool equal;
};

// Types must match before values count, so int32 1 differs from double 1.0. Floats compare by
// value and not by bits: 0.0 equals -0.0, and NaN differs even from itself.
TEST(ValueTest, EqualityComparesTypeAndEveryComponent) {
  const uint8_t one[] = {1, 2, 3};
  const uint8_t other[] = {1, 2, 4};
  const std::vector<EqualityCase> cases = {
      {"int32 1 vs double 1.0", Value(int32_t{1}), Value(1.0), false},
      {"equal floats", Value(0.5f), Value(0.5f), true},
      {"zero and negative zero", Value(0.0f), Value(-0.0f), true},
      {"NaN equals nothing", Value(std::nanf("")), Value(std::nanf("")), false},
      {"float2 second component", Value(1.0f, 2.0f), Value(1.0f, 3.0f), false},
      {"float3 equal", Value(1.0f, 2.0f, 3.0f), Value(1.0f, 2.0f, 3.0f), true},
      {"float4 last component", Value(1.0f, 2.0f, 3.0f, 4.0f), Value(1.0f, 2.0f, 3.0f, 5.0f), false},
      {"matrix translation", Value(Translation(1, 2, 3)), Value(Translation(1, 2, 4)), false},
      {"matrix equal", Value(Translation(1, 2, 3)), Value(Translation(1, 2, 3)), true},
      {"int64", Value(int64_t{5}), Value(int64_t{6}), false},
      {"short", Value(int16_t{5}), Value(int16_t{5}), true},
      {"data equal", Value(one, 3), Value(one, 3), true},
      {"data last byte", Value(one, 3), Value(other, 3), false},
      {"data lengths", Value(one, 3), Value(one, 2), false},
      {"empty data", Value(one, 0), Value(nullptr, 0), true},
      {"strings differ in the last letter", Value("abc"), Value("abd"), false},
      {"prefix is not equal", Value("abc"), Value("abcd"), false},
      {"equal strings", Value("abc"), Value("abc"), true},
      {"none", Value(), Value(), true},
  };
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.a == c.b, c.equal);
    // Checked both ways round, so a comparison that takes the length from one side alone, as with
    // "abc" and "abcd", is caught.
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

TEST(ValueTest, CopiesOwnTheirBuffers) {
  Value source("first text");
  // The target already owns a longer text, so the assignment has to replace a buffer and not just
  // fill an empty value.
  Value target("another string");
  target = source;
  ASSERT_EQ(target.type, vtString);
  // The length counts the closing zero: ten characters give 11.
  EXPECT_EQ(target.length, std::strlen("first text") + 1);
  EXPECT_NE(target.Text(), source.Text());
  source.payload.text[0] = 'X';
  // The source is first altered in place and then gives up its buffer; a shared pointer would show
  // one or the other in the target.
  source = Value(int32_t{3});
  EXPECT_STREQ(target.Text(), "first text");

  const uint8_t bytes[] = {9, 8, 7};
  Value data(bytes, 3);
  Value copy(data);
  EXPECT_NE(copy.Data(), data.Data());
  EXPECT_TRUE(copy == data);

  // With length 0 the pointer passed in is dropped: the value is still of type vtData, but its
  // Data() is null.
  Value empty(bytes, 0);
  Value emptyCopy(empty);
  EXPECT_EQ(emptyCopy.type, vtData);
  EXPECT_EQ(emptyCopy.length, 0u);
  EXPECT_EQ(emptyCopy.Data(), nullptr);
  Value assigned(1.0);
  assigned = empty;
  EXPECT_EQ(assigned.type, vtData);
  EXPECT_EQ(assigned.Data(), nullptr);
}

TEST(ValueTest, AssignmentTakesTheSourceType) {
  Value parameter(1.5);
  parameter = Value(int32_t{4});
  EXPECT_EQ(parameter.type, vtInt32);
  EXPECT_EQ(static_cast<double>(parameter), 4.0);
  Value text("kept");
  const char* buffer = text.Text();
  // Self-assignment must leave the buffer alone; releasing it before copying would read freed
  // memory.
  text = text;
  EXPECT_EQ(text.Text(), buffer);
  EXPECT_STREQ(text.Text(), "kept");
}

TEST(ImageSettingsTest, EqualityIgnoresAspectAndByteSizes) {
  ImageSettings a;
  a.width = 1920;
  a.height = 1080;
  a.pixelFormat = pfBGRA32;
  ImageSettings b = a;
  b.pixelAspect = 1.5;
  b.bytesPerPixel = 4;
  // 1920 pixels of 4 bytes make 7680 bytes per row.
  b.bytesPerRow = 7680;
  EXPECT_TRUE(a == b);
  b.videoTexture = true;
  EXPECT_FALSE(a == b);
  // Starting again from a leaves the row order as the one difference.
  b = a;
  b.rowOrder = roTopDown;
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace Orsa
