// Editing a text layer through its interface: insert, delete and replace undone and redone
// through the transaction recorder, styles kept by a replaced text, cursor moves under every
// flow, word selection in text input, letter values that change only a look, room in the glyph
// cache, and the refused edits and out-of-range questions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/ITextLayer.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/ImageGlyphCache2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TextLayerFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::TextLayer;

// Tests edit through ITextLayer and compare three places that must agree: the letters, the layer's
// parameters such as CurrentCursor, and the cursor and selection in the layout.
class TextEditingTest : public TitleObjectsTest::TextLayerFixture {
 protected:
  // The layer as the adapter sees it.
  static ITextLayer& Edit(const std::shared_ptr<TextLayer>& layer) {
    auto* text = dynamic_cast<ITextLayer*>(layer->GetInterface("ITextLayer"));
    EXPECT_NE(text, nullptr);
    return *text;
  }
  // One of the five values of every letter.
  static std::vector<int32_t> Column(ITextLayer& text, int32_t TextLetter2::*value) {
    std::vector<int32_t> column;
    for (int32_t i = 0; i < text.GetLetterCount(); ++i) {
      TextLetter2 letter;
      // The index stays below the letter count, so the call succeeds and its result needs no
      // check. The values come back through the reference arguments.
      text.GetLetterValues(i, letter.code, letter.fontID, letter.lookID, letter.kerning, letter.secondKerning);
      column.push_back(letter.*value);
    }
    return column;
  }
  static std::vector<int32_t> Looks(ITextLayer& text) { return Column(text, &TextLetter2::lookID); }
  static std::vector<int32_t> Fonts(ITextLayer& text) { return Column(text, &TextLetter2::fontID); }
  static void SetSelection(const std::shared_ptr<TextLayer>& layer, int32_t cursor, int32_t start, int32_t count) {
    // Only the layer's parameters are set, not the layout. The tests then check that an edit or a
    // move starts from these values.
    Set(layer, "CurrentCursor", Value(cursor));
    Set(layer, "CurrentSelectStart", Value(start));
    Set(layer, "CurrentSelectCount", Value(count));
  }
};

TEST_F(TextEditingTest, EditsAreUndoneAndRedoneThroughTheRecorder) {
  struct Case {
    const char* name;
    int32_t cursor, selectStart, selectCount;
    std::function<bool(ITextLayer&)> edit;
    std::string after;
  };
  // With "abc", deleting to the left of cursor 2 and to the right of cursor 1 both remove 'b'. The
  // selection from 1 with count 2 leaves "a", and the specified range from 0 with count 2 leaves
  // "c". The last two arguments of DeleteText matter only for a specified range.
  const std::vector<Case> cases = {
      {"insert letter", 1, 0, 0, [](ITextLayer& t) { return t.InsertLetter('X', -1, -1, 0, 0); }, "aXbc"},
      {"insert string", 3, 0, 0, [](ITextLayer& t) { return t.InsertString("xy", -1, -1, 0, 0); }, "abcxy"},
      {"delete left", 2, 0, 0, [](ITextLayer& t) { return t.DeleteText("dtLeftChar", 0, 0); }, "ac"},
      {"delete right", 1, 0, 0, [](ITextLayer& t) { return t.DeleteText("dtRightChar", 0, 0); }, "ac"},
      {"delete selected", 0, 1, 2, [](ITextLayer& t) { return t.DeleteText("dtSelected", 0, 0); }, "a"},
      {"delete specified", 0, 0, 0, [](ITextLayer& t) { return t.DeleteText("dtSpecified", 0, 2); }, "c"},
      {"delete all", 2, 0, 0, [](ITextLayer& t) { return t.DeleteText("dtAll", 0, -1); }, ""},
      {"replace", 2, 0, 0, [](ITextLayer& t) { return t.ReplaceText("wxyz"); }, "wxyz"},
  };
  NewScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = NewLayer("abc");
    SetSelection(layer, c.cursor, c.selectStart, c.selectCount);

    // The edit runs inside a transaction, so that EndTransaction returns the journal which the
    // undo and redo below replay.
    ASSERT_TRUE(factory->BeginTransaction(false));
    EXPECT_TRUE(c.edit(Edit(layer)));
    const std::string journal = factory->EndTransaction();
    // The journal needs the state before and the state after the edit, because the same text
    // serves both UndoTransaction and RedoTransaction.
    EXPECT_NE(journal.find("BeforeTextLayer"), std::string::npos);
    EXPECT_NE(journal.find("AfterTextLayer"), std::string::npos);
    EXPECT_EQ(layer->GetText(), c.after);
    EXPECT_TRUE(Get(layer, "IsTextChanged").AsBool());
    // The loaded text follows the letters: a rebuild does not load the old text over the edit.
    EXPECT_EQ(Get(layer, "TextString").AsString(), c.after);
    // The cursor after the edit is not in the table. It is taken from the layout, must match the
    // parameter, and has to come back after the redo.
    const int32_t cursorAfter = layer->GetLayout()->GetCursor();
    EXPECT_EQ(Get(layer, "CurrentCursor").AsLong(), cursorAfter);
    layer->Rebuild();
    EXPECT_EQ(layer->GetText(), c.after);

    // The undo must restore text, cursor and selection at once. The rebuild that follows is asked
    // for, not done, and must not disturb them.
    ASSERT_TRUE(factory->UndoTransaction(journal));
    EXPECT_EQ(layer->GetText(), "abc");
    EXPECT_EQ(layer->GetLayout()->GetCursor(), c.cursor);
    EXPECT_EQ(layer->GetLayout()->GetSelectStart(), c.selectStart);
    EXPECT_EQ(layer->GetLayout()->GetSelectCount(), c.selectCount);
    EXPECT_TRUE(layer->GetNeedRebuild());
    layer->Rebuild();
    EXPECT_EQ(layer->GetText(), "abc");
    // After the rebuild there is one letter item for each of the three letters of "abc", so
    // nothing of the edited text is left over.
    EXPECT_EQ(layer->GetItemCount(TextLayer::kLetters), 3);

    ASSERT_TRUE(factory->RedoTransaction(journal));
    EXPECT_EQ(layer->GetText(), c.after);
    EXPECT_EQ(layer->GetLayout()->GetCursor(), cursorAfter);
    layer->Rebuild();
    EXPECT_EQ(layer->GetText(), c.after);
    // Each case works on its own layer, so the text and cursor of one case cannot influence the
    // next.
    factory->DestroyObject(layer, true);
  }
}

