// The composition area's construction, life cycle, the fading of the full-screen controls, the
// needs-render buttons and the song panel.
#include "App/Editor/CompositionController.h"

#include "App/Editor/EditorFactories.h"
#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Components/ObjectModels/TimelineModel/ITimeline.h"
#include "Host/Dispatch/MainQueue.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UIApplication.h"
#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UIPanGestureRecognizer.h"
#include "Host/UI/UIPinchGestureRecognizer.h"
#include "Host/UI/UIRotationGestureRecognizer.h"
#include "Host/UI/UISwipeGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/Transform.h"
#include "Platform/Log/PI_Log.h"

namespace Editor {
namespace {

using Shell::KivGlobals;
using Shell::KivStyle;

// Builds the view tree of the composition area, connects its controls and gestures to the
// controller, and later changes what is shown through hidden flags, alpha and text. loadView
// creates the views, viewDidLoad takes the shared player, and viewWillAppear registers the
// observers that viewWillDisappear removes again. Handlers hold weak pointers to the controller,
// since it owns the controls that hold them. Fades work on alpha, while the render buttons and the
// song panel use a hidden flag as their state. Apart from the title-sized overlay buttons, no
// frames are set here.
UI::Color StyleColor(int index) { return KivStyle::getKivColor(index).value_or(UI::Color::Black()); }

// The overlay buttons are as wide as their title and 31 high.
void SizeToTitle(Shell::UIKivToolOverlayButton& button) {
  // A missing title counts as empty text, which still leaves a button 20 wide. A title measuring
  // 80 gives a 100 x 31 frame at the origin. The size is taken once, so a later change of title or
  // font needs another call.
  const auto size = Graphics::MeasureText(button.titleForState(UI::UIControlStateNormal).value_or(""), button.titleLabel()->font());
  button.setFrame(UI::Rect(0, 0, size.width + 20, 31));
}

}  // namespace

// Views and gestures wait for loadView, because connecting them takes shared and weak pointers to
// this object, and no shared owner exists yet while the constructor runs.
CompositionController::CompositionController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "CompositionController::init");
}

CompositionController::~CompositionController() {
  PI_Log(AREA_UIMEMORY, LOG_DETAIL, "CompositionController::dealloc");
  // The player goes before the clips. Without these resets the members would be released in
  // reverse order of declaration, which puts the clips first.
  compPlayer_.reset();
  dragClip_.reset();
  textEditingClip_.reset();
  transformClip_.reset();
  touchClip_.reset();
}

std::shared_ptr<CompositionController> CompositionController::self() {
  // The static cast makes no run-time check; it holds because the base pointer refers to this very
  // object. Callers that store the result in a handler turn it into a weak pointer first, or the
  // controller would keep itself alive.
  return std::static_pointer_cast<CompositionController>(sharedController());
}

// Makes an image button whose handler calls a member function through a pointer, so one helper
// serves buttons with quite different actions. The caller must still add the button to a bar and
// keep it in a field.
std::shared_ptr<Shell::UIKivToolButton> CompositionController::makeButton(const std::string& image,
                                                                          const std::string& access,
                                                                          void (CompositionController::*action)(),
                                                                          uint32_t events) {
  // The controller owns the button and the button owns its handler. A strong pointer in the
  // handler would close that circle and the destructor would never run.
  std::weak_ptr<CompositionController> weak = self();
  auto button = Shell::UIKivToolButton::buttonWithImageNamed(
      image,
      [weak, action](UI::UIControl&) {
        // The locked pointer keeps the controller alive until the action returns, even if the
        // action drops the last other owner.
        if (auto area = weak.lock()) ((*area).*action)();
      },
      events, access);
  // controlNamed compares this identifier, so changing the string at a call site also changes the
  // name the control is found by.
  button->setAccessibilityIdentifier(access);
  return button;
}

