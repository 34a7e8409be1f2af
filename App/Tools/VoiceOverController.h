// The voice-over overlay: records narration from the microphone while the project plays, lets the
// user review, retake, keep or discard the take, and places a kept take as an audio clip
// "Voiceover" on one of the project's audio tracks at the playhead the overlay was opened at.
// A monitor recorder (levels only, no file) feeds the meter while the overlay shows; the take
// recorder writes "UserAudio/<project>/voice-N.caf", 16-bit mono 44.1 kHz. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/StyledWidgets.h"
#include "App/Tools/LevelMeterView.h"
#include "Components/ObjectModels/MediaLibrary/IAsset.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/AV/AudioRecorder.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIGestureRecognizer.h"

namespace Dispatch {
class Timer;
}

namespace Tools {

enum VoiceOverMode : int {
  VoiceOverModeNone = 0,
  VoiceOverModeReadyToRecord = 1,
  VoiceOverModeCountdown = 2,
  VoiceOverModeRecording = 3,
  VoiceOverModeRecordingStopped = 4,
  VoiceOverModeReviewing = 5,
  VoiceOverModeReviewingStopped = 6,
};

class VoiceOverController : public Editor::IVoiceOverController, public Shell::KivObserverProtocol {
 public:
  using Time = TimelineModel::Time;
  using SampleSourceFactory = std::function<std::unique_ptr<AV::AudioSampleSource>()>;

  static constexpr const char* kStoryboard = "VoiceOver";
  static constexpr const char* kScene = "voiceover";
  // The panel's full size (narrower in a narrow window); it rests this far from the overlay's left edge.
  static constexpr double kPanelWidth = 392, kPanelHeight = 96, kPanelRestX = 8;

  // Made at the playhead, observing the globals object, with its track chosen.
  static std::shared_ptr<VoiceOverController> create();
  // The storyboard "VoiceOver" with its scene "voiceover".
  static void registerScene();
  ~VoiceOverController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  void setAnchors(const std::vector<int>& anchors) override;

  // --- Actions.
  void doRecord();
  void doReview();
  void doKeep();
  void doCancel();
  void doTrackDown();
  void handlePanGesture(UI::UIGestureRecognizer& gesture);

  // --- Callbacks.
  void observeCurrentTime(const void* sender) override;
  void observeSeekComplete(const void* sender) override;
  void audioRecorderDidFinishRecording(bool successfully);
  void audioRecorderEncodeErrorDidOccur(const AV::Error& error);
  void audioRecorderBeginInterruption();
  void willResignActive();

  // --- Internal steps, public for the editor's tests.
  Time calcTimeForTrack(int track) const;
  void updateLevels();
  static std::string getTimeFormatted(double seconds);

  // --- State.
  int mode() const { return mode_; }
  int audioTrack() const { return audioTrack_; }
  bool canPreRoll() const { return canPreRoll_; }
  Time startTime() const { return startTime_; }
  int countdownValue() const { return countdownValue_; }
  double recordedTimeSeconds() const { return recordedTimeSeconds_; }
  const std::vector<int>& anchors() const { return anchors_; }
  // The current recorder's file (the monitor's writes nothing); empty without a recorder.
  const std::string& recordPath() const { return recordPath_; }
  bool audioIsNull() const { return audioIsNull_; }
  const AV::AudioRecorder* recorder() const { return audioRecorder_.get(); }
  // The microphone is open (a recorder is taking samples).
  bool isCapturing() const { return audioRecorder_ && audioRecorder_->IsRecording(); }
  // The overlay says it cannot record: no microphone, no place for the take, a failed take.
  bool cannotRecord() const { return !cannotRecordReason_.empty(); }
  const std::string& cannotRecordReason() const { return cannotRecordReason_; }
  bool hasWaitingAction() const { return static_cast<bool>(blockToPerform_); }
  const std::string& recordImageName() const { return recordImageName_; }
  // The clip the last review put in, while it is in the project.
  const std::shared_ptr<TimelineModel::IClip>& reviewedClip() const { return reviewClip_; }

