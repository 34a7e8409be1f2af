// The drag bracket: one undo unit from a drag's began phase to its end, the floating tiles over
// the editor, every phase handed to the editor, and the post, selection and commit at the drop.
// Also the move of the playhead onto a cut before the precision trimmer opens.
#include <cstdlib>

#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivGlobals.h"
#include "Components/ObjectModels/MediaLibrary/AssetTypes.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UIView.h"

namespace Shell {
namespace {

using State = UI::UIGestureRecognizerState;

DragTileFactory& TileFactory() {
  static DragTileFactory factory;
  return factory;
}

std::shared_ptr<DragTile> MakeTile(const ClipPtr& clip, int representation, int dragSource, const UI::Rect& frame) {
  const auto& factory = TileFactory();
  return factory ? factory(clip, representation, dragSource, -1, frame) : nullptr;
}

void RemoveFromScreen(const std::shared_ptr<DragTile>& tile) {
  if (tile) tile->tileView()->removeFromSuperview();
}

}  // namespace

void SetDragTileFactory(DragTileFactory factory) { TileFactory() = std::move(factory); }

void KivGlobals::prepareToDrag() {
  if (!editor_) return;
  editor_->dismissTextEditing(true);
  if (isPrecisionEditor) editor_->hidePrecisionTrimmer();
}

void KivGlobals::dragClipWithGesture(const ClipPtr& clipIn, UI::UIGestureRecognizer& gesture,
                                     const std::shared_ptr<DragTile>& tile) {
  // Held here: the caller may pass a field this drag empties.
  const ClipPtr clip = clipIn;
  const std::shared_ptr<EditorScreen> editor = editor_;
  if (!editor) return;
  const State state = gesture.state();
  if (state == State::Began) {
    commitOnDrop = true;
    updateTypeOnDrop = KivUpdateTypeRemove;
    beginTransaction();
    dragClip = clip;
    editor->pausePlayback();
    editor->switchToTimelinePlayer();
    isDragging = true;
    editor->storySearchlightUpdate();
  }
  const auto editorView = editor->view();
  const UI::Point location = gesture.locationInView(editorView.get());

  if (state == State::Ended || state == State::Cancelled) {
    isDragging = false;
    RemoveFromScreen(dragView);
    editor->dragClip(clip, gesture);
    RemoveFromScreen(dragTransitionView);
    dragTransitionView.reset();
    endDragUnit(clip, state == State::Cancelled);
    dragView.reset();
    dragClip.reset();
    dragTransition.reset();
    return;
  }

  const bool ownTileAtBegan = state == State::Began && tile;
  if (!dragView) {
    if (tile) {
      const auto view = tile->tileView();
      // It stays where it was on screen while it moves into the editor's view.
      if (const auto from = view->superview()) view->setFrame(from->convertRectToView(view->frame(), editorView.get()));
      dragView = tile;
    } else {
      dragView = MakeTile(clip, DragTileRepresentationDragView, DragSourceAlbum,
                          UI::Rect(location.x, location.y, storyboardItemWidth, storyboardItemHeight));
    }
    if (dragView) editorView->addSubview(dragView->tileView());
  }
  if (dragView && !ownTileAtBegan) {
    const auto view = dragView->tileView();
    const UI::Rect frame = view->frame();
    view->setFrame(UI::Rect(location.x - frame.size.width / 2, location.y - frame.size.height / 2, frame.size.width,
                            frame.size.height));
  }
  editor->dragClip(clip, gesture);
  updateDragTransitionView();
}

void KivGlobals::endDragUnit(const ClipPtr& clip, bool cancelled) {
  if (cancelled) {
    abortTransaction();
    // The views drew the lift and the hover; the model is back as it was, so they draw it again.
    postUpdateTimeline(this, KivUpdateTypeRebuild, timeline_ ? timeline_->GetTrackForClip(clip.get()) : nullptr, clip,
                       currentTime_);
    return;
  }
  // The handler that kept the unit open commits or abandons it itself.
  if (!commitOnDrop) return;
  if (updateTypeOnDrop == KivUpdateTypeNone) {
    abortTransaction();
    return;
  }
  const int type = updateTypeOnDrop;
  const Time newTime = type == KivUpdateTypeInsert && clip ? insertedClipTime(clip) : currentTime_;
  postUpdateTimeline(this, type, timeline_ && clip ? timeline_->GetTrackForClip(clip.get()) : nullptr, clip, newTime);
  if (type == KivUpdateTypeRemove)
    setSelectedClip(nullptr, this, false);
  else if (type == KivUpdateTypeInsert)
    setSelectedClip(clip, this, true);
  commitTransaction();
}

Time KivGlobals::insertedClipTime(const ClipPtr& clip) const {
  const Time start = clip->GetStartTime();
  const int type = clip->GetAssetType();
  if (type != LibraryModel::atTitle && type != LibraryModel::atMontage) return start;
  // The frame that stands for a title or montage.
  double fraction = 0;
  if (const auto asset = clip->GetAsset()) fraction = std::atof(asset->GetValueForKey("IconPercent").c_str());
  if (fraction == 0) fraction = 0.5;
  return start + Time::FractionOf(clip->GetDuration(), TimelineModel::Timecode(timeCode_), fraction);
}

void KivGlobals::setDragTransition(const ClipPtr& transition) {
  RemoveFromScreen(dragTransitionView);
  dragTransitionView.reset();
  dragTransition = transition;
  if (!transition || !editor_) return;
  UI::Point centre;
  if (dragView) {
    const UI::Rect frame = dragView->tileView()->frame();
    centre = UI::Point(frame.MidX(), frame.MidY());
  }
  dragTransitionView = MakeTile(transition, DragTileRepresentationStoryboard, dragSource,
                                UI::Rect(centre.x, centre.y, storyboardItemWidth, storyboardItemHeight));
  if (!dragTransitionView) return;
  editor_->view()->addSubview(dragTransitionView->tileView());
  updateDragTransitionView();
}

void KivGlobals::updateDragTransitionView() {
  if (!dragTransitionView) return;
  const auto view = dragTransitionView->tileView();
  if (dragView && dragView->isVideoOnAudioTrack()) {
    view->setAlpha(0);
    return;
  }
  view->setAlpha(0.5);
  if (!dragView) return;
  // Rides beside the dragged tile, a little above its centre line.
  const UI::Rect frame = dragView->tileView()->frame();
  view->setFrame(UI::Rect(frame.MaxX() + 4, frame.MidY() - 25, 50, 50));
}

void KivGlobals::preparePrecisionEditor() {
  if (!timeline_) return;
  const Time t = currentTime_;
  const auto track = timeline_->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  ClipPtr clip = track ? track->GetClipAtTime(t) : nullptr;
  // Past the last clip: the one that ends there.
  if (!clip && track) clip = track->GetClipAtTime(t - singleStepTime_);
  if (!clip) {
    setCurrentTime(Time(0, timeScale_), this);
    return;
  }
  const auto isTransition = [](const ClipPtr& c) { return c && c->GetAssetType() == LibraryModel::atVTransition; };
  const auto middle = [this](const ClipPtr& c) {
    return c->GetStartTime() + Time::FractionOf(c->GetDuration(), TimelineModel::Timecode(timeCode_), 0.5);
  };
  if (isTransition(clip)) {
    setCurrentTime(middle(clip), this);
  } else if (t >= middle(clip)) {
    const auto next = track->GetNextClip(clip.get());
    setCurrentTime(isTransition(next) ? middle(next) : clip->GetStartTime() + clip->GetDuration(), this);
  } else {
    const auto previous = track->GetPreviousClip(clip.get());
    setCurrentTime(isTransition(previous) ? middle(previous) : clip->GetStartTime(), this);
  }
}

}  // namespace Shell
