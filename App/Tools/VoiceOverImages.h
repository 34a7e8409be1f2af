// The voice-over overlay's pictures, drawn in code: the panel ("voiceoverPanel") and its outline
// ("voiceoverPanelOutline"), both drawn white to be tinted; the record button at rest
// ("voiceoverRecord"), while recording ("recording") and in the countdown ("voiceoverCountdown3",
// "voiceoverCountdown2", "voiceoverCountdown1"); the track button ("voiceoverTrackDown").
// Registered with the shell's drawn pictures at start.
#pragma once

#include <string>

#include "Host/UI/UIImageView.h"

namespace Tools {

// The picture of that name at `scale` pixels a point; empty for a name not drawn here.
UI::UIImage DrawVoiceOverImage(const std::string& name, double scale);

}  // namespace Tools