  // --- Outlets.
  const std::shared_ptr<UI::UIView>& voiceoverView() const { return voiceoverView_; }
  const std::shared_ptr<UI::UIImageView>& bgdImageView() const { return bgdImageView_; }
  const std::shared_ptr<Shell::UIKivPopButton>& recordButton() const { return recordButton_; }
  const std::shared_ptr<Shell::UIKivPopButton>& reviewButton() const { return reviewButton_; }
  const std::shared_ptr<Shell::UIKivPopButton>& keepButton() const { return keepButton_; }
  const std::shared_ptr<Shell::UIKivPopButton>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<Shell::UIKivPopButton>& dragButton() const { return dragButton_; }
  const std::shared_ptr<LevelMeterView>& levelView() const { return levelView_; }
  const std::shared_ptr<Shell::UIKivPopLabel>& progressText() const { return progressText_; }
  const std::shared_ptr<UI::UILabel>& recordingLabel() const { return recordingLabel_; }
  const std::shared_ptr<UI::UILabel>& messageLabel() const { return messageLabel_; }
  double voicePosX() const { return voicePosX_; }
  double voicePosY() const { return voicePosY_; }

  // Tests: where recorders take their samples (the microphone when empty).
  static void setSampleSourceFactoryForTesting(SampleSourceFactory factory);

 private:
  VoiceOverController();
  void chooseTrack();
  bool createRecorder(bool monitor);
  void releaseRecorder();
  // Stops the take recorder and removes its file.
  void discardTake();
  void doCountdown(int step);
  void loadTone();
  void setMode(int mode);
  void moveToCurrentTrack();
  void callAfterSeek(Time time, std::function<void()> block);
  void startPlayback();
  void exitVoiceover();
  void playEnterAnimation();
  void setProgressText(const std::string& text);
  void setCannotRecord(const std::string& reason);
  // The take cannot be written at `take`: says so, with the cause when one is found.
  void cannotPlaceTake(const std::string& take);
  // The message in its place in the panel when it fits there; a longer one whole above the panel
  // (below it without room above), on a dark backing.
  void layoutMessage();
  void startTakeRecording();
  // The take as a library asset; empty when its file cannot be read.
  std::shared_ptr<LibraryModel::IAsset> makeTakeAsset(LibraryModel::AssetSource source) const;
  std::shared_ptr<TimelineModel::ITrack> takeTrack() const;
  // Takes out what the last review put in, and only that; true when its clip is out of the project.
  bool undoReview();
  void takeUnreadable();
  void placePanel();
  // The panel's width in the overlay: the full width, or what a narrow window leaves.
  double panelWidth();
  void layoutPanel(double width);
  // The cannot-record message, over the progress text on a narrow panel.
  void showMessage();
  void setRecordImage(const std::string& name);
  std::shared_ptr<Editor::IEditorController> editor() const;
  std::shared_ptr<VoiceOverController> self();
  using Action = void (VoiceOverController::*)();
  std::function<void()> later(Action action);

  int mode_ = VoiceOverModeNone;
  std::string recordPath_;
  std::unique_ptr<AV::AudioRecorder> audioRecorder_;
  bool audioIsNull_ = true;
  std::shared_ptr<Dispatch::Timer> levelTimer_;
  Time startTime_;
  double recordedTimeSeconds_ = 0;
  bool canPreRoll_ = false;
  int audioTrack_ = 0;
  int countdownValue_ = 0;
  std::unique_ptr<AV::AudioPlayer> countdownPlayer_;
  std::vector<int> anchors_;
  std::function<void()> blockToPerform_;
  Time seekTimeToPerform_;
  uint64_t waitGeneration_ = 0;
  int updateCounter_ = 0;
  bool isLoaded_ = false;
  bool narrowPanel_ = false;
  bool exiting_ = false;
  std::string cannotRecordReason_;
  std::string recordImageName_;
  // The review's clip and the undo count its unit left.
  std::shared_ptr<TimelineModel::IClip> reviewClip_;
  int32_t reviewUndoCount_ = -1;

  std::shared_ptr<UI::UIView> voiceoverView_;
  std::shared_ptr<UI::UIImageView> bgdImageView_, bgdOutlineImageView_;
  std::shared_ptr<Shell::UIKivPopButton> recordButton_, reviewButton_, keepButton_, cancelButton_, dragButton_;
  std::shared_ptr<LevelMeterView> levelView_;
  std::shared_ptr<Shell::UIKivPopLabel> progressText_;
  std::shared_ptr<UI::UILabel> recordingLabel_, messageLabel_;
  // Behind a message too long for its place in the panel, shown whole beside the panel.
  std::shared_ptr<UI::UIView> messageBacking_;
  UI::Rect messageFrame_;  // the message's place in the panel
  double voicePosX_ = 0, voicePosY_ = 0;
  std::vector<Foundation::ScopedObserver> notifications_;
};

}  // namespace Tools
