// The globals object's settings, the minute prompts (rating, message, survey), the library
// checks and their alerts with the one answer handler, the automatic transitions, the default
// title text, analytics, the memory report and the asset type names.
#include <algorithm>
#include <utility>

#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/WriteCause.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/TimelineModel/TrackType.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Deployment.h"
#include "Host/Foundation/Desktop.h"
#include "Host/Foundation/DeviceReports.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIViewController.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {
namespace {

using Value = Foundation::UserDefaults::Value;

// Wait between two looks at a running device count; updateForDeviceChange starts a new delay of
// this length until the library stops enumerating.
constexpr double kDeviceCountPollSeconds = 0.25;

std::string L(const std::string& key) { return Foundation::LocalizedString(key); }

// One button of a prompt, with the outside address it opens (none for most).
struct PromptButton {
  // Key for the localised button text. The button's place in the list matters too:
  // alertViewClickedButtonAtIndex decides by position, so reordering a row changes what its
  // answers do.
  const char* titleKey;
  // A button with a key here is left out of the alert while that address is not configured.
  const char* addressKey = nullptr;
};

// One prompt of the minute cycle; it takes part only while its own address is configured.
struct Prompt {
  // Settings key that says whether the prompt is still wanted. The answer handler and
  // RegisteredDefaults spell the same key names out again, so a renamed key has to change in all
  // three places.
  const char* switchKey;
  // Settings key of the checks left before the prompt is shown. 1 shows it at the next check that
  // reaches it, and so does 0.
  const char* counterKey;
  const char* logName;
  int alertType;
  const char* page;
  const char* messageKey;
  std::vector<PromptButton> buttons;
};

constexpr const char* kReviewPhone = "reviewURLPhone";
constexpr const char* kReviewTablet = "reviewURLTablet";
constexpr const char* kStorePhone = "storeURLPhone";
constexpr const char* kSurvey = "surveyURL";
constexpr const char* kForums = "forumsURL";

// The order is the priority: checkForRating shows at most one prompt per call and stops there, so
// a prompt further down is neither counted nor shown in that call.
const Prompt kPrompts[] = {
    {"kivAskForRating5", "kivMinutesToRating5", "checkForRating", KivAlertRating, "rating",
     "RATE_DESC", {{"RATE_LOVE"}, {"RATE_HELP", kForums}, {"RATE_LATER"}, {"RATE_NO"}}},
    {"kivAskForMessage", "kivMinutesToMessage", "checkForMessage", KivAlertMessage, "iphone-msg",
     "IPHONE_MSG", {{"MSG_VIEW"}, {"RATE_LATER"}, {"MSG_CLOSE"}}},
    {"kivSurveyMessage", "kivSurveyMinutesToMessage", "checkForSurveyMessage", KivAlertSurvey,
     "survey-msg", "SURVEY_MSG", {{"MSG_VIEW"}, {"RATE_LATER"}, {"MSG_CLOSE"}}},
};

// The address a prompt's first button opens: the review page of the edition, the phone
// edition's store page, the survey.
const char* PromptAddress(int alertType, bool smallScreen) {
  switch (alertType) {
    case KivAlertRating: return smallScreen ? kReviewPhone : kReviewTablet;
    case KivAlertMessage: return kStorePhone;
    default: return kSurvey;
  }
}

bool PhotoAccessDenied() {
  return Photos::PhotoLibrary::GetAuthorizationStatus() == Photos::AuthorizationStatus::Denied;
}

// Made at first use and never destroyed, so it depends neither on the order in which static
// objects are set up nor on the order in which they are torn down at exit.
std::function<std::shared_ptr<TitleTextEditor>()>& TitleTextEditorFactory() {
  static auto* factory = new std::function<std::shared_ptr<TitleTextEditor>()>();
  return *factory;
}

}  // namespace

// Takes effect for the next editor that is made. replaceDefaultTextForClip keeps the editor it
// got, so a factory set after that does not replace it.
void SetTitleTextEditorFactory(std::function<std::shared_ptr<TitleTextEditor>()> factory) {
  TitleTextEditorFactory() = std::move(factory);
}

