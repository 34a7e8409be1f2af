// The player's pictures in a GL content view.
#include "Host/PlayerLayer/PlayerLayerView.h"

#include <algorithm>
#include <mutex>

#include "Host/Dispatch/MainQueue.h"
#include "Host/GL/ContextScope.h"
#include "Host/GL/GLFunctions.h"
#include "Host/GL/VideoFrame.h"

namespace PlayerLayer {

namespace {

// A decoded picture as the texture cache reads it: BGRA bytes, top row first.
class PictureBytes : public GL::VideoFrame {
 public:
  explicit PictureBytes(const AV::VideoFrame& frame) : frame_(frame) {}
  int DisplayWidth() const override { return frame_.Width(); }
  int DisplayHeight() const override { return frame_.Height(); }
  int BytesPerRow() const override { return frame_.BytesPerRow(); }
  const uint8_t* Bytes() const override { return frame_.Data(); }

 private:
  const AV::VideoFrame& frame_;
};

}  // namespace

// What the player's queue hands over: the newest picture of the current player, and whether a
// main-queue upload is already on its way (pictures that arrive meanwhile replace the waiting one).
struct PlayerLayerView::Delivery {
  std::mutex mutex;
  uint64_t generation = 0;
  std::shared_ptr<const AV::VideoFrame> picture;
  bool posted = false;
};

PlayerLayerView::PlayerLayerView(const UI::Rect& frame)
    : UI::UIView(frame), delivery_(std::make_shared<Delivery>()),
      content_(std::make_shared<UI::UIGLContentView>(UI::Rect())) {
  setClipsToBounds(true);
  content_->setHidden(true);
}

void PlayerLayerView::attachContent() {
  // Not in the constructor: a view takes subviews only once it is owned.
  if (content_->superview()) return;
  addSubview(content_);
}

PlayerLayerView::~PlayerLayerView() {
  if (player_) player_->SetFrameSink(nullptr);
  dropPicture();
}

void PlayerLayerView::setPlayer(std::shared_ptr<AV::Player> player) {
  if (player == player_) return;
  if (player_) player_->SetFrameSink(nullptr);
  player_ = std::move(player);
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(delivery_->mutex);
    generation = ++delivery_->generation;
    delivery_->picture.reset();
  }
  if (!player_) {
    dropPicture();
    return;
  }
  attachContent();
  std::weak_ptr<Delivery> delivery = delivery_;
  std::weak_ptr<UI::UIResponder> self = weak_from_this();
  player_->SetFrameSink([delivery, self, generation](std::shared_ptr<const AV::VideoFrame> picture) {
    auto shared = delivery.lock();
    if (!shared) return;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      if (shared->generation != generation) return;
      shared->picture = std::move(picture);
      if (shared->posted) return;
      shared->posted = true;
    }
    Dispatch::MainQueue().Async([self] {
      if (auto view = std::static_pointer_cast<PlayerLayerView>(self.lock())) view->showLatestPicture();
    });
  });
}

void PlayerLayerView::showLatestPicture() {
  std::shared_ptr<const AV::VideoFrame> picture;
  {
    std::lock_guard<std::mutex> lock(delivery_->mutex);
    delivery_->posted = false;
    picture = std::move(delivery_->picture);
  }
  GL::Context* share = UI::UIGLContentView::shareContext();
  if (!picture || !share) return;
  GL::ContextScope scope(*share);
  if (!scope.IsCurrent()) return;
  std::unique_ptr<GL::FrameTexture> texture = cache_.CreateTexture(PictureBytes(*picture));
  if (!texture) return;
  // Sampled without mipmaps, as the compositor draws it.
  const GL::Functions& gl = GL::Api();
  gl.BindTexture(GL_TEXTURE_2D, texture->Name());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  // The compositor's context is the one current: a texture it still samples is deleted by GL
  // only when it is done with it.
  cache_.ReleaseTexture(std::move(texture_));
  cache_.Flush();
  texture_ = std::move(texture);
  const bool resized = picture->Width() != pictureWidth_ || picture->Height() != pictureHeight_;
  pictureWidth_ = picture->Width();
  pictureHeight_ = picture->Height();
  ++pictureCount_;
  content_->setContentTexture(texture_->Name(), pictureWidth_, pictureHeight_, false, true);
  content_->setHidden(false);
  if (resized) layoutSubviews();
  content_->contentDidChange();
}

void PlayerLayerView::dropPicture() {
  content_->setContentTexture(0, 0, 0);
  content_->setHidden(true);
  pictureWidth_ = pictureHeight_ = 0;
  if (!texture_) return;
  GL::Context* share = UI::UIGLContentView::shareContext();
  if (!share) return;
  GL::ContextScope scope(*share);
  texture_.reset();
}

UI::Rect PlayerLayerView::videoRect() const {
  if (pictureWidth_ <= 0 || pictureHeight_ <= 0) return UI::Rect();
  const UI::Rect b = bounds();
  const double scale = std::min(b.Width() / pictureWidth_, b.Height() / pictureHeight_);
  const double width = pictureWidth_ * scale, height = pictureHeight_ * scale;
  return UI::Rect(b.MinX() + (b.Width() - width) / 2, b.MinY() + (b.Height() - height) / 2, width, height);
}

void PlayerLayerView::layoutSubviews() {
  attachContent();
  content_->setFrame(videoRect());
}

}  // namespace PlayerLayer
