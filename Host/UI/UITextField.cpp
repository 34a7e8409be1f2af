// The text field's editing, drawing, delegate hooks and edit actions.
#include "Host/UI/UITextField.h"

#include <algorithm>
#include <cmath>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIPasteboard.h"
#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Runs a one-line text field: keys, typed text, compositions and taps act on editing_, which holds
// text and selection, and drawRect shows the result. Insertions, deletions, cut, paste and a
// composition committed by unmarkText pass through change, which asks the delegate, edits and then
// reports through didChange. Setters and caret moves skip that path and only ask for a redraw.
// Offsets into the text must go through displayOffset before they are used on the drawn string,
// since dots differ in byte length from the characters they hide.
constexpr double kCaretWidth = 2;
const char* const kDot = "\u25CF";  // what secure entry shows for each character
const Color kPlaceholderGray{0.7, 0.7, 0.72, 1};

size_t CharacterCount(std::string_view text, size_t end) {
  size_t count = 0;
  for (size_t i = 0; i < std::min(end, text.size()); ++i) {
    if ((uint8_t(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

UITextField::UITextField(const Rect& frame) : UIControl(frame) {
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
  setContentVerticalAlignment(UIControlContentVerticalAlignment::Center);
}

UITextField::~UITextField() = default;

void UITextField::setText(std::string text) {
  editing_.setText(std::move(text));
  setNeedsDisplay();
}

void UITextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void UITextField::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void UITextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void UITextField::setPlaceholderColor(std::optional<Color> color) {
  placeholderColor_ = color;
  setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style) {
  borderStyle_ = style;
  setNeedsDisplay();
}

void UITextField::setBackground(const UIImage& image) {
  background_ = image;
  setNeedsDisplay();
}

void UITextField::setSelectedRange(NSRange range) {
  editing_.setSelectedRange(range);
  setNeedsDisplay();
}

Rect UITextField::textRectForBounds(const Rect& bounds) const {
  // A border or a background picture moves the text 7 points in from both sides, so bounds 200
  // wide leave 186. Without either the text has the full width.
  const double inset = borderStyle_ == UITextBorderStyle::None && !background_ ? 0 : 7;
  return bounds.Inset(inset, 0);
}

std::string UITextField::displayText() const {
  if (!secure_) return text();
  std::string dots;
  for (size_t i = CharacterCount(text(), text().size()); i > 0; --i) dots += kDot;
  return dots;
}

// In secure entry each character becomes one dot of three bytes, so offset 3 in "aé" becomes 2 * 3
// = 6.
size_t UITextField::displayOffset(size_t offset) const {
  return secure_ ? CharacterCount(text(), offset) * std::string_view(kDot).size() : offset;
}

// The left edge of the drawn text, shared by caret, selection, drawing and tap placement so that
// they agree. Centred text 60 wide in an area 100 wide starts 20 in.
double UITextField::textX(const Rect& area) const {
  const double width = Graphics::MeasureText(displayText(), font_).width;
  switch (alignment_) {
    case NSTextAlignment::Center: return area.MinX() + (area.Width() - width) / 2;
    case NSTextAlignment::Right: return area.MaxX() - width;
    default: return area.MinX();
  }
}

Rect UITextField::caretRect() const {
  const Rect area = isEditing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  const std::string shown = displayText();
  const size_t at = displayOffset(editing_.selectedRange().location);
  const double x = textX(area) + Graphics::MeasureText(std::string_view(shown).substr(0, at), font_).width;
  const double height = Graphics::MeasureText("Ag", font_).height;
  // Text that runs past the area would carry the caret out with it, so the caret is held at the
  // right edge, its own width inside.
  return Rect(std::min(x, area.MaxX() - kCaretWidth), area.MidY() - height / 2, kCaretWidth, height);
}

Rect UITextField::caretRectInWindow() const { return convertRectToView(caretRect(), nullptr); }

// --- Editing.

bool UITextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  auto keep = sharedView();
  // Editing begins before the keyboard tells of its frame, as on the platform.
  isEditing_ = true;
  if (clearsOnBeginEditing_) editing_.setText({});
  // If the base class refuses, isEditing_ is taken back and neither the delegate nor the listeners
  // hear that editing began.
  if (!UIControl::becomeFirstResponder()) {
    isEditing_ = false;
    return false;
  }
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(UIControlEventEditingDidBegin);
  Foundation::NotificationCenter::Default().Post(UITextFieldTextDidBeginEditingNotification, this);
  setNeedsDisplay();
  return true;
}

bool UITextField::canResignFirstResponder() const {
  auto d = delegate();
  // A forced resignation skips the delegate, so its answer cannot hold it up here. The cast is
  // needed because the delegate takes a mutable field while this query is const.
  return isResigningByForce() || !d || d->textFieldShouldEndEditing(const_cast<UITextField&>(*this));
}

bool UITextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!UIControl::resignFirstResponder()) return false;
  auto keep = sharedView();
  // Only drops the mark: the composed text stays, and unlike the field's own unmarkText this does
  // not ask the delegate.
  editing_.unmarkText();
  isEditing_ = false;
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(UIControlEventEditingDidEnd);
  Foundation::NotificationCenter::Default().Post(UITextFieldTextDidEndEditingNotification, this);
  setNeedsDisplay();
  return true;
}

bool UITextField::change(NSRange range, const std::string& replacement) {
  // The delegate is asked while the text is still the old one. On refusal nothing is edited and
  // nothing is reported.
  if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
  editing_.replace(range, replacement);
  didChange();
  return true;
}

void UITextField::didChange() {
  setNeedsDisplay();
  sendActionsForControlEvents(UIControlEventEditingChanged);
  Foundation::NotificationCenter::Default().Post(UITextFieldTextDidChangeNotification, this);
}

void UITextField::insertText(const std::string& text) {
  // A typed newline takes the path of the Return key, so it commits a composition or asks
  // textFieldShouldReturn instead of entering the text.
  if (text == "\n") {
    keyPressed({UIKey::Return});
    return;
  }
  change(editing_.replacementRange(), text);
}

void UITextField::deleteBackward() {
  const NSRange range = editing_.backwardDeletionRange();
  if (range.length) change(range, {});
}

void UITextField::setMarkedText(const std::string& text, size_t cursor) {
  // The composition is shown as typed; the delegate hears of the text once it is committed.
  editing_.setMarkedText(text, cursor);
  setNeedsDisplay();
}

// With "cd" composed after "ab", the delegate is asked about {2, 0} and "cd" while the text is
// "ab". If it refuses, the composition stays out.
void UITextField::unmarkText() {
  // Take the composition out, then put it in as an ordinary change the delegate may refuse.
  if (auto marked = editing_.takeMarkedText()) change(marked->first, marked->second);
}

bool UITextField::keyPressed(const UIKeyPress& press) {
  const bool shift = press.modifiers & UIKeyModifierShift;
  switch (press.key) {
    case UIKey::Backspace: deleteBackward(); return true;
    case UIKey::Delete: {
      const NSRange range = editing_.forwardDeletionRange();
      if (range.length) change(range, {});
      return true;
    }
    case UIKey::Left: editing_.moveLeft(shift); break;
    case UIKey::Right: editing_.moveRight(shift); break;
    // With a single line there is no line above or below, so Up and Down act as Home and End.
    case UIKey::Home:
    case UIKey::Up: editing_.moveToStart(shift); break;
    case UIKey::End:
    case UIKey::Down: editing_.moveToEnd(shift); break;
    case UIKey::Return: {
      auto keep = sharedView();
      // Return during a composition only commits it. textFieldShouldReturn is asked when Return
      // comes with nothing marked.
      if (editing_.hasMarkedText()) {
        unmarkText();
        return true;
      }
      auto d = delegate();
      if (!d || d->textFieldShouldReturn(*this)) sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
      return true;
    }
    default: return UIControl::keyPressed(press);
  }
  setNeedsDisplay();
  return true;
}

bool UITextField::canPerformAction(const std::string& action, const void* sender) const {
  return editing_.canPerformEditAction(action, isEditing_, secure_);
}

void UITextField::performAction(const std::string& action, const void* sender) {
  // Cut and paste come back through change, so the delegate can refuse them as it can typing. Copy
  // and the selecting actions do not call it.
  editing_.performEditAction(action, [this](NSRange range, const std::string& text) { return change(range, text); });
  setNeedsDisplay();
}

void UITextField::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  UIControl::touchesBegan(touches, event);
}

void UITextField::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  const bool inside = !touches.empty() && pointInside(touches.front()->locationInView(this), event);
  UIControl::touchesEnded(touches, event);
  if (!inside || !isEnabled()) return;
  // Read before becomeFirstResponder sets isEditing_, otherwise a first tap would look like a
  // later one.
  const bool wasEditing = isEditing_;
  if (!becomeFirstResponder()) return;
  if (!wasEditing) return;  // a first tap keeps the caret at the end
  // A later tap places the caret at the character nearest the finger.
  const Rect area = editingRectForBounds(bounds());
  const double x = touches.front()->locationInView(this).x - textX(area);
  size_t offset = OffsetForX(displayText(), font_, x);
  // The offset found counts bytes of the dots and not of the text, so in secure entry the caret
  // goes to the end instead.
  if (secure_) offset = text().size();
  editing_.unmarkText();
  editing_.setSelectedRange({offset, 0});
  setNeedsDisplay();
}