TEST_F(TextEditingTest, ReplacedTextKeepsTheBoldSecondLineAndAnEmptyLayerTakesTheCurrentStyle) {
  auto scene = NewScene();
  std::shared_ptr<Object> bold = factory->CreateObject("Font", true);
  Set(bold, "IsBold", Value(true));
  const int32_t boldID = bold->GetObjectID();
  auto layer = NewLayer("ab\ncd\nef");
  ITextLayer& text = Edit(layer);
  // Letters 3 and 4 are 'c' and 'd', since a line break counts as a letter and "ab\n" takes 0 to
  // 2. The break after 'd' stays in the default font.
  for (int32_t i : {3, 4}) ASSERT_TRUE(text.SetLetterValues(i, ITextLayer::kKeepValue, boldID, ITextLayer::kKeepID,
                                                           ITextLayer::kKeepValue, ITextLayer::kKeepValue));
  layer->Rebuild();
  // Lines are known only from a layout, so the text is rebuilt and prepared before the
  // replacement, which carries styles over line by line.
  ASSERT_TRUE(text.PrepareForQuery());
  ASSERT_EQ(text.GetLineCount(), 3);

  ASSERT_TRUE(factory->BeginTransaction(false));
  ASSERT_TRUE(text.ReplaceText("One\nTwo!\nThree"));
  const std::string journal = factory->EndTransaction();
  EXPECT_EQ(text.GetText(), "One\nTwo!\nThree");
  // "Two!" is longer than "cd": its extra letters repeat the last bold one.
  const std::vector<int32_t> expected = {-1, -1, -1, -1, boldID, boldID, boldID, boldID, -1, -1, -1, -1, -1, -1};
  // "One\n" fills the first four places with the default font, "Two!" the next four with bold, and
  // the line break with "Three" the last six. The break does not become bold although the letter
  // before it is.
  EXPECT_EQ(Fonts(text), expected);
  ASSERT_TRUE(factory->UndoTransaction(journal));
  EXPECT_EQ(text.GetText(), "ab\ncd\nef");
  // The undo brings back the font of each letter, not just the characters.
  EXPECT_EQ(Fonts(text), (std::vector<int32_t>{-1, -1, -1, boldID, boldID, -1, -1, -1}));

  // An empty layer: every letter takes the current font and look.
  std::shared_ptr<Object> look = NewLook(scene, 1);
  auto empty = NewLayer("");
  // The layer has no letters to copy a style from, so the current font and look are the only
  // source.
  Set(empty, "CurrentFontID", Value(boldID));
  Set(empty, "CurrentLookID", Value(look->GetObjectID()));
  ASSERT_TRUE(Edit(empty).ReplaceText("hi"));
  EXPECT_EQ(Fonts(Edit(empty)), (std::vector<int32_t>{boldID, boldID}));
  EXPECT_EQ(Looks(Edit(empty)), (std::vector<int32_t>{look->GetObjectID(), look->GetObjectID()}));
}

