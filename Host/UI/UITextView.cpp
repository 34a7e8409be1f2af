// The text view's line breaking, editing, drawing and delegate hooks.
#include "Host/UI/UITextView.h"

#include <algorithm>
#include <cmath>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Graphics/Context.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UITouch.h"

namespace UI {
namespace {

// Keeps the text as line records holding byte offsets and a y, and answers drawing, hit testing
// and caret movement from that one cache. Changes to text, font, insets or width only mark the
// cache stale; the next call to lines() breaks the text again and updates the scroll view's
// content size. Typed text, deletions, committed compositions and edit actions pass through
// change(), where the delegate may refuse, and then didChange(), which tells observers and scrolls
// to the caret. Horizontal placement is not cached: lineX() works it out from the alignment
// whenever it is needed.
constexpr double kCaretWidth = 2;

bool IsContinuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// Steps over one whole UTF-8 character, so no caller cuts one in half: at a two-byte letter
// starting at 4 the result is 6. At or past the end it stays at the text's size.
size_t NextBoundary(const std::string& text, size_t offset) {
  if (offset >= text.size()) return text.size();
  ++offset;
  while (offset < text.size() && IsContinuation(text[offset])) ++offset;
  return offset;
}

// An empty or reversed range measures 0, which also keeps the unsigned to - from from wrapping
// around.
double Width(const std::string& text, size_t from, size_t to, const Font& font) {
  return to <= from ? 0 : Graphics::MeasureText(std::string_view(text).substr(from, to - from), font).width;
}

}  // namespace

// Greedy breaking, one stretch between newlines at a time. Empty text still gives one line, {0,
// 0}, and a text ending in a newline gives an empty last line, so callers may rely on at least one
// line. If five characters fit, "aa bb cc" becomes [0,6) and [6,8), while "aa bbbb" becomes [0,3)
// and [3,7).
std::vector<UITextView::Line> BreakLines(const std::string& text, const Font& font, double width, double lineHeight) {
  std::vector<UITextView::Line> lines;
  auto emit = [&](size_t start, size_t end) { lines.push_back({start, end, double(lines.size()) * lineHeight}); };
  size_t p = 0;
  for (;;) {
    size_t q = text.find('\n', p);
    if (q == std::string::npos) q = text.size();
    // The loop below emits nothing for an empty stretch, so a blank line is added here.
    if (p == q) emit(p, q);
    size_t i = p;
    while (i < q) {
      size_t e = i, lastBreak = std::string::npos;
      while (e < q) {
        const size_t next = NextBoundary(text, e);
        // The first character is taken even when it is wider than the line; without e > i the line
        // would stay empty and the loop would never advance.
        if (e > i && Width(text, i, next, font) > width) break;
        e = next;
        if (text[e - 1] == ' ' || text[e - 1] == '\t') lastBreak = e;
      }
      if (e < q) {
        if (text[e] == ' ' || text[e] == '\t') {
          // Blanks where the line breaks stay at its end.
          while (e < q && (text[e] == ' ' || text[e] == '\t')) ++e;
        } else if (lastBreak != std::string::npos) {
          // The line stopped inside a word, so it goes back to just after the last blank. With no
          // blank on the line, e stays put and the word itself is split.
          e = lastBreak;
        }
      }
      emit(i, e);
      i = e;
    }
    if (q == text.size()) break;
    // Skips the newline, which belongs to no line. After a hard break the next start is therefore
    // end + 1, while after a wrap it equals end; offsetForPoint tells the two apart by this.
    p = q + 1;
  }
  return lines;
}

UITextView::UITextView(const Rect& frame) : UIScrollView(frame) {
  setOpaque(false);
  setBackgroundColor(Color::White());
  setContentMode(ContentMode::Redraw);
  setShowsHorizontalScrollIndicator(false);
  setAlwaysBounceVertical(false);
}

UITextView::~UITextView() = default;

// The same object is registered twice: here under its text view type, and in the base class for
// the scroll callbacks.
void UITextView::setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) {
  textDelegate_ = delegate;
  UIScrollView::setDelegate(delegate);
}

