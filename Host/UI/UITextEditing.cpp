// Edits of text, selection and composition on UTF-8 character boundaries.
#include "Host/UI/UITextEditing.h"

#include <algorithm>
#include <cctype>

#include "Host/Graphics/Text.h"
#include "Host/UI/UIPasteboard.h"

namespace UI {
namespace {

// Holds a string with its selection and the input method's marked range as byte offsets, and steps
// by whole UTF-8 characters by skipping continuation bytes. Each edit of the string resets
// selection, mark and anchor_ with it, so that none of them points past the text. A selection
// grows from anchor_, so code that sets selection_ must set anchor_ too. Cut and paste do not edit
// directly but call back into the owner, which decides whether the change happens.
bool IsContinuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

}  // namespace

size_t UITextEditing::previousBoundary(size_t offset) const {
  offset = std::min(offset, text_.size());
  if (offset == 0) return 0;
  --offset;
  while (offset > 0 && IsContinuation(text_[offset])) --offset;
  return offset;
}

size_t UITextEditing::nextBoundary(size_t offset) const {
  if (offset >= text_.size()) return text_.size();
  ++offset;
  while (offset < text_.size() && IsContinuation(text_[offset])) ++offset;
  return offset;
}

void UITextEditing::setText(std::string text) {
  text_ = std::move(text);
  marked_ = {};
  selection_ = {text_.size(), 0};
  anchor_ = text_.size();
}

void UITextEditing::setSelectedRange(NSRange range) {
  size_t start = std::min(range.location, text_.size());
  size_t end = std::min(range.location + std::min(range.length, text_.size()), text_.size());
  while (start > 0 && start < text_.size() && IsContinuation(text_[start])) --start;
  while (end < text_.size() && IsContinuation(text_[end])) ++end;
  // The start has moved back and the end forward, so a half covered character is selected whole:
  // {1, 1} in a two-byte "é" becomes {0, 2}.
  selection_ = {start, std::max(end, start) - start};
  anchor_ = start;
}

// Cuts the range to the text but does not move it onto character boundaries, so callers must pass
// one that lies on them. The cut matters when a callback ran between choosing the range and this
// edit.
void UITextEditing::replace(NSRange range, const std::string& text) {
  range.location = std::min(range.location, text_.size());
  range.length = std::min(range.length, text_.size() - range.location);
  text_.replace(range.location, range.length, text);
  marked_ = {};
  selection_ = {range.location + text.size(), 0};
  anchor_ = selection_.location;
}

void UITextEditing::setMarkedText(const std::string& text, size_t cursor) {
  // Read before the string changes. During a composition this is the previous marked text, so each
  // update replaces the last one instead of adding to it.
  const NSRange range = replacementRange();
  text_.replace(range.location, range.length, text);
  marked_ = {range.location, text.size()};
  selection_ = {range.location + std::min(cursor, text.size()), 0};
  anchor_ = selection_.location;
}

NSRange UITextEditing::backwardDeletionRange() const {
  if (selection_.length > 0) return selection_;
  const size_t start = previousBoundary(selection_.location);
  return {start, selection_.location - start};
}

NSRange UITextEditing::forwardDeletionRange() const {
  if (selection_.length > 0) return selection_;
  return {selection_.location, nextBoundary(selection_.location) - selection_.location};
}

// anchor_ tells which end of the selection stays put: the start if it equals the location,
// otherwise the end.
size_t UITextEditing::anchor() const {
  return anchor_ == selection_.location ? selection_.location : selection_.end();
}

namespace {

// The selection from a fixed anchor to a moving end.
NSRange Span(size_t anchor, size_t moving) {
  return anchor <= moving ? NSRange{anchor, moving - anchor} : NSRange{moving, anchor - moving};
}

}  // namespace

void UITextEditing::moveLeft(bool extend) {
  if (!extend) {
    const size_t to = selection_.length ? selection_.location : previousBoundary(selection_.location);
    selection_ = {to, 0};
    anchor_ = to;
    return;
  }
  // With the caret at 2 in "hello", extending right gives {2, 1}, extending left shrinks that to
  // {2, 0}, and left once more gives {1, 1} with the fixed end still at 2.
  const size_t fixed = anchor_ == selection_.location && selection_.length ? selection_.location : selection_.end();
  const size_t moving = fixed == selection_.location ? selection_.end() : selection_.location;
  selection_ = Span(fixed, previousBoundary(moving));
  anchor_ = fixed;
}

void UITextEditing::moveRight(bool extend) {
  if (!extend) {
    const size_t to = selection_.length ? selection_.end() : nextBoundary(selection_.location);
    selection_ = {to, 0};
    anchor_ = to;
    return;
  }
  const size_t fixed = anchor_ == selection_.location ? selection_.location : selection_.end();
  const size_t moving = fixed == selection_.location ? selection_.end() : selection_.location;
  selection_ = Span(fixed, nextBoundary(moving));
  anchor_ = fixed;
}

void UITextEditing::moveToStart(bool extend) {
  const size_t fixed = extend ? anchor() : 0;
  selection_ = Span(fixed, 0);
  anchor_ = fixed;
}

void UITextEditing::moveToEnd(bool extend) {
  const size_t fixed = extend ? anchor() : text_.size();
  selection_ = Span(fixed, text_.size());
  anchor_ = fixed;
}

void UITextEditing::moveTo(size_t offset, bool extend) {
  offset = std::min(offset, text_.size());
  while (offset > 0 && offset < text_.size() && IsContinuation(text_[offset])) --offset;
  const size_t fixed = extend ? anchor() : offset;
  selection_ = Span(fixed, offset);
  anchor_ = fixed;
}

std::optional<std::pair<NSRange, std::string>> UITextEditing::takeMarkedText() {
  if (!hasMarkedText()) return std::nullopt;
  const NSRange marked = marked_;
  // Copied out first, because the replacement below removes it. With "cd" marked in "abcd" the
  // answer is {2, 0} and "cd", and "ab" is left.
  std::string committed = text_.substr(marked.location, marked.length);
  replace(marked, {});
  return std::make_pair(NSRange{marked.location, 0}, std::move(committed));
}

bool UITextEditing::canPerformEditAction(const std::string& action, bool editing, bool secure) const {
  const bool selection = selection_.length > 0;
  if (action == "copy:" || action == "cut:") return selection && !secure;
  if (action == "paste:") return editing && UIPasteboard::generalPasteboard().hasStrings();
  if (action == "select:") return !selection && !text_.empty() && !secure;
  if (action == "selectAll:") return !text_.empty() && selection_.length < text_.size();
  return false;
}

void UITextEditing::performEditAction(const std::string& action, const Change& change) {
  if (action == "copy:" || action == "cut:") {
    // The pasteboard is filled before the change is asked for, so a cut that the owner refuses has
    // still copied the text.
    UIPasteboard::generalPasteboard().setString(selectedText());
    if (action == "cut:") change(selection_, {});
  } else if (action == "paste:") {
    change(replacementRange(), UIPasteboard::generalPasteboard().string());
  } else if (action == "select:") {
    setSelectedRange(wordAt(selection_.location));
  } else if (action == "selectAll:") {
    selectAll();
  }
}

NSRange UITextEditing::wordAt(size_t offset) const {
  // Bytes from 0x80 up count as parts of a word, so a multi-byte character is not split. The cast
  // keeps negative values away from isalnum.
  auto isWord = [&](size_t i) { return i < text_.size() && (std::isalnum(uint8_t(text_[i])) || uint8_t(text_[i]) >= 0x80); };
  offset = std::min(offset, text_.size());
  size_t start = offset, end = offset;
  // A caret just behind a word takes that word: offset 2 in "hi there" steps back to 1 and the
  // result is {0, 2}.
  if (!isWord(start) && start > 0 && isWord(start - 1)) --start;
  if (!isWord(start)) return {offset, 0};
  while (start > 0 && isWord(start - 1)) --start;
  end = start;
  while (isWord(end)) ++end;
  return {start, end - start};
}

// Measures each prefix that ends on a character boundary and keeps the closest, the earlier one on
// a tie: with prefix widths 10 and 20, x = 15 gives offset 1. An x left of the line gives 0.
size_t OffsetForX(const std::string& line, const Graphics::Font& font, double x) {
  size_t best = 0;
  double bestDistance = std::abs(x);
  for (size_t i = 1; i <= line.size(); ++i) {
    if (i < line.size() && IsContinuation(line[i])) continue;
    const double distance = std::abs(Graphics::MeasureText(std::string_view(line).substr(0, i), font).width - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace UI
