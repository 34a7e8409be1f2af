// The one app-wide object through which the screens meet: the shared editing state, the device
// facts, the observer registry and its deliveries on the main queue, the undo-unit bracket, the
// services, and the switch between the project page and the editor.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Shell/DragSource.h"
#include "App/Shell/DragTile.h"
#include "App/Shell/IPiconWaveformManager.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/LibraryAccess.h"
#include "App/Shell/PopupHelpService.h"
#include "App/Shell/WebProviderTable.h"
#include "App/Shell/ShellOperations.h"
#include "App/Shell/UsageReporting.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/RenderPipeline/IManager.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Dispatch/SerialQueue.h"
#include "Host/Foundation/UserDefaults.h"

namespace WebEngine {
class WEProvider;
}

namespace UI {
class UIViewController;
class UIView;
class UIGestureRecognizer;
class UIAlertView;
class UIAlertViewDelegate;
class MFMailComposeViewController;
}

namespace Shell {

class KivAppDelegate;
class RootViewController;
class Storyboard;
class EditorScreen;
class DocWatchHelper;
class OpenInProgressController;

// The steps of putting a title's default text into the device's language, as the title
// adapter's shared instance does them (scene in, text layers, replace, scene out, empty again).
class TitleTextEditor {
 public:
  virtual ~TitleTextEditor() = default;
  virtual bool CreateSceneFromString(const std::string& xml) = 0;
  virtual bool HasObjectOfClass(const std::string& className) = 0;
  virtual void ReplaceStringInTitle(const std::string& from, const std::string& to) = 0;
  virtual std::string WriteSceneToString() = 0;
  virtual void CreateNewScene() = 0;
};

// The globals object's alert kinds (`currentAlertType`).
enum KivAlertType : int {
  KivAlertNone = 0,
  KivAlertCleanupDone = 1,
  KivAlertInformation = 2,
  KivAlertRebuildGroup = 3,
  KivAlertRating = 4,
  KivAlertCleanup = 5,
  KivAlertMessage = 6,
  KivAlertSurvey = 7,
  KivAlertCleanupShare = 8,
};

using TimelineModel::Time;
using ClipPtr = std::shared_ptr<TimelineModel::IClip>;
using TrackPtr = std::shared_ptr<TimelineModel::ITrack>;
using TimelinePtr = std::shared_ptr<TimelineModel::ITimeline>;
using PrecisionTrimmerState = std::map<std::string, std::string>;

// The machine model text split as "<family><major>,<minor>" ("iPhone3,1").
struct MachineModel {
  std::string family;
  int major = 0;
  int minor = 0;
};
MachineModel ParseMachineModel(const std::string& text);

// What switchToEditor makes (registered at start); without it the project page stays.
void SetEditorFactory(std::function<std::shared_ptr<EditorScreen>()> factory);

// Makes the title text editor the globals object uses, on first need (registered at start).
void SetTitleTextEditorFactory(std::function<std::shared_ptr<TitleTextEditor>()> factory);

// Tests: no globals object, no scenes, popover or overlays, and none of the makers and openers
// the app registers (editor, popup help, settings, the other screens' overlays).
void ResetShellForTesting();

// Makes the thumbnail and waveform service when the globals object starts (registered at start).
void SetPiconWaveformManagerFactory(std::function<std::shared_ptr<IPiconWaveformManager>()> factory);

// Tests: whether the desktop can send mail (empty: the toolkit's answer).
void SetCanSendMailForTesting(std::function<bool()> canSend);

// The setting that writes the log into "DebugLog.txt" of the caches folder (off unless chosen).
inline constexpr const char* kDebugLogSetting = "kivDebugLogToFile";

// The user defaults registered at start for a device class.
Foundation::UserDefaults::Values RegisteredDefaults(bool isSmallScreen);

class KivGlobals {
 public:
  // Made on the first call (at launch, on the main thread) and kept until the process ends.
  static KivGlobals& sharedGlobals();
  static bool exists();
  // Tests only: the next sharedGlobals() makes a new object.
  static void resetForTesting();
  KivGlobals(const KivGlobals&) = delete;
  KivGlobals& operator=(const KivGlobals&) = delete;

