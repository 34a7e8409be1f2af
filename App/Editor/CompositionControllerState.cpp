// The composition area's one refresh of its controls, its observation of the model, the
// pan-and-zoom buttons, the transform overlay, the player switching and the small actions that
// change only the area itself.
#include <cstring>

#include "App/Editor/CompositionController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/Transform.h"
#include "Host/UI/UIApplication.h"

namespace Editor {

using Shell::KivGlobals;
using LibraryModel::AssetType;

// Callable as often as the model changes: while playing or scrubbing, the first call does the work
// and later ones stop at a flag. Whoever needs a second pass during playback must clear
// controlsUpdatedForPlay_ first, as pressedFullscreen does when its animation ends.
void CompositionController::updateControls() {
  if (!isViewLoaded()) return;
  auto& globals = KivGlobals::sharedGlobals();
  // Comes before the two early returns, so it still runs on calls that the play or scrub flag cuts
  // short.
  updateNeedRender(true);
  const bool playing = globals.isPlaying();
  const bool scrubbing = globals.isScrubbing();
  if (playing && controlsUpdatedForPlay_) return;
  if (scrubbing && controlsUpdatedForScrub_) return;
  // Copies the state instead of setting true, so the first call that gets here after scrubbing
  // ends rearms the flag for the next scrub.
  controlsUpdatedForScrub_ = scrubbing;

  const int mode = playerController_ ? playerController_->playerMode() : PlayerModeNone;
  const auto asset = playerController_ ? playerController_->playerAsset() : nullptr;
  const AssetType type = asset ? asset->GetAssetType() : LibraryModel::atUnknown;
  const auto& timeline = globals.timeline();
  const auto& selected = globals.selectedClip();
  const bool fs = isFullscreen_;
  const bool te = isTextEditing_;
  // Nothing that can be played or scrubbed: either no asset is loaded in the player or it is a
  // still photo.
  const bool assetEmptyOrPhoto = !asset || type == LibraryModel::atPhoto;

  if (playing) {
    // During playback the jog wheel and trimmer stay for a timeline shown fullscreen and for a
    // previewed asset that is not a photo. The small timeline view and media mode lose them.
    const bool hideJog = mode == PlayerModeMedia || (mode == PlayerModeTimeline && !fs) ||
                         (mode == PlayerModeAsset && assetEmptyOrPhoto);
    jogWheel_->setHidden(hideJog);
    trimmer_->setHidden(hideJog);
    for (const auto& b : {splitButton_, deleteButton_, mixerButton_, undoButton_, redoButton_, voiceoverButton_})
      b->setHidden(true);
    controlsUpdatedForPlay_ = true;
    for (const auto& b : {jumpToStart_, jumpToEnd_, toolboxButton_, storyTimeButton_}) b->setHidden(true);
    updatePanAndZoom();
    updateTransformOverlay();
    return;
  }
  // Reached when not playing, so the next start of playback gets its one full pass again.
  controlsUpdatedForPlay_ = false;

  const bool emptyProject = !timeline || timeline->GetDuration().value == 0;
  // P hides the general editing buttons, in media mode or while text is edited. Q leaves visible
  // what belongs to the timeline outside fullscreen. R hides the transport when asset mode has
  // nothing to play.
  const bool P = mode == PlayerModeMedia || te;
  const bool Q = mode != PlayerModeTimeline || fs || te;
  const bool R = (mode == PlayerModeAsset && assetEmptyOrPhoto) || te;
  const bool S = mode == PlayerModeAsset && asset && type != LibraryModel::atPhoto;
  // H is true when marks make no sense; it is false just for a video or audio asset in asset mode.
  // It swaps two pairs of buttons: with a video asset the mark buttons may show and the jump
  // buttons hide, with the timeline it is the reverse.
  const bool H = !(mode == PlayerModeAsset && (type == LibraryModel::atVideo || type == LibraryModel::atAudio) && asset);
  // U turns the delete button towards the previewed asset instead of the selected clip, which is
  // why the button then shows although Q is true.
  const bool U = mode == PlayerModeAsset && asset && asset->GetEnumerateFlag() == 8;

  fullscreenButton_->setEnabled(!te);
  exportButton_->setHidden(fs);
  exportButton_->setEnabled(!emptyProject && !te);

  // The tip: how to start a project, or how to preview.
  quickGuideView_->setHidden(true);
  // The two tips exclude each other: one needs timeline mode with a missing or zero-length
  // timeline, the other asset mode with no asset loaded.
  if (mode == PlayerModeTimeline && emptyProject) {
    quickGuideView_->setText(Foundation::LocalizedString("TOUCH_AND_HOLD_TIP"));
    quickGuideView_->setHidden(false);
  } else if (mode == PlayerModeAsset && !asset) {
    quickGuideView_->setText(Foundation::LocalizedString("TAP_TO_PREVIEW_TIP"));
    quickGuideView_->setHidden(false);
  }
  // Read back from the view, so the view has to be hidden before the two cases above; otherwise a
  // tip from an earlier pass would still count.
  const bool guide = !quickGuideView_->isHidden();
  // G hides the jog wheel and trimmer and, with the other conditions, the mark buttons. Unlike the
  // playing case it also covers a visible tip and PlayerModeNone.
  const bool G = guide || mode == PlayerModeMedia || (mode == PlayerModeTimeline && !fs) ||
                 (mode == PlayerModeAsset && assetEmptyOrPhoto) || mode == PlayerModeNone;
  // T enables the transport: no tip may show, and there must be either a timeline with some length
  // or a playable asset. A video previewed in an empty project gives S true, so it can be played.
  const bool T = !guide && (!emptyProject || S);

  splitButton_->setHidden(Q);
  splitButton_->setEnabled(timeline && timeline->CanSplitAtTime(globals.currentTime()));
  deleteButton_->setHidden(Q && !U);
  // For an asset, deletion is refused while the timeline uses it, as recorded by
  // switchToSourcePlayer; for the timeline, a clip must be selected.
  deleteButton_->setEnabled(U ? !isAssetInUse_ : bool(selected));
  mixerButton_->setHidden(P);
  markInButton_->setHidden(P || R || G || H);
  markInButton_->setEnabled(!guide);
  jumpToStart_->setHidden(P || R || !H);
  jumpToStart_->setEnabled(T);
  playPauseButton_->setHidden(P || R);
  playPauseButton_->setEnabled(T);
  jumpToEnd_->setHidden(P || R || !H);
  jumpToEnd_->setEnabled(T);
  markOutButton_->setHidden(P || R || G || H);
  markOutButton_->setEnabled(!guide);
  insertClipButton_->setHidden(P || mode != PlayerModeAsset || !asset || fs);
  insertClipButton_->setEnabled(!guide);
  undoButton_->setHidden(P);
  undoButton_->setEnabled(timeline && timeline->CanUndo());
  redoButton_->setHidden(P);
  redoButton_->setEnabled(timeline && timeline->CanRedo());
  voiceoverButton_->setHidden(Q);
  jogWheel_->setHidden(G);
  trimmer_->setHidden(G);
  if (!G) trimmer_->setHideMarks(H);
  // Has to precede updateTransformOverlay: it sets isAtStartFrame_ and isAtEndFrame_, from which
  // the overlay picks its style for a preset clip.
  updatePanAndZoom();
  updateTransformOverlay();
  toolboxButton_->setHidden(Q);
  storyTimeButton_->setHidden(Q);
  // The rule depends on where the button currently sits. In the tool bar it hides with the other
  // editing buttons; elsewhere it gives way just on a small screen in asset mode.
  if (settingsButton_->superview() == toolBar_)
    settingsButton_->setHidden(P);
  else
    settingsButton_->setHidden(mode == PlayerModeAsset && globals.isSmallScreen);
  placeTipsIfControlsChanged();
}

// Compares the visible controls with those of the last call and has the tips placed again only on
// a difference, so repeated refreshes cost no new placement.
void CompositionController::placeTipsIfControlsChanged() {
  // Which of the area's controls show, one bit each: the tips keep clear of them.
  uint64_t shown = 0, bit = 1;
  for (const std::shared_ptr<UI::UIControl>& c :
       std::initializer_list<std::shared_ptr<UI::UIControl>>{
           startButton_, endButton_, panAndZoomButton_, needRenderButton_, needRenderLabelButton_, projectsButton_,
           exportButton_, fullscreenButton_, settingsButton_, splitButton_, deleteButton_, mixerButton_, playPauseButton_,
           jumpToStart_, jumpToEnd_, markInButton_, markOutButton_, insertClipButton_, undoButton_, redoButton_,
           voiceoverButton_, toolboxButton_, storyTimeButton_, jogWheel_, trimmer_}) {
    if (c && c->isVisibleInWindow()) shown |= bit;
    // Shifted even for a missing or invisible control, so a control keeps its bit. With the second
    // and fourth of four visible, the mask is 2 + 8 = 10. The list must not outgrow the 64 bits.
    bit <<= 1;
  }
  if (shown == shownControls_) return;
  shownControls_ = shown;
  Shell::PlaceTipsAgainLater();
}

void CompositionController::willResignActive() { pause(); }
void CompositionController::didBecomeActive() { playerController_->reseek(); }

void CompositionController::observeUpdateTimeline(const void*) {
  updateControls();
  if (playerController_->playerMode() != PlayerModeTimeline) return;
  auto& globals = KivGlobals::sharedGlobals();
  const int scale = globals.timeScale();
  const auto& timeline = globals.timeline();
  // A missing timeline counts as length 0. The trimmer then copies both times from the jog wheel,
  // so the two tools agree.
  jogWheel_->setEndTime(Time(timeline ? timeline->GetDuration().value : 0, scale));
  jogWheel_->setCurrentTime(Time(globals.currentTime().value, scale));
  trimmer_->setEndTime(jogWheel_->endTime());
  trimmer_->setCurrentTime(jogWheel_->currentTime());
}

void CompositionController::observeCurrentTime(const void*) {
  auto& globals = KivGlobals::sharedGlobals();
  // Skips the refresh during a scrub and while the editor's composition area is fullscreen;
  // pressedFullscreen catches up on the selection when fullscreen ends.
  if (globals.isScrubbing()) return;
  if (const auto editor = CurrentEditor()) {
    const auto area = editor->compositionController();
    if (area && area->isFullscreen()) return;
  }
  updateControls();
}

void CompositionController::observeSelectedClip(const void*) { updateControls(); }

void CompositionController::setCanDeleteButton() {
  // The image is set for the disabled state too, so the button looks the same whether or not
  // updateControls has enabled it.
  for (auto state : {UI::UIControlStateNormal, UI::UIControlStateDisabled})
    deleteButton_->setImage(Shell::KivImage::imageNamed("canDeleteButton"), state);
}
void CompositionController::setWillDeleteButton() {
  for (auto state : {UI::UIControlStateNormal, UI::UIControlStateDisabled})
    deleteButton_->setImage(Shell::KivImage::imageNamed("willDeleteButton"), state);
}
void CompositionController::resetDeleteButton() {
  for (auto state : {UI::UIControlStateNormal, UI::UIControlStateDisabled})
    deleteButton_->setImage(Shell::KivImage::imageNamed("projectDelete"), state);
}

void CompositionController::audioMixerHidden() { mixerButton_->setSelected(false); }

void CompositionController::updatePanAndZoom() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& c = globals.videoClipAtCurrentTime();
  const auto& s = globals.selectedClip();
  // Pan and zoom needs a still timeline whose selected clip is also the one under the playhead. A
  // photo or video then gets the single button, a preset the start and end buttons; other types
  // get neither.
  const bool considered = playerController_->playerMode() == PlayerModeTimeline && !globals.isPlaying() &&
                          !globals.isScrubbing() && s && c && s == c && !isTextEditing_;
  const AssetType type = s ? s->GetAssetType() : LibraryModel::atUnknown;
  enablePanAndZoomButton(considered && (type == LibraryModel::atPhoto || type == LibraryModel::atVideo));
  enablePanAndZoomEditor(considered && type == LibraryModel::atPreset);
}

