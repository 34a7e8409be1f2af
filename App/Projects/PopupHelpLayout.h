// Where the popup help bubbles go together: each by the control it explains, on the side its
// table row puts it, inside the root view, clear of the bubbles and bars placed before it and of
// the controls the bubbles explain. The connector bar's rule is shared with the bubbles' drawing.
#pragma once

#include <optional>
#include <vector>

#include "Host/UI/Geometry.h"

namespace Projects {

// One bubble to place.
struct HelpBubbleRequest {
  UI::Rect anchor;     // the control it explains, in the root view's coordinates
  UI::Rect preferred;  // where its table row puts a bubble of the row's own size
  UI::Size size;       // the size its text needs
  // A bubble that may lie on its anchor without a bar (the close bubble, one on an area that holds
  // no other control); any other goes beside its anchor and points at it.
  bool mayLieOnAnchor = false;
  // More controls this bubble keeps off, besides those all bubbles keep off.
  std::vector<UI::Rect> keepOff;
};

// Whether another of the anchors lies within this one: a bubble lying there would seem to
// explain that one (a tip over the whole story area, over one of its tracks).
bool HoldsAnotherAnchor(const UI::Rect& anchor, const std::vector<UI::Rect>& anchors);

// The side of the anchor a bubble lies on, by the bar's rule: left of it, right of it, above it,
// below it, or over it (no bar).
enum class HelpBubbleSide { Left, Right, Above, Below, Over };
HelpBubbleSide HelpBubbleSideOf(const UI::Rect& bubble, const UI::Rect& anchor);

// The connector bar from the anchor to the bubble, 3 points thick at the anchor's middle (where
// the bubble spans it; else at the nearest point of the anchor's edge the bubble still spans);
// none when the bubble overlaps the anchor.
std::optional<UI::Rect> HelpBarRect(const UI::Rect& bubble, const UI::Rect& anchor);

// The frames of the bubbles, in the order asked (earlier ones have the first pick). A bubble
// keeps its row's side and its bar on its anchor; it moves along that side, then away from the
// anchor, then to another side, until it lies inside `area` clear of the bubbles and bars before
// it and of every one of `controls` (a bubble over its anchor may lie on that one; a bar may
// cross the controls that hold its anchor), and off the way the later bubbles' bars take to
// their rows' places where it can. A bubble whose row puts it on its anchor goes beside the
// anchor, nearest side first, anywhere along that side, so that its bar points at it; only where
// no side has room, and for one that may lie on its anchor, it lies on it. One that finds no
// such place keeps its row's place, moved into `area`.
std::vector<UI::Rect> LayOutHelpBubbles(const std::vector<HelpBubbleRequest>& requests, const UI::Rect& area,
                                        const std::vector<UI::Rect>& controls);

}  // namespace Projects