// Answers the globals object's alerts.
class KivGlobalsAlertAnswer : public UI::UIAlertViewDelegate {
 public:
  explicit KivGlobalsAlertAnswer(KivGlobals& globals) : globals_(globals) {}
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override { globals_.alertViewClickedButtonAtIndex(index); }

 private:
  KivGlobals& globals_;
};

// Only reads: an absent key gives an empty optional and nothing is stored.
std::optional<Value> KivGlobals::getSetting(const std::string& key) const {
  return Foundation::UserDefaults::Standard().Get(key);
}

// Reading an absent key also writes it: the fallback is stored, so a later call with a different
// fallback gets the first one back.
Value KivGlobals::getSetting(const std::string& key, const Value& fallback) {
  if (auto value = getSetting(key)) return *value;
  setSetting(key, fallback);
  return fallback;
}

void KivGlobals::setSetting(const std::string& key, const Value& value) {
  auto& defaults = Foundation::UserDefaults::Standard();
  defaults.Set(key, value);
  // The store keeps the value and tries the file again with the next change.
  if (!defaults.Synchronize())
    PI_Log(AREA_UIGLOBALS, LOG_ERROR, "the setting \"%@\" could not be stored in %@", key, defaults.Path());
  // Applies the debug log switch at once instead of at the next launch. The value is read back
  // with GetBool, as the constructor does, so both take a stored value the same way.
  if (key == kDebugLogSetting) PI_Log_SetFileLogging(defaults.GetBool(kDebugLogSetting));
}

// Puts up an alert that alertViewClickedButtonAtIndex will answer by its type. The type is
// recorded before the alert is shown, and while it is set the device checks hold back.
void KivGlobals::showAlert(int type, const std::string& title, const std::string& message, const std::string& cancel,
                           const std::vector<std::string>& others) {
  if (!alertAnswer_) alertAnswer_ = std::make_shared<KivGlobalsAlertAnswer>(*this);
  currentAlertType = type;
  // Forgets the button places of an earlier prompt. A caller that leaves buttons out must
  // therefore set promptButtons_ after this call, as checkForRating does.
  promptButtons_.clear();
  auto alert = std::make_shared<UI::UIAlertView>(title, message, alertAnswer_, cancel, others);
  currentAlert_ = alert;
  alert->show();
}

// Turns the timeline's last write error into an alert and then brings the screens back in line
// with the project. Without a timeline or an error it does nothing.
void KivGlobals::tellWhyTheChangeWasNotSaved() {
  if (!timeline_) return;
  const TimelineModel::ProjectWriteError why = timeline_->GetLastWriteError();
  if (!why) return;
  PI_Log(AREA_UIAPP, LOG_ERROR, "the change could not be saved: %@", why.detail);
  std::string message;
  switch (why.failure) {
    case TimelineModel::ProjectWriteFailure::DiskFull: message = L("EDIT_NOT_SAVED_FULL"); break;
    case TimelineModel::ProjectWriteFailure::InUse: message = L("EDIT_NOT_SAVED_IN_USE"); break;
    case TimelineModel::ProjectWriteFailure::ReadOnly: {
      // The folder or the file that may not be written, by its name.
      const std::string cause = WriteCauseAt(timeline_->GetPath());
      // An empty cause means that no name could be given, so the general read-only text is used
      // instead of a sentence with a gap in it.
      message = cause.empty() ? L("EDIT_NOT_SAVED_READ_ONLY")
                              : Foundation::FormatLocalised(L("EDIT_NOT_SAVED_READ_ONLY_CAUSE"), cause);
      break;
    }
    default: message = Foundation::FormatLocalised(L("EDIT_NOT_SAVED_OTHER"), why.detail); break;
  }
  showAlert(KivAlertInformation, L("EDIT_NOT_SAVED"), message, L("OK"), {});
  // The model took the unit back, but the screens drew it while it ran: they draw the project
  // again, without a clip the unit had made.
  if (selectedClip_ && !timeline_->GetTrackForClip(selectedClip_.get())) setSelectedClip(nullptr, nullptr, false);
  const Time end = timeline_->GetDuration();
  // The project may be shorter than what the screens last showed, so the position is held to its
  // end: at 12 seconds in a project that now lasts 9, the rebuild is posted for 9.
  postUpdateTimeline(nullptr, KivUpdateTypeRebuild, nullptr, nullptr, currentTime_ > end ? end : currentTime_);
}

