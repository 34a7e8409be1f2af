// Gradient pixels: the default linear gradient, single and unusable stop lists, unknown kinds,
// the four-corner blend, every kind on an odd and a one-pixel buffer, and the highlight band.
#include <gtest/gtest.h>

#include <vector>

#include "Components/REZEngine/REZObjectsStandard/ImageGradient.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::ImageGradient;

class GradientTest : public TitleObjectsTest::TitleObjectsFixture {
 protected:
  std::shared_ptr<ImageGradient> Gradient(int32_t width, int32_t height) {
    auto gradient = Make<ImageGradient>("ImageGradient");
    Set(gradient, "Width", Value(width));
    Set(gradient, "Height", Value(height));
    width_ = width;
    pixels.assign(static_cast<size_t>(width * height * 4), 0x55);
    return gradient;
  }
  bool Fill(const std::shared_ptr<ImageGradient>& gradient) { return gradient->FillBuffer(pixels.data(), 4, width_ * 4); }
  // Bytes 2, 1, 0, 3: c1, c2, c3, alpha.
  std::vector<int> At(int32_t col, int32_t row) const {
    const uint8_t* p = &pixels[static_cast<size_t>((row * width_ + col) * 4)];
    return {p[2], p[1], p[0], p[3]};
  }
  std::vector<uint8_t> pixels;
  int32_t width_ = 0;
};

TEST_F(GradientTest, RegistrationDefaults) {
  auto gradient = Gradient(4, 4);
  EXPECT_EQ(Get(gradient, "SourceType").AsString(), "srcLocal");
  EXPECT_EQ(Get(gradient, "SupportedFiles").AsString(), "gradient");
}

TEST_F(GradientTest, DefaultLinearStartsAtTheFirstStop) {
  auto gradient = Gradient(100, 50);
  ASSERT_TRUE(Fill(gradient));
  for (int32_t row : {0, 25, 49}) EXPECT_EQ(At(0, row), (std::vector<int>{0, 255, 127, 255})) << row;
  // Across the width c1 rises while c2 falls.
  EXPECT_GT(At(99, 0)[0], 240);
  EXPECT_LT(At(99, 0)[1], 15);
}

TEST_F(GradientTest, StopLists) {
  struct Case {
    const char* colours;
    const char* alphas;
    std::vector<int> pixel;
  };
  const Case cases[] = {
      {"0.5;1;0;0", "0.0;1.0;1.0;1.0", {255, 0, 0, 255}},  // one stop fills everything
      {"abc", "0.0;1.0;1.0;1.0", {127, 127, 127, 255}},  // unparsable: mid grey
      {"", "0.0;1.0;1.0;1.0", {127, 127, 127, 255}},
      {"abc", "zz", {127, 127, 127, 191}},  // both unusable
      {"0;;1;;0;0", "0.0;1.0;1.0;1.0", {255, 0, 0, 255}},  // empty fields are one separator
      {"0.5;2;-1;0.5", "0.5;1", {255, 0, 127, 255}},       // values beyond 0..1 are kept to it
  };
  for (const Case& c : cases) {
    auto gradient = Gradient(8, 4);
    Set(gradient, "ColorComponents", Value(c.colours));
    Set(gradient, "AlphaComponents", Value(c.alphas));
    ASSERT_TRUE(Fill(gradient)) << c.colours;
    for (int32_t row = 0; row < 4; ++row)
      for (int32_t col = 0; col < 8; ++col) ASSERT_EQ(At(col, row), c.pixel) << c.colours << " " << col << "," << row;
  }
  ImageGradient::Curves curves;
  EXPECT_EQ(ImageGradient::ParseComponents("0;1;1;1;1;0", curves, 3), 1);
  ASSERT_EQ(curves.size(), 3u);
  EXPECT_EQ(curves[0].size(), 1u);
  EXPECT_EQ(ImageGradient::ParseComponents("0;1;0.5", curves, 1), 1);
  EXPECT_EQ(curves[0][0].value, 1.0);
}

TEST_F(GradientTest, UnknownKindOrBufferDrawsNothing) {
  auto gradient = Gradient(6, 3);
  Set(gradient, "GradientType", Value("typeSquare"));
  EXPECT_FALSE(Fill(gradient));
  for (uint8_t byte : pixels) ASSERT_EQ(byte, 0x55);
  Set(gradient, "GradientType", Value("typeLinear"));
  EXPECT_FALSE(gradient->FillBuffer(pixels.data(), 3, 6 * 4));
  EXPECT_FALSE(gradient->FillBuffer(pixels.data(), 4, 6 * 4 - 1));
  for (uint8_t byte : pixels) ASSERT_EQ(byte, 0x55);
}

