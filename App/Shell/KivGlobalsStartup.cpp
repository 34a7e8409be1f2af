// How the globals object comes into being at launch, puts the window's content in place and
// switches the window between the project page and the editor.
#include <cstdlib>
#include <fstream>

#include "App/Shell/EditorScreen.h"
#include "App/Shell/KivAppDelegate.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/ScreenPresenters.h"
#include "App/Shell/SettingsPresenter.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Device.h"
#include "Host/Foundation/DeviceReports.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIViewAnimation.h"
#include "Host/UI/UIWindow.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

// Holds an empty function until SetEditorFactory is called; switchToEditor tests for that and
// stays on the project page.
std::function<std::shared_ptr<EditorScreen>()>& EditorFactory() {
  static auto* factory = new std::function<std::shared_ptr<EditorScreen>()>();
  return *factory;
}

PopupHelpFactory& HelpFactory() {
  static auto* factory = new PopupHelpFactory();
  return *factory;
}

std::function<std::shared_ptr<IPiconWaveformManager>()>& PiconWaveformManagerFactory() {
  static auto* factory = new std::function<std::shared_ptr<IPiconWaveformManager>()>();
  return *factory;
}

// Chooses the axis of the flip between the two screens: top or bottom in landscape, left or right
// otherwise.
bool IsLandscape(UI::UIInterfaceOrientation orientation) {
  return orientation == UI::UIInterfaceOrientation::LandscapeRight ||
         orientation == UI::UIInterfaceOrientation::LandscapeLeft;
}

}  // namespace

void SetEditorFactory(std::function<std::shared_ptr<EditorScreen>()> factory) { EditorFactory() = std::move(factory); }

void SetPopupHelpFactory(PopupHelpFactory factory) { HelpFactory() = std::move(factory); }

// Queued rather than done at once, so everything is asked when the block runs. By then the globals
// may be gone, hence exists() before sharedGlobals(), or playback may have started, in which case
// the tips are left where they are.
void PlaceTipsAgainLater() {
  Dispatch::MainQueue().Async([] {
    if (!KivGlobals::exists()) return;
    auto& globals = KivGlobals::sharedGlobals();
    if (globals.isPlaying() || globals.isScrubbing()) return;
    if (auto* help = globals.helpManager(); help && help->helpVisible()) help->updateHelpViewPositions();
  });
}

// Drops the shared objects and then hands each setter an empty function, which is the state before
// anything was registered.
void ResetShellForTesting() {
  KivStyle::resetForTesting();
  KivGlobals::resetForTesting();
  SceneRegistry::resetForTesting();
  SetEditorFactory({});
  SetPopupHelpFactory({});
  SetSettingsPresenter({});
  SetPiconWaveformManagerFactory({});
  SetDragTileFactory({});
  SetNamingPresenter({});
  SetExportChooserPresenter({});
  SetExportProcessPageFactory({});
  SetExportErrorPresenter({});
}

void SetPiconWaveformManagerFactory(std::function<std::shared_ptr<IPiconWaveformManager>()> factory) {
  PiconWaveformManagerFactory() = std::move(factory);
}

// Splits at the first digit and at the first comma after it: "iPhone3,1" gives family "iPhone",
// major 3 and minor 1. Text without a digit is all family with major 0, and without a comma minor
// keeps its initial value.
MachineModel ParseMachineModel(const std::string& text) {
  MachineModel model;
  size_t i = 0;
  while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
  model.family = text.substr(0, i);
  model.major = std::atoi(text.c_str() + i);
  if (auto comma = text.find(',', i); comma != std::string::npos) model.minor = std::atoi(text.c_str() + comma + 1);
  return model;
}

// Values that hold until something is stored under the key. With the prompts' addresses
// configured, a tablet shows the message at the first counted check (1 goes to 0) and, in English,
// the survey at the next one (already 0), while the rating waits for the 60th.
Foundation::UserDefaults::Values RegisteredDefaults(bool isSmallScreen) {
  using Value = Foundation::UserDefaults::Value;
  return {
      {"defaultPhotoDuration", Value(4.0)},
      {"defaultTitleDuration", Value(4.0)},
      {"defaultTransitionDuration", Value(1.0)},
      {"automaticTransitions", Value(false)},
      {"defaultFitMode", Value(int64_t(3))},
      {"cameraRollName", Value(Foundation::LocalizedString("Camera Roll"))},
      {"showPopupHelp", Value(true)},
      {"KivDefaultVolume", Value(100.0)},
      {"KivDefaultTimecode2", Value(std::string("3"))},
      {"durationLocked", Value(false)},
      {"kivPreviewResolution", Value(std::string(isSmallScreen ? "960" : "1280"))},
      {"kivMaintainAudioPitch", Value(false)},
      {"kivAskForRating5", Value(true)},
      {"kivMinutesToRating5", Value(int64_t(60))},
      {"kivAskForMessage", Value(!isSmallScreen)},
      {"kivMinutesToMessage", Value(int64_t(1))},
      {"kivSurveyMessage", Value(true)},
      {"kivSurveyMinutesToMessage", Value(int64_t(0))},
      {"kivDefaultPZAccel", Value(true)},
  };
}