TEST_F(TextEditingTest, CursorMovesFollowTheFlow) {
  // "ab\n" is line 0 (letters 0-2), "cd\n" line 1 (3-5), "ef" line 2 (6-7); the cursor starts
  // on letter 4 ('d', second column of line 1).
  struct Case {
    const char* flow;
    const char* position;
    int32_t cursor;
  };
  const std::vector<Case> cases = {
      {"tfLeftRightTopBottom", "cpLeftLetter", 3},  {"tfLeftRightTopBottom", "cpRightLetter", 5},
      {"tfLeftRightTopBottom", "cpUpLine", 1},      {"tfLeftRightTopBottom", "cpDownLine", 7},
      {"tfLeftRightTopBottom", "cpLeftWord", 3},    {"tfLeftRightTopBottom", "cpRightWord", 6},
      {"tfRightLeftTopBottom", "cpLeftLetter", 5},  {"tfRightLeftTopBottom", "cpRightLetter", 3},
      {"tfRightLeftTopBottom", "cpLeftWord", 6},    {"tfRightLeftTopBottom", "cpRightWord", 3},
      {"tfRightLeftTopBottom", "cpUpLine", 1},      {"tfLeftRightBottomTop", "cpUpLine", 7},
      {"tfLeftRightBottomTop", "cpDownLine", 1},    {"tfLeftRightBottomTop", "cpLeftLetter", 3},
      {"tfRightLeftBottomTop", "cpLeftLetter", 5},  {"tfRightLeftBottomTop", "cpUpLine", 7},
      {"tfRightLeftBottomTop", "cpStartLine", 3},   {"tfRightLeftBottomTop", "cpLetterIndex", 6},
  };
  NewScene();
  auto layer = NewLayer("ab\ncd\nef");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flow) + " " + c.position);
    Set(layer, "Flow", Value(c.flow));
    // The move of the previous case left the cursor elsewhere, so it is put back on letter 4 each
    // time.
    SetSelection(layer, 4, 0, 0);
    // The last argument is a target for cpLetterIndex only. The other moves receive the 6 too and
    // must ignore it.
    EXPECT_TRUE(Edit(layer).MoveCursor(c.position, 0, 6));
    EXPECT_EQ(layer->GetLayout()->GetCursor(), c.cursor);
    EXPECT_EQ(Get(layer, "CurrentCursor").AsLong(), c.cursor);
  }
  // A position the layer does not know moves nothing and is answered so.
  Set(layer, "Flow", Value("tfLeftRightTopBottom"));
  SetSelection(layer, 4, 1, 2);
  // The selection from 1 with count 2 must survive. A known move without extending could clear it,
  // so a refusal has to come before any change.
  EXPECT_FALSE(Edit(layer).MoveCursor("cpNextPage", 0, 6));
  EXPECT_EQ(layer->GetLayout()->GetCursor(), 4);
  EXPECT_EQ(Get(layer, "CurrentCursor").AsLong(), 4);
  EXPECT_EQ(Get(layer, "CurrentSelectStart").AsLong(), 1);
  EXPECT_EQ(Get(layer, "CurrentSelectCount").AsLong(), 2);
  // Extending to the left under a right-to-left flow selects the next letter.
  Set(layer, "Flow", Value("tfRightLeftTopBottom"));
  SetSelection(layer, 2, 0, 0);
  // A second argument of 1 extends the selection. The cursor goes from 2 to 3, so letter 2 is
  // selected: start 2, count 1.
  EXPECT_TRUE(Edit(layer).MoveCursor("cpLeftLetter", 1, 0));
  EXPECT_EQ(Get(layer, "CurrentSelectStart").AsLong(), 2);
  EXPECT_EQ(Get(layer, "CurrentSelectCount").AsLong(), 1);
}

