// The voice-over overlay: its panel, its modes and their controls, the recorders, the countdown,
// the take's clip and its undo units.
#include "App/Tools/VoiceOverController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "App/Editor/IAlbumController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/SceneRegistry.h"
#include "App/Shell/WriteCause.h"
#include "App/Tools/TrimToolImages.h"
#include "Components/ObjectModels/LibraryEnumeration/PI_Library.h"
#include "Components/ObjectModels/MediaLibrary/IAssetLibrary.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/AV/Asset.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Dispatch/Timer.h"
#include "Host/Foundation/Folders.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UIViewAnimation.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace Tools {
namespace {

using Shell::KivGlobals;
using TimelineModel::Time;

// Period of the timer that createRecorder starts. updateLevels counts its other clocks in these
// ticks: 240 monitor ticks make 60 s, and four countdown ticks make one second.
constexpr double kLevelInterval = 0.25;
constexpr double kEnterSeconds = 0.55, kExitSeconds = 0.4, kTrackMoveSeconds = 0.3;
// Counts down in ticks when there is no pre-roll: 13, 9 and 5 show the pictures 3, 2 and 1, one
// second apart. With a pre-roll the same number is a gate in observeCurrentTime that lets each
// picture appear once.
constexpr int kCountdownStart = 13;
// A fresh monitor about once a minute.
constexpr int kMonitorTicks = 240;
// Pre-roll of 3.1 s needs a start later than this, in seconds at every timescale.
constexpr double kPreRollMinimumSeconds = 1899.0 / 600.0;
// A little more than the three counted seconds, so playback is already running when the 3 is due.
// It must stay below kPreRollMinimumSeconds (3.165 s), or the seek target in doRecord could fall
// before zero.
constexpr double kPreRollSeconds = 3.1;
constexpr double kSeekWait = 0.5;
// What the meter shows without a microphone: every segment dark.
constexpr float kSilence = -160;
constexpr double kDimmingAlpha = 0.3;

// Holds the factory in a function-local static, so it exists from the first use on. While it is
// empty, createRecorder passes a null sample source to the recorder.
VoiceOverController::SampleSourceFactory& SourceFactory() {
  static VoiceOverController::SampleSourceFactory factory;
  return factory;
}

std::string L(const std::string& key) { return Foundation::LocalizedString(key, "Localizable", key); }

// The table is indexed by the numeric mode, so its order must follow the mode values. A number
// outside the range gets the label of index 0 instead of reading past the table.
const char* ModeLabel(int mode) {
  static const char* const kLabels[] = {"UNKNOWN STATE",    "ReadyToRecord", "Countdown",       "Recording",
                                        "RecordingStopped", "Reviewing",     "ReviewingStopped"};
  return mode >= 0 && mode <= VoiceOverModeReviewingStopped ? kLabels[mode] : "UNKNOWN STATE";
}

// The flag belongs to the whole application, not to the overlay. doRecord sets it when a take
// begins, and exitVoiceover clears it whatever mode the overlay is in.
void SetIdleTimerDisabled(bool disabled, const char* why) {
  PI_Log(AREA_UIAPP, LOG_WARNING, "%s", why);
  UI::UIApplication::shared().setIdleTimerDisabled(disabled);
}

// The folder every take must lie in.
std::string UserAudioFolder() { return PI_Paths_GetDocumentsPath() + "/UserAudio"; }

}  // namespace

void VoiceOverController::setSampleSourceFactoryForTesting(SampleSourceFactory factory) {
  SourceFactory() = std::move(factory);
}

void VoiceOverController::registerScene() {
  Shell::SceneRegistry::registerStoryboard(kStoryboard);
  Shell::SceneRegistry::registerScene(kStoryboard, kScene, [] { return create(); });
}

VoiceOverController::VoiceOverController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "VoiceOverController::initWithNibName");
}

// The set-up that needs a shared pointer, such as addObserver, is done here because the
// constructor has none yet. startTime_ must be settled before chooseTrack, which measures free
// room from it. A negative playhead becomes zero. canPreRoll_ is decided once from that start: 2 s
// gives a timer countdown, 10 s gives a pre-roll.
std::shared_ptr<VoiceOverController> VoiceOverController::create() {
  std::shared_ptr<VoiceOverController> controller(new VoiceOverController());
  auto& globals = KivGlobals::sharedGlobals();
  controller->startTime_ = globals.currentTime();
  if (controller->startTime_.value < 0) controller->startTime_ = Time(0, globals.timeScale());
  controller->canPreRoll_ = Time::ToSeconds(controller->startTime_) > kPreRollMinimumSeconds;
  globals.addObserver(controller, Shell::KivObserveCurrentTime | Shell::KivObserveSeekComplete);
  controller->chooseTrack();
  controller->loadTone();
  if (auto editor = controller->editor()) {
    editor->setVoiceoverStartTime(controller->startTime_, controller->startTime_);
    editor->setVoiceoverFreeze(false);
  }
  return controller;
}

VoiceOverController::~VoiceOverController() {
  // Stopping the recorder here cannot call back into this object: its handlers hold weak pointers,
  // and these no longer lock once destruction has begun.
  releaseRecorder();
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "VoiceOverController::dealloc");
}

std::shared_ptr<VoiceOverController> VoiceOverController::self() {
  return std::static_pointer_cast<VoiceOverController>(sharedController());
}

// Binds a method to a weak pointer, so an action waiting for a seek does not keep the overlay
// alive and does nothing once it is gone. The lock holds the controller for the length of the
// call.
std::function<void()> VoiceOverController::later(Action action) {
  std::weak_ptr<VoiceOverController> weak = self();
  return [weak, action] {
    if (auto controller = weak.lock()) ((*controller).*action)();
  };
}

std::shared_ptr<Editor::IEditorController> VoiceOverController::editor() const {
  return Editor::CurrentEditor();
}

// --- Track choice.

Time VoiceOverController::calcTimeForTrack(int index) const {
  // Finds how far a take starting at startTime_ could run on this track. The largest int64 value
  // means no clip lies ahead, and a missing track gives the same. The loop returns at the first
  // match, so it relies on clips being in time order. With a start of 10 s, clips at 0-4 s and
  // 12-15 s give 12 s, while a clip at 8-11 s gives 10 s, no room at all.
  const auto& globals = KivGlobals::sharedGlobals();
  Time result(std::numeric_limits<int64_t>::max(), globals.timeScale());
  const auto& timeline = globals.timeline();
  const auto track = timeline ? timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, index) : nullptr;
  if (!track) return result;
  for (int32_t i = 0, count = track->GetClipCount(); i < count; ++i) {
    const auto clip = track->GetClip(i);
    if (!clip) continue;
    const Time start = clip->GetStartTime();
    // Both comparisons are strict: a clip that ends exactly at the start time does not block the
    // take, and the search goes on to the next clip.
    if (start < startTime_ && start + clip->GetDuration() > startTime_) return startTime_;
    if (start >= startTime_) return start;
  }
  return result;
}