  // --- Window content and screen switching.
  void createControllers(KivAppDelegate& delegate);
  void switchToProjects();
  void switchToEditor();
  // The machine model ("hw.machine" of the platform).
  static std::string platform();

  // --- The current timeline and the playhead.
  void setTimeline(const TimelinePtr& timeline);
  const TimelinePtr& timeline() const { return timeline_; }
  void timecodeChanged();
  void setCurrentTime(Time time, const void* sender);
  Time currentTime() const { return currentTime_; }
  int timeCode() const { return timeCode_; }
  int timeStep() const { return timeStep_; }
  int timeScale() const { return timeScale_; }
  Time singleStepTime() const { return singleStepTime_; }
  const ClipPtr& videoClipAtCurrentTime() const { return videoClipAtCurrentTime_; }
  void setIsPlaying(bool playing);
  bool isPlaying() const { return isPlaying_; }
  void setIsScrubbing(bool scrubbing);
  bool isScrubbing() const { return isScrubbing_; }

  // --- Selection: stored when its delivery runs, not at the call.
  void setSelectedClip(const ClipPtr& clip, const void* sender, bool shouldMoveStory);
  const ClipPtr& selectedClip() const { return selectedClip_; }
  const TrackPtr& selectedTrack() const { return selectedTrack_; }
  int selectedClipIndex() const { return selectedClipIndex_; }
  const ClipPtr& lastSelectedClip() const { return lastSelectedClip_; }
  bool shouldMoveStory() const { return shouldMoveStory_; }
  void clearSelectedAsset() { selectedAsset_.reset(); }

  // --- Observers and posts. Every delivery runs later on the main queue.
  void addObserver(const std::shared_ptr<KivObserverProtocol>& observer, int flags);
  void removeObserver(const KivObserverProtocol* observer);
  size_t observerCount() const { return observers_.size(); }
  int seekCompleteObserverCount() const { return seekCompleteCount_; }
  // The registrations in delivery order (observer, flags); a vanished observer is null.
  std::vector<std::pair<std::shared_ptr<KivObserverProtocol>, int>> registrations() const;
  void postUpdateTimeline(const void* sender, int updateType, const TrackPtr& track, const ClipPtr& clip, Time newTime);
  int updateType() const { return updateType_; }
  const TrackPtr& updateTrack() const { return updateTrack_; }
  const ClipPtr& updateClip() const { return updateClip_; }
  void setPrecisionTrimmerClipsAndPostFrom(const void* sender, const ClipPtr& outClip, const ClipPtr& inClip);
  const ClipPtr& precisionTrimOutClip() const { return precisionTrimOutClip_; }
  const ClipPtr& precisionTrimInClip() const { return precisionTrimInClip_; }
  // The state stays the trimmer's: it is readable only while the trimmer keeps it.
  void postPrecisionTrimmerStateChange(const void* sender, const std::shared_ptr<PrecisionTrimmerState>& state);
  std::shared_ptr<PrecisionTrimmerState> precisionTrimmerState() const { return precisionTrimmerState_.lock(); }
  void postSeekComplete(Time time);
  Time seekCompleteTime() const { return seekCompleteTime_; }

  // --- Undo units on the current timeline.
  void beginTransaction();
  // A unit the project could not store is taken back by the model; the user is told why.
  void commitTransaction();
  void abortTransaction();
  // Tells the user, with an alert, why the project's last change could not be stored (no space
  // left, the project in use elsewhere); nothing when it was stored. For undo and redo too.
  void tellWhyTheChangeWasNotSaved();