// The order of the addSubview calls is the stacking order: later siblings lie above earlier ones
// and get touches first. The player area is at the bottom, then come the overlays, the controls
// layer, the jog wheel and trimmer, the two bars, and the toolbox bar on top.
void CompositionController::loadView() {
  auto& globals = KivGlobals::sharedGlobals();
  std::weak_ptr<CompositionController> weak = self();
  const auto touchUp = UI::UIControlEventTouchUpInside;
  const auto touchDown = UI::UIControlEventTouchDown;

  auto view = std::make_shared<UI::UIView>();
  view->setClipsToBounds(true);
  view->setBackgroundColor(StyleColor(5));
  view->setAccessibilityIdentifier("composition");
  setView(view);

  playerParentView_ = std::make_shared<UI::UIView>();
  playerParentView_->setBackgroundColor(StyleColor(19));
  playerParentView_->layer().setBorderWidth(1);
  playerParentView_->layer().setBorderColor(StyleColor(19));
  playerParentView_->layer().setCornerRadius(3);
  // Masking makes the rounded corners cut off the player's picture and the quick guide too, as
  // both are subviews of this view.
  playerParentView_->layer().setMasksToBounds(true);
  playerParentView_->setAccessibilityIdentifier("player-area");
  view->addSubview(playerParentView_);

  // The player gets only a weak pointer back to its delegate, as this controller owns the player.
  playerController_ = std::make_shared<PlayerController>(std::weak_ptr<PlayerControllerDelegate>(self()), true);
  // The player becomes a child controller before its view enters the tree, the usual order for
  // nested view controllers.
  addChildViewController(playerController_);
  playerParentView_->addSubview(playerController_->view());

  quickGuideView_ = MakeQuickGuideView();
  quickGuideView_->setHidden(true);
  playerParentView_->addSubview(quickGuideView_);

  transformOverlay_ = MakeTransformWidget();
  transformOverlay_->setHidden(true);
  view->addSubview(transformOverlay_);

  actionIndicator_ = MakeActionIndicatorView();
  // The indicator starts transparent instead of hidden, so raising its alpha is enough to make it
  // visible.
  actionIndicator_->setAlpha(0);
  view->addSubview(actionIndicator_);

  playerControlsView_ = std::make_shared<UI::UIView>();
  // With no background the preview shows through this layer. updateSongData gives it a colour
  // while an audio asset is shown and clears it afterwards.
  playerControlsView_->setBackgroundColor(std::nullopt);
  playerControlsView_->setUserInteractionEnabled(true);
  playerControlsView_->setAccessibilityIdentifier("player-controls");
  view->addSubview(playerControlsView_);

  songArtwork_ = std::make_shared<UI::UIImageView>(Shell::KivImage::imageNamed("audioicon"));
  // The four song views start hidden together. updateSongData reads the title's flag as the state
  // of the whole panel, so they must keep changing as a group.
  songArtwork_->setHidden(true);
  playerControlsView_->addSubview(songArtwork_);
  songTitle_ = Shell::UIKivToolLabel::make(UI::Rect(), 22, 8);
  songArtist_ = Shell::UIKivToolLabel::make(UI::Rect(), 16, 8);
  songAlbum_ = Shell::UIKivToolLabel::make(UI::Rect(), 16, 8);
  for (const auto& label : {songTitle_, songArtist_, songAlbum_}) {
    label->setHidden(true);
    playerControlsView_->addSubview(label);
  }

  jogWheel_ = MakeJogWheel();
  jogWheel_->addAction([weak](UI::UIControl&) {
    if (auto area = weak.lock()) area->jogWheelChanged();
  }, UI::UIControlEventValueChanged);
  jogWheel_->setHidden(true);
  // Taken from the field and not written as a number, because showFullscreenControls fades back to
  // the same value.
  jogWheel_->setAlpha(jogWheelAlpha_);
  view->addSubview(jogWheel_);

  trimmer_ = MakeTrimmer();
  trimmer_->addAction([weak](UI::UIControl&) {
    if (auto area = weak.lock()) area->trimmerChanged();
  }, UI::UIControlEventValueChanged);
  // Release is a separate action from the value changes of a drag. Both touch-up events are
  // listened to, so a drag that ends outside the trimmer is finished as well.
  trimmer_->addAction([weak](UI::UIControl&) {
    if (auto area = weak.lock()) area->trimmerReleased();
  }, UI::UIControlEventTouchUpInside | UI::UIControlEventTouchUpOutside);
  trimmer_->setHidden(true);
  trimmer_->setAlpha(trimmerAlpha_);
  view->addSubview(trimmer_);

  assetGesturesView_ = std::make_shared<UI::UIView>();
  assetGesturesView_->setBackgroundColor(std::nullopt);
  assetGesturesView_->setHidden(true);
  // Added before the overlay buttons, so that those lie above this view and still get their
  // touches when it is shown.
  playerControlsView_->addSubview(assetGesturesView_);

  // Shared recipe for the three title buttons. The outer lambda captures by reference and is used
  // only inside loadView; the handler within it outlives loadView and therefore copies the weak
  // pointer and the action.
  const auto overlayButton = [&](const char* key, const char* access, void (CompositionController::*action)()) {
    auto button = Shell::UIKivToolOverlayButton::buttonWithTitle(
        Foundation::LocalizedString(key), access,
        [weak, action](UI::UIControl&) {
          if (auto area = weak.lock()) ((*area).*action)();
        },
        touchUp);
    button->setAccessibilityIdentifier(access);
    SizeToTitle(*button);
    playerControlsView_->addSubview(button);
    return button;
  };
  startButton_ = overlayButton("START_POSITION", "comp-pzstart", &CompositionController::pressedPanAndZoomStart);
  endButton_ = overlayButton("END_POSITION", "comp-pzend", &CompositionController::pressedPanAndZoomEnd);
  // Keeps the button's own red, green and blue and only halves the opacity, which sets it apart
  // from the start button. A button without a background colour is left alone.
  if (auto color = endButton_->backgroundColor()) endButton_->setBackgroundColor(UI::Color{color->red, color->green, color->blue, 0.5});
  panAndZoomButton_ = overlayButton("PAN_AND_ZOOM", "comp-pz", &CompositionController::pressedPanAndZoomCreate);

  needRenderButton_ = makeButton("renderButton", "edit-render", &CompositionController::pressedRender, touchUp);
  needRenderButton_->setAlpha(0.7);
  needRenderButton_->imageView()->layer().setShadowColor(UI::Color::Black());
  needRenderButton_->imageView()->layer().setShadowOpacity(0.5);
  needRenderButton_->imageView()->layer().setShadowOffset(UI::Size{1, 1});
  needRenderButton_->imageView()->layer().setShadowRadius(0);
  playerControlsView_->addSubview(needRenderButton_);
  // The arrow and the localized text are joined without a space between them. The arrow points
  // left, towards the render icon, and both buttons run pressedRender, so a tap on either one
  // works.
  needRenderLabelButton_ = Shell::UIKivToolButton::buttonWithTitle(
      Foundation::Format("%@%@", "\u2190", Foundation::LocalizedString("NEEDS_RENDER_TAP")), "comp-needlabel",
      [weak](UI::UIControl&) {
        if (auto area = weak.lock()) area->pressedRender();
      },
      touchUp);
  needRenderLabelButton_->setAccessibilityIdentifier("comp-needlabel");
  needRenderLabelButton_->setContentHorizontalAlignment(UI::UIControlContentHorizontalAlignment::Left);
  needRenderLabelButton_->titleLabel()->setFont(Graphics::Font("HelveticaNeue-Bold", 14));
  needRenderLabelButton_->setTitleShadowColor(UI::Color::Black(0.5), UI::UIControlStateNormal);
  needRenderLabelButton_->titleLabel()->setShadowOffset(UI::Size{1, 1});
  // The background and border are cleared so that only the text is seen over the picture.
  needRenderLabelButton_->setBackgroundColor(std::nullopt);
  needRenderLabelButton_->layer().setBorderColor(UI::Color{0, 0, 0, 0});
  needRenderLabelButton_->setAlpha(0.7);
  needRenderLabelButton_->setOpaque(false);
  playerControlsView_->addSubview(needRenderLabelButton_);
  // Shown by the tool-bar update when a render is needed.
  needRenderButton_->setHidden(true);
  // Both buttons begin hidden, which is the state updateNeedRender expects: it looks only at the
  // icon's flag to decide whether anything has to change.
  needRenderLabelButton_->setHidden(true);

  // Swipes while an album asset is previewed.
  const std::pair<uint32_t, int> swipes[] = {
      {UI::UISwipeGestureRecognizerDirectionLeft, 1},  {UI::UISwipeGestureRecognizerDirectionLeft, 2},
      {UI::UISwipeGestureRecognizerDirectionRight, 1}, {UI::UISwipeGestureRecognizerDirectionRight, 2},
      {UI::UISwipeGestureRecognizerDirectionDown, 1},  {UI::UISwipeGestureRecognizerDirectionDown, 2},
      {UI::UISwipeGestureRecognizerDirectionUp, 1}};
  // One recognizer handles one direction with one finger count, so each pair in the table needs
  // its own. Three directions with one or two fingers plus a one-finger swipe up make seven; a
  // two-finger swipe up has no entry and is not recognized.
  for (const auto& [direction, touches] : swipes) {
    auto swipe = std::make_shared<UI::UISwipeGestureRecognizer>();
    swipe->addTarget(self(), &CompositionController::playerSwipeGesture);
    swipe->setDirection(direction);
    swipe->setNumberOfTouchesRequired(touches);
    assetGesturesView_->addGestureRecognizer(swipe);
    assetGestures_.push_back(swipe);
  }
  // They start disabled in addition to their view being hidden, so previewing an asset has to turn
  // on both.
  for (const auto& swipe : assetGestures_) swipe->setEnabled(false);

  auto rotation = std::make_shared<UI::UIRotationGestureRecognizer>();
  rotation->addTarget(self(), &CompositionController::playerRotateGesture);
  // The controller comes back as its base type, so reaching the delegate interface, a separate
  // base class, takes a dynamic cast. Rotation and pinch have this delegate, which lets it decide
  // whether they may run at the same time; the pan is given none.
  rotation->setDelegate(std::dynamic_pointer_cast<UI::UIGestureRecognizerDelegate>(sharedController()));
  rotation->setEnabled(false);
  auto pinch = std::make_shared<UI::UIPinchGestureRecognizer>();
  pinch->addTarget(self(), &CompositionController::playerPinchGesture);
  pinch->setDelegate(std::dynamic_pointer_cast<UI::UIGestureRecognizerDelegate>(sharedController()));
  pinch->setEnabled(false);
  auto pan = std::make_shared<UI::UIPanGestureRecognizer>();
  pan->addTarget(self(), &CompositionController::playerMoveGesture);
  pan->setEnabled(false);
  // The element type is spelled out because the three recognizers have different classes and a
  // list needs a common one. rezGestures_ ends up in the order rotation, pinch, pan, each still
  // disabled.
  for (const std::shared_ptr<UI::UIGestureRecognizer>& g : {std::shared_ptr<UI::UIGestureRecognizer>(rotation),
                                                            std::shared_ptr<UI::UIGestureRecognizer>(pinch),
                                                            std::shared_ptr<UI::UIGestureRecognizer>(pan)}) {
    playerControlsView_->addGestureRecognizer(g);
    rezGestures_.push_back(g);
  }
  auto doubleTap = std::make_shared<UI::UITapGestureRecognizer>();
  doubleTap->addTarget(self(), &CompositionController::playerDoubleTapGesture);
  doubleTap->setNumberOfTapsRequired(2);
  auto tap = std::make_shared<UI::UITapGestureRecognizer>();
  tap->addTarget(self(), &CompositionController::playerTapGesture);
  // The single tap waits until the double tap has failed. Without this, the first tap of a double
  // tap would already run playerTapGesture. The price is a short delay on single taps.
  tap->requireGestureRecognizerToFail(doubleTap);
  playerControlsView_->addGestureRecognizer(tap);
  playerControlsView_->addGestureRecognizer(doubleTap);
  tapGesture_ = tap;
  doubleTapGesture_ = doubleTap;
  auto hold = std::make_shared<UI::UILongPressGestureRecognizer>();
  hold->addTarget(self(), &CompositionController::playerHoldGesture);
  // Read once while loading, so a later change of the global value does not reach this recognizer.
  hold->setMinimumPressDuration(globals.holdDurration);
  playerControlsView_->addGestureRecognizer(hold);
  holdGesture_ = hold;

  navBar_ = std::make_shared<UI::UIView>();
  navBar_->setBackgroundColor(StyleColor(5));
  navBar_->setAccessibilityIdentifier("nav-bar");
  view->addSubview(navBar_);
  projectsButton_ = makeButton("album-home", "comp-projects", &CompositionController::pressedProjects, touchUp);
  projectsButton_->setHidden(true);
  // Only the label is replaced here; the identifier stays "comp-projects", so controlNamed still
  // finds the button. The same goes for the other buttons given a "#" label.
  projectsButton_->setAccessibilityLabel("#edit-projects2");
  navBar_->addSubview(projectsButton_);
  // On a small screen the timecode lies over the prepicture, so it gets a shadow to stay readable
  // and belongs to the controls layer. Otherwise it sits in the navigation bar. Both cases fill
  // the same field, so code that sets the text need not know which one applies.
  if (globals.isSmallScreen) {
    timecodeLabel_ = Shell::UIKivToolTitle::make(UI::Rect(), 14, 7);
    timecodeLabel_->setFont(KivStyle::getLightFontWithSize(14));
    timecodeLabel_->setShadowColor(UI::Color::Black());
    timecodeLabel_->setShadowOffset(UI::Size{1, 1});
    timecodeLabel_->setAlpha(0.8);
    timecodeLabel_->layer().setDrawsAsynchronously(true);
    playerControlsView_->addSubview(timecodeLabel_);
  } else {
    timecodeLabel_ = std::make_shared<Shell::UIKivToolTitle>();
    navBar_->addSubview(timecodeLabel_);
  }
  timecodeLabel_->setAccessibilityIdentifier("comp-timecode");
  projectNameLabel_ = std::make_shared<Shell::UIKivToolTitle>();
  // Without an open timeline the name starts empty. This is a copy made at load time and does not
  // follow a later rename by itself.
  projectNameLabel_->setText(globals.timeline() ? globals.timeline()->GetName() : std::string());
  projectNameLabel_->setTextAlignment(UI::NSTextAlignment::Center);
  // Cutting in the middle keeps the start and the end of a long name, which is where similar
  // project names often differ.
  projectNameLabel_->setLineBreakMode(UI::NSLineBreakMode::TruncateMiddle);
  projectNameLabel_->setAccessibilityLabel("comp-projectname");
  projectNameLabel_->setAccessibilityIdentifier("comp-projectname");
  navBar_->addSubview(projectNameLabel_);
  exportButton_ = makeButton("exportButton", "edit-export", &CompositionController::pressedExport, touchUp);
  exportButton_->setAccessibilityLabel("#edit-share");
  navBar_->addSubview(exportButton_);
  fullscreenButton_ = makeButton("fullscreenButton", "comp-fullscreen", &CompositionController::pressedFullscreen, touchUp);
  fullscreenButton_->setAccessibilityLabel("#edit-fullscreen");
  navBar_->addSubview(fullscreenButton_);
  settingsButton_ = makeButton("helpsettingsButton", "edit-settings", &CompositionController::pressedSettings, touchUp);
  navBar_->addSubview(settingsButton_);

  toolBar_ = std::make_shared<UI::UIView>();
  toolBar_->setBackgroundColor(StyleColor(5));
  toolBar_->setAccessibilityIdentifier("tool-bar");
  view->addSubview(toolBar_);
  splitButton_ = makeButton("splitButton", "comp-split", &CompositionController::pressedSplit, touchUp);
  splitButton_->setAccessibilityLabel("#edit-split");
  deleteButton_ = makeButton("deleteButton", "comp-delete", &CompositionController::pressedDelete, touchUp);
  deleteButton_->setAccessibilityLabel("#edit-remove");
  mixerButton_ = makeButton("mixerButton", "comp-mixer", &CompositionController::pressedMixer, touchUp);
  mixerButton_->setAccessibilityLabel("#edit-mixer");
  // Play, the two jumps and the two marks act on touch down, so they take effect the moment they
  // are pressed. The other tool-bar buttons act on touch up inside, so sliding off the button
  // cancels the press.
  playPauseButton_ = makeButton("playButton", "comp-play", &CompositionController::playPauseComposition, touchDown);
  // One button serves both states: selected shows the pause image, unselected the play image.
  playPauseButton_->setImage(Shell::KivImage::imageNamed("pauseButton"), UI::UIControlStateSelected);
  playPauseButton_->setDontTintSelected(true);
  jumpToStart_ = makeButton("jumptostartButton", "comp-jumptostart", &CompositionController::pressedJumpToStart, touchDown);
  jumpToEnd_ = makeButton("jumptoendButton", "comp-jumptoend", &CompositionController::pressedJumpToEnd, touchDown);
  markInButton_ = makeButton("markinButton", "comp-markin", &CompositionController::pressedMarkIn, touchDown);
  markOutButton_ = makeButton("markoutButton", "comp-markout", &CompositionController::pressedMarkOut, touchDown);
  insertClipButton_ = makeButton("insert-arrow", "comp-insert", &CompositionController::pressedInsertClip, touchUp);
  undoButton_ = makeButton("undoButton", "edit-undo", &CompositionController::pressedUndo, touchUp);
  redoButton_ = makeButton("redoButton", "edit-redo", &CompositionController::pressedRedo, touchUp);
  voiceoverButton_ = makeButton("voiceoverButton", "edit-voice", &CompositionController::pressedVoiceover, touchUp);
  voiceoverButton_->setAccessibilityLabel("#edit-voiceover");
  toolboxButton_ = makeButton("toolbox", "toolbox-button", &CompositionController::pressedToolboxButton, touchUp);
  toolboxButton_->setHidden(true);
  // The tip that explains it, on a phone, where the button is on screen.
  if (globals.isSmallScreen) toolboxButton_->setAccessibilityLabel("#edit-more");
  storyTimeButton_ = makeButton("timeline-button", "storytime-button", &CompositionController::pressedStoryTime, touchUp);
  storyTimeButton_->setHidden(true);
  // The list adds the buttons as subviews and gives them no positions. A new tool-bar button has
  // to be added here to be seen, and in controlNamed to be found by name.
  for (const auto& button : {splitButton_, deleteButton_, mixerButton_, playPauseButton_, jumpToStart_, jumpToEnd_,
                             markInButton_, markOutButton_, insertClipButton_, undoButton_, redoButton_, voiceoverButton_,
                             toolboxButton_, storyTimeButton_})
    toolBar_->addSubview(button);

  // Created empty and added last, so it covers the other views when it is shown.
  toolboxBar_ = std::make_shared<UI::UIView>();
  toolboxBar_->setBackgroundColor(UI::Color::Black(0.75));
  toolboxBar_->layer().setCornerRadius(5);
  toolboxBar_->setHidden(true);
  toolboxBar_->setAccessibilityIdentifier("toolbox-bar");
  view->addSubview(toolboxBar_);
}