// An entry that is present but empty counts as not configured. The prompts use this to leave out
// whatever would lead nowhere.
bool KivGlobals::isAddressConfigured(const std::string& key) {
  return !Foundation::DeploymentConfiguration::Standard().Value("app", key).empty();
}

// Opens the address stored under the key. Both log messages name the key and not the address
// itself.
void KivGlobals::openConfiguredAddress(const std::string& key) {
  const std::string address = Foundation::DeploymentConfiguration::Standard().Value("app", key);
  if (address.empty()) {
    PI_Log(AREA_UIAPP, LOG_WARNING, "no address \"%@\" in the deployment configuration", key);
    return;
  }
  if (!Foundation::OpenURL(address)) PI_Log(AREA_UIAPP, LOG_ERROR, "the address \"%@\" could not be opened", key);
}

// Counts the prompts down and shows the first one that is due. Counters move only in calls that
// get past this first test, so time spent playing, scrubbing, rendering, exporting or under a
// popover or overlay does not count.
void KivGlobals::checkForRating() {
  if (isPlaying_ || isPrecisionEditor || isScrubbing_ || isRendering || isExporting || KivStyle::isPopoverVisible() ||
      KivStyle::isOverlayVisible())
    return;
  auto& defaults = Foundation::UserDefaults::Standard();
  for (const Prompt& prompt : kPrompts) {
    if (!defaults.GetBool(prompt.switchKey)) continue;
    if (prompt.alertType == KivAlertMessage && isSmallScreen) continue;
    if (prompt.alertType == KivAlertSurvey && !isEnglish_) continue;
    // Its "View" would open nothing: not offered, and its counter waits for an address.
    if (!isAddressConfigured(PromptAddress(prompt.alertType, isSmallScreen))) continue;
    int64_t minutes = defaults.GetInteger(prompt.counterKey);
    // A counter already at 0 is not lowered but is still due. With 60 stored, the 60th check that
    // gets here brings it to 0 and shows the prompt. Each step is stored, so the count goes on
    // after a restart.
    if (minutes >= 1) {
      --minutes;
      setSetting(prompt.counterKey, Value(minutes));
    }
    PI_Log(AREA_UIAPP, LOG_WARNING, "%@, minutes left=%ld", prompt.logName, minutes);
    // Anything but 0 passes the turn to the next prompt in the table. A negative counter is not
    // lowered above either, so it would never come due.
    if (minutes != 0) continue;
    // Switched off before the alert is up, so a prompt that is never answered does not return.
    // Only the answers that ask for it later, or the help answer, switch it on again.
    setSetting(prompt.switchKey, Value(false));
    trackWithPage(prompt.page, "show");
    std::vector<std::string> buttons;
    std::vector<int> shown;
    for (size_t i = 0; i < prompt.buttons.size(); ++i) {
      const PromptButton& button = prompt.buttons[i];
      if (button.addressKey && !isAddressConfigured(button.addressKey)) continue;
      buttons.push_back(L(button.titleKey));
      // Remembers the place in the full row for each button really shown. Without a forums address
      // the rating row keeps places 0, 2 and 3.
      shown.push_back(int(i));
    }
    showAlert(prompt.alertType, "", L(prompt.messageKey), "", buttons);
    // Must come after showAlert, which empties promptButtons_; set earlier, the places would be
    // lost and the answers would shift.
    promptButtons_ = std::move(shown);
    return;
  }
}