TEST_F(TextEditingTest, EveryNamedMoveReachesTheEndOfTheTextAndTypingThereAppends) {
  NewScene();
  struct Case {
    const char* position;
    int32_t from;
    int32_t letterIndex;
  };
  // The end of the text is position 3, one past the last letter. The index 40 is brought back to
  // it, and a word move with no further word ends there too.
  for (const Case& c : {Case{"cpEndLayer", 0, 0}, Case{"cpRightLetter", 2, 0}, Case{"cpEndLine", 1, 0},
                        Case{"cpRightWord", 1, 0}, Case{"cpLetterIndex", 0, 3}, Case{"cpLetterIndex", 0, 40}}) {
    SCOPED_TRACE(std::string(c.position) + " from " + std::to_string(c.from));
    auto layer = NewLayer("abc");
    ITextLayer& text = Edit(layer);
    SetSelection(layer, c.from, 0, 0);
    EXPECT_TRUE(text.MoveCursor(c.position, 0, c.letterIndex));
    EXPECT_EQ(Get(layer, "CurrentCursor").AsLong(), 3);
    // Typing proves where the cursor really is: one place earlier the result would be "abdc".
    ASSERT_TRUE(text.InsertLetter('d', -1, -1, 0, 0));
    EXPECT_EQ(text.GetText(), "abcd");
    factory->DestroyObject(layer, true);
  }

  // The last letter is reached from before it, and a selection runs to the end of the text.
  auto layer = NewLayer("abc");
  ITextLayer& text = Edit(layer);
  // The cursor stands before 'c', so a deletion to the right removes it. After that the cursor is
  // at the end of "ab", and the same call has nothing left to delete.
  SetSelection(layer, 2, 0, 0);
  EXPECT_TRUE(text.DeleteText("dtRightChar", 0, 0));
  EXPECT_EQ(text.GetText(), "ab");
  EXPECT_FALSE(text.DeleteText("dtRightChar", 0, 0));  // nothing after the end
  SetSelection(layer, 0, 0, 0);
  // Extending from 0 to the end of "ab" selects both letters. A selection that stopped on the last
  // letter would count only one, and the deletion would leave "b".
  EXPECT_TRUE(text.MoveCursor("cpEndLayer", 1, 0));
  EXPECT_EQ(Get(layer, "CurrentSelectStart").AsLong(), 0);
  EXPECT_EQ(Get(layer, "CurrentSelectCount").AsLong(), 2);
  EXPECT_TRUE(text.DeleteText("dtSelected", 0, 0));
  EXPECT_EQ(text.GetText(), "");
}

TEST_F(TextEditingTest, TheCursorTakesTheStyleOfTheLetterBeforeItOrAfterASpace) {
  NewScene();
  auto layer = NewLayer("ab cd");
  ITextLayer& text = Edit(layer);
  // Letters 0 to 2, "ab" and the space, get look 4; "cd" gets look 5. The space thus has the look
  // of the word before it, and only the rule for spaces can give 5 at cursor 3.
  for (int32_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(text.SetLetterValues(i, ITextLayer::kKeepValue, ITextLayer::kKeepID, i < 3 ? 4 : 5,
                                     ITextLayer::kKeepValue, ITextLayer::kKeepValue));
  }
  layer->Rebuild();
  struct Case {
    int32_t cursor;
    int32_t look;
  };
  // At cursor 2 the letter before is 'b', which gives 4. At 3 it is the space, so 'c' after it
  // decides and gives 5. Cursors 4 and 1 follow 'c' and 'a'.
  for (const Case& c : {Case{2, 4}, Case{3, 5}, Case{4, 5}, Case{1, 4}}) {
    ASSERT_TRUE(text.MoveCursor("cpLetterIndex", 0, c.cursor));
    EXPECT_EQ(Get(layer, "CurrentLookID").AsLong(), c.look) << c.cursor;
  }
  // Moving right from the space's left side past it: the letter after the space gives the look.
  ASSERT_TRUE(text.MoveCursor("cpLetterIndex", 0, 2));
  // Starts from look 4 at cursor 2 and steps over the space to 3, so a step by one letter must end
  // with the same look as the direct jump above.
  ASSERT_TRUE(text.MoveCursor("cpRightLetter", 0, 0));
  EXPECT_EQ(Get(layer, "CurrentLookID").AsLong(), 5);
  // The layout's current look follows, so the next letter typed takes it.
  EXPECT_EQ(layer->GetLayout()->GetDefaultLookID(), 5);
}

