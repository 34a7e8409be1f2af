// Titles drawn by the real render engine, headless: a coloured plane, a gradient-filled plane and a
// picture-in-picture at a given position, checked by pixel and against small reference pictures
// that pin the picture's orientation and its channel order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/Components/REZEngine/REZRenderOrsa/TitleRenderFixture.h"

namespace TitleRenderTest {
namespace {

using REZEngine::Object;
using REZEngine::Value;

// Width and height differ, so a picture with its axes swapped would not pass.
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;

std::shared_ptr<Object> MaterialOf(const std::shared_ptr<Object>& object) {
  return object->FindChild(REZEngine::ctObjectToMaterial, nullptr);
}

// The tolerance is inclusive: with 255 expected and a tolerance of 2, 253 still passes.
bool Near(uint8_t value, int expected, int tolerance) { return std::abs(static_cast<int>(value) - expected) <= tolerance; }

class TitleRenderTests : public TitleRenderFixture {
 protected:
  // A gradient from red on the left to blue on the right, fully opaque.
  std::shared_ptr<Object> RedToBlue() {
    std::shared_ptr<Object> gradient = factory->CreateObject("ImageGradient", true);
    factory->CreateConnection(REZEngine::ctSceneToImage, scene, gradient);
    // Groups of four: a position, then red, green and blue. Position 0 is pure red and position 1
    // pure blue.
    Set(gradient, "ColorComponents", Value("0.0;1.0;0.0;0.0;1.0;0.0;0.0;1.0"));
    // Pairs of position and alpha, 1.0 at both ends. Full alpha also means that premultiplying
    // leaves the colours as they are.
    Set(gradient, "AlphaComponents", Value("0.0;1.0;1.0;1.0"));
    return gradient;
  }
};

TEST_F(TitleRenderTests, AColouredPlaneFillsItsRectangleWithItsColour) {
  MakeTitle(kWidth, kHeight);
  std::shared_ptr<Object> plane = Placed("Plane");
  Set(plane, "ObjectColorRed", Value(1.0));
  Set(plane, "ObjectColorGreen", Value(0.0));
  Set(plane, "ObjectColorBlue", Value(0.0));
  Set(plane, "Width", Value(0.5));
  Set(plane, "Height", Value(0.5));
  const std::vector<uint8_t> picture = RenderFrame();
  // At does not check its index, and RenderFrame returns no bytes when the buffer cannot be read,
  // so the size is checked before a pixel is taken.
  ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight * 4);
  const Pixel centre = At(picture, kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(centre.r, 255, 2) && Near(centre.g, 0, 2) && Near(centre.b, 0, 2) && Near(centre.a, 255, 2))
      << int(centre.r) << " " << int(centre.g) << " " << int(centre.b) << " " << int(centre.a);
  const Pixel corner = At(picture, 1, 1);
  EXPECT_EQ(corner.a, 0);
  // An empty text means a match. Up to 8 pixels may differ by more than 3 in a channel.
  EXPECT_EQ(CompareWithGolden(picture, "coloured-plane", 3, 8), "");
}

TEST_F(TitleRenderTests, AGradientFillsAPlaneRedOnTheLeft) {
  MakeTitle(kWidth, kHeight);
  std::shared_ptr<Object> plane = Placed("Plane");
  std::shared_ptr<Object> gradient = RedToBlue();
  // The material refers to the image by object id; the gradient itself hangs on the scene.
  Set(MaterialOf(plane), "MainImage", Value(gradient->GetObjectID()));
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight * 4);
  // Red on the left, blue on the right, top to bottom the same.
  for (int32_t y : {2, kHeight / 2, kHeight - 3}) {
    const Pixel left = At(picture, 1, y);
    const Pixel right = At(picture, kWidth - 2, y);
    // Column 1 lies about 1.6 percent into the gradient, so red is near 251 and blue near 4. The
    // limits of 230 and 25 leave room for sampling and rounding.
    EXPECT_TRUE(left.r > 230 && left.b < 25 && left.a == 255) << int(left.r) << " " << int(left.b) << " row " << y;
    EXPECT_TRUE(right.b > 230 && right.r < 25 && right.a == 255) << int(right.r) << " " << int(right.b) << " row " << y;
  }
  EXPECT_EQ(CompareWithGolden(picture, "gradient-plane", 4, 8), "");
}

