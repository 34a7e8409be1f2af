// The floating tiles of a drag as the globals object makes and holds them: the story area's clip
// tiles, made through the maker the app registers, so the shell needs no story-area type.
#pragma once

#include <functional>
#include <memory>

#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Host/UI/Geometry.h"

namespace UI {
class UIView;
}

namespace Shell {

// The looks a floating tile is made in (the story area's tile representations).
enum DragTileRepresentation : int {
  DragTileRepresentationDragView = 0,
  DragTileRepresentationStoryboard = 1,
};

class DragTile {
 public:
  virtual ~DragTile() = default;
  // The tile as the view that floats over the editor.
  virtual std::shared_ptr<UI::UIView> tileView() = 0;
  // A video tile held over an audio track.
  virtual bool isVideoOnAudioTrack() const = 0;
};

// Makes a tile for the clip in a representation, for a drag source, at an index (-1: none) and
// frame; empty when the maker has none.
using DragTileFactory = std::function<std::shared_ptr<DragTile>(
    const std::shared_ptr<TimelineModel::IClip>& clip, int representation, int dragSource, int index,
    const UI::Rect& frame)>;
void SetDragTileFactory(DragTileFactory factory);

}  // namespace Shell