void UITextView::setText(std::string text) {
  // The same text keeps its lines: reused cells set theirs anew on every fill.
  const bool same = text == editing_.text();
  // The comparison has to come before this call, which moves the argument away and replaces the
  // text it was compared with.
  editing_.setText(std::move(text));
  if (same) {
    setNeedsDisplay();  // the caret moved to the end
  } else {
    invalidateLines();
  }
}

void UITextView::setFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  invalidateLines();
}

void UITextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

// Alignment moves lines sideways but never changes where they break, so a redraw is enough.
void UITextView::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void UITextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && isFirstResponder()) resignFirstResponder();
}

void UITextView::setTextContainerInset(const EdgeInsets& insets) {
  textContainerInset_ = insets;
  invalidateLines();
}

void UITextView::setFrame(const Rect& frame) {
  UIScrollView::setFrame(frame);
  // Only a width other than the one the lines were broken for makes them stale; a change of height
  // or position keeps them.
  if (bounds().Width() != linesWidth_) invalidateLines();
}

void UITextView::setBounds(const Rect& bounds) {
  const Point before = contentOffset();
  UIScrollView::setBounds(bounds);
  if (bounds.Width() != linesWidth_) invalidateLines();
  // The view draws its own content: a scroll shows other lines.
  if (contentOffset() != before) setNeedsDisplay();
}

// Nothing is measured here, so several changes in a row cost one breaking. The layout request
// matters as much as the redraw: layoutSubviews calls lines(), which brings the content size up to
// date.
void UITextView::invalidateLines() {
  linesValid_ = false;
  setNeedsLayout();
  setNeedsDisplay();
}

double UITextView::lineHeight() const { return std::ceil(Graphics::MeasureText("Ag", font_).height); }

// Bounds 320 wide with no side insets leave 310, after 5 points of padding on each side. A view
// with no usable width yet gets 1e9, so its text does not wrap after every character.
double UITextView::wrapWidth() const {
  const double width = bounds().Width() - textContainerInset_.left - textContainerInset_.right - 2 * kLineFragmentPadding;
  return width > 1 ? width : 1e9;
}

// The returned reference is to the cache itself, so its lines must not be used after something has
// invalidated them and lines() has run again.
const std::vector<UITextView::Line>& UITextView::lines() {
  if (!linesValid_) {
    lines_ = BreakLines(text(), font_, wrapWidth(), lineHeight());
    for (Line& line : lines_) line.y += textContainerInset_.top;
    // The cache is marked valid and its width recorded before the content size is set, so a call
    // back into this view from there finds finished lines instead of breaking them again.
    linesValid_ = true;
    linesWidth_ = bounds().Width();
    // Three lines of 15 points with insets of 8 above and below make a content height of 61.
    const double height = textContainerInset_.top + double(lines_.size()) * lineHeight() + textContainerInset_.bottom;
    if (contentSize() != Size{bounds().Width(), height}) setContentSize({bounds().Width(), height});
  }
  return lines_;
}

void UITextView::layoutSubviews() {
  // Runs before the base class lays out, so that scrolling works with the content size of the
  // current text.
  lines();
  UIScrollView::layoutSubviews();
}

double UITextView::lineX(const Line& line) {
  const double left = textContainerInset_.left + kLineFragmentPadding;
  if (alignment_ == NSTextAlignment::Left || alignment_ == NSTextAlignment::Justified) return left;
  // Blanks at the end of a wrapped line do not move it.
  size_t end = line.end;
  while (end > line.start && (text()[end - 1] == ' ' || text()[end - 1] == '\t')) --end;
  // With 310 to wrap at and 110 of text, 200 are spare: a centred line shifts by 100, a
  // right-aligned one by 200. Text wider than the space shifts by 0, not to the left.
  const double spare = std::max(wrapWidth() - Width(text(), line.start, end, font_), 0.0);
  if (wrapWidth() >= 1e9) return left;
  return alignment_ == NSTextAlignment::Center ? left + spare / 2 : left + spare;
}