// Takes the first track that is free to its end, else the one whose next clip is farthest away. If
// the next clips start at 12 s, 20 s and 20 s, the second track wins, since an equal time does not
// replace an earlier choice. With no timeline or no tracks the index stays 0.
void VoiceOverController::chooseTrack() {
  const auto& globals = KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  const int count = timeline ? timeline->GetTrackCountOfType(TimelineModel::ttBackgroundAudio) : 0;
  Time best(0, globals.timeScale());
  audioTrack_ = 0;
  for (int i = 0; i < count; ++i) {
    const Time free = calcTimeForTrack(i);
    if (free.value == std::numeric_limits<int64_t>::max()) {
      audioTrack_ = i;
      return;
    }
    if (free > best) {
      best = free;
      audioTrack_ = i;
    }
  }
}

// --- The panel.

void VoiceOverController::loadView() {
  auto view = std::make_shared<UI::UIView>(UI::Rect(0, 0, 1024, 768));
  // The editor under the overlay is dimmed; the overlay fades in and out with it.
  view->setBackgroundColor(UI::Color::Black(kDimmingAlpha));
  view->setAccessibilityIdentifier("voiceover");

  voiceoverView_ = std::make_shared<UI::UIView>(UI::Rect(kPanelRestX, 0, kPanelWidth, kPanelHeight));
  bgdImageView_ = std::make_shared<UI::UIImageView>(UI::Rect(0, 0, kPanelWidth, kPanelHeight));
  bgdOutlineImageView_ = std::make_shared<UI::UIImageView>(UI::Rect(0, 0, kPanelWidth, kPanelHeight));
  bgdImageView_->setImage(ToolImageNamed("voiceoverPanel"));
  bgdOutlineImageView_->setImage(ToolImageNamed("voiceoverPanelOutline"));
  voiceoverView_->addSubview(bgdImageView_);
  voiceoverView_->addSubview(bgdOutlineImageView_);

  std::weak_ptr<UI::UIViewController> weak = sharedController();
  // The controller owns the view and so these buttons. Their actions therefore capture a weak
  // pointer, as a strong one would form a cycle and the overlay would not be destroyed.
  auto button = [&](Action action, const std::string& identifier) {
    auto made = std::make_shared<Shell::UIKivPopButton>();
    made->setAccessibilityIdentifier(identifier);
    made->addAction(
        [weak, action](UI::UIControl&) {
          if (auto self = std::static_pointer_cast<VoiceOverController>(weak.lock())) ((*self).*action)();
        },
        UI::UIControlEventTouchUpInside);
    voiceoverView_->addSubview(made);
    return made;
  };
  recordButton_ = button(&VoiceOverController::doRecord, "Record");
  reviewButton_ = button(&VoiceOverController::doReview, "Review");
  keepButton_ = button(&VoiceOverController::doKeep, "Keep");
  cancelButton_ = button(&VoiceOverController::doCancel, "Cancel");
  dragButton_ = button(&VoiceOverController::doTrackDown, "TrackDown");

  progressText_ = Shell::UIKivPopLabel::make(UI::Rect(), 24, 6);
  recordingLabel_ = Shell::UIKivPopLabel::make(UI::Rect(), 18, 6);
  recordingLabel_->setTextColor(UI::Color{1, 0.2, 0.2, 1});
  messageLabel_ = Shell::UIKivPopLabel::make(UI::Rect(), 14, 6);
  messageLabel_->setTextColor(UI::Color{1, 0.75, 0.2, 1});
  messageLabel_->setAccessibilityIdentifier("VoiceoverMessage");
  messageLabel_->setHidden(true);
  messageBacking_ = std::make_shared<UI::UIView>();
  messageBacking_->setBackgroundColor(UI::Color{0.1, 0.1, 0.1, 0.9});
  messageBacking_->layer().setCornerRadius(6);
  messageBacking_->setUserInteractionEnabled(false);
  messageBacking_->setHidden(true);
  // Added before the labels so that it is drawn beneath the message text, yet after the buttons.
  voiceoverView_->addSubview(messageBacking_);
  levelView_ = std::make_shared<LevelMeterView>(UI::Rect());
  levelView_->setAccessibilityIdentifier("VoiceoverLevel");
  // Dark until a microphone gives levels.
  levelView_->updateLevelsWithAverage(kSilence, kSilence);
  for (const std::shared_ptr<UI::UIView>& part :
       {std::static_pointer_cast<UI::UIView>(progressText_), std::static_pointer_cast<UI::UIView>(recordingLabel_),
        std::static_pointer_cast<UI::UIView>(messageLabel_), std::static_pointer_cast<UI::UIView>(levelView_)})
    voiceoverView_->addSubview(part);
  view->addSubview(voiceoverView_);
  // layoutPanel touches the buttons, labels, meter and message backing without null checks, so it
  // can run only after all of them have been made.
  layoutPanel(kPanelWidth);
  setView(view);
}

void VoiceOverController::viewDidLoad() {
  // Must come before the setMode call below, which returns without touching the controls while
  // this is false.
  isLoaded_ = true;
  recordButton_->setUseImageColors(true);
  setRecordImage("voiceoverRecord");
  // Starting state of the enter animation: the panel stands one panel width to the left and the
  // whole view is transparent. playEnterAnimation brings both back.
  voicePosX_ = -kPanelWidth;
  view()->setAlpha(0);
  // As template images, the panel and its outline serve as masks filled with the tint colour, so
  // their own colours do not show.
  bgdImageView_->setImage(bgdImageView_->image().WithRenderingMode(Graphics::RenderingMode::Template));
  bgdImageView_->setTintColor(ToolColor(36));
  bgdOutlineImageView_->setImage(
      bgdOutlineImageView_->image().WithRenderingMode(Graphics::RenderingMode::Template));
  bgdOutlineImageView_->setTintColor(ToolColor(35));
  progressText_->setAccessibilityIdentifier("Progress");
  // Anchors handed over before the view was loaded were just stored by setAnchors; this puts the
  // panel at the right height for them.
  moveToCurrentTrack();
  setProgressText("0:00");
  auto pan = std::make_shared<UI::UIPanGestureRecognizer>(
      [weak = std::weak_ptr<VoiceOverController>(self())](UI::UIGestureRecognizer& gesture) {
        if (auto controller = weak.lock()) controller->handlePanGesture(gesture);
      });
  view()->addGestureRecognizer(pan);
  reviewButton_->setTitle(L("VOREVIEW"), UI::UIControlStateNormal);
  keepButton_->setTitle(L("VOKEEP"), UI::UIControlStateNormal);
  cancelButton_->setTitle(L("VOCANCEL"), UI::UIControlStateNormal);
  dragButton_->setImage(ToolImageNamed("voiceoverTrackDown"), UI::UIControlStateNormal);
  recordingLabel_->setText(L("RECORDING"));
  // Bluetooth headsets may be the microphone.
  AV::AudioSession::Shared().SetCategory("AVAudioSessionCategoryPlayAndRecord", 4);
  setMode(VoiceOverModeReadyToRecord);
  placePanel();
}

