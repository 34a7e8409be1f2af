// UI text measuring, wrapping, truncation and drawing.
#include "Host/Graphics/Text.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Host/Graphics/FontConfiguration.h"
#include "tests/Host/Graphics/Fixtures.h"

using namespace Graphics;
using GraphicsFixtures::CompareWithGolden;
using GraphicsFixtures::PixelOf;

namespace {

// The columns and rows that hold any ink.
struct InkBox {
  // The bounds start inverted, with each minimum far above each maximum, so the first inked pixel
  // sets all four. An image without ink leaves maxX at -1, which is what Empty looks for.
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool Empty() const { return maxX < 0; }
};

// Ink is judged by alpha alone and must be strictly above the threshold, so the default of 40
// passes over faint antialiased edges. The bounds are inclusive pixel indices.
InkBox InkOf(const Image& image, int threshold = 40) {
  InkBox box;
  for (int y = 0; y < image.PixelHeight(); ++y) {
    for (int x = 0; x < image.PixelWidth(); ++x) {
      if (PixelOf(image, x, y).a > threshold) {
        box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
      }
    }
  }
  return box;
}

// The context is made at scale 1 and the text box covers the whole image, so layout units and
// pixel columns can be compared directly by the callers.
Image Draw(const std::string& text, Size size, const TextStyle& style, TextLayoutResult* result = nullptr,
           CoordinateSystem system = CoordinateSystem::YDown) {
  Context context = Context::ForImage(size, 1, system);
  TextLayoutResult drawn = DrawText(context, text, {0, 0, size.width, size.height}, style);
  if (result) *result = drawn;
  return context.MakeImage();
}

// The golden images and many of the numeric limits below were chosen for this face and size;
// changing either means revisiting them.
const Font kLabelFont{"HelveticaNeue", 14};

}  // namespace

TEST(Text, MeasuresOneLineAtItsNaturalSize) {
  Size hello = MeasureText("Hello", kLabelFont);
  Size longer = MeasureText("Hello, world", kLabelFont);
  Size twice = MeasureText("Hello", kLabelFont.WithSize(28));
  EXPECT_GT(hello.width, 20);
  EXPECT_GT(longer.width, hello.width);
  EXPECT_NEAR(twice.width, 2 * hello.width, 0.5);  // unhinted metrics scale with the size
  EXPECT_GT(hello.height, 14);
  EXPECT_LT(hello.height, 20);
  EXPECT_EQ(MeasureText("", kLabelFont).width, 0);
  // A default string_view has a null data pointer as well as zero length, so this covers more than
  // the empty literal above.
  EXPECT_EQ(MeasureText(std::string_view(), kLabelFont).width, 0);
  // Broken UTF-8 is measured, not refused.
  EXPECT_GT(MeasureText("ab\xff\xfe", kLabelFont).width, MeasureText("ab", kLabelFont).width);
}

TEST(Text, LabelTruncatedInTheMiddle) {
  TextStyle style{.font = kLabelFont, .lineBreak = LineBreakMode::TruncateMiddle,
                  .verticalAlignment = VerticalAlignment::Center};
  TextLayoutResult result;
  Image image = Draw("Holiday in the mountains 2014.mov", {120, 24}, style, &result);
  EXPECT_TRUE(result.truncated);
  EXPECT_EQ(result.lineCount, 1);
  EXPECT_LE(result.size.width, 120);
  InkBox ink = InkOf(image);
  ASSERT_FALSE(ink.Empty());
  EXPECT_LE(ink.maxX, 119);
  EXPECT_EQ(CompareWithGolden(image, "label-middle", 24, 6), "");

  // Both ends survive a middle truncation; a tail truncation keeps the start only.
  TextLayoutResult tail = LayoutText("Holiday in the mountains 2014.mov",
                                     {.font = kLabelFont, .lineBreak = LineBreakMode::TruncateTail}, {120, 24});
  EXPECT_TRUE(tail.truncated);
  TextLayoutResult fits = LayoutText("Short", style, {120, 24});
  EXPECT_FALSE(fits.truncated);
}

