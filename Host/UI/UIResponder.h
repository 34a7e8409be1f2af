// The responder chain: touches a responder does not handle go on to its next responder (a view's
// owner or superview, then the window, then the application), and one responder at a time is
// the first responder (the one that gets keyboard input and edit-menu actions).
#pragma once

#include <memory>
#include <vector>

namespace UI {

class UITouch;
class UIEvent;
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
};

}  // namespace UI
