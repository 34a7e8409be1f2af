// Drops onto the preview (montage drop zones, album assets) and the preview player's callbacks.
#include <cstring>

#include "App/Editor/CompositionController.h"
#include "App/Editor/DropZones.h"
#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Shell/DragSource.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/LibraryAccess.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Components/REZEngine/REZAdapter/IIMGMouseFeedback.h"
#include "Components/REZEngine/REZAdapter/IIMGObject.h"
#include "Components/REZEngine/REZAdapter/IIMGParameter.h"
#include "Components/REZEngine/REZEngine/EnumerationNames.h"
#include "Host/Dispatch/MainQueue.h"

namespace Editor {

using Shell::KivGlobals;

namespace {

std::shared_ptr<IAlbumController> Album() {
  const auto editor = CurrentEditor();
  return editor ? editor->albumController() : nullptr;
}

}  // namespace

bool CompositionController::insidePlayer(UI::Point p) const {
  // The touch is taken in the player area's own coordinates, so it is tested against its bounds.
  return playerParentView_->bounds().Contains(p);
}

// Decides whether an object under the finger can take a dropped picture now. It must have an image
// provider, be visible, not be fully transparent and be within its time span, both ends included:
// an object lasting from 2 to 5 seconds is refused at 6.
bool CompositionController::isDropZone(REZAdapter::IIMGInstance& instance, int objectID) const {
  const auto scene = instance.GetSceneEdit();
  if (!scene) return false;
  const int provider = scene->GetImageProvider(objectID);
  if (provider == -1) return false;
  const auto object = scene->GetObjectByID(objectID);
  if (!object || !object->IsVisible()) return false;
  const auto alpha = object->GetParameterByName("ObjectColorAlpha");
  if (!alpha || alpha->GetCalcDouble() == 0) return false;
  const double now = scene->GetCurrentTime();
  if (now < object->GetObjectTimeStart() || now > object->GetObjectTimeEnd()) return false;
  // The drop marker is read from the object's image provider, not from the object itself, which is
  // why the provider had to be found first.
  return instance.HasParmString(provider, "Modifiable", "mtDrop");
}

// Called for each stage of a drag. While the finger moves, the zone under it is remembered in
// dropId_ and outlined; when the drag ends, fillDropZone uses that remembered zone without a new
// hit test.
void CompositionController::dragClip(const std::shared_ptr<TimelineModel::IClip>& d, UI::UIGestureRecognizer& g) {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Point p = g.locationInView(playerParentView_.get());
  if (!compPlayer_ || !compPlayer_->IsInitialized()) return;
  const auto c = globals.videoClipAtCurrentTime();
  // Zones matter only when a photo or video is dragged over a montage. Every other combination is
  // handled as a drop on the whole preview by albumDrop.
  const bool zonePath = c && d && c->GetAssetType() == LibraryModel::atMontage &&
                        (d->GetAssetType() == LibraryModel::atPhoto || d->GetAssetType() == LibraryModel::atVideo);
  if (!zonePath) return albumDrop(d, g);

  const auto state = g.state();
  if (state == UI::UIGestureRecognizerState::Began) {
    dropId_ = -1;
    transformOverlay_->setHidden(true);
  }
  const bool cancelled = state == UI::UIGestureRecognizerState::Cancelled;
  // Tested before the ended state, so letting go outside the player fills nothing.
  if (cancelled || !insidePlayer(p)) {
    dropId_ = -1;
    transformOverlay_->setHidden(true);
    if (cancelled && transformOverlay_->style() == 2) transformOverlay_->setStyle(0);
    return;
  }
  // This must come before dropId_ is cleared for the next hit test, or the zone found by the last
  // move would be lost at the moment of the drop.
  if (state == UI::UIGestureRecognizerState::Ended) return fillDropZone(d, c);

  const auto instance = compPlayer_->GetREZInstance(true);
  const auto feedback = instance ? instance->GetMouseFeedback() : nullptr;
  transformOverlay_->setHidden(true);
  // A hit that finds no zone forgets the one found before, so the drop never goes to a stale zone.
  dropId_ = -1;
  if (!feedback) return;
  const auto bounds = playerParentView_->bounds();
  // The hit test takes positions as fractions of the player's size, so an empty size must not
  // reach the division. In a 640 by 360 player, the point (160, 90) becomes 0.25, 0.25.
  if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
  const auto result = feedback->MouseFeedback(p.x / bounds.size.width, p.y / bounds.size.height);
  if (result != REZEngine::frObject && result != REZEngine::frMultiple && result != REZEngine::frHandle) return;
  const int count = feedback->GetCount();
  // Several objects can lie under one point. Those that are not drop zones are skipped, and the
  // first one that qualifies is taken.
  for (int i = 0; i < count; ++i) {
    const int object = feedback->GetObject(i);
    if (!isDropZone(*instance, object)) continue;
    dropId_ = object;
    transformOverlay_->setRezBounds(compPlayer_->GetGeometryBounds(object));
    transformOverlay_->setHidden(false);
    transformOverlay_->setStyle(2);
    break;
  }
}

// Goes from the remembered object to its image provider, from there to the provider's SourceRefID,
// and then to the media of the montage that this names. With no zone remembered, only the overlay
// is reset.
void CompositionController::fillDropZone(const std::shared_ptr<TimelineModel::IClip>& d,
                                         const std::shared_ptr<TimelineModel::IClip>& c) {
  auto& globals = KivGlobals::sharedGlobals();
  if (transformOverlay_->style() == 2) transformOverlay_->setStyle(0);
  const auto instance = dropId_ != -1 ? compPlayer_->GetREZInstance(true) : nullptr;
  const auto scene = instance ? instance->GetSceneEdit() : nullptr;
  if (scene) {
    const int provider = scene->GetImageProvider(dropId_);
    const char* ids = instance->GetParmString(provider, "SourceRefID");
    // The parameter may come back as a null pointer, from which a std::string must not be built.
    const std::string sourceRefIDs = ids ? ids : "";
    const auto dragged = d->GetMedia(0);
    const auto first = c->GetMedia(0);
    for (int i = 0; i < c->GetMediaCount(); ++i) {
      const auto m = c->GetMedia(i);
      // The loop does not stop at the first match, so each media item that the zone's source names
      // is filled with the dragged picture.
      if (!m || !SourceRefNamesInput(sourceRefIDs, m->GetSourceRefID())) continue;
      globals.beginTransaction();
      if (dragged) dragged->CopyTo(m.get());
      // The fit mode comes from the montage's own first media, not from the dragged clip, so it is
      // set after the copy.
      if (first) m->SetFitMode(first->GetFitMode(), true);
      m->SetMissing(false);
      m->Save();
      c->ClearRenderedURL();
      if (const auto player = globals.getRMPlayer()) player->SetResourceValuesChanged();
      globals.updateTypeOnDrop = Shell::KivUpdateTypeAppearance;
      if (const auto album = Album()) album->updateData();
    }
  }
  dropId_ = -1;
  transformOverlay_->setHidden(true);
}

// Handles a drop on the preview as a whole, and only at the end of a drag that began in the album.
// Depending on the player, the asset is opened in the source player or offered as a replacement
// for the clip at the current time.
void CompositionController::albumDrop(const std::shared_ptr<TimelineModel::IClip>& d, UI::UIGestureRecognizer& g) {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.dragSource != Shell::DragSourceAlbum || g.state() != UI::UIGestureRecognizerState::Ended) return;
  if (!insidePlayer(g.locationInView(playerParentView_.get()))) return;
  const auto editor = CurrentEditor();
  if (!editor || !d) return;
  editor->dismissTextEditing(true);
  editor->hidePrecisionTrimmer();
  const auto& timeline = globals.timeline();
  // With nothing on the timeline there is no clip to replace, so the asset is previewed instead,
  // as it is when the player already shows an asset.
  const bool emptyProject = !timeline || timeline->GetDuration().value == 0;
  if (playerController_->playerMode() == PlayerModeAsset || emptyProject) {
    globals.setSelectedAsset(d->GetAsset());
    if (const auto album = Album()) album->updateData();
    editor->switchToSourcePlayer();
    return;
  }
  const auto c = globals.videoClipAtCurrentTime();
  const auto type = d->GetAssetType();
  // A transition or a sound cannot stand in for a picture clip, and a transition under the current
  // time cannot be replaced by one.
  if (type == LibraryModel::atVTransition || type == LibraryModel::atAudio ||
      (c && c->GetAssetType() == LibraryModel::atVTransition))
    return;
  const auto story = editor->storylineController();
  if (!story || !editor->isViewLoaded()) return;
  // The touch is read again in the editor view's coordinates, because the one-point rectangle is
  // passed on together with that view. The earlier test used the player area's coordinates.
  const UI::Point at = g.locationInView(editor->view().get());
  story->handleReplaceAtCurrentTime(d, UI::Rect(at.x, at.y, 1, 1), editor->view());
}

