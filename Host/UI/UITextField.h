// A text field: one line of editable text with a placeholder, secure entry, a border or a
// background picture. A tap makes it the first responder and places the caret; keys, typed text
// and the input method's composition edit it; the delegate may refuse each change. Subclasses
// move the text by overriding the text and editing rectangles.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Host/UI/UIControl.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UILabel.h"
#include "Host/UI/UITextEditing.h"

namespace UI {

class UITextField;

// The platform's numbering of the editing events.
inline constexpr uint32_t UIControlEventEditingDidBegin = 1 << 16;
inline constexpr uint32_t UIControlEventEditingChanged = 1 << 17;
inline constexpr uint32_t UIControlEventEditingDidEnd = 1 << 18;
inline constexpr uint32_t UIControlEventEditingDidEndOnExit = 1 << 19;

inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

enum class UITextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class UIReturnKeyType { Default = 0, Go = 1, Next = 4, Search = 6, Send = 7, Done = 9 };

// Held weakly. Ranges are bytes of the UTF-8 text.
class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(UITextField& field) { return true; }
  virtual void textFieldDidBeginEditing(UITextField& field) {}
  virtual bool textFieldShouldEndEditing(UITextField& field) { return true; }
  virtual void textFieldDidEndEditing(UITextField& field) {}
  virtual bool shouldChangeCharactersInRange(UITextField& field, NSRange range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(UITextField& field) { return true; }
  virtual bool textFieldShouldReturn(UITextField& field) { return true; }
};

class UITextField : public UIControl, public UITextInput {
 public:
  explicit UITextField(const Rect& frame = Rect());
  ~UITextField() override;

  std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

  const std::string& text() const { return editing_.text(); }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  std::optional<Color> placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::optional<Color> color);
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  // Shown as dots; never copied or cut.
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  UITextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(UITextBorderStyle style);
  // Stretched over the bounds (resizable pictures keep their caps); hides the border.
  const UIImage& background() const { return background_; }
  void setBackground(const UIImage& image);
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  UIKeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
  void setKeyboardAppearance(UIKeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
  std::shared_ptr<UIView> inputAccessoryView() const override { return inputAccessoryView_; }
  void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }

  // --- Editing.
  bool isEditing() const { return isEditing_; }
  NSRange selectedRange() const { return editing_.selectedRange(); }
  void setSelectedRange(NSRange range);
  NSRange markedRange() const { return editing_.markedRange(); }

  // --- Where things go; subclasses override them.
  virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
  virtual Rect textRectForBounds(const Rect& bounds) const;
  virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
  virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
  // The caret in the field's own coordinates.
  Rect caretRect() const;

  // --- UITextInput.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text().empty(); }
  void setMarkedText(const std::string& text, size_t cursor) override;
  void unmarkText() override;
  bool hasMarkedText() const override { return editing_.hasMarkedText(); }
  Rect caretRectInWindow() const override;

  // --- Responder.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool canResignFirstResponder() const override;
  bool resignFirstResponder() override;
  bool keyPressed(const UIKeyPress& press) override;
  bool canPerformAction(const std::string& action, const void* sender) const override;
  void performAction(const std::string& action, const void* sender) override;

  void touchesBegan(const UITouchSet& touches, const UIEvent* event) override;
  void touchesEnded(const UITouchSet& touches, const UIEvent* event) override;
  void drawRect(Graphics::Context& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override;

 private:
  // The text as drawn (dots for secure entry) and its byte offset for an offset of the text.
  std::string displayText() const;
  size_t displayOffset(size_t offset) const;
  double textX(const Rect& area) const;
  // Replaces `range` when the delegate agrees; true when it did.
  bool change(NSRange range, const std::string& replacement);
  void didChange();

  std::weak_ptr<UITextFieldDelegate> delegate_;
  UITextEditing editing_;
  std::string placeholder_;
  Font font_{"HelveticaNeue", 17};
  Color textColor_ = Color::Black();
  std::optional<Color> placeholderColor_;
  NSTextAlignment alignment_ = NSTextAlignment::Left;
  bool secure_ = false;
  UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
  UIImage background_;
  bool clearsOnBeginEditing_ = false;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  UIKeyboardAppearance keyboardAppearance_ = UIKeyboardAppearance::Default;
  std::shared_ptr<UIView> inputAccessoryView_;
  bool isEditing_ = false;
};

}  // namespace UI