void VoiceOverController::viewWillLayoutSubviews() { placePanel(); }

// The single place where the slide offset, track height and width become a frame. The animations
// change the offsets and call this inside their blocks, so the frame change is what gets animated.
// A later layout pass gives the same result from the same offsets.
void VoiceOverController::placePanel() {
  if (!voiceoverView_) return;
  const double width = panelWidth();
  voiceoverView_->setFrame(UI::Rect(kPanelRestX + voicePosX_, voicePosY_, width, kPanelHeight));
  layoutPanel(width);
}

// The width is limited by the view less the resting inset on both sides. Before the view is
// loaded, or when its bounds leave no room, the full width is used, so the layout does not get a
// zero or negative one.
double VoiceOverController::panelWidth() {
  const double room = isViewLoaded() ? view()->bounds().size.width - 2 * kPanelRestX : 0;
  return room > 0 ? std::min(kPanelWidth, room) : kPanelWidth;
}

// The full panel on a wide window; on a narrow one (a phone held upright) the buttons share what
// is left beside the record button and the message takes the progress text's place.
void VoiceOverController::layoutPanel(double width) {
  narrowPanel_ = width < kPanelWidth;
  bgdImageView_->setFrame(UI::Rect(0, 0, width, kPanelHeight));
  bgdOutlineImageView_->setFrame(UI::Rect(0, 0, width, kPanelHeight));
  recordButton_->setFrame(UI::Rect(12, 12, 72, 72));
  dragButton_->setFrame(UI::Rect(width - 30, 8, 26, 40));
  constexpr double left = 96, gap = 6;
  const double right = narrowPanel_ ? width - 8 : 360;
  // Three equal buttons and two gaps fill the space, rounded down to whole points. Wide: (360 - 96
  // - 12) / 3 = 84, so the buttons start at 96, 186 and 276. In a panel 300 wide the right edge is
  // 292, which gives 61 each, and the meter shrinks to 128 to end before the third button.
  const double buttonWidth = std::floor((right - left - 2 * gap) / 3);
  reviewButton_->setFrame(UI::Rect(left, 52, buttonWidth, 34));
  keepButton_->setFrame(UI::Rect(left + buttonWidth + gap, 52, buttonWidth, 34));
  const double cancelX = left + 2 * (buttonWidth + gap);
  cancelButton_->setFrame(UI::Rect(cancelX, 52, buttonWidth, 34));
  // The meter lies beside the discard button while ready to record.
  levelView_->setFrame(UI::Rect(left, 60, std::min(170.0, cancelX - gap - left), 16));
  progressText_->setFrame(UI::Rect(left, 10, 84, 32));
  const double labelRight = std::min(360.0, width - 32);
  recordingLabel_->setFrame(UI::Rect(186, 10, std::min(170.0, labelRight - 186), 32));
  messageFrame_ = narrowPanel_ ? UI::Rect(left, 10, labelRight - left, 32) : UI::Rect(186, 10, labelRight - 186, 32);
  // The message must be laid out before showMessage runs, because showMessage reads the height of
  // the backing to tell whether it is in use.
  layoutMessage();
  showMessage();
}

// Puts the message on one line inside messageFrame_ if it fits when shrunk, else in a wrapped box
// outside the panel. With a minimum scale of 0.5 and a frame 174 wide, text of 300 needs 150 and
// stays on the line, while text of 400 needs 200 and moves to the box.
void VoiceOverController::layoutMessage() {
  if (!messageLabel_) return;
  constexpr double inset = 8, gap = 6;
  messageLabel_->setNumberOfLines(1);
  // On one line, as small as the label may shrink it.
  const double scale = messageLabel_->adjustsFontSizeToFitWidth() ? messageLabel_->minimumScaleFactor() : 1.0;
  if (messageLabel_->sizeThatFits({0, 0}).width * (scale > 0 ? scale : 1.0) <= messageFrame_.size.width) {
    messageLabel_->setFrame(messageFrame_);
    // The empty frame also tells showMessage that the one-line message has no backing to show.
    messageBacking_->setFrame(UI::Rect());
    return;
  }
  messageLabel_->setNumberOfLines(0);
  const double width = voiceoverView_->bounds().size.width;
  const double textHeight = messageLabel_->sizeThatFits({width - 2 * inset, 0}).height;
  const double height = textHeight + 2 * inset;
  // The box goes above the panel, or below it when its top would leave the view. Text 34 high
  // makes a box of 50 and a y of -56; with the panel at 40 that would reach -16, so the box goes
  // under the panel.
  double y = -(height + gap);
  if (voiceoverView_->frame().origin.y + y < 0) y = kPanelHeight + gap;
  messageBacking_->setFrame(UI::Rect(0, y, width, height));
  messageLabel_->setFrame(UI::Rect(inset, y + inset, width - 2 * inset, textHeight));
}

// Decides visibility from the reason, the mode and the layout, so it is called again after a
// change of any of them. The reason survives a recording and can show again afterwards. On a
// narrow panel the message lies over the progress text, which therefore gives way.
void VoiceOverController::showMessage() {
  const bool shown = !cannotRecordReason_.empty() && mode_ != VoiceOverModeRecording;
  messageLabel_->setHidden(!shown);
  messageBacking_->setHidden(!shown || messageBacking_->frame().size.height == 0);
  progressText_->setHidden(narrowPanel_ && shown);
}

void VoiceOverController::viewWillAppear(bool) {
  std::weak_ptr<VoiceOverController> weak = self();
  // Dropping the old observers first keeps a second appearance without a disappearance between
  // from handling the notification twice.
  notifications_.clear();
  notifications_.push_back(Foundation::NotificationCenter::Default().AddScopedObserver(
      UI::UIApplicationWillResignActiveNotification, nullptr, [weak](const Foundation::Notification&) {
        if (auto controller = weak.lock()) controller->willResignActive();
      }));
  playEnterAnimation();
}

// The microphone is open only while the overlay shows.
void VoiceOverController::viewWillDisappear(bool) {
  notifications_.clear();
  releaseRecorder();
}