void CompositionController::viewDidLoad() {
  auto& globals = KivGlobals::sharedGlobals();
  compPlayer_ = globals.getRMPlayer();
  // No position from zero upwards equals minus one, so the first real time counts as a change. The
  // value now carries the time scale of the globals in place of the one in the field's
  // initializer.
  lastTimecode_ = Time(-1, globals.timeScale());
}

void CompositionController::viewWillAppear(bool animated) {
  // The three flags match the three observe methods the class overrides. Handling another kind of
  // event takes both a new flag here and an override.
  KivGlobals::sharedGlobals().addObserver(std::static_pointer_cast<Shell::KivObserverProtocol>(self()),
                                          Shell::KivObserveUpdateTimeline | Shell::KivObserveCurrentTime |
                                              Shell::KivObserveSelectedClip);
  std::weak_ptr<CompositionController> weak = self();
  auto& center = Foundation::NotificationCenter::Default();
  // Cleared first, so that appearing twice without disappearing in between does not leave two sets
  // of handlers.
  notifications_.clear();
  notifications_.push_back(center.AddScopedObserver(UI::UIApplicationWillResignActiveNotification, nullptr,
                                                    [weak](const Foundation::Notification&) {
                                                      if (auto area = weak.lock()) area->willResignActive();
                                                    }));
  notifications_.push_back(center.AddScopedObserver(UI::UIApplicationDidBecomeActiveNotification, nullptr,
                                                    [weak](const Foundation::Notification&) {
                                                      if (auto area = weak.lock()) area->didBecomeActive();
                                                    }));
}