std::string KivGlobals::platform() { return Foundation::MachineModel(); }

// The order counts: the device facts decide some registered defaults, and the defaults must be
// registered before the settings below are read.
KivGlobals::KivGlobals() {
  currentAlertType = 0;
  PI_Log(AREA_UIAPP, LOG_INFO, "KivGlobals::init - start");
  usage_.start();
  PI_Log(AREA_UIAPP, LOG_DETAIL, " - after Analytics");
  holdDurration = 0.175;
  measureDeviceFacts();
  Foundation::UserDefaults::Standard().RegisterDefaults(RegisteredDefaults(isSmallScreen));
  // Not one of the registered defaults: without a stored value it reads as off.
  PI_Log_SetFileLogging(Foundation::UserDefaults::Standard().GetBool(kDebugLogSetting));
  // Without a registered factory the manager stays null, so its users have to test for it, as
  // switchToProjects does.
  if (const auto& makeService = PiconWaveformManagerFactory()) piconWaveformManager_ = makeService();
  operations_ = std::make_unique<KivGlobalsOperations>();
  library_ = MakeLibraryAccess(LibraryModel::GetAssetLibrary());
  renderModel_ = RenderModel::GetManager();
  renderModel_->Initialize();
  timelineSnapPixels_ = 15.0;
  const auto mode = TimelineModel::Timecode(Foundation::UserDefaults::Standard().GetInteger("KivDefaultTimecode2"));
  // Work starts on a temporary timeline in the timecode mode taken from the settings.
  setTimeline(TimelineModel::GetTimelineManager()->CreateTemporaryTimeline(mode));
  PI_SystemLog("after settings");
  const auto languages = Foundation::PreferredLanguages();
  // Only an exact "en" at the head of the list counts, and an empty list counts as not English.
  // The survey prompt and the replacement of default title text depend on this.
  isEnglish_ = !languages.empty() && languages.front() == "en";
}

void KivGlobals::measureDeviceFacts() {
  const UI::ScreenProfile profile = UI::UIScreen::mainScreen().profile();
  // Every idiom other than the tablet counts as small. This must be known before isShortSmall is
  // worked out below.
  isSmallScreen = profile.idiom != Foundation::UserInterfaceIdiom::Tablet;
  isPortrait = UI::UIInterfaceOrientationIsPortrait(UI::UIApplication::shared().statusBarOrientation());
  modelName = Foundation::Device::ModelName();
  commonStoryboard_ = Storyboard::storyboardWithName("CommonUI");
  exportStoryboard_ = Storyboard::storyboardWithName("ExportImport");
  // The longer side is compared, so the result is the same in both orientations: 320 by 480 and
  // 480 by 320 both match.
  isShortSmall = isSmallScreen && std::max(profile.size.width, profile.size.height) == 480;
  const MachineModel machine = ParseMachineModel(platform());
  // "iPhone3,1" matches and "iPhone4,1" does not.
  isBaseIPhone4 = machine.family == "iPhone" && machine.major <= 3;
  // The conversion stops at the first dot, so "9.3.5" gives 9. The photo access checks compare
  // this number.
  osMainVersion_ = std::atoi(Foundation::Device::SystemVersion().c_str());
}

// The root controller is made first because the window and the help manager both need it. Without
// a window it still exists, and without a help factory the manager stays null.
void KivGlobals::createControllers(KivAppDelegate& delegate) {
  rootViewController_ = std::make_shared<RootViewController>();
  if (const auto& window = delegate.window()) {
    window->setRootViewController(rootViewController_);
    window->makeKeyAndVisible();
  }
  const auto& factory = HelpFactory();
  helpManager_ = factory ? factory() : nullptr;
  if (helpManager_) helpManager_->setRootView(rootViewController_->view());
}

// True only if this call set the hiding condition. The caller hands the result to its completion
// block, so a condition that somebody else had set already is not cleared when the turn ends.
bool KivGlobals::suppressHelpWhileSwitching() {
  // While both screens are up, the bubbles of neither: the leaving one's anchors are still there
  // and the arriving one's are not laid out. They come back together when the turn has ended.
  if (!helpManager_ || (helpManager_->conditions() & PopupHelpService::kConditionHideAll)) return false;
  helpManager_->setCondition(PopupHelpService::kConditionHideAll);
  return true;
}

void KivGlobals::endHelpSuppression() {
  if (helpManager_) helpManager_->clearCondition(PopupHelpService::kConditionHideAll);
}

