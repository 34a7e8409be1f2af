// Text layers drawn by the real render engine, headless, with the raster provider's glyphs: a
// letter stands upright and unmirrored, a face draws in its own colour with the channels in order,
// and a shadow detail draws offset behind the face in its colour; small reference pictures pin
// the whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZRenderOrsa/TitleRenderFixture.h"

namespace TitleRenderTest {
namespace {

using REZEngine::Object;
using REZEngine::Value;

constexpr int32_t kSide = 64;

struct Colour {
  double red, green, blue;
};

// Where a picture has coverage: its bounding box of pixels with alpha over half.
struct Box {
  int32_t left = 0, right = -1, top = 0, bottom = -1;
  bool Empty() const { return right < left; }
  int32_t Width() const { return right - left + 1; }
  int32_t Height() const { return bottom - top + 1; }
};

class TextRenderTests : public TitleRenderFixture {
 protected:
  // A look below the scene with one detail of each colour and offset (in points), in order.
  struct DetailSpec {
    const char* type;
    Colour colour;
    double offsetX, offsetY;
  };
  std::shared_ptr<Object> MakeLook(const std::vector<DetailSpec>& specs) {
    std::shared_ptr<Object> look = factory->CreateObject("Look", true);
    factory->CreateConnection(REZEngine::ctSceneToLook, scene, look);
    for (const DetailSpec& spec : specs) {
      std::shared_ptr<Object> detail = factory->CreateObject("Detail", true);
      Set(detail, "DetailType", Value(spec.type));
      Set(detail, "FillColorRed", Value(spec.colour.red));
      Set(detail, "FillColorGreen", Value(spec.colour.green));
      Set(detail, "FillColorBlue", Value(spec.colour.blue));
      Set(detail, "OffsetX", Value(spec.offsetX));
      Set(detail, "OffsetY", Value(spec.offsetY));
      factory->CreateConnection(REZEngine::ctLookToDetail, look, detail);
    }
    return look;
  }

  // A centred text layer at the scene's root in a large font, drawn with the look; built as the
  // engine builds a layer after a new font and look, its glyphs drawn into the atlas.
  std::shared_ptr<Object> MakeText(const std::string& text, const std::shared_ptr<Object>& look) {
    std::shared_ptr<Object> font = factory->CreateObject("Font", true);
    Set(font, "PointsHeight", Value(int32_t{kPoints}));
    std::shared_ptr<Object> layer = factory->CreateObject("TextLayer", true);
    Set(layer, "CurrentFontID", Value(font->GetObjectID()));
    Set(layer, "CurrentLookID", Value(look->GetObjectID()));
    Set(layer, "TextString", Value(text));
    layer->Rebuild();
    factory->CreateConnection(REZEngine::ctSceneToRoot, scene, layer);
    return layer;
  }

  Box Coverage(const std::vector<uint8_t>& picture) const {
    Box box{width_, -1, height_, -1};
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) {
        if (At(picture, x, y).a < 128) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  // How many pixels of a part of the box (fractions of its width and height) are covered.
  int32_t CoveredIn(const std::vector<uint8_t>& picture, const Box& box, double x0, double y0, double x1,
                    double y1) const {
    int32_t covered = 0;
    for (int32_t y = box.top + static_cast<int32_t>(box.Height() * y0);
         y < box.top + static_cast<int32_t>(box.Height() * y1); ++y) {
      for (int32_t x = box.left + static_cast<int32_t>(box.Width() * x0);
           x < box.left + static_cast<int32_t>(box.Width() * x1); ++x) {
        if (At(picture, x, y).a >= 128) ++covered;
      }
    }
    return covered;
  }

  // A letter H of the colour, roughly in the middle: two full-height bars, a crossbar in the
  // middle, open above and below it.
  void ExpectAnH(const std::vector<uint8_t>& picture, Colour colour) const {
    const Box box = Coverage(picture);
    ASSERT_FALSE(box.Empty()) << "no glyph drawn";
    EXPECT_GT(box.Height(), kSide / 3);
    EXPECT_GT(box.Height(), box.Width() / 2);
    EXPECT_NEAR((box.left + box.right) / 2.0, kSide / 2.0, kSide / 6.0);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, kSide / 2.0, kSide / 6.0);
    EXPECT_GT(CoveredIn(picture, box, 0.0, 0.0, 0.2, 1.0), box.Height());
    EXPECT_GT(CoveredIn(picture, box, 0.8, 0.0, 1.0, 1.0), box.Height());
    EXPECT_GT(CoveredIn(picture, box, 0.4, 0.4, 0.6, 0.6), 0);
    EXPECT_EQ(CoveredIn(picture, box, 0.35, 0.0, 0.65, 0.3), 0);
    EXPECT_EQ(CoveredIn(picture, box, 0.35, 0.7, 0.65, 1.0), 0);
    const Pixel bar = At(picture, box.left + 1, (box.top + box.bottom) / 2);
    EXPECT_TRUE(std::abs(bar.r - 255 * colour.red) < 25 && std::abs(bar.g - 255 * colour.green) < 25 &&
                std::abs(bar.b - 255 * colour.blue) < 25 && bar.a > 230)
        << int(bar.r) << " " << int(bar.g) << " " << int(bar.b) << " " << int(bar.a);
  }

