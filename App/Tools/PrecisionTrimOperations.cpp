// The precision trimmer's editing side: the cut at the playhead and its two clips, the time of
// the cut, one step with its limits, the step actions with their feedback, the neighbouring
// cuts and the state published to the story area.
#include "App/Tools/PrecisionTrimController.h"

#include "App/Shell/KivObserver.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Format.h"

namespace Tools {
namespace {

using Shell::KivGlobals;

// A null clip counts as no transition, so the result of a track lookup can be passed in unchecked.
bool IsTransition(const ClipPtr& clip) { return clip && clip->GetAssetType() == LibraryModel::atVTransition; }

// The middle of a clip, cut down to a whole frame.
Time MiddleOf(const ClipPtr& clip) {
  // A transition of 25 frames gives its start plus 12 frames. The clip must not be null.
  return clip->GetStartTime() +
         Time::FractionOf(clip->GetDuration(), TimelineModel::Timecode(KivGlobals::sharedGlobals().timeCode()), 0.5);
}

const char* YesNo(bool yes) { return yes ? "YES" : "NO"; }

}  // namespace

std::shared_ptr<Editor::IEditorController> PrecisionTrimController::editor() const {
  return editorForTesting_ ? editorForTesting_ : Editor::CurrentEditor();
}

std::shared_ptr<TimelineModel::ITimeline> PrecisionTrimController::timeline() const {
  return KivGlobals::sharedGlobals().timeline();
}

Time PrecisionTrimController::oneFrame() const { return KivGlobals::sharedGlobals().singleStepTime(); }

Time PrecisionTrimController::tenFrames() const {
  const auto& globals = KivGlobals::sharedGlobals();
  // The count is widened to 64 bits before the multiplication. With a time step of 20 in a
  // timescale of 600 the result is 200/600.
  return Time(10 * int64_t(globals.timeStep()), globals.timeScale());
}

bool PrecisionTrimController::allows(Time limit, Time amount) {
  // A limit of 1 in a timescale of 30 allows a step of 20/600, which rescales to 1, and refuses
  // 200/600, which rescales to 10. A limit of zero refuses both.
  return limit.value >= Time::Rescale(amount, limit.timescale).value;
}

void PrecisionTrimController::updateTimeLabels() {
  const auto mode = TimelineModel::Timecode(KivGlobals::sharedGlobals().timeCode());
  // The labels show how far each point has moved since this cut was taken up, not its position.
  // The plus flag always prints a sign, so an untouched point reads +0.
  if (outTimeLabel_) outTimeLabel_->setText(Foundation::Format("%+lld", (long long)Time::ToFrames(outTime_, mode)));
  if (inTimeLabel_) inTimeLabel_->setText(Foundation::Format("%+lld", (long long)Time::ToFrames(inTime_, mode)));
}

void PrecisionTrimController::observeCurrentTime(const void*) {
  auto& globals = KivGlobals::sharedGlobals();
  // During loop play and scrubbing the playhead moves without changing the clips being trimmed.
  if (looping_ || globals.isScrubbing() || !trimTrack_) return;
  const ClipPtr oldOut = outClip_, oldIn = inClip_;
  const Time now = globals.currentTime();
  ClipPtr in = trimTrack_->GetClipAtTime(now);
  // Looking one frame back finds the clip that ends at the cut. With a cut at 600 and frames of 20
  // ticks, 600 finds the in clip and 580 the out clip.
  ClipPtr out = trimTrack_->GetClipAtTime(now - globals.singleStepTime());
  // A cut that carries a transition is trimmed on the clips either side of it.
  if (IsTransition(out)) out = trimTrack_->GetPreviousClip(out.get());
  // Transitions must be replaced before the two clips are compared. In the middle of a transition
  // both lookups return that same transition, and comparing first would drop the in clip.
  if (IsTransition(in)) in = trimTrack_->GetNextClip(in.get());
  // Inside a clip: it is trimmed at its end only.
  if (in && out && in == out) in.reset();
  outClip_ = out;
  inClip_ = in;
  // The offsets restart only when the pair changes, so repeated steps on one cut add up in the
  // labels.
  if (outClip_ != oldOut || inClip_ != oldIn) {
    outTime_ = inTime_ = Time(0, globals.timeScale());
    updateTimeLabels();
    globals.setPrecisionTrimmerClipsAndPostFrom(this, outClip_, inClip_);
  }
  // This also runs for an unchanged pair, because a trim changes the limits while the clips stay
  // the same.
  resetButtons();
  // The delayed call holds only a weak reference, so a trimmer that has gone by then is skipped.
  // It takes the former pair along, since the members already hold the new one.
  std::weak_ptr<UI::UIViewController> weak = sharedController();
  Dispatch::RunLoop::Main().PerformAfterDelay(0.3, [weak, oldOut, oldIn] {
    if (auto self = std::static_pointer_cast<PrecisionTrimController>(weak.lock())) self->refreshPreviews(oldOut, oldIn);
  }, this);
}

Time PrecisionTrimController::getTimeOfCut(const ClipPtr& in, const ClipPtr& out) const {
  const auto line = timeline();
  const auto track = line ? line->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
  // The in clip decides when there is one: the cut lies in the middle of the transition leading
  // into it, or else at its start. Without an in clip the cut is the end of the out clip, and with
  // neither it is zero.
  if (in) {
    const ClipPtr before = track ? track->GetPreviousClip(in.get()) : nullptr;
    if (before && in->HasTransitionIn()) return MiddleOf(before);
    return in->GetStartTime();
  }
  if (out) return out->GetStartTime() + out->GetDuration();
  return Time(0, 600);
}

bool PrecisionTrimController::performTrimOnSelected(int selection, int direction, Time amount) {
  auto& globals = KivGlobals::sharedGlobals();
  // Loop play ends before the checks, so even a refused step stops it.
  stopLooping();
  globals.isPrecisionEditorNotAnimated = true;
  const auto line = timeline();
  if (selection == SelectedNone || !line || !trimTrack_) return false;
  const bool moveOut = selection == SelectedOut || selection == SelectedBoth;
  const bool moveIn = selection == SelectedIn || selection == SelectedBoth;
  // A missing clip is never trimmed: its limit is nothing.
  if (moveOut && (!outClip_ || !allows(trimTrack_->CanTrimClip(outClip_, kTail, direction), amount))) return false;
  // Both sides are checked before either is trimmed, so a roll that only one clip allows moves
  // nothing.
  if (moveIn && (!inClip_ || !allows(trimTrack_->CanTrimClip(inClip_, kHead, direction), amount))) return false;

  // The in clip stands for the cut where there is one. The same clip must go to the begin, the
  // post and the commit.
  const ClipPtr record = inClip_ ? inClip_ : outClip_;
  line->BeginTransaction("", globals.currentTime(), record);
  if (moveOut) {
    trimTrack_->TrimClip(outClip_, kTail, direction, amount);
    // The offset is signed: ten frames later and then one earlier gives 200 - 20 = 180 ticks,
    // shown as +9 with frames of 20 ticks.
    outTime_ = direction == kLater ? outTime_ + amount : outTime_ - amount;
  }
  if (moveIn) {
    trimTrack_->TrimClip(inClip_, kHead, direction, amount);
    inTime_ = direction == kLater ? inTime_ + amount : inTime_ - amount;
  }
  // The time of the cut is worked out after the trims, so the post carries the new position.
  globals.postUpdateTimeline(this, Shell::KivUpdateTypeClipEnd, trimTrack_, record, getTimeOfCut(inClip_, outClip_));
  // A unit the project could not store is taken back by the model; the user hears why.
  if (!line->CommitTransaction(globals.currentTime(), record)) globals.tellWhyTheChangeWasNotSaved();
  updateTimeLabels();
  return true;
}

void PrecisionTrimController::stepAction(int direction, Time amount, const char* channel, int indicator) {
  // A refused step is neither tracked nor flashed.
  if (!performTrimOnSelected(currentSelected_, direction, amount)) return;
  KivGlobals::sharedGlobals().trackWithPage("Precision", channel);
  switch (currentSelected_) {
    case SelectedOut: flashActionIndicator(indicator, kNoIndicator); break;
    case SelectedIn: flashActionIndicator(kNoIndicator, indicator); break;
    // Only a roll gets here, since a step with nothing selected has been refused above. Both sides
    // flash.
    default: flashActionIndicator(indicator, indicator); break;
  }
}

void PrecisionTrimController::backTenPressed() {
  stepAction(kEarlier, tenFrames(), "-10", Editor::ActionIndicatorTenFramesBack);
}
void PrecisionTrimController::backOnePressed() {
  stepAction(kEarlier, oneFrame(), "-1", Editor::ActionIndicatorOneFrameBack);
}
void PrecisionTrimController::forwardOnePressed() {
  stepAction(kLater, oneFrame(), "+1", Editor::ActionIndicatorOneFrameForward);
}
void PrecisionTrimController::forwardTenPressed() {
  stepAction(kLater, tenFrames(), "+10", Editor::ActionIndicatorTenFramesForward);
}

// Left is later, right earlier; two fingers step ten frames. A swipe selects its own side first.
void PrecisionTrimController::swipeOutBackOne() {
  // Only a selection of the other side is switched. With both selected the swipe rolls the cut.
  if (currentSelected_ == SelectedIn) selectOut(nullptr);
  backOnePressed();
}
void PrecisionTrimController::swipeOutBackTen() {
  if (currentSelected_ == SelectedIn) selectOut(nullptr);
  backTenPressed();
}
void PrecisionTrimController::swipeOutForwardOne() {
  if (currentSelected_ == SelectedIn) selectOut(nullptr);
  forwardOnePressed();
}
void PrecisionTrimController::swipeOutForwardTen() {
  if (currentSelected_ == SelectedIn) selectOut(nullptr);
  forwardTenPressed();
}
void PrecisionTrimController::swipeInBackOne() {
  // As on the out side, a selection of both is kept and the swipe rolls the cut.
  if (currentSelected_ == SelectedOut) selectIn(nullptr);
  backOnePressed();
}
void PrecisionTrimController::swipeInBackTen() {
  if (currentSelected_ == SelectedOut) selectIn(nullptr);
  backTenPressed();
}
void PrecisionTrimController::swipeInForwardOne() {
  if (currentSelected_ == SelectedOut) selectIn(nullptr);
  forwardOnePressed();
}
void PrecisionTrimController::swipeInForwardTen() {
  if (currentSelected_ == SelectedOut) selectIn(nullptr);
  forwardTenPressed();
}

void PrecisionTrimController::flashActionIndicator(int outType, int inType) {
  if (outType != kNoIndicator && actionIndicatorOut_) actionIndicatorOut_->animateWithType(outType);
  if (inType != kNoIndicator && actionIndicatorIn_) actionIndicatorIn_->animateWithType(inType);
}

void PrecisionTrimController::resetButtons() {
  auto& globals = KivGlobals::sharedGlobals();
  const Time none(0, globals.timeScale());
  // A missing clip or track has a limit of zero, which disables its steps without a separate null
  // check.
  auto limit = [&](const ClipPtr& clip, int edge, int direction) {
    return clip && trimTrack_ ? trimTrack_->CanTrimClip(clip, edge, direction) : none;
  };
  const Time inBack = limit(inClip_, kHead, kEarlier), inForward = limit(inClip_, kHead, kLater);
  const Time outBack = limit(outClip_, kTail, kEarlier), outForward = limit(outClip_, kTail, kLater);
  if (nextCut_) nextCut_->setEnabled(inClip_ != nullptr);
  if (previousCut_) previousCut_->setEnabled(outClip_ != nullptr);
  if (selectBothButton_) selectBothButton_->setHidden(!(inClip_ && outClip_));

  const Time one = oneFrame(), ten = tenFrames();
  // A roll needs room on both sides. If the out clip can go back 200 ticks and the in clip only
  // 20, then with frames of 20 ticks one frame back is enabled and ten back is not.
  auto flag = [&](Time amount, bool back) {
    switch (currentSelected_) {
      case SelectedOut: return allows(back ? outBack : outForward, amount);
      case SelectedIn: return allows(back ? inBack : inForward, amount);
      case SelectedBoth:
        return back ? allows(outBack, amount) && allows(inBack, amount)
                    : allows(outForward, amount) && allows(inForward, amount);
      default: return false;
    }
  };
  // The order must match that of the step buttons, which are enabled by index just below.
  flags_[0] = flag(ten, true);
  flags_[1] = flag(one, true);
  flags_[2] = flag(one, false);
  flags_[3] = flag(ten, false);
  for (size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i]) steps_[i]->setEnabled(flags_[i]);