// Picks the last line that starts at or before the offset. With lines [0,6) and [6,8), offset 6
// belongs to the second line, so a caret at a wrap shows at the start of the lower line.
size_t UITextView::lineIndexForOffset(size_t offset) {
  const auto& all = lines();
  size_t index = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].start <= offset) index = i;
  }
  return index;
}

Rect UITextView::caretRectForOffset(size_t offset) {
  // Offsets past the text are treated as its end, and the measured part stops at the line's end.
  offset = std::min(offset, text().size());
  const Line line = lines()[lineIndexForOffset(offset)];
  const double x = lineX(line) + Width(text(), line.start, std::min(offset, line.end), font_);
  return Rect(x, line.y, kCaretWidth, lineHeight());
}

Rect UITextView::caretRectInWindow() const {
  // The lines are built on demand, which alters the cache even when the caller only asks for the
  // caret.
  auto* self = const_cast<UITextView*>(this);
  return convertRectToView(self->caretRect(), nullptr);
}

size_t UITextView::offsetForPoint(Point point) {
  const auto& all = lines();
  const double row = std::floor((point.y - textContainerInset_.top) / lineHeight());
  // Points above the text fall on the first line and points below it on the last. With a top inset
  // of 8 and lines of 15, y = 30 gives row 1. Subtracting 1 is sound because there is at least one
  // line.
  const size_t index = size_t(std::clamp(row, 0.0, double(all.size() - 1)));
  const Line& line = all[index];
  const std::string lineText = text().substr(line.start, line.end - line.start);
  size_t offset = line.start + OffsetForX(lineText, font_, point.x - lineX(line));
  // A wrapped line's end is the next line's start: stay on this line.
  if (offset == line.end && index + 1 < all.size() && all[index + 1].start == line.end && line.end > line.start) {
    // With lines [0,6) and [6,8), a point far to the right on the first gives 6, which would show
    // on the second; this steps back to 5. After a hard break the end is kept, as the next line
    // starts one byte later.
    offset = editing_.previousBoundary(line.end);
  }
  return offset;
}

// --- Editing.

void UITextView::setSelectedRange(NSRange range) {
  editing_.setSelectedRange(range);
  selectionDidChange();
}

void UITextView::selectAll() {
  editing_.selectAll();
  selectionDidChange();
}

void UITextView::selectionDidChange() {
  setNeedsDisplay();
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(*this);
}

void UITextView::scrollRangeToVisible(NSRange range) {
  Rect caret = caretRectForOffset(range.location);
  // The negative inset makes the rectangle taller by half the top inset above and below, so the
  // caret does not end up tight against the edge.
  caret = caret.Inset(0, -textContainerInset_.top / 2);
  scrollRectToVisible(caret, false);
}

bool UITextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = textViewDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  // Holds the view alive through the calls that follow, since a delegate or observer may drop the
  // last other reference to it.
  auto keep = sharedView();
  // Set before the base class runs, so code called from there already sees the view as editing; it
  // is taken back if the base class refuses.
  isEditing_ = true;
  if (!UIScrollView::becomeFirstResponder()) {
    isEditing_ = false;
    return false;
  }
  if (auto d = textViewDelegate()) d->textViewDidBeginEditing(*this);
  Foundation::NotificationCenter::Default().Post(UITextViewTextDidBeginEditingNotification, this);
  setNeedsDisplay();
  return true;
}

// The delegate is asked only when there is one and the resignation is not forced.
bool UITextView::canResignFirstResponder() const {
  auto d = textViewDelegate();
  return isResigningByForce() || !d || d->textViewShouldEndEditing(const_cast<UITextView&>(*this));
}

bool UITextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!UIScrollView::resignFirstResponder()) return false;
  auto keep = sharedView();
  // Commits a pending composition while isEditing_ is still true, so the delegate hears of that
  // change before it hears that editing ended.
  unmarkText();
  isEditing_ = false;
  if (auto d = textViewDelegate()) d->textViewDidEndEditing(*this);
  Foundation::NotificationCenter::Default().Post(UITextViewTextDidEndEditingNotification, this);
  setNeedsDisplay();
  return true;
}

