// A view that shows a media player's pictures, fitted inside its bounds with their aspect kept
// (bars of the background colour around them), as the platform's player layer does. Pictures
// arrive on the player's queue; the newest is uploaded on the main thread into a texture of the
// compositor's share group.
#pragma once

#include <cstdint>
#include <memory>

#include "Host/AV/Player.h"
#include "Host/GL/TextureCache.h"
#include "Host/UI/UIGLContentView.h"
#include "Host/UI/UIView.h"

namespace PlayerLayer {

class PlayerLayerView : public UI::UIView {
 public:
  explicit PlayerLayerView(const UI::Rect& frame = UI::Rect());
  ~PlayerLayerView() override;

  const std::shared_ptr<AV::Player>& player() const { return player_; }
  // The view shows this player's pictures from now on; the last picture stays until the new
  // player's first one, and none without a player.
  void setPlayer(std::shared_ptr<AV::Player> player);

  // Where the picture is drawn, in the view's coordinates (empty before the first picture).
  UI::Rect videoRect() const;
  // The pictures put on screen so far.
  uint64_t pictureCount() const { return pictureCount_; }

  void layoutSubviews() override;

 private:
  struct Delivery;
  void attachContent();
  void showLatestPicture();
  void dropPicture();

  std::shared_ptr<AV::Player> player_;
  std::shared_ptr<Delivery> delivery_;
  std::shared_ptr<UI::UIGLContentView> content_;
  GL::TextureCache cache_;
  std::unique_ptr<GL::FrameTexture> texture_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  uint64_t pictureCount_ = 0;
};

}  // namespace PlayerLayer
