// The editor hub: its children, their frames, and the edit flows several screens start.
#include "App/Editor/EditorController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "App/Editor/EditorFactories.h"
#include "App/Shell/ExportProcessType.h"
#include "App/Shell/LibraryAccess.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "Components/ObjectModels/MediaFacts/MediaImage.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/DeviceReports.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIScreen.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Editor {

using Shell::KivGlobals;
using TimelineModel::Time;

namespace {

// Values handed to animateWithDuration. The mixer and trimmer values are shared by opening and
// closing, so a change here alters both directions at once.
constexpr double kAlbumAnimation = 0.3;
constexpr double kDeleteAnimation = 0.3;
constexpr double kMixerAnimation = 0.4;
constexpr double kTrimmerAnimation = 0.4;
// Two hours at timescale 600: room to record past the end of the movie.
constexpr int64_t kFillerTicks = 4320000;
// The damaged files an alert names; the rest are counted.
constexpr size_t kDamagedNamesShown = 5;

// The project's media that stand in for a file: the names of the files that are there but
// cannot be read (once each), and how many media have no file at all.
struct MissingMedia {
  // Bare file names in the order the walk first meets them. Because only the name is compared,
  // a.mov in two different folders gives one entry.
  std::vector<std::string> damaged;
  // Counted per medium, not per file: three clips that use the same lost movie add three.
  int missing = 0;
};

// The file of a medium flagged missing when it is still there: a photo that does not decode, a
// movie or sound that cannot be read. Empty when its file is gone.
std::string DamagedFileOf(const std::shared_ptr<TimelineModel::IMedia>& media) {
  // An empty result has one meaning for the caller: nothing readable or nameable was found, so the
  // medium is counted as missing. A medium without an asset takes that path too.
  const auto asset = media->GetAsset();
  if (!asset) return {};
  if (asset->GetAssetType() == LibraryModel::atPhoto) {
    // Photos go through the media library's own check, since the presence of a file does not tell
    // whether it decodes. When that check returns nothing, the medium is counted with the missing
    // ones.
    const auto damaged = PI_Media_FindDamagedPhoto(media);
    return damaged ? damaged->path : std::string();
  }
  const std::string path = PI_Paths_PathForFileURL(asset->GetURL());
  // The overload with an error code is used so that a failing lookup, such as an unreadable
  // folder, gives false instead of throwing. A path that leads to a folder also ends up empty
  // here, since only a regular file is reported as damaged.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error) ? path : std::string();
}

// Walks tracks, clips and media and sorts every medium flagged missing into one of two groups:
// named when DamagedFileOf returns a path, counted otherwise. The null tests for track and clip
// sit in the loop conditions, so a null track or clip ends its inner loop before the first pass
// and the walk goes on with the next one.
MissingMedia FindMissingMedia(TimelineModel::ITimeline& timeline) {
  MissingMedia found;
  for (int32_t t = 0; t < timeline.GetTrackCount(); ++t) {
    const auto track = timeline.GetTrack(t);
    for (int32_t c = 0; track && c < track->GetClipCount(); ++c) {
      const auto clip = track->GetClip(c);
      for (int32_t m = 0; clip && m < clip->GetMediaCount(); ++m) {
        const auto media = clip->GetMedia(m);
        if (!media || !media->IsMissing()) continue;
        const std::string path = DamagedFileOf(media);
        if (path.empty()) {
          ++found.missing;
          continue;
        }
        const std::string name = std::filesystem::path(path).filename().string();
        // Several clips may use the same damaged file, and the alert should list it once. A
        // project with a.jpg in four clips therefore yields one name, and checkProject then picks
        // the singular text.
        if (std::find(found.damaged.begin(), found.damaged.end(), name) == found.damaged.end())
          found.damaged.push_back(name);
      }
    }
  }
  return found;
}

}  // namespace

EditorController::EditorController() { PI_Log(AREA_UIMEMORY, LOG_DETAIL, "EditorController::init"); }

EditorController::~EditorController() {
  // The timer repeats until it is invalidated. Its callback holds the editor weakly, so a late
  // tick does nothing, but without this call the run loop would go on firing it for an editor that
  // is gone.
  if (ratingTimer_) ratingTimer_->Invalidate();
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "EditorController::dealloc");
}

std::shared_ptr<EditorController> EditorController::self() {
  // The cast is unchecked and relies on the shared controller being this very object. Callbacks in
  // this class turn the result into a weak pointer, so a pending animation or notification does
  // not keep the editor alive.
  return std::static_pointer_cast<EditorController>(sharedController());
}

void EditorController::loadView() {
  auto& globals = KivGlobals::sharedGlobals();
  // The editor and precision trimmer conditions are switched as a pair, here, in viewWillDisappear
  // and when the trimmer opens or closes: one is set and the other cleared. Changing one without
  // the other would let tips for both states apply together. The help manager may be absent, hence
  // the test at each use.
  if (auto* help = globals.helpManager()) {
    help->setCondition(Shell::PopupHelpService::kConditionEditor);
    help->clearCondition(Shell::PopupHelpService::kConditionPrecisionTrimmer);
  }
  // The root view has to exist before the children are made into subviews further down, and
  // editorView_ stays as a typed handle for later calls that lock touches, reorder subviews or dim
  // the screen.
  editorView_ = std::make_shared<UI::UIView>(UI::UIScreen::mainScreen().applicationFrame());
  editorView_->setBackgroundColor(Shell::KivStyle::getKivColor(5));
  editorView_->setAccessibilityLabel("#help-close-edit");
  editorView_->setAccessibilityIdentifier("editor");
  setView(editorView_);

  std::weak_ptr<EditorController> weak = self();
  // didBecomeActive completes an export end that was put off while the app was in the background.
  // The observer lives in a field so that prepareToRemove can end the subscription by replacing
  // it.
  activeObserver_ = Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIApplicationDidBecomeActiveNotification, nullptr, [weak](const Foundation::Notification&) {
        if (auto editor = weak.lock()) editor->didBecomeActive();
      });

  storylineController_ = MakeStorylineController();
  compositionController_ = std::make_shared<CompositionController>();
  albumController_ = MakeAlbumController();
  // The order of this list is the stacking order, with the album in front. That matters on a small
  // portrait screen, where the open album and the composition area have the same frame (0, 0, 320,
  // 266) and the album has to cover the preview.
  for (const std::shared_ptr<UI::UIViewController>& child :
       {std::shared_ptr<UI::UIViewController>(storylineController_),
        std::shared_ptr<UI::UIViewController>(compositionController_),
        std::shared_ptr<UI::UIViewController>(albumController_)}) {
    if (!child) continue;  // no album registered
    addChildViewController(child);
    editorView_->addSubview(child->view());
  }
}