// Handles the answer to whatever alert showAlert put up last, chosen by its recorded type. Plain
// information alerts fall through to the default and need no action.
void KivGlobals::alertViewClickedButtonAtIndex(int index) {
  const int type = currentAlertType;
  // Cleared before the answer is acted on, so that an alert raised by the action keeps its own
  // type and the device checks are no longer held back by this one.
  currentAlertType = KivAlertNone;
  // An answer given from code takes the alert away as a tap would.
  if (auto alert = currentAlert_.lock()) alert->dismissWithClickedButtonIndex(index, false);
  currentAlert_.reset();
  // A prompt shown without some of its buttons answers by the button's place in its full row.
  const std::vector<int> shown = std::exchange(promptButtons_, {});
  // With places 0, 2 and 3 shown, a tap on the second button (index 1) becomes 2, "later". An
  // index outside the row becomes -1, which matches no answer, so the prompt stays switched off.
  if (!shown.empty()) index = index >= 0 && size_t(index) < shown.size() ? shown[size_t(index)] : -1;
  // The answers of the prompts: (switch, counter) per button.
  auto answer = [this](const char* page, const char* channel, const char* switchKey, bool on, const char* counterKey,
                       int64_t minutes) {
    trackWithPage(page, channel);
    setSetting(switchKey, Value(on));
    setSetting(counterKey, Value(minutes));
  };
  switch (type) {
    case KivAlertRebuildGroup:
      // The first button drops the remembered group, so the next rebuild does not ask about it.
      // Any answer goes on to the rebuild.
      if (index == 0) setSetting("rebuildGroup", Value(std::string()));
      showRebuild();
      break;
    case KivAlertRating:
      if (index == 0) {
        setSetting("kivAskForRating5", Value(false));
        setSetting("kivMinutesToRating5", Value(int64_t(0)));
        trackWithPage("rating", "yes");
        openConfiguredAddress(PromptAddress(KivAlertRating, isSmallScreen));
      } else if (index == 1) {
        // Going for help does not settle the rating: the prompt is switched on again and comes
        // back after 120 further counted checks, the same as for "later".
        answer("rating", "help", "kivAskForRating5", true, "kivMinutesToRating5", 120);
        openConfiguredAddress(kForums);
      } else if (index == 2) {
        answer("rating", "later", "kivAskForRating5", true, "kivMinutesToRating5", 120);
      } else if (index == 3) {
        answer("rating", "no", "kivAskForRating5", false, "kivMinutesToRating5", 0);
      }
      break;
    case KivAlertCleanup:
      // Only the second button goes on with the cleanup; any other answer leaves things as they
      // are.
      if (index == 1) continueCleanup();
      break;
    case KivAlertMessage:
    case KivAlertSurvey: {
      // The message and the survey have the same three answers and differ only in page name and
      // settings keys, so one branch serves both. "Later" means 180 counted checks for either.
      const bool message = type == KivAlertMessage;
      const char* page = message ? "iphone-msg" : "survey-msg";
      const char* switchKey = message ? "kivAskForMessage" : "kivSurveyMessage";
      const char* counterKey = message ? "kivMinutesToMessage" : "kivSurveyMinutesToMessage";
      if (index == 0) {
        answer(page, "yes", switchKey, false, counterKey, 0);
        openConfiguredAddress(PromptAddress(type, isSmallScreen));
      } else if (index == 1) {
        answer(page, "later", switchKey, true, counterKey, 180);
      } else if (index == 2) {
        answer(page, "no", switchKey, false, counterKey, 0);
      }
      break;
    }
    case KivAlertCleanupShare:
      if (index == 1) continueCleanupShare();
      break;
    default:
      break;
  }
}

// Fills an empty library, or rebuilds on demand, and otherwise looks for changes on the device.
// True means that an enumeration, the group question or the progress screen was asked for; false
// means that it held back or only set off the check for changes.
bool KivGlobals::checkAndUpdateFromDeviceShowingProgress(bool showProgress, bool forceRebuild) {
  if (hasStartedRebuild || currentAlertType != KivAlertNone || library_->IsEnumerating()) return false;
  if (library_->GetAssetCount() == 0 || forceRebuild) {
    // The silent way: the enumeration starts directly, with neither the group question nor the
    // progress screen.
    if (!showProgress) {
      library_->BeginEnumeration();
      return true;
    }
    const std::string group = Foundation::UserDefaults::Standard().GetString("rebuildGroup");
    // A remembered group is asked about first. The rebuild then starts from the alert's answer, so
    // this call ends here.
    if (!group.empty()) {
      showAlert(KivAlertRebuildGroup, "", Foundation::FormatLocalised(L("GroupSkipOpt1"), group, group), "",
                {L("GroupSkipOpt1b"), L("GroupSkipOpt1a")});
      return true;
    }
    showRebuild();
    return true;
  }
  // A change that is already known needs no new count; updateForDeviceChange can act on it
  // straight away.
  if (!library_->IsDeviceChanged()) library_->StartDeviceCount();
  updateForDeviceChange();
  return false;
}

