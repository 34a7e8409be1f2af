// Attaching gesture recognisers to views.
#include <algorithm>

#include "Host/UI/UIGestureEnvironment.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UIView.h"

namespace UI {

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (auto current = recognizer->view()) {
    if (current.get() == this) return;
    // A recogniser has one view at a time; without this step the old view would go on listing it.
    current->removeGestureRecognizer(recognizer);
  }
  gestureRecognizers_.push_back(recognizer);
  recognizer->setView(sharedView());
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (it == gestureRecognizers_.end()) return;
  gestureRecognizers_.erase(it);
  // The environment is told while the recogniser still has its view; the link is cleared last,
  // after the list has already dropped it.
  UIGestureEnvironment::shared().recognizerRemoved(*recognizer);
  recognizer->setView(nullptr);
}

}  // namespace UI
