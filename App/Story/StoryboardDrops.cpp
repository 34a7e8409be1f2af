// The storyboard's side of a drag: lifting a clip off the row, the hover gap and highlight, the
// drop into the row or onto a tile, and audio clips landing on a background audio track.
#include <cmath>

#include "App/Shell/DragSource.h"
#include "App/Shell/KivGlobals.h"
#include "App/Story/DragState.h"
#include "App/Story/StoryboardController.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/UI/UIGestureRecognizer.h"

namespace Story {
namespace {

using Shell::KivGlobals;
using State = UI::UIGestureRecognizerState;
using TimelineModel::Time;
using ClipPtr = StoryboardController::ClipPtr;

// Turns one drag gesture into changes of the row or of a background audio track. A call per
// gesture event runs through leaving, dropping or hovering, in that order of tests, and
// dragInRect_ remembers between events whether the row currently owns the drag. Hovering and
// dropping classify the finger's point separately but with matching rules, so a change to what a
// hover shows needs its twin in the drop. Selection doubles as the highlight of a tile that would
// be replaced. A drop that finds no place ends in RefuseDrop.
constexpr double kGap = 4;
constexpr double kAudioHoverSeconds = 0.5;

}  // namespace

void StoryboardController::dragClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
  if (!clip) return;
  if (clip->GetAssetType() == LibraryModel::atAudio)
    dragAudioClip(clip, gesture);
  else
    dragPhotoAndVideoClip(clip, gesture);
}

