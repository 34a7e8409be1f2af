// The text layout: settings, letters, lines and words, justification, roll and crawl scrolling,
// cursor moves and deletes, glyphs by key, the letter archive in every stored version with its
// bounds and errors, and one road over the real text provider.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/ArchiveItem.h"
#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/HexText.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/StandardObjects.h"
#include "Components/REZEngine/REZProvider/TextProviderRaster/TextProviderIOSRaster.h"
#include "tests/Components/REZEngine/REZEngine/TextLayerImpl2/FakeTextProvider.h"

namespace {

using namespace REZEngine;
using Testing::FakeTextProvider;

// Drives the text layout through its public calls and checks letters, lines, words, cursor,
// selection, glyph lookup and archive reading and writing. Most cases build a fresh Fixture, whose
// layout sits on a fake provider with fixed cells, so expected positions can be worked out by
// hand: column x 0.1, line x 0.2, glyphs 0.08 wide and 0.1 high. Many cases are tables of rows,
// each run on its own fixture so that no state leaks between them. Positions, lines and words
// exist only after Layout, which is why the helper With adds text and lays it out in one step.
constexpr TextLetter2 kEnd{0, -1, -1, 0, 0};

// The layout is created from the provider, so the provider has to stay declared first: members are
// initialised in the order of their declaration. Both ends share the provider, which lets a test
// change its settings or read its records while the layout uses it.
struct Fixture {
  std::shared_ptr<FakeTextProvider> provider = std::make_shared<FakeTextProvider>();
  std::shared_ptr<TextLayerImpl2> layout = TextLayerImpl2::Create(720, 480, 1.0, provider);

