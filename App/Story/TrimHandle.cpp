// The trim handle's layout, look and tap.
#include "App/Story/TrimHandle.h"

#include <cmath>

#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"

namespace Story {
namespace {

// Builds the grip out of an image view and a drag area along its bottom, and picks the image from
// a few flags. Pan and long press in the drag area go straight to the owner's action, while a tap
// anywhere on the handle is dealt with here. The flag setters meet in updateState, and setFrame
// places both subviews. A tap on the head or tail of a primary video clip moves the playhead to
// that cut and then opens the precision trimmer over two later turns of the main queue.
UI::UIImage HandleImage(const char* name, const Graphics::EdgeInsets& caps) {
  return Shell::KivImage::imageNamed(name).Resizable(caps);
}

}  // namespace

// Building waits until make_shared has returned, because build() takes a weak pointer to the
// shared handle and no such pointer exists inside the constructor.
std::shared_ptr<TrimHandle> TrimHandle::initWithTarget(Action action) {
  auto handle = std::make_shared<TrimHandle>(Passkey{});
  handle->build(std::move(action));
  return handle;
}

TrimHandle::TrimHandle(Passkey) {}

void TrimHandle::build(Action action) {
  setOpaque(false);
  setBackgroundColor(UI::Color::Clear());
  setClipsToBounds(true);
  const Graphics::EdgeInsets caps{4, 0, 34, 0};
  leftRightMeatHandleImage_ = HandleImage("editorTrimHandle", caps);
  leftMeatHandleImage_ = HandleImage("editorTrimHandleLeftMeat", caps);
  rightMeatHandleImage_ = HandleImage("editorTrimHandleRightMeat", caps);
  precisionHandleImage_ = HandleImage("precisionTrimmerTrimHandle", Graphics::EdgeInsets{4, 0, 2, 0});

  mainImage_ = std::make_shared<UI::UIImageView>();
  mainImage_->setBackgroundColor(UI::Color::Clear());
  addSubview(mainImage_);
  dragView_ = std::make_shared<UI::UIView>();
  dragView_->setBackgroundColor(UI::Color::Clear());
  addSubview(dragView_);

  // The action is passed on as a copy here and again for the long press; moving it into the pan
  // would leave the press with an empty function.
  auto pan = std::make_shared<UI::UIPanGestureRecognizer>(action);
  pan->setDelaysTouchesBegan(true);
  pan->setCancelsTouchesInView(true);
  dragView_->addGestureRecognizer(pan);
  auto press = std::make_shared<UI::UILongPressGestureRecognizer>(action);
  press->setMinimumPressDuration(Shell::KivGlobals::sharedGlobals().holdDurration);
  dragView_->addGestureRecognizer(press);
  auto tap = std::make_shared<UI::UITapGestureRecognizer>();
  // The handle holds the recognizer and the recognizer holds this closure, so a strong pointer in
  // it would keep the handle alive for good.
  std::weak_ptr<TrimHandle> weak = std::static_pointer_cast<TrimHandle>(sharedView());
  tap->addAction([weak](UI::UIGestureRecognizer& gesture) {
    if (auto handle = weak.lock()) handle->handleSingleTap(gesture);
  });
  // The tap sits on the whole handle rather than on the drag area, so that handleSingleTap also
  // hears taps above the grip.
  addGestureRecognizer(tap);

  setIsAccessibilityElement(true);
  // The flags are set directly because the setters return early on an unchanged value; the one
  // updateState call then shows the first image.
  isLeft_ = true;
  hasLeftMeat_ = true;
  hasRightMeat_ = true;
  isPrecision_ = false;
  updateState();
}

void TrimHandle::setFrame(const UI::Rect& frame) {
  UI::UIView::setFrame(frame);
  // A frame set before build() has no subviews to place yet.
  if (!mainImage_) return;
  const UI::Rect b = bounds();
  // Truncating keeps both subviews on whole points: a width of 45 gives a centre of 22, the image
  // from 7 to 36 and the drag area from 0 to 44.
  const double c = std::trunc(b.Width() / 2);
  mainImage_->setFrame(UI::Rect(c - 15, b.MinY(), 29, b.Height()));
  // The drag area hangs from the bottom edge: in a height of 100 with a drag height of 40 it
  // starts at 60. The drag height starts at 0, so nothing can be dragged until setDragAreaHeight
  // and a following setFrame.
  dragView_->setFrame(UI::Rect(c - 22, b.Height() - actionHeight_, 44, actionHeight_));
}

void TrimHandle::setIsPrecision(bool precision) {
  isPrecision_ = precision;
  updateState();
}

void TrimHandle::setIsLeft(bool left) {
  if (left == isLeft_) return;
  isLeft_ = left;
  updateState();
}

void TrimHandle::setHasLeftMeat(bool meat) {
  if (meat == hasLeftMeat_) return;
  hasLeftMeat_ = meat;
  updateState();
}

void TrimHandle::setHasRightMeat(bool meat) {
  if (meat == hasRightMeat_) return;
  hasRightMeat_ = meat;
  updateState();
}

void TrimHandle::updateState() {
  // Precision mode changes only the picture; the accessibility texts keep their last values until
  // the mode ends and the flags are read again.
  if (isPrecision_) {
    mainImage_->setImage(precisionHandleImage_);
  } else {
    setAccessibilityIdentifier(isLeft_ ? "TrimHandleLeft" : "TrimHandleRight");
    if (hasLeftMeat_ && hasRightMeat_) {
      mainImage_->setImage(leftRightMeatHandleImage_);
      setAccessibilityValue("CanTrim=LeftRight");
    } else if (hasLeftMeat_) {
      mainImage_->setImage(leftMeatHandleImage_);
      setAccessibilityValue("CanTrim=Left");
    } else if (hasRightMeat_) {
      mainImage_->setImage(rightMeatHandleImage_);
      setAccessibilityValue("CanTrim=Right");
    }
  }
  setNeedsDisplay();
}

void TrimHandle::handleSingleTap(UI::UIGestureRecognizer& gesture) {
  auto& g = Shell::KivGlobals::sharedGlobals();
  const UI::Point p = gesture.locationInView(this);
  // Both the point and the drag area's frame are in the handle's own coordinates. Outside the grip
  // a tap only closes an open precision trimmer; inside it, a tap while the trimmer is open does
  // nothing.
  if (!dragView_->frame().Contains(p)) {
    if (g.isPrecisionEditor) {
      if (auto editor = Editor::CurrentEditor()) editor->hidePrecisionTrimmer();
    }
    return;
  }
  if (g.isPrecisionEditor) return;
  const auto clip = g.selectedClip();
  const auto& timeline = g.timeline();
  if (!clip || !timeline) return;
  const auto track = timeline->GetTrackForClip(clip.get());
  if (!track || track->GetTrackType() != TimelineModel::ttPrimaryVideo) return;
  // A clip starting at 100 and lasting 50 has its head cut at 100 and its tail cut at 150.
  const TimelineModel::Time cut = isHead_ ? clip->GetStartTime() : clip->GetStartTime() + clip->GetDuration();
  g.setCurrentTime(cut, this);
  // The trimmer opens on later turns, after the playhead has moved.
  const bool outSide = !isHead_;
  // Only the flag is captured, by value, so the handle may be gone when these blocks run; the
  // editor is likewise looked up afresh in the inner one.
  Dispatch::MainQueue().Async([outSide] {
    Shell::KivGlobals::sharedGlobals().preparePrecisionEditor();
    Dispatch::MainQueue().Async([outSide] {
      auto editor = Editor::CurrentEditor();
      if (!editor) return;
      editor->showPrecisionTrimmerForCurrentLocation();
      editor->selectPrecisionTrimmerClip(outSide);
    });
  });
}

}  // namespace Story