TEST(Text, LabelShrunkToFitDownToItsMinimumScale) {
  TextStyle style{.font = kLabelFont, .alignment = TextAlignment::Center, .minimumScaleFactor = 0.5,
                  .verticalAlignment = VerticalAlignment::Center};
  const std::string text = "Tap to render the title";
  double natural = MeasureText(text, kLabelFont).width;
  // The text has to be wider than the 100 unit box, otherwise nothing would need shrinking and the
  // checks on fontScale would fail for the wrong reason.
  ASSERT_GT(natural, 100);

  TextLayoutResult result;
  Image image = Draw(text, {100, 24}, style, &result);
  EXPECT_LT(result.fontScale, 1);
  EXPECT_GE(result.fontScale, 0.5);
  EXPECT_FALSE(result.truncated);
  EXPECT_LE(result.size.width, 100);
  // The scale should be about the ratio of box to natural width: a natural width of 150 would give
  // 100 / 150, roughly 0.67. The tolerance allows for a scale that is a little off the exact
  // ratio.
  EXPECT_NEAR(result.fontScale, 100 / natural, 0.05);
  EXPECT_EQ(CompareWithGolden(image, "label-shrink", 24, 6), "");

  // Past the minimum scale the text is truncated at that scale.
  TextLayoutResult squeezed = LayoutText(text + text + text, style, {100, 24});
  // Three copies are naturally about 300 units wide or more, so even at half size they need over
  // 100 and the scale stops exactly at its minimum.
  EXPECT_EQ(squeezed.fontScale, 0.5);
  EXPECT_TRUE(squeezed.truncated);
  // A text that fits keeps its size.
  EXPECT_EQ(LayoutText("OK", style, {100, 24}).fontScale, 1);
}

TEST(Text, WrappingAndLineLimits) {
  const std::string text = "one two three four five six seven eight nine ten";
  // Zero lines means no line limit, and the zero height does not limit the text either: it wraps
  // to four or more lines without being truncated.
  TextLayoutResult wrapped = LayoutText(text, {.font = kLabelFont, .lineBreak = LineBreakMode::WordWrap, .numberOfLines = 0},
                                        {80, 0});
  EXPECT_GE(wrapped.lineCount, 4);
  EXPECT_FALSE(wrapped.truncated);

  TextLayoutResult two = LayoutText(text, {.font = kLabelFont, .lineBreak = LineBreakMode::TruncateTail, .numberOfLines = 2},
                                    {80, 0});
  EXPECT_EQ(two.lineCount, 2);
  EXPECT_TRUE(two.truncated);

  // Word wrap with a line limit leaves the later lines out.
  TextStyle limited{.font = kLabelFont, .lineBreak = LineBreakMode::WordWrap, .numberOfLines = 2};
  TextLayoutResult cut;
  Image image = Draw(text, {80, 200}, limited, &cut);
  EXPECT_EQ(cut.lineCount, 2);
  EXPECT_TRUE(cut.truncated);
  // The image is 200 high, so a third line would have room to show if it were drawn. The ink must
  // end within the reported height, give or take a pixel for rounding.
  EXPECT_LE(InkOf(image).maxY, int(std::ceil(cut.size.height)) + 1);

  // With no line limit the height decides.
  TextLayoutResult byHeight = LayoutText(text, {.font = kLabelFont, .lineBreak = LineBreakMode::WordWrap, .numberOfLines = 0},
                                         {80, 40});
  // The first test puts one line of this font between 14 and 20 units high. Two lines therefore
  // need less than 40, while three would need more than 42.
  EXPECT_EQ(byHeight.lineCount, 2);
}

TEST(Text, AlignmentColourAndShadow) {
  TextStyle right{.font = kLabelFont, .color = {1, 0, 0, 1}, .alignment = TextAlignment::Right};
  InkBox ink = InkOf(Draw("Right", {100, 20}, right));
  EXPECT_GE(ink.maxX, 95);
  EXPECT_GT(ink.minX, 50);

  TextStyle clipped = right;
  clipped.lineBreak = LineBreakMode::Clip;
  InkBox clippedInk = InkOf(Draw("Right", {100, 20}, clipped));
  EXPECT_GE(clippedInk.maxX, 95) << "a clipped single line is aligned too";

  TextStyle centred{.font = kLabelFont, .alignment = TextAlignment::Center};
  InkBox middle = InkOf(Draw("Mid", {100, 20}, centred));
  // The midpoint of the inked columns should lie near 50, the middle of the box; three pixels are
  // allowed for the side bearings of the letters.
  EXPECT_NEAR((middle.minX + middle.maxX) / 2.0, 50, 3);

  TextStyle shadowed{.font = Font("HelveticaNeue-Bold", 20), .color = {1, 1, 1, 1},
                     .shadowColor = Color::Black(0.5), .shadowOffset = {3, 3}};
  Image image = Draw("I", {40, 30}, shadowed);
  // The shadow's alpha is near 128, so a threshold of 200 leaves it out and the box holds the
  // white glyph alone.
  InkBox white = InkOf(image, 200);
  ASSERT_FALSE(white.Empty());
  // Right of the white stem, by the shadow's offset, lies the grey shadow.
  GraphicsFixtures::Rgba shadow = PixelOf(image, white.maxX + 2, (white.minY + white.maxY) / 2 + 3);
  // Half opacity is 0.5 * 255, about 128. The low red value below tells the black shadow from the
  // white letter.
  EXPECT_NEAR(shadow.a, 128, 20);
  EXPECT_LT(shadow.r, 40);
}