// Works out three frames from the screen class, the orientation and albumClosed, keeps them in
// fields and then applies them. The overlays are placed last because they depend on those frames.
// setAlbumClosed calls this method directly inside an animation block, so that the new frames are
// animated; it must therefore stay free of steps that may run only once per real layout pass.
void EditorController::viewWillLayoutSubviews() {
  // After the tear-down there is nothing left to place.
  if (!compositionController_ || !storylineController_) return;
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height, t = Shell::KivStyle::getTabSize();
  if (globals.isSmallScreen) {
    if (globals.isPortrait) {
      // A closed album is pushed up until only its lowest strip, one tab high, remains visible.
      // With a tab size of 44 the top is at 44 - 266 = -222 and the bottom edge at 44.
      albumFrame_ = globals.albumClosed ? UI::Rect(0, t - 266, 320, 266) : UI::Rect(0, 0, 320, 266);
      compFrame_ = UI::Rect(0, 0, 320, 266);
      storyFrame_ = UI::Rect(0, 266, w, h - 266);
    } else if (globals.albumClosed) {
      // The closed album slides left instead. Its right edge is at t - 288 + 294 = t + 6, exactly
      // where the composition and story areas begin, so the three widths and offsets have to
      // change together.
      albumFrame_ = UI::Rect(t - 288, 0, 294, h);
      compFrame_ = UI::Rect(t + 6, 0, w - t - 6, 188);
      storyFrame_ = UI::Rect(t + 6, 188, w - t - 6, h - 188);
    } else {
      // The open album takes 294 points and the other areas start at 298, which leaves a gap of 4.
      // Their width of w - 302 leaves the same 4 points free at the right edge.
      albumFrame_ = UI::Rect(0, 0, 294, h);
      compFrame_ = UI::Rect(298, 0, w - 302, 188);
      storyFrame_ = UI::Rect(298, 188, w - 302, h - 188);
    }
  } else if (globals.isPortrait) {
    // The areas are stacked from the top: composition to 500, story to 780, then a gap of 8 before
    // the album takes whatever height is left.
    albumFrame_ = UI::Rect(0, 788, w, h - 788);
    compFrame_ = UI::Rect(0, 0, 768, 500);
    storyFrame_ = UI::Rect(0, 500, w, 280);
  } else {
    albumFrame_ = UI::Rect(0, 0, 454, 408);
    compFrame_ = UI::Rect(456, 0, 568, 408);
    storyFrame_ = UI::Rect(0, 408, w, h - 408);
  }
  if (albumController_) albumController_->view()->setFrame(albumFrame_);
  storylineController_->view()->setFrame(storyFrame_);
  // In fullscreen the preview takes the whole view, but compFrame_ is still computed above, so the
  // first layout after leaving fullscreen has the normal frame at hand.
  compositionController_->view()->setFrame(compositionController_->isFullscreen() ? bounds : compFrame_);
  // hidePrecisionTrimmer clears both the flag and the field before its slide starts, so a layout
  // pass during that animation does not pull the leaving trimmer back into place.
  if (globals.isPrecisionEditor && precisionTrimController_) {
    precisionTrimController_->view()->setFrame(UI::Rect(0, 0, w, compFrame_.size.height));
    editorView_->bringSubviewToFront(precisionTrimController_->view());
  }
  // The anchors are measured from the story view's frame, so this has to come after that frame has
  // been set above. A rotation or an album change moves the tracks, and the overlay would
  // otherwise point at their old positions.
  if (globals.isVoiceoverVisible && voiceoverController_) {
    editorView_->bringSubviewToFront(voiceoverController_->view());
    setVoiceoverAnchors();
  }
  // The mixer's resting place, the same rectangle in which showAudioMixer ends its slide. With a
  // height of 768 it runs from 458 to 766, so 2 points stay free below it, as at the left.
  if (audioMixer_) audioMixer_->view()->setFrame(UI::Rect(2, h - 310, 310, 308));
}

void EditorController::viewDidAppear(bool animated) {
  auto& globals = KivGlobals::sharedGlobals();
  std::weak_ptr<EditorController> weak = self();
  // The view may appear more than once in the editor's life. Stopping the earlier timer first
  // keeps a single repeating timer, where two would ask for the rating check twice per interval.
  if (ratingTimer_) ratingTimer_->Invalidate();
  ratingTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(60, true, [weak](Dispatch::Timer&) {
    if (auto editor = weak.lock()) editor->ratingTimer();
  });
  globals.trackWithPage("Editor");
  // Each appearance puts the playhead back at the start of the movie, whatever the position was
  // before.
  globals.setCurrentTime(Time(0, globals.timeScale()), sender());
  showHelpNextTurn();
}

void EditorController::viewWillDisappear(bool animated) {
  // The view can go away while the app's globals are already gone, so their existence is tested
  // before they are used. The same test guards the timer, animation completions and queued work in
  // this class.
  if (!KivGlobals::exists()) return;
  if (auto* help = KivGlobals::sharedGlobals().helpManager()) {
    help->setHelpVisible(false);
    help->setCondition(Shell::PopupHelpService::kConditionEditor);
    help->clearCondition(Shell::PopupHelpService::kConditionPrecisionTrimmer);
  }
}

void EditorController::viewDidDisappear(bool animated) {
  if (ratingTimer_) ratingTimer_->Invalidate();
  ratingTimer_.reset();
  // Text that is still being edited is committed, not dropped, when the screen goes away.
  dismissTextEditing(true);
}

void EditorController::ratingTimer() {
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().checkForRating();
}

void EditorController::didRotateFromInterfaceOrientation(UI::UIInterfaceOrientation) {
  auto& globals = KivGlobals::sharedGlobals();
  // The time is set to the value it already has, as setAlbumClosed does after its resize. The
  // playhead does not move; the call is made for what the setter does beyond storing the value,
  // now that the sizes have changed.
  globals.setCurrentTime(globals.currentTime(), sender());
}

// --- The shell's calls.