TEST_F(TitleRenderTests, APictureInPictureSitsWhereItIsPlacedWithUpUp) {
  MakeTitle(kWidth, kHeight);
  std::shared_ptr<Object> pip = Placed("PIP");
  std::shared_ptr<Object> gradient = RedToBlue();
  Set(MaterialOf(pip), "MainImage", Value(gradient->GetObjectID()));
  // The middle is 0.5, so 0.6 lies right of it and 0.4 below it, since Y grows upwards here while
  // picture rows are counted downwards.
  Set(pip, "PipX", Value(0.6));
  Set(pip, "PipY", Value(0.4));
  Set(pip, "PipWidth", Value(0.3));
  Set(pip, "PipHeight", Value(0.3));
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kWidth) * kHeight * 4);
  // Up is up: a place below the middle draws in the lower half, right of it in the right half,
  // whole, with red still on its left.
  int32_t left = kWidth, right = -1, top = kHeight, bottom = -1;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      if (At(picture, x, y).a == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The bounds start inverted, so right is still -1 if nothing was drawn.
  ASSERT_GE(right, 0);
  EXPECT_GT(left, kWidth / 2);
  // Staying clear of the last column and row shows that the picture is whole and not cut off at
  // the edge.
  EXPECT_LT(right, kWidth - 1);
  EXPECT_GT(top, kHeight / 2);
  EXPECT_LT(bottom, kHeight - 1);
  // Taken one pixel inside the bounds, since pixels right on the edge may be only partly covered.
  const Pixel west = At(picture, left + 1, (top + bottom) / 2);
  const Pixel east = At(picture, right - 1, (top + bottom) / 2);
  EXPECT_GT(west.r, west.b);
  EXPECT_GT(east.b, east.r);
  EXPECT_EQ(CompareWithGolden(picture, "pip-right-lower", 4, 8), "");
}

TEST_F(TitleRenderTests, ACircleShapeLayerDrawsARoundDiscInItsDetailsColour) {
  constexpr int32_t kSide = 64;
  MakeTitle(kSide, kSide);
  std::shared_ptr<Object> look = factory->CreateObject("Look", true);
  factory->CreateConnection(REZEngine::ctSceneToLook, scene, look);
  std::shared_ptr<Object> face = factory->CreateObject("Detail", true);
  Set(face, "FillColorRed", Value(1.0));
  Set(face, "FillColorGreen", Value(0.0));
  Set(face, "FillColorBlue", Value(0.0));
  factory->CreateConnection(REZEngine::ctLookToDetail, look, face);
  // Created without initializing, so that the look's id and the scale are already set when
  // Initialize runs.
  std::shared_ptr<Object> shape = factory->CreateObject("ShapeLayer", false);
  Set(shape, "LookID", Value(look->GetObjectID()));
  Set(shape, "ScaleX", Value(1.8));
  Set(shape, "ScaleY", Value(1.8));
  shape->Initialize(true);
  factory->CreateConnection(REZEngine::ctSceneToRoot, scene, shape);
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kSide) * kSide * 4);
  const Pixel centre = At(picture, kSide / 2, kSide / 2);
  EXPECT_TRUE(centre.r > 230 && centre.g < 25 && centre.b < 25 && centre.a > 230)
      << int(centre.r) << " " << int(centre.g) << " " << int(centre.b) << " " << int(centre.a);
  // Round: as wide as high, and nothing near the corners of the square around it.
  int32_t left = kSide, right = -1, top = kSide, bottom = -1;
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      // Pixels less than half covered do not count, which keeps the soft rim from widening the
      // measured disc.
      if (At(picture, x, y).a < 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0);
  EXPECT_NEAR(right - left, bottom - top, 1);
  // An eighth in from both sides is outside a circle but inside a square. With a width of 56 the
  // inset is 7, and the point lies 21 across and 21 up from the centre, a distance of about 29.7
  // against a radius of 28.
  const int32_t inset = (right - left) / 8;
  EXPECT_EQ(At(picture, left + inset, top + inset).a, 0);
  EXPECT_EQ(At(picture, right - inset, bottom - inset).a, 0);
  EXPECT_EQ(CompareWithGolden(picture, "circle-shape", 4, 12), "");
}

}  // namespace
}  // namespace TitleRenderTest