void CompositionController::enablePanAndZoomButton(bool enable) { panAndZoomButton_->setHidden(!enable); }

void CompositionController::enablePanAndZoomEditor(bool enable) {
  if (!enable) {
    startButton_->setHidden(true);
    endButton_->setHidden(true);
    // Both flags must drop with the buttons, or a later overlay update could draw the start or end
    // style for a clip that is no longer being edited.
    isAtStartFrame_ = isAtEndFrame_ = false;
    return;
  }
  auto& globals = KivGlobals::sharedGlobals();
  const auto& s = globals.selectedClip();
  startButton_->setHidden(false);
  endButton_->setHidden(false);
  const Time now = globals.currentTime();
  // The start is tested first and returns, so a clip just one step long, whose first and last
  // frames coincide, counts as being at its start.
  if (s && now == s->GetStartTime()) {
    startButton_->setSelected(true);
    endButton_->setSelected(false);
    isAtStartFrame_ = true;
    isAtEndFrame_ = false;
    return;
  }
  startButton_->setSelected(false);
  // The last frame lies one step before the end of the clip: with start 100, duration 50 and a
  // step of 1 it is 149, as 150 is already past the clip.
  if (s && now == s->GetStartTime() + s->GetDuration() - globals.singleStepTime()) {
    endButton_->setSelected(true);
    isAtEndFrame_ = true;
    isAtStartFrame_ = false;
  } else {
    endButton_->setSelected(false);
    isAtStartFrame_ = isAtEndFrame_ = false;
  }
}