  // Sets the text and lays it out.
  TextLayerImpl2& With(const std::string& text) {
    // Removing the old letters first lets With be called again on the same fixture without the
    // texts running together.
    layout->DeleteLetters(0, layout->GetLetterCount());
    layout->AddText(text, -1, -1, 0, 0);
    layout->Layout();
    return *layout;
  }
  // Copies the stored letters, not the laid-out ones, so it works without a Layout and allows two
  // layouts to be compared as whole vectors.
  std::vector<TextLetter2> Letters() {
    std::vector<TextLetter2> letters;
    for (int32_t i = 0; i < layout->GetLetterCount(); ++i) letters.push_back(layout->GetLetter(i));
    return letters;
  }
};

// Fixes the state right after Create, before any text or Layout. The text extent is already 1.0 by
// 1.0 here, although nothing has been laid out.
TEST(TextLayout, StartsWithItsDefaultsAndNoLetters) {
  Fixture f;
  TextLayerImpl2& layout = *f.layout;
  EXPECT_EQ(layout.GetSizeMode(), "tsmAuto");
  EXPECT_EQ(layout.GetJustifyHorizontal(), "tjhCenter");
  EXPECT_EQ(layout.GetJustifyVertical(), "tjvCenter");
  EXPECT_EQ(layout.GetFlow(), "tfLeftRightTopBottom");
  EXPECT_EQ(layout.GetCharacterAlignment(), "tcaBaseline");
  EXPECT_DOUBLE_EQ(layout.GetTextWidth(), 1.0);
  EXPECT_DOUBLE_EQ(layout.GetTextHeight(), 1.0);
  EXPECT_DOUBLE_EQ(layout.GetFixedWidth(), 1.0);
  EXPECT_EQ(layout.GetLetterCount(), 0);
  EXPECT_EQ(layout.GetLetterInfoCount(), 0);
  EXPECT_FALSE(layout.IsLaidOut());
  EXPECT_EQ(layout.GetDefaultFontID(), -1);
  EXPECT_EQ(layout.GetDefaultLookID(), -1);
  EXPECT_EQ(layout.GetLayerWidth(), 720);
  EXPECT_EQ(layout.GetLayerHeight(), 480);

  // With no records at all there is nothing to clamp the index to, so the answer is a placeholder:
  // the end letter, indexes of -1, and still visible.
  const TextLetterInfo2 empty = layout.GetLetterInfo(3);
  EXPECT_EQ(empty.letter, kEnd);
  EXPECT_EQ(empty.letterIndex, -1);
  EXPECT_EQ(empty.lineIndex, -1);
  EXPECT_EQ(empty.wordIndex, -1);
  EXPECT_TRUE(empty.visible);
}

// Each row calls a setter first with the value already in force and then with another one. The
// first call must keep the layout valid; the second drops it only where the row says so. VazeCalc
// and FixedSize are the two settings whose change leaves the flag alone.
TEST(TextLayout, SettersClearTheLaidOutFlagOnlyWhenTheValueChanges) {
  struct Row {
    const char* name;
    std::function<void(TextLayerImpl2&)> same;
    std::function<void(TextLayerImpl2&)> changed;
    bool invalidates;
  } rows[] = {
      {"LayerSize", [](TextLayerImpl2& l) { l.SetLayerSize(720, 480, 1.0); },
       [](TextLayerImpl2& l) { l.SetLayerSize(1280, 720, 1.0); }, true},
      {"SizeMode", [](TextLayerImpl2& l) { l.SetSizeMode("tsmAuto"); }, [](TextLayerImpl2& l) { l.SetSizeMode("tsmRoll"); },
       true},
      {"JustifyHorizontal", [](TextLayerImpl2& l) { l.SetJustifyHorizontal("tjhCenter"); },
       [](TextLayerImpl2& l) { l.SetJustifyHorizontal("tjhLeft"); }, true},
      {"JustifyVertical", [](TextLayerImpl2& l) { l.SetJustifyVertical("tjvCenter"); },
       [](TextLayerImpl2& l) { l.SetJustifyVertical("tjvTop"); }, true},
      {"Flow", [](TextLayerImpl2& l) { l.SetFlow("tfLeftRightTopBottom"); },
       [](TextLayerImpl2& l) { l.SetFlow("tfRightLeftTopBottom"); }, true},
      {"CharacterAlignment", [](TextLayerImpl2& l) { l.SetCharacterAlignment("tcaBaseline"); },
       [](TextLayerImpl2& l) { l.SetCharacterAlignment("tcaTop"); }, true},
      {"WordWrap", [](TextLayerImpl2& l) { l.SetWordWrap(false); }, [](TextLayerImpl2& l) { l.SetWordWrap(true); }, true},
      {"PercentLeading", [](TextLayerImpl2& l) { l.SetPercentLeading(0); },
       [](TextLayerImpl2& l) { l.SetPercentLeading(0.25); }, true},
      {"VazeCalc", [](TextLayerImpl2& l) { l.SetVazeCalc(false); }, [](TextLayerImpl2& l) { l.SetVazeCalc(true); }, false},
      {"FixedSize", [](TextLayerImpl2& l) { l.SetFixedSize(1.0, 1.0); },
       [](TextLayerImpl2& l) { l.SetFixedSize(0.5, 0.5); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    // The flag has to be true to begin with, otherwise a setter that clears it could not be told
    // from one that does nothing.
    f.With("ab");
    row.same(*f.layout);
    EXPECT_TRUE(f.layout->IsLaidOut());
    row.changed(*f.layout);
    EXPECT_EQ(f.layout->IsLaidOut(), !row.invalidates);
  }

  Fixture f;
  f.layout->SetLayerSize(1280, 720, 0.9);
  EXPECT_EQ(f.provider->resolutionWidth, 1280);
  EXPECT_EQ(f.provider->resolutionHeight, 720);
  EXPECT_DOUBLE_EQ(f.provider->resolutionAspect, 0.9);
  // The scale handed to the provider matches 720 / 480 = 1.5, so it follows the new height and not
  // the width of 1280 or the pixel aspect of 0.9.
  EXPECT_DOUBLE_EQ(f.provider->scale, 1.5);
  EXPECT_DOUBLE_EQ(f.layout->GetPixelAspect(), 0.9);
}

TEST(TextLayout, GroupsLettersIntoLinesAndWords) {
  Fixture f;
  // Line 0: a b ' ' c d '\n'; line 1: e f. Words: "ab ", "cd\n", "ef".
  TextLayerImpl2& layout = f.With("ab cd\nef");
  ASSERT_EQ(layout.GetLetterInfoCount(), 8);
  ASSERT_EQ(layout.GetLineCount(), 2);
  ASSERT_EQ(layout.GetWordCount(), 3);
  EXPECT_TRUE(layout.IsLaidOut());

  const TextLineInfo2& first = layout.GetLineInfo(0);
  EXPECT_EQ(first.letterCount, 6);
  // The space at index 2 and the line feed at index 5 both count as separators.
  EXPECT_EQ(first.separatorCount, 2);
  EXPECT_EQ(first.firstLetter, 0);
  EXPECT_TRUE(first.endsWithLineBreak);
  // Although the line feed is a separator, a line ended by it reports only the line break; the
  // separator flag is for lines that wrap at a space.
  EXPECT_FALSE(first.endsWithSeparator);
  EXPECT_DOUBLE_EQ(first.height, 0.1);
  EXPECT_DOUBLE_EQ(first.maxDescent, 0.02);
  EXPECT_TRUE(first.visible);
  const TextLineInfo2& second = layout.GetLineInfo(1);
  EXPECT_EQ(second.letterCount, 2);
  EXPECT_EQ(second.firstLetter, 6);
  EXPECT_DOUBLE_EQ(second.y, 0.2);
  EXPECT_FALSE(second.endsWithLineBreak);  // no line follows it

  const TextWordInfo2& middle = layout.GetWordInfo(1);
  EXPECT_EQ(middle.letterCount, 3);
  EXPECT_EQ(middle.firstLine, 0);
  EXPECT_EQ(middle.lastLine, 0);
  EXPECT_NEAR(middle.width, 0.2, 1e-12);  // x of the line feed minus x of "c"
  EXPECT_EQ(layout.GetWordInfo(2).firstLine, 1);
  EXPECT_EQ(layout.GetWordInfo(2).letterCount, 2);

  // The extent reaches the right edge of the widest glyph and the bottom of the last line.
  EXPECT_NEAR(layout.GetTextWidth(), 0.58, 1e-12);
  EXPECT_NEAR(layout.GetTextHeight(), 0.3, 1e-12);
  // Clamped letter records.
  EXPECT_EQ(layout.GetLetterInfo(-4).letterIndex, 0);
  // With eight records the valid indexes are 0 to 7, so -4 is answered with the first record and
  // 99 with the last.
  EXPECT_EQ(layout.GetLetterInfo(99).letterIndex, 7);
}

TEST(TextLayout, JustifiesEveryLineNarrowerThanTheExtentButNeverASingleLine) {
  // Line 0 "abcd\n" is 0.4 wide, line 1 "ef" 0.1; the extent is 0.48 (0.4 + a glyph).
  struct Row {
    const char* justify;
    // Centring moves a line by half the free width: (0.48 - 0.4) / 2 = 0.04 and (0.48 - 0.1) / 2 =
    // 0.19. Right justification moves it by all of it, 0.08 and 0.38. Left and full justification
    // move nothing here.
    double shift0, shift1;
  } rows[] = {{"tjhCenter", 0.04, 0.19}, {"tjhRight", 0.08, 0.38}, {"tjhLeft", 0, 0}, {"tjhFull", 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.justify);
    Fixture f;
    f.layout->SetJustifyHorizontal(row.justify);
    TextLayerImpl2& layout = f.With("abcd\nef");
    ASSERT_EQ(layout.GetLineCount(), 2);
    EXPECT_NEAR(layout.GetTextWidth(), 0.48, 1e-12);
    EXPECT_NEAR(layout.GetLineInfo(0).x, row.shift0, 1e-12);
    EXPECT_NEAR(layout.GetLineInfo(1).x, row.shift1, 1e-12);
    EXPECT_NEAR(layout.GetWordInfo(0).x, row.shift0, 1e-12);
    EXPECT_NEAR(layout.GetWordInfo(1).x, row.shift1, 1e-12);
    for (int32_t i = 0; i < layout.GetLetterInfoCount(); ++i) {
      // layoutX keeps the place the provider gave the letter and only x is justified, so their
      // difference is the shift of the letter's line.
      const TextLetterInfo2 letter = layout.GetLetterInfo(i);
      EXPECT_NEAR(letter.x - letter.layoutX, letter.lineIndex == 0 ? row.shift0 : row.shift1, 1e-12) << i;
    }
  }

  Fixture f;
  // The free width would be 0.08 here, the extent 0.38 less the line width 0.3, so a shift of 0
  // shows that right justification was not applied at all.
  f.layout->SetJustifyHorizontal("tjhRight");
  TextLayerImpl2& single = f.With("abcd");
  EXPECT_DOUBLE_EQ(single.GetLineInfo(0).x, 0);
  EXPECT_DOUBLE_EQ(single.GetLetterInfo(3).x, single.GetLetterInfo(3).layoutX);
}

// Two cases where the extent does not come from the letters: in fixed mode it is the size that was
// set, however long the text, and without any letter record it is derived from the bounds of the
// font.
TEST(TextLayout, FixedSizeAndAnEmptyLayoutGiveTheirOwnExtent) {
  Fixture f;
  f.layout->SetSizeMode("tsmFixed");
  f.layout->SetFixedSize(0.7, 0.3);
  f.With("a long text\nover lines");
  EXPECT_DOUBLE_EQ(f.layout->GetTextWidth(), 0.7);
  EXPECT_DOUBLE_EQ(f.layout->GetTextHeight(), 0.3);

  Fixture none;
  // Needed because the fake provider otherwise answers an empty text with one space record, which
  // would give the layout a line.
  none.provider->layOutNothing = true;
  none.layout->Layout();
  // The font bounds of 48 over the layer height of 480 make a height of 0.1; the width is a
  // quarter of that, 0.025.
  EXPECT_DOUBLE_EQ(none.layout->GetTextHeight(), 48.0 / 480);
  EXPECT_DOUBLE_EQ(none.layout->GetTextWidth(), 0.25 * 48.0 / 480);
  EXPECT_EQ(none.layout->GetLineCount(), 0);
}

// Scrolling shifts lines, words and letters together, upwards in roll mode and to the left in
// crawl mode. The other modes take the offset but move nothing.
TEST(TextLayout, RollAndCrawlScrollByTheChangeOfOffset) {
  struct Row {
    const char* mode;
    double dx, dy;
  } rows[] = {{"tsmRoll", 0, -0.3}, {"tsmCrawl", -0.3, 0}, {"tsmAuto", 0, 0}, {"tsmFixed", 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    Fixture f;
    f.layout->SetSizeMode(row.mode);
    TextLayerImpl2& layout = f.With("ab cd\nef");
    // These three are copies, not references, because they must still hold the positions from
    // before the scroll when they are compared below.
    const TextLineInfo2 line = layout.GetLineInfo(1);
    const TextWordInfo2 word = layout.GetWordInfo(2);
    const TextLetterInfo2 letter = layout.GetLetterInfo(7);
    layout.SetViewOffset(0.1);
    // Only the change since the last offset may be applied: -0.1 and then -0.2 make -0.3. Applying
    // each offset in full would end at -0.4.
    layout.SetViewOffset(0.3);
    layout.SetViewOffset(0.3);  // unchanged: no further move
    EXPECT_DOUBLE_EQ(layout.GetViewOffset(), 0.3);
    EXPECT_NEAR(layout.GetLineInfo(1).x - line.x, row.dx, 1e-12);
    EXPECT_NEAR(layout.GetLineInfo(1).y - line.y, row.dy, 1e-12);
    EXPECT_NEAR(layout.GetWordInfo(2).y - word.y, row.dy, 1e-12);
    EXPECT_NEAR(layout.GetLetterInfo(7).x - letter.x, row.dx, 1e-12);
    EXPECT_NEAR(layout.GetLetterInfo(7).y - letter.y, row.dy, 1e-12);

    // A new layout starts unscrolled.
    layout.Layout();
    // Layout computes the positions afresh, so the offset has to return to 0 with them; otherwise
    // the next SetViewOffset would work out its change from a scroll that is no longer there.
    EXPECT_DOUBLE_EQ(layout.GetViewOffset(), 0);
    EXPECT_DOUBLE_EQ(layout.GetLetterInfo(7).y, letter.y);
  }

  Fixture f;
  f.layout->SetSizeMode("tsmRoll");
  f.With("ab");
  f.layout->SetViewOffset(0.4);
  // Changing the mode drops the offset of the old one, so a distance rolled vertically is not
  // carried over into a horizontal crawl.
  f.layout->SetSizeMode("tsmCrawl");
  EXPECT_DOUBLE_EQ(f.layout->GetViewOffset(), 0);
  f.layout->SetSizeMode("tsmCrawl");
  EXPECT_DOUBLE_EQ(f.layout->GetViewOffset(), 0);
}

// Three lines: "ab cd\n" (0-5), "ef gh\n" (6-11), "ij" (12-13); x = column x 0.1, each line
// centred in the extent (the last one 0.2 further right than the others).
constexpr const char* kThreeLines = "ab cd\nef gh\nij";

TEST(TextLayout, MovesTheCursorByNamedPositions) {
  struct Row {
    const char* position;
    int32_t from;
    int32_t letterIndex;
    bool result;
    int32_t cursor;
  } rows[] = {
      // 14 is the place after the last letter, where typing appends.
      {"cpStartLayer", 7, 0, true, 0},    {"cpEndLayer", 0, 0, true, 14},     {"cpStartLine", 9, 0, true, 6},
      {"cpEndLine", 7, 0, true, 12},      {"cpEndLine", 12, 0, true, 14},     {"cpStartLine", 14, 0, true, 12},
      {"cpUpLine", 9, 0, true, 3},        {"cpUpLine", 2, 0, false, 2},       {"cpUpLine", 14, 0, true, 10},
      {"cpDownLine", 3, 0, true, 9},      {"cpDownLine", 9, 0, true, 13},     {"cpDownLine", 12, 0, false, 12},
      {"cpLeftLetter", 0, 0, false, 0},   {"cpLeftLetter", 5, 0, true, 4},    {"cpLeftLetter", 14, 0, true, 13},
      {"cpRightLetter", 13, 0, true, 14}, {"cpRightLetter", 14, 0, false, 14}, {"cpRightLetter", 5, 0, true, 6},
      {"cpLetterIndex", 0, 99, true, 14}, {"cpLetterIndex", 4, -5, true, 0},  {"cpLetterIndex", 0, 8, true, 8},
      {"cpLeftWord", 9, 0, true, 6},      {"cpLeftWord", 4, 0, true, 3},      {"cpLeftWord", 1, 0, true, 0},
      {"cpLeftWord", 14, 0, true, 12},    {"cpRightWord", 0, 0, true, 3},     {"cpRightWord", 12, 0, true, 14},
      {"cpNowhere", 4, 0, false, 4},      {"", 4, 0, false, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.position) + " from " + std::to_string(row.from));
    Fixture f;
    TextLayerImpl2& layout = f.With(kThreeLines);
    // Guards the table: its indexes hold only if both line feeds are counted as letters.
    ASSERT_EQ(layout.GetLetterInfoCount(), 14);
    layout.SetCursor(row.from);
    EXPECT_EQ(layout.MoveCursor(row.position, false, row.letterIndex), row.result);
    EXPECT_EQ(layout.GetCursor(), row.cursor);
    EXPECT_EQ(layout.GetSelectCount(), 0);
  }

  // In an empty layer the start and the end are the same place, 0, and reaching it still counts as
  // a success.
  Fixture empty;
  EXPECT_TRUE(empty.layout->MoveCursor("cpEndLayer", false, 0));
  EXPECT_EQ(empty.layout->GetCursor(), 0);
}

// Differs from a known move that fails: that one drops the selection when it does not extend,
// while an unknown name leaves cursor and selection as they are with either value of extend.
TEST(TextLayout, AnUnknownPositionMovesNothingAndKeepsTheSelection) {
  Fixture f;
  TextLayerImpl2& layout = f.With(kThreeLines);
  for (bool extend : {false, true}) {
    layout.SetCursor(4);
    layout.SetSelection(2, 3);
    EXPECT_FALSE(layout.MoveCursor("cpSomewhere", extend, 9));
    EXPECT_EQ(layout.GetCursor(), 4);
    EXPECT_EQ(layout.GetSelectStart(), 2);
    EXPECT_EQ(layout.GetSelectCount(), 3);
  }
}

// An extending move starts a selection at the old cursor or changes the existing one. With 3 to 7
// selected and the cursor at 3, a step right keeps the far end 7 and leaves 4 to 7, which is start
// 4, count 3. Landing beyond the selection keeps its start instead: 3 to 5 with a move to 9
// becomes start 3, count 6. A move without extend clears the selection, even when the cursor
// cannot move.
TEST(TextLayout, ExtendsAndDropsTheSelectionWithTheCursor) {
  struct Row {
    const char* name;
    int32_t cursor, start, count;
    const char* position;
    bool extend;
    int32_t wantCursor, wantStart, wantCount;
  } rows[] = {
      {"right from 2", 2, 0, 0, "cpRightLetter", true, 3, 2, 1},
      {"left from 2", 2, 0, 0, "cpLeftLetter", true, 1, 1, 1},
      {"right again", 3, 2, 1, "cpRightLetter", true, 4, 2, 2},
      {"right inside a selection", 3, 3, 4, "cpRightLetter", true, 4, 4, 3},
      {"down inside a selection", 1, 5, 4, "cpDownLine", true, 7, 7, 2},
      {"down past a selection", 3, 3, 2, "cpDownLine", true, 9, 3, 6},
      {"without extend", 3, 2, 3, "cpRightLetter", false, 4, 0, 0},
      {"failed move keeps the anchor", 0, 0, 0, "cpLeftLetter", true, 0, 0, 0},
      {"failed move drops a selection", 0, 0, 3, "cpUpLine", false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    TextLayerImpl2& layout = f.With(kThreeLines);
    layout.SetCursor(row.cursor);
    layout.SetSelection(row.start, row.count);
    // The result is not checked here, since the rows mix moves that succeed with moves that fail;
    // what counts is the state they leave.
    layout.MoveCursor(row.position, row.extend, 0);
    EXPECT_EQ(layout.GetCursor(), row.wantCursor);
    EXPECT_EQ(layout.GetSelectStart(), row.wantStart);
    EXPECT_EQ(layout.GetSelectCount(), row.wantCount);
  }
}

// Each mode reads only its own inputs: the character modes the cursor, dtSelected the selection,
// dtSpecified the index and number. A refused mode leaves everything alone, as the row with an
// empty selection shows by keeping its start of 3. dtSpecified succeeds even when its index of 10
// lies past the text and nothing is removed.
TEST(TextLayout, DeletesTextByNamedModes) {
  struct Row {
    const char* mode;
    int32_t cursor, start, count;
    int32_t index, number;
    bool result;
    const char* text;
    int32_t wantCursor, wantStart, wantCount;
  } rows[] = {
      {"dtLeftChar", 3, 0, 0, 0, 0, true, "abdef", 2, 0, 0},
      {"dtLeftChar", 0, 0, 0, 0, 0, false, "abcdef", 0, 0, 0},
      {"dtRightChar", 2, 0, 0, 0, 0, true, "abdef", 2, 0, 0},
      {"dtRightChar", 5, 0, 0, 0, 0, true, "abcde", 5, 0, 0},
      {"dtRightChar", 6, 0, 0, 0, 0, false, "abcdef", 6, 0, 0},
      {"dtLeftChar", 6, 0, 0, 0, 0, true, "abcde", 5, 0, 0},
      {"dtSelected", 0, 3, 2, 0, 0, true, "abcf", 3, 0, 0},
      {"dtSelected", 1, 3, 0, 0, 0, false, "abcdef", 1, 3, 0},
      {"dtSpecified", 0, 0, 0, 1, 2, true, "adef", 0, 0, 0},
      {"dtSpecified", 0, 0, 0, 10, 1, true, "abcdef", 0, 0, 0},
      {"dtAll", 4, 1, 2, 0, 0, true, "", 0, 0, 0},
      {"dtEverything", 4, 1, 2, 0, 0, false, "abcdef", 4, 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode + std::string(" ") + std::to_string(row.cursor));
    Fixture f;
    TextLayerImpl2& layout = f.With("abcdef");
    layout.SetCursor(row.cursor);
    layout.SetSelection(row.start, row.count);
    EXPECT_EQ(layout.DeleteText(row.mode, row.index, row.number), row.result);
    EXPECT_EQ(layout.GetText(), row.text);
    EXPECT_EQ(layout.GetCursor(), row.wantCursor);
    EXPECT_EQ(layout.GetSelectStart(), row.wantStart);
    EXPECT_EQ(layout.GetSelectCount(), row.wantCount);
    // The layout stays valid exactly in the rows where no letter was removed, so comparing the
    // text is enough to tell which value to expect.
    EXPECT_EQ(layout.IsLaidOut(), layout.GetText() == "abcdef");
  }

  Fixture empty;
  EXPECT_FALSE(empty.layout->DeleteText("dtAll", 0, 0));
}

// After a delete the cursor may be at most the number of letters left, and the selection has to
// end within them. Of six letters five remain, so cursor 5 is still the place after the last one,
// while the selection 4 to 6 shrinks to 4 to 5.
TEST(TextLayout, DeletingLettersBringsCursorAndSelectionIntoTheLaidOutLetters) {
  Fixture f;
  TextLayerImpl2& layout = f.With("abcdef");
  layout.SetCursor(5);
  layout.SetSelection(4, 2);
  EXPECT_EQ(layout.DeleteLetters(0, 1), 1);
  EXPECT_EQ(layout.GetCursor(), 5);
  EXPECT_EQ(layout.GetSelectStart(), 4);
  EXPECT_EQ(layout.GetSelectCount(), 1);

  // Values from a document can be anything; nothing overflows.
  layout.Layout();
  layout.SetCursor(INT_MAX);
  layout.SetSelection(INT_MAX, INT_MAX);
  EXPECT_EQ(layout.DeleteLetters(0, 1), 1);
  EXPECT_EQ(layout.GetCursor(), 4);
  // A start beyond the four remaining letters is not moved to the end: the selection becomes the
  // whole rest, start 0 and count 4.
  EXPECT_EQ(layout.GetSelectStart(), 0);
  EXPECT_EQ(layout.GetSelectCount(), 4);
  // Start plus count would exceed the range of int32_t here, so extending the selection must not
  // form that sum directly.
  layout.SetSelection(2, INT_MAX);
  EXPECT_TRUE(layout.MoveCursor("cpLeftLetter", true, 0));

  // Nothing removed: nothing else changes.
  layout.Layout();
  layout.SetCursor(2);
  EXPECT_EQ(layout.DeleteLetters(9, 1), 0);
  EXPECT_TRUE(layout.IsLaidOut());
}

// An id of -1 stands for the current default and is replaced when the letter is added, so the
// stored letters carry 5 and 9. Explicit ids, such as look 3, are kept.
TEST(TextLayout, EditsLettersWithDefaultsAndKeepsTheEndMarker) {
  Fixture f;
  TextLayerImpl2& layout = *f.layout;
  EXPECT_TRUE(layout.SetDefaultFontID(5));
  EXPECT_TRUE(layout.SetDefaultLookID(9));
  EXPECT_EQ(layout.AddText("ac", -1, 3, 1, 2), 2);
  EXPECT_FALSE(layout.IsLaidOut());
  layout.SetCursor(1);
  EXPECT_TRUE(layout.InsertLetterAtCursor('b', -1, -1, 0, 0));
  // The insert moves the cursor past the new letter, from 1 to 2, so that the next one typed
  // follows it.
  EXPECT_EQ(layout.GetCursor(), 2);
  EXPECT_EQ(layout.GetText(), "abc");
  EXPECT_EQ(layout.GetLetter(0), (TextLetter2{'a', 5, 3, 1, 2}));
  EXPECT_EQ(layout.GetLetter(1), (TextLetter2{'b', 5, 9, 0, 0}));
  EXPECT_EQ(layout.GetLetter(3), kEnd);
  EXPECT_TRUE(layout.IsFontInUse(5));
  EXPECT_TRUE(layout.IsLookInUse(9));
  // The looks in use are 3 from AddText and 9 from the default taken by the inserted letter.
  EXPECT_EQ(layout.GetLookCount(), 2);
  EXPECT_EQ(layout.GetFontID(0), 5);

  // The value -7 occurs in no letter, so finding it again after the failed call proves that the
  // outputs were not written.
  int32_t code = -7, font = -7, look = -7, kerning = -7, second = -7;
  EXPECT_FALSE(layout.GetLetterValues(3, code, font, look, kerning, second));
  EXPECT_EQ(code, -7);
  EXPECT_TRUE(layout.GetLetterValues(0, code, font, look, kerning, second));
  EXPECT_EQ(code, 'a');
  EXPECT_EQ(second, 2);
  // Index 3 is the place just after the last letter; setting values there is refused and does not
  // append.
  EXPECT_FALSE(layout.SetLetterValues(3, 'x', 1, 1, 0, 0));
  EXPECT_FALSE(layout.SetLetterValues(-1, 'x', 1, 1, 0, 0));
  layout.Layout();
  EXPECT_TRUE(layout.SetLetterValues(2, 'd', 4, 4, 0, 0));
  EXPECT_FALSE(layout.IsLaidOut());
  EXPECT_EQ(layout.GetText(), "abd");
  layout.SetLetter(0, TextLetter2{'z', 1, 1, 0, 0});
  EXPECT_EQ(layout.GetText(), "zbd");

  // Codes that are no character stay in the letters but not in the text.
  layout.AddText("", -1, -1, 0, 0);
  // 0xD800 is a surrogate and 0x110000 lies above the last Unicode code point, 0x10FFFF. Neither
  // can be written as UTF-8, so GetText leaves both out while the letter count rises from 3 to 5.
  layout.InsertLetter(1, TextLetter2{0xD800, 1, 1, 0, 0});
  layout.InsertLetter(99, TextLetter2{0x110000, 1, 1, 0, 0});
  EXPECT_EQ(layout.GetLetterCount(), 5);
  EXPECT_EQ(layout.GetText(), "zbd");
}

// AddText takes as many letters as still fit and returns that number, so "bc" adds only "b" when
// one place is left. The single inserts are refused as a whole, and the cursor stays at 3 instead
// of moving past a letter that was never stored.
TEST(TextLayout, TheNumberOfLettersIsBounded) {
  Fixture f;
  TextLayerImpl2& layout = *f.layout;
  EXPECT_EQ(layout.AddText(std::string(TextLayerImpl2::kMaxLetters - 1, 'a'), -1, -1, 0, 0),
            TextLayerImpl2::kMaxLetters - 1);
  EXPECT_EQ(layout.AddText("bc", -1, -1, 0, 0), 1);
  EXPECT_EQ(layout.GetLetterCount(), TextLayerImpl2::kMaxLetters);
  layout.SetCursor(3);
  EXPECT_FALSE(layout.InsertLetterAtCursor('x', -1, -1, 0, 0));
  EXPECT_FALSE(layout.InsertLetter(0, TextLetter2{'x', -1, -1, 0, 0}));
  EXPECT_EQ(layout.GetCursor(), 3);
  EXPECT_EQ(layout.GetLetterCount(), TextLayerImpl2::kMaxLetters);
}

// A glyph is asked for by key, and the layout has to find a laid-out letter that carries it. The
// "a" at 0 and 3 has one key, and the first of the two is rendered. A key that matches no letter
// never reaches the provider.
TEST(TextLayout, RendersAndDescribesGlyphsByKey) {
  Fixture f;
  TextLayerImpl2& layout = f.With("abca");
  uint8_t pixels[16] = {};
  EXPECT_TRUE(layout.RenderGlyph(ShapeID2{'c', 7}, pixels, 1, 4, false));
  EXPECT_TRUE(layout.RenderGlyph(ShapeID2{'a', 7}, pixels, 4, 16, true));
  EXPECT_TRUE(layout.RenderGlyph(ShapeID2{'b', 0}, pixels, 1, 4, false));  // no face: by the low half
  EXPECT_FALSE(layout.RenderGlyph(ShapeID2{'c', 8}, pixels, 1, 4, false));  // another face's glyph
  EXPECT_FALSE(layout.RenderGlyph(ShapeID2{'z', 7}, pixels, 1, 4, false));
  EXPECT_TRUE(layout.RenderGlyph(ShapeID2{'c', 7}, pixels, 1, 4, false, 3, 2));
  // Six calls leave four records, because the two refused keys are not passed on.
  ASSERT_EQ(f.provider->renders.size(), 4u);
  EXPECT_EQ(f.provider->renders[0].index, 2);
  EXPECT_EQ(f.provider->renders[0].maxWidth, -1);
  EXPECT_EQ(f.provider->renders[1].index, 0);
  EXPECT_TRUE(f.provider->renders[1].accumulate);
  EXPECT_EQ(f.provider->renders[1].bytesPerPixel, 4);
  EXPECT_EQ(f.provider->renders[1].rowStride, 16);
  EXPECT_EQ(f.provider->renders[2].index, 1);
  EXPECT_EQ(f.provider->renders[3].maxWidth, 3);
  EXPECT_EQ(f.provider->renders[3].maxHeight, 2);

  // The fake provider answers with the letter index plus 100, so 101 means that "b" was found at
  // index 1. The unknown "q" gives an empty geometry with 0.
  EXPECT_EQ(layout.GetGlyphGeometry(ShapeID2{'b', 7}, 1.0, 0.0).words[0], 101u);
  EXPECT_EQ(layout.GetGlyphGeometry(ShapeID2{'q', 7}, 1.0, 0.0).words[0], 0u);
}

// Supplies a real graph factory, since font objects can only be made from registered types. The
// type creators belong to the whole process, so they are set before Initialize and put back to the
// core ones afterwards; otherwise later cases would run with this catalogue.
class TextLayoutFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphFactory::SetObjectTypeCreators(REZObjectsStandard::BuiltInTypeList());
    GraphFactory::Initialize();
    factory = GraphFactory::CreateGraphFactory();
  }
  void TearDown() override {
    // The objects go first, while the type registry they were made from is still up.
    factory->DestroyAllObjects();
    GraphFactory::Shutdown();
    GraphFactory::SetObjectTypeCreators(GraphFactory::GetCoreObjectTypeCreators());
  }
  // Gives PointsHeight a set value of 12 and a calculated one of 30, so a reader that takes the
  // wrong one of the two is noticed.
  std::shared_ptr<Object> NewFont() {
    auto font = factory->CreateObject("Font", false);
    ParameterList& parameters = font->GetParameterList();
    parameters.FindParameter("FontFamily").SetValue(Value("DejaVuSans"));
    parameters.FindParameter("PointsHeight").SetValue(Value(int32_t{12}));
    parameters.FindParameter("PointsHeight").SetCalcValue(Value(int32_t{30}));  // the calculated value counts
    parameters.FindParameter("PointsWidth").SetValue(Value(int32_t{4}));
    parameters.FindParameter("IsBold").SetValue(Value(true));
    parameters.FindParameter("IsStrikeout").SetValue(Value(true));
    return font;
  }
  std::shared_ptr<GraphFactory> factory;
};

// Layout translates the font objects into provider fonts just before the letters are placed. The
// default font -1 is defined as well, although no letter uses it here. Font 6 has an expired
// object and is not sent to the provider, but its entry stays in the map, hence two font objects.
TEST_F(TextLayoutFonts, EachLayoutDefinesTheLettersFontsFromTheirFontObjects) {
  Fixture f;
  auto font = NewFont();
  f.layout->SetFontObject(5, font);
  f.layout->SetFontObject(6, std::weak_ptr<Object>());  // gone: the provider keeps what it had
  f.layout->AddText("ab", 5, -1, 0, 0);
  f.layout->AddText("c", 6, -1, 0, 0);
  f.layout->Layout();
  const TextFont2 wanted{"DejaVuSans", 30, 4, false, true, false, true};
  ASSERT_EQ(f.provider->fontsSet.size(), 2u);
  EXPECT_EQ(f.provider->fontsSet[0].first, -1);
  EXPECT_EQ(f.provider->fontsSet[0].second, (TextFont2{"ArialMT", 72, 0, false, false, false, false}));
  EXPECT_EQ(f.provider->fontsSet[1].first, 5);
  EXPECT_EQ(f.provider->fontsSet[1].second, wanted);
  EXPECT_EQ(f.layout->GetFontObjects().size(), 2u);

  // A letter that is not laid out: size from the metrics, the whole key (face and glyph) as the
  // provider's layout would give it.
  f.provider->fontsSet.clear();
  const TextLetter2 letter{'Q', 5, 2, 0, 0};
  const TextLetterInfo2 preview = f.layout->GetLetterPreview(letter);
  ASSERT_EQ(f.provider->fontsSet.size(), 1u);
  EXPECT_EQ(preview.letter, letter);
  // The fake metrics pack the size into one 64-bit word, 13 in the low half for the width and 21
  // in the high half for the height.
  EXPECT_EQ(preview.bitmapWidth, 13);
  EXPECT_EQ(preview.bitmapHeight, 21);
  EXPECT_EQ(preview.glyphKey, (ShapeID2{'Q', f.provider->faceKey}));
  // The preview letter is no part of the text, so it has no index.
  EXPECT_EQ(preview.letterIndex, -1);

  // Reading letters forgets the font objects of the old ones.
  ArchiveItem parent("Object");
  f.layout->WriteToArchive(parent);
  EXPECT_TRUE(f.layout->ReadFromArchive(parent));
  EXPECT_TRUE(f.layout->GetFontObjects().empty());
}

// ---- archive ----

std::vector<uint8_t> Records(const std::vector<std::vector<int32_t>>& letters) {
  // Writes each number as four bytes, lowest first, whatever the byte order of the machine: 72
  // becomes 48 00 00 00. Going through an unsigned type gives -1 as four FF bytes without shifting
  // a negative number. Five numbers make a 20-byte version 3 record, four a 16-byte version 2
  // record.
  std::vector<uint8_t> bytes;
  for (const std::vector<int32_t>& letter : letters) {
    for (int32_t number : letter) {
      const uint32_t bits = static_cast<uint32_t>(number);
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
  }
  return bytes;
}

// Builds the surroundings in which the reader expects the letters. The Parameter item stands first
// so that the text element has to be found by its name and not by its place.
ArchiveItem Element(const ArchiveItem& letters) {
  ArchiveItem element("rezTextLayer");
  element.AddChild(letters);
  ArchiveItem parent("Object");
  parent.AddChild(ArchiveItem("Parameter"));
  parent.AddChild(element);
  return parent;
}

// The version is passed as a Value because it may be a number or, as after reading a document, a
// string. An undefined one leaves the attribute out.
ArchiveItem DataLetters(const Value& version, const std::vector<uint8_t>& bytes) {
  ArchiveItem letters("Letters");
  if (version.GetType() != vtUndefined) letters.SetAttribute("Ver", version);
  letters.SetContent(bytes.data(), static_cast<int32_t>(bytes.size()));
  return letters;
}

// The oldest form has one item per letter, named L0, L1 and so on, with the numbers as attributes.
// Attributes that are not passed are missing from the item, which some rows rely on.
ArchiveItem OldLetter(int32_t index, std::vector<std::pair<const char*, int32_t>> attributes) {
  ArchiveItem letter("L" + std::to_string(index));
  for (const auto& [name, value] : attributes) letter.SetAttribute(name, Value(value));
  return letter;
}

// Pins the stored format, since existing documents depend on it: 20 bytes per letter holding code,
// font, look and two further numbers, each with the lowest byte first. The four UTF-8 bytes of the
// second text become a single letter, 0x1F600, stored as 00 F6 01 00.
TEST(TextLayoutArchive, WritesVersionThreeRecordsByteForByte) {
  Fixture f;
  f.layout->AddText("A", 3, 4, -1, 2);
  f.layout->AddText("\xF0\x9F\x98\x80", -1, -1, 0, 0);  // U+1F600
  ArchiveItem parent("Object");
  f.layout->WriteToArchive(parent);
  ASSERT_EQ(parent.GetChildCount(), 1);
  const ArchiveItem element = parent.GetChild(0);
  EXPECT_EQ(element.GetName(), "rezTextLayer");
  ASSERT_EQ(element.GetChildCount(), 1);
  const ArchiveItem letters = element.GetChild(0);
  EXPECT_EQ(letters.GetName(), "Letters");
  EXPECT_EQ(letters.GetAttribute("Ver").GetType(), vtLong);
  EXPECT_EQ(letters.GetAttributeAsLong("Ver"), 3);
  ASSERT_EQ(letters.GetContent().GetType(), vtData);
  const std::vector<uint8_t> expected = {0x41, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0,
                                         0x00, 0xF6, 0x01, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0, 0, 0, 0, 0, 0, 0, 0};
  const Value& content = letters.GetContent();
  EXPECT_EQ(std::vector<uint8_t>(content.AsData(), content.AsData() + content.GetDataLength()), expected);

  // Through a whole document and back: the hex text as the archive writes it, the same letters.
  Archive written("?{tmp}/t.ixl", "Title", "1", adWrite, "");
  written.GetRootItem().AddChild(parent);
  const std::string document = written.WriteArchiveToString();
  ASSERT_FALSE(document.empty()) << written.GetLastError();
  // Checks the serialised text itself, so a writer and a reader that changed the format in the
  // same way would still be caught.
  EXPECT_NE(document.find(BytesToHex(expected.data(), static_cast<int32_t>(expected.size()))), std::string::npos);
  Archive read("?{tmp}/t.ixl", "Title", "1", adRead, "");
  ASSERT_TRUE(read.ReadArchiveFromString(document)) << read.GetLastError();
  Fixture back;
  ASSERT_TRUE(back.layout->ReadFromArchive(read.GetRootItem().FindChild("Object")));
  EXPECT_EQ(back.Letters(), f.Letters());

  // An empty text writes an empty record list and reads back empty.
  Fixture empty;
  ArchiveItem none("Object");
  empty.layout->WriteToArchive(none);
  EXPECT_EQ(none.GetChild(0).GetChild(0).GetContent().GetDataLength(), 0);
  // Lays out the old letters first, so that the flag is true and the read of an empty list can be
  // seen to clear it.
  back.layout->Layout();
  EXPECT_TRUE(back.layout->ReadFromArchive(none));
  EXPECT_EQ(back.layout->GetLetterCount(), 0);
  EXPECT_FALSE(back.layout->IsLaidOut());
}

// Every form has to lead to the same letters. Version 2 and the letter items lack the fifth
// number, which then reads as 0. Items are looked up by name from L0 on, so their order in the
// element does not matter.
TEST(TextLayoutArchive, ReadsTheLettersOfEveryStoredVersion) {
  const std::vector<uint8_t> three = Records({{72, 1, 2, 3, 4}, {105, 5, 6, 7, 8}});
  std::vector<uint8_t> threePartial = three;
  // Seven spare bytes make 47 in all; two whole records of 20 are read and the rest is ignored.
  threePartial.insert(threePartial.end(), {1, 2, 3, 4, 5, 6, 7});
  const std::vector<uint8_t> two = Records({{72, 1, 2, 3}, {105, 5, 6, 7}});

  ArchiveItem old("Letters");
  old.AddChild(OldLetter(0, {{"C", 72}, {"F", 1}, {"L", 2}, {"K", 3}}));
  // A letter with code 0 is skipped and does not end the list: the item after it must still be
  // read, so two letters result from three items.
  old.AddChild(OldLetter(1, {{"C", 0}, {"F", 1}}));
  old.AddChild(OldLetter(2, {{"C", 105}, {"F", 5}, {"L", 6}, {"K", 7}}));
  ArchiveItem oldUnordered("Letters");  // found by name, in the order of the names
  oldUnordered.SetAttribute("Ver", Value(int32_t{1}));
  oldUnordered.AddChild(OldLetter(1, {{"C", 105}, {"F", 5}, {"L", 6}, {"K", 7}}));
  oldUnordered.AddChild(OldLetter(0, {{"C", 72}, {"F", 1}, {"L", 2}, {"K", 3}}));
  ArchiveItem oldSparse("Letters");  // missing attributes read as 0
  oldSparse.AddChild(OldLetter(0, {{"C", 72}}));
  // Hex text kept as a string, as a document with a short content gives it.
  ArchiveItem threeAsText("Letters");
  threeAsText.SetAttribute("Ver", Value("3"));
  threeAsText.SetContent(Value(BytesToHex(three.data(), static_cast<int32_t>(three.size()))));

  const std::vector<TextLetter2> both3 = {{72, 1, 2, 3, 4}, {105, 5, 6, 7, 8}};
  const std::vector<TextLetter2> both = {{72, 1, 2, 3, 0}, {105, 5, 6, 7, 0}};
  struct Row {
    const char* name;
    ArchiveItem letters;
    std::vector<TextLetter2> expected;
  } rows[] = {
      {"version 3", DataLetters(Value(int32_t{3}), three), both3},
      {"version 3 as read from a document", DataLetters(Value("3"), three), both3},
      {"version 3 with a partial record", DataLetters(Value(int32_t{3}), threePartial), both3},
      {"version 3 as hex text", threeAsText, both3},
      {"version 2", DataLetters(Value(int32_t{2}), two), both},
      {"letter items", old, both},
      {"letter items out of order", oldUnordered, both},
      {"letter items with missing values", oldSparse, {{72, 0, 0, 0, 0}}},
      {"no letter items", ArchiveItem("Letters"), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    // Text that is already there shows that reading replaces the letters instead of appending,
    // down to the row without items, which leaves none.
    f.layout->AddText("old text", -1, -1, 0, 0);
    f.layout->Layout();
    EXPECT_TRUE(f.layout->ReadFromArchive(Element(row.letters))) << f.layout->GetLastError();
    EXPECT_EQ(f.Letters(), row.expected);
    EXPECT_FALSE(f.layout->IsLaidOut());
  }
}

// A refused element must change nothing, so each row starts with text, a font object and a valid
// layout and looks for all three afterwards. A text element without letters is an error, whereas a
// parent without any text element is accepted and keeps the letters.
TEST(TextLayoutArchive, RefusesBadElementsAndKeepsTheText) {
  ArchiveItem noLetters("rezTextLayer");
  noLetters.AddChild(ArchiveItem("Other"));
  ArchiveItem withoutLetters("Object");
  withoutLetters.AddChild(noLetters);

  ArchiveItem notData("Letters");
  notData.SetAttribute("Ver", Value(int32_t{3}));
  notData.SetContent(Value("these are not letters"));

  // One record more than the bound. The fill byte plays no part in the refusal: the same bytes are
  // accepted at the end of this test when there is one record fewer.
  const std::vector<uint8_t> tooMany(static_cast<size_t>(TextLayerImpl2::kMaxLetters + 1) * 20, 0x41);
  const std::vector<uint8_t> tooManyTwo(static_cast<size_t>(TextLayerImpl2::kMaxLetters + 1) * 16, 0x41);
  ArchiveItem tooManyItems("Letters");
  // The loop includes the bound itself, which makes kMaxLetters + 1 items.
  for (int32_t i = 0; i <= TextLayerImpl2::kMaxLetters; ++i) tooManyItems.AddChild(OldLetter(i, {{"C", 65}}));

  struct Row {
    const char* name;
    ArchiveItem parent;
  } rows[] = {
      {"no letters", withoutLetters},
      {"letters that are no byte data", Element(notData)},
      {"too many version 3 letters", Element(DataLetters(Value(int32_t{3}), tooMany))},
      {"too many version 2 letters", Element(DataLetters(Value(int32_t{2}), tooManyTwo))},
      {"too many letter items", Element(tooManyItems)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture f;
    f.layout->AddText("kept", 4, 2, 0, 0);
    // Even an expired object leaves an entry in the map, which is enough to see whether a failed
    // read cleared it.
    f.layout->SetFontObject(4, std::weak_ptr<Object>());
    f.layout->Layout();
    EXPECT_FALSE(f.layout->ReadFromArchive(row.parent));
    EXPECT_FALSE(f.layout->GetLastError().empty());
    EXPECT_EQ(f.layout->GetText(), "kept");
    EXPECT_EQ(f.layout->GetLetter(0), (TextLetter2{'k', 4, 2, 0, 0}));
    EXPECT_EQ(f.layout->GetFontObjects().size(), 1u);
    EXPECT_TRUE(f.layout->IsLaidOut());
  }

  // A document without the element keeps the letters, and is no error.
  Fixture f;
  f.layout->AddText("kept", -1, -1, 0, 0);
  EXPECT_TRUE(f.layout->ReadFromArchive(ArchiveItem("Object")));
  EXPECT_TRUE(f.layout->GetLastError().empty());
  EXPECT_EQ(f.layout->GetText(), "kept");

  // Exactly the bound is accepted.
  const std::vector<uint8_t> full(static_cast<size_t>(TextLayerImpl2::kMaxLetters) * 20, 0x41);
  EXPECT_TRUE(f.layout->ReadFromArchive(Element(DataLetters(Value(int32_t{3}), full))));
  EXPECT_EQ(f.layout->GetLetterCount(), TextLayerImpl2::kMaxLetters);
}

// ---- over the real provider ----

TEST(TextLayoutWithTheRasteriser, LaysOutWrapsAndRendersARealText) {
  auto layout = TextLayerImpl2::Create(720, 480, 1.0);
  ASSERT_NE(layout, nullptr);
  layout->SetJustifyHorizontal("tjhLeft");
  layout->AddText("Hello world\nsecond line", -1, -1, 0, 0);
  layout->Layout();
  ASSERT_EQ(layout->GetLineCount(), 2);
  EXPECT_EQ(layout->GetLineInfo(0).firstLetter, 0);
  EXPECT_TRUE(layout->GetLineInfo(0).endsWithLineBreak);
  EXPECT_EQ(layout->GetLineInfo(1).firstLetter, 12);
  EXPECT_EQ(layout->GetWordCount(), 4);
  EXPECT_GT(layout->GetTextWidth(), 0.1);
  EXPECT_LE(layout->GetTextWidth(), 1.0);
  EXPECT_GT(layout->GetTextHeight(), layout->GetLineInfo(1).y);
  EXPECT_GT(layout->GetLineInfo(1).y, layout->GetLineInfo(0).y);

  const TextLetterInfo2 h = layout->GetLetterInfo(0);
  ASSERT_GT(h.bitmapWidth, 2);
  ASSERT_GT(h.bitmapHeight, 2);
  // One byte per pixel with rows as long as the glyph is wide, matching the 1 and the stride
  // passed to RenderGlyph; the buffer must hold bitmapWidth x bitmapHeight bytes.
  std::vector<uint8_t> mask(static_cast<size_t>(h.bitmapWidth * h.bitmapHeight), 0);
  ASSERT_TRUE(layout->RenderGlyph(h.glyphKey, mask.data(), 1, h.bitmapWidth, false));
  int sum = 0;
  for (uint8_t b : mask) sum += b;
  // A sum above 0 only shows that something was drawn; the exact values depend on the font in use.
  EXPECT_GT(sum, 0);
  EXPECT_FALSE(layout->RenderGlyph(ShapeID2{1, 2}, mask.data(), 1, h.bitmapWidth, false));

  // A long line wraps at the layer width, and centring moves the shorter lines.
  layout->SetJustifyHorizontal("tjhCenter");
  layout->DeleteText("dtAll", 0, 0);
  layout->AddText("a rather long line of text that cannot fit on one line of the layer at all", -1, -1, 0, 0);
  layout->Layout();
  ASSERT_GE(layout->GetLineCount(), 2);
  // A wrapped line ends at a space, which sets the separator flag that a line ended by a line feed
  // does not have.
  EXPECT_TRUE(layout->GetLineInfo(0).endsWithSeparator);
  const TextLineInfo2& last = layout->GetLineInfo(layout->GetLineCount() - 1);
  // Compared with layoutX, the place before justification, so the difference can only come from
  // centring the last line in the wider extent.
  EXPECT_GT(last.x, layout->GetLetterInfo(last.firstLetter).layoutX);

  const TextLetterInfo2 preview = layout->GetLetterPreview(TextLetter2{'Q', -1, -1, 0, 0});
  // Unlike with the fake provider, the preview has no bitmap width here, but the letter asked for
  // is still handed back in the record.
  EXPECT_EQ(preview.bitmapWidth, 0);
  EXPECT_EQ(preview.letter.code, 'Q');
}

}  // namespace