void EditorController::prepareToDisappear() {
  if (compositionController_) compositionController_->pause();
  if (storylineController_) storylineController_->stopScrubbing();
}

// Takes the editor apart for good: timer, children, overlays, then the subscription. The fields
// become null as it goes, which is why other methods test them and why a later layout pass returns
// early. The composition controller is dropped last among the children, after the voice-over
// filler has left the timeline. Running it twice does no harm, since each step tests for what is
// left.
void EditorController::prepareToRemove() {
  if (ratingTimer_) ratingTimer_->Invalidate();
  ratingTimer_.reset();
  // The view is touched only if it was loaded, because asking a view controller for its view would
  // otherwise create it just to remove it. The argument is a reference to the field, so the reset
  // empties the field itself.
  const auto drop = [](auto& child) {
    if (!child) return;
    if (child->isViewLoaded()) child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    child.reset();
  };
  drop(storylineController_);
  drop(albumController_);
  // The flag lives in the globals and outlasts this controller. Left set, it would make
  // showPrecisionTrimmerForCurrentLocation return at once in the next editor.
  if (precisionTrimController_) KivGlobals::sharedGlobals().isPrecisionEditor = false;
  drop(precisionTrimController_);
  // Leaving during a recording: the filler never stays in the project.
  if (KivGlobals::sharedGlobals().isVoiceoverVisible || voiceoverFiller_) {
    removeVoiceoverFiller();
    KivGlobals::sharedGlobals().isVoiceoverVisible = false;
  }
  // The voice-over screen is presented as an overlay and is not a child of this controller, so it
  // is dismissed instead of dropped. The field is emptied in the completion, which keeps the
  // controller alive until the dismissal is over.
  if (voiceoverController_) {
    std::weak_ptr<EditorController> weak = self();
    Shell::KivStyle::dismissOverlayViewController(voiceoverController_, false, [weak] {
      if (auto editor = weak.lock()) editor->voiceoverController_.reset();
    });
  }
  drop(audioMixer_);
  drop(compositionController_);
  activeObserver_ = Foundation::ScopedObserver();
}

// Returns true when there is no timeline or no missing medium, and false once an alert has been
// put up. The cheap count is asked first, so the walk over all media, with its file lookups, runs
// only for projects that need it.
bool EditorController::checkProject() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  if (!timeline || timeline->GetMissingMediaCount() == 0) return true;
  const bool rebuild = globals.library().IsDeviceChanged();
  const MissingMedia media = FindMissingMedia(*timeline);
  // The title and message start out as the missing-media texts, which stand when no damaged file
  // is found. As soon as one file is damaged both are replaced, and the missing media get an extra
  // sentence at the end.
  std::string title = Foundation::LocalizedString("MISSING_MEDIA_HEADER");
  std::string message =
      globals.localizedWithModel(rebuild ? "MISSING_MEDIA_IN_PROJECT_REBUILD" : "MISSING_MEDIA_IN_PROJECT");
  if (!media.damaged.empty()) {
    // A file that is there but cannot be read is damaged, not missing: it is named, and so is
    // what would bring its clips back.
    std::string names;
    // With seven damaged files the alert names five and adds a count of 2; with five or fewer no
    // count is added.
    const size_t shown = std::min<size_t>(media.damaged.size(), kDamagedNamesShown);
    for (size_t i = 0; i < shown; ++i)
      names += (i ? ", \u201C" : "\u201C") + media.damaged[i] + "\u201D";
    if (media.damaged.size() > shown)
      names += " " + Foundation::FormatLocalised(Foundation::LocalizedString("AND_N_MORE"), int(media.damaged.size() - shown));
    title = Foundation::LocalizedString("DAMAGED_MEDIA_HEADER");
    message = Foundation::FormatLocalised(
        Foundation::LocalizedString(media.damaged.size() == 1 ? "DAMAGED_MEDIA_IN_PROJECT" : "DAMAGED_MEDIA_IN_PROJECT_MANY"),
        names);
    // Both kinds can occur in one project. With one damaged file and three missing media, the text
    // names the file and then adds the sentence about missing media; the number itself goes only
    // to the log.
    if (media.missing > 0)
      message += " " + globals.localizedWithModel(rebuild ? "MISSING_MEDIA_ALSO_REBUILD" : "MISSING_MEDIA_ALSO");
  }
  PI_Log(AREA_UIAPP, LOG_WARNING, "the project %@ opened with %d damaged and %d missing media", timeline->GetName(),
         int(media.damaged.size()), media.missing);
  auto alert = std::make_shared<UI::UIAlertView>(title, message, std::static_pointer_cast<UI::UIAlertViewDelegate>(self()),
                                                 Foundation::LocalizedString("OK"));
  alert->show();
  return false;
}

void EditorController::verifyProject() { checkProject(); }

void EditorController::switchToTimelinePlayer() {
  if (compositionController_) compositionController_->switchToTimelinePlayer();
}
void EditorController::updateAlbumData() {
  if (albumController_) albumController_->updateData();
}
bool EditorController::isFullscreen() const { return compositionController_ && compositionController_->isFullscreen(); }
void EditorController::updateControls() {
  if (compositionController_) compositionController_->updateControls();
}

// --- Edits.

void EditorController::insertAssetAtPlayhead(const std::shared_ptr<LibraryModel::IAsset>& asset) {
  // Open text edits and the trimmer are closed before the asset is tested, so even a call with a
  // null asset ends them. Neither belongs inside the insert's undo unit, which opens further down.
  dismissTextEditing(true);
  hidePrecisionTrimmer();
  if (!asset) return;
  auto& globals = KivGlobals::sharedGlobals();
  globals.trackWithPage("InsertAsset-AtPlayhead", KivGlobals::getStringForAssetType(asset->GetAssetType()));
  // The clip is made before the transaction is opened. If that fails, or the story area is already
  // gone, the method can return without having a unit to close; after beginTransaction each path
  // has to commit or abort.
  const auto clip = globals.createClipForAsset(asset);
  if (!clip || !storylineController_) return;
  globals.beginTransaction();
  if (!storylineController_->insertClipAtPlayhead(clip)) {
    // Nothing changed: the unit is taken back, so no empty step waits for an undo.
    globals.abortTransaction();
    tellWhyTheInsertWasRefused(*clip);
    return;
  }
  // The selection is stored when its delivery runs, so the unit is closed on the new clip itself:
  // redoing it selects that clip again.
  if (const auto& timeline = globals.timeline(); timeline && !timeline->CommitTransaction(globals.currentTime(), clip))
    globals.tellWhyTheChangeWasNotSaved();
  if (const auto& editor = globals.editor()) editor->switchToTimelinePlayer();
  if (albumController_) albumController_->updateData();
}