// Decides whether an overlay is wanted, for which object and in which style, but does not show it;
// updateTransformOverlayGeometry does that once it has bounds. During a drag everything is left as
// it is, so the object being dragged does not change.
void CompositionController::updateTransformOverlay() {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isDragging) return;
  showTransformOverlay_ = !(hiddenControls_ || globals.isScrubbing() || globals.isPlaying() || isTextEditing_);
  const auto& c = globals.videoClipAtCurrentTime();
  const auto& s = globals.selectedClip();
  if (!(playerController_->playerMode() == PlayerModeTimeline && c && c->HasInfiniteDuration() && s && s == c &&
        !isTextEditing_))
    showTransformOverlay_ = false;
  if (showTransformOverlay_) {
    // The scene must be ready and belong to the selected clip; after a change of selection the
    // player may still hold the previous clip, whose object ids would be wrong here.
    if (!compPlayer_ || !compPlayer_->GetREZInstance(false) || compPlayer_->GetLoadedClip() != s ||
        !compPlayer_->IsSceneReady())
      showTransformOverlay_ = false;
  }
  if (!showTransformOverlay_) {
    // -1 stands for no object and makes updateTransformOverlayGeometry return early.
    transformObjectID_ = -1;
    transformOverlay_->setHidden(true);
    return;
  }
  transformClip_ = s;
  transformObjectID_ = -1;
  const auto instance = compPlayer_->GetREZInstance(true);
  const auto scene = instance ? instance->GetSceneEdit() : nullptr;
  switch (s->GetAssetType()) {
    case LibraryModel::atTitle: {
      const std::string url = s->GetAssetURL();
      if (scene && isTitleFolderURL(url))
        transformObjectID_ = scene->GetObject("TextLayer", 0);
      transformOverlay_->setStyle(1);
      break;
    }
    case LibraryModel::atMontage: {
      if (scene) {
        const int count = scene->GetObjectCount("Geometry");
        for (int i = 0; i < count; ++i) {
          const int id = scene->GetObject("Geometry", i);
          // The first geometry object whose flags contain "fMoveable" wins. If none does, the id
          // stays -1 and no bounds are fetched, although the style is set.
          const char* flags = instance->GetParmString(id, "Flags");
          if (flags && std::strstr(flags, "fMoveable")) {
            transformObjectID_ = id;
            break;
          }
        }
      }
      transformOverlay_->setStyle(1);
      break;
    }
    case LibraryModel::atPreset:
      if (scene) transformObjectID_ = scene->GetObjectByName("Drop 1.Object");
      // Green at the first frame, red at the last and nothing in between, following the flags set
      // by enablePanAndZoomEditor.
      transformOverlay_->setStyle(isAtStartFrame_ ? 3 : isAtEndFrame_ ? 4 : 0);
      break;
    default:
      break;
  }
}