// Waits for the count by calling itself after a delay, then acts on its result. The wait goes
// through the main run loop, so the thread is not blocked.
void KivGlobals::updateForDeviceChange() {
  // A count that answers on another thread is waited for.
  if (library_->IsEnumerating()) {
    // The delayed call may come after the globals object is gone; the weak pointer has then
    // expired and the call does nothing.
    std::weak_ptr<bool> alive = alive_;
    Dispatch::RunLoop::Main().PerformAfterDelay(kDeviceCountPollSeconds, [this, alive] {
      if (!alive.expired()) updateForDeviceChange();
    }, this);
    return;
  }
  // Tested again here because a rebuild or an alert may have begun during the wait.
  if (!library_->IsDeviceChanged() || hasStartedRebuild || currentAlertType != KivAlertNone) return;
  // What the album's out-of-sync header would offer, without waiting for it: a small change is
  // taken in silently, a large one is built again behind the progress screen.
  const bool major = library_->IsMajorDeviceChange();
  PI_Log(AREA_UIAPP, LOG_INFO, "the device changed (%@): the library is brought up to date", major ? "a lot" : "a little");
  // The forced rebuild takes the first branch over there, which does not lead back to this method,
  // so the two cannot call each other without end.
  checkAndUpdateFromDeviceShowingProgress(major, true);
}

void KivGlobals::showRebuild() {
  auto controller = commonStoryboard_ ? commonStoryboard_->instantiateViewControllerWithIdentifier("firsttime-progress-overlay")
                                      : nullptr;
  if (!controller) return;  // logged by the storyboard; the next check tries again
  // Set only once the screen exists. Set earlier, a missing screen would leave it on and
  // checkAndUpdateFromDeviceShowingProgress would refuse from then on.
  hasStartedRebuild = true;
  KivStyle::presentOverlayViewController(controller, true);
}

// False only when photo access is denied, which the user is told. An enumeration already under way
// is left to run and still gives true.
bool KivGlobals::checkAndUpdateFromCameraRollOnly(bool bumpPhotoCount) {
  if (osMainVersion_ > 5 && PhotoAccessDenied()) {
    showAlert(KivAlertInformation, L("NOACCESS"), L("ENABLEPHOTOS"), L("OK"), {});
    return false;
  }
  if (!library_->IsEnumerating()) library_->ForceEnumeration(bumpPhotoCount);
  return true;
}

bool KivGlobals::checkLocationServicesWithDelegate(const std::shared_ptr<UI::UIAlertViewDelegate>& delegate) {
  if (osMainVersion_ >= 6 && PhotoAccessDenied()) {
    // Answered by the caller's delegate, so not one of ours: the device checks go on meanwhile.
    auto alert = std::make_shared<UI::UIAlertView>(L("NOACCESS"), L("ENABLEPHOTOS"), delegate, L("OK"));
    alert->show();
    return false;
  }
  return true;
}

void KivGlobals::checkAndWarnBadMedia() {
  // Reads and clears the count in one step, so a bad file counted meanwhile goes into the next
  // warning and none is reported twice.
  const int32_t count = PI_Library_BadMediaCount.exchange(0);
  if (count == 0) return;
  showAlert(KivAlertInformation, L("ERROR"), Foundation::FormatLocalised(L("BAD_MEDIA_IMPORT"), count), L("OK"), {});
}