// Picks the explanation from the kind of clip that was refused: sound, transition, or anything
// else. The log line receives the text key, not the translated sentence, so it reads the same in
// every language.
void EditorController::tellWhyTheInsertWasRefused(const TimelineModel::IClip& clip) {
  const int type = clip.GetAssetType();
  const char* why = type == LibraryModel::atAudio          ? "INSERT_REFUSED_AUDIO_TRACKS"
                    : type == LibraryModel::atVTransition ? "INSERT_REFUSED_TRANSITION"
                                                          : "INSERT_REFUSED_OTHER";
  PI_Log(AREA_UIAPP, LOG_INFO, "insert at the playhead refused: %s", why);
  auto alert = std::make_shared<UI::UIAlertView>(Foundation::LocalizedString("INSERT_REFUSED"),
                                                 Foundation::LocalizedString(why),
                                                 std::static_pointer_cast<UI::UIAlertViewDelegate>(self()),
                                                 Foundation::LocalizedString("OK"));
  alert->show();
}

// Undo and redo differ only in the timeline call and the tracking name. The call fills in the time
// and the clip to return to, and both are then used to refresh the screen. The default of 0 and a
// null clip cover a step that names neither.
void EditorController::undoOrRedo(bool redo) {
  auto& globals = KivGlobals::sharedGlobals();
  globals.trackWithPage("Editor", redo ? "redo" : "undo");
  if (auto editor = CurrentEditor()) editor->pausePlayback();
  const auto& timeline = globals.timeline();
  if (!timeline) return;
  Time time(0, 600);
  std::shared_ptr<TimelineModel::IClip> clip;
  if (redo)
    timeline->Redo(time, clip);
  else
    timeline->Undo(time, clip);
  globals.tellWhyTheChangeWasNotSaved();
  const auto track = clip ? timeline->GetTrackForClip(clip.get()) : nullptr;
  // A rebuild is posted because a step can change more than the returned clip. It goes out before
  // the selection is set, so the change of content is announced ahead of the clip to highlight. A
  // null clip clears the selection.
  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeRebuild, track, clip, time);
  globals.setSelectedClip(clip, nullptr, true);
  if (albumController_) albumController_->updateData();
}

void EditorController::performUndo() { undoOrRedo(false); }
void EditorController::performRedo() { undoOrRedo(true); }

// Animates first and changes the model afterwards: the clip shrinks away on screen, and only the
// completion opens the transaction and removes it. No undo unit is therefore open during the
// animation.
void EditorController::deleteSelectedClip() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto clip = globals.selectedClip();
  const auto& timeline = globals.timeline();
  if (!clip || !timeline) return;
  const auto track = timeline->GetTrackForClip(clip.get());
  if (!track) return;
  std::weak_ptr<EditorController> weak = self();
  UI::UIView::animateWithDuration(
      kDeleteAnimation,
      [weak, clip] {
        if (auto editor = weak.lock(); editor && editor->storylineController_)
          editor->storylineController_->animateClipDelete(clip);
      },
      [weak, clip, track](bool) {
        // The clip and its track were captured at the start, so a selection made during the
        // animation does not change what is removed. The editor or the globals may have gone in
        // the meantime, in which case the clip stays in the project.
        auto editor = weak.lock();
        if (!editor || !KivGlobals::exists()) return;
        auto& globals = KivGlobals::sharedGlobals();
        globals.beginTransaction();
        track->RemoveClip(clip);
        globals.postUpdateTimeline(editor->sender(), Shell::KivUpdateTypeRemove, track, clip, globals.currentTime());
        globals.setSelectedClip(nullptr, editor->sender(), false);
        globals.commitTransaction();
        globals.trackWithPage("Editor", "deleteSelectedClip");
        // With the clip gone, the story highlight and the album's data are brought up to date,
        // after the transaction has been closed.
        if (editor->storylineController_) editor->storylineController_->searchlightUpdate();
        if (editor->albumController_) editor->albumController_->updateData();
      });
}

// Replaces a clip with filled placeholders by a plain clip made from the first one's asset,
// carrying over its fit mode and volume. Media in further placeholders do not come along: with two
// filled, the second is left out of the new clip. The commit at the end is reached even when no
// plain clip could be made, so the unit opened here does not stay open.
void EditorController::removeEffectFromSelectedClip() {
  auto& globals = KivGlobals::sharedGlobals();
  const auto clip = globals.selectedClip();
  const auto& timeline = globals.timeline();
  if (!clip || !timeline || clip->GetFilledPlaceholderCount() == 0) return;
  const auto track = timeline->GetTrackForClip(clip.get());
  if (!track) return;
  timeline->BeginTransaction("Replace Clip", globals.currentTime(), clip);
  // The selection is stored when its delivery runs; the unit closes on the clip selected here.
  std::shared_ptr<TimelineModel::IClip> selected = clip;
  // Each step may yield nothing. Until the replacement has happened, the variable above still
  // holds the old clip, so the unit closes on a clip that is really in the track.
  if (const auto placeholder = clip->GetFirstFilledPlaceholderMedia()) {
    if (const auto plain = track->CreateClip(placeholder->GetAsset())) {
      if (const auto media = plain->GetMedia(0)) {
        media->SetFitMode(placeholder->GetFitMode(), true);
        media->SetVolume(placeholder->GetVolume());
      }
      track->ReplaceClip(plain, clip, true);
      globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeInsert, track, clip, globals.currentTime());
      globals.setSelectedClip(plain, sender(), false);
      selected = plain;
      globals.trackWithPage("Editor", "removeEffectFromClip");
    }
  }
  timeline->CommitTransaction(globals.currentTime(), selected);
  globals.tellWhyTheChangeWasNotSaved();
}

