// The text view: line breaking, typing with the input method's composition, selection across
// lines, copy and paste, the delegate's hooks in order, and a golden picture while editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/Graphics/Text.h"
#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIPasteboard.h"
#include "Host/UI/UITextView.h"

using UI::NSRange;
using UI::Rect;

namespace {

// Checks line breaking on its own first, then a text view driven by taps, keys and input-method
// text through the shared keyboard. The journal, set as the view's delegate, logs requests and
// results in order, and the long editing test compares the whole log at its end, so an added or
// moved step there changes the expected list. Offsets and ranges count UTF-8 bytes, three for each
// Japanese character. The last test covers scrolling and a picture of a selection.
std::string Golden(const std::string& name) { return std::string(TARNWICK_UI_GOLDEN_DIR) + "/" + name + ".png"; }

class Journal : public UI::UITextViewDelegate {
 public:
  std::vector<std::string> calls;
  bool allowEnd = true;
  bool textViewShouldBeginEditing(UI::UITextView&) override {
    calls.push_back("shouldBegin");
    return true;
  }
  void textViewDidBeginEditing(UI::UITextView&) override { calls.push_back("didBegin"); }
  bool textViewShouldEndEditing(UI::UITextView&) override {
    calls.push_back("shouldEnd");
    return allowEnd;
  }
  void textViewDidEndEditing(UI::UITextView&) override { calls.push_back("didEnd"); }
  // No "#".
  bool shouldChangeTextInRange(UI::UITextView&, NSRange range, const std::string& text) override {
    calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + text);
    return text.find('#') == std::string::npos;
  }
  // Logs the text as it stands after the edit, so the journal shows both the request and its
  // result; a refused "#" has no such entry.
  void textViewDidChange(UI::UITextView& view) override { calls.push_back("didChange " + view.text()); }
  void textViewDidChangeSelection(UI::UITextView&) override { ++selectionChanges; }
  // Counted apart from the calls, so the exact journal does not depend on how often the selection
  // moved.
  int selectionChanges = 0;
};

UI::UIKeyPress Key(UI::UIKey key, uint32_t modifiers = 0, char32_t c = 0) { return {key, modifiers, c}; }

// Cuts the text by the lines' byte offsets. A line's end stops before its newline, so "ab\n日本"
// gives "ab" and "日本".
std::vector<std::string> LineTexts(UI::UITextView& view) {
  std::vector<std::string> texts;
  for (const auto& line : view.lines()) texts.push_back(view.text().substr(line.start, line.end - line.start));
  return texts;
}

}  // namespace