// The event that leaves the row does the cleanup once: it clears dragInRect_, so later events
// outside fall through to the plain return. A new entry then starts again from the hover part.
void StoryboardController::dragPhotoAndVideoClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
  if (!isViewLoaded() || !track_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const bool transition = IsTransitionClip(clip);
  const double m = transition ? transitionSizeMultiplier_ : 1;
  const State state = gesture.state();
  if (state == State::Began) {
    startedInScrollFrame_ = false;
    // Room for the tile plus one gap. With a tile width of 100 a plain clip opens 104, and a
    // transition at 0.55 opens 59.
    shiftDistance_ = clipWidth_ * m + kGap;
  }
  const auto editorView = CurrentEditorView();
  // Two coordinate spaces are in play: L is in the editor view, where the floating tile is placed,
  // while the test frame is compared in this controller's own view.
  const UI::Point L = gesture.locationInView(editorView.get());
  const bool inside = dragTestFrame_.Contains(gesture.locationInView(view().get()));

  if (state == State::Cancelled || (dragInRect_ && !inside)) {
    cancelScrollTimer();
    scrollingDragLoc_ = UI::Point();
    cancelShift(true);
    // Only a clip that came from the row counts as removed when it leaves; the mark is replaced by
    // an insert if the finger comes back and drops inside.
    if (globals.dragSource == Shell::DragSourceStoryboard) globals.updateTypeOnDrop = Shell::KivUpdateTypeRemove;
    dragInRect_ = false;
    return;
  }
  if (!inside) return;
  if (state == State::Ended) return dropPhotoAndVideoClip(clip, L, editorView.get());

  // --- Hover.
  dragInRect_ = true;
  checkAndStartScrollTimer(gesture);
  const auto tile = FloatingTile();
  if (tile) {
    // A plain tile is centred on the finger, while a transition sits with its lower edge at the
    // finger, so the small tile is not covered.
    const float w = float(m * globals.storyboardItemWidth), h = float(m * globals.storyboardItemHeight);
    tile->setFrame(transition ? UI::Rect(L.x - w / 2, L.y - h, w, h) : UI::Rect(L.x - w / 2, L.y - h / 2, w, h));
  }
  bool animated = true;
  if (track_->ContainsClip(clip.get())) {
    // The lift: once per drag, the row closes up at once under the finger.
    if (clip->HasTransitionIn() && clip->HasTransitionOut()) SetTravellingTransition(track_->GetNextClip(clip.get()));
    // The transition to carry along has to be looked up before this, because the clip has no
    // neighbours once it is off the track.
    track_->RemoveClip(clip);
    doCalculateLayout(false);
    globals.postUpdateTimeline(this, Shell::KivUpdateTypeRemove, track_, clip, globals.currentTime());
    const UI::Point offset = scrollView_->contentOffset();
    // Half of the closed-up distance is taken from the scroll offset, 52 of 104 for a plain clip;
    // a drop between two tiles adds the same half again.
    scrollView_->setContentOffset(UI::Point(offset.x - shiftDistance_ * 0.5, offset.y), false);
    animated = false;
  }
  // While the row scrolls on its own, no gap opens and no selection changes; only the floating
  // tile keeps following.
  if (scrollTimer_) {
    if (tile) tile->setRepresentation(ClipRepresentationStoryboard);
    return;
  }

  const ClipPosition p = getClipPositionByLocation(L, editorView.get());
  const int count = track_->GetClipCount();
  // `target` is the tile that could be replaced, `before` the clip an insertion would precede.
  // After the last tile they differ: target is the last clip and before stays null, which means
  // append.
  ClipPtr target, before;
  if (p.index == -2) {
    target = before = track_->GetClip(0);
  } else if (p.index == -1) {
    target = count > 0 ? track_->GetClip(count - 1) : nullptr;
  } else {
    target = before = track_->GetClip(p.index);
  }
  const auto sameKind = [&](const ClipPtr& other) { return other && track_->IsSameClipKind(clip, other); };
  const auto select = [&](const ClipPtr& which) {
    if (globals.selectedClip() != which) globals.setSelectedClip(which, this, false);
  };
  const auto highlight = [&](const ClipPtr& which) {
    select(which);
    cancelShift(true);
  };
  bool refused = false;

  if (!transition) {
    // At either end nothing has to move apart, so any open gap is closed instead of shifted.
    if (p.between) {
      select(nullptr);
      if (p.index < 0)
        cancelShift(true);
      else
        shiftFromIndex(p.index, animated);
    } else if (sameKind(target)) {
      highlight(target);
    } else {
      select(nullptr);
      shiftFromIndex(p.index, animated);
    }
  } else if (p.between) {
    // A cut can take a transition only if none is there yet: the following clip is neither a
    // transition itself nor already has one leading in.
    if (!before || (!IsTransitionClip(before) && !before->HasTransitionIn())) {
      if (track_->CanInsertClip(clip, before)) {
        shiftFromIndex(p.index, animated);
        select(nullptr);
      } else if (sameKind(target)) {
        highlight(target);
      } else {
        refused = true;
      }
    } else if (IsTransitionClip(before)) {
      // The cut is taken, so the existing transition becomes the tile to replace. For a row A, T,
      // B a point before T finds T itself, and a point before B finds it one index lower, in the
      // branch below.
      if (sameKind(before)) highlight(before);
    } else if (const auto in = track_->GetClip(p.index - 1); sameKind(in)) {
      highlight(in);
    }
  } else if (!target) {
    refused = true;
  } else if (target->HasTransitionOut()) {
    if (const auto out = track_->GetClip(p.index + 1); sameKind(out)) highlight(out);
  } else if (IsTransitionClip(target)) {
    highlight(target);
  } else if (track_->CanInsertClip(clip, track_->GetClip(p.index + 1))) {
    // With no transition there yet, the gap opens behind the tile, one index further than the
    // finger's own.
    shiftFromIndex(p.index + 1, animated);
    select(nullptr);
  } else {
    refused = true;
  }
  if (refused) {
    select(nullptr);
    cancelShift(true);
  }
  if (tile) tile->setRepresentation(refused ? ClipRepresentationDragGhost : ClipRepresentationStoryboard);
}

// True means that the tile was found and replaceClip has taken charge of the outcome, including
// taking the drop back; it does not mean that a replacement happened. Callers must not refuse the
// drop after that.
bool StoryboardController::replaceAtTile(const ClipPtr& clip, int index) {
  const auto old = track_->GetClip(index);
  if (!old || index >= int(clipRects_.size())) return false;
  replaceClip(old, clip, clipRects_[index], scrollView_);
  return true;
}