void VoiceOverController::playEnterAnimation() {
  std::weak_ptr<VoiceOverController> weak = self();
  UI::UIView::animateWithDuration(
      kEnterSeconds, 0, UI::UIViewAnimationOptionBeginFromCurrentState,
      [weak] {
        if (auto controller = weak.lock()) {
          controller->voicePosX_ = 0;
          controller->placePanel();
          controller->view()->setAlpha(1);
        }
      },
      [weak](bool) {
        auto controller = weak.lock();
        // The microphone opens once the panel has arrived. An overlay that was closed or taken off
        // the window during the animation must not open it, since viewWillDisappear has already
        // released the recorder by then.
        if (controller && !controller->exiting_ && controller->view()->window()) controller->createRecorder(true);
      });
}

// Runs once; a second call returns at the flag. It drops the waiting seek action so nothing
// restarts during the slide, and releases the recorder before the audio session goes back to
// playback. The editor hears of the end when the slide is over. A take with samples keeps its
// file, so a caller that wants it gone must call discardTake first.
void VoiceOverController::exitVoiceover() {
  if (exiting_) return;
  exiting_ = true;
  blockToPerform_ = nullptr;
  releaseRecorder();
  auto& session = AV::AudioSession::Shared();
  session.SetCategory("AVAudioSessionCategoryPlayback", 8);
  session.SetMode("AVAudioSessionModeMoviePlayback");
  SetIdleTimerDisabled(false, "IdleTimerEnabled - Voiceover exit");
  std::weak_ptr<VoiceOverController> weak = self();
  UI::UIView::animateWithDuration(
      kExitSeconds, 0, UI::UIViewAnimationOptionBeginFromCurrentState,
      [weak] {
        if (auto controller = weak.lock()) {
          controller->voicePosX_ = -kPanelWidth;
          controller->placePanel();
          controller->view()->setAlpha(0);
        }
      },
      [weak](bool) {
        auto controller = weak.lock();
        if (!controller) return;
        if (auto editor = controller->editor()) editor->finishVoiceover();
      });
}

// --- Placement.

void VoiceOverController::setAnchors(const std::vector<int>& anchors) {
  anchors_ = anchors;
  // The track index stays below the anchor count.
  if (!anchors_.empty() && audioTrack_ >= static_cast<int>(anchors_.size()))
    audioTrack_ = static_cast<int>(anchors_.size()) - 1;
  if (isLoaded_) moveToCurrentTrack();
}

// An anchor is the middle of a track's row, so the panel's top lies half its height above it. An
// index without an anchor leaves the panel where it is. A view that is hidden or not yet loaded is
// placed at once, without animation.
void VoiceOverController::moveToCurrentTrack() {
  if (anchors_.empty() || audioTrack_ < 0 || audioTrack_ >= static_cast<int>(anchors_.size())) return;
  const auto anchor = static_cast<int16_t>(anchors_[static_cast<size_t>(audioTrack_)]);
  voicePosY_ = std::floor(anchor - kPanelHeight * 0.5);
  if (!isViewLoaded() || view()->isHidden()) return placePanel();
  std::weak_ptr<VoiceOverController> weak = self();
  UI::UIView::animateWithDuration(kTrackMoveSeconds, [weak] {
    if (auto controller = weak.lock()) controller->placePanel();
  });
}

void VoiceOverController::handlePanGesture(UI::UIGestureRecognizer& gesture) {
  // The panel does not follow the finger: just the end of the gesture counts, and only before a
  // take exists, as the track is fixed once the countdown starts.
  if (mode_ != VoiceOverModeReadyToRecord || gesture.state() != UI::UIGestureRecognizerState::Ended) return;
  if (anchors_.empty()) return;
  const auto superview = view()->superview();
  const double y = gesture.locationInView(superview ? superview.get() : view().get()).y;
  int nearest = 0;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < anchors_.size(); ++i) {
    // Distances are cut to whole points, so 10.2 and 10.9 count as equal, and the strict
    // comparison below then keeps the lower track index.
    const auto distance = static_cast<int64_t>(std::fabs(y - anchors_[i]));
    if (distance < best) {
      best = distance;
      nearest = static_cast<int>(i);
    }
  }
  audioTrack_ = nearest;
  moveToCurrentTrack();
}

// Steps through the tracks and wraps round: with three, 0, 1, 2 and 0 again. Three is also assumed
// while no anchors are known. There is no mode check here, because setMode hides this button once
// a countdown begins.
void VoiceOverController::doTrackDown() {
  const int count = anchors_.empty() ? 3 : static_cast<int>(anchors_.size());
  audioTrack_ = (audioTrack_ + 1) % count;
  moveToCurrentTrack();
}

// --- Recorders.

bool VoiceOverController::createRecorder(bool monitor) {
  // The old recorder must go before audioIsNull_ is set below: releaseRecorder reads that flag to
  // decide whether the old recorder held a take whose empty file has to be deleted.
  if (audioRecorder_) releaseRecorder();
  auto& globals = KivGlobals::sharedGlobals();
  auto& session = AV::AudioSession::Shared();
  char buffer[4096];
  AV::AudioRecorderSettings settings;
  settings.sampleRate = 44100;
  settings.channelCount = 1;
  if (monitor) {
    // Levels only: nothing of the monitor reaches a file.
    recordPath_ = PI_Paths_GetMonitorFilePath(buffer, sizeof buffer) ? buffer : "";
    audioIsNull_ = true;
    updateCounter_ = 0;
    settings.meteringOnly = true;
    session.SetMode("AVAudioSessionModeMeasurement");
  } else {
    // A take lies in the project's folder of Documents / UserAudio, never outside it.
    recordPath_.clear();
    audioIsNull_ = false;
    const bool named = PI_Paths_GetNextVoiceFilePath(globals.timeline(), buffer, sizeof buffer);
    if (named) recordPath_ = PI_Paths_PathInsideFolder(buffer, UserAudioFolder());
    session.SetMode("AVAudioSessionModeDefault");
    if (recordPath_.empty()) {
      PI_Log(AREA_VOICEOVER, LOG_ERROR, "No place for a voice-over take of this project");
      // When no name could be made, a made-up file name in the audio folder still gives the search
      // for a cause a path to examine.
      cannotPlaceTake(named ? std::string(buffer) : UserAudioFolder() + "/take");
      return false;
    }
  }
  auto& factory = SourceFactory();
  auto recorder = std::make_unique<AV::AudioRecorder>(recordPath_, settings, factory ? factory() : nullptr);
  recorder->SetMeteringEnabled(true);
  // Kept for comparison and not dereferenced. A late report from a recorder that has since been
  // replaced does not match audioRecorder_ and is dropped. A failure during the start below comes
  // before audioRecorder_ is assigned, so it is handled through the return value alone.
  const AV::AudioRecorder* raw = recorder.get();
  std::weak_ptr<VoiceOverController> weak = self();
  recorder->SetFinishedHandler([weak, raw](bool successfully) {
    auto controller = weak.lock();
    if (controller && controller->audioRecorder_.get() == raw) controller->audioRecorderDidFinishRecording(successfully);
  });
  recorder->SetEncodeErrorHandler([weak, raw](const AV::Error& error) {
    auto controller = weak.lock();
    if (controller && controller->audioRecorder_.get() == raw) controller->audioRecorderEncodeErrorDidOccur(error);
  });
  AV::Error error;
  // A monitor runs at once, as it feeds the level meter. A take is just prepared here, and
  // startTakeRecording starts it at the end of the countdown.
  const bool ready = monitor ? recorder->Record(&error) : recorder->PrepareToRecord(&error);
  if (!ready) {
    PI_Log(AREA_VOICEOVER, LOG_ERROR, "Cannot record a voice-over: %s", error.description);
    if (monitor) {
      setCannotRecord(L("VONOMICROPHONE"));
    } else {
      cannotPlaceTake(recordPath_);
    }
    recordPath_.clear();
    return false;
  }
  // A working monitor disproves the missing microphone but no other reason. A message that a take
  // could not be saved therefore stays when the monitor is reopened after it.
  if (monitor && cannotRecordReason_ == L("VONOMICROPHONE")) setCannotRecord("");
  audioRecorder_ = std::move(recorder);
  levelTimer_ = Dispatch::RunLoop::Main().ScheduleTimer(kLevelInterval, true, [weak](Dispatch::Timer&) {
    if (auto controller = weak.lock()) controller->updateLevels();
  });
  return true;
}

