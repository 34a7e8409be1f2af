// The precision trimmer's screen: its views (built here in place of an interface file), the
// layout of both orientations, the selection and its animations, the preview refresh, one-sided
// cuts, loop play on the borrowed main player, opening and closing.
#include "App/Tools/PrecisionTrimController.h"

#include <cmath>

#include "App/Editor/ICompositionController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/PopupHelpService.h"
#include "App/Tools/TrimToolImages.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Platform/Log/PI_Log.h"

namespace Tools {
namespace {

using Shell::KivGlobals;

// The screen as the interface file lays it out, in landscape; the views follow its size.
constexpr double kDesignWidth = 1024, kDesignHeight = 410;
// The button row ends at 404, 6 points above the bottom edge of the design.
constexpr double kButtonSize = 44, kButtonRowY = 360;

// The tables below fill this by position, so the order of the members must match the order of
// their rectangles.
struct Frames {
  UI::Rect outPreview, inPreview, outTimeLabel, inTimeLabel, previousCut, nextCut, selectionFrameLeft,
      selectionFrameRight, noMeatOut, noMeatIn;
};

// A selection frame stands 1 point outside its preview at the sides and 2 at top and bottom. The
// no-meat markers stand 20 points inside the edges that face each other across the middle: 454 +
// 24 = 478, against the out preview's right edge at 498.
const Frames kLandscape{{7, 46, 491, 308},   {526, 46, 491, 308}, {204, 7, 96, 30},
                            {723, 7, 96, 30},    {7, 1, 44, 44},      {973, 1, 44, 44},
                            {6, 44, 493, 312},   {525, 44, 493, 312}, {454, 85, 24, 228},
                            {546, 85, 24, 228}};
// Laid out for a width of 768. Here the selection frames reach far above and below the previews,
// from 43 to 469 around a picture from 154 to 359.
const Frames kPortrait{{7, 154, 363, 205},  {398, 154, 363, 205}, {141, 7, 96, 30},
                           {532, 7, 96, 30},    {7, 1, 44, 44},       {717, 1, 44, 44},
                           {6, 43, 365, 426},   {397, 43, 365, 426},  {326, 174, 24, 165},
                           {418, 174, 24, 165}};

// A nested animation otherwise takes over the duration and curve of the one around it. The
// override flags let the short fade in animateSelection keep its own 0.1 seconds.
constexpr UI::UIViewAnimationOptions kNestedLinear = UI::UIViewAnimationOptionCurveLinear |
                                                     UI::UIViewAnimationOptionOverrideInheritedDuration |
                                                     UI::UIViewAnimationOptionOverrideInheritedCurve;

// The indicator is a subview of its selection frame, so just the frame's size counts and not its
// origin. For the landscape size of 493 by 312 it lands at 206, 116, rounded down to whole points.
void PlaceIndicator(const std::shared_ptr<ActionIndicatorView>& indicator, const UI::Rect& frame) {
  indicator->setFrame(UI::Rect(std::floor(frame.size.width / 2 - 40), std::floor(frame.size.height / 2 - 40), 80, 80));
}

}  // namespace

PrecisionTrimController::PrecisionTrimController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "PrecisionTrimController::initWithNibName");
}

PrecisionTrimController::~PrecisionTrimController() {
  // Delayed calls are held under this raw pointer, so they have to be cancelled before the object
  // is gone.
  Dispatch::RunLoop::Main().CancelPerforms(this);
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "PrecisionTrimController::dealloc");
}