  // --- Services.
  // The render-model manager's parts: the shared title instance, the preview player, the offline
  // renderer and the source frame provider (empty when it has none).
  std::shared_ptr<REZAdapter::IIMGInstance> getRMInstance() const;
  std::shared_ptr<RenderModel::IPlayer> getRMPlayer() const;
  std::shared_ptr<RenderModel::IRender> getRMRender() const;
  std::shared_ptr<RenderModel::ISourceProvider> getRMSourceProvider() const;
  RenderModel::IManager* renderModel() const { return renderModel_.get(); }
  // Tests: a double in place of the render model (initialised here).
  void setRenderModelForTesting(std::shared_ptr<RenderModel::IManager> manager);
  ShellOperations& operations() { return *operations_; }
  void setOperationsForTesting(std::unique_ptr<ShellOperations> operations) { operations_ = std::move(operations); }
  // The app's one thumbnail and waveform service; empty when no maker was registered.
  const std::shared_ptr<IPiconWaveformManager>& piconWaveformManager() const { return piconWaveformManager_; }
  // The one popup help manager, made with the root view controller; none when no maker is set.
  PopupHelpService* helpManager() const { return helpManager_.get(); }
  UsageReporting& usage() { return usage_; }
  void willResignActive();
  void didBecomeActive();

  // --- Settings over the user defaults; every write is saved at once.
  std::optional<Foundation::UserDefaults::Value> getSetting(const std::string& key) const;
  Foundation::UserDefaults::Value getSetting(const std::string& key, const Foundation::UserDefaults::Value& fallback);
  void setSetting(const std::string& key, const Foundation::UserDefaults::Value& value);

  // --- Prompts and alerts.
  // True when the deployment configuration's "app" section gives the outside address `key`: a
  // prompt or a link to an address it leaves empty is not offered.
  static bool isAddressConfigured(const std::string& key);
  // One minute of the rating, message and survey prompts; a prompt whose address is not
  // configured takes no part (its counter waits).
  void checkForRating();
  // The one answer of every alert the globals object raises, by `currentAlertType`.
  void alertViewClickedButtonAtIndex(int index);
  // The alert raised last by the globals object, while it is up.
  std::shared_ptr<UI::UIAlertView> currentAlert() const { return currentAlert_.lock(); }

  // --- Library checks.
  bool checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild);
  // After a device count: a change it found brings the library up to date.
  void updateForDeviceChange();
  void showRebuild();
  bool checkAndUpdateFromCameraRollOnly(bool bumpPhotoCount);
  bool checkLocationServicesWithDelegate(const std::shared_ptr<UI::UIAlertViewDelegate>& delegate);
  void checkAndWarnBadMedia();
  LibraryAccess& library() { return *library_; }
  void setLibraryForTesting(std::shared_ptr<LibraryAccess> library) { library_ = std::move(library); }
  void setEditorForTesting(std::shared_ptr<EditorScreen> editor) { editor_ = std::move(editor); }

  // --- Clips.
  // | A | B |  ->  | X | A | X | B |  (X: "Cross Dissolve", only where the track allows it)
  void insertAutoTransitionBetweenClip(const ClipPtr& first, const ClipPtr& second, const TrackPtr& track);
  void replaceDefaultTextForClip(const ClipPtr& clip);
  void setTitleTextEditor(std::shared_ptr<TitleTextEditor> editor) { titleTextEditor_ = std::move(editor); }
  // A new clip of the current timeline for the asset, with the user's defaults; not in a track.
  ClipPtr createClipForAsset(const std::shared_ptr<LibraryModel::IAsset>& asset);

  // --- Open-in and housekeeping.
  // A project archive goes to the import; a movie or sound is taken (YES) and copied into the
  // user's media off the main thread, under the progress overlay, and then into the library (or
  // the user is told why not).
  bool performOpenIn(const std::string& url);
  // The copies taken and not yet ended (their target paths, the one being copied first).
  const std::vector<std::string>& openInCopies() const { return openInTargets_; }
  // The progress overlay while copies run.
  const std::shared_ptr<OpenInProgressController>& openInProgress() const { return openInProgress_; }
  void performCleanup();
  void continueCleanup();
  void performCleanupShare();
  void continueCleanupShare();
  // The movies and project archives that sharing left in Documents (kept for the programs they
  // were handed to), which "Clean Up Shared Files" removes; full paths in name order.
  std::vector<std::string> sharedFiles() const;
  // The localised text with "iPad" and "device" replaced by the model name.
  std::string localizedWithModel(const std::string& key) const;
  void sendDebugLog();
  // The debug log in the file manager (or, without one, where it lies, in an alert).
  void showDebugLogFile();
  void mailComposeControllerDidFinish(UI::MFMailComposeViewController& controller);
  // The composer on screen, while it is.
  std::shared_ptr<UI::MFMailComposeViewController> mailComposer() const { return mailComposer_; }
  bool isBrannoway() const;
  WebProviderDictionary getAppDictionaryForWebProvider(const std::string& provider, const UI::Rect& popupRect,
                                                       const std::shared_ptr<UI::UIView>& popupView) const;