TEST_F(TextEditingTest, WordSelectionWorksOnlyInTextInput) {
  NewScene();
  auto layer = NewLayer("ab cd\nef");
  ITextLayer& text = Edit(layer);
  SetSelection(layer, 1, 0, 0);
  // The layer is still in its initial select mode, so the call is refused and the selection count
  // stays 0.
  EXPECT_FALSE(text.SelectCurrentWord());
  EXPECT_EQ(Get(layer, "CurrentSelectCount").AsLong(), 0);

  Set(layer, "SelectMode", Value("smInput"));
  struct Case {
    int32_t cursor;
    int32_t start, count;
  };
  // A cursor on a separator selects the word the separator ends; a word never takes the
  // separator before it.
  for (const Case& c : {Case{0, 0, 2}, Case{1, 0, 2}, Case{2, 0, 2}, Case{3, 3, 2}, Case{4, 3, 2}, Case{5, 3, 2},
                        Case{6, 6, 2}, Case{7, 6, 2}}) {
    // In "ab cd\nef" the words start at 0, 3 and 6. Cursor 2 is on the space and selects "ab",
    // cursor 5 is on the line break and selects "cd", and cursor 6 already belongs to "ef".
    SetSelection(layer, c.cursor, 0, 0);
    EXPECT_TRUE(text.SelectCurrentWord()) << c.cursor;
    EXPECT_EQ(Get(layer, "CurrentSelectStart").AsLong(), c.start) << c.cursor;
    EXPECT_EQ(Get(layer, "CurrentSelectCount").AsLong(), c.count) << c.cursor;
    // The selection is kept in the parameters and in the layout, and both must name the same
    // letters.
    EXPECT_EQ(layer->GetLayout()->GetSelectStart(), c.start) << c.cursor;
    EXPECT_EQ(layer->GetLayout()->GetSelectCount(), c.count) << c.cursor;
  }
  // Letters typed since the last layout are seen too.
  SetSelection(layer, 8, 0, 0);
  // The text ends at 8, so " gh" takes places 8 to 10 and the 'i' takes 11. The word at the end is
  // "ghi", starting at 9 with three letters, although no rebuild has run since.
  ASSERT_TRUE(text.InsertString(" gh", -1, -1, 0, 0));
  ASSERT_TRUE(text.InsertLetter('i', -1, -1, 0, 0));
  EXPECT_TRUE(text.SelectCurrentWord());
  EXPECT_EQ(Get(layer, "CurrentSelectStart").AsLong(), 9);
  EXPECT_EQ(Get(layer, "CurrentSelectCount").AsLong(), 3);
}

TEST_F(TextEditingTest, LetterValuesThatChangeOnlyTheLookAskForARebuildOnlyForANewLook) {
  auto scene = NewScene();
  std::shared_ptr<Object> look = NewLook(scene, 2);
  const int32_t lookID = look->GetObjectID();
  auto layer = NewLayer("abc");
  ITextLayer& text = Edit(layer);
  // Letter 0 gets values of its own, 5 and 6, so that the change to letter 1 can be shown to leave
  // its neighbour untouched.
  ASSERT_TRUE(text.SetLetterValues(0, ITextLayer::kKeepValue, ITextLayer::kKeepID, ITextLayer::kKeepID, 5, 6));
  // The rebuild settles the change above, and the resource flag is then lowered by hand. What the
  // checks below find raised comes from the new look alone.
  layer->Rebuild();
  factory->SetResourceValuesChanged(false);
  // Counts the layouts run so far. An equal count after the change proves that the text was not
  // laid out again on the spot.
  const int32_t layoutsBefore = providers.back()->layouts;

  ASSERT_TRUE(factory->BeginTransaction(false));
  // The keep constants leave a value as it is, so only the look changes. The values read back
  // below, 'b', font -1 and both kernings 0, confirm it.
  ASSERT_TRUE(text.SetLetterValues(1, ITextLayer::kKeepValue, ITextLayer::kKeepID, lookID, ITextLayer::kKeepValue,
                                   ITextLayer::kKeepValue));
  // Letter values are not journaled.
  const std::string journal = factory->EndTransaction();
  EXPECT_EQ(journal.find("BeforeTextLayer"), std::string::npos);
  EXPECT_EQ(journal.find("AfterTextLayer"), std::string::npos);
  int32_t code = 0, font = 0, lookOf = 0, kerning = 0, second = 0;
  ASSERT_TRUE(text.GetLetterValues(1, code, font, lookOf, kerning, second));
  EXPECT_EQ(code, 'b');
  EXPECT_EQ(font, -1);
  EXPECT_EQ(lookOf, lookID);
  EXPECT_EQ(kerning, 0);
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(text.GetLetterValues(0, code, font, lookOf, kerning, second));
  EXPECT_EQ(kerning, 5);
  EXPECT_EQ(second, 6);
  EXPECT_EQ(Looks(text), (std::vector<int32_t>{-1, lookID, -1}));
  // A look new to the layer needs materials: a rebuild is asked for; the text is laid out again
  // at the next build, not by the change itself.
  EXPECT_TRUE(layer->GetNeedRebuild());
  EXPECT_TRUE(factory->GetResourceValuesChanged());
  EXPECT_TRUE(Get(layer, "IsTextChanged").AsBool());
  // The layout is marked as out of date, yet the provider has not been called again; both are
  // checked because either could hold without the other.
  EXPECT_FALSE(layer->GetLayout()->IsLaidOut());
  EXPECT_EQ(providers.back()->layouts, layoutsBefore);
  EXPECT_EQ(text.GetText(), "abc");
  layer->Rebuild();
  std::vector<std::shared_ptr<Object>> details;
  // NewLook was asked for two details above, and each of them must have a material after the
  // rebuild.
  for (int32_t i = 0; i < 2; ++i) details.push_back(look->GetChildConnections().Get(ctLookToDetail, i)->GetChild());
  for (const auto& detail : details) EXPECT_TRUE(layer->GetDetailMaterial(detail->GetObjectID()));

  // The same look again is no new style: no rebuild.
  ASSERT_TRUE(text.SetLetterValues(2, ITextLayer::kKeepValue, ITextLayer::kKeepID, lookID, ITextLayer::kKeepValue,
                                   ITextLayer::kKeepValue));
  // Letter 1 already uses this look, so its materials exist and letter 2 can share them.
  EXPECT_FALSE(layer->GetNeedRebuild());
  EXPECT_EQ(Looks(text), (std::vector<int32_t>{-1, lookID, lookID}));
}

