// Default responder behaviour: pass touches along the chain; the application keeps the first responder.
#include "Host/UI/UIResponder.h"

#include "Host/UI/UIApplication.h"
#include "Host/UI/UIKeyboard.h"

namespace UI {

// Touches and key presses climb the next-responder chain until an override takes them or the chain
// ends, and action lookup walks the same chain. The first responder is recorded in the shared
// application, and each change made here is then told to the keyboard. Taking over first asks the
// current holder to resign, and a refusal stops the change.
UIResponder::~UIResponder() = default;

void UIResponder::touchesBegan(const UITouchSet& touches, const UIEvent* event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, const UIEvent* event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, const UIEvent* event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, const UIEvent* event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

bool UIResponder::isFirstResponder() const { return UIApplication::shared().firstResponder().get() == this; }

bool UIResponder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  UIApplication& app = UIApplication::shared();
  if (auto current = app.firstResponder()) {
    if (!current->resignFirstResponder()) return false;
  }
  app.setFirstResponder(weak_from_this());
  UIKeyboard::shared().firstResponderDidChange();
  return true;
}

bool UIResponder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  // The force flag skips the question, so an override of canResignFirstResponder is not even
  // called.
  if (!resigningByForce_ && !canResignFirstResponder()) return false;
  UIApplication::shared().setFirstResponder({});
  UIKeyboard::shared().firstResponderDidChange();
  return true;
}

bool UIResponder::keyPressed(const UIKeyPress& press) {
  auto next = nextResponder();
  return next && next->keyPressed(press);
}

std::shared_ptr<UIResponder> UIResponder::targetForAction(const std::string& action, const void* sender) {
  // The search starts with this responder itself; shared_from_this throws std::bad_weak_ptr unless
  // a shared_ptr owns it.
  for (auto responder = shared_from_this(); responder; responder = responder->nextResponder()) {
    if (responder->canPerformAction(action, sender)) return responder;
  }
  return nullptr;
}

}  // namespace UI