void CompositionController::playerUpdateMode(int mode) {
  auto& globals = KivGlobals::sharedGlobals();
  updateControls();
  for (const auto& swipe : assetGestures_) swipe->setEnabled(mode == PlayerModeAsset);
  // Disabling a recognizer cancels the gesture it is following, so the hold gesture stays enabled
  // during a drag even when the mode changes under it.
  holdGesture_->setEnabled(mode == PlayerModeAsset || isDragging_);
  assetGesturesView_->setHidden(mode != PlayerModeAsset);
  std::weak_ptr<CompositionController> weak = self();
  if (mode != PlayerModeAsset && globals.selectedAsset()) {
    Dispatch::MainQueue().Async([] {
      // The block is queued and may run after the globals have been torn down, so it checks that
      // they still exist and does not create them anew.
      if (!KivGlobals::exists()) return;
      KivGlobals::sharedGlobals().clearSelectedAsset();
      if (const auto album = Album()) album->updateData();
    });
  }
  const int scale = globals.timeScale();
  if (mode == PlayerModeAsset) {
    playerParentView_->layer().setBorderColor(Shell::KivStyle::getKivColor(9).value_or(UI::Color::Black()));
    const auto asset = playerController_->playerAsset();
    if (asset && asset->GetAssetType() != LibraryModel::atPhoto) {
      // Inside this block the name stands for the timecode mode and hides the player mode passed
      // in. The asset's duration is in seconds and has to become a value on the project's scale.
      const auto mode = TimelineModel::Timecode(globals.timeCode());
      const Time end(TimelineModel::Time::FromSeconds(mode, asset->GetDuration()).value, scale);
      const Time start(0, scale);
      trimmer_->setTimeStep(globals.timeStep());
      trimmer_->setStartTime(start);
      trimmer_->setEndTime(end);
      // An in mark below 0 or an out mark below 1 means that no usable range is stored, and the
      // whole asset is marked.
      if (asset->GetMarkIn() < 0 || asset->GetMarkOut() < 1) {
        trimmer_->setMarkOutTime(end);
        trimmer_->setMarkInTime(start);
      } else {
        // Marks are kept at one timescale; the project may use another, on whose frames they land.
        const auto read = [&](int64_t mark) {
          return Time::RoundToStep(Time::Rescale(Time(mark, Shell::kAssetMarkTimescale), scale), globals.timeStep());
        };
        trimmer_->setMarkInTime(read(asset->GetMarkIn()));
        trimmer_->setMarkOutTime(read(asset->GetMarkOut()));
      }
      jogWheel_->setTimeStep(globals.timeStep());
      jogWheel_->setStartTime(start);
      jogWheel_->setEndTime(end);
      // Queued so that it runs after this callback has returned. Both controls are put on the in
      // mark before the player is sent there, so all three start from the same time.
      Dispatch::MainQueue().Async([weak] {
        auto area = weak.lock();
        if (!area) return;
        area->jogWheel_->setCurrentTime(area->trimmer_->markInTime());
        area->trimmer_->setCurrentTime(area->trimmer_->markInTime());
        area->playerController_->timeFromControl(area->trimmer_->currentTime());
      });
    }
  } else {
    playerParentView_->layer().setBorderColor(Shell::KivStyle::getKivColor(19).value_or(UI::Color::Black()));
    if (mode == PlayerModeTimeline) {
      const auto& timeline = globals.timeline();
      jogWheel_->setTimeStep(globals.timeStep());
      jogWheel_->setStartTime(Time(0, scale));
      // Without a timeline the wheel gets a range of zero length. The trimmer then copies its
      // range from the wheel, so the wheel must be set up first.
      jogWheel_->setEndTime(Time(timeline ? timeline->GetDuration().value : 0, scale));
      jogWheel_->setCurrentTime(Time(globals.currentTime().value, scale));
      trimmer_->setTimeStep(jogWheel_->timeStep());
      trimmer_->setStartTime(jogWheel_->startTime());
      trimmer_->setEndTime(jogWheel_->endTime());
      trimmer_->setMarkOutTime(trimmer_->endTime());
      trimmer_->setMarkInTime(trimmer_->startTime());
      trimmer_->setCurrentTime(jogWheel_->currentTime());
    }
  }
  updateSongData();
}

