// A text view: several lines of editable text that wrap at its width and scroll when taller
// than it. A tap makes it the first responder and places the caret; keys, typed text and the
// input method's composition edit it through the same editing model as the text field; the
// delegate may refuse each change and hears of every change of text and selection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UIScrollView.h"
#include "Host/UI/UITextEditing.h"

namespace UI {

class UITextView;

inline constexpr const char* UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

// Held weakly; it is also the text view's scroll delegate. Ranges are bytes of the UTF-8 text.
class UITextViewDelegate : public UIScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(UITextView& textView) { return true; }
  virtual void textViewDidBeginEditing(UITextView& textView) {}
  virtual bool textViewShouldEndEditing(UITextView& textView) { return true; }
  virtual void textViewDidEndEditing(UITextView& textView) {}
  virtual bool shouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& replacement) {
    return true;
  }
  virtual void textViewDidChange(UITextView& textView) {}
  virtual void textViewDidChangeSelection(UITextView& textView) {}
};

class UITextView : public UIScrollView, public UITextInput {
 public:
  explicit UITextView(const Rect& frame = Rect());
  ~UITextView() override;

  std::shared_ptr<UITextViewDelegate> textViewDelegate() const { return textDelegate_.lock(); }
  // Also the scroll delegate.
  void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate);

  const std::string& text() const { return editing_.text(); }
  // Tells the delegate nothing, as on the platform.
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  // Around the text, inside the bounds; the lines keep a further 5 points at each side.
  const EdgeInsets& textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(const EdgeInsets& insets);
  static constexpr double kLineFragmentPadding = 5;
  UIKeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
  void setKeyboardAppearance(UIKeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
  std::shared_ptr<UIView> inputAccessoryView() const override { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }

  // --- Editing.
  bool isEditing() const { return isEditing_; }
  NSRange selectedRange() const { return editing_.selectedRange(); }
  // Tells the delegate of the change of selection.
  void setSelectedRange(NSRange range);
  NSRange markedRange() const { return editing_.markedRange(); }
  void selectAll();
  // Scrolls the least that shows the range's start.
  void scrollRangeToVisible(NSRange range);

  // --- Geometry, in the view's content coordinates.
  struct Line {
    size_t start = 0, end = 0;  // bytes of the text; a hard break's newline is after `end`
    double y = 0;
  };
  const std::vector<Line>& lines();
  double lineHeight() const;
  // The caret before the character at `offset`, and the one for the selection's start.
  Rect caretRectForOffset(size_t offset);
  Rect caretRect() { return caretRectForOffset(editing_.selectedRange().location); }
  // The offset nearest a point.
  size_t offsetForPoint(Point point);

  // --- UITextInput.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text().empty(); }
  void setMarkedText(const std::string& text, size_t cursor) override;
  void unmarkText() override;
  bool hasMarkedText() const override { return editing_.hasMarkedText(); }
  Rect caretRectInWindow() const override;

  // --- Responder.
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool canResignFirstResponder() const override;
  bool resignFirstResponder() override;
  bool keyPressed(const UIKeyPress& press) override;
  bool canPerformAction(const std::string& action, const void* sender) const override;
  void performAction(const std::string& action, const void* sender) override;

  void touchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void setFrame(const Rect& frame) override;
  void setBounds(const Rect& bounds) override;
  void layoutSubviews() override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;

 private:
  // The width the lines wrap at.
  double wrapWidth() const;
  double lineX(const Line& line);
  size_t lineIndexForOffset(size_t offset);
  void invalidateLines();
  bool change(NSRange range, const std::string& replacement);
  void didChange();
  void selectionDidChange();
  void moveVertically(int lines, bool extend);

  std::weak_ptr<UITextViewDelegate> textDelegate_;
  UITextEditing editing_;
  Font font_{"HelveticaNeue", 12};
  Color textColor_ = Color::Black();
  NSTextAlignment alignment_ = NSTextAlignment::Left;
  bool editable_ = true;
  bool selectable_ = true;
  EdgeInsets textContainerInset_{8, 0, 8, 0};
  UIKeyboardAppearance keyboardAppearance_ = UIKeyboardAppearance::Default;
  std::shared_ptr<UIView> inputAccessoryView_;
  bool isEditing_ = false;
  std::vector<Line> lines_;
  bool linesValid_ = false;
  double linesWidth_ = -1;
  bool touchMoved_ = false;
};

// Breaks `text` into lines no wider than `width` in `font`: at newlines, then between words, and
// inside a word longer than a line. Each line keeps the blanks that end it.
std::vector<UITextView::Line> BreakLines(const std::string& text, const Font& font, double width, double lineHeight);

}  // namespace UI