TEST_F(GradientTest, FourCornersBlendTheFirstFourMapEntries) {
  auto gradient = Gradient(2, 2);
  Set(gradient, "GradientType", Value("typeFourCorner"));
  // c1 climbs from 0 at entry 0 to 1 at entry 3: e0 0, e1 85.3, e2 170.7, e3 256.
  Set(gradient, "ColorComponents", Value("0;0;0;0;0.00146555935515388;1;0;0"));
  ASSERT_TRUE(Fill(gradient));
  EXPECT_EQ(At(0, 0)[0], 0);
  EXPECT_EQ(At(1, 0)[0], 42);   // the mean of e0 and e1
  EXPECT_EQ(At(0, 1)[0], 85);   // the second row starts again at t = 0
  EXPECT_EQ(At(1, 1)[0], 127);
}

TEST_F(GradientTest, EveryKindFillsOddAndSinglePixelBuffers) {
  for (const char* kind : {"typeLinear", "typeCircle", "typeClock", "typeSpiral", "typeParabola", "typeFourCorner"}) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{3, 9}}) {
      auto gradient = Gradient(w, h);
      Set(gradient, "GradientType", Value(kind));
      Set(gradient, "Turns", Value(0.0));
      ASSERT_TRUE(Fill(gradient)) << kind;
      for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col) ASSERT_EQ(At(col, row)[3], 255) << kind << " " << col << "," << row;
    }
  }
  // A clock at angle 0: the seam lies on the horizontal right of the centre, just above it
  // the end of the colour list, just below it the start.
  auto clock = Gradient(101, 101);
  Set(clock, "GradientType", Value("typeClock"));
  ASSERT_TRUE(Fill(clock));
  EXPECT_GT(At(90, 49)[0], 245);
  EXPECT_LT(At(90, 51)[0], 10);
  EXPECT_GT(At(10, 51)[0], 100);  // left of the centre: the middle of the list
  EXPECT_LT(At(10, 51)[0], 155);
}

TEST_F(GradientTest, HighlightBand) {
  // No thickness, no band.
  auto plain = Gradient(20, 200);
  ASSERT_TRUE(Fill(plain));
  const std::vector<uint8_t> reference = pixels;
  Set(plain, "HighlightThickness", Value(0.0));
  ASSERT_TRUE(Fill(plain));
  EXPECT_EQ(pixels, reference);

  // 0.1 of 200 rows: 80 quarter-row entries, so the band reaches 20 rows either side of row 100.
  auto band = Gradient(20, 200);
  Set(band, "HighlightThickness", Value(0.1));
  ASSERT_TRUE(Fill(band));
  EXPECT_EQ(At(5, 100), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_NE(At(5, 110), std::vector<int>(reference.begin() + (110 * 20 + 5) * 4, reference.begin() + (110 * 20 + 5) * 4 + 4));
  for (int32_t row : {0, 79, 121, 199}) {
    for (int32_t col = 0; col < 20; ++col) {
      const size_t at = static_cast<size_t>((row * 20 + col) * 4);
      ASSERT_TRUE(std::equal(pixels.begin() + at, pixels.begin() + at + 4, reference.begin() + at)) << row;
    }
  }

  // A white highlight at alpha 0.2 over white stays white rather than wrapping to dark.
  auto white = Gradient(20, 200);
  Set(white, "ColorComponents", Value("0;1;1;1"));
  Set(white, "HighlightThickness", Value(0.1));
  Set(white, "HighlightColorAlpha", Value(0.2));
  ASSERT_TRUE(Fill(white));
  for (int32_t row = 80; row <= 120; ++row) ASSERT_EQ(At(3, row), (std::vector<int>{255, 255, 255, 255})) << row;

  // A negative alpha draws no band.
  auto negative = Gradient(20, 200);
  Set(negative, "HighlightThickness", Value(0.1));
  Set(negative, "HighlightColorAlpha", Value(-1.0));
  ASSERT_TRUE(Fill(negative));
  EXPECT_EQ(pixels, reference);

  // A slanted band through the centre marks the centre itself.
  auto slanted = Gradient(40, 40);
  Set(slanted, "HighlightThickness", Value(0.2));
  Set(slanted, "HighlightDirection", Value(45.0));
  Set(slanted, "HighlightColorGreen", Value(0.0));
  ASSERT_TRUE(Fill(slanted));
  EXPECT_EQ(At(20, 20), (std::vector<int>{255, 0, 255, 255}));
}

}  // namespace
