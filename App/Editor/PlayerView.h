// The media player's view of the preview: the player's pictures fitted in its bounds, clipped.
#pragma once

#include "Host/PlayerLayer/PlayerLayerView.h"

namespace Editor {

class PlayerView : public PlayerLayer::PlayerLayerView {
 public:
  explicit PlayerView(const UI::Rect& frame = UI::Rect());
  // Lets go of the player.
  ~PlayerView() override;
};

}  // namespace Editor