  static constexpr int32_t kPoints = 260;
};

TEST_F(TextRenderTests, AWhiteHStandsInTheMiddleWithItsBarsAndCrossbar) {
  MakeTitle(kSide, kSide);
  MakeText("H", MakeLook({{"dtFace", {1.0, 1.0, 1.0}, 0.0, 0.0}}));
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kSide) * kSide * 4);
  ExpectAnH(picture, {1.0, 1.0, 1.0});
  EXPECT_EQ(CompareWithGolden(picture, "text-h-face", 4, 12), "");
}

// The glyph atlas has the scene's size, the picture may be drawn at another: the glyphs are
// still read from where the atlas put them.
class TextRenderSceneSizeTests : public TextRenderTests, public ::testing::WithParamInterface<int32_t> {};

TEST_P(TextRenderSceneSizeTests, AnHInASceneOfAnotherSizeThanThePictureIsStillWhole) {
  MakeTitle(kSide, kSide);
  Set(scene, "SceneWidth", Value(GetParam()));
  Set(scene, "SceneHeight", Value(GetParam()));
  MakeText("H", MakeLook({{"dtFace", {1.0, 1.0, 1.0}, 0.0, 0.0}}));
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kSide) * kSide * 4);
  ExpectAnH(picture, {1.0, 1.0, 1.0});
}

INSTANTIATE_TEST_SUITE_P(Scenes, TextRenderSceneSizeTests, ::testing::Values(2 * kSide, kSide / 2 * 3, kSide / 2 * 3 / 2));

// Asymmetric letters pin the orientation: the part of the letter that must be filled and the one
// that must stay empty; a red face pins the channel order.
struct LetterCase {
  const char* text;
  const char* golden;
  // The filled and the empty part of the letter's box, as fractions (x0, y0, x1, y1), y down.
  double filled[4];
  double empty[4];
};

void PrintTo(const LetterCase& c, std::ostream* out) { *out << c.text; }

class TextRenderLetterTests : public TextRenderTests, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(TextRenderLetterTests, AnAsymmetricLetterIsUprightUnmirroredAndRed) {
  const LetterCase& c = GetParam();
  MakeTitle(kSide, kSide);
  MakeText(c.text, MakeLook({{"dtFace", {1.0, 0.0, 0.0}, 0.0, 0.0}}));
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kSide) * kSide * 4);
  const Box box = Coverage(picture);
  ASSERT_FALSE(box.Empty()) << "no glyph drawn";
  EXPECT_GT(CoveredIn(picture, box, c.filled[0], c.filled[1], c.filled[2], c.filled[3]), 4);
  EXPECT_EQ(CoveredIn(picture, box, c.empty[0], c.empty[1], c.empty[2], c.empty[3]), 0);
  // The stem is on the left, whole.
  EXPECT_GT(CoveredIn(picture, box, 0.0, 0.0, 0.25, 1.0), box.Height());
  const Pixel stem = At(picture, box.left + 1, (box.top + box.bottom) / 2);
  EXPECT_TRUE(stem.r > 230 && stem.g < 25 && stem.b < 25 && stem.a > 230)
      << int(stem.r) << " " << int(stem.g) << " " << int(stem.b) << " " << int(stem.a);
  EXPECT_EQ(CompareWithGolden(picture, c.golden, 4, 12), "");
}

