// Views for the toolkit's tests that write down what happens to them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Host/UI/UITouch.h"
#include "Host/UI/UIView.h"

namespace UITest {

// One line per call: "<name> began 2" (touch count), "<name> layout", ...
using Journal = std::vector<std::string>;

// A view that adds its calls as lines to a journal, which several views can share so that one list
// shows the order between them. The view does not own the journal, so the journal must outlive it;
// with a null journal the count and the last location are still kept.
class RecordingView : public UI::UIView {
 public:
  RecordingView(std::string name, const UI::Rect& frame, Journal* journal, bool handlesTouches = true)
      : UI::UIView(frame), name_(std::move(name)), journal_(journal), handlesTouches_(handlesTouches) {}

  const std::string& name() const { return name_; }
  int layoutCount = 0;
  // Where the last touch was, in this view.
  UI::Point lastLocation;

  // The count and the line are written before onLayout runs, so the callback already sees both.
  void layoutSubviews() override {
    ++layoutCount;
    if (journal_) journal_->push_back(name_ + " layout");
    if (onLayout) onLayout();
  }
  std::function<void()> onLayout;

  void touchesBegan(const UI::UITouchSet& touches, const UI::UIEvent* event) override {
    if (!record("began", touches)) UI::UIView::touchesBegan(touches, event);
  }
  void touchesMoved(const UI::UITouchSet& touches, const UI::UIEvent* event) override {
    if (!record("moved", touches)) UI::UIView::touchesMoved(touches, event);
  }
  void touchesEnded(const UI::UITouchSet& touches, const UI::UIEvent* event) override {
    if (!record("ended", touches)) UI::UIView::touchesEnded(touches, event);
  }
  void touchesCancelled(const UI::UITouchSet& touches, const UI::UIEvent* event) override {
    if (!record("cancelled", touches)) UI::UIView::touchesCancelled(touches, event);
  }

 private:
  // Returns false, with nothing recorded, when the view does not handle touches; the caller then
  // passes them to UIView. The touches must not be empty, and with several fingers lastLocation is
  // that of the first.
  bool record(const char* what, const UI::UITouchSet& touches) {
    if (!handlesTouches_) return false;
    lastLocation = touches.front()->locationInView(this);
    if (journal_) journal_->push_back(name_ + " " + what + " " + std::to_string(touches.size()));
    return true;
  }

  std::string name_;
  Journal* journal_;
  bool handlesTouches_;
};

}  // namespace UITest
