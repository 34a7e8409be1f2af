// The timeline's side of a drag: the drop area and its scroll zones, lifting a clip off its
// track, snapping to cuts and edges, transitions, a split under the drop and audio placement.
#include <cmath>

#include "App/Shell/DragSource.h"
#include "App/Shell/KivGlobals.h"
#include "App/Story/DragState.h"
#include "App/Story/StorylineController.h"
#include "App/Story/TimelineController.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Platform/Log/PI_Log.h"

namespace Story {
namespace {

using Shell::KivGlobals;
using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using ClipPtr = TimelineController::ClipPtr;

// Compared separately on x and y, not as a diagonal length: a clip moved 20 pixels on both axes
// stays on its track, and 21 on either one lifts it.
constexpr double kLiftDistance = 20;
// Turned into time at the current zoom, so the reach in time shrinks as the user zooms in: 100
// time values at zoom 1, 25 at zoom 4.
constexpr double kVideoSnapPixels = 10;
constexpr double kOutsidePickupOffset = 60;
constexpr int64_t kAudioStream = 0x100;

// Where the track allows it, and not longer than a neighbour it would overlap.
bool TransitionFits(const TimelineModel::ITrack& track, const ClipPtr& transition, const ClipPtr& before) {
  // A null `before` means the end of the track, so the last clip is then the left neighbour. Equal
  // lengths fit: a transition of 30 goes between clips of 30 and 45, but not between clips of 20
  // and 45.
  if (!track.CanInsertClip(transition, before)) return false;
  const auto previous = before ? track.GetPreviousClip(before.get()) : track.GetClip(track.GetClipCount() - 1);
  const Time length = transition->GetDuration();
  return (!previous || previous->GetDuration() >= length) && (!before || before->GetDuration() >= length);
}

}  // namespace

UI::Point TimelineController::locationInSuperview(UI::UIGestureRecognizer& gesture) {
  // With no superview, the frame's origin moves the view's own point into the same space: x 40 in
  // a view whose frame starts at 100 becomes 140.
  if (const auto parent = view()->superview()) return gesture.locationInView(parent.get());
  const UI::Point p = gesture.locationInView(view().get());
  return UI::Point(p.x + view()->frame().origin.x, p.y + view()->frame().origin.y);
}

void TimelineController::resetStoryPlayhead() const {
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController())) story->resetPlayhead();
}