// With an empty image name the button is a titled one, and the factory takes the label and action;
// otherwise the picture button gets both afterwards. Either way the label also serves as the
// accessibility identifier.
std::shared_ptr<Shell::UIKivToolButton> PrecisionTrimController::makeButton(const std::string& image,
                                                                          const std::string& title,
                                                                          const std::string& label,
                                                                          void (PrecisionTrimController::*action)()) {
  // The controller owns the button, so a strong pointer in the action would keep both alive for
  // good. With a weak one, a press after the controller has gone does nothing.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  const Shell::ControlAction call = [weak, action](UI::UIControl&) {
    if (auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock())) ((*self).*action)();
  };
  std::shared_ptr<Shell::UIKivToolButton> button =
      image.empty() ? Shell::UIKivToolButton::buttonWithTitle(title, label, call, UI::UIControlEventTouchUpInside)
                    : std::make_shared<Shell::UIKivToolButton>(ToolImageNamed(image));
  if (!image.empty()) {
    button->addAction(call, UI::UIControlEventTouchUpInside);
    button->setAccessibilityLabel(label);
  }
  button->setAccessibilityIdentifier(label);
  return button;
}

// Builds the views without final places for the previews, time labels and cut buttons;
// viewWillLayoutSubviews gives them their frames by orientation. The rest is placed in the design
// size and follows the real size through its autoresizing mask.
void PrecisionTrimController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::Rect(0, 0, kDesignWidth, kDesignHeight));
  view->setBackgroundColor(ToolColor(3));
  view->setClipsToBounds(true);
  view->setAccessibilityIdentifier("precision-trimmer");
  const uint32_t bottom = UI::UIViewAutoresizingFlexibleTopMargin;
  const uint32_t centred = UI::UIViewAutoresizingFlexibleLeftMargin | UI::UIViewAutoresizingFlexibleRightMargin;

  outPreview_ = std::make_shared<UI::UIView>();
  inPreview_ = std::make_shared<UI::UIView>();
  for (const auto& preview : {outPreview_, inPreview_}) {
    preview->setBackgroundColor(UI::Color::Black());
    preview->setClipsToBounds(true);
    view->addSubview(preview);
  }
  outPreview_->setAccessibilityIdentifier("precisionOutPreview");
  inPreview_->setAccessibilityIdentifier("precisionInPreview");

  titleLabel_ = Shell::UIKivToolLabel::make(UI::Rect(kDesignWidth / 2 - 140, 7, 280, 30), 18, 6);
  titleLabel_->setTextAlignment(UI::NSTextAlignment::Center);
  titleLabel_->setAutoresizingMask(centred);
  outTimeLabel_ = Shell::UIKivToolLabel::make(UI::Rect(), 18, 6);
  inTimeLabel_ = Shell::UIKivToolLabel::make(UI::Rect(), 18, 6);
  outTimeLabel_->setAccessibilityIdentifier("precisionOutTime");
  inTimeLabel_->setAccessibilityIdentifier("precisionInTime");
  for (const auto& label : {titleLabel_, outTimeLabel_, inTimeLabel_}) {
    if (label != titleLabel_) label->setTextAlignment(UI::NSTextAlignment::Center);
    view->addSubview(label);
  }

  const double loopX = kDesignWidth / 2 - kButtonSize / 2;
  // The order, left to right, must match the offset tables in calculateTrimButtonLayout, which are
  // read by the same index.
  steps_ = {makeButton("", "-10", "precisionBackTen", &PrecisionTrimController::backTenPressed),
            makeButton("", "-1", "precisionBackOne", &PrecisionTrimController::backOnePressed),
            makeButton("", "+1", "precisionForwardOne", &PrecisionTrimController::forwardOnePressed),
            makeButton("", "+10", "precisionForwardTen", &PrecisionTrimController::forwardTenPressed)};
  loopPlay_ = makeButton("precisionTrimmerLoopPlay", "", "precisionLoopPlay", &PrecisionTrimController::loopPlayPressed);
  loopPlay_->setFrame(UI::Rect(loopX, kButtonRowY, kButtonSize, kButtonSize));
  loopPlay_->setAutoresizingMask(bottom | centred);
  // Just the height and size set here last; calculateTrimButtonLayout moves the steps sideways
  // according to the selection.
  for (const auto& step : steps_) {
    step->setFrame(UI::Rect(loopX, kButtonRowY, kButtonSize, kButtonSize));
    step->setAutoresizingMask(bottom);
  }
  previousCut_ = makeButton("precisionTrimmerPreviousCut", "", "precisionPreviousCut",
                            &PrecisionTrimController::previousCutPressed);
  nextCut_ = makeButton("precisionTrimmerNextCut", "", "precisionNextCut", &PrecisionTrimController::nextCutPressed);
  // Not in the top corner, where the previous-cut button stands.
  closeButton_ = makeButton("precisionTrimmerClose", "", "precisionClose", &PrecisionTrimController::closeEditor);
  closeButton_->setFrame(UI::Rect(kDesignWidth - 7 - kButtonSize, kButtonRowY, kButtonSize, kButtonSize));
  closeButton_->setAutoresizingMask(bottom | UI::UIViewAutoresizingFlexibleLeftMargin);
  selectBothButton_ = makeButton("precisionTrimmerRoll", "", "precisionSelectBoth", &PrecisionTrimController::selectBoth);
  selectBothButton_->setFrame(UI::Rect(7, kButtonRowY, kButtonSize, kButtonSize));
  selectBothButton_->setAutoresizingMask(bottom);
  for (const auto& button : {loopPlay_, previousCut_, nextCut_, closeButton_, selectBothButton_})
    view->addSubview(button);
  for (const auto& step : steps_) view->addSubview(step);
  setView(view);
}

