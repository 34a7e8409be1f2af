// The globals object's drag bracket as the story area's tiles and track views see it: what a
// long press hands a drag to, the floating tile of the drag in progress, the transition that
// travels with it, and moving the playhead onto a cut before the precision trimmer opens. Until
// the drag itself is wired in, the stand-in below answers: no floating tile and no drop.
#pragma once

#include <memory>

#include "Components/ObjectModels/TimelineModel/IClip.h"

namespace UI {
class UIGestureRecognizer;
}

namespace Story {

class ClipView;

class DragBracket {
 public:
  virtual ~DragBracket() = default;
  // Ends title text editing and closes the precision trimmer before a drag begins.
  virtual void prepareToDrag() = 0;
  // One phase of the gesture: moves the floating tile, finds the drop place, drops at the end.
  virtual void dragClip(const std::shared_ptr<TimelineModel::IClip>& clip, UI::UIGestureRecognizer& gesture,
                        const std::shared_ptr<ClipView>& dragView) = 0;
  // The floating tile of the drag in progress; empty between drags.
  virtual std::shared_ptr<ClipView> dragView() const = 0;
  virtual std::shared_ptr<TimelineModel::IClip> getDragTransition() const = 0;
  // Moves the playhead onto the cut nearest to it.
  virtual void preparePrecisionEditor() = 0;
};

// The drag is not wired in yet: a long press only ends text editing and closes the trimmer.
class DragBracketStandIn : public DragBracket {
 public:
  void prepareToDrag() override;
  void dragClip(const std::shared_ptr<TimelineModel::IClip>&, UI::UIGestureRecognizer&,
                const std::shared_ptr<ClipView>&) override {}
  std::shared_ptr<ClipView> dragView() const override { return nullptr; }
  std::shared_ptr<TimelineModel::IClip> getDragTransition() const override;
  void preparePrecisionEditor() override {}
};

// The bracket in use; the stand-in unless one was set.
DragBracket& CurrentDragBracket();
// Empty: back to the stand-in.
void SetDragBracket(std::shared_ptr<DragBracket> bracket);

}  // namespace Story