// Puts a cross dissolve on each side of a clip in the primary video track, if the setting is on.
// With A before and C after, "A, first, C" becomes "A, dissolve, first, dissolve, C". Without a
// previous or second clip that side is left alone.
void KivGlobals::insertAutoTransitionBetweenClip(const ClipPtr& first, const ClipPtr& second, const TrackPtr& track) {
  if (!Foundation::UserDefaults::Standard().GetBool("automaticTransitions")) return;
  if (!track || !first || track->GetTrackType() != TimelineModel::ttPrimaryVideo) return;
  if (first->GetAssetType() == LibraryModel::atVTransition) return;
  const double seconds = Foundation::UserDefaults::Standard().GetDouble("defaultTransitionDuration");
  auto insertBefore = [&](const ClipPtr& before) {
    auto asset = library_->GetAssetForTitle("Cross Dissolve");
    if (!asset) return;
    // The length is set on the asset before the clip is made from it; the check below then judges
    // a transition of the length from the settings.
    asset->SetDuration(seconds);
    auto transition = track->CreateClip(asset);
    if (!transition) return;
    // Too short a neighbour, or one that is a transition itself: no transition on that side.
    if (!track->CanInsertClip(transition, before)) {
      PI_Log(AREA_UIAPP, LOG_INFO, "automatic transition left out: the track does not allow it there");
      return;
    }
    track->InsertClip(transition, before);
  };
  if (auto previous = track->GetPreviousClip(first.get()); previous && previous->GetAssetType() != LibraryModel::atVTransition)
    insertBefore(first);
  if (second && second->GetAssetType() != LibraryModel::atVTransition) insertBefore(second);
}

// Puts the translated placeholder into a new title or montage. English users keep the text as it
// is, and other clip types are not touched.
void KivGlobals::replaceDefaultTextForClip(const ClipPtr& clip) {
  if (isEnglish_ || !clip) return;
  const auto type = clip->GetAssetType();
  if (type != LibraryModel::atTitle && type != LibraryModel::atMontage) return;
  // The editor is made when the first such clip needs it and then kept for later ones.
  if (!titleTextEditor_ && TitleTextEditorFactory()) titleTextEditor_ = TitleTextEditorFactory()();
  if (!titleTextEditor_) {
    PI_Log(AREA_UIAPP, LOG_WARNING, "default title text left in English: no titler");
    return;
  }
  // The clip is written back only if its scene could be read and has a text layer; otherwise its
  // XML stays untouched.
  if (titleTextEditor_->CreateSceneFromString(clip->GetIMGXML()) && titleTextEditor_->HasObjectOfClass("TextLayer")) {
    titleTextEditor_->ReplaceStringInTitle("Your Text Here", L("Your Text Here"));
    clip->SetIMGXML(titleTextEditor_->WriteSceneToString(), false, false);
  }
  // The editor is shared by all calls, so it is given a new scene after each one, also when this
  // clip's scene could not be used.
  titleTextEditor_->CreateNewScene();
}

// Logs the sizes in units of 1024 * 1024 bytes, so 104857600 bytes appear as 100 MB, but returns
// the resident size in bytes. -1 means that there was no report.
int KivGlobals::reportMemoryUsage() {
  auto report = Foundation::ProcessMemoryReport();
  if (!report) {
    PI_SystemLog("Error with task_info(): %@", "the process status cannot be read");
    return -1;
  }
  PI_SystemLog("Memory in use: resident_size = %f MB, virtual_size = %f MB", double(report->residentBytes) / 1024 / 1024,
               double(report->virtualBytes) / 1024 / 1024);
  return int(uint32_t(report->residentBytes));
}

void KivGlobals::trackWithPage(const std::string& page) { usage_.trackPage(page); }

void KivGlobals::trackWithPage(const std::string& page, const std::string& channel) { usage_.trackPage(page, channel); }

// The names are fixed English words that do not go through the localisation. A number without a
// case, such as 4, gives "Unknown".
std::string KivGlobals::getStringForAssetType(int type) {
  switch (type) {
    case 1: return "Video";
    case 2: return "Photo";
    case 3: return "Audio";
    case 6: return "VTransition";
    case 9: return "Montage";
    case 11: return "Title";
    case 12: return "Preset";
    default: return "Unknown";
  }
}

}  // namespace Shell