void CompositionController::updateTransformOverlayGeometry() {
  if (KivGlobals::sharedGlobals().isDragging || !showTransformOverlay_ || transformObjectID_ == -1 || !compPlayer_) return;
  // Bounds go in before the view is unhidden, so it does not appear at the place of an earlier
  // object.
  transformOverlay_->setRezBounds(compPlayer_->GetGeometryBounds(transformObjectID_));
  transformOverlay_->setHidden(false);
}

void CompositionController::setToPauseButton() {
  playPauseButton_->setSelected(true);
  playPauseButton_->setAccessibilityLabel("comp-pause");
}

void CompositionController::setToPlayButton() {
  playPauseButton_->setSelected(false);
  playPauseButton_->setAccessibilityLabel("comp-play");
}

// The area keeps its own reference while the caller holds the returned one, so
// reattachPlayerController can later put the same controller back.
std::shared_ptr<IPlayerController> CompositionController::detachPlayerController() {
  playerController_->view()->removeFromSuperview();
  playerController_->removeFromParentViewController();
  return playerController_;
}

void CompositionController::reattachPlayerController() {
  addChildViewController(playerController_);
  const auto bounds = playerParentView_->bounds();
  // The player fills its parent from the origin, using the parent's present size, which may have
  // changed while the player was detached.
  playerController_->view()->setFrame(UI::Rect(0, 0, bounds.size.width, bounds.size.height));
  playerParentView_->addSubview(playerController_->view());
  view()->setNeedsLayout();
}