TEST_F(TextEditingTest, TypedLettersOfANewLookGetTheirMaterials) {
  auto scene = NewScene();
  std::vector<std::shared_ptr<Object>> details;
  std::shared_ptr<Object> look = NewLook(scene, 1, &details);
  auto layer = NewLayer("ab");
  ITextLayer& text = Edit(layer);
  // The look is set directly and the cursor through SetSelection. MoveCursor would replace the
  // current look with that of the letter beside the cursor.
  Set(layer, "CurrentLookID", Value(look->GetObjectID()));
  SetSelection(layer, 2, 0, 0);
  // The font and look arguments are -1, and the new letters take the current look instead, as the
  // next check shows.
  ASSERT_TRUE(text.InsertString("cd", -1, -1, 0, 0));
  EXPECT_EQ(Looks(text), (std::vector<int32_t>{-1, -1, look->GetObjectID(), look->GetObjectID()}));
  EXPECT_TRUE(layer->GetNeedRebuild());
  layer->Rebuild();
  EXPECT_TRUE(layer->GetDetailMaterial(details[0]->GetObjectID()));
  // A letter of a style already in use asks for nothing.
  ASSERT_TRUE(text.InsertLetter('e', -1, -1, 0, 0));
  EXPECT_FALSE(layer->GetNeedRebuild());
  EXPECT_EQ(text.GetText(), "abcde");
}

TEST_F(TextEditingTest, QueriesSeeTheTextAfterPrepareForQuery) {
  NewScene();
  auto layer = NewLayer("ab");
  ITextLayer& text = Edit(layer);
  SetSelection(layer, 2, 0, 0);
  ASSERT_TRUE(text.InsertLetter('\n', -1, -1, 0, 0));
  ASSERT_TRUE(text.InsertLetter('c', -1, -1, 0, 0));
  // Two letters were typed, one of them a line break, but line questions are answered from the
  // last layout until PrepareForQuery brings it up to date.
  EXPECT_EQ(text.GetLineCount(), 1);  // the last layout
  EXPECT_TRUE(text.PrepareForQuery());
  EXPECT_EQ(text.GetLineCount(), 2);
  EXPECT_EQ(text.GetLetterLine(3), 1);
  // An index outside the text is brought to the nearest letter and not refused.
  EXPECT_EQ(text.GetLetterLine(-1), 0);  // the first letter's line
  EXPECT_EQ(text.GetLetterLine(40), 1);  // the last letter's line
  EXPECT_EQ(text.GetLetterCount(), 4);
  // Letters share one entry per font. All four use the default, so there is a single font, with id
  // -1.
  EXPECT_EQ(text.GetFontCount(), 1);
  EXPECT_EQ(text.GetFontID(0), -1);
}

