// What the composition area's buttons do: export, settings, the split menu and the splits,
// delete, the mixer, the marks of an album asset, the jumps, play and pause, undo and redo,
// voice-over, the pan-and-zoom buttons, the jog wheel and trimmer bar and the toolbox bar.
#include <filesystem>
#include <system_error>

#include "App/Editor/CompositionController.h"
#include "App/Editor/IAlbumController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Editor/PanAndZoomScene.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/LibraryAccess.h"
#include "App/Shell/SettingsPresenter.h"
#include "Components/ObjectModels/MediaLibrary/AssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIMenuController.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Editor {

using Shell::KivGlobals;

namespace {

// One entry per track that the split menu can cut. The title is what the menu shows once
// localized, action is the name that comes back through performAction, type and index find the
// track in the timeline, and channel is the name passed to trackWithPage.
struct SplitTarget {
  const char* title;
  const char* action;
  TimelineModel::TrackType type;
  int index;
  const char* channel;
};

// The order matters: splitVideoTrack and the three splitAudioTrack methods pick their entry by
// position, 0 to 3. The action names are also spelled out in performAction, so renaming or adding
// one means changing both places. Track indexes count from zero, so "Audio 3" is background audio
// track 2.
constexpr SplitTarget kSplitTargets[] = {
    {"Video", "splitVideoTrack", TimelineModel::ttPrimaryVideo, 0, "splitVideo"},
    {"Audio 1", "splitAudioTrack1", TimelineModel::ttBackgroundAudio, 0, "splitA1"},
    {"Audio 2", "splitAudioTrack2", TimelineModel::ttBackgroundAudio, 1, "splitA2"},
    {"Audio 3", "splitAudioTrack3", TimelineModel::ttBackgroundAudio, 2, "splitA3"},
};
constexpr const char* kSplitAll = "splitAllTracks";

// Looks the track up afresh on each call and gives null when there is no timeline, so pressedSplit
// tests the result and splitTrack accepts null.
std::shared_ptr<TimelineModel::ITrack> TrackOf(const SplitTarget& target) {
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetTrackOfType(target.type, target.index) : nullptr;
}

std::shared_ptr<IAlbumController> Album() {
  const auto editor = CurrentEditor();
  return editor ? editor->albumController() : nullptr;
}

// Run before playback starts or a jump moves the timeline, so that a storyline still scrubbing
// does not compete with the new position. Does nothing without an editor or a storyline.
void StopScrubbing() {
  const auto editor = CurrentEditor();
  if (const auto story = editor ? editor->storylineController() : nullptr) story->stopScrubbing();
}

// A library file may be removed only when it lies inside the user's documents.
bool IsInsideDocuments(const std::string& path) {
  // Both paths go through weakly_canonical first, which resolves symbolic links and ".." parts, so
  // a path that only looks as if it lay in the documents is judged by where it really leads. The
  // error_code overloads report failure without throwing, and a failure counts as outside.
  std::error_code error;
  const auto documents = std::filesystem::weakly_canonical(PI_Paths_GetDocumentsPath(), error);
  if (error || documents.empty()) return false;
  const auto file = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  // Compares whole path components, not characters. With documents at /u/Docs, the file
  // /u/Docs2/a.mov fails because "Docs2" differs from "Docs", though a plain prefix test would
  // accept it.
  auto d = documents.begin();
  auto f = file.begin();
  for (; d != documents.end(); ++d, ++f)
    if (f == file.end() || *d != *f) return false;
  // Something must remain after the shared part, so the documents folder itself does not count as
  // inside.
  return f != file.end();
}

}  // namespace