// False means the delegate refused and the text is untouched. The delegate sees the range and
// replacement before the model does, so the range refers to the old text.
bool UITextView::change(NSRange range, const std::string& replacement) {
  if (auto d = textViewDelegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
  editing_.replace(range, replacement);
  didChange();
  return true;
}

void UITextView::didChange() {
  // Comes before the callbacks, so a delegate that asks for lines or a caret gets those of the new
  // text.
  invalidateLines();
  auto keep = sharedView();
  if (auto d = textViewDelegate()) d->textViewDidChange(*this);
  Foundation::NotificationCenter::Default().Post(UITextViewTextDidChangeNotification, this);
  if (isEditing_) scrollRangeToVisible(editing_.selectedRange());
}

void UITextView::insertText(const std::string& text) { change(editing_.replacementRange(), text); }

void UITextView::deleteBackward() {
  const NSRange range = editing_.backwardDeletionRange();
  // An empty range means there is nothing to delete; the delegate is then neither asked nor told.
  if (range.length) change(range, {});
}

void UITextView::setMarkedText(const std::string& text, size_t cursor) {
  // The composition is shown as typed; the delegate hears of the text once it is committed.
  editing_.setMarkedText(text, cursor);
  invalidateLines();
}

void UITextView::unmarkText() {
  if (auto marked = editing_.takeMarkedText()) {
    // Needed even though change() leads to the same call: when the delegate refuses, change()
    // returns early, and the lines would still be those of the composition.
    invalidateLines();
    change(marked->first, marked->second);
  }
}

// Takes the caret's x, aims at the middle of the line above or below and lets offsetForPoint find
// the nearest character. On the first line, up goes to the start of the text; on the last, down
// goes to its end.
void UITextView::moveVertically(int step, bool extend) {
  // Extending starts from the selection's end; a plain move starts from its location.
  const size_t from = editing_.selectedRange().location == editing_.selectedRange().end() || !extend
                          ? editing_.selectedRange().location
                          : editing_.selectedRange().end();
  const size_t index = lineIndexForOffset(from);
  const auto& all = lines();
  if ((step < 0 && index == 0) || (step > 0 && index + 1 >= all.size())) {
    editing_.moveTo(step < 0 ? 0 : text().size(), extend);
    return;
  }
  const Rect caret = caretRectForOffset(from);
  const Line& target = all[size_t(int(index) + step)];
  editing_.moveTo(offsetForPoint({caret.MinX(), target.y + lineHeight() / 2}), extend);
}

// Keys that edit return at once, because change() does its own reporting. Keys that move the caret
// break out of the switch to the shared selectionDidChange() call. Other keys go to the base
// class.
bool UITextView::keyPressed(const UIKeyPress& press) {
  const bool shift = press.modifiers & UIKeyModifierShift;
  switch (press.key) {
    case UIKey::Backspace: deleteBackward(); return true;
    case UIKey::Delete: {
      const NSRange range = editing_.forwardDeletionRange();
      if (range.length) change(range, {});
      return true;
    }
    case UIKey::Return:
      // Return commits a composition; otherwise it starts a new line.
      if (editing_.hasMarkedText()) {
        unmarkText();
      } else {
        insertText("\n");
      }
      return true;
    case UIKey::Tab: insertText("\t"); return true;
    case UIKey::Left: editing_.moveLeft(shift); break;
    case UIKey::Right: editing_.moveRight(shift); break;
    case UIKey::Up: moveVertically(-1, shift); break;
    case UIKey::Down: moveVertically(+1, shift); break;
    case UIKey::Home: editing_.moveTo(lines()[lineIndexForOffset(editing_.selectedRange().location)].start, shift); break;
    case UIKey::End: editing_.moveTo(lines()[lineIndexForOffset(editing_.selectedRange().end())].end, shift); break;
    default: return UIScrollView::keyPressed(press);
  }
  selectionDidChange();
  return true;
}

bool UITextView::canPerformAction(const std::string& action, const void* sender) const {
  if (!selectable_) return false;
  if ((action == "cut:" || action == "paste:") && !editable_) return false;
  return editing_.canPerformEditAction(action, isEditing_, false);
}

void UITextView::performAction(const std::string& action, const void* sender) {
  const NSRange before = editing_.selectedRange();
  // Edits made by an action go through change(), so the delegate can refuse a paste just as it can
  // refuse typing.
  editing_.performEditAction(action, [this](NSRange range, const std::string& text) { return change(range, text); });
  // An action that leaves the selection as it was does not report a selection change.
  if (editing_.selectedRange() != before) selectionDidChange();
  setNeedsDisplay();
}

void UITextView::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  touchMoved_ = false;
  UIScrollView::touchesBegan(touches, event);
}

