// The player's queues, run dry.
#include "tests/App/Support/SettlePlayer.h"

#include "Host/Dispatch/RunLoop.h"

namespace AppTest {

void SettlePlayer(Editor::PlayerController& controller) {
  for (int turn = 0; turn < 1000; ++turn) {
    controller.playerQueue().Sync([] {});
    if (Dispatch::RunLoop::Main().RunUntilIdle() == 0) return;
  }
}

}  // namespace AppTest
