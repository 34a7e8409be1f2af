// The titler's text provider: its letter list, layout into lines and words, glyph keys, glyph
// coverage (copy, accumulate, clipped), font fallback and the font family listing.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Components/REZEngine/REZProvider/TextProviderRaster/FontFamilies.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"
#include "Host/Graphics/FontConfiguration.h"
#include "Host/Graphics/ImageCodec.h"
#include "tests/Support/GoldenImage.h"

namespace {

using namespace REZEngine;

// Drives the text provider through its public calls: a test fills the letter list, defines fonts
// by id, calls Layout and reads back calculated letters, glyph keys or rendered coverage. Layout
// has to come before Mask, because the box sizes come from the calculated letters, and these do
// not follow edits of the letter list until the next layout. Masks are compared with each other,
// with their sum or with golden images. The listing test at the end takes the names of installed
// faces and checks that each leads back to the face that draws. The constant here is what
// GetLetter returns one past the last letter.
constexpr TextLetter2 kEnd{0, -1, -1, 0, 0};

// The defaults of -1 match the id under which WithText defines its font, so plain letters need no
// further set-up.
TextLetter2 L(int32_t code, int32_t font = -1, int32_t look = -1) { return {code, font, look, 0, 0}; }

// Adds one letter for each code point and leaves Layout to the caller, who chooses the rectangle.
std::shared_ptr<TextProviderIOSRaster> WithText(const std::u32string& text, const TextFont2& font = {"ArialMT", 72}) {
  auto provider = TextProviderIOSRaster::Create(1.0, 1.0);
  provider->SetFont(-1, font);
  for (char32_t c : text) provider->AddLetter(L(static_cast<int32_t>(c)));
  return provider;
}

// A glyph's coverage in its own box, one byte a pixel.
std::vector<uint8_t> Mask(TextProviderIOSRaster& provider, int32_t index) {
  const TextLetterInfo2 letter = provider.GetCalcLetter(index);
  // With one byte a pixel the box width is also the stride: a box of 40 by 50 takes 2000 bytes in
  // rows of 40. The zero fill leaves pixels that rendering does not touch without coverage.
  std::vector<uint8_t> mask(static_cast<size_t>(letter.bitmapWidth * letter.bitmapHeight), 0);
  provider.RenderLetterShape(index, mask.data(), 1, letter.bitmapWidth, false);
  return mask;
}

int Sum(const std::vector<uint8_t>& bytes) {
  int sum = 0;
  for (uint8_t b : bytes) sum += b;
  return sum;
}

// Compares a mask with golden/<name>.png; TARNWICK_UPDATE_GOLDEN=1 writes it instead. Empty when
// it passes.
std::string CompareMaskWithGolden(const std::vector<uint8_t>& mask, int width, int height, const std::string& name,
                                  int tolerance, int maxBadPixels) {
  std::vector<uint8_t> bgra(static_cast<size_t>(width * height * 4));
  for (size_t i = 0; i < mask.size(); ++i) {
    // Equal blue, green and red under full alpha make the golden file a grey picture whose
    // brightness is the coverage.
    bgra[i * 4] = bgra[i * 4 + 1] = bgra[i * 4 + 2] = mask[i];
    bgra[i * 4 + 3] = 255;
  }
  const Graphics::Image image = Graphics::Image::FromPixels(width, height, bgra.data(), static_cast<size_t>(width) * 4);
  return TestSupport::CompareWithGoldenFile(image, std::string(TARNWICK_TEXT_GOLDEN_DIR) + "/" + name + ".png",
                                            tolerance, maxBadPixels);
}

TEST(TextProviderLetters, KeepTheEndMarkerTheUsedIdsAndTheFontDefinitions) {
  auto provider = TextProviderIOSRaster::Create(1.0, 1.0);
  EXPECT_EQ(provider->GetLetterCount(), 0);
  EXPECT_EQ(provider->GetLetter(0), kEnd);
  // One past the last font the answer is -2 and not -1, since -1 is itself an id that letters use.
  EXPECT_EQ(provider->GetFontID(provider->GetFontCount()), -2);
  EXPECT_FALSE(provider->IsLayoutValid());

  provider->AddLetter(L('a', 5, 7));
  provider->AddLetter(L('b', 3, -1));
  provider->InsertLetter(0, L('c', 9, 7));
  // An index beyond the end appends: 99 in a list of three puts d last, and the order becomes c,
  // a, b, d.
  provider->InsertLetter(99, L('d', 5, 8));
  ASSERT_EQ(provider->GetLetterCount(), 4);
  EXPECT_EQ(provider->GetLetter(0).code, 'c');
  EXPECT_EQ(provider->GetLetter(3).code, 'd');
  EXPECT_EQ(provider->GetLetter(4), kEnd);
  // The letters use fonts 9, 5, 3 and 5. Each id counts once and the ids come in ascending order,
  // so the list is 3, 5, 9.
  EXPECT_EQ(provider->GetFontCount(), 3);
  EXPECT_EQ(provider->GetFontID(0), 3);
  EXPECT_EQ(provider->GetFontID(2), 9);
  EXPECT_EQ(provider->GetFontID(3), -2);
  EXPECT_EQ(provider->GetFontID(-1), -2);
  // The looks are 7, 7, -1 and 8; here too -1 counts as an id and sorts first.
  EXPECT_EQ(provider->GetLookCount(), 3);
  EXPECT_EQ(provider->GetLookID(0), -1);
  EXPECT_TRUE(provider->IsLookInUse(8));

  provider->SetLetter(0, L('c', 5, 7));  // font 9 leaves the used set
  EXPECT_FALSE(provider->IsFontInUse(9));
  provider->SetLetter(4, L('x', 1, 1));  // the end marker cannot be replaced
  EXPECT_EQ(provider->GetLetter(4), kEnd);

  provider->Layout(0, 0, 400, 200);
  EXPECT_TRUE(provider->IsLayoutValid());
  const int32_t laidOut = provider->GetCalcLetterCount();
  // Takes out a and b and leaves c and d, which is why the request for 1000 letters below reports
  // 2.
  EXPECT_EQ(provider->DeleteLetters(1, 2), 2);
  EXPECT_FALSE(provider->IsLayoutValid());
  EXPECT_EQ(provider->GetCalcLetterCount(), laidOut);  // kept until the next layout
  EXPECT_EQ(provider->DeleteLetters(0, 1000), 2);
  EXPECT_EQ(provider->GetLetter(0), kEnd);
  // The list is empty now, and the end marker does not count as a letter that could be deleted.
  EXPECT_EQ(provider->DeleteLetters(0, 1), 0);
  for (int c : {'a', 'b', 'c'}) provider->AddLetter(L(c));
  EXPECT_EQ(provider->DeleteLetters(0, 1000), 3);
  EXPECT_EQ(provider->DeleteLetters(3, 1), 0);
  EXPECT_EQ(provider->DeleteLetters(0, 0), 0);
  // The set of used fonts follows the letters, so it is empty once they are gone.
  EXPECT_EQ(provider->GetFontCount(), 0);

  const TextFont2 font{"ArialMT", 72, 0, false, false, false, false};
  EXPECT_TRUE(provider->SetFont(4, font));
  EXPECT_EQ(provider->GetFont(4), font);
  // Differs from the stored font in strikeout alone, so the check after it fails if that field is
  // lost in storing.
  TextFont2 struck = font;
  struck.isStrikeout = true;
  EXPECT_TRUE(provider->SetFont(4, struck));
  EXPECT_EQ(provider->GetFont(4), struck);
  // An id without a definition gives a default font and no error.
  EXPECT_EQ(provider->GetFont(12), TextFont2());
  // Clear drops the font definitions along with the letters, so a provider used again needs its
  // fonts set anew.
  provider->Clear();
  EXPECT_EQ(provider->GetFont(4), TextFont2());
  EXPECT_EQ(provider->GetLetter(0), kEnd);
}

TEST(TextProviderLayout, BreaksLinesCountsWordsAndKeepsEveryLetter) {
  struct Case {
    const char* name;
    std::u32string text;
    std::vector<int32_t> lines;
    std::vector<int32_t> words;
    std::vector<bool> separators;
    std::vector<bool> breaks;
  } cases[] = {
      {"line feed", U"a\nb", {0, 0, 1}, {0, 0, 1}, {false, true, false}, {false, true, false}},
      {"words", U"ab cd", {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {false, false, true, false, false}, {}},
      {"carriage return", U"a\rb", {0, 0, 1}, {0, 0, 1}, {false, true, false}, {false, true, false}},
      {"empty line", U"a\n\nb", {0, 0, 1, 2}, {0, 0, 1, 2}, {false, true, true, false}, {false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto provider = WithText(c.text);
    provider->Layout(0, 0, 1000, 480);
    // Separators keep records of their own, so the calculated letters correspond one to one with
    // the characters of the text.
    ASSERT_EQ(provider->GetCalcLetterCount(), static_cast<int32_t>(c.lines.size()));
    for (int32_t i = 0; i < provider->GetCalcLetterCount(); ++i) {
      const TextLetterInfo2 letter = provider->GetCalcLetter(i);
      EXPECT_EQ(letter.letterIndex, i);
      EXPECT_EQ(letter.lineIndex, c.lines[i]) << i;
      EXPECT_EQ(letter.wordIndex, c.words[i]) << i;
      EXPECT_EQ(letter.isSeparator, c.separators[i]) << i;
      // The case without line breaks leaves this list empty, and indexing it would read past its
      // end.
      if (!c.breaks.empty()) {
        EXPECT_EQ(letter.isLineBreak, c.breaks[i]) << i;
      }
      EXPECT_TRUE(letter.visible);
      EXPECT_EQ(letter.layoutX, letter.x);
      // Box sizes are fractions of the layout rectangle: a bitmap 50 pixels wide in a width of
      // 1000 gives 0.05.
      EXPECT_EQ(letter.boxWidth, letter.bitmapWidth / 1000.0);
      EXPECT_EQ(letter.boxHeight, letter.bitmapHeight / 480.0);
    }
  }
  // The second line starts further down, and a line feed draws nothing.
  auto provider = WithText(U"a\nb");
  provider->Layout(0, 0, 1000, 480);
  EXPECT_GT(provider->GetCalcLetter(2).y, provider->GetCalcLetter(0).y);
  // Filled with 77 and not with zero, so that even writing empty coverage would show.
  std::vector<uint8_t> untouched(64, 77);
  provider->RenderLetterShape(1, untouched.data(), 1, 8, false);
  EXPECT_EQ(untouched, std::vector<uint8_t>(64, 77));
}

TEST(TextProviderLayout, WrapsAtTheRectangleWidth) {
  auto provider = WithText(U"one two three four five six");
  provider->Layout(0, 0, 300, 480);
  const TextLetterInfo2 last = provider->GetCalcLetter(provider->GetCalcLetterCount() - 1);
  // Lines count from 0, so index 2 means the text was wrapped at least twice.
  EXPECT_GE(last.lineIndex, 2);
  for (int32_t i = 0; i < provider->GetCalcLetterCount(); ++i) {
    const TextLetterInfo2 letter = provider->GetCalcLetter(i);
    // Separators are exempt from the width limit. For the other letters 1.0 is the right edge, as
    // positions are fractions of the rectangle.
    if (!letter.isSeparator) {
      EXPECT_LE(letter.x + letter.width, 1.0) << i;
    }
  }
}

TEST(TextProviderLayout, EmptyOrInvalidTextsAndLettersBeyondTheBasicPlane) {
  auto empty = TextProviderIOSRaster::Create(1.0, 1.0);
  empty->Layout(0, 0, 200, 100);
  // An empty text still produces one record, a separator with default ids, so the count after a
  // layout is 1 here and not 0.
  ASSERT_EQ(empty->GetCalcLetterCount(), 1);
  EXPECT_EQ(empty->GetCalcLetter(0).letter.fontID, -1);
  EXPECT_EQ(empty->GetCalcLetter(0).letter.lookID, -1);
  EXPECT_TRUE(empty->GetCalcLetter(0).isSeparator);

  // A letter above U+FFFF is one letter; the one after it keeps its own record.
  auto astral = TextProviderIOSRaster::Create(1.0, 1.0);
  astral->SetFont(-1, {"ArialMT", 72});
  astral->AddLetter(L(0x1D400, -1, 3));
  astral->AddLetter(L('b', -1, 4));
  astral->Layout(0, 0, 800, 480);
  // In UTF-16 the first code takes two units. Counting units would give three records and hand b
  // the look of the wrong letter.
  ASSERT_EQ(astral->GetCalcLetterCount(), 2);
  EXPECT_EQ(astral->GetCalcLetter(0).letter.lookID, 3);
  EXPECT_EQ(astral->GetCalcLetter(1).letter.lookID, 4);
  EXPECT_GT(Sum(Mask(*astral, 0)), 0);

  // Surrogate halves and codes beyond U+10FFFF are skipped; the rest of the text stays.
  auto invalid = TextProviderIOSRaster::Create(1.0, 1.0);
  invalid->SetFont(-1, {"ArialMT", 72});
  // Only a and b are characters here. Look 2 marks b, while the skipped codes carry look 1, so the
  // second record cannot be mistaken for one of them.
  for (int32_t code : {int32_t('a'), 0xD800, 0xDFFF, 0x110000, -5, int32_t('b')}) invalid->AddLetter(L(code, -1, code == 'b' ? 2 : 1));
  invalid->Layout(0, 0, 800, 480);
  ASSERT_EQ(invalid->GetCalcLetterCount(), 2);
  EXPECT_FALSE(invalid->GetCalcLetter(0).isSeparator);
  EXPECT_EQ(invalid->GetCalcLetter(1).letter.lookID, 2);

  // A letter with code 0 ends the text.
  auto ended = WithText(U"ab");
  // The list becomes a, 0, b; the letter behind the zero stays in the list but gets no record.
  ended->InsertLetter(1, L(0));
  ended->Layout(0, 0, 800, 480);
  EXPECT_EQ(ended->GetCalcLetterCount(), 1);
}

TEST(TextProviderGlyphs, KeysCarryStyleBitsAndTheFaceThatDrew) {
  TextFont2 regular{"ArialMT", 72};
  TextFont2 bold = regular;
  bold.isBold = true;
  const uint64_t a = TextProviderIOSRaster::GlyphKeyLow(36, regular);
  const uint64_t b = TextProviderIOSRaster::GlyphKeyLow(36, bold);
  // The exclusive or leaves just the bits that differ, so this pins the bold flag to bit 35 and
  // shows that it disturbs nothing else.
  EXPECT_EQ(a ^ b, uint64_t(1) << 35);
  // The glyph index sits from bit 48 up and the point size in the twelve bits from 36, so 36 and
  // 72 can be read back by shifting.
  EXPECT_EQ(a >> 48, 36u);
  EXPECT_EQ((a >> 36) & 0xFFF, 72u);
  EXPECT_EQ(TextProviderIOSRaster::GlyphKeyLow(1, TextFont2{"", 4096 + 5}) & 0xFFFFFFFFu, 0u);
  // Twelve bits hold sizes up to 4095, so 4101 comes back as 5.
  EXPECT_EQ((TextProviderIOSRaster::GlyphKeyLow(1, TextFont2{"", 4096 + 5}) >> 36) & 0xFFF, 5u);

  // Through a layout: bold and regular of one letter differ in bit 35 only, and draw alike.
  auto provider = TextProviderIOSRaster::Create(1.0, 1.0);
  provider->SetFont(1, regular);
  provider->SetFont(2, bold);
  provider->AddLetter(L('A', 1));
  provider->AddLetter(L('A', 2));
  provider->Layout(0, 0, 800, 480);
  ASSERT_EQ(provider->GetCalcLetterCount(), 2);
  const ShapeID2 k1 = provider->GetCalcLetter(0).glyphKey, k2 = provider->GetCalcLetter(1).glyphKey;
  // The two letters have different font ids, yet the keys differ in the bold bit alone: the id
  // itself is not part of the key.
  EXPECT_EQ(k1.low ^ k2.low, uint64_t(1) << 35);
  EXPECT_EQ(k1.high, k2.high);
  EXPECT_NE(k1.high, 0u);
  EXPECT_EQ(Mask(*provider, 0), Mask(*provider, 1));

  // A character the named font lacks still draws, from another face, under another key.
  const char32_t missing = U'\u2200';  // FOR ALL
  auto fallback = WithText(std::u32string{U'A', missing});
  fallback->Layout(0, 0, 800, 480);
  ASSERT_EQ(fallback->GetCalcLetterCount(), 2);
  // Text set in ArialMT is drawn by Liberation Sans here, so that is the name to expect for A and
  // the one the missing character must not report.
  EXPECT_EQ(fallback->GetDrawingFaceName(0), "LiberationSans");
  EXPECT_NE(fallback->GetDrawingFaceName(1), "LiberationSans");
  EXPECT_FALSE(fallback->GetDrawingFaceName(1).empty());
  EXPECT_NE(fallback->GetCalcLetter(1).letter.code, 0);
  // The high half of the key depends on the face that drew. A fallback glyph therefore cannot
  // share a key with a glyph of the named font, even at an equal glyph index.
  EXPECT_NE(fallback->GetCalcLetter(0).glyphKey.high, fallback->GetCalcLetter(1).glyphKey.high);
  EXPECT_GT(Sum(Mask(*fallback, 1)), 1000);
  // The second member is printed first, which puts the high half in front, and each half is padded
  // to sixteen digits.
  EXPECT_EQ(ShapeID2({1, 2}).ToString(), "0X0000000000000002-0X0000000000000001");
}

TEST(TextProviderGlyphs, ALetterNotLaidOutHasTheKeyALayoutGivesIt) {
  TextFont2 regular{"ArialMT", 72};
  TextFont2 bold = regular;
  bold.isBold = true;
  const char32_t missing = U'\u2200';  // FOR ALL, from another face than the named one
  auto provider = TextProviderIOSRaster::Create(1.0, 1.0);
  provider->SetFont(1, regular);
  provider->SetFont(2, bold);
  // Covers a regular letter, a bold one, one that needs another face and a second letter, so the
  // face, the style bit and the glyph index all vary between keys.
  const TextLetter2 letters[] = {L('A', 1), L('A', 2), L(static_cast<int32_t>(missing), 1), L('g', 2)};
  for (const TextLetter2& letter : letters) provider->AddLetter(letter);
  provider->Layout(0, 0, 800, 480);
  ASSERT_EQ(provider->GetCalcLetterCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ShapeID2 laidOut = provider->GetCalcLetter(i).glyphKey;
    // Asks by the letter's code and ids and not by its position, so no layout of that letter is
    // needed to learn its key.
    const ShapeID2 preview = provider->GetGlyphKey(letters[i]);
    // Checked first because two zero keys would also be equal, and a zero high half is the answer
    // for a code without a glyph.
    EXPECT_NE(laidOut.high, 0u);
    EXPECT_EQ(preview.high, laidOut.high);
    EXPECT_EQ(preview.low, laidOut.low);
  }
  // A code that is no character has no glyph.
  EXPECT_EQ(provider->GetGlyphKey(L(0x110000, 1)).high, 0u);
}

TEST(TextProviderGlyphs, CopyAccumulateAndClippedRendering) {
  auto provider = WithText(U"H");
  provider->Layout(0, 0, 800, 480);
  const TextLetterInfo2 letter = provider->GetCalcLetter(0);
  const int32_t w = letter.bitmapWidth, h = letter.bitmapHeight;
  // A tiny glyph would leave too few columns and rows in w / 2 and h / 3 for the clipping check
  // below to mean much.
  ASSERT_GT(w, 10);
  ASSERT_GT(h, 10);
  const std::vector<uint8_t> mask = Mask(*provider, 0);
  EXPECT_GT(Sum(mask), 0);
  // The glyph's box starts one pixel in from the left and the bottom: that column and row stay empty.
  int border = 0;
  // Rows run from top to bottom in memory, so the bottom one starts at (h - 1) * w.
  for (int32_t x = 0; x < w; ++x) border = std::max(border, int(mask[static_cast<size_t>((h - 1) * w + x)]));
  for (int32_t y = 0; y < h; ++y) border = std::max(border, int(mask[static_cast<size_t>(y * w)]));
  // A limit of 8 out of 255 and not exact zero leaves room for faint smoothing at the edge of the
  // shape.
  EXPECT_LT(border, 8);
  EXPECT_EQ(*std::max_element(mask.begin(), mask.end()), 255);

  // Accumulate: two passes add up and stop at 255, in all four bytes of a pixel.
  std::vector<uint8_t> sum(static_cast<size_t>(w * h * 4), 0);
  provider->RenderLetterShape(0, sum.data(), 4, w * 4, true);
  provider->RenderLetterShape(0, sum.data(), 4, w * 4, true);
  for (int32_t i = 0; i < w * h; ++i) {
    // A coverage of 100 becomes 200, and one of 200 stops at 255; wrapping round in a byte would
    // give 144.
    const int want = std::min(255, 2 * mask[static_cast<size_t>(i)]);
    ASSERT_EQ(sum[static_cast<size_t>(i) * 4], want) << i;
    ASSERT_EQ(sum[static_cast<size_t>(i) * 4 + 3], want) << i;
  }
  // Copy: the second glyph overwrites the first.
  std::vector<uint8_t> copy(static_cast<size_t>(w * h), 200);
  provider->RenderLetterShape(0, copy.data(), 1, w, false);
  EXPECT_EQ(copy, mask);

  // Clipped: nothing outside the given columns and rows changes.
  const int32_t stride = w + 4;
  // Four spare columns and rows around the box, filled with 9, reveal writes beyond it. As the
  // stride is wider than the glyph, rows land correctly only if the step comes from the argument
  // and not from the box width.
  std::vector<uint8_t> cell(static_cast<size_t>(stride * (h + 4)), 9);
  provider->RenderLetterShapeClipped(0, cell.data(), 1, stride, false, w / 2, h / 3);
  for (int32_t y = 0; y < h + 4; ++y)
    for (int32_t x = 0; x < stride; ++x) {
      const uint8_t got = cell[static_cast<size_t>(y * stride + x)];
      // For a box of 40 by 50 the limits are 20 columns and 16 rows, both exclusive. The clipped
      // part comes from the top left of the glyph and is not scaled to fit.
      if (x < w / 2 && y < h / 3) {
        ASSERT_EQ(got, mask[static_cast<size_t>(y * w + x)]) << x << "," << y;
      } else {
        ASSERT_EQ(got, 9) << x << "," << y;
      }
    }
  // No destination: nothing to copy, still true.
  EXPECT_TRUE(provider->RenderLetterShape(0, nullptr, 1, w, false));
}

TEST(TextProviderGlyphs, CoverageMatchesTheGoldenMasks) {
  struct Case {
    const char* family;
    char32_t letter;
    const char* golden;
  } cases[] = {{"ArialMT", U'A', "arialmt-72-A"},
               {"ArialMT", U'g', "arialmt-72-g"},
               {"TimesNewRomanPSMT", U'Q', "timesnewroman-72-Q"},
               {"ChalkboardSE-Light", U'&', "chalkboard-72-ampersand"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    auto provider = WithText(std::u32string(1, c.letter), TextFont2{c.family, 72});
    provider->Layout(0, 0, 800, 480);
    ASSERT_EQ(provider->GetCalcLetterCount(), 1);
    const TextLetterInfo2 letter = provider->GetCalcLetter(0);
    // The tolerance is 8 for a pixel, and one pixel in 200 may go beyond it: a box of 40 by 50
    // allows 10. The division drops the remainder, so a box under 200 pixels allows none.
    EXPECT_EQ(CompareMaskWithGolden(Mask(*provider, 0), letter.bitmapWidth, letter.bitmapHeight, c.golden, 8,
                                    letter.bitmapWidth * letter.bitmapHeight / 200),
              "");
  }
}

TEST(TextProviderFonts, BoundsSizesAndScale) {
  auto provider = TextProviderIOSRaster::Create(1.0, 1.0);
  provider->SetFont(-1, {"ArialMT", 72});
  const double at72 = provider->GetFontBounds(0);  // no letters: the default font
  EXPECT_GT(at72, 72.0);
  EXPECT_LT(at72, 72.0 * 3);
  // The new scale has to count at the next query, with no layout in between.
  provider->SetScale(2.0);
  EXPECT_NEAR(provider->GetFontBounds(0), 2 * at72, 0.01 * at72);

  // Letters are as high as the scale makes them: twice the scale, twice the height.
  auto small = WithText(U"H");
  small->Layout(0, 0, 800, 480);
  auto large = TextProviderIOSRaster::Create(1.0, 2.0);
  large->SetFont(-1, {"ArialMT", 72});
  large->AddLetter(L('H'));
  large->Layout(0, 0, 800, 480);
  // Both layouts use the same rectangle, so the two heights can be compared directly.
  EXPECT_NEAR(large->GetCalcLetter(0).height, 2 * small->GetCalcLetter(0).height, 0.01);
  EXPECT_GT(small->GetCalcLetter(0).descent, 0);
}

TEST(FontFamilyListing, SortsFamiliesWithoutCaseAndOpensEveryFaceByItsName) {
  std::vector<std::string> names = {"Baskerville", "avenir", "arial"};
  // Byte order would put Baskerville first, since ASCII capitals come before small letters.
  std::sort(names.begin(), names.end(), FontFamilyNameLess);
  EXPECT_EQ(names, (std::vector<std::string>{"arial", "avenir", "Baskerville"}));

  const std::vector<FontFamily> families = ListFontFamilies();
  ASSERT_GT(families.size(), 10u);
  std::set<std::string> seen;
  for (size_t i = 0; i < families.size(); ++i) {
    if (i > 0) {
      // Asks that no name sorts before its predecessor, which lets names that differ only in case
      // stand side by side. The set below catches exact repeats.
      EXPECT_FALSE(FontFamilyNameLess(families[i].name, families[i - 1].name)) << families[i].name;
    }
    EXPECT_TRUE(seen.insert(families[i].name).second) << families[i].name;
    EXPECT_FALSE(families[i].fontNames.empty());
  }
  auto liberation = std::find_if(families.begin(), families.end(),
                                 [](const FontFamily& f) { return f.name == "Liberation Sans"; });
  ASSERT_NE(liberation, families.end());
  EXPECT_GE(liberation->fontNames.size(), 4u);

  // Each face, named as the chooser hands it over, is the face that draws.
  FcConfig* config = Graphics::FontConfiguration();
  // The set belongs to the configuration, so it is read here and not destroyed.
  FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
  for (const FontFamily& family : families) {
    for (const std::string& name : family.fontNames) {
      SCOPED_TRACE(name);
      // A letter that every face under this name has (a name can stand for several files).
      char32_t sample = 0;
      // The candidates go from common letters to symbols, so a symbol font without a or A can
      // still be tested. The first one that fits is taken.
      for (char32_t candidate : {U'a', U'A', U'1', U'\u03B1', U'\u2701', U'\u2200'}) {
        // The first flag starts out true and would stay so if no installed face had this name, so
        // the second records that at least one was found.
        bool everyFace = true, anyFace = false;
        for (int i = 0; i < set->nfont; ++i) {
          FcChar8* face = nullptr;
          FcCharSet* charset = nullptr;
          if (FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &face) != FcResultMatch ||
              name != reinterpret_cast<const char*>(face))
            continue;
          anyFace = true;
          everyFace = everyFace && FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
                      FcCharSetHasChar(charset, candidate);
        }
        if (anyFace && everyFace) {
          sample = candidate;
          break;
        }
      }
      // A face with none of the candidates is passed over, since a fallback would draw and its
      // name would say nothing about this one.
      if (!sample) continue;
      auto provider = WithText(std::u32string(1, sample), TextFont2{name, 30});
      provider->Layout(0, 0, 400, 100);
      // The name went in as the font's family and has to come back as the face that drew, so the
      // listing and the provider agree on what a name stands for.
      EXPECT_EQ(provider->GetDrawingFaceName(0), name);
    }
  }
}

}  // namespace
