// A view's own accessibility elements.
#include "Host/UI/UIAccessibilityElement.h"

#include "Host/UI/UIView.h"

namespace UI {

// Keeps a view's list of accessibility elements and answers lookups by index and by element, both
// in the order the list was set.
size_t UIView::accessibilityElementCount() const { return accessibilityElements_.size(); }

std::shared_ptr<UIAccessibilityElement> UIView::accessibilityElementAtIndex(size_t index) const {
  return index < accessibilityElements_.size() ? accessibilityElements_[index] : nullptr;
}

// Compares by address, so an element with equal labels is not a match; NSNotFound means absent.
size_t UIView::indexOfAccessibilityElement(const UIAccessibilityElement* element) const {
  for (size_t i = 0; i < accessibilityElements_.size(); ++i) {
    if (accessibilityElements_[i].get() == element) return i;
  }
  return NSNotFound;
}

// Replaces the whole list, releasing the view's hold on the old elements.
void UIView::setAccessibilityElements(std::vector<std::shared_ptr<UIAccessibilityElement>> elements) {
  accessibilityElements_ = std::move(elements);
}

}  // namespace UI