  // --- Analytics and reports.
  int reportMemoryUsage();
  void trackWithPage(const std::string& page);
  void trackWithPage(const std::string& page, const std::string& channel);
  static std::string getStringForAssetType(int type);

  // --- Screens.
  const std::shared_ptr<RootViewController>& rootViewController() const { return rootViewController_; }
  const std::shared_ptr<UI::UIViewController>& projectManager() const { return projectManager_; }
  const std::shared_ptr<EditorScreen>& editor() const { return editor_; }
  Storyboard* commonStoryboard() const { return commonStoryboard_.get(); }
  Storyboard* exportStoryboard() const { return exportStoryboard_.get(); }

  // --- Device facts, measured at creation.
  bool isSmallScreen = false;
  bool isShortSmall = false;
  bool isPortrait = false;
  std::string modelName;
  bool isBaseIPhone4 = false;
  bool isEnglish() const { return isEnglish_; }
  void setIsEnglishForTesting(bool english) { isEnglish_ = english; }
  int osMainVersion() const { return osMainVersion_; }

  // --- The drag bracket: every drag of a clip or an album asset runs through it, one call per
  // phase of the gesture, inside one undo unit from began to the end. `dragView` is the floating
  // tile to use (empty: one is made). Nothing happens while no editor is open.
  void prepareToDrag();
  void dragClipWithGesture(const ClipPtr& clip, UI::UIGestureRecognizer& gesture,
                           const std::shared_ptr<DragTile>& dragView);
  // The transition that travels with the dragged clip gets its own small floating tile.
  void setDragTransition(const ClipPtr& transition);
  const ClipPtr& getDragTransition() const { return dragTransition; }
  // Keeps the transition tile beside the floating tile (hidden over an audio track).
  void updateDragTransitionView();
  // Moves the playhead onto the cut nearest to it, before the precision trimmer opens.
  void preparePrecisionEditor();

  // --- Plain UI state.
  double holdDurration = 0.175;
  ClipPtr dragClip;
  int dragSource = DragSourceAlbum;
  ClipPtr dragTransition;
  // The floating tile under the finger and the transition's beside it; empty between drags.
  std::shared_ptr<DragTile> dragView;
  std::shared_ptr<DragTile> dragTransitionView;
  bool commitOnDrop = true;
  int updateTypeOnDrop = KivUpdateTypeRemove;
  bool isDragging = false;
  int storyboardItemWidth = 100;
  int storyboardItemHeight = 100;
  std::shared_ptr<LibraryModel::IAsset> selectedAsset() const { return selectedAsset_; }
  void setSelectedAsset(std::shared_ptr<LibraryModel::IAsset> asset) { selectedAsset_ = std::move(asset); }
  double playheadWidth = 11.0;
  double playheadHeight = 0;
  bool isPrecisionEditor = false;
  bool isPrecisionEditorNotAnimated = false;
  double timelineSnapPixels() const { return timelineSnapPixels_; }
  bool isRendering = false;
  bool isExporting = false;
  std::string addedAsset;
  std::string projectToImport;
  bool isCameraVisible = false;
  bool isVoiceoverVisible = false;
  bool playAudioDuringVoiceover = false;
  bool isVoiceoverReviewing = false;
  // Read by the thumbnail service's queue as well.
  std::atomic<bool> isComposing{false};
  bool hasStartedRebuild = false;
  bool isTimelineZooming = false;
  bool albumClosed = false;
  std::string delayedOpenURL;
  std::shared_ptr<WebEngine::WEProvider> loginProvider;
  int currentAlertType = 0;