// The player's view fills the preview and follows its size, so the frames set later by orientation
// reach the picture as well. It takes no touches itself, which leaves taps and swipes to the
// preview's recognizers.
std::shared_ptr<Editor::IPlayerController> PrecisionTrimController::makeSmallPlayer(
    const std::shared_ptr<UI::UIView>& host) {
  auto player = Editor::MakeMediaPlayerController();
  const auto& playerView = player->view();
  playerView->setFrame(UI::Rect(0, 0, host->bounds().size.width, host->bounds().size.height));
  playerView->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  playerView->setUserInteractionEnabled(false);
  addChildViewController(player);
  host->addSubview(playerView);
  return player;
}

// Gives a preview its tap, which selects that side, and four swipes, which step that side: left is
// forward, right is back, one finger moves by one and two fingers by ten.
void PrecisionTrimController::addPreviewGestures(const std::shared_ptr<UI::UIView>& preview, bool out) {
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  // Wraps a member function as a gesture handler that acts once, when the gesture ends, and holds
  // the controller weakly because the recognizer hangs on a view the controller owns.
  auto on = [weak](void (PrecisionTrimController::*action)()) {
    return [weak, action](UI::UIGestureRecognizer& gesture) {
      if (gesture.state() != UI::UIGestureRecognizerState::Ended) return;
      if (auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock())) ((*self).*action)();
    };
  };
  // Written out instead of using the wrapper above because selectOut and selectIn take an
  // argument.
  auto tap = std::make_shared<UI::UITapGestureRecognizer>([weak, out](UI::UIGestureRecognizer& gesture) {
    if (gesture.state() != UI::UIGestureRecognizerState::Ended) return;
    auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock());
    if (!self) return;
    if (out)
      self->selectOut(nullptr);
    else
      self->selectIn(nullptr);
  });
  preview->addGestureRecognizer(tap);
  using P = PrecisionTrimController;
  struct SwipeRow {
    uint32_t direction;
    int fingers;
    void (P::*action)();
  };
  const SwipeRow rows[] = {
      {UI::UISwipeGestureRecognizerDirectionLeft, 1, out ? &P::swipeOutForwardOne : &P::swipeInForwardOne},
      {UI::UISwipeGestureRecognizerDirectionLeft, 2, out ? &P::swipeOutForwardTen : &P::swipeInForwardTen},
      {UI::UISwipeGestureRecognizerDirectionRight, 1, out ? &P::swipeOutBackOne : &P::swipeInBackOne},
      {UI::UISwipeGestureRecognizerDirectionRight, 2, out ? &P::swipeOutBackTen : &P::swipeInBackTen},
  };
  for (const SwipeRow& row : rows) {
    auto swipe = std::make_shared<UI::UISwipeGestureRecognizer>(on(row.action));
    swipe->setDirection(row.direction);
    swipe->setNumberOfTouchesRequired(row.fingers);
    preview->addGestureRecognizer(swipe);
  }
}

