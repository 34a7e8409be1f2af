// The drawing context against golden pictures.
#include "Host/Graphics/Context.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/Host/Graphics/Fixtures.h"

using namespace Graphics;
using GraphicsFixtures::CompareWithGolden;
using GraphicsFixtures::Near;
using GraphicsFixtures::PixelOf;
using GraphicsFixtures::Rgba;

namespace {

TEST(GoldenImages, UpdatingSaysWhenTheGoldenFileCannotBeWritten) {
  setenv("TARNWICK_UPDATE_GOLDEN", "1", 1);  // the test main puts the environment back afterwards
  const std::string answer = CompareWithGolden(GraphicsFixtures::Quadrants(4, 4), "no such folder/x", 0, 0);
  unsetenv("TARNWICK_UPDATE_GOLDEN");
  EXPECT_NE(answer.find("cannot write"), std::string::npos) << answer;
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kClear{0, 0, 0, 0};
constexpr double kPi = 3.14159265358979323846;

// A 12 × 12 picture for nine-slice drawing with caps of 4: black corners, red top and bottom
// edges, blue left and right edges, a green middle.
Image CapsPicture() {
  Context context = Context::ForImage({12, 12});
  context.SetFillColor({0, 1, 0, 1});
  context.FillRect({0, 0, 12, 12});
  context.SetFillColor({1, 0, 0, 1});
  context.FillRect({4, 0, 4, 4});
  context.FillRect({4, 8, 4, 4});
  context.SetFillColor({0, 0, 1, 1});
  context.FillRect({0, 4, 4, 4});
  context.FillRect({8, 4, 4, 4});
  context.SetFillColor({0, 0, 0, 1});
  for (Rect corner : {Rect(0, 0, 4, 4), Rect(8, 0, 4, 4), Rect(0, 8, 4, 4), Rect(8, 8, 4, 4)}) context.FillRect(corner);
  return context.MakeImage().Resizable({4, 4, 4, 4});
}

}  // namespace

TEST(Context, PathWithTangentArcsFilledWithAGradient) {
  Context context = Context::ForImage({64, 48});
  // A tab shape: square bottom corners, rounded top corners made with tangent arcs.
  context.MoveTo({4, 44});
  context.AddArcToPoint({4, 4}, {60, 4}, 12);
  context.AddArcToPoint({60, 4}, {60, 44}, 12);
  context.AddLineTo({60, 44});
  context.ClosePath();
  context.SaveState();
  context.Clip();
  context.DrawLinearGradient(Gradient({{1, 0, 0, 1}, {0, 0, 1, 1}}), {0, 4}, {0, 44}, true);
  context.RestoreState();
  context.MoveTo({4, 44});
  context.AddArcToPoint({4, 4}, {60, 4}, 12);
  context.AddArcToPoint({60, 4}, {60, 44}, 12);
  context.AddLineTo({60, 44});
  context.ClosePath();
  context.SetStrokeColor(Color::Black());
  context.SetLineWidth(2);
  context.StrokePath();
  Image image = context.MakeImage();

  EXPECT_EQ(PixelOf(image, 5, 5).a, 0) << "the rounded corner leaves its tip empty";
  EXPECT_TRUE(Near(PixelOf(image, 32, 7), kRed, 40)) << "red at the top";
  EXPECT_TRUE(Near(PixelOf(image, 32, 41), kBlue, 40)) << "blue at the bottom";
  // The arc's midpoint lies on the circle around (16, 16) at 225 degrees.
  double mx = 16 - 12 * std::cos(kPi / 4), my = 16 - 12 * std::sin(kPi / 4);
  EXPECT_GT(PixelOf(image, int(mx), int(my)).a, 200);
  EXPECT_EQ(CompareWithGolden(image, "path-gradient", 8, 4), "");
}

TEST(Context, TangentArcEdgeCases) {
  Context context = Context::ForImage({20, 20});
  EXPECT_FALSE(context.HasCurrentPoint());
  context.AddArcToPoint({5, 5}, {10, 5}, 3);  // no current point: starts at the corner
  EXPECT_TRUE(context.HasCurrentPoint());
  context.AddArcToPoint({10, 5}, {15, 5}, 3);  // collinear: a line to the corner
  context.AddArcToPoint({15, 5}, {15, 15}, 0);  // no radius: a line to the corner
  context.SetStrokeColor(Color::Black());
  context.StrokePath();
  Image image = context.MakeImage();
  EXPECT_GT(PixelOf(image, 7, 5).a, 100);
  EXPECT_GT(PixelOf(image, 14, 5).a, 100);
  EXPECT_EQ(PixelOf(image, 15, 10).a, 0) << "nothing is drawn past the last corner";
}

TEST(Context, ImageInEveryContentMode) {
  // A 16 × 8 picture in 24 × 24 cells, one cell per mode, each clipped to its cell.
  Image picture = GraphicsFixtures::Quadrants(16, 8);
  Context context = Context::ForImage({5 * 26, 3 * 26});
  for (int mode = 0; mode <= 12; ++mode) {
    Rect cell(1 + (mode % 5) * 26, 1 + (mode / 5) * 26, 24, 24);
    context.SaveState();
    context.ClipToRect(cell);
    context.SetFillColor(Color::Gray(0.5));
    context.FillRect(cell);
    context.DrawImage(picture, cell, static_cast<ContentMode>(mode));
    context.RestoreState();
  }
  Image image = context.MakeImage();
  EXPECT_EQ(CompareWithGolden(image, "content-modes", 4, 0), "");

  struct Probe {
    ContentMode mode;
    Rect expected;
  };
  const Probe probes[] = {
      {ContentMode::ScaleToFill, {0, 0, 24, 24}},  {ContentMode::ScaleAspectFit, {0, 6, 24, 12}},
      {ContentMode::ScaleAspectFill, {-12, 0, 48, 24}}, {ContentMode::Center, {4, 8, 16, 8}},
      {ContentMode::Top, {4, 0, 16, 8}},          {ContentMode::BottomRight, {8, 16, 16, 8}},
      {ContentMode::Left, {0, 8, 16, 8}},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(ContentModeRect(p.mode, {16, 8}, {0, 0, 24, 24}), p.expected) << int(p.mode);
  }
  // Aspect fit leaves bands above and below; aspect fill crops the sides.
  Rect fit(1 + 1 * 26, 1, 24, 24);
  EXPECT_TRUE(Near(PixelOf(image, int(fit.MidX()), int(fit.MinY()) + 2), {128, 128, 128, 255}, 2));
  EXPECT_TRUE(Near(PixelOf(image, int(fit.MinX()) + 2, int(fit.MinY()) + 8), kRed, 4));
}

TEST(Context, NineSliceImageKeepsItsCapsWhenStretched) {
  Image caps = CapsPicture();
  ASSERT_TRUE(caps.IsResizable());
  Context context = Context::ForImage({60, 30});
  context.DrawImage(caps, {0, 0, 60, 30});
  Image image = context.MakeImage();
  const Rgba black{0, 0, 0, 255};
  struct Probe {
    int x, y;
    Rgba color;
  };
  const Probe probes[] = {
      {1, 1, black},   {3, 3, black},  {58, 28, black}, {56, 26, black},  // corners stay 4 × 4
      {30, 1, kRed},   {5, 2, kRed},   {30, 28, kRed},                    // top and bottom edges stretch across
      {1, 15, kBlue},  {58, 5, kBlue},                                    // side edges stretch down
      {30, 15, kGreen}, {5, 5, kGreen}, {54, 25, kGreen},                 // the middle fills the rest
  };
  for (const auto& p : probes) {
    EXPECT_TRUE(Near(PixelOf(image, p.x, p.y), p.color, 8)) << p.x << "," << p.y;
  }
  EXPECT_EQ(CompareWithGolden(image, "nine-slice", 4, 0), "");

  // A target smaller than the caps shrinks them evenly instead of overlapping them.
  Context small = Context::ForImage({6, 6});
  small.DrawImage(caps, {0, 0, 6, 6});
  EXPECT_TRUE(Near(PixelOf(small.MakeImage(), 0, 0), black, 8));
  EXPECT_TRUE(Near(PixelOf(small.MakeImage(), 5, 5), black, 8));
}

TEST(Context, TiledImageAndTiledMiddle) {
  Image tile = GraphicsFixtures::Quadrants(4, 4);
  Context context = Context::ForImage({10, 10});
  context.DrawTiledImage(tile, {0, 0, 10, 10});
  Image image = context.MakeImage();
  EXPECT_TRUE(Near(PixelOf(image, 4, 4), kRed, 0));   // second tile starts at 4
  EXPECT_TRUE(Near(PixelOf(image, 9, 9), kRed, 0));   // third tile clipped at 10
  EXPECT_TRUE(Near(PixelOf(image, 7, 7), kWhite, 0));
}

TEST(Context, TemplateImageDrawsTheTintThroughItsAlpha) {
  // A many-coloured disc: only its shape matters when drawn as a template.
  Context shape = Context::ForImage({16, 16});
  shape.AddEllipseInRect({0, 0, 16, 16});
  shape.SetFillColor({0.2, 0.9, 0.4, 1});
  shape.FillPath();
  shape.SetFillColor({1, 1, 1, 0.5});
  shape.FillRect({0, 8, 16, 8});
  Image icon = shape.MakeImage().WithRenderingMode(RenderingMode::Template);

  Context context = Context::ForImage({32, 32});
  context.DrawImage(icon, {0, 0, 32, 32}, {.tint = {1, 0.5, 0, 1}});
  Image image = context.MakeImage();
  EXPECT_TRUE(Near(PixelOf(image, 16, 8), {255, 128, 0, 255}, 3));
  EXPECT_EQ(PixelOf(image, 1, 1).a, 0) << "outside the disc";
  Rgba lower = PixelOf(image, 16, 20);  // the half-transparent white over the disc stays opaque
  EXPECT_TRUE(Near(lower, {255, 128, 0, 255}, 3));
  EXPECT_EQ(CompareWithGolden(image, "template-tint", 4, 0), "");

  // The same image drawn normally keeps its own colours.
  Context plain = Context::ForImage({16, 16});
  plain.DrawImage(icon.WithRenderingMode(RenderingMode::Original), {0, 0, 16, 16});
  EXPECT_TRUE(Near(PixelOf(plain.MakeImage(), 8, 4), {51, 230, 102, 255}, 3));
}

TEST(Context, YUpContextPutsTheOriginAtTheBottomAndImagesStayUpright) {
  std::vector<uint8_t> memory(20 * 10 * 4, 0);
  Context context = Context::ForMemory(memory.data(), 20, 10, 80, CoordinateSystem::YUp);
  ASSERT_TRUE(context.IsValid());
  context.SetFillColor({1, 0, 0, 1});
  context.FillRect({0, 0, 5, 5});  // bottom left in a y-up context
  context.DrawImage(GraphicsFixtures::Quadrants(10, 10), {10, 0, 10, 10});
  cairo_surface_flush(cairo_get_target(context.Native()));
  auto at = [&](int x, int y) {
    const uint8_t* p = memory.data() + y * 80 + x * 4;  // memory is top row first: B, G, R, A
    return Rgba{p[2], p[1], p[0], p[3]};
  };
  EXPECT_TRUE(Near(at(2, 8), kRed, 0)) << "y 0..5 is the bottom half of memory";
  EXPECT_TRUE(Near(at(2, 2), kClear, 0));
  EXPECT_TRUE(Near(at(12, 1), kRed, 0)) << "the picture's top row is at the top";
  EXPECT_TRUE(Near(at(18, 8), kWhite, 0));
}

// The photo placement of fit mode 3 aligns the picture's top with the frame's top. In y-down
// maths the translation is (0, 0); in y-up maths (0, 1080 − 3413). Both must give the same
// pixels: a 1080 × 1920 portrait photo in a 1920 × 1080 frame.
TEST(Context, TheOneFlipGivesTheSamePixelsAsYDownMaths) {
  Context photo = Context::ForImage({1080, 1920});
  photo.SetFillColor({0, 0, 1, 1});
  photo.FillRect({0, 0, 1080, 1920});
  photo.SetFillColor({1, 0, 0, 1});
  photo.FillRect({0, 0, 1080, 100});     // top band
  photo.SetFillColor({0, 1, 0, 1});
  photo.FillRect({0, 1820, 1080, 100});  // bottom band, cropped away by the fill
  Image picture = photo.MakeImage();

  // Fit mode 3 (aspect fill), A = 1080 / 1920 < T: ow = 1920, oh = int(1920 / 0.5625) = 3413.
  float sx = 1920.0f / 1080.0f, sy = 3413.0f / 1920.0f;
  auto render = [&](CoordinateSystem system, double ty) {
    std::vector<uint8_t> memory(size_t(1920) * 1080 * 4, 0);
    Context frame = Context::ForMemory(memory.data(), 1920, 1080, 1920 * 4, system);
    frame.SetBlendMode(BlendMode::Copy);
    frame.ConcatTransform({sx, 0, 0, sy, 0, ty});
    frame.DrawImage(picture, {0, 0, 1080, 1920});
    cairo_surface_flush(cairo_get_target(frame.Native()));
    return memory;
  };
  std::vector<uint8_t> yDown = render(CoordinateSystem::YDown, 0);
  std::vector<uint8_t> yUp = render(CoordinateSystem::YUp, 1080.0 - 3413.0);
  auto at = [](const std::vector<uint8_t>& m, int x, int y) {
    const uint8_t* p = m.data() + (size_t(y) * 1920 + x) * 4;
    return Rgba{p[2], p[1], p[0], p[3]};
  };
  EXPECT_TRUE(Near(at(yUp, 960, 0), kRed, 0)) << "the photo's top is on the frame's top row";
  EXPECT_TRUE(Near(at(yUp, 960, 170), kRed, 0));   // 100 rows × 1.7776
  EXPECT_TRUE(Near(at(yUp, 960, 185), kBlue, 0));
  EXPECT_TRUE(Near(at(yUp, 960, 1079), kBlue, 0)) << "the green bottom band lies below the frame";
  size_t differing = 0;
  for (size_t i = 0; i < yUp.size(); ++i) differing += yUp[i] != yDown[i];
  EXPECT_LE(differing, 1920u * 4 * 2) << "at most the rows along one edge may round differently";
}

TEST(Context, AlphaBlendModesAndClipping) {
  Context context = Context::ForImage({10, 10});
  context.SetFillColor({1, 1, 1, 1});
  context.FillRect({0, 0, 10, 10});
  context.SetAlpha(0.5);
  context.SetFillColor({1, 0, 0, 1});
  context.FillRect({0, 0, 5, 10});
  context.SetAlpha(1);
  context.SetBlendMode(BlendMode::Copy);
  context.SetFillColor({0, 0, 1, 0.5});
  context.FillRect({5, 0, 5, 5});  // replaces white, alpha included
  context.SetBlendMode(BlendMode::Normal);
  context.ClearRect({5, 5, 5, 5});
  context.SaveState();
  context.ClipToRect({0, 8, 2, 2});
  EXPECT_EQ(context.ClipBoundingBox(), Rect(0, 8, 2, 2));
  context.SetFillColor({0, 0, 0, 1});
  context.FillRect({0, 0, 10, 10});
  context.RestoreState();
  Image image = context.MakeImage();
  EXPECT_TRUE(Near(PixelOf(image, 2, 2), {255, 127, 127, 255}, 2));
  EXPECT_TRUE(Near(PixelOf(image, 7, 2), {0, 0, 255, 128}, 2));
  EXPECT_EQ(PixelOf(image, 7, 7).a, 0);
  EXPECT_TRUE(Near(PixelOf(image, 1, 9), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(PixelOf(image, 3, 9), {255, 127, 127, 255}, 2)) << "outside the clip";
}

TEST(Context, RetinaImageContextsDrawInPoints) {
  Context context = Context::ForImage({10, 5}, 2);
  ASSERT_TRUE(context.IsValid());
  context.SetFillColor({0, 1, 0, 1});
  context.FillRect({5, 0, 5, 5});
  Image image = context.MakeImage();
  EXPECT_EQ(image.PixelWidth(), 20);
  EXPECT_EQ(image.Scale(), 2);
  EXPECT_EQ(image.PointSize(), (Size{10, 5}));
  EXPECT_TRUE(Near(PixelOf(image, 11, 2), kGreen, 0));
  EXPECT_EQ(PixelOf(image, 9, 2).a, 0);
}

TEST(Context, AnInvalidContextDrawsNothingAndDoesNotFail) {
  Context contexts[] = {Context::ForImage({0, 10}), Context::ForImage({100000, 100000}),
                        Context::ForMemory(nullptr, 10, 10, 40), Context::ForSurface(nullptr)};
  for (Context& context : contexts) {
    EXPECT_FALSE(context.IsValid());
    context.SaveState();
    context.MoveTo({0, 0});
    context.AddArcToPoint({5, 0}, {5, 5}, 2);
    context.FillPath();
    context.FillRect({0, 0, 5, 5});
    context.DrawImage(GraphicsFixtures::Quadrants(4, 4), {0, 0, 4, 4});
    context.DrawLinearGradient(Gradient({Color::Black(), Color::White()}), {0, 0}, {1, 1});
    context.RestoreState();
    EXPECT_FALSE(context.MakeImage());
  }
}