void EditorController::splitTrack(const std::shared_ptr<TimelineModel::ITrack>& track) {
  if (!track) return;
  auto& globals = KivGlobals::sharedGlobals();
  // One undo unit of its own, so the split can be taken back like any other edit.
  globals.beginTransaction();
  // A null piece means nothing was split, for instance when there is no clip to cut at the
  // playhead; the unit is then aborted so that no empty undo step remains. Otherwise the update
  // carries the start of the new piece, which is where the track changed.
  if (const auto piece = track->SplitClipAtTime(globals.currentTime())) {
    globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeSplit, track, piece, piece->GetStartTime());
    globals.commitTransaction();
  } else {
    globals.abortTransaction();
  }
}

void EditorController::showAttributesForSelectedClip(UI::Point point) {
  auto& globals = KivGlobals::sharedGlobals();
  if (storylineController_) storylineController_->stopScrubbing();
  const auto clip = globals.selectedClip();
  const auto& timeline = globals.timeline();
  if (!clip || !timeline) return;
  // Transitions and the blank clip that doVoiceover uses as filler have no attributes to show, so
  // the request ends here without a message.
  if (clip->GetAssetType() == LibraryModel::atVTransition) return;
  if (const auto asset = clip->GetAsset(); asset && asset->GetTitle() == "BlankVideo.mov") return;
  if (!timeline->GetTrackForClip(clip.get())) return;
  const auto type = clip->GetAssetType();
  // At its very first frame a title or montage may not show its content yet, so the playhead moves
  // to its middle before the attributes open. A clip that starts at tick 1200 and lasts 600 puts
  // it at about 1500. A playhead already elsewhere is left alone.
  if ((type == LibraryModel::atTitle || type == LibraryModel::atMontage) &&
      clip->GetStartTime().value == globals.currentTime().value) {
    const auto middle = Time::FractionOf(clip->GetDuration(), TimelineModel::Timecode(globals.timeCode()), 0.5);
    globals.setCurrentTime(clip->GetStartTime() + middle, sender());
  }
  std::weak_ptr<EditorController> weak = self();
  // The panel opens in a later turn of the main queue, after the present call and the seek above
  // have returned. The one-point rectangle gives it the touched position as anchor.
  Dispatch::MainQueue().Async([weak, clip, point] {
    if (auto editor = weak.lock())
      PresentAttributesForClip(clip, UI::Rect(point.x, point.y, 1, 1), editor->view(), {});
  });
}

// Sets the flag first, since the layout code reads it, then runs the layout inside the animation.
// Needs a living composition controller, because its player is marked as being resized for the
// whole duration.
void EditorController::setAlbumClosed(bool closed) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto player = compositionController_->primaryPlayer();
  player->setIsBeingResized(true);
  globals.albumClosed = closed;
  if (albumController_) albumController_->updateTabButtons();
  std::weak_ptr<EditorController> weak = self();
  UI::UIView::animateWithDuration(
      kAlbumAnimation,
      [weak] {
        auto editor = weak.lock();
        if (!editor) return;
        editor->viewWillLayoutSubviews();
        if (editor->albumController_) editor->albumController_->viewWillLayoutSubviews();
      },
      [weak, player](bool) {
        // The player was captured by shared pointer and is released from its resize state before
        // the editor is tested, so it leaves that state even if the editor disappeared during the
        // animation.
        player->setIsBeingResized(false);
        auto editor = weak.lock();
        if (!editor || !KivGlobals::exists()) return;
        auto& globals = KivGlobals::sharedGlobals();
        globals.setCurrentTime(globals.currentTime(), editor->sender());
        // Other controls are on screen now: the tips are evaluated and placed again.
        if (auto* help = globals.helpManager(); help && help->helpVisible()) help->updateHelpViews();
      });
}

void EditorController::openAlbum() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.isSmallScreen || !globals.albumClosed) return;
  setAlbumClosed(false);
}

void EditorController::closeAlbum(bool onlySmallPortrait) {
  auto& globals = KivGlobals::sharedGlobals();
  // With the flag set, the album is closed only where it covers the preview, on a small portrait
  // screen. In small landscape the two lie side by side, so the same call leaves the album open.
  if (onlySmallPortrait && !(globals.isSmallScreen && globals.isPortrait)) return;
  if (globals.albumClosed) return;
  setAlbumClosed(true);
}

// Does nothing while composing. A movie with some length pauses the preview and puts it into
// render mode before the chooser opens; the delegate calls at the end of this class lead to
// finishRender, which takes it out again. An empty project never enters render mode and gets an
// alert instead.
void EditorController::exportProjectFromRect(UI::Rect rect, const std::shared_ptr<UI::UIView>& view) {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isComposing) return;
  const auto& timeline = globals.timeline();
  if (timeline && timeline->GetDuration().value != 0) {
    compositionController_->pause();
    compositionController_->startRender();
    Shell::PresentExportChooser(rect, view, Shell::ExportProcessShareMovie, std::weak_ptr<ExportImportDelegate>(self()));
    return;
  }
  auto alert = std::make_shared<UI::UIAlertView>(Foundation::LocalizedString("CANTSHARE"),
                                                 Foundation::LocalizedString("EMPTYSTORY"),
                                                 std::static_pointer_cast<UI::UIAlertViewDelegate>(self()),
                                                 Foundation::LocalizedString("OK"));
  alert->show();
}

void EditorController::backToProjects() {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isComposing) return;
  resignFirstResponder();
  globals.switchToProjects();
}

std::string EditorController::getTimelineName() const {
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetName() : std::string();
}

void EditorController::dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) {
  // Both areas receive the same gesture, because a drag can begin in one and concern the other.
  // The story area is told first.
  if (storylineController_) storylineController_->dragClip(clip, gesture);
  if (compositionController_) compositionController_->dragClip(clip, gesture);
}

void EditorController::storySearchlightUpdate() {
  if (storylineController_) storylineController_->searchlightUpdate();
}

std::vector<std::shared_ptr<UI::UIView>> EditorController::selectedTileViews() {
  return storylineController_ ? storylineController_->selectedTileViews() : std::vector<std::shared_ptr<UI::UIView>>();
}