void PrecisionTrimController::viewDidLoad() {
  auto& globals = KivGlobals::sharedGlobals();
  globals.addObserver(std::dynamic_pointer_cast<Shell::KivObserverProtocol>(sharedController()),
                      Shell::KivObserveCurrentTime);
  // Fetched once, when the view loads; without a timeline the track stays unset.
  if (const auto& line = globals.timeline()) trimTrack_ = line->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);

  outPlayerController_ = makeSmallPlayer(outPreview_);
  addPreviewGestures(outPreview_, true);
  inPlayerController_ = makeSmallPlayer(inPreview_);
  addPreviewGestures(inPreview_, false);

  const UI::UIImage frameImage = ToolImageNamed("precisionTrimmerPreviewSelectionFrame").Resizable(Graphics::EdgeInsets{5, 5, 5, 5});
  selectionFrameLeft_ = std::make_shared<UI::UIImageView>(frameImage);
  selectionFrameRight_ = std::make_shared<UI::UIImageView>(frameImage);
  // These frames are added after the previews and so lie over them. They must not take touches, or
  // a tap on a preview would not reach its recognizer. Both start invisible until a side is
  // selected.
  for (const auto& frame : {selectionFrameLeft_, selectionFrameRight_}) {
    frame->setAlpha(0);
    frame->setUserInteractionEnabled(false);
    view()->addSubview(frame);
  }
  // The top and bottom 25 points keep their shape and the middle stretches: of the 228 points in
  // landscape 178 are stretched, of the 165 in portrait 115.
  const Graphics::EdgeInsets meatCaps{25, 0, 25, 0};
  noMeatOut_ = std::make_shared<UI::UIImageView>(ToolImageNamed("precisionTrimmerNoMeatOut").Resizable(meatCaps));
  noMeatIn_ = std::make_shared<UI::UIImageView>(ToolImageNamed("precisionTrimmerNoMeatIn").Resizable(meatCaps));
  noMeatOut_->setAccessibilityIdentifier("precisionNoMeatOut");
  noMeatIn_->setAccessibilityIdentifier("precisionNoMeatIn");
  for (const auto& marker : {noMeatOut_, noMeatIn_}) {
    marker->setUserInteractionEnabled(false);
    view()->addSubview(marker);
  }
  actionIndicatorOut_ = std::make_shared<ActionIndicatorView>();
  actionIndicatorIn_ = std::make_shared<ActionIndicatorView>();
  actionIndicatorOut_->setAlpha(0);
  actionIndicatorIn_->setAlpha(0);
  // As a child of the selection frame an indicator also takes on the frame's alpha, so it can be
  // seen only while its side is marked as selected.
  selectionFrameLeft_->addSubview(actionIndicatorOut_);
  selectionFrameRight_->addSubview(actionIndicatorIn_);

  if (auto editor = this->editor()) editor->closeAlbum(true);
  titleLabel_->setText(Foundation::LocalizedString("PRECISION_TRIMMER"));
  // Stands last so that the players, selection frames, markers and indicators exist by the time it
  // runs.
  observeCurrentTime(nullptr);
}