void CompositionController::viewWillDisappear(bool animated) {
  // Playback stops and an open text edit is committed while the controller is still observing;
  // only then does it leave full screen and let go of its registrations.
  pause();
  dismissTextEditing(true);
  if (isFullscreen_) pressedFullscreen();
  // The check avoids asking for the shared globals once they are gone, as can happen while the app
  // shuts down.
  if (KivGlobals::exists()) KivGlobals::sharedGlobals().removeObserver(this);
  notifications_.clear();
}

void CompositionController::hideFullscreenControls(bool) {
  // An audio preview keeps its controls. The early return comes before the flag is set, so
  // hiddenControls_ and the alphas both stay as they were.
  if (playerController_->playerMode() == PlayerModeAsset) {
    const auto asset = playerController_->playerAsset();
    if (asset && asset->GetAssetType() == LibraryModel::atAudio) return;
  }
  // Set before the overlay update, so that the update already sees the new state.
  hiddenControls_ = true;
  updateTransformOverlay();
  std::weak_ptr<CompositionController> weak = self();
  UI::UIView::animateWithDuration(0.3, [weak] {
    auto area = weak.lock();
    if (!area) return;
    // Only alpha changes, not the hidden flags. A jog wheel or trimmer that is hidden for another
    // reason therefore stays hidden when the controls fade back in.
    for (const std::shared_ptr<UI::UIView>& v : {area->navBar_, area->toolBar_, std::shared_ptr<UI::UIView>(area->jogWheel_),
                                                 std::shared_ptr<UI::UIView>(area->trimmer_)})
      v->setAlpha(0);
  });
}

