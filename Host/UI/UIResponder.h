// The responder chain: touches a responder does not handle go on to its next responder (a view's
// owner or superview, then the window, then the application), and one responder at a time is
// the first responder (the one that gets keyboard input and edit-menu actions).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace UI {

class UITouch;
class UIEvent;
class UIView;
struct UIKeyPress;
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// Responders live in shared ownership (std::make_shared): the chain and the first-responder
// record hold them weakly.
class UIResponder : public std::enable_shared_from_this<UIResponder> {
 public:
  UIResponder() = default;
  UIResponder(const UIResponder&) = delete;
  UIResponder& operator=(const UIResponder&) = delete;
  virtual ~UIResponder();

  virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

  // By default each passes the touches on to the next responder.
  virtual void touchesBegan(const UITouchSet& touches, const UIEvent* event);
  virtual void touchesMoved(const UITouchSet& touches, const UIEvent* event);
  virtual void touchesEnded(const UITouchSet& touches, const UIEvent* event);
  virtual void touchesCancelled(const UITouchSet& touches, const UIEvent* event);

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Asks the current first responder to resign first; false when either refuses.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // True while a view's endEditing(true) makes the first responder resign whatever it answers.
  static bool isResigningByForce() { return resigningByForce_; }

  // --- Keyboard (UIKeyboard routes it): a key pressed while this responder is the first one or
  // below it in the chain. False passes it on to the next responder.
  virtual bool keyPressed(const UIKeyPress& press);
  // A view docked above the keyboard area while this responder is first; none by default.
  virtual std::shared_ptr<UIView> inputAccessoryView() const { return nullptr; }

  // --- Actions by name ("copy:", "paste:", "select:", "selectAll:", "cut:" or an edit-menu
  // item's own), sent along the chain from the first responder.
  virtual bool canPerformAction(const std::string& action, const void* sender) const { return false; }
  // Called only when canPerformAction said yes.
  virtual void performAction(const std::string& action, const void* sender) {}
  // This responder or the first one after it that can perform the action; null when none can.
  std::shared_ptr<UIResponder> targetForAction(const std::string& action, const void* sender);

 private:
  friend class UIView;
  static inline bool resigningByForce_ = false;
};

}  // namespace UI