void CompositionController::switchToTimelinePlayer() { playerController_->switchToTimeline(); }

void CompositionController::switchToSourcePlayer() {
  auto& globals = KivGlobals::sharedGlobals();
  playerController_->switchToAsset();
  const auto asset = globals.selectedAsset();
  // Worked out once per switch and kept for the delete button. A missing asset or timeline gives
  // false; a later change to the timeline does not update it here.
  isAssetInUse_ = asset && globals.timeline() && globals.timeline()->IsAssetURLUsed(asset->GetURL());
}

void CompositionController::switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed,
                                               Time seekTo) {
  playerController_->switchToMedia(media, clipSpeed);
  // Follows the switch so that the seek applies to the media being trimmed and not to what was
  // playing before.
  playerController_->seek(seekTo, false, false);
}

void CompositionController::seekDuringTrim(Time time) { playerController_->seek(time, false, false); }

void CompositionController::startRender() { playerController_->switchToNone(); }

void CompositionController::finishRender() {
  // When the render ends while the application is not active, the player stays in the none mode
  // set by startRender.
  if (UI::UIApplication::shared().applicationState() == UI::UIApplicationState::Active)
    playerController_->switchToTimeline();
}

void CompositionController::play() { playerController_->play(); }
void CompositionController::pause() { playerController_->pause(); }

void CompositionController::pressedInsertClip() {
  if (playerController_->playerMode() != PlayerModeAsset) return;
  const auto asset = playerController_->playerAsset();
  if (!asset) return;
  if (auto editor = CurrentEditor()) editor->insertAssetAtPlayhead(asset);
}

void CompositionController::pressedStoryTime() {
  const auto editor = CurrentEditor();
  const auto story = editor ? editor->storylineController() : nullptr;
  if (!story) return;
  // Toggles between modes 1 and 2; a mode other than 1 goes to 1. The image follows the new mode:
  // "storyboard-button" for 2, "timeline-button" for 1.
  if (story->collapseMode() == 1) {
    story->setCollapseMode(2);
    storyTimeButton_->setImage(Shell::KivImage::imageNamed("storyboard-button"), UI::UIControlStateNormal);
  } else {
    story->setCollapseMode(1);
    storyTimeButton_->setImage(Shell::KivImage::imageNamed("timeline-button"), UI::UIControlStateNormal);
  }
}

void CompositionController::pressedProjects() {
  removeToolbox();
  if (auto editor = CurrentEditor()) editor->backToProjects();
}

