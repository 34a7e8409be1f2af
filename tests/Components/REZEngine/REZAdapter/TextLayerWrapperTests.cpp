// The text-layer wrapper: replacing the whole text by insertion, spacing of the selected letters
// or of the letter at the cursor, the current font and look announced once, letter setters and
// getters with their keep markers and ranges, the size mode, the text fill colour, and a wrapper
// whose layer is gone.
#include <gtest/gtest.h>

#include "tests/Components/REZEngine/REZAdapter/TitleGeometryFixture.h"

namespace AdapterGeometryTest {
namespace {

// Edits text layers through their wrapper and checks three things against each other: the letters,
// the notifications that were queued and the parameters stored in the scene. Text is created
// before notifications are switched on or the queue is cleared, so the counts cover the calls
// under test and not the setup. A wrapper carries state of its own, namely which current font and
// look it has already announced. It also outlives its layer, and then answers with neutral values.
class TextLayerWrapperTest : public TitleGeometryFixture {
 protected:
  // Gives null for an unknown id. Tests may wrap the same layer more than once to compare how
  // separate wrappers behave.
  std::shared_ptr<REZAdapter::IIMGTextLayer> Wrap(int32_t id) {
    std::shared_ptr<REZAdapter::IIMGObject> object = edit->GetObjectByID(id);
    return object ? object->GetTextLayer() : nullptr;
  }
  // Adds up comparisons, each worth 0 or 1, over the queue since it was last cleared. Without a
  // clear, earlier calls are counted too.
  int32_t Count(int32_t type) {
    int32_t n = 0;
    for (int32_t i = 0; i < transactions->GetNotificationCount(); ++i) n += transactions->GetNotification(i).type == type;
    return n;
  }
};

TEST_F(TextLayerWrapperTest, ReplacingAllByInsertionTellsTwice) {
  const int32_t id = AddText("Abcd");
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(id);
  ASSERT_TRUE(text);
  ASSERT_EQ(text->GetLetterCount(), 4);
  transactions->SetNotificationsEnabled(1);
  // With true as the second argument the four old letters are removed before the three new ones go
  // in, which is why the text change is announced twice.
  text->InsertString("xyz", true, -1, -1, 0, 0);
  EXPECT_STREQ(text->GetText(), "xyz");
  EXPECT_EQ(text->GetLetterCount(), 3);
  EXPECT_EQ(Count(REZAdapter::ntTextChanged), 2);  // the deletion, then the insertion
  EXPECT_FALSE(instance->GetParmBool(id, "TextFull"));
  transactions->ClearNotifications();
  EXPECT_TRUE(text->ReplaceText("Hello"));
  EXPECT_STREQ(text->GetText(), "Hello");
  // ReplaceText reaches the same kind of result but announces it once.
  EXPECT_EQ(Count(REZAdapter::ntTextChanged), 1);
  // Returns the number of letters inserted. With -1 for the position the letter lands at the end.
  EXPECT_EQ(text->InsertLetter('!', -1, -1, 0, 0), 1);
  EXPECT_STREQ(text->GetText(), "Hello!");
  EXPECT_TRUE(text->ReservedTextLayerQuery());
}

TEST_F(TextLayerWrapperTest, SpacingOfTheSelectionOrOfTheLetterAtTheCursor) {
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(AddText("Hello"));
  // Start 1 and count 3 cover the letters 1, 2 and 3; the first and last letters stay outside and
  // must keep 0.
  text->SetSelect(1, 3);
  EXPECT_TRUE(text->IncreaseKerningForSelected());
  EXPECT_TRUE(text->IncreaseKerningForSelected());
  EXPECT_TRUE(text->DecreaseSecondKerningForSelected());
  // Two increases give 2. The same array also marks the selected letters for the second kerning:
  // where it is not 0, the one decrease must have left -1.
  const int32_t expected[] = {0, 2, 2, 2, 0};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(text->GetKerning(i), expected[i]) << i;
    EXPECT_EQ(text->GetSecondKerning(i), expected[i] ? -1 : 0) << i;
  }
  // Sets a value instead of stepping: letter 3 goes from 2 to 7, and letter 4 outside the
  // selection stays at 0.
  EXPECT_TRUE(text->SetKerningForSelected(7));
  EXPECT_EQ(text->GetKerning(3), 7);
  EXPECT_EQ(text->GetKerning(4), 0);