void PrecisionTrimController::viewWillLayoutSubviews() {
  const auto orientation = UI::UIApplication::shared().statusBarOrientation();
  // Any orientation other than the two landscape ones, an unknown one included, uses the portrait
  // table.
  const bool landscape =
      orientation == UI::UIInterfaceOrientation::LandscapeLeft || orientation == UI::UIInterfaceOrientation::LandscapeRight;
  const Frames& f = landscape ? kLandscape : kPortrait;
  outPreview_->setFrame(f.outPreview);
  inPreview_->setFrame(f.inPreview);
  outTimeLabel_->setFrame(f.outTimeLabel);
  inTimeLabel_->setFrame(f.inTimeLabel);
  previousCut_->setFrame(f.previousCut);
  nextCut_->setFrame(f.nextCut);
  // The frames, markers and indicators are made in viewDidLoad, so a layout pass that comes
  // earlier has to do without them.
  if (selectionFrameLeft_) {
    selectionFrameLeft_->setFrame(f.selectionFrameLeft);
    selectionFrameRight_->setFrame(f.selectionFrameRight);
    noMeatOut_->setFrame(f.noMeatOut);
    noMeatIn_->setFrame(f.noMeatIn);
    PlaceIndicator(actionIndicatorOut_, f.selectionFrameLeft);
    PlaceIndicator(actionIndicatorIn_, f.selectionFrameRight);
  }
  // Has to follow the preview frames above, because the step buttons are centred on them.
  calculateTrimButtonLayout();
  // The players are gone once the view has started to disappear, hence the test.
  for (const auto& player : {outPlayerController_, inPlayerController_})
    if (player) player->view()->setNeedsLayout();
}

// Puts the step buttons under the middle of the selected preview, or on both sides of the loop
// button when no single side is selected. It reads the current frames of the previews and the loop
// button, so it must run again after a layout or a change of selection.
void PrecisionTrimController::calculateTrimButtonLayout() {
  // Offsets from the preview's middle to the middle of each button: 50 apart within a pair, 70
  // between the pairs.
  static constexpr double kAroundPreview[4] = {-85, -35, 35, 85};
  // Offsets between left edges, counted from the loop button. With that at 490 the steps stand at
  // 385, 435, 545 and 595, leaving 11 points free on either side of it.
  static constexpr double kAroundLoop[4] = {-105, -55, 55, 105};
  const auto& preview = currentSelected_ == SelectedOut ? outPreview_ : inPreview_;
  for (size_t i = 0; i < steps_.size(); ++i) {
    UI::Rect frame = steps_[i]->frame();
    if (currentSelected_ == SelectedOut || currentSelected_ == SelectedIn) {
      const UI::Rect p = preview->frame();
      // For the landscape out preview the middle is 7 + 245.5 = 252.5; less 85 and half a button,
      // 22, this is 145.5, cut to 145. The other three land at 195, 265 and 315.
      frame.origin.x = std::floor(p.origin.x + p.size.width / 2 + kAroundPreview[i] - frame.size.width / 2);
    } else {
      frame.origin.x = loopPlay_->frame().origin.x + kAroundLoop[i];
    }
    steps_[i]->setFrame(frame);
  }
  // Help views are placed by the buttons, so they are updated after the buttons have moved.
  if (auto* help = KivGlobals::sharedGlobals().helpManager()) help->updateHelpViewPositions();
}

// Runs the caller's changes while the step buttons fade out, moves the buttons while they can't be
// seen, then fades them in at the new place. The three select methods share it and set
// currentSelected_ beforehand.
void PrecisionTrimController::animateSelection(double duration, UI::UIViewAnimationOptions curve,
                                               const std::function<void()>& changes) {
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  auto steps = steps_;
  // The callers' changes capture a plain this, which holds because the animation block runs during
  // this call. The completion runs later and so goes through the weak pointer.
  UI::UIView::animateWithDuration(duration, 0, curve, [changes, steps, weak] {
    changes();
    UI::UIView::animateWithDuration(
        0.1, 0, kNestedLinear,
        [steps] {
          for (const auto& step : steps) step->setAlpha(0);
        },
        [weak, steps](bool) {
          auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock());
          if (!self) return;
          // This reads the selection as it is now, not as it was when the animation began, so
          // after two quick taps the buttons end up at the later choice.
          self->resetButtons();
          self->calculateTrimButtonLayout();
          UI::UIView::animateWithDuration(0.1, 0, UI::UIViewAnimationOptionCurveLinear, [steps] {
            for (const auto& step : steps) step->setAlpha(1);
          });
        });
  });
}