// Stops the timer first, then the recorder, then lets go of both and of the path. Calling it with
// nothing open does no harm. Since recordPath_ is cleared, makeTakeAsset can no longer find the
// take afterwards.
void VoiceOverController::releaseRecorder() {
  if (levelTimer_) levelTimer_->Invalidate();
  levelTimer_.reset();
  if (audioRecorder_) audioRecorder_->Stop();
  // A take prepared but never started leaves no empty file behind.
  if (audioRecorder_ && !audioIsNull_ && audioRecorder_->CurrentTime() <= 0) audioRecorder_->DeleteRecording();
  audioRecorder_.reset();
  recordPath_.clear();
  // No microphone open: no level.
  if (levelView_) levelView_->updateLevelsWithAverage(kSilence, kSilence);
}

// Deletes the take's file but keeps the recorder object, which the caller then replaces with a
// monitor or releases on exit. A monitor is left running.
void VoiceOverController::discardTake() {
  if (!audioRecorder_ || audioIsNull_) return;
  audioRecorder_->Stop();
  audioRecorder_->DeleteRecording();
}

void VoiceOverController::cannotPlaceTake(const std::string& take) {
  // The folder that cannot take it, by its name, when that is the cause.
  const std::string cause = Shell::WriteCauseAt(take);
  setCannotRecord(cause.empty() ? L("VOCANNOTSAVE") : Foundation::FormatLocalised(L("VOCANNOTSAVE_CAUSE"), cause));
}

void VoiceOverController::setCannotRecord(const std::string& reason) {
  cannotRecordReason_ = reason;
  if (!messageLabel_) return;
  // The text has to be set before layoutMessage measures it. An empty reason hides the message.
  messageLabel_->setText(reason);
  layoutMessage();
  showMessage();
}

void VoiceOverController::updateLevels() {
  if (!audioRecorder_) return;
  audioRecorder_->UpdateMeters();
  levelView_->updateLevelsWithAverage(audioRecorder_->AveragePowerForChannel(0), audioRecorder_->PeakPowerForChannel(0));
  if (mode_ == VoiceOverModeRecording) setProgressText(getTimeFormatted(audioRecorder_->CurrentTime()));
  if (mode_ == VoiceOverModeCountdown && !canPreRoll_) {
    // Countdown without a pre-roll, one step per quarter second. The 13 is used up at the first
    // tick; 9 follows one second later, 5 after two seconds and 1 after three, when playback
    // starts. The take does not begin here: the first time change that playback causes reaches
    // observeCurrentTime, which starts it.
    const int c = countdownValue_--;
    if (c == 13) doCountdown(3);
    else if (c == 9) doCountdown(2);
    else if (c == 5) doCountdown(1);
    else if (c == 2) setRecordImage("voiceoverRecord");
    else if (c == 1 && editor()) editor()->startPlayback();
  }
  if (audioIsNull_ && audioRecorder_) {
    // Counts from 0, which createRecorder sets for each monitor, so the tick that reads 240
    // replaces the monitor and begins the count afresh.
    const int n = updateCounter_++;
    if (n >= kMonitorTicks) {
      releaseRecorder();
      createRecorder(true);
    }
  }
}

void VoiceOverController::loadTone() {
  countdownPlayer_ = AV::AudioPlayer::Open(Foundation::BundleFolder() + "/tone.aif");
  if (countdownPlayer_) countdownPlayer_->PrepareToPlay();
}

void VoiceOverController::doCountdown(int step) {
  if (step >= 1 && step <= 3) setRecordImage("voiceoverCountdown" + std::to_string(step));
  if (!countdownPlayer_) {
    countdownValue_ = 0;
    loadTone();
  }
  if (countdownPlayer_) countdownPlayer_->Play();
}

void VoiceOverController::setRecordImage(const std::string& name) {
  recordImageName_ = name;
  if (recordButton_) recordButton_->setImage(ToolImageNamed(name), UI::UIControlStateNormal);
}

// The countdown's end: the take recorder, prepared, starts taking samples.
void VoiceOverController::startTakeRecording() {
  countdownValue_ = 0;
  // The count is over, whichever clock ran it: the button shows its own picture again.
  setRecordImage("voiceoverRecord");
  if (!audioRecorder_ || audioIsNull_) return;
  const double recorded = audioRecorder_->CurrentTime();
  // The microphone first: the take starts as close to the countdown's end as it can.
  AV::Error error;
  if (!audioRecorder_->Record(&error)) {
    PI_Log(AREA_VOICEOVER, LOG_ERROR, "Cannot record a voice-over: %s", error.description);
    if (auto editor = this->editor()) editor->pausePlayback();
    discardTake();
    KivGlobals::sharedGlobals().setCurrentTime(startTime_, this);
    setMode(VoiceOverModeReadyToRecord);
    createRecorder(true);
    // Set after createRecorder, since a monitor that opens would clear this same message.
    setCannotRecord(L("VONOMICROPHONE"));
    return;
  }
  setProgressText(getTimeFormatted(recorded));
  setMode(VoiceOverModeRecording);
}

// --- Playhead and seeks.