// The counterpart of hideFullscreenControls, with the same exception for audio and the same order
// of flag, overlay and fade.
void CompositionController::showFullscreenControls() {
  if (playerController_->playerMode() == PlayerModeAsset) {
    const auto asset = playerController_->playerAsset();
    if (asset && asset->GetAssetType() == LibraryModel::atAudio) return;
  }
  hiddenControls_ = false;
  updateTransformOverlay();
  std::weak_ptr<CompositionController> weak = self();
  UI::UIView::animateWithDuration(0.3, [weak] {
    auto area = weak.lock();
    if (!area) return;
    area->navBar_->setAlpha(1);
    area->toolBar_->setAlpha(1);
    // These two return to their own resting values, 0.8 and 0.75 by default, while the bars return
    // to full opacity.
    area->trimmer_->setAlpha(area->trimmerAlpha_);
    area->jogWheel_->setAlpha(area->jogWheelAlpha_);
  });
}

void CompositionController::updateNeedRender(bool flag) {
  auto& globals = KivGlobals::sharedGlobals();
  const auto& timeline = globals.timeline();
  // The flag is the caller's permission: false hides the buttons whatever the timeline says. The
  // order of the tests matters, as the null check on the timeline must come before the question to
  // it. With the precision editor off and an asset in the player, the result is false and the
  // timeline is not asked.
  const bool needed = flag && (globals.isPrecisionEditor || playerController_->playerMode() == PlayerModeTimeline) &&
                      timeline && timeline->NeedsRenderAtTime(globals.currentTime());
  // Acts only when the state changes, so repeated calls with the same answer do not restart the
  // pop.
  if (needed && needRenderButton_->isHidden()) {
    // A small screen gets the icon alone, without the text beside it.
    needRenderLabelButton_->setHidden(globals.isSmallScreen);
    needRenderButton_->setHidden(false);
    if (playerController_->playerState() == PlayerStatePlaying) {
      // No pop during playback; setting the identity transform also clears any scale left by an
      // earlier one.
      needRenderButton_->setTransform(UI::AffineTransform());
    } else {
      // A pop: from half size up past full size and back.
      needRenderButton_->setTransform(UI::TransformMakeScale(0.5, 0.5));
      std::weak_ptr<UI::UIView> button = needRenderButton_;
      UI::UIView::animateWithDuration(
          0.5,
          [button] {
            if (auto b = button.lock()) b->setTransform(UI::TransformMakeScale(1.25, 1.25));
          },
          [button](bool) {
            UI::UIView::animateWithDuration(0.25, [button] {
              if (auto b = button.lock()) b->setTransform(UI::AffineTransform());
            });
          });
    }
  } else if (!needed && !needRenderButton_->isHidden()) {
    needRenderButton_->setHidden(true);
    needRenderLabelButton_->setHidden(true);
  }
}