// The toolbox, text editing and playback are ended before the editor is asked to export, so the
// export starts from a settled project.
void CompositionController::pressedExport() {
  removeToolbox();
  dismissTextEditing(true);
  pause();
  if (KivGlobals::sharedGlobals().isComposing) exportButton_->setHidden(true);
  if (auto editor = CurrentEditor()) {
    // A frame is expressed in the coordinates of the button's superview, so the two are handed
    // over as a pair. The controller's own view stands in only when the button has no superview.
    auto superview = exportButton_->superview() ? exportButton_->superview()->sharedView() : view();
    editor->exportProjectFromRect(exportButton_->frame(), superview);
  }
}

void CompositionController::pressedSettings() {
  removeToolbox();
  dismissTextEditing(true);
  pause();
  Shell::PresentSettings(settingsButton_->frame(), view());
}

// Builds the menu from the tracks that have a clip to cut at the current time. Choosing an item
// does not call a split method directly: its action name returns through canPerformAction and
// performAction.
void CompositionController::pressedSplit() {
  auto& globals = KivGlobals::sharedGlobals();
  if (auto editor = CurrentEditor()) editor->closeAlbum(true);
  // An edit menu sends its actions to the first responder, so this controller has to take that
  // role before the menu is shown.
  becomeFirstResponder();
  std::vector<UI::UIMenuItem> items;
  for (const auto& target : kSplitTargets) {
    const auto track = TrackOf(target);
    if (track && track->CanSplitClipAtTime(globals.currentTime()))
      items.push_back({Foundation::LocalizedString(target.title), target.action});
  }
  // A combined item makes sense only with two or more tracks to cut. If the video and Audio 1 can
  // be split, the menu gets three items; if only Audio 1 can, it gets one.
  if (items.size() >= 2) items.push_back({Foundation::LocalizedString("All Tracks"), kSplitAll});
  // The observer is held by this controller, so its block keeps only a weak pointer; a strong one
  // would form a cycle and keep the controller alive for as long as the observer stays registered.
  std::weak_ptr<CompositionController> weak = self();
  menuObserver_ = Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIMenuControllerDidHideMenuNotification, nullptr, [weak](const Foundation::Notification&) {
        if (auto area = weak.lock()) area->didHideEditMenu();
      });
  auto& menu = UI::UIMenuController::sharedMenuController();
  menu.setMenuItems(std::move(items));
  auto superview = splitButton_->superview() ? splitButton_->superview()->sharedView() : view();
  menu.setTargetRect(splitButton_->frame(), superview);
  menu.setArrowDirection(UI::UIMenuControllerArrowDirection::Up);
  menu.setMenuVisible(true, true);
}

// Undoes what pressedSplit set up. The menu controller is shared by the whole application, so the
// split items are cleared and cannot turn up in a menu opened elsewhere.
void CompositionController::didHideEditMenu() {
  UI::UIMenuController::sharedMenuController().setMenuItems({});
  // Removed after this delivery has finished with it.
  auto observer = std::make_shared<Foundation::ScopedObserver>(std::move(menuObserver_));
  // This method runs inside the observer's own block, and destroying the observer here could
  // destroy that block while it runs. Because it was moved out of menuObserver_ first, the queued
  // reset touches only the old observer, even if pressedSplit has stored a new one by then.
  Dispatch::MainQueue().Async([observer] { observer->reset(); });
}

// Accepts the split actions by name alone. Whether a track can be cut now was settled in
// pressedSplit when the items were chosen, and splitTrack copes if the split yields nothing.
bool CompositionController::canPerformAction(const std::string& action, const void*) const {
  if (action == kSplitAll) return true;
  for (const auto& target : kSplitTargets)
    if (action == target.action) return true;
  return false;
}

void CompositionController::performAction(const std::string& action, const void*) {
  if (action == kSplitAll) return splitAllTracks();
  if (action == "splitVideoTrack") return splitVideoTrack();
  if (action == "splitAudioTrack1") return splitAudioTrack1();
  if (action == "splitAudioTrack2") return splitAudioTrack2();
  if (action == "splitAudioTrack3") return splitAudioTrack3();
}

