// The text field: typing with the input method's composition, selection, copy and paste, the
// delegate's hooks, ending editing, and a golden picture while editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/UI/TestHarness.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIPasteboard.h"
#include "Host/UI/UITextField.h"

using UI::NSRange;
using UI::Rect;

namespace {

// Sends taps, keys and input-method text to a text field, mostly through the shared keyboard, and
// checks its text, its ranges and the order of its delegate calls. Ranges count UTF-8 bytes, three
// for each of the Japanese characters used. The second test checks the caret of a subclass with an
// inset, then compares one picture of a field being edited and a field showing its placeholder.
std::string Golden(const std::string& name) { return std::string(TARNWICK_UI_GOLDEN_DIR) + "/" + name + ".png"; }

class Delegate : public UI::UITextFieldDelegate {
 public:
  std::vector<std::string> calls;
  bool allowEnd = true;
  bool textFieldShouldBeginEditing(UI::UITextField&) override {
    calls.push_back("shouldBegin");
    return true;
  }
  void textFieldDidBeginEditing(UI::UITextField&) override { calls.push_back("didBegin"); }
  bool textFieldShouldEndEditing(UI::UITextField&) override {
    calls.push_back("shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(UI::UITextField&) override { calls.push_back("didEnd"); }
  // No digits.
  bool shouldChangeCharactersInRange(UI::UITextField&, NSRange range, const std::string& text) override {
    // Logged before the answer, so a refused edit appears too: typing "1" after "ab" leaves
    // "change 2,0 1" while the text stays as it was.
    calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + text);
    return text.find_first_of("0123456789") == std::string::npos;
  }
  bool textFieldShouldReturn(UI::UITextField&) override {
    calls.push_back("return");
    return true;
  }
};

UI::UIKeyPress Key(UI::UIKey key, uint32_t modifiers = 0, char32_t c = 0) { return {key, modifiers, c}; }

}  // namespace

TEST(TextField, EditsWithCompositionSelectionAndThePasteboard) {
  UI::TestHarness harness;
  auto field = std::make_shared<UI::UITextField>(Rect(20, 20, 300, 34));
  auto delegate = std::make_shared<Delegate>();
  field->setDelegate(delegate);
  harness.show(field);
  auto& keyboard = UI::UIKeyboard::shared();

  harness.tap(harness.centerOf(*field));
  ASSERT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->isEditing());
  keyboard.insertText("ab");
  keyboard.insertText("1");  // refused by the delegate
  // The input method composes "日本" and commits it with Return.
  keyboard.setMarkedText("に", 3);
  // The new composition replaces the former one in place: its 6 bytes start after "ab", at 2.
  keyboard.setMarkedText("日本", 6);
  EXPECT_EQ(field->text(), "ab日本");
  EXPECT_EQ(field->markedRange(), (NSRange{2, 6}));
  keyboard.pressKey(Key(UI::UIKey::Return));
  // Return is spent on the commit: the delegate's "return" comes from the later press, when
  // nothing is marked.
  EXPECT_FALSE(field->hasMarkedText());
  EXPECT_EQ(field->text(), "ab日本");
  // A composition that is taken back leaves nothing.
  keyboard.setMarkedText("x", 1);
  keyboard.setMarkedText("", 0);
  EXPECT_EQ(field->text(), "ab日本");

  // Shift+Left twice selects the two characters; copy, move to the start, paste.
  keyboard.pressKey(Key(UI::UIKey::Left, UI::UIKeyModifierShift));
  keyboard.pressKey(Key(UI::UIKey::Left, UI::UIKeyModifierShift));
  // The caret moves by characters, not bytes: from 8 to 5 to 2, which leaves 6 bytes selected.
  EXPECT_EQ(field->selectedRange(), (NSRange{2, 6}));
  EXPECT_TRUE(keyboard.pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'c')));
  EXPECT_EQ(UI::UIPasteboard::generalPasteboard().string(), "日本");
  keyboard.pressKey(Key(UI::UIKey::Home));
  keyboard.pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'v'));
  EXPECT_EQ(field->text(), "日本ab日本");
  // The paste left the caret at 6, so the character at bytes 3 to 5 goes: the log reads "change
  // 3,3" with empty text.
  keyboard.pressKey(Key(UI::UIKey::Backspace));
  EXPECT_EQ(field->text(), "日ab日本");
  keyboard.pressKey(Key(UI::UIKey::Character, UI::UIKeyModifierControl, 'a'));
  EXPECT_EQ(field->selectedRange(), (NSRange{0, field->text().size()}));
  keyboard.insertText("z");
  EXPECT_EQ(field->text(), "z");

  // Secure entry keeps the pasteboard out of it.
  field->setSecureTextEntry(true);
  // Selects the "z" so that there is something to copy; the refusal then comes from secure entry
  // and not from an empty selection.
  field->setSelectedRange({0, 1});
  EXPECT_FALSE(field->canPerformAction("copy:", nullptr));
  field->setSecureTextEntry(false);

  keyboard.pressKey(Key(UI::UIKey::Return));
  // A refusal to end keeps it editing; ending editing in the window with force ends it.
  delegate->allowEnd = false;
  EXPECT_FALSE(harness.window()->endEditing(false));
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(harness.window()->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  // The log holds one "shouldEnd": the forced end does not ask again. A composition leaves an
  // entry when it is committed, not while it is being typed, and the withdrawn "x" leaves none.
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 ab", "change 2,0 1", "change 2,0 日本",
                                      "change 0,0 日本", "change 3,3 ", "change 0,11 z", "return",
                                      "shouldEnd", "didEnd"}));
}

TEST(TextField, PlaceholderRectanglesAndTheEditingLook) {
  UI::TestHarness harness;
  // A subclass moves the text in from the left.
  class Inset : public UI::UITextField {
   public:
    using UI::UITextField::UITextField;
    Rect textRectForBounds(const Rect& bounds) const override { return bounds.Inset({0, 30, 0, 10}); }
  };
  auto field = std::make_shared<Inset>(Rect(0, 0, 240, 40));
  auto placeholder = std::make_shared<UI::UITextField>(Rect(0, 50, 240, 40));
  // The cast gives both pointers one type, which the braced list needs.
  for (auto* f : {static_cast<UI::UITextField*>(field.get()), placeholder.get()}) {
    f->setBorderStyle(UI::UITextBorderStyle::RoundedRect);
  }
  placeholder->setPlaceholder("Project name");
  auto container = std::make_shared<UI::UIView>(Rect(10, 10, 240, 90));
  container->setBackgroundColor(UI::Color{0.9, 0.9, 0.9, 1});
  container->addSubview(field);
  container->addSubview(placeholder);
  harness.show(container);
  ASSERT_TRUE(field->becomeFirstResponder());
  UI::UIKeyboard::shared().insertText("Holiday");
  field->setSelectedRange({3, 4});
  // The caret stands at the selection's start, after "Hol", and is measured from the inset's left
  // edge of 30.
  EXPECT_EQ(field->caretRect().MinX(), 30 + Graphics::MeasureText("Hol", field->font()).width);
  harness.runUntilIdle();
  const auto image = harness.snapshot(*container);
  // Editing ends after the picture is taken but before the skip, which returns from the test: the
  // keyboard is shared by the whole process.
  field->resignFirstResponder();
  if (!image) GTEST_SKIP() << "no GL ES 2";
  const std::string difference = UI::TestHarness::compareWithGolden(image, Golden("text-field-editing"), 40, 200);
  EXPECT_TRUE(difference.empty()) << difference;
}