void UITextView::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  UIScrollView::touchesEnded(touches, event);
  if (touches.empty() || isDragging() || !pointInside(touches.front()->locationInView(this), event)) return;
  // Read before becomeFirstResponder(), which sets isEditing_; afterwards a first tap would look
  // like a later one.
  const bool wasEditing = isEditing_;
  if (!becomeFirstResponder()) return;
  if (!wasEditing) {
    // A first tap puts the caret at the end, as the platform does.
    editing_.setSelectedRange({text().size(), 0});
  } else {
    editing_.unmarkText();
    editing_.setSelectedRange({offsetForPoint(touches.front()->locationInView(this)), 0});
  }
  selectionDidChange();
}

// --- Drawing.

void UITextView::drawRect(Graphics::Context& context, const Rect& rect) {
  const auto& all = lines();
  const double height = lineHeight();
  Graphics::TextStyle style;
  style.font = font_;
  style.color = textColor_;
  // Each line is already broken and placed by lineX, so the text is drawn from the left without
  // further alignment or wrapping.
  style.alignment = NSTextAlignment::Left;
  style.lineBreak = NSLineBreakMode::Clip;
  style.verticalAlignment = Graphics::VerticalAlignment::Top;
  const NSRange selection = editing_.selectedRange();
  const NSRange marked = editing_.markedRange();
  // The part of a range on a line, as x from and to.
  auto span = [&](const Line& line, NSRange range, double x, bool pastEnd) -> std::pair<double, double> {
    // Cuts the range to the line: for bytes [4,9) on the line [6,12), it spans 6 to 9.
    const size_t from = std::max(range.location, line.start), to = std::min(range.end(), line.end);
    double right = x + Width(text(), line.start, to, font_);
    if (pastEnd && range.end() > line.end) right += 4;  // the newline is selected too
    return {x + Width(text(), line.start, from, font_), right};
  };
  for (const Line& line : all) {
    if (line.y + height < rect.MinY() || line.y > rect.MaxY()) continue;
    const double x = lineX(line);
    // Touching line.end counts, so a selection that starts at a line's newline still shows there.
    // An empty line inside a selection gets a strip 4 points wide. This is filled before the text,
    // which therefore stays on top.
    if (isEditing_ && selection.length && selection.location <= line.end && selection.end() > line.start) {
      Color tint = tintColor();
      tint.alpha = 0.25;
      context.SetFillColor(tint);
      const auto [left, right] = span(line, selection, x, true);
      context.FillRect(Rect(left, line.y, right - left, height));
    }
    if (line.end > line.start) {
      const std::string shown = text().substr(line.start, line.end - line.start);
      // The extra 1000 points keep the end of a line from being clipped, such as blanks that run
      // past the wrap width.
      Graphics::DrawText(context, shown, Rect(x, line.y, std::max(bounds().Width(), 1.0) + 1000, height), style);
    }
    if (marked.length && marked.location < line.end && marked.end() > line.start) {
      context.SetFillColor(tintColor());
      const auto [left, right] = span(line, marked, x, false);
      // Underlines the composition with a bar 1.5 points high along the bottom of the line.
      context.FillRect(Rect(left, line.y + height - 1.5, right - left, 1.5));
    }
  }
  if (isEditing_ && selection.length == 0) {
    context.SetFillColor(tintColor());
    context.FillRect(caretRect());
  }
}

}  // namespace UI