  // These marks don't depend on the selection: the out clip's tail can't go a frame later, or the
  // in clip's head can't go a frame earlier. A missing clip shows no mark.
  const bool noMediaOut = outClip_ && !allows(outForward, one);
  const bool noMediaIn = inClip_ && !allows(inBack, one);
  if (noMeatOut_) noMeatOut_->setHidden(!noMediaOut);
  if (noMeatIn_) noMeatIn_->setHidden(!noMediaIn);

  // Each call builds a new state object, so a holder of the former one keeps an unchanged
  // snapshot.
  state_ = std::make_shared<Shell::PrecisionTrimmerState>(Shell::PrecisionTrimmerState{
      {"canTrimTenFrameBack", YesNo(flags_[0])},
      {"canTrimOneFrameBack", YesNo(flags_[1])},
      {"canTrimTenFrameForward", YesNo(flags_[3])},
      {"canTrimOneFrameForward", YesNo(flags_[2])},
      {"canRollTrim", YesNo(!noMediaOut && !noMediaIn)},
      {"outPointSelected", YesNo(currentSelected_ == SelectedOut || currentSelected_ == SelectedBoth)},
      {"inPointSelected", YesNo(currentSelected_ == SelectedIn || currentSelected_ == SelectedBoth)},
  });
  globals.postPrecisionTrimmerStateChange(this, state_);
}

