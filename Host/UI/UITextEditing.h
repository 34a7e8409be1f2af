// What text fields and text views share while editing: the text, the selection and the input
// method's marked text, in byte offsets of UTF-8 always on character boundaries, and the edits
// keys and the pasteboard make to them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Host/Graphics/Font.h"

namespace UI {

// A range of the text in bytes of UTF-8.
struct NSRange {
  size_t location = 0;
  size_t length = 0;
  size_t end() const { return location + length; }
  friend bool operator==(const NSRange&, const NSRange&) = default;
};

class UITextEditing {
 public:
  const std::string& text() const { return text_; }
  // Puts the caret at the end and ends any composition.
  void setText(std::string text);
  NSRange selectedRange() const { return selection_; }
  // Kept within the text and moved to character boundaries.
  void setSelectedRange(NSRange range);
  // The composition; length 0 when there is none.
  NSRange markedRange() const { return marked_; }
  bool hasMarkedText() const { return marked_.length > 0; }
  std::string selectedText() const { return text_.substr(selection_.location, selection_.length); }

  // The range an insertion replaces: the marked text, else the selection.
  NSRange replacementRange() const { return hasMarkedText() ? marked_ : selection_; }
  // Replaces `range` with `text` and puts the caret after it; ends the composition.
  void replace(NSRange range, const std::string& text);
  // The composition replaces the marked text (or the selection); the caret goes `cursor` bytes
  // into it. An empty text removes the marked text.
  void setMarkedText(const std::string& text, size_t cursor);
  // The marked text stays as typed text.
  void unmarkText() { marked_ = {}; }
  // The range Backspace (or Delete) removes: the selection, else the character before (after)
  // the caret; empty at the start (end).
  NSRange backwardDeletionRange() const;
  NSRange forwardDeletionRange() const;
  // The caret one character left or right; `extend` grows the selection instead.
  void moveLeft(bool extend);
  void moveRight(bool extend);
  void moveToStart(bool extend);
  void moveToEnd(bool extend);
  void selectAll() { setSelectedRange({0, text_.size()}); }
  // The caret to `offset`; `extend` grows the selection from its fixed end instead.
  void moveTo(size_t offset, bool extend);
  // The word around the caret (letters and digits), else nothing.
  NSRange wordAt(size_t offset) const;

  size_t previousBoundary(size_t offset) const;
  size_t nextBoundary(size_t offset) const;

  // --- What text fields and text views do alike. A change replaces a range with a text when
  // the owner's delegate agrees; true when it did.
  using Change = std::function<bool(NSRange range, const std::string& replacement)>;
  // Takes the composition out of the text and answers where it was and what it said, so the
  // owner can put it back as an ordinary change its delegate may refuse; none without one.
  std::optional<std::pair<NSRange, std::string>> takeMarkedText();
  // "copy:", "cut:", "paste:", "select:" and "selectAll:"; secure text is never copied or cut.
  bool canPerformEditAction(const std::string& action, bool editing, bool secure) const;
  // Performs one that canPerformEditAction allowed.
  void performEditAction(const std::string& action, const Change& change);

 private:
  size_t anchor() const;
  std::string text_;
  NSRange selection_;
  NSRange marked_;
  size_t anchor_ = 0;  // the fixed end of an extended selection
};

// The byte offset in `text` nearest to `x` points from the start of a line in `font`.
size_t OffsetForX(const std::string& line, const Graphics::Font& font, double x);

}  // namespace UI