TEST_F(TextEditingTest, TheGlyphCacheMustHaveRoomForANewLetter) {
  struct Case {
    const char* name;
    int32_t sceneSide;  // the atlas is the scene's size
    int32_t details;    // -1: no look
    bool withCache;
    bool fits;
  };
  // The fake provider's glyphs are 13 x 21 pixels.
  const std::vector<Case> cases = {
      {"room", 720, 1, true, true},
      {"no look", 720, -1, true, true},
      {"atlas too small", 16, 2, true, false},
      {"look without details", 16, 0, true, true},
      {"no look, atlas too small", 16, -1, true, false},
      {"no glyph cache", 720, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The atlas takes its size from the scene, so each case needs a scene of its own and the
    // previous graph is cleared away first.
    factory->DestroyAllObjects();
    auto scene = NewScene(c.sceneSide, c.sceneSide);
    const int32_t lookID = c.details < 0 ? -1 : NewLook(scene, c.details)->GetObjectID();
    // Made without its dependents, a layer has no glyph cache.
    auto layer = c.withCache ? NewLayer("") : Make<TextLayer>("TextLayer", false);
    // An atlas of 16 x 16 cannot take a glyph 21 pixels high, with a look or without. The look
    // without details is the exception, as it has nothing to draw and so needs no room. Without a
    // glyph cache the answer is no, whatever the size.
    EXPECT_EQ(Edit(layer).CanInsertLetter('A', -1, lookID, 0), c.fits);
  }
}

TEST_F(TextEditingTest, AGlyphTheFullAtlasHoldsAlreadyCanBeInsertedAgain) {
  // A 32 x 32 atlas holds four glyphs of the fake provider (10 x 12 and a margin of 4) and no
  // room for a fifth.
  auto scene = NewScene(32, 32);
  const int32_t look = NewLook(scene, 1)->GetObjectID();
  auto layer = NewLayer("ABCD", look);
  // With its margin a glyph takes 14 x 16 pixels, so two across and two down use 28 x 32 of the 32
  // x 32 atlas. The check makes sure the atlas is really full before the questions below.
  ASSERT_EQ(layer->GetGlyphCache()->GetGlyphMap(0)->usedRects.size(), 4u);
  ITextLayer& text = Edit(layer);
  EXPECT_TRUE(text.CanInsertLetter('A', -1, look, 0));
  // Asked without a look, 'D' must still be recognised as the glyph that was cached for a letter
  // with one.
  EXPECT_TRUE(text.CanInsertLetter('D', -1, -1, 0));
  // 'E' is not in the atlas yet and would be the fifth glyph, so the answer is no.
  EXPECT_FALSE(text.CanInsertLetter('E', -1, look, 0));
  // The key of the letter as it would be laid out: the provider's face and glyph.
  const TextLetterInfo2 preview = layer->GetLayout()->GetLetterPreview(TextLetter2{'A', -1, look, 0, 0});
  EXPECT_EQ(preview.glyphKey, layer->GetLayout()->GetLetterInfo(0).glyphKey);
}

TEST_F(TextEditingTest, RefusedEditsAndOutOfRangeQuestionsChangeNothing) {
  NewScene();
  const std::string tooLong(32000, 'x');
  // The byte 0xFF never occurs in UTF-8. The readable 'a' before it must not be inserted either: a
  // string is taken whole or not at all.
  const std::string badUTF8 = "a\xff";
  struct Case {
    const char* name;
    std::function<bool(ITextLayer&)> call;
    bool result;
    std::string text;  // afterwards
  };
  // The result is what the lambda returns. Inserting an empty string and replacing a text by
  // itself succeed, yet like the refused calls they must leave the text, the rebuild request and
  // the change flag as they were.
  const std::vector<Case> cases = {
      {"letter values at -1",
       [](ITextLayer& t) {
         // The 77s are markers. The lambda returns true if the call claims success or overwrites
         // any of them, so the expected false covers both.
         int32_t code = 77, font = 77, look = 77, kerning = 77, second = 77;
         const bool found = t.GetLetterValues(-1, code, font, look, kerning, second);
         return found || code != 77 || font != 77 || look != 77 || kerning != 77 || second != 77;
       },
       false, "abc"},
      {"letter values at the count",
       [](ITextLayer& t) {
         int32_t code = 77, font = 77, look = 77, kerning = 77, second = 77;
         const bool found = t.GetLetterValues(3, code, font, look, kerning, second);
         return found || code != 77 || font != 77 || look != 77 || kerning != 77 || second != 77;
       },
       false, "abc"},
      {"set letter at -1", [](ITextLayer& t) { return t.SetLetterValues(-1, 'z', -2, 9, 0, 0); }, false, "abc"},
      {"set letter at the count", [](ITextLayer& t) { return t.SetLetterValues(3, 'z', -2, 9, 0, 0); }, false, "abc"},
      {"delete left at the start", [](ITextLayer& t) { return t.DeleteText("dtLeftChar", 0, 0); }, false, "abc"},
      {"delete without selection", [](ITextLayer& t) { return t.DeleteText("dtSelected", 0, 0); }, false, "abc"},
      {"delete beyond the text", [](ITextLayer& t) { return t.DeleteText("dtSpecified", 10, 2); }, false, "abc"},
      {"delete nothing", [](ITextLayer& t) { return t.DeleteText("dtSpecified", 1, 0); }, false, "abc"},
      {"unknown delete mode", [](ITextLayer& t) { return t.DeleteText("dtEverything", 0, 3); }, false, "abc"},
      {"insert empty string", [](ITextLayer& t) { return t.InsertString("", -1, -1, 0, 0); }, true, "abc"},
      {"insert unreadable string", [&](ITextLayer& t) { return t.InsertString(badUTF8, -1, -1, 0, 0); }, false, "abc"},
      {"insert too long a string", [&](ITextLayer& t) { return t.InsertString(tooLong, -1, -1, 0, 0); }, false,
       "abc"},
      {"replace by an unreadable text", [&](ITextLayer& t) { return t.ReplaceText(badUTF8); }, false, "abc"},
      {"replace by too long a text", [&](ITextLayer& t) { return t.ReplaceText(tooLong); }, false, "abc"},
      {"replace by the same text", [](ITextLayer& t) { return t.ReplaceText("abc"); }, true, "abc"},
      {"font definitions", [](ITextLayer& t) {
         // The family name is the marker here. The lambda returns true if either call answers
         // something other than 0 or if the name was overwritten.
         std::string family = "kept";
         int32_t height = 1, width = 2;
         bool bold = true, italic = true, underline = true, strike = true;
         double a = 1, b = 2, c = 3;
         return t.GetFontDefinition(0, family, height, width, bold, italic, underline, strike, a, b, c) != 0 ||
                t.SetFontDefinition(0, "Serif", 1, 2, 3, 4, 5, true, -1, -1, -1) != 0 || family != "kept";
       },
       false, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = NewLayer("abc");
    // Cursor 0 without a selection is what leaves the cases for deleting to the left and deleting
    // the selection with nothing to remove.
    SetSelection(layer, 0, 0, 0);
    // The rebuild settles the new layer, so a rebuild request or change flag found after the call
    // was raised by the call itself.
    layer->Rebuild();
    ASSERT_TRUE(factory->BeginTransaction(false));
    EXPECT_EQ(c.call(Edit(layer)), c.result);
    factory->EndTransaction();
    EXPECT_EQ(layer->GetText(), c.text);
    EXPECT_EQ(Get(layer, "TextString").AsString(), "abc");
    EXPECT_FALSE(layer->GetNeedRebuild());
    EXPECT_FALSE(Get(layer, "IsTextChanged").AsBool());
    factory->DestroyObject(layer, true);
  }

  // Empty text: nothing to delete, and questions about letters answer their neutral values.
  auto empty = NewLayer("");
  ITextLayer& text = Edit(empty);
  // Deleting everything answers false when there is nothing to delete, unlike the same call on
  // "abc" in the undo test.
  EXPECT_FALSE(text.DeleteText("dtAll", 0, -1));
  EXPECT_FALSE(text.DeleteText("dtRightChar", 0, 0));
  EXPECT_EQ(text.GetLetterCount(), 0);
  EXPECT_EQ(text.GetText(), "");
  // Beyond the letters' fonts and looks, the current ones answer.
  Set(empty, "CurrentFontID", Value(int32_t{12}));
  Set(empty, "CurrentLookID", Value(int32_t{13}));
  EXPECT_EQ(text.GetFontCount(), 0);
  // With no letters there are no fonts to index, so the current font answers for every index, a
  // negative one included.
  for (int32_t index : {0, 3, -1}) EXPECT_EQ(text.GetFontID(index), 12) << index;
  EXPECT_EQ(text.GetLookID(0), 13);
  providers.back()->layOutNothing = true;
  // Marking the layout as out of date makes PrepareForQuery run the provider again, which now lays
  // out nothing. With no line at all a letter's line is -1, and no nearest letter is used.
  empty->GetLayout()->SetLaidOut(false);
  ASSERT_TRUE(text.PrepareForQuery());
  EXPECT_EQ(text.GetLetterLine(0), -1);
  EXPECT_EQ(text.GetLineCount(), 0);

  // A full text takes no more letters, and a text that would overflow it is not cut short.
  auto full = NewLayer("");
  ITextLayer& fullText = Edit(full);
  // Fills the text up to one letter below its limit, so that exactly one place is free.
  ASSERT_TRUE(fullText.InsertString(std::string(TextLayerImpl2::kMaxLetters - 1, 'a'), -1, -1, 0, 0));
  // Two letters do not fit in one place. The string is refused as a whole, and the unchanged count
  // shows that 'b' was not squeezed in.
  EXPECT_FALSE(fullText.InsertString("bc", -1, -1, 0, 0));
  EXPECT_EQ(fullText.GetLetterCount(), TextLayerImpl2::kMaxLetters - 1);
  // The limit itself can be reached: the last place takes one letter, and the next one is refused.
  EXPECT_TRUE(fullText.InsertLetter('b', -1, -1, 0, 0));
  EXPECT_FALSE(fullText.InsertLetter('c', -1, -1, 0, 0));
  EXPECT_EQ(fullText.GetLetterCount(), TextLayerImpl2::kMaxLetters);
  // One letter more than the limit is refused before the old text is given up, so the count stays
  // at the maximum and does not drop to 0.
  EXPECT_FALSE(fullText.ReplaceText(std::string(TextLayerImpl2::kMaxLetters + 1, 'd')));
  EXPECT_EQ(fullText.GetLetterCount(), TextLayerImpl2::kMaxLetters);
}

}  // namespace
