// The preview player's render-model view, on which the shared render-model player draws scene
// clips live, its photo view, and the choice of the visible view.
#include <cstdlib>

#include "App/Editor/PlayerController.h"
#include "App/Shell/KivGlobals.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Log/PI_Log.h"

namespace Editor {

namespace {

// The render-model player calls these on the main queue with the controller as context; each
// keeps the controller alive for the call.
std::shared_ptr<UI::UIResponder> Hold(void* context) {
  // Gives an empty pointer when no shared owner of the controller is left, and the callbacks below
  // then return without touching it. The context is a bare pointer to the controller, which is why
  // releaseREZPlayer withdraws the callbacks before it shuts the player down.
  return context ? static_cast<PlayerController*>(context)->weak_from_this().lock() : nullptr;
}

void ActivityChanged(void* context, bool active) {
  auto held = Hold(context);
  if (!held) return;
  auto* controller = static_cast<PlayerController*>(context);
  active ? controller->startActivity() : controller->stopActivity();
}

void RenderCompleted(void* context) {
  if (auto held = Hold(context)) static_cast<PlayerController*>(context)->checkAfterRender();
}

void ProcessCompleted(void* context) {
  if (auto held = Hold(context)) static_cast<PlayerController*>(context)->checkAfterProcess();
}

}  // namespace

// Does nothing while a view exists, so a changed preview resolution takes effect after
// releaseREZPlayer and a new call. A controller that is not primary, or has no compPlayer_, gets
// the black view but no connection to the player.
void PlayerController::createREZPlayer() {
  if (compView_) return;
  compView_ = std::make_shared<Shell::EAGLView>();
  compView_->setFrame(frameRect_);
  compView_->setBackgroundColor(UI::Color::Black());
  compView_->setHidden(viewType_ != PlayerViewRender);
  view()->addSubview(compView_);
  if (!isPrimary_ || !compPlayer_) return;
  // A fixed 16:9 picture of the preview resolution, whatever the view's size.
  const int width = int(Foundation::UserDefaults::Standard().GetInteger("kivPreviewResolution"));
  // The divisor lies just under 16/9, so the quotient lands just above the whole number and the
  // cut to int keeps it: 1280 gives 720.0003 and so 720, 1920 gives 1080.
  const int height = int(width / 1.777777);
  // The callbacks are in place before Initialize, so they can receive whatever it sets off.
  compPlayer_->SetActivityCallback(ActivityChanged, this);
  compPlayer_->SetRenderCompleteCallback(RenderCompleted, this);
  compPlayer_->SetProcessCompleteCallback(ProcessCompleted, this);
  compPlayer_->Initialize(compView_->glLayer(), width, height, Shell::KivGlobals::sharedGlobals().timeline(), 1.0, 30.0);
}

// May be called again without harm, as the view pointer is empty after the first run. Clearing the
// callbacks ahead of Shutdown keeps late events from reaching this controller.
void PlayerController::releaseREZPlayer() {
  if (!compView_) return;
  if (isPrimary_ && compPlayer_) {
    compPlayer_->SetActivityCallback(nullptr, nullptr);
    compPlayer_->SetRenderCompleteCallback(nullptr, nullptr);
    compPlayer_->SetProcessCompleteCallback(nullptr, nullptr);
    // Before the view goes: the player draws into the view's layer until it is shut down.
    compPlayer_->Shutdown();
  }
  compView_->removeFromSuperview();
  compView_.reset();
}

void PlayerController::createPhotoPlayer() {
  if (photoView_) return;
  photoView_ = Shell::TWImageView::make();
  photoView_->setBackgroundColor(UI::Color::Black());
  photoView_->setFitMode(0);
  photoView_->setClipsToBounds(true);
  photoView_->setHidden(viewType_ != PlayerViewPhoto);
  view()->addSubview(photoView_);
}

void PlayerController::releasePhotoPlayer() {
  if (!photoView_) return;
  photoView_->removeFromSuperview();
  photoView_.reset();
}

// Drops a swap to the render view that viewREZ left pending, then hides whichever of the three
// views exist.
void PlayerController::viewNone() {
  displayREZAfterRender_ = false;
  setViewType(PlayerViewNone);
  if (photoView_) photoView_->setHidden(true);
  if (compView_) compView_->setHidden(true);
  if (playerView_) playerView_->setHidden(true);
}

void PlayerController::viewPlayer() {
  displayREZAfterRender_ = false;
  setViewType(PlayerViewMovie);
  if (photoView_) photoView_->setHidden(true);
  if (compView_) compView_->setHidden(true);
  if (playerView_) playerView_->setHidden(false);
}

void PlayerController::viewREZ() {
  // The picture shown now stays until the render-model player has a fresh frame.
  setViewType(PlayerViewRender);
  displayREZAfterRender_ = true;
  // Comes after the view type and the flag are set, since renderAgainAfterLoading tests both
  // before it asks for another frame.
  renderAgainAfterLoading();
}

void PlayerController::viewPhoto() {
  displayREZAfterRender_ = false;
  setViewType(PlayerViewPhoto);
  if (playerView_) playerView_->setHidden(true);
  if (compView_) compView_->setHidden(true);
  if (photoView_) {
    photoView_->setHidden(false);
    // Replaces the mode 0 of createPhotoPlayer with the user's setting, read anew at each showing.
    photoView_->setFitMode(int(Foundation::UserDefaults::Standard().GetInteger("defaultFitMode")));
  }
}

// Finishes what viewREZ and a waiting play began. A frame that arrives during loading is merely
// noted, and renderAgainAfterLoading asks for it again later.
void PlayerController::checkAfterRender() {
  if (!compPlayer_ || !compPlayer_->IsSceneReady()) return;
  if (isLoading()) {
    renderedWhileLoading_ = true;
    return;
  }
  renderedWhileLoading_ = false;
  if (displayREZAfterRender_ && viewType_ == PlayerViewRender) {
    displayREZAfterRender_ = false;
    if (photoView_) photoView_->setHidden(true);
    if (playerView_) playerView_->setHidden(true);
    if (compView_) {
      compView_->setHidden(false);
      view()->bringSubviewToFront(compView_);
    }
    // Raised after the render view, which would otherwise cover it.
    if (activityIndicator_) view()->bringSubviewToFront(activityIndicator_);
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, "checkAfterRender - displayREZAfterRender");
  } else {
    // Another view was chosen since the request, so the pending swap lapses.
    displayREZAfterRender_ = false;
  }
  if (needsPlayAfterRender_) {
    PI_Log(AREA_UIPLAYER, LOG_DETAIL, "checkAfterRender - needsPlay");
    // Cleared before play(), so a render that play() brings about does not start playback a second
    // time.
    needsPlayAfterRender_ = false;
    play();
  }
}

// Renders again when a frame was passed over during loading and a view swap or a play still waits
// for one. Without this, both could wait on a frame that has already come and gone.
void PlayerController::renderAgainAfterLoading() {
  if (!renderedWhileLoading_ || isLoading() || !compPlayer_) return;
  if (!(displayREZAfterRender_ && viewType_ == PlayerViewRender) && !needsPlayAfterRender_) return;
  // Reset ahead of the render, so that a callback from it can set the flag anew.
  renderedWhileLoading_ = false;
  compPlayer_->RenderSample();
}

void PlayerController::checkAfterProcess() {
  if (isLoading()) {
    processedWhileLoading_ = true;
    return;
  }
  processedWhileLoading_ = false;
  if (!compPlayer_ || !compPlayer_->IsSceneReady()) return;
  if (auto d = delegate()) d->playerUpdateTransformOverlay();
}

}  // namespace Editor
