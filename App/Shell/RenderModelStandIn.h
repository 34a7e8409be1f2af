// The render model as the shell sees it (manager, preview player) and a named stand-in that
// answers until the real render model is wired in: it keeps the suspension and counts memory
// releases, and renders nothing.
#pragma once

#include <memory>

namespace Shell {

class IRenderPlayer {
 public:
  virtual ~IRenderPlayer() = default;
  // While suspended the player neither moves its time nor renders.
  virtual void SetSuspended(bool suspended) = 0;
  // Releases cached engine resources (ignored by a real player while it plays or scrubs).
  virtual void FreeExtraMemory() = 0;
};

class IRenderModelManager {
 public:
  virtual ~IRenderModelManager() = default;
  virtual void Initialize() = 0;
  // Empty before Initialize.
  virtual std::shared_ptr<IRenderPlayer> GetPlayer() = 0;
  virtual void Shutdown() = 0;
};

class RenderPlayerStandIn : public IRenderPlayer {
 public:
  void SetSuspended(bool suspended) override { suspended_ = suspended; }
  void FreeExtraMemory() override { ++freeExtraMemoryCount_; }
  bool isSuspended() const { return suspended_; }
  int freeExtraMemoryCount() const { return freeExtraMemoryCount_; }

 private:
  bool suspended_ = false;
  int freeExtraMemoryCount_ = 0;
};

class RenderModelStandIn : public IRenderModelManager {
 public:
  void Initialize() override;
  std::shared_ptr<IRenderPlayer> GetPlayer() override { return player_; }
  void Shutdown() override { player_.reset(); }

 private:
  std::shared_ptr<RenderPlayerStandIn> player_;
};

}  // namespace Shell