// Runs for each event of a drag. It first settles the shared state (flags, pickup offset, scroll
// timer), then hands the event to the audio or the video routine, which both read that state.
void TimelineController::dragClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
  if (!clip || !isViewLoaded() || !timeline_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Point p = gesture.locationInView(scrollView_.get());
  const UI::Point s = locationInSuperview(gesture);
  int type = 0;
  int16_t row = -1;
  getTrackInfoForLocation(p, type, row);
  const State state = gesture.state();
  // A cancelled drag stops the timer and clears the flags here as a finished one does, but it is
  // no drop: the routines below insert only on Ended.
  const bool over = state == State::Ended || state == State::Cancelled;
  const auto tile = FloatingTile();
  if (state == State::Began) {
    startedInScrollFrame_ = false;
    dragInRect_ = false;
    globals.setIsScrubbing(true);
    globals.isDragging = true;
    // The distance from the clip's head to the touch. Both routines subtract it, so that the head
    // and not the finger picks the time: a touch at 500 pixels with offset 60 puts the head at
    // 440, which is time value 4400 at zoom 1.
    clipPickupOffset_ = tile && tile->dragSource() == Shell::DragSourceTimeline ? gesture.locationInView(tile.get()).x
                                                                                : kOutsidePickupOffset;
  }
  const bool inside = dragTestFrame_.Contains(s);
  // A drag that has not yet entered the drop area, such as one starting elsewhere, keeps its flags
  // while outside; leaving counts only after dragInRect_ was set.
  if (over || (dragInRect_ && !inside)) {
    cancelScrollTimer();
    globals.setIsScrubbing(false);
    globals.isDragging = false;
  }
  if (inside) {
    dragInRect_ = true;
    if (tile) tile->setRepresentation(IsTransitionClip(clip) ? ClipRepresentationStoryboard : ClipRepresentationTimeline);
    const bool left = leftScrollFrame_.Contains(s);
    if (left || rightScrollFrame_.Contains(s)) {
      // A clip picked up inside a scroll zone must not set the timeline moving at once. The mark
      // holds until the touch has been in the drop area outside both zones, and after that the
      // zones work.
      if (state == State::Began) startedInScrollFrame_ = true;
      // A drag that is over never starts the scroll again.
      if (!startedInScrollFrame_ && !scrollTimer_ && !over) {
        // The controller holds the timer, so the callback holds the controller only weakly; a
        // strong pointer would keep both alive. The direction is captured when the timer is made,
        // and the middle of the area cancels it so that the next zone entered sets its own.
        std::weak_ptr<TimelineController> weak = self();
        scrollTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(1.0 / 60, true, [weak, left](Dispatch::Timer& timer) {
          auto me = weak.lock();
          if (!me) return timer.Invalidate();
          left ? me->scrollLeft() : me->scrollRight();
        });
      }
    } else {
      startedInScrollFrame_ = false;
      cancelScrollTimer();
    }
  }
  const int assetType = clip->GetAssetType();
  const auto media = clip->GetMedia(0);
  const bool soundOverAudio =
      assetType == LibraryModel::atVideo && type != 0 && media && (media->GetStreams() & kAudioStream) != 0;
  // An audio clip comes here over the video track too. A photo or a soundless video over an audio
  // row matches neither branch, so such an event neither moves the tile nor drops the clip.
  if (assetType == LibraryModel::atAudio || soundOverAudio) {
    if (tile) tile->setIsVideoOnAudioTrack(true);
    dragAudioClip(clip, gesture);
  } else if (type == 0) {
    if (tile) tile->setIsVideoOnAudioTrack(false);
    dragPhotoVideoClip(clip, gesture);
  }
  // Cleared only after the routines have run, since the drop itself still needs the offset to find
  // its time.
  if (over) clipPickupOffset_ = 0;
}

void TimelineController::setClipViewAndPlayhead(const ClipPtr& clip, Time start, Time snap, UI::Point e, double h) {
  if (const auto tile = FloatingTile(); tile && !IsTransitionClip(clip)) {
    float w = float(timeValueToPixels(clip->GetDuration().value));
    // The width is the duration at the current zoom: 3000 time values at zoom 0.5 make 150 pixels.
    // It is capped only at offset 0, because with a larger offset a shortened tile could end
    // before the touch.
    if (clipPickupOffset_ == 0 && w > scrollView_->bounds().size.width) w = float(scrollView_->bounds().size.width);
    tile->setFrame(UI::Rect(e.x - clipPickupOffset_, tile->frame().origin.y, w, h));
  }
  // The current time follows the unsnapped start, while the playhead line below is drawn at the
  // snapped time.
  KivGlobals::sharedGlobals().setCurrentTime(start, this);
  if (auto story = std::dynamic_pointer_cast<StorylineController>(parentViewController())) {
    const UI::Point at = view()->convertPointFromView(UI::Point(timeValueToPixels(snap.value), 0), scrollView_.get());
    story->setPlayhead(at.x);
  }
}