// With commit set, the split gets a transaction of its own, which is aborted when no new piece
// results. Without it the caller must already have one open, as splitAllTracks does, and must
// close it. A null track is ignored before any transaction begins.
void CompositionController::splitTrack(const std::shared_ptr<TimelineModel::ITrack>& track, bool commit) {
  if (!track) return;
  auto& globals = KivGlobals::sharedGlobals();
  if (commit) globals.beginTransaction();
  if (auto piece = track->SplitClipAtTime(globals.currentTime())) {
    // The update is posted while the transaction is still open and carries the new piece together
    // with its start time.
    globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeSplit, track, piece, piece->GetStartTime());
    if (commit) globals.commitTransaction();
  } else if (commit) {
    globals.abortTransaction();
  }
}

void CompositionController::splitVideoTrack() {
  KivGlobals::sharedGlobals().trackWithPage("Editor", kSplitTargets[0].channel);
  splitTrack(TrackOf(kSplitTargets[0]), true);
}
void CompositionController::splitAudioTrack1() {
  KivGlobals::sharedGlobals().trackWithPage("Editor", kSplitTargets[1].channel);
  splitTrack(TrackOf(kSplitTargets[1]), true);
}
void CompositionController::splitAudioTrack2() {
  KivGlobals::sharedGlobals().trackWithPage("Editor", kSplitTargets[2].channel);
  splitTrack(TrackOf(kSplitTargets[2]), true);
}
void CompositionController::splitAudioTrack3() {
  KivGlobals::sharedGlobals().trackWithPage("Editor", kSplitTargets[3].channel);
  splitTrack(TrackOf(kSplitTargets[3]), true);
}

// One transaction spans all four tracks, so the cuts are committed together. Tracks that are
// absent or have nothing to cut are passed over by splitTrack without ending it.
void CompositionController::splitAllTracks() {
  auto& globals = KivGlobals::sharedGlobals();
  globals.trackWithPage("Editor", "splitAll");
  globals.beginTransaction();
  for (const auto& target : kSplitTargets) splitTrack(TrackOf(target), false);
  globals.commitTransaction();
}

void CompositionController::pressedDelete() {
  auto& globals = KivGlobals::sharedGlobals();
  // The button has two meanings. Outside asset mode it deletes the selected clip at once; in asset
  // mode it is about the library asset being previewed, and that needs the user's confirmation.
  if (playerController_->playerMode() != PlayerModeAsset) {
    if (auto editor = CurrentEditor()) editor->deleteSelectedClip();
    return;
  }
  const auto asset = playerController_->playerAsset();
  // Assets with any other enumerate flag are left alone, without an alert.
  if (!asset || asset->GetEnumerateFlag() != 8) return;
  auto alert = std::make_shared<UI::UIAlertView>(
      Foundation::LocalizedString("DELETE_ASSET"), globals.localizedWithModel("DELETE_ASSET_DESCRIPTION"),
      std::dynamic_pointer_cast<UI::UIAlertViewDelegate>(sharedController()), Foundation::LocalizedString("CANCEL"),
      std::vector<std::string>{Foundation::LocalizedString("OK")});
  deleteAlert_ = alert;
  alert->show();
}

// Receives the answer to the alert from pressedDelete. Index 1 is the OK button, and any other
// index just dismisses the alert.
void CompositionController::clickedButtonAtIndex(UI::UIAlertView& alert, int index) {
  const auto asset = playerController_->playerAsset();
  if (index == 1 && asset) {
    auto& globals = KivGlobals::sharedGlobals();
    // The URL is copied out and the editor is switched to the timeline player before the file is
    // touched, so that the preview is no longer on the asset when its file goes.
    const std::string url = asset->GetURL();
    if (auto editor = CurrentEditor()) editor->switchToTimelinePlayer();
    // A file that another project uses stays; so does anything outside the user's documents.
    const std::string path = PI_Paths_PathForFileURL(url);
    auto manager = TimelineModel::GetTimelineManager();
    const bool used = manager && manager->IsAssetURLUsed(url);
    if (used) {
      PI_Log(AREA_UICOMPOSITION, LOG_WARNING, "delete asset: %@ is used by a project and is kept", url);
    } else if (path.empty() || !IsInsideDocuments(path)) {
      PI_Log(AREA_UICOMPOSITION, LOG_WARNING, "delete asset: %@ is not among the user's documents and is kept", url);
    } else {
      std::error_code error;
      std::filesystem::remove(path, error);
    }
    // Runs whether the file was removed, kept or could not be removed, so the library is checked
    // against what is really on the device.
    globals.checkAndUpdateFromDeviceShowingProgress(false, false);
  }
  alert.dismissWithClickedButtonIndex(index, true);
}