TEST(TextView, BreaksLinesAtNewlinesWordsAndLongWords) {
  const Graphics::Font font("DejaVu Sans", 12);
  const double word = Graphics::MeasureText("word ", font).width;
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  // Empty text still makes one line, and a closing newline adds an empty one. Spaces at a break
  // stay with the line before it even when they reach past the width: "word   " is kept whole
  // where one word, one space and 1 point fit. A word too wide for the line breaks between
  // characters. The extra 1 or 0.5 point keeps rounding from deciding whether an exact fit passes.
  const std::vector<Case> cases = {
      {"", 100, {""}},
      {"one\ntwo", 1000, {"one", "two"}},
      {"end\n", 1000, {"end", ""}},
      {"\n\n", 1000, {"", "", ""}},
      {"word word word", word * 2 + 1, {"word word ", "word"}},
      {"word   word", word + 1, {"word   ", "word"}},
      {"abcdefghij", Graphics::MeasureText("abcd", font).width + 0.5, {"abcd", "efgh", "ij"}},
      {"日本語", Graphics::MeasureText("日本", font).width + 0.5, {"日本", "語"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    double y = -1;
    for (const auto& line : UI::BreakLines(c.text, font, c.width, 10)) {
      got.push_back(c.text.substr(line.start, line.end - line.start));
      // The starting value -1 marks the first line, expected at 0; later ones lie 10 below the one
      // before, so three lines are at 0, 10 and 20.
      EXPECT_EQ(line.y, y + 1 == 0 ? 0 : y + 10);
      y = line.y;
    }
    EXPECT_EQ(got, c.lines);
  }
}

TEST(TextView, EditsWithCompositionSelectionAndThePasteboard) {
  UI::TestHarness harness;
  auto view = std::make_shared<UI::UITextView>(Rect(20, 20, 300, 120));
  view->setFont(Graphics::Font("DejaVu Sans", 14));
  auto journal = std::make_shared<Journal>();
  view->setDelegate(journal);
  harness.show(view);
  auto& keyboard = UI::UIKeyboard::shared();

  harness.tap(harness.centerOf(*view));
  ASSERT_TRUE(view->isFirstResponder());
  EXPECT_TRUE(view->isEditing());
  EXPECT_TRUE(keyboard.isVisible());
  keyboard.insertText("ab");
  keyboard.insertText("#");  // refused
  // Return starts a new line; the input method composes "日本" and Return commits it.
  keyboard.pressKey(Key(UI::UIKey::Return));
  keyboard.setMarkedText("に", 3);
  keyboard.setMarkedText("日本", 6);
  EXPECT_EQ(view->text(), "ab\n日本");
  EXPECT_EQ(view->markedRange(), (NSRange{3, 6}));
  // Return commits here and adds no newline, unlike the press before the composition, which did.
  keyboard.pressKey(Key(UI::UIKey::Return));
  EXPECT_FALSE(view->hasMarkedText());
  EXPECT_EQ(view->text(), "ab\n日本");
  // A composition taken back leaves nothing; one pending when editing ends is kept as typed.
  keyboard.setMarkedText("x", 1);
  keyboard.setMarkedText("", 0);
  EXPECT_EQ(view->text(), "ab\n日本");
  EXPECT_EQ(LineTexts(*view), (std::vector<std::string>{"ab", "日本"}));

  // Up goes to the first line, Shift+Down selects down to where the caret was.
  EXPECT_EQ(view->selectedRange(), (NSRange{9, 0}));
  // Home goes to the start of the caret's line, 3, not of the text.
  keyboard.pressKey(Key(UI::UIKey::Home));
  EXPECT_EQ(view->selectedRange(), (NSRange{3, 0}));
  keyboard.pressKey(Key(UI::UIKey::Up));
  EXPECT_EQ(view->selectedRange(), (NSRange{0, 0}));
  keyboard.pressKey(Key(UI::UIKey::Right));
  keyboard.pressKey(Key(UI::UIKey::Down, UI::UIKeyModifierShift));
  EXPECT_EQ(view->selectedRange().location, 1u);
  // The far end depends on glyph widths, so it is only required to reach the second line, which
  // starts at 3.
  EXPECT_GE(view->selectedRange().end(), 3u);
  // Copy the two lines' part, paste it at the end.
  keyboard.pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'a'));
  EXPECT_EQ(view->selectedRange(), (NSRange{0, view->text().size()}));
  EXPECT_TRUE(keyboard.pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'c')));
  EXPECT_EQ(UI::UIPasteboard::generalPasteboard().string(), "ab\n日本");
  // End drops the selection and puts the caret at 9, so the paste adds to the text rather than
  // replacing it.
  keyboard.pressKey(Key(UI::UIKey::End));
  keyboard.pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'v'));
  EXPECT_EQ(view->text(), "ab\n日本ab\n日本");
  keyboard.pressKey(Key(UI::UIKey::Backspace));
  EXPECT_EQ(view->text(), "ab\n日本ab\n日");
  EXPECT_EQ(view->lines().size(), 3u);

  // The caret follows taps on the second line.
  const Rect second = view->caretRectForOffset(3);
  harness.tap(view->convertPointToView({second.MinX() + 1, second.MidY()}, nullptr));
  EXPECT_EQ(view->selectedRange(), (NSRange{3, 0}));
  EXPECT_GT(journal->selectionChanges, 5);

  journal->allowEnd = false;
  EXPECT_FALSE(harness.window()->endEditing(false));
  EXPECT_TRUE(view->isEditing());
  // The caret is at 3 and this composition is still pending. The forced end commits it first, with
  // "change 3,0 z" and a "didChange", then reports "didEnd"; it does not ask "shouldEnd" again.
  keyboard.setMarkedText("z", 1);
  EXPECT_TRUE(harness.window()->endEditing(true));
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_FALSE(keyboard.isVisible());
  EXPECT_EQ(view->text(), "ab\nz日本ab\n日");
  EXPECT_EQ(journal->calls,
            (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 ab", "didChange ab", "change 2,0 #",
                                      "change 2,0 \n", "didChange ab\n", "change 3,0 日本", "didChange ab\n日本",
                                      "change 9,0 ab\n日本", "didChange ab\n日本ab\n日本", "change 15,3 ",
                                      "didChange ab\n日本ab\n日", "shouldEnd", "change 3,0 z", "didChange ab\nz日本ab\n日",
                                      "didEnd"}));
}

TEST(TextView, LongTextScrollsAndLooksRightWhileEditing) {
  UI::TestHarness harness;
  auto view = std::make_shared<UI::UITextView>(Rect(10, 10, 220, 60));
  view->setFont(Graphics::Font("DejaVu Sans", 14));
  view->setText("A title that wraps over\nseveral lines, with a part selected and enough words to reach past the bottom.");
  harness.show(view);
  harness.runUntilIdle();
  // The text must be taller than the 60-point view, or the later scroll to its end would have
  // nowhere to go.
  EXPECT_GT(view->contentSize().height, 60);
  ASSERT_TRUE(view->becomeFirstResponder());
  view->setSelectedRange({2, 5});
  EXPECT_EQ(view->selectedRange(), (NSRange{2, 5}));
  harness.runUntilIdle();
  const auto image = harness.snapshot(*view);
  // A caret at the end scrolls the last line into view.
  view->scrollRangeToVisible({view->text().size(), 0});
  EXPECT_GT(view->contentOffset().y, 0);
  // Comes before the skip, which leaves the test early, so that the shared keyboard is released
  // either way.
  view->resignFirstResponder();
  if (!image) GTEST_SKIP() << "no GL ES 2";
  const std::string difference = UI::TestHarness::compareWithGolden(image, Golden("text-view-editing"), 40, 200);
  EXPECT_TRUE(difference.empty()) << difference;
}