void TimelineController::dragPhotoVideoClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Point p = gesture.locationInView(scrollView_.get());
  const auto editorView = CurrentEditorView();
  const UI::Point e = gesture.locationInView(editorView.get());
  const State state = gesture.state();
  const auto tile = FloatingTile();
  const bool transition = IsTransitionClip(clip);
  if (state == State::Began) {
    // True while a clip from the timeline still holds its place on the track. It turns false at
    // the lift or the drop, and the drop reads it to tell a mere touch from a move.
    videoGapOpen_ = tile && tile->dragSource() == Shell::DragSourceTimeline;
    dragStartPoint_ = p;
  }
  // Outside the drop area nothing below runs, so letting go there inserts nothing through this
  // method.
  if (!dragTestFrame_.Contains(locationInSuperview(gesture))) return resetStoryPlayhead();

  const auto video = videoTrackViewController_->getTrack();
  if (!video) return;
  const int32_t ts = globals.timeScale(), step = globals.timeStep();
  Time t0 = Time::RoundToStep(Time(pixelsToTimeValue(p.x - clipPickupOffset_), ts), step);
  const Time tolerance(pixelsToTimeValue(kVideoSnapPixels), ts);
  const Time a = Time::TruncateToStep(t0 - tolerance, step);
  const Time b = Time::RoundToStep(t0 + tolerance, step);
  // A transition can only sit on a cut, so it takes the nearest edge however far away. Other clips
  // snap only to an edit point between a and b, and otherwise keep the time under their head.
  Time n = transition ? video->GetNearestEdgeTime(t0) : timeline_->GetNearestEditPoint(a, b, false);
  if (t0 > video->GetDuration()) n = video->GetDuration();
  const double x = timeValueToPixels(n.value) - scrollView_->contentOffset().x;
  // A negative value means no snap from here on. A cut the user can't see must not attract the
  // clip: one at 300 pixels with the view scrolled to 400 gives x = -100 and is dropped.
  if (x < 0 || x > scrollView_->bounds().size.width) n.value = -1;

  if (state != State::Ended) {
    if (videoGapOpen_ && (std::abs(p.x - dragStartPoint_.x) > kLiftDistance ||
                          std::abs(p.y - dragStartPoint_.y) > kLiftDistance)) {
      videoGapOpen_ = false;
      if (const auto track = timeline_->GetTrackForClip(clip.get())) {
        // The next clip is looked up before the removal, while the clip still has neighbours. The
        // drop puts this transition back behind the clip if it fits there.
        if (clip->HasTransitionIn() && clip->HasTransitionOut())
          SetTravellingTransition(track->GetNextClip(clip.get()));
        track->RemoveClip(clip);
        globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeRemove, track, clip, globals.currentTime());
      }
    }
    if (transition && tile) tile->setRepresentation(ClipRepresentationStoryboard);
    if (n.value < 0) {
      n = t0;
      if (transition && tile) tile->setRepresentation(ClipRepresentationDragGhost);
    }
    return setClipViewAndPlayhead(clip, t0, n, e, videoTrackHeight_);
  }

  // --- The drop.
  TrackDropEvents(clip, "Drag-InsertVideo");
  timeAnimated_ = false;
  if (transition) {
    if (n.value < 0) return RefuseDrop(clip);
    // Past the last clip there is none at this time, so d is null and q is the last clip. A
    // transition already on either side of the cut is replaced, the left one first, so that two
    // never stand together.
    const auto d = video->GetClipAtTime(n);
    const auto q = d ? video->GetPreviousClip(d.get()) : video->GetClip(video->GetClipCount() - 1);
    if (IsTransitionClip(q)) {
      video->ReplaceClip(clip, q, false);
    } else if (IsTransitionClip(d)) {
      video->ReplaceClip(clip, d, false);
    } else if (TransitionFits(*video, clip, d)) {
      video->InsertClip(clip, d);
    } else {
      // Too short a neighbour, or no room for the transition's length.
      return RefuseDrop(clip);
    }
    globals.updateTypeOnDrop = Shell::KivUpdateTypeInsert;
    return;
  }
  // Let go near where it was picked up, and not lifted elsewhere (the storyboard) meanwhile:
  // nothing moved.
  if (videoGapOpen_ && timeline_->GetTrackForClip(clip.get())) {
    videoGapOpen_ = false;
    globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeRefresh, video, clip, globals.currentTime());
    globals.updateTypeOnDrop = Shell::KivUpdateTypeNone;
    return;
  }
  videoGapOpen_ = false;
  if (n.value >= 0) t0 = n;
  // A clip that is still on a track (it never lifted there) moves rather than doubles.
  if (const auto from = timeline_->GetTrackForClip(clip.get())) from->RemoveClip(clip);
  // d is the clip that the new one goes in front of: the split's result, else the clip at t0, else
  // null for the end of the track.
  auto d = video->SplitClipAtTime(t0);
  if (!d) d = video->GetClipAtTime(t0);
  if (!video->InsertClip(clip, d)) return RefuseDrop(clip);
  // A travelling transition rules out the automatic one, even when it finds no place here.
  if (const auto travelling = TravellingTransition()) {
    const auto next = video->GetNextClip(clip.get());
    // Between two clips only: after the last one it would have nothing to lead into.
    if (next && !IsTransitionClip(next) && TransitionFits(*video, travelling, next)) video->InsertClip(travelling, next);
  } else {
    globals.insertAutoTransitionBetweenClip(clip, d, video);
  }
  globals.updateTypeOnDrop = Shell::KivUpdateTypeInsert;
}

