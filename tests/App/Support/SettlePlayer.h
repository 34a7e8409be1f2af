// Runs the preview player's own queue and the main queue until both are idle: every observer
// block queued so far has run, and every main-queue step it posted.
#pragma once

#include "App/Editor/PlayerController.h"

namespace AppTest {

void SettlePlayer(Editor::PlayerController& controller);

}  // namespace AppTest