void PrecisionTrimController::previousCutPressed() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!trimTrack_) return;
  const ClipPtr c = trimTrack_->GetClipAtTime(globals.currentTime());
  if (!c) return;
  ClipPtr p = trimTrack_->GetPreviousClip(c.get());
  if (IsTransition(c) && p) p = trimTrack_->GetPreviousClip(p.get());
  // With no clip before, the playhead stays where it is.
  if (!p) return;
  const ClipPtr before = p->HasTransitionIn() ? trimTrack_->GetPreviousClip(p.get()) : nullptr;
  // A cut with a transition is reached at the transition's middle, matching getTimeOfCut.
  globals.setCurrentTime(before ? MiddleOf(before) : p->GetStartTime(), this);
}

void PrecisionTrimController::nextCutPressed() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!trimTrack_) return;
  ClipPtr c = trimTrack_->GetClipAtTime(globals.currentTime());
  // On a transition the playhead is already at that cut, so the search goes on from the clip after
  // it.
  if (IsTransition(c)) c = trimTrack_->GetNextClip(c.get());
  if (!c) return;
  const ClipPtr n = trimTrack_->GetNextClip(c.get());
  // A clip from 600 lasting 1200 leads to 1800, or to 2100 if a transition of 600 follows. After
  // the last clip there is no next one, and the playhead goes to the end.
  globals.setCurrentTime(IsTransition(n) ? MiddleOf(n) : c->GetStartTime() + c->GetDuration(), this);
}

}  // namespace Tools
