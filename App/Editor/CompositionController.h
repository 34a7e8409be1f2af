// The composition area of the editor: the preview player with the controls drawn over it, the
// navigation bar, the tool bar and the pop-up toolbox bar. It keeps its controls in step with
// the model and the player (one refresh, `updateControls`), carries out the tool actions, takes
// drops on the preview and follows the player as its delegate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditingToolViews.h"
#include "App/Editor/ICompositionController.h"
#include "App/Editor/PlayerController.h"
#include "App/Editor/PlayerControllerDelegate.h"
#include "App/Shell/KivObserver.h"
#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/RenderPipeline/IPlayer.h"
#include "Components/REZEngine/REZAdapter/IIMGKeyframer.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/UI/UIAlertView.h"
#include "Host/UI/UIGestureRecognizer.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UITextView.h"

namespace Editor {

// Joins the preview player, the controls around it and the shared editor state in one controller.
// Input arrives through button handlers, gesture recognizers and alert or text delegates; changes
// in the model arrive through the observer methods, and changes in the player through the
// playerUpdate callbacks. The controller owns its views and the player controller, which refers
// back to it weakly. It must be held by a shared pointer, as its handlers are built from one, and
// the fields for views stay null until loadView has run.
class CompositionController : public ICompositionController,
                              public PlayerControllerDelegate,
                              public Shell::KivObserverProtocol,
                              public UI::UIAlertViewDelegate,
                              public UI::UIGestureRecognizerDelegate,
                              public UI::UITextViewDelegate {
 public:
  CompositionController();
  ~CompositionController() override;

  // --- Construction and life cycle.
  void loadView() override;
  // Runs after loadView and fetches the shared render-model player, so compPlayer_ is null until
  // then.
  void viewDidLoad() override;
  // Registers for model changes and app notifications; viewWillDisappear is its counterpart, so
  // nothing is observed while the area is off screen.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The edit menu sends its actions to the first responder, so the controller has to be able to
  // become one for canPerformAction and performAction to be asked.
  bool canBecomeFirstResponder() const override { return true; }
  // The argument has no effect on the result. Hiding fades the bars, the jog wheel and the trimmer
  // to zero alpha and leaves their hidden flags alone.
  void hideFullscreenControls(bool ignored);
  void showFullscreenControls();
  // True means the buttons may be shown, not that they will be: the timeline must also need a
  // render at the current time. False hides them at once.
  void updateNeedRender(bool flag);
  // Shows the song panel for an audio asset and fades it out for anything else, including no asset
  // at all.
  void updateSongData();

  // --- Layout.
  void viewWillLayoutSubviews() override;
  void adjustPreviewRect();
  void layoutPlayerArea();
  void layoutBigScreen();
  void layoutSmallScreenPortrait();
  void layoutSmallScreenLandscapeFull();
  void layoutSmallScreenLandscapeWithAlbum();
  void checkCollapseModeForInterfaceOrientation(UI::UIInterfaceOrientation orientation);
  void willRotateToInterfaceOrientation(UI::UIInterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(UI::UIInterfaceOrientation fromOrientation) override;

  // --- Tool-bar state and model observation.
  void updateControls() override;
  // Called from an app notification, and only between viewWillAppear and viewWillDisappear, as the
  // registration lasts no longer than that. The same holds for didBecomeActive.
  void willResignActive();
  void didBecomeActive();
  // This and the next two answer the three kinds of event that viewWillAppear asks for in its
  // observer mask.
  void observeUpdateTimeline(const void* sender) override;
  void observeCurrentTime(const void* sender) override;
  void observeSelectedClip(const void* sender) override;
  void setCanDeleteButton() override;
  void setWillDeleteButton() override;
  void resetDeleteButton() override;
  void audioMixerHidden() override;
  void updatePanAndZoom();
  void enablePanAndZoomButton(bool enable);
  void enablePanAndZoomEditor(bool enable);
  void updateTransformOverlay();
  void updateTransformOverlayGeometry();
  // Puts the shown tips in their places again, on a later turn, when other controls show.
  void placeTipsIfControlsChanged();
  void setToPauseButton();
  void setToPlayButton();
  std::shared_ptr<IPlayerController> detachPlayerController() override;
  void reattachPlayerController() override;
  void switchToTimelinePlayer() override;
  void switchToSourcePlayer() override;
  void switchToTrimPlayer(const std::shared_ptr<TimelineModel::IMedia>& media, double clipSpeed, Time seekTo) override;
  void seekDuringTrim(Time time) override;
  void startRender() override;
  void finishRender() override;
  void play() override;
  void pause() override;
  void pressedInsertClip();
  void pressedStoryTime();
  void pressedProjects();
  void pressedFullscreen();
  // Shared by the render icon and the text button beside it.
  void pressedRender();

  // --- Tool actions.
  void pressedExport();
  void pressedSettings();
  void pressedSplit();
  void didHideEditMenu();
  void splitTrack(const std::shared_ptr<TimelineModel::ITrack>& track, bool commit);
  void splitVideoTrack();
  void splitAudioTrack1();
  void splitAudioTrack2();
  void splitAudioTrack3();
  void splitAllTracks();
  bool canPerformAction(const std::string& action, const void* sender) const override;
  void performAction(const std::string& action, const void* sender) override;
  void pressedDelete();
  void clickedButtonAtIndex(UI::UIAlertView& alert, int index) override;
  void pressedMixer();
  void pressedMarkIn();
  void pressedMarkOut();
  void pressedJumpToStart();
  void pressedJumpToEnd();
  // Bound to touch down on the play button, whose selected state shows the pause image.
  void playPauseComposition();
  void pressedUndo();
  void pressedRedo();
  void pressedVoiceover();
  void pressedPanAndZoomStart();
  void pressedPanAndZoomEnd();
  void pressedPanAndZoomCreate();
  void jogWheelChanged();
  void trimmerChanged();
  void trimmerReleased();
  void pressedToolboxButton();
  void showToolbox();
  void removeToolbox();

  // --- Drops on the preview and the player's callbacks.
  void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture) override;
  void playerUpdateMode(int mode) override;
  void playerUpdateViewType(int viewType) override;
  void playerUpdateState(int state) override;
  void playerUpdateTime(Time time) override;
  void playerUpdateTransformOverlay() override;

  // --- On-preview title editing: the gestures edit the render-model player's live scene; the
  // clip's stored scene is written once, when a gesture ends, in one undo unit.
  void dismissTextEditing(bool commit) override;
  // Shared by the seven swipe recognizers, so the handler has to read direction and finger count
  // from the gesture it is given.
  void playerSwipeGesture(UI::UIGestureRecognizer& gesture);
  void playerRotateGesture(UI::UIGestureRecognizer& gesture);
  void playerPinchGesture(UI::UIGestureRecognizer& gesture);
  void playerMoveGesture(UI::UIGestureRecognizer& gesture);
  // Runs only after the double-tap recognizer has failed, so a double tap does not come through
  // here first.
  void playerTapGesture(UI::UIGestureRecognizer& gesture);
  void playerDoubleTapGesture(UI::UIGestureRecognizer& gesture);
  void playerHoldGesture(UI::UIGestureRecognizer& gesture);
  // Asked for the rotation and pinch recognizers, which have this controller as their delegate.
  // The pan has none set.
  bool gestureRecognizerShouldRecognizeSimultaneouslyWith(UI::UIGestureRecognizer& recognizer,
                                                         UI::UIGestureRecognizer& other) override;
  void textViewDidChange(UI::UITextView& textView) override;
  void textViewDidEndEditing(UI::UITextView& textView) override;
  // Accepts any edit as typed, whatever the range or replacement.
  bool shouldChangeTextInRange(UI::UITextView& textView, UI::NSRange range, const std::string& replacement) override {
    return true;
  }
  void clearText();
  void setAlbumArtwork();
  // A title of the two built-in title folders: the only titles edited on the preview.
  static bool isTitleFolderURL(const std::string& url);
  bool isTextEditing() const { return isTextEditing_; }
  const std::shared_ptr<UI::UITextView>& textEditView() const { return textEditView_; }
  const std::shared_ptr<UI::UIButton>& clearButton() const { return clearButton_; }
  // Returns a reference to the field itself. A caller that needs the clip beyond the current step
  // should copy the pointer, as the field can be reset in the meantime. This applies to the other
  // accessors that return a reference to a pointer.
  const std::shared_ptr<TimelineModel::IClip>& touchClip() const { return touchClip_; }
  const std::shared_ptr<TimelineModel::IClip>& previewDragClip() const { return dragClip_; }
  const std::shared_ptr<UI::UIImageView>& songArtwork() const { return songArtwork_; }

  // --- Accessors.
  bool isFullscreen() const override { return isFullscreen_; }
  // Converts to the interface type and returns a new shared pointer, so the caller shares
  // ownership of the player.
  std::shared_ptr<IPlayerController> playerController() const override { return playerController_; }
  // The same player, as the editor and its tests know it.
  const std::shared_ptr<PlayerController>& primaryPlayer() const { return playerController_; }
  UI::Rect previewRect() const { return previewRect_; }
  UI::Rect jogWheelRect() const { return jogWheelRect_; }
  UI::Rect trimmerRect() const { return trimmerRect_; }
  double jogWheelAlpha() const { return jogWheelAlpha_; }
  int dropId() const { return dropId_; }
  bool isAtStartFrame() const { return isAtStartFrame_; }
  bool isAtEndFrame() const { return isAtEndFrame_; }
  bool isAssetInUse() const { return isAssetInUse_; }
  // Tells whether the controls were faded out by hideFullscreenControls. It says nothing about the
  // hidden flags of single views.
  bool hiddenControls() const { return hiddenControls_; }
  bool showsTransformOverlay() const { return showTransformOverlay_; }
  int transformObjectID() const { return transformObjectID_; }
  // Starts at minus one, so a negative value means that no timecode has been recorded yet.
  Time lastTimecode() const { return lastTimecode_; }
  const std::shared_ptr<IKivTrimmer>& trimmer() const { return trimmer_; }
  const std::shared_ptr<IKivJogWheel>& jogWheel() const { return jogWheel_; }
  const std::shared_ptr<IQuickGuideView>& quickGuideView() const { return quickGuideView_; }
  const std::shared_ptr<IActionIndicatorView>& actionIndicator() const { return actionIndicator_; }
  const std::shared_ptr<ITransformWidget>& transformOverlay() const { return transformOverlay_; }
  const std::shared_ptr<UI::UIView>& playerParentView() const { return playerParentView_; }
  const std::shared_ptr<UI::UIView>& playerControlsView() const { return playerControlsView_; }
  const std::shared_ptr<UI::UIView>& assetGesturesView() const { return assetGesturesView_; }
  const std::shared_ptr<UI::UIView>& navBar() const { return navBar_; }
  const std::shared_ptr<UI::UIView>& toolBar() const { return toolBar_; }
  const std::shared_ptr<UI::UIView>& toolboxBar() const { return toolboxBar_; }
  const std::shared_ptr<Shell::UIKivToolTitle>& timecodeLabel() const { return timecodeLabel_; }
  const std::shared_ptr<Shell::UIKivToolTitle>& projectNameLabel() const { return projectNameLabel_; }
  // Holds the swipes for asset previews, in the order of the table in loadView.
  const std::vector<std::shared_ptr<UI::UIGestureRecognizer>>& assetGestures() const { return assetGestures_; }
  // Holds rotation, pinch and pan, in that order. Tap, double tap and hold are kept apart and have
  // accessors of their own.
  const std::vector<std::shared_ptr<UI::UIGestureRecognizer>>& rezGestures() const { return rezGestures_; }
  const std::shared_ptr<UI::UIGestureRecognizer>& holdGesture() const { return holdGesture_; }
  const std::shared_ptr<UI::UIGestureRecognizer>& tapGesture() const { return tapGesture_; }
  const std::shared_ptr<UI::UIGestureRecognizer>& doubleTapGesture() const { return doubleTapGesture_; }
  // The song panel's views: artwork, title, artist, album.
  std::vector<std::shared_ptr<UI::UIView>> songPanelViews() const;
  // The 31 tool-bar and navigation-bar controls by access label ("comp-split"); null for none.
  std::shared_ptr<UI::UIControl> controlNamed(const std::string& accessLabel) const;
  // The alert of a user-file delete while it is up.
  std::shared_ptr<UI::UIAlertView> deleteAlert() const { return deleteAlert_.lock(); }
  // The sender this area gives the globals object.
  const void* sender() const { return static_cast<const CompositionController*>(this); }

 private:
  // Shared pointer to this object under its own class. It needs an existing shared owner, so it
  // cannot be used in the constructor.
  std::shared_ptr<CompositionController> self();
  // Makes an image button that calls a member function for the given events. The access string
  // becomes both its label and its identifier, and some callers replace the label afterwards.
  std::shared_ptr<Shell::UIKivToolButton> makeButton(const std::string& image, const std::string& access,
                                                     void (CompositionController::*action)(), uint32_t events);
  // The buttons of a bar, each t x t at a spot of (column, row) in points.
  void place(const std::shared_ptr<UI::UIView>& button, const std::shared_ptr<UI::UIView>& bar, double x, double y,
             double t);
  void offScreen(const std::shared_ptr<UI::UIView>& button);
  void fillDropZone(const std::shared_ptr<TimelineModel::IClip>& dragged, const std::shared_ptr<TimelineModel::IClip>& montage);
  bool isDropZone(REZAdapter::IIMGInstance& instance, int objectID) const;
  void albumDrop(const std::shared_ptr<TimelineModel::IClip>& dragged, UI::UIGestureRecognizer& gesture);
  bool insidePlayer(UI::Point p) const;
  // On-preview editing (CompositionControllerEditing.cpp).
  enum class TouchTarget { None, PanAndZoom, Title, Montage };
  std::shared_ptr<REZAdapter::IIMGInstance> titleInstance() const;
  // The clip a move, pinch or turn edits and the player's title instance; none: nothing to edit.
  std::shared_ptr<REZAdapter::IIMGInstance> chooseTouchClip(bool scenesOnly);
  void showLive(const std::shared_ptr<TimelineModel::IClip>& clip);
  TouchTarget findTarget(REZAdapter::IIMGInstance& instance, const char* keyParameter, bool keyframes);
  void writeBack(const char* channel);
  void readScaleKeys(REZAdapter::IIMGInstance& instance);
  // Two parameters of the target, or the values of the two keys of a pan-and-zoom keyframer.
  void setPair(REZAdapter::IIMGInstance& instance, int objectID, const char* nameX, const char* nameY, double x,
               double y);

  UI::Rect previewRect_;
  // Contains the player's view and the quick guide and clips them to rounded corners. The controls
  // layer is a sibling above it and not a child, so it is not clipped by it.
  std::shared_ptr<UI::UIView> playerParentView_;
  std::shared_ptr<ITransformWidget> transformOverlay_;
  // Starts with zero alpha and is not hidden, so its visibility is a matter of alpha.
  std::shared_ptr<IActionIndicatorView> actionIndicator_;
  UI::Rect actionIndicatorRect_;
  std::shared_ptr<IQuickGuideView> quickGuideView_;
  // Transparent layer over the preview. It holds the song panel, the overlay and render buttons
  // and the recognizers for title editing, and on a small screen the timecode as well.
  std::shared_ptr<UI::UIView> playerControlsView_;
  // Carries only the asset swipes. It starts hidden, so that it does not catch touches meant for
  // the controls layer beneath it.
  std::shared_ptr<UI::UIView> assetGesturesView_;
  std::shared_ptr<UI::UIImageView> songArtwork_;
  // Shown and hidden as one group with songArtwork_. The title's hidden flag stands for all four.
  std::shared_ptr<Shell::UIKivToolLabel> songTitle_, songArtist_, songAlbum_;
  UI::Rect jogWheelRect_, trimmerRect_;
  std::shared_ptr<IKivJogWheel> jogWheel_;
  // Opacity of the wheel at rest. loadView applies it and showFullscreenControls returns to it, so
  // a change here reaches both. Fading out leaves the field unchanged.
  double jogWheelAlpha_ = 0.75;
  std::shared_ptr<IKivTrimmer> trimmer_;
  // Plays the same part for the trimmer as the value above does for the jog wheel.
  double trimmerAlpha_ = 0.8;
  // Their width is fitted to the localized title when they are made, so it differs from one
  // language to another.
  std::shared_ptr<Shell::UIKivToolOverlayButton> panAndZoomButton_, startButton_, endButton_;
  // The icon's hidden flag is the state of the pair. The text button follows it, except on a small
  // screen, where it stays hidden.
  std::shared_ptr<Shell::UIKivToolButton> needRenderButton_, needRenderLabelButton_;
  std::shared_ptr<UI::UIView> navBar_;
  std::shared_ptr<Shell::UIKivToolButton> projectsButton_, exportButton_, fullscreenButton_, settingsButton_;
  // The timecode's parent depends on the screen: the controls layer on a small one, the navigation
  // bar otherwise. Code that places it has to make the same distinction.
  std::shared_ptr<Shell::UIKivToolTitle> timecodeLabel_, projectNameLabel_;
  std::shared_ptr<UI::UIView> toolBar_;
  // All are subviews of toolBar_ and are made in loadView. The toolbox and story-time buttons
  // start hidden.
  std::shared_ptr<Shell::UIKivToolButton> splitButton_, deleteButton_, mixerButton_, playPauseButton_, jumpToStart_,
      jumpToEnd_, markInButton_, markOutButton_, insertClipButton_, undoButton_, redoButton_, voiceoverButton_,
      toolboxButton_, storyTimeButton_;
  std::shared_ptr<UI::UIView> toolboxBar_;
  // Not created by loadView, so this and the clear button are null until an edit on the preview
  // sets them up; check before use.
  std::shared_ptr<UI::UITextView> textEditView_;
  std::shared_ptr<UI::UIButton> clearButton_;
  // loadView appends to this list and to the next one without clearing them, which relies on it
  // running once per controller.
  std::vector<std::shared_ptr<UI::UIGestureRecognizer>> assetGestures_;
  std::vector<std::shared_ptr<UI::UIGestureRecognizer>> rezGestures_;
  std::shared_ptr<UI::UIGestureRecognizer> tapGesture_, doubleTapGesture_;
  // Shared with the globals, which hand it out in viewDidLoad. It is a different object from
  // playerController_, the controller that shows the preview.
  std::shared_ptr<RenderModel::IPlayer> compPlayer_;
  bool isAtStartFrame_ = false;
  bool isAtEndFrame_ = false;
  // Minus one stands for no drop zone.
  int dropId_ = -1;
  std::shared_ptr<TimelineModel::IClip> dragClip_;
  bool isDragging_ = false;
  bool isTextEditing_ = false;
  // Strong pointers, so a clip stays alive while an edit refers to it even if the timeline lets it
  // go. The destructor releases them explicitly.
  std::shared_ptr<TimelineModel::IClip> textEditingClip_, transformClip_, touchClip_;
  // What the current gesture edits; None until a target has been found.
  TouchTarget touchTarget_ = TouchTarget::None;
  // This and the scale id below start at minus one, meaning that no keyframer has been found.
  int keyframerPosId_ = -1;
  int keyframerScaleId_ = -1;
  REZAdapter::CurveKey keyX_, keyY_;
  double origPosX_ = 0, origPosY_ = 0, origScaleX_ = 0, origScaleY_ = 0, origRot_ = 0;
  UI::Point touchStart_;
  // Minus one while the overlay has no object to frame.
  int transformObjectID_ = -1;
  // Changed by the hide and show methods just before they update the overlay. During an audio
  // preview both return early and it keeps its value.
  bool hiddenControls_ = false;
  uint64_t shownControls_ = 0;
  bool controlsUpdatedForPlay_ = false;
  bool controlsUpdatedForScrub_ = false;
  bool isAssetInUse_ = false;
  // The time scale of 600 only serves until viewDidLoad sets the same minus one with the scale of
  // the globals.
  Time lastTimecode_{-1, 600};
  std::shared_ptr<UI::UIGestureRecognizer> holdGesture_;
  bool showTransformOverlay_ = false;
  // viewWillDisappear tests this before calling pressedFullscreen, so that leaving the editor ends
  // full screen and does not start it.
  bool isFullscreen_ = false;
  // Owned here and added as a child controller. Its pointer back to this object is weak, so the
  // two do not keep each other alive.
  std::shared_ptr<PlayerController> playerController_;
  // Weak, so this field does not keep a dismissed alert alive; deleteAlert() then returns null.
  std::weak_ptr<UI::UIAlertView> deleteAlert_;
  // Holds the two app-state registrations while the area is on screen. Clearing it ends them, so
  // the entries must not be copied out and kept elsewhere.
  std::vector<Foundation::ScopedObserver> notifications_;
  Foundation::ScopedObserver menuObserver_;
};

}  // namespace Editor
