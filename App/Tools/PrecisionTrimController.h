// The precision trimmer: moves the cut between two neighbouring clips of the main video track
// frame by frame. It always works on the cut at the playhead: the clip that ends there (the out
// clip) and the one that starts there (the in clip), shown side by side in two small previews.
// The user selects the out point, the in point or both (a roll) and steps the selection one or
// ten frames; every step is one undo unit. Loop play borrows the composition area's player and
// loops the timeline around the cut. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "App/Editor/EditorOverlays.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IPlayerController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/StyledWidgets.h"
#include "App/Tools/ActionIndicatorView.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Host/UI/UIImageView.h"

namespace Tools {

using TimelineModel::Time;
using ClipPtr = std::shared_ptr<TimelineModel::IClip>;

class PrecisionTrimController : public Editor::IPrecisionTrimController, public Shell::KivObserverProtocol {
 public:
  // What a step moves.
  enum Selection : int { SelectedOut = 0, SelectedIn = 1, SelectedBoth = 2, SelectedNone = 3 };
  // Edges and directions of the track's trim operations.
  static constexpr int kHead = 0, kTail = 1, kEarlier = 0, kLater = 1;
  // No indicator on that side.
  static constexpr int kNoIndicator = 6;

  PrecisionTrimController();
  ~PrecisionTrimController() override;

  // --- Life cycle and layout (the screen).
  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewWillDisappear(bool animated) override;
  void calculateTrimButtonLayout();

  // --- Finding the cut, the cut's time and one step.
  void observeCurrentTime(const void* sender) override;
  Time getTimeOfCut(const ClipPtr& inClip, const ClipPtr& outClip) const;
  // True when carried out: one undo unit, posted as a change of the clip's end at the cut.
  bool performTrimOnSelected(int selection, int direction, Time amount);
  void resetButtons();
  void flashActionIndicator(int outType, int inType);

  // --- Actions of the buttons and the previews' gestures.
  void backTenPressed();
  void backOnePressed();
  void forwardOnePressed();
  void forwardTenPressed();
  void swipeOutBackOne();
  void swipeOutBackTen();
  void swipeOutForwardOne();
  void swipeOutForwardTen();
  void swipeInBackOne();
  void swipeInBackTen();
  void swipeInForwardOne();
  void swipeInForwardTen();
  void previousCutPressed();
  void nextCutPressed();
  void selectOut(const void* sender) override;
  void selectIn(const void* sender) override;
  void selectBoth();
  void showOutControls(bool show);
  void showInControls(bool show);
  void loopPlayPressed();
  void startLooping();
  void stopLooping();
  void takeCompPlayer();
  void returnCompPlayer();
  void closeEditor();

  // The loop around the cut: three seconds either side, kept within the timeline.
  std::pair<Time, Time> loopRange() const;

  // --- State, for the editor and tests.
  int currentSelected() const { return currentSelected_; }
  const ClipPtr& outClip() const { return outClip_; }
  const ClipPtr& inClip() const { return inClip_; }
  Time outTime() const { return outTime_; }
  Time inTime() const { return inTime_; }
  bool looping() const { return looping_; }
  const std::shared_ptr<Shell::PrecisionTrimmerState>& state() const { return state_; }
  const std::shared_ptr<TimelineModel::ITrack>& trimTrack() const { return trimTrack_; }
  // The step buttons in the order back ten, back one, forward one, forward ten.
  const std::array<std::shared_ptr<Shell::UIKivToolButton>, 4>& stepButtons() const { return steps_; }
  const std::shared_ptr<Shell::UIKivToolButton>& loopPlay() const { return loopPlay_; }
  const std::shared_ptr<Shell::UIKivToolButton>& previousCut() const { return previousCut_; }
  const std::shared_ptr<Shell::UIKivToolButton>& nextCut() const { return nextCut_; }
  const std::shared_ptr<Shell::UIKivToolButton>& closeButton() const { return closeButton_; }
  const std::shared_ptr<Shell::UIKivToolButton>& selectBothButton() const { return selectBothButton_; }
  const std::shared_ptr<UI::UIView>& outPreview() const { return outPreview_; }
  const std::shared_ptr<UI::UIView>& inPreview() const { return inPreview_; }
  const std::shared_ptr<Shell::UIKivToolLabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Shell::UIKivToolLabel>& outTimeLabel() const { return outTimeLabel_; }
  const std::shared_ptr<Shell::UIKivToolLabel>& inTimeLabel() const { return inTimeLabel_; }
  const std::shared_ptr<UI::UIImageView>& selectionFrameLeft() const { return selectionFrameLeft_; }
  const std::shared_ptr<UI::UIImageView>& selectionFrameRight() const { return selectionFrameRight_; }
  const std::shared_ptr<UI::UIImageView>& noMeatOut() const { return noMeatOut_; }
  const std::shared_ptr<UI::UIImageView>& noMeatIn() const { return noMeatIn_; }
  const std::shared_ptr<Editor::IPlayerController>& outPlayerController() const { return outPlayerController_; }
  const std::shared_ptr<Editor::IPlayerController>& inPlayerController() const { return inPlayerController_; }
  const std::shared_ptr<Editor::IPlayerController>& compPlayerController() const { return compPlayerController_; }
  const std::shared_ptr<ActionIndicatorView>& actionIndicatorOut() const { return actionIndicatorOut_; }
  const std::shared_ptr<ActionIndicatorView>& actionIndicatorIn() const { return actionIndicatorIn_; }