void EditorController::startPlayback() {
  if (compositionController_) compositionController_->play();
}
void EditorController::pausePlayback() {
  if (compositionController_) compositionController_->pause();
}
void EditorController::switchToSourcePlayer() {
  if (compositionController_) compositionController_->switchToSourcePlayer();
}
void EditorController::switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed,
                                          Time seekTo) {
  compositionController_->switchToTrimPlayer(media, clipSpeed, seekTo);
}
void EditorController::seekDuringTrim(Time time) { compositionController_->seekDuringTrim(time); }
void EditorController::dismissTextEditing(bool commit) {
  if (compositionController_) compositionController_->dismissTextEditing(commit);
}
void EditorController::enableFrame(bool enable) {
  if (storylineController_) storylineController_->enableFrame(enable);
}
void EditorController::makeStoryboardClipVisible(int index) {
  if (storylineController_) storylineController_->makeStoryboardClipVisible(index);
}

// --- Overlays.

void EditorController::showPrecisionTrimmerForCurrentLocation() {
  // Opens the trimmer over the composition area on larger screens. Touches are blocked from here
  // until the slide has finished, so every path after the next statement has to reach the
  // completion that unblocks them. The global flag is set before the view is added, which lets a
  // layout pass place the trimmer correctly.
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isPrecisionEditor || globals.isSmallScreen) return;
  editorView_->setUserInteractionEnabled(false);
  if (auto* help = globals.helpManager()) {
    help->setHelpVisible(false);
    help->setCondition(Shell::PopupHelpService::kConditionPrecisionTrimmer);
    help->clearCondition(Shell::PopupHelpService::kConditionEditor);
  }
  if (storylineController_) storylineController_->view()->setAccessibilityLabel("#trim-more");
  dismissTextEditing(true);
  globals.trackWithPage("Precision Trimmer");
  globals.isPrecisionEditor = true;

  precisionTrimController_ = MakePrecisionTrimController();
  addChildViewController(precisionTrimController_);
  // The height comes from the last layout pass. With a composition height of 408 the view starts
  // at -408 and ends at 0, the same frame viewWillLayoutSubviews gives it.
  const UI::Rect open(0, 0, view()->bounds().size.width, compFrame_.size.height);
  // It starts just above the screen and slides down over the composition area.
  precisionTrimController_->view()->setFrame(UI::Rect(0, -open.size.height, open.size.width, open.size.height));
  editorView_->addSubview(precisionTrimController_->view());

  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeRefresh, nullptr, nullptr, globals.currentTime());
  globals.setSelectedClip(nullptr, sender(), false);
  if (storylineController_) storylineController_->enablePrecisionTrimmer(true);

  std::weak_ptr<EditorController> weak = self();
  // A weak pointer is enough here, since the field owns the trimmer. If the editor is torn down
  // during the slide, the blocks find nothing and do no work.
  std::weak_ptr<IPrecisionTrimController> trimmer = precisionTrimController_;
  UI::UIView::animateWithDuration(
      kTrimmerAnimation,
      [trimmer, open] {
        if (auto t = trimmer.lock()) t->view()->setFrame(open);
      },
      [weak](bool) {
        auto editor = weak.lock();
        if (!editor) return;
        editor->editorView_->setUserInteractionEnabled(true);
        editor->showHelpNextTurn();
      });
}

// Can be called at any time, as insertAssetAtPlayhead does; without an open trimmer it returns at
// once. The flag, the help conditions and the story area are switched back immediately, while the
// view is still sliding out.
void EditorController::hidePrecisionTrimmer() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.isPrecisionEditor || !precisionTrimController_) return;
  editorView_->setUserInteractionEnabled(false);
  globals.isPrecisionEditor = false;
  if (storylineController_) storylineController_->enablePrecisionTrimmer(false);
  if (auto* help = globals.helpManager()) {
    help->setHelpVisible(false);
    help->clearCondition(Shell::PopupHelpService::kConditionPrecisionTrimmer);
    help->setCondition(Shell::PopupHelpService::kConditionEditor);
  }
  // On a phone the tool bar's more-tools button anchors that tip, not the story area.
  if (storylineController_)
    storylineController_->view()->setAccessibilityLabel(globals.isSmallScreen ? "" : "#edit-more");
  globals.setSelectedClip(nullptr, sender(), false);
  // The field goes at once, so a new trimmer may open while this one slides away.
  std::shared_ptr<IPrecisionTrimController> trimmer = std::move(precisionTrimController_);
  std::weak_ptr<EditorController> weak = self();
  UI::UIView::animateWithDuration(
      kTrimmerAnimation,
      [trimmer] {
        // Moves the view up by its own height from wherever it is, for example from 0 to -408,
        // instead of relying on a stored frame.
        UI::Rect frame = trimmer->view()->frame();
        frame.origin.y -= frame.size.height;
        trimmer->view()->setFrame(frame);
      },
      [weak, trimmer](bool) {
        // The blocks hold the only remaining shared pointer that this class keeps to the trimmer.
        // Its view is taken out before the editor is tested, so that happens even if the editor
        // has gone.
        trimmer->view()->removeFromSuperview();
        trimmer->removeFromParentViewController();
        auto editor = weak.lock();
        if (!editor) return;
        editor->editorView_->setUserInteractionEnabled(true);
        if (!KivGlobals::exists()) return;
        if (auto* help = KivGlobals::sharedGlobals().helpManager())
          help->setHelpVisible(Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
      });
}

void EditorController::showHelpNextTurn() {
  std::weak_ptr<EditorController> weak = self();
  // The tips are placed against controls on screen, so they wait for the next turn of the main
  // queue, when the present layout work is done. Whether they show at all follows the user's
  // stored setting.
  Dispatch::MainQueue().Async([weak] {
    if (!weak.lock() || !KivGlobals::exists()) return;
    if (auto* help = KivGlobals::sharedGlobals().helpManager())
      help->setHelpVisible(Foundation::UserDefaults::Standard().GetBool("showPopupHelp"));
  });
}

void EditorController::selectPrecisionTrimmerClip(bool outSide) {
  if (!precisionTrimController_) return;
  if (outSide)
    precisionTrimController_->selectOut(sender());
  else
    precisionTrimController_->selectIn(sender());
}

