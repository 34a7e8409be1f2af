// The GL layer's frames on screen.
#include "App/Shell/EAGLView.h"

#include <algorithm>
#include <mutex>

#include "Host/Dispatch/MainQueue.h"

namespace Shell {

// A frame finished on the player's queue asks once for a main-queue turn; frames that finish
// before it runs are taken together, the newest shown. It reaches the view only through a weak
// reference, so a frame finishing while the view goes finds nothing.
struct EAGLView::FrameNotice {
  std::atomic<bool> posted{false};
  std::mutex mutex;
  std::weak_ptr<UI::UIResponder> view;
};

EAGLView::EAGLView() : notice_(std::make_shared<FrameNotice>()) {
  setOpaque(true);
  if (GL::Context* share = shareContext()) layer_ = GL::Window::CreateTextureLayer(*share, 1, 1);
  if (!layer_) return;
  std::weak_ptr<FrameNotice> weakNotice = notice_;
  layer_->GetTextureLayer()->SetFrameHandler([weakNotice] {
    auto notice = weakNotice.lock();
    if (!notice || notice->posted.exchange(true)) return;
    std::weak_ptr<UI::UIResponder> view;
    {
      std::lock_guard<std::mutex> lock(notice->mutex);
      view = notice->view;
    }
    Dispatch::MainQueue().Async([weakNotice, view] {
      if (auto n = weakNotice.lock()) n->posted = false;
      if (auto alive = std::static_pointer_cast<EAGLView>(view.lock())) alive->showNewestFrame();
    });
  });
}

GL::Window* EAGLView::glLayer() {
  std::lock_guard<std::mutex> lock(notice_->mutex);
  // Not in the constructor: a view knows its owner only once it is owned.
  if (notice_->view.expired()) notice_->view = weak_from_this();
  return layer_.get();
}

EAGLView::~EAGLView() {
  if (layer_) layer_->GetTextureLayer()->SetFrameHandler(nullptr);
  setContentTexture(0, 0, 0);
}

void EAGLView::showNewestFrame() {
  if (!layer_) return;
  const GL::TextureLayer::Frame frame = layer_->GetTextureLayer()->AcquireFrame();
  if (frame.texture == 0 || frame.number == lastFrame_) return;
  lastFrame_ = frame.number;
  ++shown_;
  setContentTexture(frame.texture, frame.pixelWidth, frame.pixelHeight);
  contentDidChange();
}

void EAGLView::setFrame(const UI::Rect& frame) {
  UI::UIGLContentView::setFrame(frame);
  followSize();
}

void EAGLView::setBounds(const UI::Rect& bounds) {
  UI::UIGLContentView::setBounds(bounds);
  followSize();
}

void EAGLView::layoutSubviews() { followSize(); }

void EAGLView::followSize() {
  if (layer_) layer_->GetTextureLayer()->SetPixelSize(std::max(1, preferredPixelWidth()), std::max(1, preferredPixelHeight()));
}

}  // namespace Shell