INSTANTIATE_TEST_SUITE_P(Letters, TextRenderLetterTests,
                         ::testing::Values(
                             // "F": the top bar reaches right; the lower right is open.
                             LetterCase{"F", "text-f-red", {0.6, 0.0, 1.0, 0.2}, {0.5, 0.7, 1.0, 1.0}},
                             // "L": the foot reaches right; the upper right is open.
                             LetterCase{"L", "text-l-red", {0.6, 0.8, 1.0, 1.0}, {0.5, 0.0, 1.0, 0.5}}),
                         [](const ::testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.text); });

TEST_F(TextRenderTests, ALayerGivenFontLookAndTextBeforeInitializeShowsThemAtTheFirstFrame) {
  MakeTitle(kSide, kSide);
  std::shared_ptr<Object> look = MakeLook({{"dtFace", {1.0, 0.0, 0.0}, 0.0, 0.0}});
  std::shared_ptr<Object> font = factory->CreateObject("Font", true);
  Set(font, "PointsHeight", Value(int32_t{kPoints}));
  // Made without its dependents, given its values, then initialised with them.
  std::shared_ptr<Object> layer = factory->CreateObject("TextLayer", false);
  Set(layer, "CurrentFontID", Value(font->GetObjectID()));
  Set(layer, "CurrentLookID", Value(look->GetObjectID()));
  Set(layer, "TextString", Value("H"));
  ASSERT_TRUE(layer->Initialize(true));
  factory->CreateConnection(REZEngine::ctSceneToRoot, scene, layer);
  ExpectAnH(RenderFrame(), {1.0, 0.0, 0.0});
}

TEST_F(TextRenderTests, ATextGivenToANewLayerShowsAtTheFirstFrame) {
  MakeTitle(kSide, kSide);
  std::shared_ptr<Object> font = factory->CreateObject("Font", true);
  Set(font, "PointsHeight", Value(int32_t{kPoints}));
  std::shared_ptr<Object> layer = Placed("TextLayer");
  Set(layer, "CurrentFontID", Value(font->GetObjectID()));
  Set(layer, "TextString", Value("H"));
  ExpectAnH(RenderFrame(), {1.0, 1.0, 1.0});
}

TEST_F(TextRenderTests, AShadowDrawsOffsetBehindTheFaceInItsOwnColour) {
  MakeTitle(kSide, kSide);
  // The shadow first, so the face is drawn over it; 0.01 of 260 points is 0.036 of the frame
  // right and down.
  MakeText("H", MakeLook({{"dtShadow", {0.0, 0.0, 1.0}, 0.01, -0.01}, {"dtFace", {1.0, 1.0, 1.0}, 0.0, 0.0}}));
  const std::vector<uint8_t> picture = RenderFrame();
  ASSERT_EQ(picture.size(), static_cast<size_t>(kSide) * kSide * 4);
  const Box box = Coverage(picture);
  ASSERT_FALSE(box.Empty()) << "no glyph drawn";
  // The face's bar on the left is white; right of the right bar, and below the letter, is the
  // shadow, blue.
  const int32_t middle = (box.top + box.bottom) / 2;
  const Pixel face = At(picture, box.left + 1, middle);
  EXPECT_TRUE(face.r > 230 && face.g > 230 && face.b > 230) << int(face.r) << " " << int(face.g) << " " << int(face.b);
  const Pixel east = At(picture, box.right - 1, middle);
  EXPECT_TRUE(east.b > 230 && east.r < 25 && east.g < 25 && east.a > 230)
      << int(east.r) << " " << int(east.g) << " " << int(east.b) << " " << int(east.a);
  const Pixel south = At(picture, box.right - 1, box.bottom - 1);
  EXPECT_TRUE(south.b > 230 && south.r < 25) << int(south.r) << " " << int(south.b);
  // No shadow up or left of the face: its top rows and left columns hold no blue.
  int32_t blueNorthWest = 0;
  for (int32_t y = box.top; y < box.bottom; ++y) {
    for (int32_t x = box.left; x < box.right; ++x) {
      if (y > box.top + 1 && x > box.left + 1) continue;
      const Pixel p = At(picture, x, y);
      if (p.b > 150 && p.r < 60) ++blueNorthWest;
    }
  }
  EXPECT_EQ(blueNorthWest, 0);
  EXPECT_EQ(CompareWithGolden(picture, "text-h-shadow", 4, 16), "");
}

}  // namespace
}  // namespace TitleRenderTest