void CompositionController::updateSongData() {
  const auto asset = playerController_->playerAsset();
  // The animation blocks copy this vector, so the four views live until the fade is over even if
  // the controller goes first.
  const auto panel = songPanelViews();
  std::weak_ptr<CompositionController> weak = self();
  if (asset && asset->GetAssetType() == LibraryModel::atAudio) {
    // The title passes through the localization lookup, while artist and album are shown as the
    // asset gives them.
    songTitle_->setText(Foundation::LocalizedString(asset->GetTitle()));
    songArtist_->setText(asset->GetValueForKey("Artist"));
    songAlbum_->setText(asset->GetValueForKey("Album"));
    setAlbumArtwork();
    // When the panel is already up, moving from one song to the next changes just the texts and
    // artwork, without a new fade.
    if (songTitle_->isHidden()) {
      for (const auto& v : panel) {
        // Alpha drops to zero before the view is unhidden, so it does not flash at full strength
        // ahead of the fade.
        v->setAlpha(0);
        v->setHidden(false);
      }
      UI::UIView::animateWithDuration(0.3, [weak, panel] {
        for (const auto& v : panel) v->setAlpha(1);
        if (auto area = weak.lock()) area->playerControlsView_->setBackgroundColor(StyleColor(19));
      });
    }
  } else if (!songTitle_->isHidden()) {
    UI::UIView::animateWithDuration(
        0.3,
        [weak, panel] {
          for (const auto& v : panel) v->setAlpha(0);
          if (auto area = weak.lock()) area->playerControlsView_->setBackgroundColor(UI::Color{0, 0, 0, 0});
        },
        [panel](bool) {
          for (const auto& v : panel) v->setHidden(true);
        });
  }
}