// Clears the selection, then replaces the editor by a new project page. The selection is gone even
// if the page cannot be made, since it is cleared before the early returns.
void KivGlobals::switchToProjects() {
  videoClipAtCurrentTime_.reset();
  selectedAsset_.reset();
  selectedClip_.reset();
  selectedTrack_.reset();
  selectedClipIndex_ = -1;
  if (!rootViewController_) return;
  auto storyboard = Storyboard::storyboardWithName(isSmallScreen ? "ProjectUI_iPhone" : "ProjectUI_iPad");
  auto page = storyboard ? storyboard->instantiateViewControllerWithIdentifier("project-page") : nullptr;
  if (!page) return;  // logged by the storyboard
  projectManager_ = page;
  const auto& pageView = page->view();
  pageView->setAutoresizingMask(UI::UIViewAutoresizingFlexibleWidth | UI::UIViewAutoresizingFlexibleHeight);
  pageView->setFrame(rootViewController_->childFrame());
  rootViewController_->addChildViewController(page);

  auto editor = editor_;
  // With the editor on screen its view is flipped over to the page; otherwise, as at launch, the
  // page is simply added. isViewLoaded comes first because asking for view() would load one.
  if (editor && editor->isViewLoaded() && editor->view()->superview()) {
    editor->prepareToDisappear();
    const auto options = IsLandscape(rootViewController_->uiOrientation())
                             ? UI::UIViewAnimationOptionTransitionFlipFromBottom
                             : UI::UIViewAnimationOptionTransitionFlipFromLeft;
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<EditorScreen> leaving = editor;
    // Gives up the local hold so that only the weak pointer goes into the block and the block does
    // not keep the editor alive. editor_ still holds it while the views turn.
    editor.reset();
    const bool suppressed = suppressHelpWhileSwitching();
    UI::UIView::transitionFromView(leaving.lock()->view(), pageView, 0.5, options, [this, alive, leaving, suppressed](bool) {
      if (alive.expired()) return;
      if (suppressed) endHelpSuppression();
      dragClip.reset();
      if (auto old = leaving.lock()) {
        old->prepareToRemove();
        old->removeFromParentViewController();
      }
      // Compared first because a switch back during the half second may have put a new editor into
      // editor_, which must stay.
      if (editor_ == leaving.lock()) editor_.reset();
      // Extra player memory and cached pictures are let go only now, after the old editor has been
      // prepared for removal and taken out.
      if (auto player = getRMPlayer()) player->FreeExtraMemory();
      if (piconWaveformManager_) piconWaveformManager_->purgeCache();
    });
  } else {
    rootViewController_->view()->addSubview(pageView);
  }
}

// Needs a project page to turn away from, so a call after the editor has taken over does nothing.
// The editor is made before any state changes; if there is none, the project page simply stays.
void KivGlobals::switchToEditor() {
  if (!rootViewController_ || !projectManager_) return;
  const auto& factory = EditorFactory();
  auto editor = factory ? factory() : nullptr;
  if (!editor) {
    PI_Log(AREA_UIGLOBALS, LOG_ERROR, "switchToEditor: no editor screen is registered");
    return;
  }
  editor_ = std::move(editor);
  if (timeline_) PI_Log(AREA_UIGLOBALS, LOG_INFO, "the project %@ is opened in the editor", timeline_->GetName());
  const auto& editorView = editor_->view();
  editorView->setFrame(rootViewController_->childFrame());
  rootViewController_->addChildViewController(editor_);
  // The opposite directions to those in switchToProjects, so going back looks like the same turn
  // reversed.
  const auto options = IsLandscape(rootViewController_->uiOrientation())
                           ? UI::UIViewAnimationOptionTransitionFlipFromTop
                           : UI::UIViewAnimationOptionTransitionFlipFromRight;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<UI::UIViewController> leaving = projectManager_;
  const bool suppressed = suppressHelpWhileSwitching();
  UI::UIView::transitionFromView(projectManager_->view(), editorView, 0.5, options, [this, alive, leaving, suppressed](bool) {
    if (alive.expired()) return;
    if (suppressed) endHelpSuppression();
    // The editor starts without a selection or a drag. This is done when the turn has ended, so
    // anything selected while the views were turning is dropped too.
    selectedClip_.reset();
    selectedTrack_.reset();
    dragClip.reset();
    selectedClipIndex_ = -1;
    if (auto old = leaving.lock()) old->removeFromParentViewController();
    // Only the page that was left is let go; a newer one set during the turn is kept.
    if (projectManager_ == leaving.lock()) projectManager_.reset();
    // Comes last, when the old page is out and the selection is empty. The editor may itself have
    // been replaced or dropped by then, so the member is tested and used.
    if (editor_) editor_->verifyProject();
  });
}

}  // namespace Shell
