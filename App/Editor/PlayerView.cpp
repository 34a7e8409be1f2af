// The preview's media-player view.
#include "App/Editor/PlayerView.h"

namespace Editor {

PlayerView::PlayerView(const UI::Rect& frame) : PlayerLayer::PlayerLayerView(frame) { setClipsToBounds(true); }

PlayerView::~PlayerView() { setPlayer(nullptr); }

}  // namespace Editor
