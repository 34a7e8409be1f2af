// The render model's stand-in: a player that only keeps its state.
#include "App/Shell/RenderModelStandIn.h"

#include "Platform/Log/PI_Log.h"

namespace Shell {

void RenderModelStandIn::Initialize() {
  if (player_) return;
  player_ = std::make_shared<RenderPlayerStandIn>();
  PI_Log(AREA_UIAPP, LOG_INFO, "RenderModelStandIn: no render model yet, the preview renders nothing");
}

}  // namespace Shell
