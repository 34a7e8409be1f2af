// The keyboard accessory bar with one "DONE" button that ends editing of a text field or view:
// the screens give it to their text responders as their input accessory view.
#pragma once

#include <memory>

#include "Host/UI/UIButton.h"
#include "Host/UI/UIKeyboard.h"
#include "Host/UI/UIResponder.h"
#include "Host/UI/UIView.h"

namespace Shell {

class UIDoneAccessoryView : public UI::UIView, public UI::UIInputViewAudioFeedback {
 public:
  // A new bar for the responder (the rectangle is the bar's own, whatever is asked).
  static std::shared_ptr<UIDoneAccessoryView> createAccessoryViewForFirstResponder(
      const std::shared_ptr<UI::UIResponder>& responder);
  static std::shared_ptr<UIDoneAccessoryView> initWithFrameAndResponder(const UI::Rect& frame,
                                                                       const std::shared_ptr<UI::UIResponder>& responder);
  UIDoneAccessoryView();

  const std::shared_ptr<UI::UIButton>& doneButton() const { return doneButton_; }
  // Held weakly: the bar does not keep the text view alive.
  std::shared_ptr<UI::UIResponder> responderToClose() const { return responderToClose_.lock(); }

  void layoutSubviews() override;
  bool enableInputClicksWhenVisible() const override { return true; }
  // The click, then the responder gives up the keyboard if it still exists.
  void pressedDone();

 private:
  std::shared_ptr<UI::UIButton> doneButton_;
  std::weak_ptr<UI::UIResponder> responderToClose_;
};

}  // namespace Shell