// --- Drawing.

Size UITextField::sizeThatFits(Size size) const {
  const Size text = Graphics::MeasureText(hasText() ? displayText() : placeholder_, font_);
  // The 14 covers the 7-point inset on both sides, whatever the border style, and the offered size
  // is not used. Text 50.2 wide gives 64.2, rounded up to 65.
  return {std::ceil(text.width + 14), std::ceil(text.height + 10)};
}

void UITextField::drawRect(Graphics::Context& context, const Rect&) {
  const Rect b = bounds();
  const Rect border = borderRectForBounds(b);
  if (background_) {
    context.DrawImage(background_, border);
  } else if (borderStyle_ == UITextBorderStyle::RoundedRect) {
    context.SetFillColor(Color::White());
    context.BeginPath();
    // Half a point in, because a stroke lies half on each side of its path: the 1-point line then
    // stays within the border rectangle.
    context.AddRoundedRect(border.Inset(0.5, 0.5), 5);
    context.FillPath();
    context.SetStrokeColor(Color{0.8, 0.8, 0.8, 1});
    context.SetLineWidth(1);
    context.BeginPath();
    context.AddRoundedRect(border.Inset(0.5, 0.5), 5);
    context.StrokePath();
  } else if (borderStyle_ == UITextBorderStyle::Line || borderStyle_ == UITextBorderStyle::Bezel) {
    context.SetStrokeColor(Color{0.3, 0.3, 0.3, 1});
    context.SetLineWidth(1);
    context.StrokeRect(border.Inset(0.5, 0.5));
  }
  const Rect area = isEditing_ ? editingRectForBounds(b) : textRectForBounds(b);
  Graphics::TextStyle style;
  style.font = font_;
  style.alignment = alignment_;
  style.lineBreak = isEditing_ ? NSLineBreakMode::Clip : NSLineBreakMode::TruncateTail;
  style.verticalAlignment = Graphics::VerticalAlignment::Center;
  context.SaveState();
  context.ClipToRect(area);
  if (!hasText()) {
    if (!placeholder_.empty()) {
      style.color = placeholderColor_.value_or(kPlaceholderGray);
      Graphics::DrawText(context, placeholder_, isEditing_ ? area : placeholderRectForBounds(b), style);
    }
  } else {
    const std::string shown = displayText();
    const double x = textX(area);
    const double lineHeight = Graphics::MeasureText("Ag", font_).height;
    auto xAt = [&](size_t offset) {
      return x + Graphics::MeasureText(std::string_view(shown).substr(0, displayOffset(offset)), font_).width;
    };
    const NSRange selection = editing_.selectedRange();
    if (isEditing_ && selection.length) {
      Color tint = tintColor();
      tint.alpha = 0.25;
      context.SetFillColor(tint);
      context.FillRect(Rect(xAt(selection.location), area.MidY() - lineHeight / 2,
                            xAt(selection.end()) - xAt(selection.location), lineHeight));
    }
    style.color = textColor_;
    // x already accounts for the alignment. Aligning again within the widened rectangle would part
    // the text from its caret and selection.
    style.alignment = NSTextAlignment::Left;
    Graphics::DrawText(context, shown, Rect(x, area.MinY(), std::max(area.MaxX() - x, 1.0) + 1000, area.Height()), style);
    if (editing_.hasMarkedText()) {
      const NSRange marked = editing_.markedRange();
      context.SetFillColor(tintColor());
      context.FillRect(Rect(xAt(marked.location), area.MidY() + lineHeight / 2 - 1,
                            xAt(marked.end()) - xAt(marked.location), 1.5));
    }
  }
  context.RestoreState();
  // Stands outside the text branch, so an empty field shows its caret too. A selection is shown in
  // place of the caret.
  if (isEditing_ && editing_.selectedRange().length == 0) {
    context.SetFillColor(tintColor());
    context.FillRect(caretRect());
  }
}

}  // namespace UI