void PrecisionTrimController::selectOut(const void*) {
  // Comes before the selection changes: stopLooping brings back the frames of the old selection,
  // and the animation below then sets the alphas of the new one.
  stopLooping();
  KivGlobals::sharedGlobals().trackWithPage("Precision", "selectOut");
  currentSelected_ = SelectedOut;
  // Before the frames exist there is nothing to animate; the selection is kept and the buttons are
  // reset directly.
  if (!isViewLoaded() || !selectionFrameLeft_) return resetButtons();
  animateSelection(0.2, UI::UIViewAnimationOptionCurveLinear, [this] {
    selectionFrameLeft_->setAlpha(1);
    selectionFrameRight_->setAlpha(0);
    selectBothButton_->setSelected(false);
  });
}

void PrecisionTrimController::selectIn(const void*) {
  stopLooping();
  KivGlobals::sharedGlobals().trackWithPage("Precision", "selectIn");
  currentSelected_ = SelectedIn;
  if (!isViewLoaded() || !selectionFrameLeft_) return resetButtons();
  animateSelection(0.15, UI::UIViewAnimationOptionCurveEaseInOut, [this] {
    selectionFrameLeft_->setAlpha(0);
    selectionFrameRight_->setAlpha(1);
    selectBothButton_->setSelected(false);
  });
}

void PrecisionTrimController::selectBoth() {
  stopLooping();
  KivGlobals::sharedGlobals().trackWithPage("Precision", "selectRoll");
  // Rolling a cut needs a clip on both sides. Without one the old selection stays, though loop
  // play has been stopped by then.
  if (!outClip_ || !inClip_) return;
  currentSelected_ = SelectedBoth;
  if (!isViewLoaded() || !selectionFrameLeft_) return resetButtons();
  animateSelection(0.15, UI::UIViewAnimationOptionCurveEaseInOut, [this] {
    selectionFrameLeft_->setAlpha(1);
    selectionFrameRight_->setAlpha(1);
    selectBothButton_->setSelected(true);
  });
}

// Takes the clips shown before, to tell which side has changed. A player gets new media only when
// its clip is another one, but it is sought again each time, since a trim moves the cut while the
// clip stays the same.
void PrecisionTrimController::refreshPreviews(ClipPtr oldOut, ClipPtr oldIn) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto mode = TimelineModel::Timecode(globals.timeCode());
  if (outClip_ && outClip_ != oldOut && outPlayerController_)
    if (const auto media = outClip_->GetDisplayMedia()) outPlayerController_->switchToMedia(media, media->GetSpeed());
  if (inClip_ && inClip_ != oldIn && inPlayerController_)
    if (const auto media = inClip_->GetDisplayMedia()) inPlayerController_->switchToMedia(media, media->GetSpeed());
  // A side without a clip is hidden and hands the selection to the other. With neither clip, the
  // in side is checked last and leaves the out side selected.
  showOutControls(outClip_ != nullptr);
  if (outClip_ && outPlayerController_)
    if (const auto m = outClip_->GetDisplayMedia()) {
      // The out preview shows where the clip ends in its source. From a start of 10 seconds, 4
      // seconds on the timeline at speed 2 use 8 seconds of source, so it seeks to 18. At speed 0
      // the source does not advance and the start is the right place.
      const Time end = m->GetSpeed() == 0 ? m->GetStartTime()
                                          : m->GetStartTime() + Time::Multiply(m->GetDuration(), mode, m->GetSpeed());
      outPlayerController_->seek(end, false, false);
    }
  showInControls(inClip_ != nullptr);
  if (inClip_ && inPlayerController_)
    if (const auto m = inClip_->GetDisplayMedia()) inPlayerController_->seek(m->GetStartTime(), false, false);
  // Cleared after each refresh, so a set flag lasts for one refresh at most.
  globals.isPrecisionEditorNotAnimated = false;
}

void PrecisionTrimController::showOutControls(bool show) {
  if (!outPreview_) return;
  outPreview_->setHidden(!show);
  outTimeLabel_->setHidden(!show);
  // The selection must not stay on a hidden side. Showing a side leaves the selection as it was.
  if (!show) selectIn(nullptr);
}

void PrecisionTrimController::showInControls(bool show) {
  if (!inPreview_) return;
  inPreview_->setHidden(!show);
  inTimeLabel_->setHidden(!show);
  if (!show) selectOut(nullptr);
}