TEST(Text, DrawingTextLeavesTheCallersPathAlone) {
  Context context = Context::ForImage({40, 20});
  context.MoveTo({0, 10});
  context.AddLineTo({40, 10});
  // The text is drawn in a clear colour, and the small image after it stays in the corner, so
  // neither can supply the ink that is checked at the end.
  DrawText(context, "ab", {0, 0, 40, 20}, {.font = kLabelFont, .color = Color::Clear()});
  context.DrawImage(GraphicsFixtures::Quadrants(4, 4), {0, 0, 4, 4});
  context.SetStrokeColor({0, 0, 1, 1});
  context.SetLineWidth(2);
  context.StrokePath();
  EXPECT_GT(PixelOf(context.MakeImage(), 30, 10).a, 200) << "the line begun before is still there";
}

TEST(Text, DrawingIntoAnInvalidContextDoesNothing) {
  Context context = Context::ForImage({0, 0});
  TextLayoutResult result = DrawText(context, "Hello", {0, 0, 50, 20}, {.font = kLabelFont});
  EXPECT_FALSE(context.IsValid());
  // The layout is still worked out and returned although there is no surface to draw on.
  EXPECT_EQ(result.lineCount, 1);
}

TEST(Text, TextIsUprightInAYUpContext) {
  TextStyle style{.font = Font("HelveticaNeue-Bold", 18)};
  Image down = Draw("Tg", {40, 30}, style);
  Image up = Draw("Tg", {40, 30}, style, nullptr, CoordinateSystem::YUp);
  ASSERT_EQ(down.PixelHeight(), up.PixelHeight());
  for (int y = 0; y < down.PixelHeight(); ++y) {
    for (int x = 0; x < down.PixelWidth(); ++x) {
      // The alpha is the top byte of the pixel. The letters are not symmetrical from top to
      // bottom, so a flipped drawing would differ, and ASSERT stops at the first mismatch instead
      // of reporting hundreds.
      ASSERT_NEAR(int(down.PixelAt(x, y) >> 24), int(up.PixelAt(x, y) >> 24), 2) << x << "," << y;
    }
  }
  // Matching images alone would also pass if both were placed at the bottom, so the position is
  // checked separately.
  EXPECT_LT(InkOf(down).minY, 8) << "drawn from the top";
}

TEST(Text, ACharacterTheFontLacksDrawsThroughFallback) {
  // The snowman is not in the face behind "HelveticaNeue"; another installed font has it.
  const std::string text = "A\u2603";
  PangoContext* context = CreateTextContext();
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, text.c_str(), -1);
  PangoFontDescription* description = kLabelFont.NewDescription();
  pango_layout_set_font_description(layout, description);
  // A count of zero means Pango found a glyph for both characters in some installed font, so no
  // placeholder box is drawn.
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
  // The two letters come from two different faces.
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  ASSERT_NE(line, nullptr);
  // Pango starts a new run where the font changes. The line belongs to the layout, so its runs
  // must be read before the layout is released below.
  EXPECT_EQ(g_slist_length(line->runs), 2u);
  pango_font_description_free(description);
  g_object_unref(layout);
  g_object_unref(context);

  InkBox ink = InkOf(Draw(text, {60, 24}, {.font = kLabelFont}));
  double letterWidth = MeasureText("A", kLabelFont).width;
  // The letter starts at the left edge, so ink well past its own advance width must come from the
  // second character.
  EXPECT_GT(ink.maxX, letterWidth + 4) << "the snowman has ink of its own";
}

TEST(Text, ThreadsDrawTextEachWithTheirOwnFontMap) {
  // The thumbnail queue and the main thread draw labels at the same time.
  TextStyle style{.font = kLabelFont, .lineBreak = LineBreakMode::TruncateMiddle};
  Image expected = Draw("Holiday in the mountains 2014.mov", {120, 24}, style);
  // The vector gets its full size before the threads start, so the references they hold stay
  // valid. Each thread writes its own element and they share the style for reading.
  std::vector<Image> drawn(4);
  std::vector<std::thread> threads;
  for (auto& image : drawn) {
    threads.emplace_back([&image, &style] {
      for (int i = 0; i < 20; ++i) image = Draw("Holiday in the mountains 2014.mov", {120, 24}, style);
    });
  }
  // Joining comes before the comparison, since the images are written without a lock.
  for (auto& thread : threads) thread.join();
  for (const auto& image : drawn) {
    ASSERT_EQ(image.PixelWidth(), expected.PixelWidth());
    // The match must be exact to the byte: any state shared between threads that altered even one
    // glyph position would show here.
    EXPECT_EQ(std::memcmp(image.Data(), expected.Data(), expected.Stride() * expected.PixelHeight()), 0);
  }
}