void CompositionController::playerUpdateViewType(int viewType) {
  // The gestures that act on the rendered scene work only while the render view is showing.
  for (const auto& g : rezGestures_) g->setEnabled(viewType == PlayerViewRender);
  if (viewType == PlayerViewRender) updateControls();
}

void CompositionController::playerUpdateState(int state) {
  auto& globals = KivGlobals::sharedGlobals();
  if (state == PlayerStatePlaying || state == PlayerStateSeeking) {
    globals.setIsPlaying(true);
    setToPauseButton();
  } else {
    // A stored time of -1 differs from any real position, so the next playerUpdateTime refreshes
    // the label and controls even if the position has not moved. It is reset before the calls
    // below, so an update they set off is not dropped as a repeat.
    lastTimecode_ = Time(-1, globals.timeScale());
    globals.setIsPlaying(false);
    setToPlayButton();
    if (playerController_->playerMode() == PlayerModeTimeline) globals.setCurrentTime(globals.currentTime(), nullptr);
  }
  updateControls();
}

void CompositionController::playerUpdateTime(Time t) {
  auto& globals = KivGlobals::sharedGlobals();
  // In timeline mode the shared current time takes precedence over the time passed in.
  if (playerController_->playerMode() == PlayerModeTimeline) t = globals.currentTime();
  if (playerController_->playerState() != PlayerStatePlaying) {
    if (!(t != lastTimecode_)) return;
  } else {
    // At most every third frame while playing; a loop back to the mark-in counts as a move too.
    const int64_t moved = t.value - lastTimecode_.value;
    // With a step of 10 the limit is 30: after showing 100, a time of 120 is skipped and 130 is
    // shown. A loop from 500 back to 100 is a move of 400 and is shown at once.
    if ((moved < 0 ? -moved : moved) < 3 * int64_t(globals.timeStep())) return;
  }
  timecodeLabel_->setText(Time::ToTimecodeString(t, TimelineModel::Timecode(globals.timeCode()), false));
  lastTimecode_ = t;
  // A control that the user is holding, or a wheel still coasting, is the source of the time, so
  // writing the time back would fight the user's movement.
  if (!jogWheel_->isHidden() && !jogWheel_->isTracking() && !jogWheel_->decelerating()) jogWheel_->setCurrentTime(t);
  if (!trimmer_->isHidden() && !trimmer_->isTracking()) trimmer_->setCurrentTime(t);
}

void CompositionController::playerUpdateTransformOverlay() {
  updateTransformOverlay();
  updateTransformOverlayGeometry();
}

}  // namespace Editor
