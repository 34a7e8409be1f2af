// The composition area's layouts: the 16:9 preview, the controls around it and the four
// arrangements of the bars by device class, orientation, album state and full screen.
#include <cmath>

#include "App/Editor/CompositionController.h"
#include "App/Editor/IEditorController.h"
#include "App/Editor/IStorylineController.h"
#include "App/Shell/KivGlobals.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/ShellViews.h"
#include "Host/Graphics/Text.h"
#include "Host/UI/UIApplication.h"

namespace Editor {

using Shell::KivGlobals;

// Puts a square button of side t into a bar, moving it there only if it is elsewhere. Coordinates
// are relative to the bar. Layouts share the same buttons, so each one must place those it wants
// and take out those it doesn't.
void CompositionController::place(const std::shared_ptr<UI::UIView>& button, const std::shared_ptr<UI::UIView>& bar,
                                  double x, double y, double t) {
  if (button->superview() != bar) bar->addSubview(button);
  button->setFrame(UI::Rect(x, y, t, t));
}

// Takes the button out of its bar instead of hiding it, so its hidden flag is left as it was;
// place puts it back in a later layout.
void CompositionController::offScreen(const std::shared_ptr<UI::UIView>& button) { button->removeFromSuperview(); }

// Picks one of four arrangements. Full screen uses the big layout even on a small device, so it is
// tested first. The controls are updated last, once each button is in its bar.
void CompositionController::viewWillLayoutSubviews() {
  auto& globals = KivGlobals::sharedGlobals();
  removeToolbox();
  if (isFullscreen_ || !globals.isSmallScreen)
    layoutBigScreen();
  else if (globals.isPortrait)
    layoutSmallScreenPortrait();
  else if (globals.albumClosed)
    layoutSmallScreenLandscapeFull();
  else
    layoutSmallScreenLandscapeWithAlbum();
  checkCollapseModeForInterfaceOrientation(UI::UIApplication::shared().statusBarOrientation());
  updateControls();
}

// Shrinks previewRect_ to 16:9 and centres it in the space it had; it never grows. 1000 by 600 has
// a ratio of 1.667, too tall, so the height becomes 562 and the top moves down by 19. 800 by 400
// is too wide, so the width becomes 711 and the left edge moves in by 44.
void CompositionController::adjustPreviewRect() {
  auto& p = previewRect_;
  // Guards the division below; an empty rectangle is left as it is.
  if (p.size.height <= 0 || p.size.width <= 0) return;
  const float r = float(p.size.width / p.size.height);
  const double k = double(16.0f / 9.0f);
  // Near enough counts as 16:9, so a rectangle already fitted and rounded down is not trimmed
  // again.
  if (std::fabs(double(r) - k) <= 0.01) return;
  if (double(r) < k) {
    const double height = std::floor(p.size.width / k);
    p.origin.y += std::floor(p.size.height * 0.5 - height * 0.5);
    p.size.height = height;
  } else {
    const double width = std::floor(p.size.height * k);
    p.origin.x += std::floor(p.size.width * 0.5 - width * 0.5);
    p.size.width = width;
  }
}

// Lays out all that belongs to the preview from previewRect_, so each layout must set and adjust
// that rectangle before calling this.
void CompositionController::layoutPlayerArea() {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect p = previewRect_;
  const double t = Shell::KivStyle::getToolSize();
  playerParentView_->setFrame(p);
  // The player's view is sized only while it sits in the preview; when another view hosts it, its
  // frame is not touched.
  if (playerController_->isViewLoaded() && playerController_->view()->superview() == playerParentView_)
    playerController_->view()->setFrame(UI::Rect(0, 0, p.size.width, p.size.height));
  transformOverlay_->setFrame(p);
  actionIndicator_->setFrame(p);
  actionIndicatorRect_ = p;
  quickGuideView_->setFrame(playerParentView_->bounds());
  playerControlsView_->setFrame(p);

  // Artwork takes a third of the width, with 20 points before it, between it and the text, and
  // after the text. At a width of 600 the picture is 200, the text starts at 240 and is 340 wide,
  // ending at 580.
  const double b = p.size.width / 3;
  songArtwork_->setFrame(UI::Rect(20, p.size.height * 0.5 - b * 0.5, b, b));
  const double textWidth = p.size.width - (b + 60);
  songTitle_->setFrame(UI::Rect(b + 40, songArtwork_->frame().MidY() - 32, textWidth, 22));
  songArtist_->setFrame(UI::Rect(b + 40, songTitle_->frame().MaxY() + 8, textWidth, 17));
  songAlbum_->setFrame(UI::Rect(b + 40, songArtist_->frame().MaxY(), textWidth, 17));

  // Full screen on a large device, or in portrait, leaves room under the 16:9 picture, so the jog
  // wheel goes below it, opaque. Otherwise it lies over the picture's lower edge, partly
  // transparent.
  const bool outside = isFullscreen_ && (!globals.isSmallScreen || globals.isPortrait);
  if (outside) {
    jogWheelRect_ = UI::Rect(p.origin.x + 4, p.MaxY() + 4, p.size.width - 8, 32);
    jogWheelAlpha_ = 1.0;
  } else {
    jogWheelRect_ = UI::Rect(p.origin.x + 4, p.MaxY() - 32, p.size.width - 8, 28);
    jogWheelAlpha_ = 0.7;
  }
  // Sits directly on top of the jog wheel with the same width, so it follows the wheel inside or
  // outside the picture.
  trimmerRect_ = UI::Rect(jogWheelRect_.origin.x, jogWheelRect_.origin.y - 40, jogWheelRect_.size.width, 40);
  jogWheel_->setFrame(jogWheelRect_);
  trimmer_->setFrame(trimmerRect_);
  // While the controls are faded out only their frames change; setting the alpha here would bring
  // them back on every layout.
  if (!hiddenControls_) {
    jogWheel_->setAlpha(jogWheelAlpha_);
    trimmer_->setAlpha(trimmerAlpha_);
  }
  assetGesturesView_->setFrame(UI::Rect(0, 0, p.size.width, trimmerRect_.origin.y));

  const auto top = [&](const std::shared_ptr<Shell::UIKivToolOverlayButton>& button, double x) {
    button->setFrame(UI::Rect(x, 4, button->frame().size.width, button->frame().size.height));
  };
  top(startButton_, 4);
  top(panAndZoomButton_, p.size.width * 0.5 - panAndZoomButton_->frame().size.width * 0.5);
  top(endButton_, p.size.width - (endButton_->frame().size.width + 4));

  needRenderButton_->setFrame(UI::Rect(2, p.size.height - t, t, t));
  // The caption is measured in the button's own font so that its touch area ends with the text.
  const double labelWidth = std::floor(Graphics::MeasureText(needRenderLabelButton_->titleForState(UI::UIControlStateNormal)
                                                                 .value_or(""),
                                                             needRenderLabelButton_->titleLabel()->font())
                                           .width);
  needRenderLabelButton_->setFrame(UI::Rect(t, p.size.height - t - 2, labelWidth, t));

  // On a small screen the timecode sits in the picture's lower right corner. Large screens get
  // theirs in layoutBigScreen, which moves the label into the navigation bar.
  if (globals.isSmallScreen) {
    timecodeLabel_->setFrame(UI::Rect(p.size.width - 82, p.size.height - 18, 80, 18));
    timecodeLabel_->setTextAlignment(UI::NSTextAlignment::Right);
  }
}

// Used for large devices and for full screen on any device, which is why it still tests
// isSmallScreen.
void CompositionController::layoutBigScreen() {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height, t = Shell::KivStyle::getToolSize();
  navBar_->setHidden(false);
  toolBar_->setHidden(false);
  toolboxButton_->setHidden(true);
  offScreen(toolboxButton_);
  offScreen(storyTimeButton_);

  // In full screen the preview may use the whole area, under the bars; otherwise a strip of one
  // button height is kept for each bar.
  if (isFullscreen_) {
    previewRect_ = bounds;
  } else {
    previewRect_ = UI::Rect(bounds.origin.x, t, w, h - 2 * t);
    if (!globals.isPortrait) previewRect_.size.width -= 4;
  }
  adjustPreviewRect();
  layoutPlayerArea();

  navBar_->setFrame(UI::Rect(bounds.origin.x, bounds.origin.y, w, t));
  // Tracks where the free part of the navigation bar begins, as the projects button and timecode
  // are added from the left.
  double start = 0;
  if (isFullscreen_ || globals.isPortrait) {
    projectsButton_->setHidden(false);
    place(projectsButton_, navBar_, 0, 0, t);
    start = t;
  } else {
    projectsButton_->setHidden(true);
  }
  if (!globals.isSmallScreen) {
    if (timecodeLabel_->superview() != navBar_) navBar_->addSubview(timecodeLabel_);
    timecodeLabel_->setFrame(UI::Rect(start + 10, 0, 80, t));
    timecodeLabel_->setTextAlignment(UI::NSTextAlignment::Left);
    start += 90;
  }
  place(settingsButton_, navBar_, w - t, 0, t);
  place(fullscreenButton_, navBar_, w - 2 * t, 0, t);
  place(exportButton_, navBar_, w - 3 * t, 0, t);
  // The name fills what is left between the left items and the three buttons on the right. With w
  // = 768, t = 44 and start = 134 it gets 768 - 132 - 134 = 502; with no room it is hidden.
  if (w - 3 * t > start) {
    projectNameLabel_->setHidden(false);
    projectNameLabel_->setFrame(UI::Rect(start, 0, w - 3 * t - start, t));
  } else {
    projectNameLabel_->setHidden(true);
  }

  toolBar_->setFrame(UI::Rect(bounds.origin.x, h - t, w, t));
  place(splitButton_, toolBar_, 0, 0, t);
  place(deleteButton_, toolBar_, t, 0, t);
  place(mixerButton_, toolBar_, 2 * t, 0, t);
  // Chosen so that the play button, one slot further on, is centred: c + t + t/2 = w/2.
  const double c = w * 0.5 - t / 2 - t;
  // The jump and mark buttons share the slots on both sides of play and lie exactly on top of each
  // other, so only one of each pair should be visible at a time.
  place(jumpToStart_, toolBar_, c, 0, t);
  place(markInButton_, toolBar_, c, 0, t);
  place(playPauseButton_, toolBar_, c + t, 0, t);
  place(jumpToEnd_, toolBar_, c + 2 * t, 0, t);
  place(markOutButton_, toolBar_, c + 2 * t, 0, t);
  place(insertClipButton_, toolBar_, c + 3 * t, 0, t);
  place(voiceoverButton_, toolBar_, w - t, 0, t);
  place(redoButton_, toolBar_, w - 2 * t, 0, t);
  place(undoButton_, toolBar_, w - 3 * t, 0, t);
}

void CompositionController::layoutSmallScreenPortrait() {
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height, t = Shell::KivStyle::getToolSize();
  navBar_->setHidden(true);
  projectsButton_->setHidden(true);
  toolBar_->setHidden(false);
  toolboxButton_->setHidden(false);
  for (const auto& button : {fullscreenButton_, jumpToStart_, jumpToEnd_, storyTimeButton_}) offScreen(button);

  previewRect_ = UI::Rect(bounds.origin.x, t, w, h - 2 * t);
  adjustPreviewRect();
  // adjustPreviewRect centres the picture vertically; here it goes back to the top, as the tool
  // bar follows directly below it and not at the bottom of the area.
  previewRect_.origin.y = t;
  if (previewRect_.size.width >= w) previewRect_ = previewRect_.Inset(2, 2);
  projectNameLabel_->setHidden(true);
  layoutPlayerArea();

  toolBar_->setFrame(UI::Rect(bounds.origin.x, previewRect_.MaxY() + 1, w, t));
  const double s = t + 8;
  place(splitButton_, toolBar_, 0, 0, t);
  place(deleteButton_, toolBar_, s, 0, t);
  const double c = w * 0.5 - t / 2 - s;
  place(markInButton_, toolBar_, c, 0, t);
  place(playPauseButton_, toolBar_, c + s, 0, t);
  place(markOutButton_, toolBar_, c + 2 * s, 0, t);
  place(insertClipButton_, toolBar_, c + 3 * s, 0, t);
  place(settingsButton_, toolBar_, w - t, 0, t);
  place(toolboxButton_, toolBar_, w - t - s, 0, t);

  // One row of five buttons, centred, whose lower edge overlaps the tool bar by 4 points. It reads
  // the tool bar's frame, so that has to be set first.
  toolboxBar_->setFrame(UI::Rect(bounds.MidX() - 5 * t / 2, toolBar_->frame().origin.y - t + 4, 5 * t, t));
  place(exportButton_, toolboxBar_, 0, 0, t);
  place(undoButton_, toolboxBar_, t, 0, t);
  place(redoButton_, toolboxBar_, 2 * t, 0, t);
  place(voiceoverButton_, toolboxBar_, 3 * t, 0, t);
  place(mixerButton_, toolboxBar_, 4 * t, 0, t);
}

void CompositionController::layoutSmallScreenLandscapeFull() {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height, t = Shell::KivStyle::getToolSize();
  navBar_->setHidden(false);
  toolBar_->setHidden(false);
  projectsButton_->setHidden(true);
  offScreen(jumpToEnd_);

  // Keeps two button widths free on each side, for the bars that stand here as columns of two by
  // two buttons.
  previewRect_ = UI::Rect(2 * t, bounds.origin.y, w - 4 * t, h).Inset(0, 2);
  adjustPreviewRect();
  const double g = globals.isShortSmall ? 0 : 6;
  const double columnHeight = 2 * t + 24;
  const UI::Rect p = previewRect_;
  const double y = p.origin.y + (p.size.height - columnHeight) * 0.5 + 12;
  // Column positions come from the fitted picture, not the screen, so they stay close to it when
  // it is narrower than the space.
  navBar_->setFrame(UI::Rect(p.origin.x - 2 * t - g, y, 2 * t, columnHeight));
  layoutPlayerArea();
  toolBar_->setFrame(UI::Rect(p.MaxX() + g, y, 2 * t, columnHeight));
  projectNameLabel_->setHidden(true);

  place(splitButton_, navBar_, 0, 0, t);
  place(deleteButton_, navBar_, t, 0, t);
  place(jumpToStart_, navBar_, 0, t + 12, t);
  place(playPauseButton_, navBar_, t, t + 12, t);
  place(fullscreenButton_, toolBar_, 0, 0, t);
  place(settingsButton_, toolBar_, t, 0, t);
  // Insert shares its slot with settings, and the mark buttons share theirs with the toolbox and
  // story time buttons.
  place(insertClipButton_, toolBar_, t, 0, t);
  place(toolboxButton_, toolBar_, 0, t + 12, t);
  place(markInButton_, toolBar_, 0, t + 12, t);
  place(storyTimeButton_, toolBar_, t, t + 12, t);
  place(markOutButton_, toolBar_, t, t + 12, t);

  // The button's frame is relative to the tool bar, so the bar's origin is added. The toolbox then
  // ends 2 points left of the button.
  const double toolboxLeft = toolBar_->frame().origin.x + toolboxButton_->frame().origin.x;
  toolboxBar_->setFrame(UI::Rect(toolboxLeft - 2 * t - 2, bounds.MidY() - 3 * t / 2, 2 * t, 3 * t));
  place(exportButton_, toolboxBar_, 0, 0, t);
  place(undoButton_, toolboxBar_, 0, t, t);
  place(redoButton_, toolboxBar_, 0, 2 * t, t);
  place(voiceoverButton_, toolboxBar_, t, 0, t);
  place(mixerButton_, toolboxBar_, t, t, t);
}

// The narrowest arrangement: the navigation bar is gone, so the settings button moves into the
// toolbox, which becomes three columns by two rows.
void CompositionController::layoutSmallScreenLandscapeWithAlbum() {
  auto& globals = KivGlobals::sharedGlobals();
  const UI::Rect bounds = view()->bounds();
  const double w = bounds.size.width, h = bounds.size.height, t = Shell::KivStyle::getToolSize();
  navBar_->setHidden(true);
  projectsButton_->setHidden(true);
  toolBar_->setHidden(false);
  for (const auto& button : {jumpToStart_, jumpToEnd_, fullscreenButton_}) offScreen(button);

  previewRect_ = UI::Rect(bounds.origin.x, 2, w, h - (t - 2));
  adjustPreviewRect();
  layoutPlayerArea();
  projectNameLabel_->setHidden(true);

  toolBar_->setFrame(UI::Rect(bounds.origin.x, h - (t - 2), w, t - 2));
  const double g = globals.isShortSmall ? 0 : 6;
  const double s = t + g;
  place(splitButton_, toolBar_, 0, 0, t);
  place(deleteButton_, toolBar_, t, 0, t);
  const double c = w * 0.5 - t / 2 - s;
  place(markInButton_, toolBar_, c, 0, t);
  place(playPauseButton_, toolBar_, c + s, 0, t);
  place(markOutButton_, toolBar_, c + 2 * s, 0, t);
  place(insertClipButton_, toolBar_, c + 3 * s, 0, t);
  place(storyTimeButton_, toolBar_, w - t, 0, t);
  place(toolboxButton_, toolBar_, w - 2 * t, 0, t);

  const double toolboxTop = toolBar_->frame().origin.y + toolboxButton_->frame().origin.y;
  toolboxBar_->setFrame(UI::Rect(bounds.MidX() - 3 * t / 2, toolboxTop - t - 2, 3 * t, 2 * t));
  place(exportButton_, toolboxBar_, 0, 0, t);
  place(undoButton_, toolboxBar_, t, 0, t);
  place(redoButton_, toolboxBar_, 2 * t, 0, t);
  place(settingsButton_, toolboxBar_, 0, t, t);
  place(voiceoverButton_, toolboxBar_, t, t, t);
  place(mixerButton_, toolboxBar_, 2 * t, t, t);
}

// On small screens, portrait forces the storyline's collapse mode to 0 and hides the story time
// button. Landscape changes the mode to 1 only when it is 0, so a mode already chosen in landscape
// survives further layouts.
void CompositionController::checkCollapseModeForInterfaceOrientation(UI::UIInterfaceOrientation orientation) {
  if (!KivGlobals::sharedGlobals().isSmallScreen) return;
  const auto editor = CurrentEditor();
  const auto story = editor ? editor->storylineController() : nullptr;
  if (!story) return;
  if (orientation == UI::UIInterfaceOrientation::Portrait || orientation == UI::UIInterfaceOrientation::PortraitUpsideDown) {
    if (story->collapseMode() != 0) story->setCollapseMode(0);
    storyTimeButton_->setHidden(true);
  } else if (story->collapseMode() == 0) {
    story->setCollapseMode(1);
    storyTimeButton_->setHidden(false);
    storyTimeButton_->setImage(Shell::KivImage::imageNamed("timeline-button"), UI::UIControlStateNormal);
  }
}

// Opens a resize that didRotateFromInterfaceOrientation closes; the player is told on both sides
// of the turn. Faded controls are brought back first, so they are visible in the new layout.
void CompositionController::willRotateToInterfaceOrientation(UI::UIInterfaceOrientation orientation, double duration) {
  playerController_->setIsBeingResized(true);
  checkCollapseModeForInterfaceOrientation(orientation);
  if (hiddenControls_) showFullscreenControls();
  UIViewController::willRotateToInterfaceOrientation(orientation, duration);
}

void CompositionController::didRotateFromInterfaceOrientation(UI::UIInterfaceOrientation fromOrientation) {
  playerController_->setIsBeingResized(false);
  UIViewController::didRotateFromInterfaceOrientation(fromOrientation);
}

}  // namespace Editor