  // Tests: the editor the trimmer asks (the globals object's unless set).
  void setEditorForTesting(std::shared_ptr<Editor::IEditorController> editor) { editorForTesting_ = std::move(editor); }

 private:
  std::shared_ptr<Editor::IEditorController> editor() const;
  std::shared_ptr<TimelineModel::ITimeline> timeline() const;
  Time oneFrame() const;
  Time tenFrames() const;
  // Whether a limit allows a step of that amount (compared in the limit's timescale).
  static bool allows(Time limit, Time amount);
  void stepAction(int direction, Time amount, const char* channel, int indicator);
  void updateTimeLabels();
  void refreshPreviews(ClipPtr oldOut, ClipPtr oldIn);
  // The side that hosts the main player during loop play.
  const std::shared_ptr<UI::UIView>& hostPreview() const;
  std::shared_ptr<Editor::IPlayerController> makeSmallPlayer(const std::shared_ptr<UI::UIView>& host);
  void addPreviewGestures(const std::shared_ptr<UI::UIView>& preview, bool out);
  // The animated selection change shared by the three selectors.
  void animateSelection(double duration, UI::UIViewAnimationOptions curve, const std::function<void()>& changes);
  std::shared_ptr<Shell::UIKivToolButton> makeButton(const std::string& image, const std::string& title,
                                                     const std::string& label, void (PrecisionTrimController::*action)());

  std::shared_ptr<TimelineModel::ITrack> trimTrack_;
  ClipPtr outClip_;
  ClipPtr inClip_;
  int currentSelected_ = SelectedNone;
  Time outTime_{0, 600};
  Time inTime_{0, 600};
  bool looping_ = false;
  // The fade back of a stop is running: a second stop waits for it.
  bool loopStopping_ = false;
  Time loopingCurrentTime_{0, 600};
  // The trimmer keeps its state; the globals object only refers to it.
  std::shared_ptr<Shell::PrecisionTrimmerState> state_;
  bool flags_[4] = {false, false, false, false};  // back ten, back one, forward one, forward ten

  std::array<std::shared_ptr<Shell::UIKivToolButton>, 4> steps_;
  std::shared_ptr<Shell::UIKivToolButton> loopPlay_, previousCut_, nextCut_, closeButton_, selectBothButton_;
  std::shared_ptr<UI::UIView> outPreview_, inPreview_;
  std::shared_ptr<Shell::UIKivToolLabel> titleLabel_, outTimeLabel_, inTimeLabel_;
  std::shared_ptr<UI::UIImageView> selectionFrameLeft_, selectionFrameRight_, noMeatOut_, noMeatIn_;
  std::shared_ptr<Editor::IPlayerController> outPlayerController_, inPlayerController_, compPlayerController_;
  std::shared_ptr<ActionIndicatorView> actionIndicatorOut_, actionIndicatorIn_;
  std::shared_ptr<Editor::IEditorController> editorForTesting_;
};

}  // namespace Tools