void CompositionController::pressedMixer() {
  const auto editor = CurrentEditor();
  // The button's selected state is the record of whether the mixer is showing, so it has to change
  // together with each show or hide.
  if (mixerButton_->isSelected()) {
    mixerButton_->setSelected(false);
    if (editor) editor->hideAudioMixer();
  } else {
    mixerButton_->setSelected(true);
    if (editor) editor->showAudioMixer();
  }
}

namespace {

// The asset keeps its marks at one timescale, whatever the project's.
void StoreMarks(LibraryModel::IAsset& asset, Time markIn, Time markOut) {
  // The marks are stored as bare values without a timescale, so both must be rescaled here first;
  // playerUpdateMode reads them back on the same assumption.
  asset.SetMarks(Time::Rescale(markIn, Shell::kAssetMarkTimescale).value,
                 Time::Rescale(markOut, Shell::kAssetMarkTimescale).value, true);
}

}  // namespace

void CompositionController::pressedMarkIn() {
  if (playerController_->playerMode() != PlayerModeAsset) return;
  auto& globals = KivGlobals::sharedGlobals();
  trimmer_->setMarkInTime(trimmer_->currentTime());
  const Time in = trimmer_->markInTime();
  // The out mark must stay later than the in mark. With a time step of 10 and the out mark at 250,
  // marking in at 300 moves the out mark to 310, leaving a range one step long. Only values are
  // compared, so both marks must share the project's timescale.
  if (trimmer_->markOutTime().value <= in.value)
    trimmer_->setMarkOutTime(Time(in.value + globals.timeStep(), globals.timeScale()));
  if (const auto asset = playerController_->playerAsset()) StoreMarks(*asset, trimmer_->markInTime(), trimmer_->markOutTime());
  if (const auto album = Album()) album->updateData();
  actionIndicator_->animateWithType(ActionIndicatorMarkIn);
}

void CompositionController::pressedMarkOut() {
  if (playerController_->playerMode() != PlayerModeAsset) return;
  auto& globals = KivGlobals::sharedGlobals();
  trimmer_->setMarkOutTime(trimmer_->currentTime());
  const Time out = trimmer_->markOutTime();
  // The mirror case of pressedMarkIn: here the new out mark wins and the in mark gives way. With a
  // step of 10 and the in mark at 300, marking out at 250 moves the in mark to 240.
  if (trimmer_->markInTime().value >= out.value)
    trimmer_->setMarkInTime(Time(out.value - globals.timeStep(), globals.timeScale()));
  if (const auto asset = playerController_->playerAsset()) StoreMarks(*asset, trimmer_->markInTime(), trimmer_->markOutTime());
  if (const auto album = Album()) album->updateData();
  actionIndicator_->animateWithType(ActionIndicatorMarkOut);
}

void CompositionController::pressedJumpToStart() {
  // A wheel that is still coasting reports times through jogWheelChanged, which would pull the
  // player away from the place jumped to.
  jogWheel_->stopDecelerating();
  auto& globals = KivGlobals::sharedGlobals();
  const int mode = playerController_->playerMode();
  if (mode == PlayerModeTimeline) {
    StopScrubbing();
    globals.setCurrentTime(Time(0, globals.timeScale()), nullptr);
    if (auto editor = CurrentEditor()) editor->makeStoryboardClipVisible(0);
  } else if (mode == PlayerModeAsset) {
    playerController_->seek(Time(0, globals.timeScale()), false, false);
  }
}