void VoiceOverController::observeCurrentTime(const void*) {
  // Called as the playhead moves. It ends the countdown and the review by project time rather than
  // by a timer, so both follow playback even when it starts late or stalls.
  auto& globals = KivGlobals::sharedGlobals();
  if (mode_ == VoiceOverModeCountdown) {
    // Without a pre-roll, updateLevels does the counting, and the first time change during the
    // countdown marks its end.
    if (!canPreRoll_) return startTakeRecording();
    // Time left before the start point. At a timescale of 600 and a start of 6000 (10 s), the
    // pre-roll of 1860 begins at 4140. The pictures come at 4200, 4800 and 5400, and the take
    // starts less than one time step before 6000. countdownValue_ goes 13, 12, 8, 4, so each
    // picture comes once, and a playhead that jumps ahead catches up one step per change.
    const int64_t r = startTime_.value - Time::Rescale(globals.currentTime(), startTime_.timescale).value;
    const int64_t ts = globals.timeScale();
    if (r <= 3 * ts && countdownValue_ >= 13) {
      countdownValue_ = 12;
      doCountdown(3);
    } else if (r <= 2 * ts && countdownValue_ >= 9) {
      countdownValue_ = 8;
      doCountdown(2);
    } else if (r <= ts && countdownValue_ >= 5) {
      countdownValue_ = 4;
      doCountdown(1);
    } else if (r < globals.timeStep() && countdownValue_ >= 1) {
      startTakeRecording();
    }
  } else if (mode_ == VoiceOverModeReviewing) {
    // A review ends where the take ends: with a start of 10 s and 4.5 s recorded, at 14.5 s. In
    // this mode doReview is the stop action.
    if (Time::ToSeconds(globals.currentTime()) >= Time::ToSeconds(startTime_) + recordedTimeSeconds_) doReview();
  }
}

void VoiceOverController::observeSeekComplete(const void*) {
  // Seeks to other times complete here too, and they must not release the waiting action.
  if (!blockToPerform_ || KivGlobals::sharedGlobals().seekCompleteTime() != seekTimeToPerform_) return;
  // The slot is emptied before the block runs, because the block may call callAfterSeek itself, as
  // doRecord does for the pre-roll. Clearing it afterwards would wipe out that new action.
  auto block = std::move(blockToPerform_);
  blockToPerform_ = nullptr;
  seekTimeToPerform_ = Time(0, KivGlobals::sharedGlobals().timeScale());
  block();
}

// A player that already stands at the target performs no seek and tells of none: a waiting action
// then runs when no seek completed within kSeekWait (a rebuilding player may take that long).
void VoiceOverController::callAfterSeek(Time time, std::function<void()> block) {
  // There is one slot, so a new call replaces an action still waiting. Time and block are stored
  // before the seek is asked for, so that a completion arriving during the call already finds
  // them.
  seekTimeToPerform_ = time;
  blockToPerform_ = std::move(block);
  // Ties the delayed check to this call. If a second call follows after 0.3 s, the first check at
  // 0.5 s sees a newer number and leaves the second action its own full wait, until 0.8 s.
  const uint64_t generation = ++waitGeneration_;
  KivGlobals::sharedGlobals().setCurrentTime(time, this);
  std::weak_ptr<VoiceOverController> weak = self();
  Dispatch::RunLoop::Main().PerformAfterDelay(kSeekWait, [weak, generation] {
    auto controller = weak.lock();
    if (!controller || controller->waitGeneration_ != generation || !controller->blockToPerform_) return;
    auto waiting = std::move(controller->blockToPerform_);
    controller->blockToPerform_ = nullptr;
    waiting();
  });
}

void VoiceOverController::startPlayback() {
  if (auto editor = this->editor()) editor->startPlayback();
}

// --- Modes.

void VoiceOverController::setMode(int mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // The mode is recorded even before the view exists, but the controls can be touched only once it
  // is loaded.
  if (!isLoaded_) return;
  // Everything is shown first and then hidden by mode, so nothing carries over from the mode
  // before. What remains beside the record button and progress text: discard, track and meter when
  // ready; the meter while counting or recording; review, keep and discard once a take exists.
  for (const std::shared_ptr<UI::UIView>& shown :
       {std::static_pointer_cast<UI::UIView>(progressText_), std::static_pointer_cast<UI::UIView>(reviewButton_),
        std::static_pointer_cast<UI::UIView>(keepButton_), std::static_pointer_cast<UI::UIView>(cancelButton_),
        std::static_pointer_cast<UI::UIView>(dragButton_), std::static_pointer_cast<UI::UIView>(levelView_)})
    shown->setHidden(false);
  recordingLabel_->setHidden(true);
  const auto& imageView = recordButton_->imageView();
  imageView->setAnimationImages({ToolImageNamed("voiceoverRecord"), ToolImageNamed("recording")});
  imageView->setAnimationDuration(1);
  imageView->stopAnimating();
  // The range test relies on the three modes after a recording having consecutive numbers.
  if (mode >= VoiceOverModeRecordingStopped && mode <= VoiceOverModeReviewingStopped) {
    levelView_->setHidden(true);
    dragButton_->setHidden(true);
  }
  if (mode == VoiceOverModeCountdown || mode == VoiceOverModeRecording) {
    for (const auto& hidden : {reviewButton_, cancelButton_, keepButton_, dragButton_}) hidden->setHidden(true);
  }
  if (mode == VoiceOverModeReadyToRecord) {
    reviewButton_->setHidden(true);
    keepButton_->setHidden(true);
  }
  if (mode == VoiceOverModeRecording) {
    imageView->startAnimating();
    recordingLabel_->setHidden(false);
  }
  showMessage();
  bgdImageView_->setIsAccessibilityElement(true);
  bgdImageView_->setAccessibilityLabel(ModeLabel(mode));
}

// Both parts are rounded down and minutes do not turn into hours: 75.9 s gives 1:15 and 3725 s
// gives 62:05.
std::string VoiceOverController::getTimeFormatted(double seconds) {
  const int minutes = static_cast<int>(std::floor(seconds / 60));
  const int rest = static_cast<int>(std::floor(seconds - 60.0 * minutes));
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, rest);
  return text;
}

void VoiceOverController::setProgressText(const std::string& text) {
  if (!progressText_) return;
  progressText_->setText(text);
  progressText_->setAccessibilityValue(text);
}

// --- The take's clip.

