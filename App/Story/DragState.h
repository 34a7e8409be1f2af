// What the story area's drop handlers use of the drag in progress: the floating tile and the
// transition that travels with the dragged clip (both the drag bracket's), and the answer to a
// drop that changed nothing.
#pragma once

#include <memory>
#include <string>

#include "App/Story/ClipView.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"

namespace Story {

// The floating tile of the drag in progress; empty between drags.
std::shared_ptr<ClipView> FloatingTile();
std::shared_ptr<TimelineModel::IClip> TravellingTransition();
void SetTravellingTransition(const std::shared_ptr<TimelineModel::IClip>& transition);

bool IsTransitionClip(const std::shared_ptr<TimelineModel::IClip>& clip);
// The view of the editor in use, where drags are measured; empty without one.
std::shared_ptr<UI::UIView> CurrentEditorView();
// The drop's analytics: the page with the clip's type, and a montage's library too.
void TrackDropEvents(const std::shared_ptr<TimelineModel::IClip>& clip, const std::string& page);

// A drop that inserts and replaces nothing. A clip that the drag took off its track goes back
// where it was: the drag's unit is rolled back (the model with it), the views are told to
// rebuild, and the bracket is left nothing to post or commit. Otherwise the unit is abandoned.
void RefuseDrop(const std::shared_ptr<TimelineModel::IClip>& clip);

}  // namespace Story