void StoryboardController::dropPhotoAndVideoClip(const ClipPtr& clip, UI::Point L, UI::UIView* editorView) {
  auto& globals = KivGlobals::sharedGlobals();
  TrackDropEvents(clip, "Storyboard-Drop");
  cancelShift(false);
  cancelScrollTimer();
  scrollingDragLoc_ = UI::Point();
  dragInRect_ = false;

  const ClipPosition p = getClipPositionByLocation(L, editorView);
  const int count = track_->GetClipCount();
  // The ends of the row stand for the first and the last tile.
  const int targetIndex = p.index == -2 ? 0 : p.index == -1 ? count - 1 : p.index;
  const ClipPtr target = track_->GetClip(targetIndex);
  const ClipPtr before = p.index == -1 ? nullptr : target;
  const auto sameKind = [&](const ClipPtr& other) { return other && track_->IsSameClipKind(clip, other); };
  globals.updateTypeOnDrop = Shell::KivUpdateTypeInsert;
  bool placed = false;
  const auto insertBefore = [&](const ClipPtr& next) {
    insertClip(clip, next, false, true);
    // The track is asked whether the clip really arrived, so an insertion that did not take is
    // refused at the end like any other.
    placed = track_->ContainsClip(clip.get());
  };

  if (!IsTransitionClip(clip)) {
    if (p.between) {
      if (track_->CanInsertClip(clip, before)) {
        insertBefore(before);
        // Keeps the view steady around the new tile: 104 at the front, 52 between two tiles and
        // nothing at the end for a plain clip with a tile width of 100.
        const double grow = p.index == -2 ? shiftDistance_ : p.index == -1 ? 0 : shiftDistance_ * 0.5;
        if (grow != 0) {
          const UI::Point offset = scrollView_->contentOffset();
          scrollView_->setContentOffset(UI::Point(offset.x + grow, offset.y), false);
        }
      }
    } else if (!target) {
    } else if (IsTransitionClip(target)) {
      if (track_->CanInsertClip(clip, target)) insertBefore(target);
    } else if (sameKind(target)) {
      placed = replaceAtTile(clip, targetIndex);
    }
    // The transition that left with the clip goes back after it, before a plain clip only.
    if (const auto travelling = TravellingTransition(); travelling && track_->ContainsClip(clip.get())) {
      // The clip is already in the track here, so this is its new neighbour. After a drop at the
      // end there is none and the transition is not put back; a clip still waiting for a replace
      // choice does not get this far.
      const auto next = track_->GetNextClip(clip.get());
      if (next && !IsTransitionClip(next) && track_->CanInsertClip(travelling, next))
        insertClip(travelling, next, false, false);
    }
  } else if (p.between) {
    if (!before || (!IsTransitionClip(before) && !before->HasTransitionIn())) {
      if (track_->CanInsertClip(clip, before))
        insertBefore(before);
      else if (sameKind(target))
        placed = replaceAtTile(clip, targetIndex);
    } else if (IsTransitionClip(before)) {
      placed = sameKind(before) && replaceAtTile(clip, targetIndex);
    } else if (sameKind(track_->GetClip(targetIndex - 1))) {
      placed = replaceAtTile(clip, targetIndex - 1);
    }
  } else if (!target) {
  } else if (target->HasTransitionOut()) {
    placed = sameKind(track_->GetClip(targetIndex + 1)) && replaceAtTile(clip, targetIndex + 1);
  } else if (IsTransitionClip(target)) {
    // Both are transitions here, so the kind needs no further test.
    placed = replaceAtTile(clip, targetIndex);
  } else if (const auto next = track_->GetClip(targetIndex + 1); track_->CanInsertClip(clip, next)) {
    insertBefore(next);
  }
  // The single exit for drops that found no place; the branches above only leave `placed` false.
  if (!placed) RefuseDrop(clip);
}