// Gives the stretch to loop, in timeline time: three seconds before the cut to three after it, so
// 17 to 23 for a cut at 20. With a clip on one side only, it is the three seconds of that clip
// next to the cut; with none, it is empty at 0.
std::pair<Time, Time> PrecisionTrimController::loopRange() const {
  const auto& globals = KivGlobals::sharedGlobals();
  const int scale = globals.timeScale();
  // The scale is units per second. It is widened before multiplying so that a large one can't
  // overflow an int.
  const Time three(3 * int64_t(scale), scale);
  Time markIn(0, scale), markOut(0, scale);
  if (outClip_ && inClip_) {
    markIn = outClip_->GetStartTime() + outClip_->GetDuration() - three;
    markOut = inClip_->GetStartTime() + three;
  } else if (inClip_) {
    markIn = inClip_->GetStartTime();
    markOut = inClip_->GetStartTime() + three;
  } else if (outClip_) {
    markOut = outClip_->GetStartTime() + outClip_->GetDuration();
    markIn = markOut - three;
  }
  // A cut at 2 seconds would start the loop at -1, so it starts at 0. Likewise the end is held to
  // the length of the timeline.
  if (markIn.value < 0) markIn.value = 0;
  if (const auto& line = globals.timeline()) {
    const Time duration = line->GetDuration();
    if (markOut > duration) markOut = duration;
  }
  return {markIn, markOut};
}

// The preview that carries the main player during loop play: the in side whenever there is an in
// clip. startLooping fades out the opposite one by the same test, so the two must be changed
// together.
const std::shared_ptr<UI::UIView>& PrecisionTrimController::hostPreview() const {
  return inClip_ ? inPreview_ : outPreview_;
}

void PrecisionTrimController::loopPlayPressed() {
  if (looping_)
    stopLooping();
  else
    startLooping();
}

void PrecisionTrimController::startLooping() {
  if (looping_ || !isViewLoaded()) return;
  // Playing the loop moves the current time; stopLooping puts this one back when it is done.
  loopingCurrentTime_ = KivGlobals::sharedGlobals().currentTime();
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  // Fades out what is not needed for playing. The loop button and the close button stay, so there
  // is still a way to stop or leave.
  UI::UIView::animateWithDuration(
      0.15,
      [this] {
        (inClip_ ? outPreview_ : inPreview_)->setAlpha(0);
        for (const auto& step : steps_) step->setAlpha(0);
        for (const auto& view : std::initializer_list<std::shared_ptr<UI::UIView>>{
                 previousCut_, nextCut_, noMeatOut_, noMeatIn_, selectionFrameLeft_, selectionFrameRight_,
                 selectBothButton_})
          view->setAlpha(0);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock());
        // looping_ is set here and not at the press, so a second press during the fade can start a
        // second animation. Its completion finds the flag set and must not take the player again.
        if (!self || self->looping_) return;
        self->loopPlay_->setSelected(true);
        self->looping_ = true;
        self->takeCompPlayer();
        if (const auto& comp = self->compPlayerController_) {
          // The marks and loop mode are set before the seek, so that playing starts inside the
          // range.
          const auto [markIn, markOut] = self->loopRange();
          comp->setMarkIn(markIn);
          comp->setMarkOut(markOut);
          comp->setUseLoopPlay(true);
          comp->seek(markIn, false, true);
        }
      });
}