void CompositionController::pressedJumpToEnd() {
  jogWheel_->stopDecelerating();
  auto& globals = KivGlobals::sharedGlobals();
  const auto editor = CurrentEditor();
  if (editor) editor->closeAlbum(true);
  const int mode = playerController_->playerMode();
  if (mode == PlayerModeTimeline) {
    StopScrubbing();
    const auto& timeline = globals.timeline();
    if (!timeline) return;
    // The duration is the first time after the last frame, so one step is taken off to land on a
    // frame. With a duration of 900 and a step of 20, the target is 880.
    const Time target = timeline->GetDuration() - globals.singleStepTime();
    int index = 0;
    // The clip index is looked up from the primary track's own duration and not from the target,
    // because audio may run on after the last video clip and a lookup there would find no clip.
    if (const auto primary = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0))
      index = primary->GetClipIndexAtTime(primary->GetDuration() - globals.singleStepTime());
    globals.setCurrentTime(target, nullptr);
    if (editor) editor->makeStoryboardClipVisible(index);
  } else if (mode == PlayerModeAsset) {
    playerController_->seek(playerController_->getDuration(), false, false);
  }
}

void CompositionController::playPauseComposition() {
  removeToolbox();
  if (auto editor = CurrentEditor()) editor->closeAlbum(true);
  jogWheel_->stopDecelerating();
  const int state = playerController_->playerState();
  // Seeking counts as playing, so a press during a seek pauses. Scrubbing is stopped only on the
  // way to play.
  if (state == PlayerStatePlaying || state == PlayerStateSeeking) {
    playerController_->pause();
    return;
  }
  StopScrubbing();
  playerController_->play();
  if (isFullscreen_) hideFullscreenControls(false);
}

void CompositionController::pressedUndo() {
  removeToolbox();
  if (auto editor = CurrentEditor()) editor->performUndo();
}

void CompositionController::pressedRedo() {
  removeToolbox();
  if (auto editor = CurrentEditor()) editor->performRedo();
}

void CompositionController::pressedVoiceover() {
  removeToolbox();
  if (auto editor = CurrentEditor()) {
    editor->closeAlbum(true);
    editor->doVoiceover();
  }
}