std::shared_ptr<LibraryModel::IAsset> VoiceOverController::makeTakeAsset(LibraryModel::AssetSource source) const {
  // Builds an asset from the file on disk, with the length read from the file and not from the
  // recorder. It needs recordPath_, so it must run before releaseRecorder clears it. Callers treat
  // null as an unreadable take.
  const auto library = LibraryModel::GetAssetLibrary();
  if (!library || recordPath_.empty()) return nullptr;
  // A take whose length cannot be read (no file, a file cut short) makes no clip.
  const auto media = AV::Asset::Open(recordPath_);
  if (!media || !media->Duration().IsValid() || media->Duration().value <= 0) {
    PI_Log(AREA_VOICEOVER, LOG_ERROR, "The voice-over take %s cannot be read", recordPath_);
    return nullptr;
  }
  auto asset = library->CreateAsset();
  asset->SetURL(PI_Paths_FileURLForPath(recordPath_));
  asset->SetAssetType(LibraryModel::atAudio);
  asset->SetAssetSource(source);
  asset->SetTitle("Voiceover");
  asset->SetDuration(media->Duration().Seconds());
  return asset;
}

std::shared_ptr<TimelineModel::ITrack> VoiceOverController::takeTrack() const {
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  return timeline ? timeline->GetTrackOfType(TimelineModel::ttBackgroundAudio, audioTrack_) : nullptr;
}

// Returns whether the review clip is out of the timeline, which tells doCancel whether the file
// may be deleted. With no review clip stored the answer is true. If the undo count was 5 after the
// review and is now 6, something else is on top, so nothing is undone and the clip found in its
// track gives false.
bool VoiceOverController::undoReview() {
  const auto clip = std::move(reviewClip_);
  reviewClip_.reset();
  const auto& timeline = KivGlobals::sharedGlobals().timeline();
  if (!clip || !timeline) return true;
  // Only the review's own unit, and only while it is the newest.
  if (timeline->GetUndoCount() == reviewUndoCount_) {
    if (auto editor = this->editor()) editor->performUndo();
  }
  return !timeline->GetTrackForClip(clip.get());
}

// The take could not be read back: nothing is placed, the overlay says so and is ready again.
void VoiceOverController::takeUnreadable() {
  // The file must be deleted while the take's recorder is still held; createRecorder replaces that
  // recorder with a monitor.
  discardTake();
  createRecorder(true);
  setMode(VoiceOverModeReadyToRecord);
  setCannotRecord(L("VORECORDINGFAILED"));
}

// --- Buttons.

void VoiceOverController::doRecord() {
  // One button whose meaning depends on the mode: begin a countdown, cancel it, stop the take, or
  // throw the take away and begin again. The interruption and resign-active callbacks also use it
  // to cancel or stop.
  auto& globals = KivGlobals::sharedGlobals();
  switch (mode_) {
    case VoiceOverModeReadyToRecord: {
      // No microphone found before: look again rather than count down into nothing.
      if (!audioRecorder_ && cannotRecord() && !createRecorder(true)) return;
      SetIdleTimerDisabled(true, "IdleTimerDisabled - Voiceover starting to record");
      if (auto editor = this->editor()) {
        editor->setVoiceoverStartTime(startTime_, startTime_);
        editor->setVoiceoverFreeze(false);
      }
      if (!createRecorder(false)) {
        SetIdleTimerDisabled(false, "IdleTimerEnabled - Voiceover cannot record");
        // Preparing the take has already released the monitor, so it is reopened to bring the
        // levels back. The reason set by the failed attempt stays visible.
        createRecorder(true);
        return;
      }
      setCannotRecord("");
      countdownValue_ = kCountdownStart;
      if (canPreRoll_) {
        const int ts = globals.timeScale();
        // Written in the project's timescale: at 600 this is 1860 units. Playback waits for the
        // seek to finish, so that the countdown does not run from the old position.
        const Time preRoll(static_cast<int64_t>(ts * kPreRollSeconds), ts);
        callAfterSeek(startTime_ - preRoll, later(&VoiceOverController::startPlayback));
      }
      setMode(VoiceOverModeCountdown);
      setProgressText("0:00");
      break;
    }
    case VoiceOverModeCountdown:
      if (auto editor = this->editor()) editor->pausePlayback();
      // Playback may still be waiting for the pre-roll seek; without this it would start after the
      // cancel.
      blockToPerform_ = nullptr;
      discardTake();
      createRecorder(true);
      globals.setCurrentTime(startTime_, this);
      setRecordImage("voiceoverRecord");
      setMode(VoiceOverModeReadyToRecord);
      SetIdleTimerDisabled(false, "IdleTimerEnabled - Voiceover countdown cancelled");
      break;
    case VoiceOverModeRecording: {
      if (auto editor = this->editor()) editor->pausePlayback();
      globals.setCurrentTime(startTime_, this);
      // This length sets the range given to the editor, the progress text and the point where a
      // review stops. The recorder is kept after Stop, since review, keep and discard still need
      // it or its path.
      recordedTimeSeconds_ = audioRecorder_ ? audioRecorder_->CurrentTime() : 0;
      if (auto editor = this->editor()) {
        editor->setVoiceoverStartTime(startTime_,
                                      startTime_ + Time::FromSeconds(static_cast<TimelineModel::Timecode>(
                                                                         globals.timeCode()),
                                                                     recordedTimeSeconds_));
        editor->setVoiceoverFreeze(true);
      }
      if (audioRecorder_) audioRecorder_->Stop();
      setMode(VoiceOverModeRecordingStopped);
      setProgressText(getTimeFormatted(recordedTimeSeconds_));
      SetIdleTimerDisabled(false, "IdleTimerEnabled - Voiceover recording stopped");
      break;
    }
    case VoiceOverModeRecordingStopped:
      discardTake();
      createRecorder(true);
      // The mode must be back to ready before the call below, or doRecord would enter this same
      // case again.
      setMode(VoiceOverModeReadyToRecord);
      doRecord();
      break;
    case VoiceOverModeReviewing:
      // Goes in stages: this stops the review, the first seek brings doRecord back in the stopped
      // mode, where the clip is undone, and a second seek brings it back ready to count down.
      doReview();
      callAfterSeek(startTime_, later(&VoiceOverController::doRecord));
      break;
    case VoiceOverModeReviewingStopped:
      undoReview();
      callAfterSeek(startTime_, later(&VoiceOverController::doRecord));
      createRecorder(true);
      setMode(VoiceOverModeReadyToRecord);
      break;
    default:
      PI_Log(AREA_VOICEOVER, LOG_ERROR, "Unknown state in doRecord");
  }
}