// Undoes startLooping in two steps: the views fade back at once, and the player and the current
// time are returned when the fade has ended. Every select method calls it, so it must do nothing
// when no loop is running.
void PrecisionTrimController::stopLooping() {
  // looping_ stays true until the fade has ended, so the second flag is what keeps a repeated call
  // from starting another one. Until then startLooping is refused as well.
  if (!looping_ || loopStopping_) return;
  loopStopping_ = true;
  if (compPlayerController_) compPlayerController_->pause();
  loopPlay_->setSelected(false);
  const auto& host = hostPreview();
  const auto& small = host == inPreview_ ? inPlayerController_ : outPlayerController_;
  // The small player was hidden by takeCompPlayer. It is shown again under the main player's view,
  // so the preview has a picture as soon as that view is taken away.
  if (small) small->view()->setHidden(false);
  host->setHidden(false);
  outPreview_->setNeedsDisplay();
  inPreview_->setNeedsDisplay();
  // Worked out before the animation: the frames return to the present selection, and with neither
  // side selected both stay invisible.
  const bool left = currentSelected_ == SelectedOut || currentSelected_ == SelectedBoth;
  const bool right = currentSelected_ == SelectedIn || currentSelected_ == SelectedBoth;
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  UI::UIView::animateWithDuration(
      0.15,
      [this, left, right] {
        for (const auto& view : std::initializer_list<std::shared_ptr<UI::UIView>>{
                 outPreview_, inPreview_, previousCut_, nextCut_, noMeatOut_, noMeatIn_, selectBothButton_})
          view->setAlpha(1);
        for (const auto& step : steps_) step->setAlpha(1);
        selectionFrameLeft_->setAlpha(left ? 1 : 0);
        selectionFrameRight_->setAlpha(right ? 1 : 0);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock());
        if (!self) return;
        // The order counts: the main player leaves loop mode and gives up its marks before the
        // flags allow a new loop, and the saved time is set last, when the loop's range no longer
        // applies.
        self->returnCompPlayer();
        self->looping_ = false;
        self->loopStopping_ = false;
        KivGlobals::sharedGlobals().setCurrentTime(self->loopingCurrentTime_, self.get());
      });
}

// Borrows the main player from the composition controller and lays it over the host preview. With
// no editor, composition or player it leaves compPlayerController_ null, which its users test for.
void PrecisionTrimController::takeCompPlayer() {
  const auto editor = this->editor();
  const auto composition = editor ? editor->compositionController() : nullptr;
  if (!composition) return;
  const auto& host = hostPreview();
  const auto& small = host == inPreview_ ? inPlayerController_ : outPlayerController_;
  if (small) small->view()->setHidden(true);
  compPlayerController_ = composition->detachPlayerController();
  if (!compPlayerController_) return;
  addChildViewController(compPlayerController_);
  const auto& playerView = compPlayerController_->view();
  playerView->setFrame(host->bounds());
  host->addSubview(playerView);
  playerView->setNeedsLayout();
}

// Gives the main player back as it was borrowed: paused, out of loop mode and with both marks at
// 0. A second call finds no player and does nothing.
void PrecisionTrimController::returnCompPlayer() {
  if (!compPlayerController_) return;
  const int scale = KivGlobals::sharedGlobals().timeScale();
  compPlayerController_->pause();
  compPlayerController_->setUseLoopPlay(false);
  compPlayerController_->setMarkOut(Time(0, scale));
  compPlayerController_->setMarkIn(Time(0, scale));
  // A view has one parent at a time, so it leaves this screen before the composition controller
  // takes the player back.
  compPlayerController_->view()->removeFromSuperview();
  compPlayerController_->removeFromParentViewController();
  const auto editor = this->editor();
  if (const auto composition = editor ? editor->compositionController() : nullptr) composition->reattachPlayerController();
  compPlayerController_.reset();
}

void PrecisionTrimController::closeEditor() {
  // The editor does the closing; this controller's own clearing up is done in viewWillDisappear.
  if (auto editor = this->editor()) editor->hidePrecisionTrimmer();
}

void PrecisionTrimController::viewWillDisappear(bool) {
  stopLooping();
  // Asks whether the globals still exist, because at shutdown they may be gone before this view
  // is.
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
  // Goes by pointer to the members so that reset clears them and not copies. Layout and preview
  // refresh test for null and pass over a player that has gone.
  for (auto* player : {&outPlayerController_, &inPlayerController_}) {
    if (!*player) continue;
    (*player)->view()->removeFromSuperview();
    (*player)->removeFromParentViewController();
    player->reset();
  }
}

}  // namespace Tools