void CompositionController::pressedPanAndZoomStart() {
  if (isAtStartFrame_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const auto s = globals.selectedClip();
  if (!s) return;
  globals.setCurrentTime(s->GetStartTime(), sender());
  startButton_->setSelected(true);
  endButton_->setSelected(false);
}

void CompositionController::pressedPanAndZoomEnd() {
  if (isAtEndFrame_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const auto s = globals.selectedClip();
  if (!s) return;
  // Goes to the clip's last frame. For a clip that starts at 100 and lasts 60 with a step of 2,
  // that is 158; 160 would already belong to whatever follows.
  globals.setCurrentTime(s->GetStartTime() + s->GetDuration() - globals.singleStepTime(), sender());
  startButton_->setSelected(false);
  endButton_->setSelected(true);
}

// Replaces the selected photo or video with a new clip made from the "panandzoom" preset and puts
// the old clip's media into its placeholder. Each check that can give up comes before
// beginTransaction, so no early return leaves a transaction open.
void CompositionController::pressedPanAndZoomCreate() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  const auto track = timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
  const auto c = globals.videoClipAtCurrentTime();
  const auto s = globals.selectedClip();
  // The selected clip must also be the one under the current time, so the clip replaced is the one
  // the user sees.
  if (!track || !s || !c || s != c) return;
  if (s->GetAssetType() != LibraryModel::atPhoto && s->GetAssetType() != LibraryModel::atVideo) return;
  auto library = LibraryModel::AssetLibrary::Shared();
  const auto preset = library ? library->GetAssetForTitle("panandzoom") : nullptr;
  if (!preset) return;
  const auto n = track->CreateClip(preset);
  if (!n) return;
  // Unless the user's default asks for acceleration, the preset's keys are changed to linear
  // curves. A scene that cannot be read is not fatal: the clip is still created with the preset's
  // own curves.
  if (!Foundation::UserDefaults::Standard().GetBool("kivDefaultPZAccel")) {
    if (auto linear = WithLinearCurveKeys(n->GetIMGXML()))
      n->SetIMGXML(*linear, true, false);
    else
      PI_Log(AREA_UICOMPOSITION, LOG_WARNING, "pan and zoom: the preset's scene could not be read; its keys stay");
  }
  const auto p = n->GetFirstPlaceholderMedia();
  if (!p) return;
  const auto source = c->GetMedia(0);
  globals.beginTransaction();
  // The media is copied before ReplaceClip takes the old clip out of the track. The fit mode is
  // carried over separately, so the picture keeps the framing mode it had.
  if (source) {
    source->CopyTo(p.get());
    if (const auto first = n->GetMedia(0)) first->SetFitMode(source->GetFitMode(), true);
  }
  track->ReplaceClip(n, c, true);
  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeInsert, track, n, n->GetStartTime());
  globals.setSelectedClip(n, sender(), false);
  globals.commitTransaction();
  globals.trackWithPage("PanAndZoom", "created");
}

// The wheel and the trimmer feed the same player entry point, so either can drive the position.
void CompositionController::jogWheelChanged() { playerController_->timeFromControl(jogWheel_->currentTime()); }
void CompositionController::trimmerChanged() { playerController_->timeFromControl(trimmer_->currentTime()); }

// Marks are written to the asset when the trimmer is let go, not on each change, which only moves
// the player. Without an asset there is nowhere to keep them.
void CompositionController::trimmerReleased() {
  const auto asset = playerController_->playerAsset();
  if (!asset) return;
  StoreMarks(*asset, trimmer_->markInTime(), trimmer_->markOutTime());
  if (const auto album = Album()) album->updateData();
}

void CompositionController::pressedToolboxButton() {
  if (toolboxBar_->isHidden())
    showToolbox();
  else
    removeToolbox();
}

void CompositionController::showToolbox() {
  if (!toolboxBar_->isHidden()) return;
  // Made transparent before it is unhidden, otherwise the bar would flash at full strength before
  // the fade begins.
  toolboxBar_->setAlpha(0);
  toolboxBar_->setHidden(false);
  view()->bringSubviewToFront(toolboxBar_);
  std::weak_ptr<CompositionController> weak = self();
  UI::UIView::animateWithDuration(
      0.3,
      [weak] {
        if (auto area = weak.lock()) area->toolboxBar_->setAlpha(1);
      },
      [weak](bool) {
        // The button is selected only once the fade is over. The blocks hold weak pointers because
        // the controller may be gone by then.
        if (auto area = weak.lock()) area->toolboxButton_->setSelected(true);
      });
}

// Many of the buttons call this first, so it returns at once when the bar is already hidden.
void CompositionController::removeToolbox() {
  if (toolboxBar_->isHidden()) return;
  std::weak_ptr<CompositionController> weak = self();
  UI::UIView::animateWithDuration(
      0.3,
      [weak] {
        if (auto area = weak.lock()) area->toolboxBar_->setAlpha(0);
      },
      [weak](bool) {
        auto area = weak.lock();
        if (!area) return;
        // Hiding waits for the end of the fade, since a hidden view would vanish at once. Until
        // then isHidden still reports the bar as showing.
        area->toolboxBar_->setHidden(true);
        area->toolboxButton_->setSelected(false);
      });
}

}  // namespace Editor