void EditorController::showAudioMixer() {
  if (audioMixer_) return;
  // The mixer is made before touches are blocked. With no factory registered the method can then
  // return and leave the screen usable.
  auto made = MakeAudioMixController();
  if (!made) {
    PI_Log(AREA_UICOMPOSITION, LOG_WARNING, "no audio mixer is registered");
    return;
  }
  auto& globals = KivGlobals::sharedGlobals();
  editorView_->setUserInteractionEnabled(false);
  dismissTextEditing(true);
  globals.trackWithPage("Show-Audio-Mixer");
  audioMixer_ = std::move(made);
  audioMixer_->setMixerDelegate(std::weak_ptr<AudioMixerDelegate>(self()));
  const double h = view()->bounds().size.height;
  addChildViewController(audioMixer_);
  // Starts with its right edge at -310 + 310 = 0, just outside the left side, and slides to x = 2
  // at the same height.
  audioMixer_->view()->setFrame(UI::Rect(-310, h - 310, 310, 308));
  editorView_->addSubview(audioMixer_->view());
  std::weak_ptr<EditorController> weak = self();
  std::weak_ptr<IAudioMixController> mixer = audioMixer_;
  UI::UIView::animateWithDuration(
      kMixerAnimation,
      [mixer, h] {
        if (auto m = mixer.lock()) m->view()->setFrame(UI::Rect(2, h - 310, 310, 308));
      },
      [weak](bool) {
        if (auto editor = weak.lock()) editor->editorView_->setUserInteractionEnabled(true);
      });
}

void EditorController::hideAudioMixer() {
  // The field stays set until the slide has ended, so a second call is stopped by the closing
  // flag. For the same reason showAudioMixer does nothing until the old mixer is gone, unlike the
  // trimmer, which can be reopened at once.
  if (!audioMixer_ || mixerClosing_) return;
  auto& globals = KivGlobals::sharedGlobals();
  mixerClosing_ = true;
  editorView_->setUserInteractionEnabled(false);
  dismissTextEditing(true);
  globals.trackWithPage("Hide-Audio-Mixer");
  const double h = view()->bounds().size.height;
  std::weak_ptr<EditorController> weak = self();
  std::weak_ptr<IAudioMixController> mixer = audioMixer_;
  UI::UIView::animateWithDuration(
      kMixerAnimation,
      [mixer, h] {
        if (auto m = mixer.lock()) m->view()->setFrame(UI::Rect(-310, h - 310, 310, 308));
      },
      [weak](bool) {
        auto editor = weak.lock();
        if (!editor) return;
        // Everything that was held back during the slide is released here: the closing flag, the
        // touches and finally the mixer itself. The composition controller is told before the
        // field is emptied.
        editor->mixerClosing_ = false;
        editor->editorView_->setUserInteractionEnabled(true);
        if (editor->audioMixer_) {
          editor->audioMixer_->removeFromParentViewController();
          editor->audioMixer_->view()->removeFromSuperview();
        }
        if (editor->compositionController_) editor->compositionController_->audioMixerHidden();
        editor->audioMixer_.reset();
      });
}

// Gives the voice-over screen the vertical middle of tracks 1 to 3, converted from the story
// view's coordinates to the editor's. A track at y 40 with height 60, in a story view that starts
// at 408, gives 40 + 30 + 408 = 478; fractions are rounded down.
void EditorController::setVoiceoverAnchors() {
  if (!voiceoverController_ || !storylineController_) return;
  std::vector<int> anchors;
  const double top = storylineController_->view()->frame().origin.y;
  for (int track = 1; track <= 3; ++track) {
    const auto rect = storylineController_->getTrackRect(track);
    anchors.push_back(int(std::floor(rect.origin.y + rect.size.height * 0.5 + top)));
  }
  voiceoverController_->setAnchors(anchors);
}

void EditorController::setVoiceoverFreeze(bool freeze) {
  if (storylineController_) storylineController_->setVoiceoverFreeze(freeze);
}
void EditorController::setVoiceoverStartTime(Time start, Time stop) {
  if (storylineController_) storylineController_->setVoiceoverStartTime(start, stop);
}

// Starts a recording session: stops playback, shows the timeline, makes the overlay, inserts the
// filler and then presents. The visible flag is set only once the overlay exists, so a failed load
// leaves the editor as it was and can be tried again. finishVoiceover and prepareToRemove are the
// two ways out, and both take the filler away.
void EditorController::doVoiceover() {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isVoiceoverVisible) return;
  compositionController_->pause();
  if (compositionController_->playerController()->playerMode() != PlayerModeTimeline)
    compositionController_->switchToTimelinePlayer();
  const auto storyboard = Shell::Storyboard::storyboardWithName(kVoiceOverStoryboard);
  // A missing storyboard, a missing scene and a scene of another type all end as null here, so the
  // single test below covers the three.
  voiceoverController_ = storyboard ? std::dynamic_pointer_cast<IVoiceOverController>(
                                          storyboard->instantiateViewControllerWithIdentifier(kVoiceOverScene))
                                    : nullptr;
  if (!voiceoverController_) return;

  globals.setSelectedClip(nullptr, sender(), false);
  setVoiceoverAnchors();
  globals.isVoiceoverVisible = true;
  // A built-in speaker would be heard by the microphone: the project stays silent then.
  globals.playAudioDuringVoiceover = !Foundation::AudioOutputIsBuiltInSpeaker();

  // A blank filler lets the recording run past the end of the movie. It is this screen's own:
  // kept by reference, never written to the project, and always taken out again.
  const auto& timeline = globals.timeline();
  const auto track = timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
  if (track) {
    if (const auto blank = globals.library().GetAssetForTitle("BlankVideo.mov")) {
      if (auto filler = track->CreateClipWithDuration(blank, Time(kFillerTicks, globals.timeScale()))) {
        // Archive writes are off just around the insert, so the filler itself is not stored. It is
        // declared transient before it goes in, so that no moment exists in which it counts
        // towards the length; if the insert is refused, the declaration is withdrawn and the field
        // stays empty.
        track->SuspendArchiveWrites(true);
        // Rows written meanwhile (a kept take, a new render number) store the project's own length.
        timeline->SetTransientClip(filler);
        if (track->InsertClip(filler, nullptr)) voiceoverFiller_ = filler;
        else timeline->SetTransientClip(nullptr);
        track->SuspendArchiveWrites(false);
      }
    }
  }
  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeInsert, track, voiceoverFiller_, globals.currentTime());
  editorView_->setTintAdjustmentMode(UI::UIViewTintAdjustmentMode::Dimmed);
  Shell::KivStyle::presentOverlayViewController(voiceoverController_, true);
}