  // No selection: the letter at the cursor.
  text->SetSelect(0, 0);
  // The move may report false when the cursor is already at 3, so either outcome is accepted and
  // the next line checks the position itself.
  ASSERT_TRUE(text->MoveCursor("cpLetterIndex", false, 3) || text->GetCurrentCursor() == 3);
  ASSERT_EQ(text->GetCurrentCursor(), 3);
  // Clears the selection once more after the move, so that the steps below act on the cursor
  // letter. The cursor stays at 3.
  text->SetSelect(0, 0);
  EXPECT_TRUE(text->DecreaseKerningForSelected());
  // One step down from 7 on the cursor letter only; its neighbour, letter 2, keeps 7.
  EXPECT_EQ(text->GetKerning(3), 6);
  EXPECT_EQ(text->GetKerning(2), 7);
  EXPECT_TRUE(text->SetSecondKerningForSelected(4));
  EXPECT_EQ(text->GetSecondKerning(3), 4);

  // A negative count is no usable range: the step is refused with false and does not fall back to
  // the cursor letter.
  text->SetSelect(2, -1);
  EXPECT_FALSE(text->IncreaseKerningForSelected());
  EXPECT_EQ(text->GetKerning(2), 7);
}

TEST_F(TextLayerWrapperTest, CurrentFontAndLookAreAnnouncedOncePerChange) {
  const int32_t id = AddText("Hello");
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(id);
  transactions->SetNotificationsEnabled(1);
  const int32_t font = text->GetCurrentFontID();
  text->SetCurrentFont(font);  // unchanged, but new to this wrapper
  EXPECT_EQ(Count(REZAdapter::ntCurrentFontChanged), 1);
  EXPECT_EQ(Count(REZAdapter::ntCurrentLookChanged), 1);
  EXPECT_EQ(transactions->GetNotification(0).objectID1, font);
  EXPECT_EQ(transactions->GetNotification(0).objectID2, id);
  // The same wrapper has already announced this font, so the count stays at 1.
  text->SetCurrentFont(font);
  EXPECT_EQ(Count(REZAdapter::ntCurrentFontChanged), 1);

  transactions->ClearNotifications();
  text->SetCharCode(0, 'J');
  EXPECT_STREQ(text->GetText(), "Jello");
  // Changing a letter's code is a change of text but not of the current font or look.
  EXPECT_EQ(Count(REZAdapter::ntTextChanged), 1);
  EXPECT_EQ(Count(REZAdapter::ntCurrentFontChanged) + Count(REZAdapter::ntCurrentLookChanged), 0);
  transactions->ClearNotifications();
  text->SetFont(1, font);
  // Giving a letter a font is not reported as a change of text.
  EXPECT_EQ(Count(REZAdapter::ntTextChanged), 0);
  // Another wrapper of the same layer announces both again.
  Wrap(id)->SetCurrentLook(text->GetCurrentLookID());
  // The queue was cleared before, so these announcements come from the second wrapper. What has
  // been announced is remembered per wrapper, not per layer.
  EXPECT_EQ(Count(REZAdapter::ntCurrentFontChanged), 1);
  EXPECT_EQ(Count(REZAdapter::ntCurrentLookChanged), 1);
}

TEST_F(TextLayerWrapperTest, LetterValuesKeepMarkersAndRanges) {
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(AddText("Hello"));
  const int32_t font = text->GetFont(0), look = text->GetLook(0);
  // The call succeeds, yet the letter keeps its code, font and look; of the five values passed,
  // just the two kernings 5 and 6 are taken over.
  EXPECT_TRUE(text->SetLetterValues(0, 'Z', 99, 98, 5, 6));
  int32_t code = 0, f = 0, l = 0, k = 0, k2 = 0;
  ASSERT_TRUE(text->GetLetterValues(0, &code, &f, &l, &k, &k2));
  EXPECT_EQ(code, 'H');
  EXPECT_EQ(f, font);
  EXPECT_EQ(l, look);
  EXPECT_EQ(k, 5);
  EXPECT_EQ(k2, 6);
  // 32767 is the keep marker for a kerning: the first stays at 5 while the second changes from 6
  // to 8.
  EXPECT_TRUE(text->SetLetterValues(0, 0, 0, 0, 32767, 8));
  EXPECT_EQ(text->GetKerning(0), 5);
  EXPECT_EQ(text->GetSecondKerning(0), 8);
  // The two indices just outside the valid range 0 to 4. Fonts and looks answer -1 there, while
  // the code and the kerning answer 0, so a 0 from those does not prove that the letter exists.
  for (int32_t index : {-1, 5}) {
    EXPECT_EQ(text->GetFont(index), -1) << index;
    EXPECT_EQ(text->GetLook(index), -1) << index;
    EXPECT_EQ(text->GetLetterCode(index), 0) << index;
    EXPECT_EQ(text->GetKerning(index), 0) << index;
    EXPECT_FALSE(text->GetLetterValues(index, &code, &f, &l, &k, &k2)) << index;
    EXPECT_FALSE(text->SetLetterValues(index, 0, 0, 0, 1, 1)) << index;
  }
  EXPECT_EQ(text->GetLetterCode(4), 'o');
  EXPECT_EQ(text->PrepareForQuery(), 1);
  EXPECT_EQ(text->GetLineCount(), 1);
  EXPECT_EQ(text->GetLetterLine(2), 0);
  EXPECT_EQ(text->GetFontCount(), 1);
  EXPECT_EQ(text->GetFontID(0), font);
  EXPECT_TRUE(text->IsFontInUse(font));
}

TEST_F(TextLayerWrapperTest, SizeModeFillColourAndAGoneLayer) {
  const int32_t id = AddText("Hi");
  // Kept until the end of the test, where it is used after its layer has been destroyed.
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(id);
  text->SetSizeMode(1);
  EXPECT_STREQ(instance->GetParmString(id, "SizeMode"), "tsmFixed");
  text->SetSizeMode(2);
  EXPECT_STREQ(instance->GetParmString(id, "SizeMode"), "tsmAuto");

  // The fill of the last detail of the first letter's look.
  const int32_t look = edit->CreateObject("Look", scene, -1, false);
  const int32_t face = edit->CreateObject("Detail", look, -1, false);
  // Created after the face and therefore the last detail, the one the fill colour has to reach.
  const int32_t edge = edit->CreateObject("Detail", look, -1, false);
  ASSERT_NE(edge, -1);
  text->SetLook(0, look);
  // Fatal, because the colour calls below reach the details through this letter's look.
  ASSERT_EQ(text->GetLook(0), look);
  text->SetTextFillColor(0.25, 0.5, 0.75, 0.8);
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(edge, "FillColorGreen"), 0.5);
  // The fourth value of the fill is stored as the detail's opacity.
  EXPECT_DOUBLE_EQ(instance->GetParmDouble(edge, "Opacity"), 0.8);
  EXPECT_NE(instance->GetParmDouble(face, "FillColorGreen"), 0.5);
  // Starting from -1, which is none of the values set above, shows that the getter really wrote
  // its outputs.
  double r = -1, g = -1, b = -1, o = -1;
  text->GetTextFillColor(&r, &g, &b, &o);
  EXPECT_DOUBLE_EQ(r, 0.25);
  EXPECT_DOUBLE_EQ(b, 0.75);