void CompositionController::pressedFullscreen() {
  auto& globals = KivGlobals::sharedGlobals();
  removeToolbox();
  // A drag or scrub in progress blocks the switch, but the toolbox has been removed by then.
  if (globals.isDragging || globals.isScrubbing()) return;
  const auto editor = CurrentEditor();
  if (editor) editor->closeAlbum(true);
  showFullscreenControls();
  if (isFullscreen_) {
    globals.trackWithPage("Preview ", "fromFullScreen");
    fullscreenButton_->setSelected(false);
    // Flipped before the animation starts, because the animation block reads it to choose the
    // target frame.
    isFullscreen_ = false;
    if (auto* help = globals.helpManager()) help->clearCondition(Shell::PopupHelpService::kConditionHideAll);
  } else {
    // Raised before growing so it covers the editor's other views; on the way back it is lowered
    // only after the animation, so it stays on top while shrinking.
    if (editor && editor->isViewLoaded()) editor->view()->bringSubviewToFront(view());
    globals.trackWithPage("Preview ", "toFullScreen");
    fullscreenButton_->setSelected(true);
    isFullscreen_ = true;
    if (auto* help = globals.helpManager()) help->setCondition(Shell::PopupHelpService::kConditionHideAll);
  }
  setNeedsStatusBarAppearanceUpdate();
  // Stays set for the whole animation; the completion block clears it, before any reseek.
  playerController_->setIsBeingResized(true);
  // Weak references let the area and the editor go away during the animation; the blocks then skip
  // what they can no longer reach.
  std::weak_ptr<CompositionController> weak = self();
  std::weak_ptr<IEditorController> weakEditor = editor;
  UI::UIView::animateWithDuration(
      0.3,
      [weak, weakEditor] {
        auto area = weak.lock();
        if (!area) return;
        const auto editor = weakEditor.lock();
        if (area->isFullscreen_ && editor)
          area->view()->setFrame(editor->view()->bounds());
        else if (editor)
          area->view()->setFrame(editor->compFrame());
        // Laid out inside the animation block so the subviews move together with the frame instead
        // of jumping at the end.
        area->viewWillLayoutSubviews();
        area->playerController_->viewWillLayoutSubviews();
      },
      [weak, weakEditor](bool) {
        auto area = weak.lock();
        // The completion may run after the globals are gone, and they are needed from here on.
        if (!area || !KivGlobals::exists()) return;
        auto& globals = KivGlobals::sharedGlobals();
        area->playerController_->setIsBeingResized(false);
        if (!area->isFullscreen_) {
          if (auto editor = weakEditor.lock()) editor->view()->sendSubviewToBack(area->view());
          const auto& timeline = globals.timeline();
          if (timeline && timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)) {
            globals.setCurrentTime(globals.currentTime(), area->sender());
            const auto& c = globals.videoClipAtCurrentTime();
            // Playback in fullscreen may have moved the playhead into another clip, so the
            // selection is brought to the clip now under it. With no clip there, the selection
            // stays.
            if (c && c != globals.selectedClip()) globals.setSelectedClip(c, area->sender(), true);
          }
        }
        if (area->playerController_->viewType() == PlayerViewRender) area->playerController_->reseek();
        if (globals.isPlaying()) {
          // Playback going on through the switch would otherwise stop updateControls at its flag,
          // leaving the jog wheel and trimmer as they were for the former size.
          area->controlsUpdatedForPlay_ = false;
          area->updateControls();
        }
      });
}

// Rendering starts after two chained animations, about 0.75 seconds after the press: the button
// grows for 0.5, then shrinks and fades for 0.25. If the area is gone by then, no render is
// started.
void CompositionController::pressedRender() {
  playerController_->startActivity();
  std::weak_ptr<CompositionController> weak = self();
  UI::UIView::animateWithDuration(
      0.5,
      [weak] {
        if (auto area = weak.lock()) area->needRenderButton_->setTransform(UI::TransformMakeScale(1.5, 1.5));
      },
      [weak](bool) {
        UI::UIView::animateWithDuration(
            0.25,
            [weak] {
              auto area = weak.lock();
              if (!area) return;
              area->needRenderButton_->setTransform(UI::TransformMakeScale(0.5, 0.5));
              area->needRenderButton_->setAlpha(0);
              area->needRenderLabelButton_->setAlpha(0);
            },
            [weak](bool) {
              auto area = weak.lock();
              if (!area) return;
              area->needRenderButton_->setHidden(true);
              area->needRenderLabelButton_->setHidden(true);
              // The alpha is restored only once the buttons are hidden, so they do not flash up
              // again, yet are visible the next time they are unhidden.
              area->needRenderButton_->setAlpha(0.5);
              area->needRenderLabelButton_->setAlpha(0.5);
              area->removeToolbox();
              if (auto editor = CurrentEditor()) {
                editor->closeAlbum(true);
                editor->doRender();
              }
            });
      });
}

}  // namespace Editor