void VoiceOverController::doReview() {
  auto& globals = KivGlobals::sharedGlobals();
  switch (mode_) {
    case VoiceOverModeRecordingStopped: {
      const auto asset = makeTakeAsset(LibraryModel::asDeviceLibrary);
      if (!asset) return takeUnreadable();
      const auto track = takeTrack();
      const auto& timeline = globals.timeline();
      reviewClip_.reset();
      if (asset && track && timeline) {
        // From here on, each path ends the transaction: a commit when the clip was inserted, an
        // abort when it was not.
        globals.beginTransaction();
        auto clip = track->CreateClip(asset);
        if (clip && track->InsertClipAtTime(clip, startTime_)) {
          // A unit the project could not store is taken back: then there is nothing to undo later.
          if (timeline->CommitTransaction(globals.currentTime(), clip)) {
            reviewClip_ = clip;
            // Read right after the commit, so undoReview can tell whether this unit is still the
            // newest.
            reviewUndoCount_ = timeline->GetUndoCount();
          } else {
            globals.tellWhyTheChangeWasNotSaved();
          }
          globals.isVoiceoverReviewing = true;
          globals.postUpdateTimeline(this, Shell::KivUpdateTypeInsert, track, clip, globals.currentTime());
        } else {
          globals.abortTransaction();
        }
      }
      setMode(VoiceOverModeReviewing);
      callAfterSeek(startTime_, later(&VoiceOverController::startPlayback));
      break;
    }
    // Reached from the button and also from observeCurrentTime when the playhead passes the end of
    // the take.
    case VoiceOverModeReviewing:
      if (auto editor = this->editor()) editor->pausePlayback();
      globals.isVoiceoverReviewing = false;
      globals.setCurrentTime(startTime_, this);
      setMode(VoiceOverModeReviewingStopped);
      break;
    // Plays again with the clip already in the timeline; no second clip is inserted.
    case VoiceOverModeReviewingStopped:
      globals.isVoiceoverReviewing = true;
      callAfterSeek(startTime_, later(&VoiceOverController::startPlayback));
      setMode(VoiceOverModeReviewing);
      break;
    default:
      PI_Log(AREA_VOICEOVER, LOG_ERROR, "Wrong Voiceover State (%d) in doReview", mode_);
  }
}

void VoiceOverController::doKeep() {
  auto& globals = KivGlobals::sharedGlobals();
  switch (mode_) {
    case VoiceOverModeRecording:
      // Stops the take first; after the seek doKeep runs again and then finds the mode
      // RecordingStopped.
      doRecord();
      callAfterSeek(startTime_, later(&VoiceOverController::doKeep));
      return;
    case VoiceOverModeRecordingStopped: {
      const auto asset = makeTakeAsset(LibraryModel::asUserFile);
      if (!asset) return takeUnreadable();
      {
        // The file is registered and the library reloaded before the album is told to update, so
        // that the album reads a list that already holds the take.
        if (const auto library = LibraryModel::GetAssetLibrary()) {
          PI_Library_AddUserFile(*library, asset->GetURL());
          library->ReloadCategoriesAndGroups();
        }
        if (auto editor = this->editor(); editor && editor->albumController()) editor->albumController()->updateData();
        const auto track = takeTrack();
        const auto& timeline = globals.timeline();
        if (track && timeline) {
          globals.beginTransaction();
          auto clip = track->CreateClip(asset);
          if (clip && track->InsertClipAtTime(clip, startTime_)) {
            globals.postUpdateTimeline(this, Shell::KivUpdateTypeInsert, track, clip, startTime_);
            globals.setSelectedClip(clip, this, false);
            if (!timeline->CommitTransaction(globals.currentTime(), clip)) globals.tellWhyTheChangeWasNotSaved();
          } else {
            globals.abortTransaction();
          }
        }
      }
      // The overlay closes even if the clip could not be placed; the recording stays on disk and
      // in the library.
      exitVoiceover();
      return;
    }
    case VoiceOverModeReviewing:
      doReview();
      callAfterSeek(startTime_, later(&VoiceOverController::doKeep));
      return;
    // The review has already put the clip in the timeline, so keeping it means just leaving.
    case VoiceOverModeReviewingStopped:
      exitVoiceover();
      return;
    default:
      PI_Log(AREA_VOICEOVER, LOG_ERROR, "Wrong Voiceover State (%d) in doKeep", mode_);
      exitVoiceover();
  }
}

void VoiceOverController::doCancel() {
  if (mode_ == VoiceOverModeReviewing) {
    doReview();
    callAfterSeek(startTime_, later(&VoiceOverController::doCancel));
    return;
  }
  // A reviewed clip that stays in the project keeps its file.
  const bool clipGone = mode_ != VoiceOverModeReviewingStopped || undoReview();
  // Must precede exitVoiceover, whose releaseRecorder deletes just takes without samples.
  if (clipGone) discardTake();
  KivGlobals::sharedGlobals().setCurrentTime(startTime_, this);
  exitVoiceover();
}

// --- Recorder and application callbacks.

void VoiceOverController::audioRecorderDidFinishRecording(bool) {
  // A recorder can finish by itself or through Stop. In other modes the report is ignored, as when
  // a cancelled countdown stops its recorder. If doRecord has already changed the mode, setMode
  // returns at once.
  if (mode_ != VoiceOverModeRecording && mode_ != VoiceOverModeRecordingStopped) return;
  setMode(VoiceOverModeRecordingStopped);
  if (auto editor = this->editor()) editor->pausePlayback();
}

// A take that could not be written is gone: the overlay says so and is ready again.
void VoiceOverController::audioRecorderEncodeErrorDidOccur(const AV::Error& error) {
  PI_Log(AREA_VOICEOVER, LOG_ERROR, "Voice-over recording failed: %s", error.description);
  // Read before setMode overwrites the mode; it decides whether playback, playhead and idle timer
  // have to be put back.
  const bool wasRunning = mode_ == VoiceOverModeCountdown || mode_ == VoiceOverModeRecording;
  // Changed before discardTake stops the recorder, so that a finish report caused by that stop
  // does not turn the lost take into RecordingStopped.
  setMode(VoiceOverModeReadyToRecord);
  if (wasRunning) {
    if (auto editor = this->editor()) editor->pausePlayback();
    KivGlobals::sharedGlobals().setCurrentTime(startTime_, this);
    SetIdleTimerDisabled(false, "IdleTimerEnabled - Voiceover recording failed");
  }
  if (auto editor = this->editor()) {
    editor->setVoiceoverStartTime(startTime_, startTime_);
    editor->setVoiceoverFreeze(false);
  }
  setRecordImage("voiceoverRecord");
  discardTake();
  createRecorder(true);
  setCannotRecord(L("VORECORDINGFAILED"));
}

// In these two modes doRecord means cancel or stop: a countdown is dropped, while what was
// recorded so far is kept for review.
void VoiceOverController::audioRecorderBeginInterruption() {
  if (mode_ == VoiceOverModeCountdown || mode_ == VoiceOverModeRecording) doRecord();
}

// Leaving the foreground is treated like an interruption. A review or a finished take is left as
// it is.
void VoiceOverController::willResignActive() {
  if (mode_ == VoiceOverModeCountdown || mode_ == VoiceOverModeRecording) doRecord();
}

}  // namespace Tools