 private:
  KivGlobals();
  ~KivGlobals();
  void measureDeviceFacts();
  // Schedules a delivery of `flag`, walking a snapshot of the registry in order.
  void deliver(int flag, const std::function<void(KivObserverProtocol&)>& call);
  void refreshVideoClipAtCurrentTime(Time previous);
  // The editor's or project page's view moved in by a flip of `duration` seconds.
  void finishSwitchToProjects();
  // Closes the drag's undo unit as the drop handlers asked.
  void endDragUnit(const ClipPtr& clip, bool cancelled);
  // Where the playhead goes after an insert of the clip.
  Time insertedClipTime(const ClipPtr& clip) const;

  TimelinePtr timeline_;
  int timeCode_ = 0;
  int timeStep_ = 0;
  int timeScale_ = 600;
  Time singleStepTime_;
  Time currentTime_;
  ClipPtr videoClipAtCurrentTime_;
  std::atomic<bool> isPlaying_{false};  // read by the preview player's queue
  bool isScrubbing_ = false;
  ClipPtr selectedClip_;
  TrackPtr selectedTrack_;
  int selectedClipIndex_ = -1;
  ClipPtr lastSelectedClip_;
  bool shouldMoveStory_ = false;
  int updateType_ = 0;
  TrackPtr updateTrack_;
  ClipPtr updateClip_;
  Time seekCompleteTime_{0, 600};
  ClipPtr precisionTrimOutClip_;
  ClipPtr precisionTrimInClip_;
  std::weak_ptr<PrecisionTrimmerState> precisionTrimmerState_;
  std::shared_ptr<LibraryModel::IAsset> selectedAsset_;
  double timelineSnapPixels_ = 15.0;
  bool isEnglish_ = false;
  int osMainVersion_ = 0;

  std::vector<KivObserverData> observers_;
  int seekCompleteCount_ = 0;

  std::shared_ptr<RenderModel::IManager> renderModel_;
  std::unique_ptr<ShellOperations> operations_;
  std::shared_ptr<IPiconWaveformManager> piconWaveformManager_;
  std::unique_ptr<PopupHelpService> helpManager_;
  UsageReporting usage_;

  std::shared_ptr<RootViewController> rootViewController_;
  std::shared_ptr<UI::UIViewController> projectManager_;
  std::shared_ptr<EditorScreen> editor_;
  std::unique_ptr<Storyboard> commonStoryboard_;
  std::unique_ptr<Storyboard> exportStoryboard_;
  void showAlert(int type, const std::string& title, const std::string& message, const std::string& cancel,
                 const std::vector<std::string>& others);
  // An outside address from the deployment configuration's "app" section, if it names one.
  void openConfiguredAddress(const std::string& key);
  // Popup help is suppressed while the screens turn; true when this call suppressed it (it was
  // not already), so the end of the turn lifts it.
  bool suppressHelpWhileSwitching();
  void endHelpSuppression();
  // What the look at a file handed in found before any copy of it was made.
  enum class OpenInContent { Media, NotMedia, Damaged, Unopened };
  void startOpenInCopy(const std::string& source, const std::string& target);
  void finishOpenInCopy(const std::string& source, const std::string& target, OpenInContent content, bool copied,
                        const std::string& reason);

  std::shared_ptr<LibraryAccess> library_;
  std::shared_ptr<TitleTextEditor> titleTextEditor_;
  std::shared_ptr<UI::UIAlertViewDelegate> alertAnswer_;
  std::weak_ptr<UI::UIAlertView> currentAlert_;
  // The prompt's buttons as shown, by their index in the prompt's full row (a button that leads
  // to an address not configured is left out); empty for any other alert.
  std::vector<int> promptButtons_;
  std::shared_ptr<UI::MFMailComposeViewController> mailComposer_;
  std::shared_ptr<void> mailDelegate_;
  std::unique_ptr<Dispatch::SerialQueue> openInQueue_;
  std::vector<std::string> openInTargets_;
  std::shared_ptr<OpenInProgressController> openInProgress_;
  // Deliveries scheduled by an object that tests have since replaced are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Shell