// The field is emptied before anything else, so a second call finds nothing and returns false.
// True means that the filler really left its track. Like the insert, the removal runs with archive
// writes suspended, and the transient mark is cleared only after the clip is out.
bool EditorController::removeVoiceoverFiller() {
  const auto filler = std::exchange(voiceoverFiller_, nullptr);
  if (!filler || !KivGlobals::exists()) return false;
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  const auto track = timeline ? timeline->GetTrackForClip(filler.get()) : nullptr;
  if (!track) return false;
  track->SuspendArchiveWrites(true);
  const bool removed = track->RemoveClip(filler);
  track->SuspendArchiveWrites(false);
  timeline->SetTransientClip(nullptr);
  // An edit during the voice-over stored the project's length with the filler in it.
  if (removed) timeline->StoreProjectRow();
  return removed;
}

void EditorController::finishVoiceover() {
  auto& globals = KivGlobals::sharedGlobals();
  if (!globals.isVoiceoverVisible) return;
  if (voiceoverController_) {
    std::weak_ptr<EditorController> weak = self();
    // The overlay and the dimmed tint last until the dismissal has finished, while the session
    // itself ends at once with the flag below.
    Shell::KivStyle::dismissOverlayViewController(voiceoverController_, true, [weak] {
      auto editor = weak.lock();
      if (!editor) return;
      editor->voiceoverController_.reset();
      editor->editorView_->setTintAdjustmentMode(UI::UIViewTintAdjustmentMode::Normal);
    });
  }
  globals.isVoiceoverVisible = false;
  const auto& timeline = globals.timeline();
  const auto track = timeline ? timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0) : nullptr;
  // The filler itself, whatever the user's own last clip is.
  const auto filler = voiceoverFiller_;
  removeVoiceoverFiller();
  // Without a filler, for instance when no blank asset was found, the update names the last clip
  // of the main track, or nothing if the track is empty.
  const auto last = filler ? filler : (track && track->GetClipCount() > 0 ? track->GetClip(track->GetClipCount() - 1) : nullptr);
  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeRemove, track, last, globals.currentTime());
  if (const auto& editor = globals.editor())
    if (auto* hub = dynamic_cast<IEditorController*>(editor.get())) hub->setVoiceoverFreeze(false);
}

// Builds the preview render settings from the stored width. The setting may be held as text, a
// whole number or a real number; when it is absent or of another type the width stays 0, and so
// does the height.
RenderModel::OutputSettings EditorController::renderOutputSettings() {
  auto& globals = KivGlobals::sharedGlobals();
  RenderModel::OutputSettings settings;
  settings.audioSettings.audioSampleRate = 0;
  const auto resolution = globals.getSetting("kivPreviewResolution");
  int width = 0;
  if (resolution) {
    // Text is read up to the first character that is not a digit, so "1280p" gives 1280, and text
    // without a leading number gives 0.
    if (const auto* text = std::get_if<std::string>(&*resolution))
      width = std::atoi(text->c_str());
    else if (const auto* number = std::get_if<int64_t>(&*resolution))
      width = int(*number);
    else if (const auto* real = std::get_if<double>(&*resolution))
      width = int(*real);
  }
  settings.resolutionSettings.pixelWidth = width;
  // The divisor lies slightly below 16/9, which puts the quotient just above the whole number
  // before the fraction is cut off. A width of 1280 gives about 720.0003 and so 720; 1920 gives
  // 1080. A divisor a little above 16/9 would produce 719 and 1079.
  settings.resolutionSettings.pixelHeight = int32_t(width / 1.777777);
  settings.compressionSettings.compressionType = 0;
  settings.compressionSettings.fileType = 1;
  settings.compressionSettings.h264ProfileType = 10;
  settings.compressionSettings.bitRateMultiplier = 10;
  settings.compressionSettings.keyInterval = 10;
  settings.timeStep = globals.timeStep();
  settings.timeScale = globals.timeScale();
  return settings;
}

// Marks rendering as running, puts the preview into render mode and hands the work to a process
// page with this editor as delegate. The flag blocks a second start and is cleared either below,
// when no page could be made, or in endExportImport.
void EditorController::doRender() {
  auto& globals = KivGlobals::sharedGlobals();
  if (globals.isRendering) return;
  globals.isRendering = true;
  compositionController_->pause();
  compositionController_->startRender();
  Shell::ExportProcessRun run;
  run.processType = Shell::ExportProcessRender;
  run.delegate = std::static_pointer_cast<ExportImportDelegate>(self());
  run.outputSettings = renderOutputSettings();
  auto page = Shell::MakeExportProcessPage(run);
  if (!page) {
    // No page means no end callback: the preview leaves render mode here.
    globals.isRendering = false;
    compositionController_->finishRender();
    return;
  }
  // The page is kept here until finishExportImportEnd lets it go, so it outlives the delegate call
  // that reports its own end.
  processViewController_ = page;
  Shell::KivStyle::presentOverlayViewController(page, true);
}

// The common end of rendering and exporting, whether completed, failed or cancelled. The rendering
// flag is cleared at once, even in the background, while the work on the preview may be left to
// didBecomeActive.
void EditorController::endExportImport() {
  auto& globals = KivGlobals::sharedGlobals();
  globals.isRendering = false;
  if (UI::UIApplication::shared().applicationState() == UI::UIApplicationState::Background) {
    // In the background the preview is left alone; coming back finishes the end.
    endPending_ = true;
    return;
  }
  finishExportImportEnd();
}

void EditorController::finishExportImportEnd() {
  // Cleared first, so that a later activation does not run the same end again. The preview leaves
  // render mode before the refresh is posted, so the refresh reaches it in its normal state.
  endPending_ = false;
  if (!KivGlobals::exists()) return;
  auto& globals = KivGlobals::sharedGlobals();
  if (compositionController_) compositionController_->finishRender();
  globals.postUpdateTimeline(sender(), Shell::KivUpdateTypeRefresh, nullptr, nullptr, globals.currentTime());
  processViewController_.reset();
}

void EditorController::didBecomeActive() {
  // The app becomes active for many reasons, a plain launch among them; without a postponed end
  // there is nothing to do.
  if (endPending_) finishExportImportEnd();
}

void EditorController::exportImportCancelled() { endExportImport(); }
// Neither the error nor the list is read here: success and failure close the session in the same
// way as a cancel.
void EditorController::exportImportCompleteWithError(const Shell::ExportErrorRef&,
                                                     const std::optional<std::vector<std::string>>&) {
  endExportImport();
}

}  // namespace Editor
