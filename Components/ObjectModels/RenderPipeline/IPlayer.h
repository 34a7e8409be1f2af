// The preview player as the manager holds it; its drawing operations come with the player.
#pragma once

namespace RenderModel {

class IPlayer {
 public:
  virtual ~IPlayer() = default;
  virtual void Shutdown() = 0;
};

}  // namespace RenderModel