// Audio never enters the row itself, so no gap opens. The tile under the finger only supplies a
// start time, and resting on it moves the playhead there as a preview of that time.
void StoryboardController::dragAudioClip(const ClipPtr& clip, UI::UIGestureRecognizer& gesture) {
  if (!isViewLoaded() || !track_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const State state = gesture.state();
  if (state == State::Began) dragInRect_ = false;
  const auto editorView = CurrentEditorView();
  const UI::Point L = gesture.locationInView(editorView.get());
  const bool inside = dragTestFrame_.Contains(gesture.locationInView(view().get()));
  const auto stopHover = [&] {
    cancelScrollTimer();
    scrollingDragLoc_ = UI::Point();
    if (hoverTimer_) hoverTimer_->Invalidate();
    hoverTimer_.reset();
  };

  if (state == State::Cancelled || (dragInRect_ && !inside)) {
    stopHover();
    cancelShift(false);
    if (const auto tile = FloatingTile())
      tile->setRepresentation(globals.dragSource == Shell::DragSourceAlbum ? ClipRepresentationDragView
                                                                           : ClipRepresentationDragGhost);
    // The finger was lifted in the same event that left the row, so the removal is posted here; an
    // album clip was not in the project and needs no update.
    if (globals.dragSource != Shell::DragSourceAlbum && state == State::Ended)
      globals.postUpdateTimeline(nullptr, Shell::KivUpdateTypeRemove, track_, clip, globals.currentTime());
    dragInRect_ = false;
    return;
  }
  if (!inside) return;

  if (state == State::Ended) {
    TrackDropEvents(clip, "Storyboard-Drop");
    stopHover();
    dragInRect_ = false;
    const int i = getClipIndexByPosition(L, editorView.get());
    if (i < 0 && track_->GetClipCount() > 0) {
      // Beside the row: nothing to land on.
      if (globals.dragSource != Shell::DragSourceAlbum) RefuseDrop(clip);
      return;
    }
    // An empty row has no tile to align with, so the clip starts at zero.
    const Time start = i >= 0 ? track_->GetClip(i)->GetStartTime() : Time(0, globals.timeScale());
    const Time length = clip->GetDuration();
    const auto& timeline = globals.timeline();
    // The first background track with room; the third only where nothing there would be cut.
    std::shared_ptr<TimelineModel::ITrack> audio;
    for (int k = 0; k < 3 && !audio; ++k) {
      const auto candidate = timeline ? timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, k) : nullptr;
      // A clip of 10 s dropped on a tile starting at 4 s needs 4 to 14 s free; one overlapping
      // clip there sends the search to the next track.
      if (candidate && !candidate->HasClipInRange(start, length)) audio = candidate;
    }
    if (!audio || !audio->InsertClipAtTime(clip, start)) return RefuseDrop(clip);
    // Set only after the insertion succeeded, as both failures have already returned.
    globals.updateTypeOnDrop = Shell::KivUpdateTypeInsert;
    return;
  }

  // --- Hover.
  dragInRect_ = true;
  checkAndStartScrollTimer(gesture);
  if (const auto tile = FloatingTile()) {
    const double w = globals.storyboardItemWidth, h = globals.storyboardItemHeight;
    tile->setFrame(UI::Rect(L.x - w / 2, L.y - h / 2, w, h));
    tile->setRepresentation(ClipRepresentationDragView);
  }
  int i = getClipIndexByPosition(L, editorView.get());
  if (i == -2) i = 0;
  if (i == -1) i = track_->GetClipCount() - 1;
  // A new tile restarts the wait unless the row is scrolling. With nothing selected every event
  // restarts it, so the finger has to rest for the full half second.
  if ((i != lastHoveredIndex_ && !scrollTimer_) || globals.selectedClipIndex() == -1) {
    if (hoverTimer_) hoverTimer_->Invalidate();
    std::weak_ptr<StoryboardController> weak = self();
    hoverTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(kAudioHoverSeconds, false, [weak](Dispatch::Timer&) {
      if (auto me = weak.lock()) me->audioHover();
    });
  }
  // Updated during scrolling too, since audioHover reads this value when the timer fires and not
  // the tile that started the timer.
  lastHoveredIndex_ = i;
}

void StoryboardController::audioHover() {
  hoverTimer_.reset();
  if (!track_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const int i = lastHoveredIndex_;
  // Checked again because the row may have changed during the wait, and an empty row leaves the
  // index at -1.
  if (i < 0 || i >= track_->GetClipCount()) return;
  const auto clip = track_->GetClip(i);
  // A playhead already somewhere inside the clip keeps its position.
  if (track_->GetClipIndexAtTime(globals.currentTime()) != i) globals.setCurrentTime(clip->GetStartTime(), this);
  globals.setSelectedClip(clip, this, false);
}

}  // namespace Story