std::vector<std::shared_ptr<UI::UIView>> CompositionController::songPanelViews() const {
  // Builds a new list of the common view type on each call, in the order artwork, title, artist,
  // album. Before loadView the entries are null.
  return {songArtwork_, songTitle_, songArtist_, songAlbum_};
}

std::shared_ptr<UI::UIControl> CompositionController::controlNamed(const std::string& accessLabel) const {
  // A linear search over the fields that returns the first match. The comparison uses the
  // accessibility identifier, not the label, and the null check allows a call before loadView,
  // which then finds nothing.
  for (const std::shared_ptr<UI::UIControl>& c :
       std::initializer_list<std::shared_ptr<UI::UIControl>>{
           startButton_, endButton_, panAndZoomButton_, needRenderButton_, needRenderLabelButton_, projectsButton_,
           exportButton_, fullscreenButton_, settingsButton_, splitButton_, deleteButton_, mixerButton_, playPauseButton_,
           jumpToStart_, jumpToEnd_, markInButton_, markOutButton_, insertClipButton_, undoButton_, redoButton_,
           voiceoverButton_, toolboxButton_, storyTimeButton_, jogWheel_, trimmer_})
    if (c && c->accessibilityIdentifier() == accessLabel) return c;
  return nullptr;
}

}  // namespace Editor