void TimelineController::dragAudioClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Point p = gesture.locationInView(scrollView_.get());
  const auto editorView = CurrentEditorView();
  const UI::Point e = gesture.locationInView(editorView.get());
  const State state = gesture.state();
  int type = 0;
  int16_t row = -1;
  getTrackInfoForLocation(p, type, row);
  // Rows count all tracks, so the primary ones are taken off: with one primary track, row 2 is
  // audio index 1. A touch outside the audio rows falls back to index 0.
  int k = type != 0 ? row - timeline_->GetTrackCountOfType(TimelineModel::ttPrimaryVideo) : 0;
  if (k < 0 || k >= int(audioTrackViewControllers_.size())) k = 0;
  // Unlike a video clip, an audio clip leaves its track at the first event, without a minimum
  // distance.
  if (state == State::Began) {
    const auto track = timeline_->GetTrackOfType(TimelineModel::ttBackgroundAudio, k);
    if (track && track->ContainsClip(clip.get())) {
      track->RemoveClip(clip);
      globals.postUpdateTimeline(this, Shell::KivUpdateTypeRemove, track, clip, globals.currentTime());
    }
  }
  const int32_t ts = globals.timeScale(), step = globals.timeStep();
  const Time tolerance(pixelsToTimeValue(globals.timelineSnapPixels()), ts);
  const Time t0 = Time::RoundToStep(Time(pixelsToTimeValue(p.x - clipPickupOffset_), ts), step);
  Time n = timeline_->GetSnapTime(t0, tolerance, k + 1, clip.get());
  // When the head lies more than half a view width left of the touch, snapping is given up: in a
  // view 1000 wide, an offset of 600 keeps t0.
  if (n.value < 0 || clipPickupOffset_ > scrollView_->bounds().size.width / 2) n = t0;
  if (!dragTestFrame_.Contains(locationInSuperview(gesture))) return resetStoryPlayhead();
  // Needed before the insert, since k is 0 even when there are no audio rows to index.
  if (audioTrackViewControllers_.empty()) return;

  if (state == State::Ended) {
    TrackDropEvents(clip, "Drag-InsertAudio");
    timeAnimated_ = false;
    // A video taken from the primary track moves rather than doubles.
    if (const auto from = timeline_->GetTrackForClip(clip.get())) from->RemoveClip(clip);
    audioTrackViewControllers_[k]->insertClip(clip, n);
    globals.updateTypeOnDrop = Shell::KivUpdateTypeInsert;
    return;
  }
  setClipViewAndPlayhead(clip, t0, n, e, audioTrackHeight_);
}

TimelineController::TrackPtr TimelineController::insertMusicClip(const ClipPtr& clip, Time time, bool) {
  if (!clip || !timeline_) return nullptr;
  for (int k = 0; k < 3; ++k) {
    const auto track = timeline_->GetTrackOfType(TimelineModel::ttBackgroundAudio, k);
    // The whole length must be free, not just the start: a clip of 300 at time 500 needs 500 to
    // 800 empty.
    if (!track || track->HasClipInRange(time, clip->GetDuration())) continue;
    if (k < int(audioTrackViewControllers_.size()))
      audioTrackViewControllers_[k]->insertClip(clip, time);
    else
      track->InsertClipAtTime(clip, time.value < 0 ? Time(0, time.timescale) : time);
    // The first track with room decides. If the insert did not take, the result is null and later
    // tracks are not tried.
    return track->ContainsClip(clip.get()) ? track : nullptr;
  }
  PI_Log(AREA_UITIMELINE, LOG_INFO, "no audio track has room at the playhead; the clip was not inserted");
  return nullptr;
}

}  // namespace Story