  std::shared_ptr<REZAdapter::IIMGTextLayer> empty = Wrap(AddText(""));
  // Text without letters has no first letter and so no look to read. The outputs must be left
  // untouched, which the -1 makes visible.
  r = g = b = o = -1;
  empty->GetTextFillColor(&r, &g, &b, &o);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(o, -1);

  // The wrapper stays usable once the layer is gone: reads give 0 or an empty string, and edits
  // report 0 or false.
  edit->DestroyObject(id, true, false, false, false);
  EXPECT_EQ(text->GetLetterCount(), 0);
  EXPECT_STREQ(text->GetText(), "");
  EXPECT_EQ(text->InsertLetter('x', -1, -1, 0, 0), 0);
  EXPECT_FALSE(text->DeleteText("dtAll", 0, 0));
  EXPECT_FALSE(text->IncreaseKerningForSelected());
}

TEST_F(TextLayerWrapperTest, CursorMovesAndDeletionsCarryTheInputSelection) {
  const int32_t id = AddText("Hello");
  std::shared_ptr<REZAdapter::IIMGTextLayer> text = Wrap(id);
  // An empty input selection at the start gives the cursor moves something to carry along.
  ASSERT_TRUE(selection->SelectInput(id, true, 0, 0));
  transactions->SetNotificationsEnabled(1);
  // With true the move extends the selection, so two steps to the right select the two letters
  // "He".
  ASSERT_TRUE(text->MoveCursor("cpRightLetter", true, 0));
  ASSERT_TRUE(text->MoveCursor("cpRightLetter", true, 0));
  EXPECT_EQ(text->GetCurrentSelectCount(), 2);
  EXPECT_EQ(selection->GetSelectedInputStart(), text->GetCurrentSelectStart());
  EXPECT_EQ(selection->GetSelectedInputCount(), 2);
  // Copies the newest notification; its third id holds the new count of 2.
  const REZAdapter::Notification last = transactions->GetNotification(transactions->GetNotificationCount() - 1);
  EXPECT_EQ(last.type, REZAdapter::ntSelected);
  EXPECT_STREQ(last.parameter, "input");
  EXPECT_EQ(last.objectID3, 2);

  transactions->ClearNotifications();
  ASSERT_TRUE(text->DeleteText("dtSelected", 0, 0));
  // Removing the two selected letters of "Hello" leaves "llo", and the input selection has to
  // follow the layer's new count.
  EXPECT_STREQ(text->GetText(), "llo");
  EXPECT_EQ(selection->GetSelectedInputCount(), text->GetCurrentSelectCount());
  EXPECT_EQ(Count(REZAdapter::ntTextChanged), 1);
}

}  // namespace
}  // namespace AdapterGeometryTest
